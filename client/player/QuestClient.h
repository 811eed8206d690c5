// The client's mirror of one of the local player's quest slots, filled by the player record.
#pragma once

#include "gamedata/QuestBase.h"

class QuestClient : public QuestBase
{
public:
    GameBase* GetGame() const override;
    // The town's people are the server's business; the mirror names none.
    int GetTownNpcCount() const override { return 0; }
    std::string GetTownNpcName(int) const override { return std::string(); }
    int GetTownNpcValue(int) const override { return 0; }
};
