// What a quest giver offers the player who looks at it: the list its replicated record carries, from
// which the player's quest screen shows what to accept and what to hand in.
#include "server/Game.h"

#include "gamedata/MonsterArchetype.h"
#include "gamedata/QuestDefinition.h"
#include "server/creatures/Actor.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"

namespace
{
bool IsOfferedBy(const Quest& quest, int npcType, const Actor* actor, const Player* player)
{
    // Set up (a level and a definition), solved or not: a solved one waits to be handed in.
    if (!quest.QuestBase::IsActive() || quest.index == -1 || quest.ended || quest.hidden ||
        quest.definition->StayHidden)
        return false;
    if (quest.GetGiver() == actor)
        return true;
    return quest.solved && !quest.failed && player && player->FindQuestSlot(quest.index) >= 0 &&
           quest.IsTurnInNpcType(npcType);
}
} // namespace

void Game::CollectOfferedQuests(const Actor* actor, const Player* player, std::vector<int>& out) const
{
    out.clear();
    if (!actor || !((actor->archetype && actor->archetype->GivesQuests) || actor->IsSpecial()))
        return;
    const int npcType = actor->archetype ? actor->archetype->NpcType : 0;
    for (const Quest* quest : worldQuests)
        if (quest && IsOfferedBy(*quest, npcType, actor, player))
            out.push_back(quest->index);
}
