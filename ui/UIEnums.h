// The enumerations that menu files name: conditions, entities, text sources, colour sources and UI
// modes (text alignments are the renderer's, render/TextEvent.h). Each has a fixed name table here,
// so lookups work before the UI system exists, and a run-time enum-name table that the UI system
// fills at construction.
#pragma once

#include <string>

constexpr int kUIConditionCount = 275;
constexpr int kUIEntityCount = 12;
constexpr int kUITextSourceCount = 238;
constexpr int kUIColorSourceCount = 3;
constexpr int kUIModeCount = 2;

extern const char* const kUIConditionNames[kUIConditionCount];
extern const char* const kUIEntityNames[kUIEntityCount];
extern const char* const kUITextSourceNames[kUITextSourceCount];
extern const char* const kUIColorSourceNames[kUIColorSourceCount];
extern const char* const kUIModeNames[kUIModeCount];

// The values the base widget acts on by itself; the rest are read by number.
namespace UICondition
{
enum Value : int
{
    None = 0,
    ParentWidgetSelected = 8,
    ParentWidgetVisible = 9,
    TextMatchesUserVar = 25,
    SubmenuSelected = 39,
    UserVarSet = 40,
    UserVarNotSet = 41,
    UserVarHasValue = 42,
    UserVarDeleteVerification = 43,
    UserVarMatchesDefault = 149,
};
}

namespace UIEntity
{
enum Value : int
{
    PlayerServer = 0,
    PlayerClient = 1,
    Selected = 2,
    SelectedRecruit = 3,
    PartyMember = 4,
    Client = 10,
};
}

namespace UITextSource
{
enum Value : int
{
    None = 0,
    UserVar = 20,
    SpecifiedUserVar = 21,
    AreaName = 27,
    Text = 81,
    DecreaseAttributeMoney = 184,
};
}

namespace UIColorSource
{
enum Value : int
{
    None = 0,
    EntityClass = 1,
    Covenant = 2,
};
}

namespace UIMode
{
enum Value : int
{
    Normal = 0,
    IncreaseSkill = 1,
};
}

// Case-insensitive lookups; an unknown name logs "Unknown %s name %s" as an error and gives 0.
int UIConditionFromName(const std::string& name);
int UIEntityFromName(const std::string& name);
int UITextSourceFromName(const std::string& name);
int UIColorSourceFromName(const std::string& name);
int UIModeFromName(const std::string& name);

// The text sources whose following token is a text argument rather than a number or a source.
bool TextSourceTakesArgument(int source);
