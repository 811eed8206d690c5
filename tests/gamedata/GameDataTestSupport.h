// A database made from fixture files for the game data tests, installed as g_database for a scope,
// and the GameData built over it.
#pragma once

#include "content/Database.h"
#include "gamedata/GameData.h"

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>

namespace gamedatatest
{
inline std::string ReadFixture(const std::string& name)
{
    std::ifstream in(std::string(LIFESTONE_FIXTURES_DIR) + "/gamedata/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct SubDatabaseText
{
    std::string fileName;
    std::string text;
    int linkedIndex = -1;
};

// The fixture files (or texts) as sub-databases 0, 1, 2 ... in order; deletes g_gameData on the
// way out, before the database, as the shell does.
class ScopedDatabase
{
public:
    explicit ScopedDatabase(std::initializer_list<SubDatabaseText> files) : m_saved(g_database)
    {
        g_database = &database;
        int index = 0;
        for (const SubDatabaseText& file : files)
            database.LoadText(index++, file.fileName, 0, file.linkedIndex, file.text);
    }
    ~ScopedDatabase()
    {
        delete g_gameData;
        g_gameData = nullptr;
        g_database = m_saved;
    }
    ScopedDatabase(const ScopedDatabase&) = delete;
    ScopedDatabase& operator=(const ScopedDatabase&) = delete;

    Database database;

private:
    Database* m_saved;
};

inline SubDatabaseText Fixture(const std::string& name, int linkedIndex = -1)
{
    return {name, ReadFixture(name), linkedIndex};
}

inline SubDatabaseText Text(const std::string& text)
{
    return {"inline.gdb", text, -1};
}
} // namespace gamedatatest
