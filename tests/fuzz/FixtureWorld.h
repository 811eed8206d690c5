// The database of one fixture folder (its "gamesystem.gdb" and "items.gdb", or the files named), the
// GameData built from it and a Random, installed for the life of the object; what was installed before
// comes back after.
// Shared by the fuzz inputs over game data and their sanitizer tests.
#pragma once

#include "content/Database.h"
#include "core/Random.h"
#include "gamedata/GameData.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>

namespace fuzz
{
class FixtureWorld
{
public:
    explicit FixtureWorld(const std::string& folder,
                          std::initializer_list<const char*> files = {"gamesystem.gdb", "items.gdb"})
        : m_savedDatabase(g_database), m_savedGameData(g_gameData), m_savedRandom(g_random)
    {
        g_random = &m_random;
        m_random.Seed(0, 1u);
        g_database = &m_database;
        g_gameData = nullptr;
        int index = 0;
        for (const char* name : files)
        {
            std::ifstream in(std::string(LIFESTONE_FIXTURES_DIR) + "/" + folder + "/" + name, std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            m_database.LoadText(index++, name, 0, -1, text.str());
        }
        GameData::Create();
        if (!g_gameData)
        {
            fprintf(stderr, "the %s fixture builds no game data\n", folder.c_str());
            abort();
        }
    }
    ~FixtureWorld()
    {
        delete g_gameData;
        g_gameData = m_savedGameData;
        g_database = m_savedDatabase;
        g_random = m_savedRandom;
    }
    FixtureWorld(const FixtureWorld&) = delete;
    FixtureWorld& operator=(const FixtureWorld&) = delete;

private:
    Database m_database;
    Random m_random;
    Database* m_savedDatabase;
    GameData* m_savedGameData;
    Random* m_savedRandom;
};
} // namespace fuzz
