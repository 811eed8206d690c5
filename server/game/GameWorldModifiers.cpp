/*
 * Keeps the game's list of world modifiers and runs chances and counts through it. Modifiers are
 * drawn for a new world, read from a save or added by name; those added by name are activated at
 * once, while drawn or read ones wait for ActivateWorldModifiers. Some effects live in the Game
 * itself, as supply multipliers and lists of extra quest and event types with running totals, and
 * clearing the modifiers resets them. Others are worked out on each call by walking the list. A
 * levelIndex of -1 marks a modifier of the whole world, any other value one of a single level.
 */
#include "server/Game.h"

#include "content/DatabaseEntry.h"
#include "core/Random.h"
#include "core/TextKeys.h"
#include "gamedata/DefinitionKeyReaders.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/Personality.h"
#include "server/creatures/Actor.h"
#include "server/game/GameLists.h"
#include "server/game/LevelState.h"
#include "server/game/Weather.h"
#include "server/game/WorldModifier.h"
#include "server/player/Player.h"
#include "world/World.h"

#include <algorithm>

namespace
{
constexpr int kCursedItemTries = ModifiedChanceType::CursedItemTries;
constexpr int kCursedItemTriesPlayerFlag = 67; // a player who asked for more cursed items

// Gives null for an entry of another type as well as for an unknown name. Event types are looked
// up here too, so they must also be Quest entries.
DatabaseEntry* FindQuestEntry(const std::string& name)
{
    DatabaseEntry* entry = definitionkeys::FindEntryByName(name);
    return entry && DatabaseEntry::GetTypeId(entry) == definitionkeys::EntryTypeIndex("Quest") ? entry : nullptr;
}

// Keeps total equal to the sum of the listed chances: 0.5 and then 0.25 give 0.75. The same entry
// may be listed more than once, one record for each call.
void AddTypeChance(std::vector<ExtraTypeChance>& list, float& total, const std::string& name, float chance)
{
    if (chance <= 0.0f)
        return;
    DatabaseEntry* entry = FindQuestEntry(name);
    if (!entry)
        return;
    list.push_back({entry, chance});
    total += chance;
}

// Takes out one record that matches both the entry and the exact chance, so callers must pass the
// very number they added. If none matches, the total stays as it is.
void RemoveTypeChance(std::vector<ExtraTypeChance>& list, float& total, const std::string& name, float chance)
{
    const DatabaseEntry* entry = FindQuestEntry(name);
    const auto found = std::find_if(list.begin(), list.end(), [&](const ExtraTypeChance& c) {
        return entry && c.entry == entry && c.chance == chance;
    });
    if (found == list.end())
        return;
    total -= chance;
    list.erase(found);
}

// The order is that of the setting's numbers, with the normal pace at 2; in the next table normal
// is at 1. AddSettingWorldModifiers falls back on these places.
const char* const kPaceModifiers[5] = {"WorldModifierVerySlowPace", "WorldModifierSlowPace",
                                       "WorldModifierNormalPace", "WorldModifierFastPace",
                                       "WorldModifierVeryFastPace"};
const char* const kNpcPaceModifiers[3] = {"WorldModifierSlowNpcPace", "WorldModifierNormalNpcPace",
                                          "WorldModifierFastNpcPace"};
const char* const kLeadershipModifiers[4] = {
    "WorldModifierLeadershipInvolvementMinimal", "WorldModifierLeadershipInvolvementLight",
    "WorldModifierLeadershipInvolvementMedium", "WorldModifierLeadershipInvolvementHeavy"};

// The index of the first active modifier of the entry (at the level when asked); -1 when none.
int FindActive(const std::vector<WorldModifier*>& list, const std::string& name, bool anyLevel, int level)
{
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        const WorldModifier* modifier = list[i];
        if (modifier && CompareNoCase(modifier->GetEntryName(), name) == 0 &&
            (anyLevel || modifier->levelIndex == level))
            return int(i);
    }
    return -1;
}
} // namespace

// Modifiers act in list order, each on the value the one before it left.
void Game::ApplyWorldModifierHook(int index, int level, float& value) const
{
    for (const WorldModifier* modifier : worldModifiers)
        if (modifier)
            modifier->ApplyToValue(index, level, value);
}

void Game::AdjustAmbientObjectChance(const DatabaseEntry* object, int level, float& chance) const
{
    for (const WorldModifier* modifier : worldModifiers)
        if (modifier)
            modifier->ApplyAmbientObjectChance(object, level, chance);
}

int Game::GetWorldModifierEntryId(int slot) const
{
    const WorldModifier* modifier =
        slot >= 0 && slot < int(worldModifiers.size()) ? worldModifiers[std::size_t(slot)] : nullptr;
    return modifier && modifier->GetEntry() ? modifier->GetEntry()->Id() : -1;
}

// -1 means a modifier of the whole world as well as an empty or invalid slot;
// GetWorldModifierEntryId can tell the two apart.
int Game::GetWorldModifierLevel(int slot) const
{
    const WorldModifier* modifier =
        slot >= 0 && slot < int(worldModifiers.size()) ? worldModifiers[std::size_t(slot)] : nullptr;
    return modifier ? modifier->levelIndex : -1;
}

float Game::ApplyWorldModifiers(int level, float value, int index) const
{
    ApplyWorldModifierHook(index, level, value);
    if (weather)
        value = weather->ModifyMonsterCount(index, level, value);
    // Added after the modifiers and the weather, so neither changes this bonus. Each player with
    // the flag counts: a value of 3 with two such players becomes 5.
    if (index == kCursedItemTries)
        for (const Player* player : players)
            if (player && player->HasPlayerFlag(kCursedItemTriesPlayerFlag))
                value += 1.0f;
    return value;
}

float Game::ApplyActivityChance(const DatabaseEntry* activity, const Actor* actor, float chance, float extra) const
{
    (void)extra;
    for (const WorldModifier* modifier : worldModifiers)
        if (modifier)
            modifier->ApplyActivityChance(activity, chance);
    // The actor's personalities come on top of the world modifiers; without an actor only the
    // modifiers count.
    if (actor)
        for (const Personality* personality : actor->personalities)
            if (personality)
                personality->ApplyActivityChanceMult(activity, chance);
    return chance;
}

void Game::ChooseWorldModifiers(const DatabaseEntry* worldEntry, int minimumLevel)
{
    // The members hide the free functions of the same name, hence the :: on the calls that follow.
    // What they choose is only listed, not activated.
    ClearWorldModifiers();
    ::ChooseWorldModifiers(worldModifiers, worldEntry, minimumLevel);
    ::ChooseLevelModifiers(worldModifiers, minimumLevel);
}

void Game::AddSettingWorldModifiers(const WorldModifierSettings& settings)
{
    // A number outside the table means the normal pace: 7 becomes 2. The NPC pace below does the
    // same with 1.
    const int pace = settings.pace >= 0 && settings.pace < 5 ? settings.pace : 2;
    AddWorldModifierByName(kPaceModifiers[pace]);
    const int npcPace = settings.npcPace >= 0 && settings.npcPace < 3 ? settings.npcPace : 1;
    AddWorldModifierByName(kNpcPaceModifiers[npcPace]);
    if (settings.dangerousMonsters)
        AddWorldModifierByName("WorldModifierDangerousMonsters");
    int leadership = settings.leadership;
    // Random picks one of the four tables' places, or 0 when there is no generator. Unlike the
    // paces, any other number outside 0 to 3 adds no modifier at all.
    if (leadership == LeadershipInvolvement::Random)
        leadership = g_random ? g_random->Int(4, 0) : 0;
    if (leadership >= 0 && leadership < 4)
        AddWorldModifierByName(kLeadershipModifiers[leadership]);
}

void Game::ActivateWorldModifiers()
{
    for (WorldModifier* modifier : worldModifiers)
        if (modifier)
            modifier->Activate(*this);
}

// Deactivate is not called; the effects are put back to their starting values here instead.
// Anything new that a modifier leaves in the Game on activation must be reset here too.
void Game::ClearWorldModifiers()
{
    DeleteAllPointers(worldModifiers);
    extraQuestTypes.clear();
    extraQuestTypeTotal = 0.0f;
    extraEventTypes.clear();
    extraEventTypeTotal = 0.0f;
    foodSupplyMult = 1.0f;
    drinkSupplyMult = 1.0f;
    otherSupplyMult = 1.0f;
}

void Game::WriteWorldModifiers(MessageBuffer& buffer) const
{
    ::WriteWorldModifiers(worldModifiers, buffer);
}

bool Game::ReadWorldModifiers(MessageBuffer& buffer)
{
    // Replaces the present modifiers even if reading then fails. The new ones are not yet active;
    // ReadWorld activates them afterwards.
    ClearWorldModifiers();
    return ::ReadWorldModifiers(worldModifiers, buffer);
}

void Game::AddModifier(const std::string& name, int level)
{
    WorldModifier* modifier = WorldModifier::CreateFromEntry(FindWorldModifierEntry(name));
    if (!modifier)
        return;
    // Set before Activate, so the modifier already knows its level when it takes effect. From the
    // push_back on, the list owns it.
    modifier->levelIndex = level;
    modifier->Activate(*this);
    worldModifiers.push_back(modifier);
}

void Game::AddWorldModifierByName(const std::string& name)
{
    AddModifier(name, -1);
}

void Game::AddWorldModifier(const std::string& name, int level)
{
    AddModifier(name, level);
}

void Game::RemoveWorldModifier(const std::string& name)
{
    // The level is ignored: the first modifier of this name goes, whether it belongs to the world
    // or to one level.
    const int i = FindActive(worldModifiers, name, true, -1);
    if (i < 0)
        return;
    worldModifiers[std::size_t(i)]->Deactivate(*this);
    EraseAndDelete(worldModifiers, i);
}

void Game::RemoveLevelModifier(const std::string& name, int level)
{
    const int i = FindActive(worldModifiers, name, false, level);
    if (i < 0)
        return;
    // Must come before EraseAndDelete, which destroys the modifier, so that its effects on the
    // game are taken back first.
    worldModifiers[std::size_t(i)]->Deactivate(*this);
    EraseAndDelete(worldModifiers, i);
}

bool Game::CanAddWorldModifier(const std::string& name) const
{
    return CanAddLevelModifier(name, -1);
}

bool Game::CanAddLevelModifier(const std::string& name, int level) const
{
    // The monster level of the first level decides which modifiers qualify; without a world or
    // levels it counts as 1.
    const int threshold = g_world && g_world->LevelCount() > 0 ? g_world->GetLevelMonsterLevel(0) : 1;
    return CanAddModifierByName(name, worldModifiers, threshold, level);
}

void Game::AddQuestTypeChance(const std::string& name, float chance)
{
    AddTypeChance(extraQuestTypes, extraQuestTypeTotal, name, chance);
}

void Game::AddEventTypeChance(const std::string& name, float chance)
{
    AddTypeChance(extraEventTypes, extraEventTypeTotal, name, chance);
}

void Game::RemoveQuestTypeChance(const std::string& name, float chance)
{
    RemoveTypeChance(extraQuestTypes, extraQuestTypeTotal, name, chance);
}

void Game::RemoveEventTypeChance(const std::string& name, float chance)
{
    RemoveTypeChance(extraEventTypes, extraEventTypeTotal, name, chance);
}

void Game::SendStartGameMessages()
{
    if (!g_gameData || g_gameData->SendOnlyChatMessages)
        return;
    const std::vector<std::string>& starts = g_gameData->StartGameText;
    if (!starts.empty())
    {
        // Falls back on the first text when there is no generator.
        const int i = g_random ? g_random->Int(int(starts.size()), 0) : 0;
        const std::string levelName = g_world ? g_world->GetLevelName(0, this) : std::string();
        std::string text;
        // The data may write the key with its markers; it is wrapped once.
        const std::string& key = starts[std::size_t(std::clamp(i, 0, int(starts.size()) - 1))];
        MakeTextKey(text, StripTextKeyMarkers(key), "%s", levelName.c_str());
        SendMsg(4, text, true, 0, -1, -1);
    }
    if (g_gameData->MaxWorldModifiers > 0)
    {
        std::string text = "$$KnownWorldModifiers$$: ";
        bool any = false;
        for (const WorldModifier* modifier : worldModifiers)
        {
            // Players are told only of modifiers of the whole world that are not secret. If none
            // is left, the line says so instead of ending after the colon.
            if (!modifier || modifier->levelIndex != -1 || modifier->Secret)
                continue;
            if (any)
                text += ", ";
            text += DatabaseEntry::GetString(modifier->GetEntry(), "Name");
            any = true;
        }
        if (!any)
            text += "$$NoKnownWorldModifiers$$";
        SendMsg(4, text, true, 0, -1, -1);
    }
    // The win bonuses of the world are told with them once the world draws its bonuses.
}

// Only sets the mark on each level state; nothing is mutated here.
void Game::FlagLevelsForMutation()
{
    for (LevelState* state : levelStates)
        if (state)
            state->mutationFlagged = true;
}
