/*
 * Turns the names used in menu files into enumeration numbers by searching fixed tables, where a
 * name's index is its value. The two long tables expand from the header's lists, while the three
 * short ones are typed by hand. The generated FromName functions all pass their own table to
 * Lookup.
 */
#include "ui/UIEnums.h"

#include "core/LogSystem.h"
#include "core/Strings.h"

#include <algorithm>
#include <iterator>

#define LIFESTONE_UI_ENUM_NAME(name) #name,
#define LIFESTONE_UI_ENUM_GAP(name) "",
const char* const kUIConditionNames[kUIConditionCount] = {
    LIFESTONE_UI_CONDITIONS(LIFESTONE_UI_ENUM_NAME, LIFESTONE_UI_ENUM_GAP)};
const char* const kUITextSourceNames[kUITextSourceCount] = {
    LIFESTONE_UI_TEXT_SOURCES(LIFESTONE_UI_ENUM_NAME, LIFESTONE_UI_ENUM_GAP)};
#undef LIFESTONE_UI_ENUM_GAP
#undef LIFESTONE_UI_ENUM_NAME

// Read row by row in the order of UIEntity::Value: "SelectedRecruit" is at index 3.
const char* const kUIEntityNames[kUIEntityCount] = {
    "PlayerServer",   "PlayerClient",
    "Selected",       "SelectedRecruit",
    "PartyMember",    "HuntMember",
    "PlayerCovenant", "PlayerCovenantServer",
    "EnemyCovenant",  "SortedCovenantByPower",
    "Client",         "SelectedCovenant",
};
const char* const kUIColorSourceNames[kUIColorSourceCount] = {"None", "EntityClass", "Covenant"};
const char* const kUIModeNames[kUIModeCount] = {"Normal", "IncreaseSkill"};

namespace
{
// Value 132 of the conditions has no name: an empty token must never select it.
int Lookup(const char* const* table, int count, const std::string& name, const char* enumName)
{
    if (!name.empty())
        for (int i = 0; i < count; ++i)
            if (table[i][0] != '\0' && CompareNoCase(name, table[i]) == 0)
                return i;
    // An empty name ends here too. For UIMode and "Foo" the log reads "Unknown UIMode name Foo".
    PrintError(FormatString("Unknown %s name %s\n", enumName, name.c_str()));
    return 0;
}
} // namespace

// The pasted names must exist: UIMode needs kUIModeNames and kUIModeCount.
#define LIFESTONE_UI_ENUM_LOOKUP(Enum)                                                                       \
    int Enum##FromName(const std::string& name)                                                              \
    {                                                                                                        \
        return Lookup(k##Enum##Names, k##Enum##Count, name, #Enum);                                          \
    }
LIFESTONE_UI_ENUM_LOOKUP(UICondition)
LIFESTONE_UI_ENUM_LOOKUP(UIEntity)
LIFESTONE_UI_ENUM_LOOKUP(UITextSource)
LIFESTONE_UI_ENUM_LOOKUP(UIColorSource)
LIFESTONE_UI_ENUM_LOOKUP(UIMode)
#undef LIFESTONE_UI_ENUM_LOOKUP

bool TextSourceTakesArgument(int source)
{
    // Raw UITextSource values, such as 21 for SpecifiedUserVar and 81 for Text; they must follow
    // any renumbering of the list.
    static constexpr int kWithArgument[] = {21,  64,  81,  83,  84,  95,  96,  143, 144, 145, 146,
                                            150, 157, 158, 159, 160, 161, 165, 166, 167, 168};
    return std::find(std::begin(kWithArgument), std::end(kWithArgument), source) != std::end(kWithArgument);
}
