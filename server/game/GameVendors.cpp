/*
 * Searches the active world quests to tell whether an item is wanted by a quest aimed at a given
 * actor, or held back by a buying quest.
 */
#include "gamedata/ItemBase.h"
#include "server/Game.h"
#include "server/game/Entity.h"
#include "server/quests/Quest.h"

bool Game::IsQuestItemForActor(const Entity* actor, const ItemBase* item) const
{
    if (!actor || !item)
        return false;
    // The qualified IsActive call runs the base test even where a derived quest overrides it.
    for (const Quest* quest : worldQuests)
        if (quest && quest->IsValid() && quest->Quest::IsActive() && quest->target.GetAs<Entity>() == actor &&
            quest->WantsItem(item))
            return true;
    return false;
}

bool Game::IsQuestItemReserved(const ItemBase* item) const
{
    if (!item)
        return false;
    for (const Quest* quest : worldQuests)
        if (quest && quest->IsValid() && quest->Quest::IsActive() && quest->questType == kBuyItemQuestType &&
            quest->targetEntry && quest->targetEntry == item->GetEntry() && item->ItemLevel >= quest->level)
            return true;
    return false;
}
