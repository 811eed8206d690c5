// The database's version and the game's name.
#pragma once

#include <string>

class GameSystemReader;

struct GeneralConstants
{
    std::string Version; // also set by the version check before any loader runs
    std::string GameName;

    void Read(const GameSystemReader& reader);
};
