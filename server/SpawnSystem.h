// Spawning of monsters, items, chest contents and level objects.
#pragma once

class SpawnSystem
{
public:
    virtual ~SpawnSystem() = default;
    // Reads the "SpawnSystem" database entry and the spawn lists.
    void Load();

    bool m_loaded = false;
};

extern SpawnSystem* g_spawnSystem;
