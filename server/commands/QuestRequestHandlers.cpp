// The quest requests of a player: rescue, escort, answer a quest's question, search for its enemy.
#include "server/commands/ServerCommandHandlers.h"

#include "gamedata/QuestDefinition.h"
#include "server/Game.h"
#include "server/commands/ServerCommands.h"
#include "server/creatures/Actor.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"

#include <vector>

namespace requests
{
void Rescue(const CommandArguments& a, ServerClient*, Player* player)
{
    if (Actor* npc = RequestNpc(a.empty() ? "" : a[0]); npc && player)
        player->Rescue(npc);
}

void Escort(const CommandArguments& a, ServerClient*, Player* player)
{
    // Only an NPC within the player's reach; the slot rules are the player's.
    if (Actor* npc = RequestNpc(a.empty() ? "" : a[0]); npc && player && player->CanReach(npc))
        player->Escort(npc);
}

void SkipTutorial(const CommandArguments&, ServerClient*, Player* player)
{
    if (player)
        player->EndTutorial(true);
}

void RestartTutorial(const CommandArguments&, ServerClient*, Player* player)
{
    if (player)
        player->RestartTutorial();
}

void QuestAnswer(const CommandArguments& a, ServerClient*, Player* player)
{
    auto* npc = player ? dynamic_cast<Actor*>(player->GetInteractionTarget()) : nullptr;
    if (!npc || !g_game)
        return;
    const int answer = RequestInt(a, 0);
    // A copy of the list: an answer may remove its quest.
    const std::vector<Quest*> quests = g_game->worldQuests;
    for (Quest* quest : quests)
        if (quest && !quest->ended && !quest->solved && g_game->GetQuest(quest->index) == quest)
            quest->Answer(player, npc, answer);
}

void SearchForEnemy(const CommandArguments& a, ServerClient*, Player* player)
{
    if (g_game)
        g_game->StartEnemySearch(player, RequestInt(a, 0), false);
}
} // namespace requests
