/*
 * Places covenant beacons in the starter world and follows them through replacement, refusal,
 * firing, removal and the dispatch of a guarding fleet. BeaconWorld finds the merchants, allies
 * them with the player's new covenant and ties client 0 to the player, so refusals can be read as
 * that client's message lines. Place goes through the game's PlaceBeacon, and the tests then look
 * at the merchants' beacon pointer, their wait time and the pending delete events. The world must
 * have started and the merchants must have been found before a test uses them.
 */
#include "server/game/StarterWorldGame.h"

#include "content/Database.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "server/FactionSystem.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/CovenantNews.h"
#include "server/creatures/Actor.h"
#include "server/entities/Trigger.h"
#include "server/player/Player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using covenanttest::Mentions;
using servertest::StarterWorldGame;

namespace
{
// The starter world with the merchants allied to a player's covenant.
struct BeaconWorld : servertest::StartedStarterWorld
{
    // The order matters: own->index is read only after AddCovenant, and the player's entityId only
    // after AddEntity. Client 0 has to carry that id for the player's messages to be found there.
    BeaconWorld()
    {
        Game& game = *server.game;
        for (Covenant* c : game.covenants)
            if (auto* ai = dynamic_cast<ActorCovenant*>(c); ai && ai->GetDefinitionName() == "Merchant League")
                merchants = ai;
        own = new PlayerCovenant;
        game.AddCovenant(own);
        player = new Player;
        player->SetPosition(WorldPos2(0, 400.0f, 400.0f));
        game.AddEntity(player, 0, true);
        player->covenantIndex = own->index;
        server.host.clients.resize(1);
        server.host.clients[0].playerId = player->entityId;
        // Only the merchants' side of the relation is set. If no covenant matched the name,
        // merchants stays null, which is why each test asserts it before going on.
        if (merchants)
            merchants->SetRelationState(own->index, CovenantTreaty::Alliance);
    }

    // Asks for a beacon where the player stands and returns the lines client 0 received. An empty
    // result means that no refusal was sent.
    std::vector<std::string> Place(DatabaseEntry* race)
    {
        server.game->PlaceBeacon(race, player, player->position);
        return covenanttest::TakeLines(server.host.clients[0]);
    }

    ActorCovenant* merchants = nullptr;
    PlayerCovenant* own = nullptr;
    Player* player = nullptr;
};
} // namespace

class GameBeaconTest : public worldtest::StarterWorldTest
{
};

TEST_F(GameBeaconTest, AnAllysBeaconIsPlacedAndASecondReplacesIt)
{
    BeaconWorld w;
    ASSERT_TRUE(w.started);
    ASSERT_NE(w.merchants, nullptr);
    DatabaseEntry* race = w.merchants->GetDefinitionEntry();
    EXPECT_TRUE(w.Place(race).empty());
    auto* first = w.merchants->beacon.GetAs<Trigger>();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->covenantIndex, w.merchants->index);
    EXPECT_TRUE(w.Place(race).empty());
    auto* second = w.merchants->beacon.GetAs<Trigger>();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    // The replaced beacon is not destroyed on the spot but has a delete event waiting, so its
    // pointer can still serve as the key for the lookup.
    EXPECT_TRUE(w.server.game->FindPendingEvent(g_eventSystem->FindEvent("delete"), first));
}

TEST_F(GameBeaconTest, ARaceGoneOrNoLongerAlliedIsTold)
{
    BeaconWorld w;
    ASSERT_TRUE(w.started);
    ASSERT_NE(w.merchants, nullptr);
    // The alliance still stands here, so the refusal can only come from the race. The next request
    // uses the right race after the alliance has ended.
    EXPECT_TRUE(Mentions(w.Place(g_database->FindEntry("CovenantBanditsShadow")), "BeaconInvalidRace"));
    w.merchants->SetRelationState(w.own->index, CovenantTreaty::Peace);
    EXPECT_TRUE(Mentions(w.Place(w.merchants->GetDefinitionEntry()), "BeaconNotAlly"));
    EXPECT_EQ(w.merchants->beacon.Get(), nullptr);
}

TEST_F(GameBeaconTest, AFiredBeaconGoesASecondLaterAndFreesItsCovenant)
{
    BeaconWorld w;
    ASSERT_TRUE(w.started);
    ASSERT_NE(w.merchants, nullptr);
    w.Place(w.merchants->GetDefinitionEntry());
    auto* marker = w.merchants->beacon.GetAs<Trigger>();
    ASSERT_NE(marker, nullptr);
    // A trigger of the same covenant that is not its beacon leaves the beacon where it is.
    Trigger other;
    // The covenant index matches the beacon's, so ReleaseBeacon has to compare the trigger itself;
    // going by the index would free the wrong one.
    other.covenantIndex = w.merchants->index;
    w.server.game->ReleaseBeacon(&other);
    EXPECT_EQ(w.merchants->beacon.Get(), marker);
    // A wait other than zero, so that the zero expected after firing proves a reset.
    w.merchants->beaconWait = 3.0f;
    marker->Fire(w.player);
    EXPECT_EQ(w.merchants->beacon.Get(), nullptr);
    EXPECT_EQ(w.merchants->beaconWait, 0.0f);
    EXPECT_TRUE(w.server.game->FindPendingEvent(g_eventSystem->FindEvent("delete"), marker));
}

TEST_F(GameBeaconTest, ABeaconRemovedFromTheWorldFreesItsCovenantOnly)
{
    BeaconWorld w;
    ASSERT_TRUE(w.started);
    ASSERT_NE(w.merchants, nullptr);
    w.Place(w.merchants->GetDefinitionEntry());
    auto* marker = w.merchants->beacon.GetAs<Trigger>();
    ASSERT_NE(marker, nullptr);
    // A plain trigger of the same covenant going away leaves the beacon alone.
    {
        // The inner block makes this trigger's destructor run before the check below. It carries
        // both the covenant index and the beacon flag, yet it is not the trigger the covenant
        // points to, so its end must change nothing.
        Trigger other;
        other.covenantIndex = w.merchants->index;
        other.beacon = true;
    }
    EXPECT_EQ(w.merchants->beacon.Get(), marker);
    w.merchants->beaconWait = 3.0f;
    w.server.game->DeleteEntity(marker, true);
    EXPECT_EQ(w.merchants->beacon.Get(), nullptr);
    EXPECT_EQ(w.merchants->beaconWait, 0.0f);
}

// With room for three in the fleet and five idle scouts far from any player, one dispatch sends the
// first three scouts in member order to the beacon, as its guards, and the fleet is full; a second
// dispatch sends nobody more.
TEST_F(GameBeaconTest, ADispatchSendsTheFirstIdleScoutsUpToTheFleetsSize)
{
    constexpr int kScout = 1, kGuard = 3, kBeaconShip = 10;
    BeaconWorld w;
    ASSERT_TRUE(w.started);
    ASSERT_NE(w.merchants, nullptr);
    Game& game = *w.server.game;
    w.Place(w.merchants->GetDefinitionEntry());
    const Entity* marker = w.merchants->beacon.GetAs<Entity>();
    ASSERT_NE(marker, nullptr);
    // The starting ships stand guard, which only an empty fleet's second pass would take.
    for (const SafePointer& m : w.merchants->members)
        if (auto* a = m.GetAs<Actor>(); a && !a->HasRecruitData())
            a->covenantTask = kGuard;
    // 1500 units along both axes is about 2121 from the player, at whose position the beacon was
    // requested. A scout later found within 500 units of the beacon must therefore have been
    // moved.
    const WorldPos2 far(w.player->position.cell, w.player->position.x + 1500.0f, w.player->position.y + 1500.0f);
    std::vector<Actor*> scouts;
    for (int i = 0; i < 5; ++i)
    {
        auto* scout = new Actor;
        game.AddEntity(scout, far.cell, true);
        scout->SetPosition(WorldPos2(far.cell, far.x + 60.0f * float(i), far.y));
        scout->covenantIndex = w.merchants->index;
        w.merchants->AddMember(scout);
        scout->covenantTask = kScout;
        // The list keeps the order in which the scouts became members, so indexes 0 to 2 are the
        // ones a dispatch should pick.
        scouts.push_back(scout);
    }
    // The limit lives in the global game data, so it is put back at the end. Only EXPECT checks
    // stand in between: a failing ASSERT would return early and leave the limit at 3.
    const float savedMax = g_gameData->MaxBeaconFleet;
    g_gameData->MaxBeaconFleet = 3;
    w.merchants->SendBeaconFleet();
    for (std::size_t i = 0; i < scouts.size(); ++i)
    {
        const bool sent = i < 3;
        EXPECT_EQ(scouts[i]->covenantTask, sent ? kBeaconShip : kScout) << i;
        if (sent)
        {
            EXPECT_LT(WorldPos2::Distance(scouts[i]->position, marker->position), 500.0f) << i;
            // The guard position is the scout's own new place, not the point it came from.
            EXPECT_EQ(scouts[i]->guardPosition.x, scouts[i]->position.x) << i;
        }
    }
    EXPECT_TRUE(w.merchants->beaconFleetFull);
    EXPECT_FALSE(w.merchants->IsGatheringBeaconFleet());
    // Scout 3 is the next idle one in order, so it would be the first to go if the full fleet
    // still took ships.
    w.merchants->SendBeaconFleet();
    EXPECT_EQ(scouts[3]->covenantTask, kScout);
    g_gameData->MaxBeaconFleet = savedMax;
}
