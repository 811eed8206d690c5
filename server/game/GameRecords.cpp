// The world's records, told when the game is won: quests solved and the hardest of them, the strongest
// monster defeated, town characters lost; and the statues a quest may raise for a player.
#include "server/Game.h"

#include "core/TextKeys.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "gamedata/QuestBase.h"
#include "gamedata/QuestDefinition.h"
#include "server/creatures/Actor.h"
#include "server/player/Player.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kWorldNewsType = 4;
constexpr int kUniqueRarity = 5; // every rarity from Unique up shows in the Unique colour
constexpr const char* kColorReset = "^c145";
} // namespace

void Game::RecordQuestSolved(QuestBase* quest)
{
    if (!quest)
        return;
    ++questsSolved;
    const int value = quest->level + (quest->definition && quest->definition->BestQuestBonus ? 1 : 0);
    // A tie goes to the later quest.
    if (value < hardestQuestLevel)
        return;
    hardestQuestLevel = value;
    hardestQuestTitle = quest->GetTitle(false, 0, false, false, false, false);
}

std::string Game::RecordMonsterName(const Actor* monster)
{
    const std::string type = monster && monster->monsterType ? monster->monsterType->Name : std::string();
    if (!monster || monster->rarity < kUniqueRarity || !g_gameData)
        return type;
    return g_gameData->MonsterColor[std::size_t(kUniqueRarity)] + type + kColorReset;
}

int Game::RecordMonsterScore(const Actor* monster)
{
    if (!monster || !monster->archetype || !g_gameData)
        return 0;
    const int rarity = std::clamp(monster->rarity, 0, MonsterRarityConstants::kRarities - 1);
    const float perLevel = g_gameData->ScoreMultMonster[std::size_t(rarity)] * float(monster->archetype->ScoreForKill);
    return int(std::floor(perLevel * float(std::max(1, monster->GetStat(CharacterStat::Level))) + 0.5f));
}

void Game::RecordKill(const Actor* victim)
{
    if (!victim)
        return;
    if (victim->IsNpc())
    {
        // A charmed character fights for someone else: the town does not mourn it.
        if (victim->HasFactionChange() || !victim->archetype)
            return;
        const float change = ApplyWorldModifiers(victim->position.cell, float(victim->archetype->ReputationChangeForKill),
                                                 ModifiedChanceType::NpcKilledReputationChange);
        if (std::ceil(change) < 0.0f)
            ++npcsLost;
        return;
    }
    const int score = RecordMonsterScore(victim);
    if (score < strongestMonsterScore)
        return;
    strongestMonsterScore = score;
    strongestMonsterName = RecordMonsterName(victim);
}

bool Game::ErectStatue(Player* player)
{
    if (!player || !createPlayerStatue || !createPlayerStatue(player))
        return false;
    if (!(g_gameData && g_gameData->SendOnlyChatMessages))
        SendMsg(kWorldNewsType, LIFESTONE_TEXT_KEY("StatueInXHonor", "%s", player->name.c_str()), true, 0, -1, -1);
    return true;
}
