#include "gamedata/MonsterType.h"

#include "content/DatabaseEntry.h"
#include "core/EnumNames.h"
#include "core/LogSystem.h"
#include "core/Strings.h"
#include "core/Random.h"
#include "gamedata/GameData.h"
#include "core/WorldLayout.h"

#include <algorithm>

void MonsterType::Load(DatabaseEntry* entry)
{
    Entry = entry;
    Archetype = nullptr;
    if (g_gameData)
        Archetype = g_gameData->FindMonsterArchetype(DatabaseEntry::GetString(entry, "Archetype"));
    Name = DatabaseEntry::GetString(entry, "Name");
    Rarity = MonsterRarityFromName(DatabaseEntry::GetString(entry, "Rarity"));
    MinLevel = DatabaseEntry::GetInt(entry, "MinLevel", 0, true);
    MaxLevel = DatabaseEntry::GetInt(entry, "MaxLevel", 0, true);
    CanBeGuard = DatabaseEntry::GetInt(entry, "CanBeGuard", 0, true) != 0;
    UniqueVersionNames.clear();
    DatabaseEntry::GetStrings(entry, "UniqueVersion", UniqueVersionNames);
}

void MonsterType::ResolveLinks()
{
    if (!g_gameData)
        return;
    UniqueVersions.clear();
    for (const std::string& name : UniqueVersionNames)
    {
        if (MonsterType* type = g_gameData->FindMonsterType(name))
            UniqueVersions.push_back(type);
        else
            PrintError(FormatString("Unknown monster type %s!\n", name.c_str()));
    }
    auto link = [this](const char* key) -> MonsterType*
    {
        const std::string name = DatabaseEntry::GetString(Entry, key);
        return name.empty() ? nullptr : g_gameData->FindMonsterType(name);
    };
    NonQuestVersion = link("NonQuestVersion");
    ParentMonsterType = link("ParentMonsterType");
    ChildMonsterType = link("ChildMonsterType");
    BaseMonsterType = link("BaseMonsterType");
}

namespace
{
// What the world's difficulty adds to a monster level.
int LevelShift()
{
    if (!g_worldLayout || !g_gameData || g_worldLayout->m_difficulty == WorldDifficultyLevel::Normal)
        return 0;
    const int extra = g_worldLayout->m_extraDifficultyLevels;
    if (g_worldLayout->m_difficulty == WorldDifficultyLevel::Ultimate && extra > 24)
        return extra >= 75 ? 174 : extra >= 50 ? 149 : 124;
    const int difficulty = g_worldLayout->m_difficulty;
    if (difficulty < 0 || difficulty >= DifficultyConstants::kWorldLevels)
        return 0;
    return g_gameData->DifficultyMonsterLevelStart[std::size_t(difficulty)] - 1;
}
} // namespace

int MonsterType::GetMinLevel(bool shift) const
{
    return shift ? MinLevel + LevelShift() : MinLevel;
}

int MonsterType::GetMaxLevel() const
{
    return MaxLevel + LevelShift();
}

void CollectMonsterTypesForLevel(const std::vector<MonsterType*>& types, int level, std::vector<MonsterType*>& out)
{
    for (MonsterType* type : types)
        if (type && type->GetMinLevel(true) <= level && type->GetMaxLevel() >= level &&
            std::find(out.begin(), out.end(), type) == out.end())
            out.push_back(type);
}

MonsterType* PickRandomMonsterTypeForLevel(const std::vector<MonsterType*>& types, int level)
{
    std::vector<MonsterType*> fitting;
    CollectMonsterTypesForLevel(types, level, fitting);
    if (fitting.empty())
        return nullptr;
    return fitting[std::size_t(g_random ? g_random->Int(int(fitting.size()), 0) : 0)];
}
