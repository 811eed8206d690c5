// A quest slot for the server's side of the tests' records: no game, no town people.
#pragma once

#include "gamedata/QuestBase.h"

struct BareQuest : QuestBase
{
    GameBase* GetGame() const override { return nullptr; }
    int GetTownNpcCount() const override { return 0; }
    std::string GetTownNpcName(int) const override { return std::string(); }
    int GetTownNpcType(int) const override { return 0; }
};
