// The server's game: the world simulation advanced in fixed ticks.
#pragma once

#include "gamedata/GameBase.h"

#include <string>

class Game : public GameBase
{
public:
    Game();
    ~Game() override;

    // Stops the simulation.
    void Stop();
    // Writes the current world to its saved-world file.
    void SaveWorld(const std::string& ownerName);
    // Lowest, average (rounded) and highest character level of the players, leaving one out;
    // all 0 when no player counts.
    void GetPlayerLevelRange(int& minimum, int& average, int& maximum, const void* leaveOut) const;

    // The world shown behind the main menu.
    bool m_isBackgroundGame = false;
};

extern Game* g_game;

// Creates the Game and FactionSystem, registers the server-side classes and client-request commands.
void StartServerGame();
// Stops the Game and deletes it with its companion singletons, clearing their pointers.
void StopServerGame();
