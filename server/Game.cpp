#include "server/Game.h"
#include "server/ServerClasses.h"

#include "server/FactionSystem.h"

Game* g_game = nullptr;

Game::Game() = default;
Game::~Game() = default;

void Game::Stop() {}

void Game::SaveWorld(const std::string& ownerName)
{
    (void)ownerName;
}

void Game::GetPlayerLevelRange(int& minimum, int& average, int& maximum, const void* leaveOut) const
{
    (void)leaveOut;
    // No players are counted yet.
    minimum = 0;
    average = 0;
    maximum = 0;
}

void StartServerGame()
{
    if (!g_game)
        g_game = new Game;
    if (!g_factionSystem)
        g_factionSystem = new FactionSystem;
    RegisterServerClasses();
}

void StopServerGame()
{
    if (g_game)
        g_game->Stop();
    delete g_factionSystem;
    g_factionSystem = nullptr;
    delete g_game;
    g_game = nullptr;
}
