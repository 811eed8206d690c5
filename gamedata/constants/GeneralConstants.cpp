#include "gamedata/constants/GeneralConstants.h"

#include "gamedata/GameSystemReader.h"

void GeneralConstants::Read(const GameSystemReader& reader)
{
    Version = reader.Text("Version");
    GameName = reader.Text("GameName");
}
