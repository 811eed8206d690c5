#include "server/entities/SentientTestSupport.h"

#include "core/MessageBuffer.h"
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
)";

struct GateWorld
{
    GateWorld() : w(kGates), levels(30)
    {
        w.server.game->CreateLevelStates(30);
        player = w.Make<Player>();
        w.server.host.clients.resize(1);
        w.server.host.clients[0].playerId = player->entityId;
    }

    Gate* Make(const char* entry, const WorldPos2& at)
    {
        auto* gate = new Gate;
        gate->SetEntry(g_database->FindEntry(entry));
        gate->position = gate->gridPosition = at;
        w.server.game->AddEntity(gate, 0, true);
        return gate;
    }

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
    EXPECT_EQ(Gate::OffsetTarget(10, 50, 30), 29);
    EXPECT_EQ(Gate::OffsetTarget(10, -50, 30), 1);
    EXPECT_EQ(Gate::OffsetTarget(3, 2, 30), 5);

    GateWorld g;
    Gate* arrival = g.Make("GateToWorld", WorldPos2(29, 40.0f, 50.0f));
    Gate* offset = g.Make("GateOffset", WorldPos2(10, 20.0f, 20.0f));
    g.player->position = WorldPos2(10, 22.0f, 20.0f);
    offset->Use(g.player);
    EXPECT_EQ(g.player->position.cell, 29);
    EXPECT_FALSE(offset->IsDeletePending());
    (void)arrival;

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
    Entity::WriteNetRecord(here, common, false, nullptr);
    MessageBuffer all;
    here->WriteNet(all, nullptr);
    all.position = common.Size();
    EXPECT_EQ(all.ReadInt(), 7);
    EXPECT_FLOAT_EQ(all.ReadFloat(), 60.0f);
    EXPECT_FLOAT_EQ(all.ReadFloat(), 30.0f);
}
