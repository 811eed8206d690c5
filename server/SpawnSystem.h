// Spawning of monsters, items, chest contents and level objects.
#pragma once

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

    bool m_loaded = false;
};

extern SpawnSystem* g_spawnSystem;
