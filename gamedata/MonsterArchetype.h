// A monster archetype ("MonsterArchetype" entry): a family of monster types.
#pragma once

#include <string>
#include <vector>

class DatabaseEntry;
class MonsterType;

class MonsterArchetype
{
public:
    void Load(DatabaseEntry* entry);

    DatabaseEntry* Entry = nullptr;
    std::string ArchetypeName; // "ArchetypeName", the name players see
    bool Npc = false;          // "Npc"
    float InitChance = 0.0f;   // "InitChance"
    float SpawnChance = 0.0f;  // "SpawnChance"
    float InitChanceAboveGroundMult = 0.0f;
    bool CanBeGuard = false;
    bool CanBeBoss = false;
    bool CanUseTactics = false;
    DatabaseEntry* GuardItem = nullptr; // any entry type
    // Quests the archetype likes to start, each with a signed multiplier of its variant weight.
    std::vector<DatabaseEntry*> FavoriteQuestsToStartName;
    std::vector<float> FavoriteQuestsToStartChanceMult;
    float MaxFavoriteQuestsToStartChance = 0.0f;
    // The archetype's monster types below unique rarity, in database order (filled by GameData).
    std::vector<MonsterType*> MonsterTypes;
};
