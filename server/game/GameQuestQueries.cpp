#include "server/Game.h"

#include "content/DatabaseEntry.h"
#include "core/EnumNames.h"
#include "gamedata/GameEnums.h"
#include "gamedata/MonsterType.h"
#include "gamedata/QuestDefinition.h"
#include "server/creatures/Actor.h"
#include "server/game/Entity.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"

#include <algorithm>

namespace
{
// The quests of the list, those some player holds first, each group in list order.
std::vector<Quest*> HeldFirst(std::vector<Quest*> quests)
{
    std::stable_partition(quests.begin(), quests.end(), [](const Quest* q) { return q->takenByPlayer; });
    return quests;
}
} // namespace

Quest* Game::FindQuestFor(const Entity* a, const Entity* b) const
{
    for (Quest* quest : worldQuests)
        if (quest && quest->IsValid() && quest->Matches(a, b))
            return quest;
    return nullptr;
}

Quest* Game::FindQuestToHandIn(const Entity* character) const
{
    for (Quest* quest : worldQuests)
        if (quest && quest->IsValid() && quest->solved && !quest->ended && quest->IsOpenTo(character))
            return quest;
    return nullptr;
}

bool Game::IsGivingGuardPlanetQuest(const Entity* entity) const
{
    const auto* sentient = dynamic_cast<const Sentient*>(entity);
    if (!sentient || !sentient->HasRecruitData())
        return false;
    return std::any_of(worldQuests.begin(), worldQuests.end(), [entity](const Quest* q) {
        return q && q->questType == QuestType::GuardPlanet && !q->ended && !q->failed && q->giver.Get() == entity;
    });
}

float Game::GetQuestMonsterRarityMult(int level, const DatabaseEntry* monsterEntry) const
{
    float mult = 1.0f;
    for (Quest* quest : worldQuests)
    {
        if (!quest || !quest->definition || quest->targetEntry != monsterEntry)
            continue;
        const int target = quest->targetLevel != -1 ? quest->targetLevel : quest->WorkOutTargetLevel();
        if (target == level)
            mult *= quest->definition->MonsterRarityMultiplier;
    }
    return mult;
}

void Game::DeleteOldQuest()
{
    int lowest = 0;
    bool any = false;
    for (const Player* player : players)
        if (player)
        {
            const int level = player->GetStat(CharacterStat::Level);
            lowest = any ? std::min(lowest, level) : level;
            any = true;
        }
    if (!any || !timers[GameTimer::DeleteOldQuests].IsExpired())
        return;
    const int active = int(std::count_if(worldQuests.begin(), worldQuests.end(), [](const Quest* q) {
        return q && q->definition && q->definition->ActiveQuest;
    }));
    if (active < DeleteOldQuestsThreshold)
        return;
    int oldest = -1;
    for (std::size_t i = 0; i < worldQuests.size(); ++i)
    {
        const Quest* quest = worldQuests[i];
        if (!quest || !quest->definition || !quest->definition->CanRemoveFromAge || quest->takenByPlayer ||
            quest->level > lowest - DeleteOldQuestsLevelDiff || quest->KeepsFromAge())
            continue;
        if (oldest < 0 || quest->level < worldQuests[std::size_t(oldest)]->level)
            oldest = int(i);
    }
    if (oldest < 0)
        return;
    // The list keeps its length: indices into it stay valid.
    delete worldQuests[std::size_t(oldest)];
    worldQuests[std::size_t(oldest)] = nullptr;
}

bool Game::OnQuestItemPickedUp(Entity* character, const ItemBase* item)
{
    std::vector<Quest*> wanting;
    for (Quest* quest : worldQuests)
        if (quest && quest->IsValid() && quest->WantsItem(item))
            wanting.push_back(quest);
    if (wanting.empty())
        return false;
    Quest* quest = HeldFirst(wanting).front();
    if (quest->progress < quest->goal && ++quest->progress >= quest->goal)
        quest->solved = true;
    quest->UpdatePlayerCopies();
    if (quest->solved && !quest->ended)
        BeginQuest(quest);
    if (character && quest->definition && quest->definition->StatusEffect)
        character->AddStatusEffect(quest->definition->StatusEffect, nullptr, quest->level, 0);
    return true;
}

void Game::CountKillForQuests(const Entity* victim)
{
    if (!victim || victim->GetCovenant())
        return;
    for (Quest* quest : worldQuests)
    {
        if (!quest || !quest->IsValid() || !quest->CountKill(victim))
            continue;
        quest->UpdatePlayerCopies();
        if (quest->solved && !quest->ended)
            BeginQuest(quest);
    }
}

void Game::BeginQuest(Quest* quest)
{
    if (quest)
        quest->Begin();
}

bool Game::IsLevelExploredByAnyPlayer(int level) const
{
    return std::any_of(players.begin(), players.end(), [level](const Player* p) { return p && p->HasExplored(level); });
}
