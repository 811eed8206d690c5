#include "gamedata/MonsterArchetype.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"

void MonsterArchetype::Load(DatabaseEntry* entry)
{
    Entry = entry;
    ArchetypeName = DatabaseEntry::GetString(entry, "ArchetypeName");
    Npc = DatabaseEntry::GetBool(entry, "Npc");
    InitChance = DatabaseEntry::GetFloat(entry, "InitChance");
    SpawnChance = DatabaseEntry::GetFloat(entry, "SpawnChance");
    InitChanceAboveGroundMult = DatabaseEntry::GetFloat(entry, "InitChanceAboveGroundMult");
    CanBeGuard = DatabaseEntry::GetBool(entry, "CanBeGuard");
    CanBeBoss = DatabaseEntry::GetBool(entry, "CanBeBoss");
    CanUseTactics = DatabaseEntry::GetBool(entry, "CanUseTactics");
    const std::string guardItem = DatabaseEntry::GetString(entry, "GuardItem");
    GuardItem = guardItem.empty() || !g_database ? nullptr : g_database->FindEntry(guardItem);
    // Unknown names stay as none so that each name keeps its multiplier.
    std::vector<std::string> favorites;
    DatabaseEntry::GetStrings(entry, "FavoriteQuestsToStartName", favorites);
    FavoriteQuestsToStartName.clear();
    for (const std::string& name : favorites)
        FavoriteQuestsToStartName.push_back(g_database ? g_database->FindEntry(name) : nullptr);
    DatabaseEntry::GetFloats(entry, "FavoriteQuestsToStartChanceMult", FavoriteQuestsToStartChanceMult);
    MaxFavoriteQuestsToStartChance = DatabaseEntry::GetFloat(entry, "MaxFavoriteQuestsToStartChance");
}
