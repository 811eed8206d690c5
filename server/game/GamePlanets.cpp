// Planets in the world: a settlement and its announcement, the guards a colony ship hands over, the
// quests a delivery or an exploration completes.
#include "server/Game.h"

#include "core/Random.h"
#include "core/TextKeys.h"
#include "gamedata/GameEnums.h"
#include "gamedata/QuestDefinition.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "world/World.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr int kEscortTask = 3;
constexpr int kWorldNews = 4;
} // namespace

bool Game::AnnounceColonization(Actor* planet, Covenant* covenant, bool flag)
{
    (void)flag;
    if (!planet || !covenant || planet->GetCovenant())
        return false;
    covenant->AddMember(planet);
    planet->covenantIndex = covenant->index;
    planet->flags &= ~Actor::kUnexploredFlag;
    planet->OnColonized(covenant, false);
    UpdateLevelCovenantPresence(planet->position.cell);
    const std::string name = SanitizePlayerText(GetSentientDisplayName(planet, false, false, false));
    const std::string where = g_world ? g_world->GetLevelName(planet->position.cell, this) : std::string();
    SendMsgToInvolvedPlayers(covenant, nullptr, nullptr,
                             LIFESTONE_TEXT_KEY("XColonizesYInZ", "%s %s %s", SanitizePlayerText(CovenantNameForText(covenant)).c_str(),
                                                name.c_str(), where.c_str()),
                             kWorldNews);
    // Quests to find or settle the place are over. By index: a quest it ends leaves its slot empty.
    for (std::size_t i = 0; i < worldQuests.size(); ++i)
        if (Quest* quest = worldQuests[i])
            quest->OnColonized(planet);
    return true;
}

void Game::HandEscortsToPlanet(Actor* ship, Actor* planet)
{
    if (!ship || !planet)
        return;
    std::vector<Sentient*> followers;
    ship->GetFollowers(followers);
    for (Sentient* f : followers)
    {
        auto* escort = dynamic_cast<Actor*>(f);
        if (!escort || escort->covenantTask != kEscortTask)
            continue;
        Sentient::DetachFollower(escort, ship);
        Sentient::AttachFollower(escort, planet, -1, false);
        escort->SetGuardPosition(planet->position);
    }
}

void Game::LetCovenantSolveNeededItemQuest(Sentient* sentient, Covenant* covenant, float chance)
{
    if (!sentient)
        return;
    std::vector<Quest*> open;
    for (Quest* quest : worldQuests)
        if (quest && quest->IsValid() && quest->IsActive() && quest->questType == QuestType::NeededItem &&
            quest->giver.Get() == sentient && quest->definition && quest->definition->CanCovenantSolve)
            open.push_back(quest);
    if (open.empty())
        return;
    const std::size_t n = open.size();
    // Float reaches 1.0 now and then: that draw is the last quest, not one past it.
    std::size_t pick = g_random ? std::size_t(float(n) * g_random->Float(0)) : 0;
    pick = std::min(pick, n - 1);
    Quest* quest = open[pick];
    const bool byChance = chance > 0.0f && g_random && g_random->Float(0) < chance;
    if (byChance || !IsQuestTakenByAnyPlayer(quest->index))
        Quest::SolveByCovenant(nullptr, quest, nullptr, covenant);
}

bool Game::IsPlayerOnLevel(int level) const
{
    for (const Player* player : players)
        if (player && player->position.cell == level)
            return true;
    return false;
}

float Game::GetUseTimeForLevels(int objectLevel, int userLevel) const
{
    // Exploring a planet takes the time a scan of its level takes.
    return GetPlanetScanTime(objectLevel, userLevel);
}

void Game::OnPlanetExplored(Actor* member, Player* player)
{
    (void)player;
    if (!member)
        return;
    for (Quest* quest : worldQuests)
        if (quest && quest->IsValid() && quest->IsActive() && quest->questType == QuestType::PlanetKnowledge &&
            quest->target.Get() == member)
            quest->Solve();
}
