/*
 * Drives gates through their Use call and checks where the traveller ends up, what the client is
 * told and what the gate record holds. The fixture builds a server with thirty levels, one player
 * and one client tied to that player; the tests then place gates, stand a traveller beside one and
 * use it. A trip shows as a changed cell in the traveller's position, so a test puts the player
 * back by hand before it tries the next trip. Paired gates must be linked in both directions
 * before use.
 */
#include "server/entities/SentientTestSupport.h"

#include "core/MessageBuffer.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/entities/Gate.h"
#include "server/player/Player.h"

#include <gtest/gtest.h>

using sentienttest::SentientServer;

namespace
{
const char* kGates = R"(
GateToWorld
{
	Type Object
	Gate 1
	GateType World
}
GateOffset
{
	Type Object
	Gate 1
	GateType TeleporterLevelOffset
	TeleportLevelOffset 50
}
GatePaired
{
	Type Object
	Gate 1
	GateType Player
}
GateJump
{
	Type Object
	Gate 1
	GateType JumpGate
}
GateSecret
{
	Type Object
	Gate 1
	GateType Secret
}
)";

// Members are built in the order of their declaration: the server first, then the level table, and
// only then the constructor body, which needs both. Destruction runs the other way, so the level
// table goes before the server.
struct GateWorld
{
    GateWorld() : w(kGates), levels(30)
    {
        w.server.game->CreateLevelStates(30);
        player = w.Make<Player>();
        // Sent reads this client's queue, and the player's entity id is what ties the two
        // together. Without that id, messages meant for the player would have no client to land
        // in.
        w.server.host.clients.resize(1);
        w.server.host.clients[0].playerId = player->entityId;
    }

    Gate* Make(const char* entry, const WorldPos2& at)
    {
        // The entry and both positions are set before AddEntity, so the gate is complete when the
        // game first sees it. The raw pointer is handed to the game, and the tests never delete
        // it.
        auto* gate = new Gate;
        gate->SetEntry(g_database->FindEntry(entry));
        gate->position = gate->gridPosition = at;
        w.server.game->AddEntity(gate, 0, true);
        return gate;
    }

    // Matches part of a line, so a test can name only the text key and ignore the rest of the
    // message.
    bool Sent(const std::string& part)
    {
        for (const std::string& line : w.server.host.clients[0].QueuedLines())
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }

    SentientServer w;
    servertest::ScopedLevelTable levels;
    Player* player = nullptr;
};
} // namespace

TEST(GateTest, AnOffsetGateClampsItsTargetAndAGateToATownGoesNowhere)
{
    // With 30 levels the last index is 29: 10 + 50 = 60 is cut to 29, 10 - 50 = -40 is raised to 1
    // rather than 0, and 3 + 2 = 5 lies in range and stays.
    EXPECT_EQ(Gate::OffsetTarget(10, 50, 30), 29);
    EXPECT_EQ(Gate::OffsetTarget(10, -50, 30), 1);
    EXPECT_EQ(Gate::OffsetTarget(3, 2, 30), 5);

    GateWorld g;
    // The offset gate stands on level 10 with an offset of 50, so its clamped target is 29, where
    // this gate waits.
    Gate* arrival = g.Make("GateToWorld", WorldPos2(29, 40.0f, 50.0f));
    Gate* offset = g.Make("GateOffset", WorldPos2(10, 20.0f, 20.0f));
    g.player->position = WorldPos2(10, 22.0f, 20.0f);
    offset->Use(g.player);
    EXPECT_EQ(g.player->position.cell, 29);
    EXPECT_FALSE(offset->IsDeletePending());
    (void)arrival;

    // Only the town flag changes between the two uses, so the refused trip can be put down to it
    // alone.
    g.levels.world.GetLevel(29)->area->TownLevel = true;
    g.player->position = WorldPos2(10, 22.0f, 20.0f);
    offset->Use(g.player);
    EXPECT_EQ(g.player->position.cell, 10);
    EXPECT_TRUE(g.Sent("$$GateGoesNowhere$$"));
    EXPECT_TRUE(offset->IsDeletePending()); // through the queue, not inside its own use
}

TEST(GateTest, AnUnknownWorldGateIsDiscoveredAndNobodyTravels)
{
    GateWorld g;
    Gate* gate = g.Make("GateToWorld", WorldPos2(4, 20.0f, 20.0f));
    g.player->position = WorldPos2(4, 22.0f, 20.0f);
    gate->Use(g.player);
    EXPECT_TRUE(g.player->HasDiscoveredGate(4));
    EXPECT_EQ(g.player->position.cell, 4);
    EXPECT_FLOAT_EQ(g.player->position.x, 22.0f);
}

TEST(GateTest, ATouchedJumpGateIsKnownThenOpensForItsToll)
{
    GateWorld g;
    Game& game = *g.w.server.game;
    Level* far = g.levels.world.GetLevel(4);
    far->hasSpawnGate = true;
    far->spawnGatePosition = WorldPos2(4, 60.0f, 60.0f);
    g.player->knownGates.Clear(); // rebuilt from the world at its first use
    for (int i = 0; i < 2; ++i)
        game.AddCovenant(new Covenant);
    g.player->covenantIndex = 1;
    game.levelCovenantPresence.assign(30, 0u);
    game.levelCovenantPresence[4] = 1u; // covenant 0 holds the gate
    GameData& d = *g_gameData;
    // A per-level price of 0 and multipliers of 1 take distance and attitude out of the toll. The
    // test still asks GetGateCost for the amount instead of assuming the base price.
    d.JumpGatePriceBase = 30.0f;
    d.JumpGatePricePerLevel = 0.0f;
    d.JumpGatePriceMultHate = d.JumpGatePriceMultNeutral = d.JumpGatePriceMultLove = 1.0f;
    const int toll = game.GetGateCost(4, g.player->GetCovenant(), nullptr);
    // A toll of zero would let the last check pass even if nothing were charged.
    ASSERT_GT(toll, 0);

    Gate* gate = g.Make("GateJump", WorldPos2(4, 60.0f, 60.0f));
    // Refused before the touch and allowed after it, with nothing else changed but the player's
    // position.
    EXPECT_FALSE(game.CanUseGate(g.player, 4));
    g.player->position = WorldPos2(4, 62.0f, 60.0f);
    gate->Use(g.player);
    ASSERT_TRUE(g.player->HasDiscoveredGate(4)) << "touching the gate makes it known";
    const KnownGateRecord* record = g.player->knownGates.Find(4, g_world->difficulty);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->known) << "the known-gate list holds it, so the player updates and the file carry it";
    EXPECT_TRUE(game.CanUseGate(g.player, 4));

    // Warping to it from elsewhere passes the check and pays the toll.
    g.player->position = WorldPos2(0, 10.0f, 10.0f);
    g.player->SetStat(CharacterStat::Money, 100);
    g.player->UseGate(4);
    EXPECT_EQ(g.player->position.cell, 4);
    EXPECT_EQ(g.player->GetStat(CharacterStat::Money), 100 - toll);
}

TEST(GateTest, AnyBeingCrossesAPairedGate)
{
    GateWorld g;
    Gate* here = g.Make("GatePaired", WorldPos2(2, 20.0f, 20.0f));
    Gate* there = g.Make("GatePaired", WorldPos2(7, 60.0f, 30.0f));
    Gate::SetLinkedGate(there, here);
    Gate::SetLinkedGate(here, there);
    auto* actor = new Actor;
    actor->position = WorldPos2(2, 21.0f, 20.0f);
    g.w.server.game->AddEntity(actor, 0, true);
    here->Use(actor);
    EXPECT_EQ(actor->position.cell, 7);
    EXPECT_FLOAT_EQ(actor->position.x, 60.0f);

    // The record carries the far end.
    MessageBuffer common;
    // The common part is written alone just to learn its length. Reading the full record from that
    // offset skips to the gate's own fields: the far end's cell, x and y, here 7, 60 and 30.
    Entity::WriteNetRecord(here, common, false, nullptr);
    MessageBuffer all;
    here->WriteNet(all, nullptr);
    all.position = common.Size();
    EXPECT_EQ(all.ReadInt(), 7);
    EXPECT_FLOAT_EQ(all.ReadFloat(), 60.0f);
    EXPECT_FLOAT_EQ(all.ReadFloat(), 30.0f);
}

// A secret gate's first trip finds its secret; later trips only travel.
TEST(GateTest, ASecretGateFindsItsSecretOnTheFirstTripOnly)
{
    GateWorld g;
    Gate* here = g.Make("GateSecret", WorldPos2(2, 20.0f, 20.0f));
    Gate* there = g.Make("GateSecret", WorldPos2(7, 60.0f, 30.0f));
    Gate::SetLinkedGate(there, here);
    Gate::SetLinkedGate(here, there);
    g.player->position = WorldPos2(2, 21.0f, 20.0f);
    here->Use(g.player);
    EXPECT_EQ(g.player->position.cell, 7);
    EXPECT_EQ(g.player->GetStat(CharacterStat::SecretsFound), 1);
    EXPECT_TRUE(g.Sent("$$SecretFound$$"));
    EXPECT_TRUE(here->used && there->used);
    // The trips run 2 to 7, back to 2, and to 7 again. The first one marked both ends as used, so
    // neither the return nor the repeat raises the count above 1.
    there->Use(g.player);
    here->Use(g.player);
    EXPECT_EQ(g.player->position.cell, 7);
    EXPECT_EQ(g.player->GetStat(CharacterStat::SecretsFound), 1);
}
