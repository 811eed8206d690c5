// Spawning of monsters, items, chest contents and level objects.
#pragma once

class Actor;
class DatabaseEntry;
class Entity;
struct WorldPos2;

class SpawnSystem
{
public:
    static constexpr int kSpawnKindRespawn = 15; // a monster coming back where one died

    virtual ~SpawnSystem() = default;
    // Reads the "SpawnSystem" database entry and the spawn lists.
    void Load();

    // Fills one block of a level the first time; true when it did or when nothing needs doing (no
    // spawn lists yet: nothing to place).
    virtual bool PopulateBlock(int level, int block, bool minimal, bool exploredBefore);
    // A monster of the spawn kind at the position, added to the game; none when it cannot be made.
    virtual Entity* SpawnMonsterOfKind(const WorldPos2& position, int spawnKind);
    // An object of the entry at the position and facing, added to the game; none when refused. Until
    // the spawn lists pick classes by entry, a plain entity.
    virtual Entity* CreateEntity(const WorldPos2& position, float facing, DatabaseEntry* entry);
    // A new object of the entry's class: doors, chests, gates, secrets and torches are their own;
    // everything else is a plain entity.
    static Entity* NewEntityForEntry(const DatabaseEntry* entry);
    // A monster's loot on death: the ground chance sends items to the ground rather than the killer.
    // Nothing until the loot tables are read.
    virtual void DropLoot(Actor* actor, float groundChance, int moneyBonus, int itemsChance, int magicFind,
                          int amountBonus, Entity* killer);

    bool m_loaded = false;
};

extern SpawnSystem* g_spawnSystem;
