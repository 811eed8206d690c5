// GameData built over the rules fixture (tests/fixtures/rules/gamesystem.gdb), optionally with keys
// changed, for the formula tests.
#pragma once

#include "core/ColorTable.h"
#include "gamedata/GameData.h"
#include "gamedata/GameDataTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace rulestest
{
inline std::string RulesFixture()
{
    std::ifstream in(std::string(LIFESTONE_FIXTURES_DIR) + "/rules/gamesystem.gdb", std::ios::binary);
    EXPECT_TRUE(in.good());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The fixture with each key's line replaced by the value, or added to "GameSystem" when it has none.
inline std::string WithKeys(const std::vector<std::pair<std::string, std::string>>& keys)
{
    std::string text = RulesFixture();
    for (const auto& [key, value] : keys)
    {
        const std::string line = "\t" + key + " ";
        const std::size_t at = text.find(line);
        if (at != std::string::npos)
            text.replace(at, text.find('\n', at) - at, line + value);
        else
            text.insert(text.find("{\n") + 2, line + value + "\n");
    }
    return text;
}

// Its own database and GameData (and a colour table when there is none) (made by GameData::Create), installed
// as g_database and g_gameData while it lives; several may live at once, each restoring what was there
// before.
class RulesData
{
public:
    explicit RulesData(const std::string& text = RulesFixture())
        : m_savedData(g_gameData), m_savedColors(g_colorTable)
    {
        // The colour keys are read through the colour table.
        if (!g_colorTable)
            g_colorTable = &m_colors;
        g_gameData = nullptr;
        m_db = std::make_unique<gamedatatest::ScopedDatabase>(
            std::initializer_list<gamedatatest::SubDatabaseText>{{"rules.gdb", text, -1}});
        GameData::Create();
        m_data = g_gameData;
    }
    ~RulesData()
    {
        g_gameData = m_data;
        m_db.reset(); // deletes the GameData, then puts the database back
        g_gameData = m_savedData;
        g_colorTable = m_savedColors;
    }
    RulesData(const RulesData&) = delete;
    RulesData& operator=(const RulesData&) = delete;

    const GameData& operator*() const { return *m_data; }
    const GameData* operator->() const { return m_data; }

private:
    GameData* m_savedData;
    ColorTable* m_savedColors;
    ColorTable m_colors;
    GameData* m_data = nullptr;
    std::unique_ptr<gamedatatest::ScopedDatabase> m_db;
};
} // namespace rulestest
