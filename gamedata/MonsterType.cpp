#include "gamedata/MonsterType.h"

#include "content/DatabaseEntry.h"
#include "core/EnumNames.h"
#include "core/LogSystem.h"
#include "core/Strings.h"
#include "gamedata/GameData.h"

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
