#include "gamedata/constants/GameRulesConstants.h"

#include "gamedata/GameSystemReader.h"

void GameRulesConstants::Read(const GameSystemReader& reader)
{
    UsesSaveGames = reader.Flag("UsesSaveGames");
    UseUserDifficulty = reader.Flag("UseUserDifficulty");
}
