// The client's mirror of one quest of the world-quest list: the shared quest read from its record, with
// the town NPCs of the game state and the announcement state the client keeps.
#pragma once

#include "gamedata/QuestBase.h"

class QuestClient : public QuestBase
{
public:
    GameBase* GetGame() const override;
    int GetTownNpcCount() const override;
    std::string GetTownNpcName(int slot) const override;
    int GetTownNpcValue(int slot) const override;

    // The network form of the record; false when it was damaged.
    bool ReadUpdate(MessageBuffer& buffer);

    int index = -1; // in the world-quest list
    bool announced = false;
    int announcedEntity = -1;
};
