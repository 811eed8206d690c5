// A quest slot in the shared quest form, as the character block and the player's own record carry it.
// The server's quest slots keep their own objects; this form is what travels for each of them.
#pragma once

#include "gamedata/QuestBase.h"
#include "server/Game.h"

#include <string>

class PlayerQuestBlock : public QuestBase
{
public:
    GameBase* GetGame() const override { return g_game; }
    int GetTownNpcCount() const override { return 0; }
    std::string GetTownNpcName(int) const override { return std::string(); }
    int GetTownNpcType(int) const override { return 0; }
};
