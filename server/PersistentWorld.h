// The persistent-world record kept across worlds.
#pragma once

#include <string>

class PersistentWorld
{
public:
    virtual ~PersistentWorld() = default;
    // Writes the record (nothing with an empty name or in the background game).
    void Save();

    std::string m_name;
};

extern PersistentWorld* g_persistentWorld;
