/*
 * Answers quest texts from the game client's two nemesis quests and its covenants, holding
 * references to the game and the described quest, which must both outlive it.
 */
#include "client/PlayerNemesisRecord.h"

#include "client/GameClient.h"
#include "client/QuestClient.h"
#include "gamedata/CovenantBase.h"
#include "gamedata/GameEnums.h"

PlayerNemesisRecord::PlayerNemesisRecord(const GameClient& game, const QuestBase& described)
    : m_game(game), m_described(described)
{
}

bool PlayerNemesisRecord::NamesQuest(int questId) const
{
    const QuestClient* nemesis = m_game.GetNemesisQuest();
    const QuestClient* archNemesis = m_game.GetArchNemesisQuest();
    return (nemesis && nemesis->questId == questId) || (archNemesis && archNemesis->questId == questId);
}

bool PlayerNemesisRecord::KnowsCovenant(int covenantIndex) const
{
    const CovenantBase* covenant = m_game.GetCovenant(covenantIndex);
    if (!covenant)
        return false;
    const int own = m_game.GetPlayerCovenantIndex();
    // The player's own covenant is always known; any other is known only if it lists the player's,
    // so a player without a covenant knows none.
    return covenantIndex == own || (own >= 0 && covenant->IsKnownCovenant(own));
}

void PlayerNemesisRecord::AppendDescription(std::string& text) const
{
    // The arch-nemesis is tried first, so a quest that is both gets that heading. If neither quest
    // has the described id, the text stays unchanged.
    QuestClient* nemesis = m_game.GetArchNemesisQuest();
    const char* key = "$$ArchNemesis$$";
    if (!nemesis || nemesis->questId != m_described.questId)
    {
        nemesis = m_game.GetNemesisQuest();
        key = "$$Nemesis$$";
    }
    if (!nemesis || nemesis->questId != m_described.questId)
        return;
    // A renegade is a townsman, named as a person; any other nemesis is the quest's monster.
    const std::string name = nemesis->questType == QuestType::Renegade
                                 ? nemesis->GetTargetName(1)
                                 : nemesis->GetMonsterTargetText(0, false, false, false, 0);
    if (!name.empty())
        text += std::string("\n\n") + key + ": " + name + "\n";
}
