// The prices fixture "GameSystem" (tests/fixtures/prices) and a test base that builds GameData over
// it, or over a variant of it, with a seeded Random installed.
#pragma once

#include "core/Random.h"
#include "gamedata/GameData.h"
#include "gamedata/GameDataTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace pricestest
{
inline std::string PricesFixture()
{
    std::ifstream in(std::string(LIFESTONE_FIXTURES_DIR) + "/prices/gamesystem.gdb", std::ios::binary);
    EXPECT_TRUE(in.good());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text with every line of the key replaced by one line of the value (none when it is empty).
inline std::string SetKey(const std::string& text, const std::string& key, const std::string& value)
{
    std::istringstream in(text);
    std::string out;
    std::string line;
    bool written = false;
    while (std::getline(in, line))
    {
        const std::size_t start = line.find_first_not_of('\t');
        if (start != std::string::npos && line.compare(start, key.size() + 1, key + " ") == 0)
        {
            if (!written && !value.empty())
                out += "\t" + key + " " + value + "\n";
            written = true;
            continue;
        }
        out += line + "\n";
    }
    return out;
}

// A "GameSystem" entry of only the given keys, with a usable grid.
inline std::string SystemText(const std::string& keys)
{
    return "GameSystem\n{\nVersion 0.924\nTileSize 4\nGridSize 1\nLevelTileWidth 8\nLevelTileHeight 8\n"
           "BlockTileWidth 4\nBlockTileHeight 4\n" +
           keys + "\n}\n";
}

class PricesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_random = &random;
        Load(PricesFixture());
    }
    void TearDown() override
    {
        m_database.reset();
        g_random = nullptr;
    }

    // Builds GameData over a database of the one "GameSystem" text.
    void Load(const std::string& text)
    {
        m_database.reset();
        m_database = std::make_unique<gamedatatest::ScopedDatabase>(
            std::initializer_list<gamedatatest::SubDatabaseText>{{"gamesystem.gdb", text, -1}});
        GameData::Create();
        ASSERT_NE(g_gameData, nullptr);
    }

    Random random;

private:
    std::unique_ptr<gamedatatest::ScopedDatabase> m_database;
};
} // namespace pricestest
