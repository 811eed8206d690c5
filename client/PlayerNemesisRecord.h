// The player's record of its nemesis for the quest texts, from what the game client mirrors: the
// nemesis and arch-nemesis quests of the game state and the covenants the player's clan knows.
#pragma once

#include "gamedata/QuestBase.h"

class GameClient;
class QuestClient;

class PlayerNemesisRecord : public QuestNemesisRecord
{
public:
    // described: the quest whose description the record takes part in.
    PlayerNemesisRecord(const GameClient& game, const QuestBase& described);

    bool NamesQuest(int questId) const override;
    bool KnowsCovenant(int covenantIndex) const override;
    // The nemesis' own line, under the description of the quest it is behind.
    void AppendDescription(std::string& text) const override;

private:
    const GameClient& m_game;
    const QuestBase& m_described;
};
