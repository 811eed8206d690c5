// World questions about gates and monsters that the players' progress asks.
#include "server/Game.h"

#include "gamedata/GameEnums.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"

// Answers three questions by scanning the game's own lists, and begins the gate quests whose
// condition the given player meets. The first scan walks a copy of worldQuests, so a quest that
// changes the list as it begins cannot upset the loop. The three scans do not depend on one
// another.
void Game::CheckAllGatesQuests(Player* player)
{
    if (!player)
        return;
    for (Quest* quest : std::vector<Quest*>(worldQuests))
        if (quest && quest->questType == QuestType::ActivateAllGates && !quest->failed && !quest->solved &&
            player->HaveAllGatesActivated())
            BeginQuest(quest);
}

const Covenant* Game::FindCovenantByHomeLevel(int level) const
{
    if (level < 0)
        return nullptr;
    for (const Covenant* covenant : covenants)
        if (covenant && covenant->homePosition.cell == level)
            return covenant;
    return nullptr;
}

// One living non-NPC actor in the entity table is enough for false; with no such actor the answer
// is true.
bool Game::AreAllMonstersKilled() const
{
    for (const EntitySlot& slot : entities)
    {
        const auto* actor = dynamic_cast<const Actor*>(slot.entity);
        if (actor && !actor->IsNpc() && !actor->IsDead())
            return false;
    }
    return true;
}
