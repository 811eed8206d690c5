// The spawn system over the starter content: the server classes, a Game as g_game, a seeded random
// stream and a loaded SpawnSystem as g_spawnSystem for each test.
#pragma once

#include "gamedata/StarterGameData.h"

#include "server/SpawnSystem.h"
#include "server/ServerTestSupport.h"
#include "support/ScopedRandom.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class SpawnStarterTest : public StarterGameDataTest
{
protected:
    void SetUp() override
    {
        m_savedGame = g_game;
        m_savedSpawns = g_spawnSystem;
        game = std::make_unique<Game>();
        g_game = game.get();
        spawns = std::make_unique<SpawnSystem>();
        g_spawnSystem = spawns.get();
        testing::internal::CaptureStderr();
        spawns->Load();
        loadLog = testing::internal::GetCapturedStderr();
    }
    void TearDown() override
    {
        spawns.reset(); // while it is g_spawnSystem: its item generator goes with it
        g_spawnSystem = m_savedSpawns;
        game.reset();
        g_game = m_savedGame;
    }

    servertest::ScopedServerClasses classes;
    ScopedRandom random{7};
    std::unique_ptr<Game> game;
    std::unique_ptr<SpawnSystem> spawns;
    std::string loadLog;

private:
    Game* m_savedGame = nullptr;
    SpawnSystem* m_savedSpawns = nullptr;
};

// Counts the lines of text that hold the piece.
inline int CountLinesWith(const std::string& text, const std::string& piece)
{
    int count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size()))
        ++count;
    return count;
}
