// A running world for the victory and defeat tests: the local player leading its covenant, a few AI
// covenants that keep still, every win and loss condition off, and the reward chests in the database.
#pragma once

#include "server/ServerTestSupport.h"

#include "gamedata/GameEnums.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/Covenant.h"
#include "server/entities/Chest.h"
#include "server/player/Player.h"
#include "support/ScopedRandom.h"
#include "world/WorldSize.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace victorytest
{
// An AI covenant whose own diplomacy never moves a relation behind a test's back.
class QuietAi : public ActorCovenant
{
public:
    void Update(float) override {}
    void PayUpkeep() override {}
};

inline const char* kVictoryContent = R"(
ChestRewardSmall
{
	Type Chest
	UsableObject 1
}
ChestRewardMedium
{
	Type Chest
	UsableObject 1
}
ChestFirstWin
{
	Type Chest
	UsableObject 1
}
)";

struct VictoryWorld
{
    explicit VictoryWorld(int aiCount = 3, const std::string& extra = "")
        : random(17), server(std::string(kVictoryContent) + extra), levels(2)
    {
        GameData& d = *g_gameData;
        for (bool* flag :
             {&d.WinConditionCovenantsEliminated, &d.WinConditionAllPlayerQuestsSolved,
              &d.WinConditionAllWorldQuestsSolved, &d.WinConditionAllCovenantsAllied,
              &d.WinConditionAlliedWithWinningCovenant, &d.WinConditionEconomicPoints, &d.WinConditionFearPoints,
              &d.WinConditionLegendPoints, &d.WinConditionFood, &d.WinConditionAlliedVictory,
              &d.LoseConditionCovenantEliminated, &d.LoseConditionMainNpcsDead, &d.LoseConditionAllCovenantsEnemies,
              &d.LoseConditionWinningCovenantNotAlly, &d.LoseConditionEconomicPoints, &d.LoseConditionNoRecruits,
              &d.ConfirmWin, &d.ResetLoseTimer, &d.SendOnlyChatMessages, &d.UsingCovenants})
            *flag = false;
        d.LoseTime = 10.0f;
        d.WinConfirmTime = 30.0f;
        d.RewardChestLevelBonus = 0;
        d.TownSavedReputationChange = 0;
        WorldSize size; // thresholds as the entries state them
        size.sectionMinLevelsMult = 1.0f;
        levels.world.worldSizes.push_back(size);
        levels.world.worldSizeIndex = 0;
        own = new PlayerCovenant;
        game.AddCovenant(own);
        for (int i = 0; i < aiCount; ++i)
        {
            ai.push_back(new QuietAi);
            game.AddCovenant(ai.back());
        }
        player = AddPlayer();
        server.host.localPlayerId = player->entityId;
        game.loseTimeLeft = d.LoseTime;
        game.worldStarted = true;
    }

    Player* AddPlayer()
    {
        auto* p = new Player;
        p->position = WorldPos2(0, 500.0f, 500.0f);
        p->covenantIndex = own->index;
        EXPECT_GE(game.AddEntity(p, 0, false), 0);
        if (!own->GetLeader())
            own->leader = p;
        server.host.clients.emplace_back();
        server.host.clients.back().playerId = p->entityId;
        return p;
    }

    void AllyEveryone()
    {
        for (Covenant* a : game.covenants)
            for (Covenant* b : game.covenants)
                if (a != b)
                    a->SetRelationState(b->index, CovenantTreaty::Alliance);
    }

    // The text keys of the msg lines the connection (0: the first player's) got since the last call.
    std::vector<std::string> Keys(std::size_t connection = 0)
    {
        seen.resize(std::max(seen.size(), connection + 1));
        const std::vector<std::string> lines = server.host.clients[connection].QueuedLines();
        const std::vector<std::string> keys = servertest::MsgKeys(lines, seen[connection]);
        seen[connection] = lines.size();
        return keys;
    }

    // The chests in the entity table, in the order they were added.
    std::vector<Chest*> Chests() const
    {
        std::vector<Chest*> out;
        for (int id = 0; id < Game::kEntitySlots; ++id)
            if (auto* chest = dynamic_cast<Chest*>(game.GetEntity(id)))
                out.push_back(chest);
        return out;
    }

    // Ticks of dt until n seconds have passed.
    void Run(float seconds, float dt)
    {
        for (float t = 0.0f; t + dt * 0.5f < seconds; t += dt)
            game.Update(dt);
    }

    ScopedRandom random;
    servertest::ScopedServer server;
    servertest::ScopedLevelTable levels;
    Game& game = *server.game;
    PlayerCovenant* own = nullptr;
    std::vector<QuietAi*> ai;
    Player* player = nullptr;
    std::vector<std::size_t> seen;
};
} // namespace victorytest
