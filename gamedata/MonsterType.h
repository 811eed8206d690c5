// A monster type ("MonsterType" entry).
#pragma once

#include <string>
#include <vector>

class DatabaseEntry;
class MonsterArchetype;

class MonsterType
{
public:
    static constexpr int kFirstUniqueRarity = 5; // Unique and above: not in the archetype's list

    void Load(DatabaseEntry* entry);
    // Looks up the types named by "UniqueVersion" (an unknown name is logged) and the four single
    // links. Run once all types exist.
    void ResolveLinks();

    DatabaseEntry* Entry = nullptr;
    MonsterArchetype* Archetype = nullptr; // "Archetype"
    std::string Name;                      // "Name"
    int Rarity = 0;                        // "Rarity", a MonsterRarity name
    int MinLevel = 0;
    int MaxLevel = 0;
    bool CanBeGuard = false; // "CanBeGuard"
    // The levels as seen in the current world, shifted by its difficulty (the minimum only with shift).
    int GetMinLevel(bool shift) const;
    int GetMaxLevel() const;
    int MonsterTypeIndex = -1; // position in GameData's list; saved files carry it

    std::vector<std::string> UniqueVersionNames;
    std::vector<MonsterType*> UniqueVersions;
    MonsterType* NonQuestVersion = nullptr;
    MonsterType* ParentMonsterType = nullptr;
    MonsterType* ChildMonsterType = nullptr;
    MonsterType* BaseMonsterType = nullptr;
};

// The types of the list whose shifted level range holds the level, appended once each in list order.
void CollectMonsterTypesForLevel(const std::vector<MonsterType*>& types, int level, std::vector<MonsterType*>& out);
// One of those types, uniformly (one draw from stream 0); none without any.
MonsterType* PickRandomMonsterTypeForLevel(const std::vector<MonsterType*>& types, int level);
