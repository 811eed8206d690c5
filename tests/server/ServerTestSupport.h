// The server side of a test: the server classes and their events, a database from the server
// fixture (plus any extra text), the game data's constants read from it, and a Game as g_game.
#pragma once

#include "core/ClassRegistry.h"
#include "core/EventSystem.h"
#include "core/math/Grid.h"
#include "gamedata/GameData.h"
#include "gamedata/GameDataTestSupport.h"
#include "server/Game.h"
#include "server/ServerClasses.h"
#include "server/ServerHost.h"
#include "server/game/Entity.h"
#include "server/game/LevelState.h"
#include "support/OpenLevelLayout.h"
#include "support/ScopedServerClasses.h"
#include "world/World.h"
#include "world/area/AreaDefinition.h"
#include "world/area/AreaResource.h"
#include "world/level/Level.h"
#include "world/level/LevelGeometry.h"
#include "world/level/LevelLayout.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace servertest
{
inline std::string ServerFixture(const std::string& name)
{
    std::ifstream in(std::string(LIFESTONE_FIXTURES_DIR) + "/server/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A world of bare levels (an area each, no layouts) installed as g_world for a scope.
class ScopedLevelTable
{
public:
    explicit ScopedLevelTable(int count) : m_saved(g_world)
    {
        for (int i = 0; i < count; ++i)
        {
            Level* level = world.NewLevel();
            auto* area = new AreaDefinition;
            world.levelAreas.push_back(area); // the world frees them
            level->area = area;
            world.AppendLevel(level);
        }
        g_world = &world;
    }
    ~ScopedLevelTable() { g_world = m_saved; }
    ScopedLevelTable(const ScopedLevelTable&) = delete;
    ScopedLevelTable& operator=(const ScopedLevelTable&) = delete;

    World world;

private:
    World* m_saved;
};

// A block catalogue for a level given GiveOpenLayout: kind 0 a plain block, 1 a house, 2 a special room.
// Each layout block takes the kind listed for it (-1: left out of the layout; blocks past the list are
// plain). The area stays the caller's and must outlive the level's use of it.
class BlockKinds
{
public:
    BlockKinds()
    {
        for (int kind = 0; kind < 3; ++kind)
        {
            auto* block = new AreaBlock;
            block->hasHouse = kind == 1;
            block->isSpecialRoom = kind == 2;
            area.blocks.push_back(block);
        }
    }
    void Apply(Level* level, const std::vector<int>& kinds)
    {
        LevelLayout& layout = *level->layout;
        layout.fixedArea = &area;
        layout.blockReached.assign(layout.blocks.size(), true);
        for (std::size_t i = 0; i < layout.blocks.size(); ++i)
        {
            const int kind = i < kinds.size() ? kinds[i] : 0;
            layout.blocks[i] = kind < 0 ? 0 : kind;
            layout.blockReached[i] = kind >= 0;
        }
    }

    AreaResource area;
};

inline void Block(Level* level, int x, int y, bool walk, bool sight)
{
    const std::size_t i = std::size_t(x + y * CurrentLevelGeometry().cellsX);
    level->layout->walkBlocked[i] = walk;
    level->layout->sightBlocked[i] = sight;
}

// The movement grid of the game data (as the shell copies it at start-up) with collision on, for a scope.
class ScopedCollisionGrid
{
public:
    ScopedCollisionGrid() : m_saved(g_worldGrid)
    {
        g_worldGrid.cellWidth = g_worldGrid.cellHeight = g_gameData->GridSize;
        g_worldGrid.halfCellWidth = g_worldGrid.halfCellHeight = g_gameData->GridSize * 0.5f;
        g_worldGrid.offsetX = g_gameData->GridOffset;
        g_worldGrid.levelWidthInCells = CurrentLevelGeometry().cellsX;
        g_gameData->UseCollision = true;
    }
    ~ScopedCollisionGrid() { g_worldGrid = m_saved; }
    ScopedCollisionGrid(const ScopedCollisionGrid&) = delete;
    ScopedCollisionGrid& operator=(const ScopedCollisionGrid&) = delete;

private:
    WorldGridValues m_saved;
};

// The text keys of the "msg" lines from index from on, in order: each runs from its "$$" to its
// parameters ("~<") or its closing "$$".
inline std::vector<std::string> MsgKeys(const std::vector<std::string>& lines, std::size_t from = 0)
{
    std::vector<std::string> keys;
    for (std::size_t i = from; i < lines.size(); ++i)
    {
        const std::string& line = lines[i];
        const std::size_t start = line.rfind("msg ", 0) == 0 ? line.find("$$") : std::string::npos;
        if (start == std::string::npos)
            continue;
        const std::size_t end = std::min(line.find("$$", start + 2), line.find("~<", start + 2));
        keys.push_back(line.substr(start + 2, end - start - 2));
    }
    return keys;
}

class ScopedServer
{
public:
    explicit ScopedServer(const std::string& extraText = "")
        : m_database({{"game.gdb", ServerFixture("game.gdb"), -1}, gamedatatest::Text(extraText)})
    {
        g_gameData = new GameData();
        g_gameData->LoadGameSystem();
        g_serverHost = &host;
        game = std::make_unique<Game>();
        g_game = game.get();
    }
    ~ScopedServer()
    {
        game.reset();
        g_game = nullptr;
        g_serverHost = nullptr;
    }
    ScopedServer(const ScopedServer&) = delete;
    ScopedServer& operator=(const ScopedServer&) = delete;

    // Runs n dispatch passes of one 50 ms tick each.
    void Ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            game->ProcessEvents(0.05f);
    }

    gamedatatest::ScopedDatabase m_database;
    ScopedServerClasses classes;
    EventSystem& events = classes.events;
    ServerHost host;
    std::unique_ptr<Game> game;
};
} // namespace servertest
