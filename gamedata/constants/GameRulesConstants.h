// Switches of whole game features.
#pragma once

class GameSystemReader;

struct GameRulesConstants
{
    bool UsesSaveGames = false;
    bool UseUserDifficulty = false;

    void Read(const GameSystemReader& reader);
};
