/*
 * Exercises the player's travel network: activating gates, binding to a jump gate, discovering
 * levels and turning a destination number into a place. GateLevels sets up three levels with
 * simple prices, so that money, stash positions and legend points can be worked out by hand. The
 * tests call the player's methods directly and read the outcome from its fields, the game's legend
 * points and the lines queued to the client, which Lines empties as it reads.
 */
#include "server/player/Player.h"

#include "server/ServerTestSupport.h"

#include "server/covenants/Covenant.h"
#include "server/entities/Gate.h"
#include "world/level/Level.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Each entry sets just one of the two flags, which keeps the player's own stash and the shared one
// apart.
const char* const kEntries = R"(
ObjectPlayerStash
{
	Type Object
	PlayerStash 1
	SharedStash 0
}

ObjectSharedStash
{
	Type Object
	PlayerStash 0
	SharedStash 1
}
)";

// Three levels with gates (a jump gate on level 2), one covenant and a player with its client.
struct GateLevels
{
    GateLevels() : server(kEntries), levels(3)
    {
        Game& game = *server.game;
        game.CreateLevelStates(3);
        game.levelCovenantPresence.assign(3, 0u);
        // Has to come before InitFromWorld below, which takes the player's gate records from the
        // levels.
        for (int i = 0; i < 3; ++i)
            levels.world.GetLevel(i)->hasSpawnGate = true;
        covenant = new Covenant;
        game.AddCovenant(covenant);
        covenant->homePosition = WorldPos2(1, 0.0f, 0.0f);
        player = new Player;
        player->position = WorldPos2(2, 10.0f, 10.0f);
        player->maxHealth = player->health = 10;
        player->covenantIndex = covenant->index;
        player->knownGates.InitFromWorld();
        player->exploredLevels.assign(3, false);
        game.AddEntity(player, 0, false);
        server.host.clients.emplace_back();
        server.host.clients.back().playerId = player->entityId;
        server.host.clients.back().hasPlayer = true;
        jumpGate = new Gate;
        jumpGate->type = GateType::JumpGate;
        jumpGate->position = WorldPos2(2, 50.0f, 50.0f);
        game.AddEntity(jumpGate, 0, true);
        GameData& d = *g_gameData;
        // The toll is 30 with nothing added per level and the same for hate, neutral and love;
        // binding costs 30 * 2 = 60.
        d.JumpGatePriceBase = 30.0f;
        d.JumpGatePricePerLevel = 0.0f;
        d.JumpGatePriceMultHate = d.JumpGatePriceMultNeutral = d.JumpGatePriceMultLove = 1.0f;
        d.JumpGateBindPriceMult = 2.0f;
        // From the jump gate at x 50 the stashes land at 55 and 45.
        d.PlayerStashOffset = {5.0f, 0.0f};
        d.SharedStashOffset = {-5.0f, 0.0f};
    }

    std::vector<std::string> Lines()
    {
        std::vector<std::string> lines = server.host.clients[0].QueuedLines();
        // Emptying the queue makes each call return only what was sent since the last; a call that
        // ignores the result throws old lines away.
        server.host.clients[0].commands.Clear();
        return lines;
    }

    static bool Has(const std::vector<std::string>& lines, const std::string& part)
    {
        for (const std::string& line : lines)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }

    servertest::ScopedServer server;
    servertest::ScopedLevelTable levels;
    Covenant* covenant = nullptr;
    Player* player = nullptr;
    Gate* jumpGate = nullptr;
};
} // namespace

TEST(PlayerGatesTest, ASecondActivationReturnsFalseAndReportsNothing)
{
    GateLevels w;
    g_gameData->LegendChangeGateDiscovered = 2.0f;
    EXPECT_FALSE(w.player->HaveAllGatesActivated());
    EXPECT_TRUE(w.player->ActivateGate(1, false));
    EXPECT_TRUE(w.player->IsGateActivated(1));
    EXPECT_TRUE(GateLevels::Has(w.Lines(), "$$GateActivated$$"));
    EXPECT_FLOAT_EQ(w.server.game->legendPoints, 2.0f);

    // The gate is already active, so neither a line nor another 2 legend points may follow.
    EXPECT_FALSE(w.player->ActivateGate(1, false));
    EXPECT_TRUE(w.Lines().empty());
    EXPECT_FLOAT_EQ(w.server.game->legendPoints, 2.0f);
    EXPECT_FALSE(w.player->ActivateGate(7, false)) << "no gate record";

    // The silent flag holds back the line, not the activation, which still returns true.
    EXPECT_TRUE(w.player->ActivateGate(0, true));
    EXPECT_TRUE(w.Lines().empty()) << "silent";
    EXPECT_TRUE(w.player->ActivateGate(2, true));
    EXPECT_TRUE(w.player->HaveAllGatesActivated());
}

// Binding costs twice the toll once; binding again to the same gate is free, is announced again and
// places the stashes beside the jump gate again.
TEST(PlayerGatesTest, RebindingTheSameGateCostsNothingAndReplacesTheStashes)
{
    GateLevels w;
    g_gameData->UsePersonalStashes = true;
    w.player->SetStat(CharacterStat::Money, 100);
    w.player->CreatePersonalStashes();
    auto* own = w.player->playerStash.GetAs<Entity>();
    auto* shared = w.player->sharedStash.GetAs<Entity>();
    ASSERT_TRUE(own && shared);
    EXPECT_EQ(own->position.cell, -1) << "never bound: the default place";

    w.player->BindToJumpGate();
    EXPECT_EQ(w.player->GetStat(CharacterStat::Money), 40);
    EXPECT_EQ(w.player->boundGateLevel, 2);
    EXPECT_EQ(own->position.cell, 2);
    EXPECT_FLOAT_EQ(own->position.x, 55.0f);
    EXPECT_FLOAT_EQ(shared->position.x, 45.0f);

    // Moved away so that only a new placing by the second bind can bring it back to level 2.
    own->SetPosition(WorldPos2(0, 1.0f, 1.0f));
    w.Lines();
    w.player->BindToJumpGate();
    // The 40 left after the first 60 would not cover another, so a successful bind shows that no
    // toll is asked.
    EXPECT_EQ(w.player->GetStat(CharacterStat::Money), 40);
    EXPECT_TRUE(GateLevels::Has(w.Lines(), "XBoundToJumpGateY"));
    EXPECT_EQ(own->position.cell, 2);

    w.player->SetPosition(WorldPos2(1, 5.0f, 5.0f));
    w.player->SetStat(CharacterStat::Money, 10);
    w.Lines();
    // Level 1 is not the bound level, so 60 is due; 10 falls short and the old binding to level 2
    // stays.
    w.player->BindToJumpGate();
    EXPECT_EQ(w.player->boundGateLevel, 2);
    EXPECT_TRUE(GateLevels::Has(w.Lines(), "$$CantAffordGateBind$$"));
}

TEST(PlayerGatesTest, TheFirstVisitOfALevelPaysUnlessItIsTheTownOrTheCovenantsHome)
{
    GateLevels w;
    g_gameData->LegendChangeLevelDiscovered = 1.0f;
    w.player->VisitLevel(0);
    w.player->VisitLevel(1);
    EXPECT_TRUE(w.player->exploredLevels[0]);
    EXPECT_TRUE(w.player->exploredLevels[1]);
    EXPECT_FLOAT_EQ(w.server.game->legendPoints, 0.0f);
    // Cleared because the player has stood on level 2 since the setup, which may have marked it
    // already.
    w.player->exploredLevels[2] = false;
    w.player->VisitLevel(2);
    w.player->VisitLevel(2);
    // Level 9 lies outside the three levels and is ignored; of the last three visits only the
    // first paid its 1 point.
    w.player->VisitLevel(9);
    EXPECT_FLOAT_EQ(w.server.game->legendPoints, 1.0f);
}

TEST(PlayerGatesTest, GateDestinationsByNumber)
{
    GateLevels w;
    // Above 999: the home of the covenant whose home level it names, else as if none.
    const WorldPos2 home = w.player->GetGateDestination(1001);
    // 1001 - 1000 = 1, the level on which the fixture put the covenant's home.
    EXPECT_EQ(home.cell, 1);
    EXPECT_EQ(w.player->GetGateDestination(2).cell, 2) << "the level's jump gate";
    EXPECT_FLOAT_EQ(w.player->GetGateDestination(2).x, 50.0f);
    // No covenant has its home on level 5, so 1005 ends where -1 does.
    EXPECT_EQ(w.player->GetGateDestination(1005).cell, w.player->GetGateDestination(-1).cell);
}
