/*
 * Covers the player's request for a ceasefire with an AI covenant, and the handing of waiting
 * quests to a covenant's bulletin board. CeasefireWorld sets the prices, puts both covenants at
 * war and ties client 0 to the player. Ask sets the player's gold, makes the request and returns
 * the client's lines, so a test can compare the message, the gold left and the ceasefire state.
 * Each price or distance case builds a new world, so no gold, hatred or ceasefire carries over.
 */
#include "server/Game.h"

#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "server/ServerTestSupport.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/CovenantNews.h"
#include "server/creatures/Actor.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "support/ScopedRandom.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using covenanttest::Mentions;
using servertest::ScopedServer;

namespace
{
// A player at war with an AI covenant, a ceasefire costing 100 at relation 50 and above.
struct CeasefireWorld
{
    CeasefireWorld() : random(3)
    {
        g_gameData->CeasefireCostBase = 100.0f;
        // With no part per level, the price depends on the base and the relation alone.
        g_gameData->CeasefireCostPerLevel = 0.0f;
        g_gameData->CeasefireHateMult = 1.0f;
        server.game->AddCovenant(enemy);
        server.game->AddCovenant(own);
        player = new Player;
        player->SetPosition(WorldPos2(0, 100.0f, 100.0f));
        server.game->AddEntity(player, 0, true);
        player->covenantIndex = own->index;
        server.host.clients.resize(1);
        server.host.clients[0].playerId = player->entityId;
        // Both sides are set to war, since each covenant keeps its own relation to the other.
        enemy->SetRelationState(own->index, CovenantTreaty::War);
        own->SetRelationState(enemy->index, CovenantTreaty::War);
        enemy->SetRelation(own->index, 50.0f);
    }

    // An enemy this far off that hates the player.
    void Hater(float distance)
    {
        auto* a = new Actor;
        a->maxHealth = a->health = 10;
        // The actor shares the player's y, so the offset in x is the exact distance between them.
        a->SetPosition(WorldPos2(0, 100.0f + distance, 100.0f));
        server.game->AddEntity(a, 0, true);
        player->AddHatedBy(a);
    }

    std::vector<std::string> Ask(int gold)
    {
        player->SetStat(CharacterStat::Money, gold);
        server.game->RequestCeasefire(player, enemy);
        return covenanttest::TakeLines(server.host.clients[0]);
    }

    ScopedServer server;
    ScopedRandom random;
    // The member initializers create both covenants before the constructor body adds them to the
    // game. This struct itself never deletes them.
    ActorCovenant* enemy = new ActorCovenant;
    PlayerCovenant* own = new PlayerCovenant;
    Player* player = nullptr;
};
} // namespace

TEST(GameCeasefireTest, AnEnemyWithinThreeHundredUnitsMakesTheRequestUnsafe)
{
    for (const float distance : {299.0f, 301.0f})
    {
        CeasefireWorld w;
        w.Hater(distance);
        // With no gold, a request that passes the distance check must fail on the price. At 299
        // only the safety message may come, at 301 only the money message, which shows that safety
        // is decided first.
        const std::vector<std::string> lines = w.Ask(0);
        EXPECT_EQ(Mentions(lines, "$$CeasefireNotSafe$$"), distance < 300.0f) << distance;
        EXPECT_EQ(Mentions(lines, "$$NotEnoughMoney$$"), distance > 300.0f) << distance;
        EXPECT_FALSE(w.server.game->AreInCeasefire(w.own, w.enemy));
    }
}

TEST(GameCeasefireTest, TheCostIsPaidFromExactlyTheGoldHeldAndRisesWithHate)
{
    struct Case
    {
        float relation;
        int gold;
        bool granted;
        int left;
    };
    // Relation 50 or more: the base alone; relation 0 with the hate factor 1: twice the base.
    for (const Case c : {Case{50.0f, 100, true, 0}, Case{80.0f, 99, false, 99}, Case{0.0f, 199, false, 199},
                         Case{0.0f, 250, true, 50}})
    {
        CeasefireWorld w;
        // Replaces the relation of 50 from the constructor. At 80 the price is still 100, so 99
        // gold falls short; at 0 it is 200, so 199 is refused and 250 leaves 50.
        w.enemy->SetRelation(w.own->index, c.relation);
        const std::vector<std::string> lines = w.Ask(c.gold);
        EXPECT_EQ(w.server.game->AreInCeasefire(w.own, w.enemy), c.granted) << c.relation << " " << c.gold;
        // A refused request must leave the gold as it was.
        EXPECT_EQ(w.player->GetStat(CharacterStat::Money), c.left) << c.relation << " " << c.gold;
        EXPECT_EQ(Mentions(lines, "$$NotEnoughMoney$$"), !c.granted);
    }
}

TEST(GameCeasefireTest, ARequestToACovenantNotAtWarIsIgnored)
{
    CeasefireWorld w;
    // Only the enemy's side turns to peace while the player's covenant still has war, so the
    // enemy's state is enough to have the request dropped. The 500 gold would have covered the
    // price.
    w.enemy->SetRelationState(w.own->index, CovenantTreaty::Peace);
    EXPECT_TRUE(w.Ask(500).empty());
    EXPECT_EQ(w.player->GetStat(CharacterStat::Money), 500);
}

TEST(GameCeasefireTest, QuestsWaitingForAGiverGoToTheConnectingCovenantsBoard)
{
    CeasefireWorld w;
    auto* board = new Actor;
    w.server.game->AddEntity(board, 0, true);
    auto* elsewhere = new Actor;
    w.server.game->AddEntity(elsewhere, 0, true);
    auto* waiting = new Quest;
    waiting->waitingForGiver = true;
    auto* given = new Quest;
    // This quest has a giver and is not marked as waiting, so it must pass through both calls
    // unchanged.
    given->giver = elsewhere;
    w.server.game->worldQuests.push_back(waiting);
    w.server.game->worldQuests.push_back(given);
    w.own->bulletinBoard = nullptr;
    w.server.game->GiveQuestsToBulletinBoard(w.own); // no board yet: the quest goes on waiting
    EXPECT_TRUE(waiting->waitingForGiver);
    // The same call is repeated with a board in place, which shows that the earlier one left the
    // quest ready to be handed over.
    w.own->bulletinBoard = board;
    w.server.game->GiveQuestsToBulletinBoard(w.own);
    EXPECT_EQ(waiting->giver.Get(), board);
    EXPECT_FALSE(waiting->waitingForGiver);
    EXPECT_EQ(given->giver.Get(), elsewhere); // a quest with its own giver keeps it
}
