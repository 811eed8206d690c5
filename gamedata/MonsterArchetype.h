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
    // The archetype's monster types below unique rarity, in database order (filled by GameData).
    std::vector<MonsterType*> MonsterTypes;
};
