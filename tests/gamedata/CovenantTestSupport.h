// A game data built over one of the covenant fixture files, with a seeded random generator and the
// log of the start-up kept for the tests to read.
#pragma once

#include "core/Random.h"
#include "gamedata/GameData.h"
#include "gamedata/GameDataTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace covenanttest
{
// A file of tests/fixtures/<folder>/.
inline std::string ReadFixtureFile(const std::string& folder, const std::string& name)
{
    std::ifstream in(std::string(LIFESTONE_FIXTURES_DIR) + "/" + folder + "/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class CovenantFixture : public testing::Test
{
protected:
    // The fixture file as the only sub-database, and the game data over it.
    void Load(const char* file, const char* folder = "covenants")
    {
        g_random = &random;
        random.Seed(0, 12345u);
        testing::internal::CaptureStderr();
        database = std::make_unique<gamedatatest::ScopedDatabase>(
            std::initializer_list<gamedatatest::SubDatabaseText>{{file, ReadFixtureFile(folder, file), -1}});
        GameData::Create();
        log = testing::internal::GetCapturedStderr();
    }
    void TearDown() override
    {
        database.reset();
        g_random = nullptr;
    }

    DatabaseEntry* Entry(const std::string& name) const { return g_database->FindEntry(name); }

    // How often text occurs in the start-up log.
    int LogCount(const std::string& text) const
    {
        int count = 0;
        for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++count;
        return count;
    }

    Random random;
    std::unique_ptr<gamedatatest::ScopedDatabase> database;
    std::string log;
};
} // namespace covenanttest
