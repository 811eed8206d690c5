// A game over the server fixture ("server/game.gdb"): its database, the rule constants, the server
// classes and an empty world, installed as the globals for the fuzz targets over the server's saved files.
#pragma once

#include "content/Database.h"
#include "core/Random.h"
#include "gamedata/GameData.h"

#include "core/MessageBuffer.h"
#include "server/Game.h"
#include "tests/support/ScopedServerClasses.h"
#include "world/World.h"

#include <fstream>
#include <optional>
#include <sstream>

namespace fuzz
{
struct ServerFixtureGame
{
    ServerFixtureGame()
    {
        g_random = &random;
        random.Seed(0, 1u);
        std::ifstream in(std::string(LIFESTONE_FIXTURES_DIR) + "/server/game.gdb", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        database.LoadText(0, "game.gdb", 0, -1, text.str());
        g_database = &database;
        // The rule constants alone: the fixture is no complete game, so no version check runs.
        g_gameData = new GameData();
        g_gameData->LoadGameSystem();
        classes.emplace();
        g_world = &world;
        game = new Game;
        g_game = game;
    }
    Random random;
    Database database;
    std::optional<servertest::ScopedServerClasses> classes; // after the rule constants
    World world;
    Game* game = nullptr;
};
} // namespace fuzz

