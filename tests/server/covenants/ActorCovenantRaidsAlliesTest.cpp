/*
 * Checks two things an AI covenant keeps track of beyond its own dealings: agreements between
 * other covenants, and a beacon at which it gathers a fleet for an ally. The agreements are added,
 * queried, expired against the game clock, and copied into the record that goes to clients. For
 * the beacon, UpdateBeacon counts the delay and ends the call when the alliance does, while
 * SendBeaconFleet picks the members, whose covenantTask then shows who was chosen. The fleet limit
 * and the delay come from g_gameData and are set before the calls that read them.
 */
#include "server/covenants/ActorCovenant.h"

#include "gamedata/GameData.h"
#include "core/MessageBuffer.h"
#include "gamedata/GameEnums.h"
#include "net/CovenantRecord.h"
#include "server/ServerTestSupport.h"
#include "server/covenants/AiCovenantArena.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/game/Entity.h"
#include "server/player/Player.h"
#include "support/ScopedRandom.h"

#include <gtest/gtest.h>

#include <cmath>

using servertest::ScopedServer;

// HasThirdPartyTreaty matches the kind, both partners and the active flag, the fourth argument of
// AddThirdPartyTreaty. The war between 1 and 3 is therefore stored, as the count of 2 shows, but
// not reported. Expiry takes both, active or not.
TEST(ActorCovenantRaidsAlliesTest, AgreementsAboutThirdCovenantsCountWhileActiveAndExpireWithTheClock)
{
    ScopedServer server;
    ScopedRandom random(4);
    auto* c = new ActorCovenant;
    server.game->AddCovenant(c);
    c->AddThirdPartyTreaty(1, 2, CovenantTreaty::Peace, true, false);
    c->AddThirdPartyTreaty(1, 3, CovenantTreaty::War, false, true);
    EXPECT_TRUE(c->HasThirdPartyTreaty(CovenantTreaty::Peace, 1, 2));
    EXPECT_FALSE(c->HasThirdPartyTreaty(CovenantTreaty::War, 1, 2));
    EXPECT_FALSE(c->HasThirdPartyTreaty(CovenantTreaty::War, 1, 3)); // not active
    // A time of 0 (no definition): the records last while the clock stands still.
    c->ExpireThirdPartyTreaties();
    EXPECT_EQ(c->thirdPartyTreaties.size(), 2u);
    // Any step forward is enough for a duration of 0: at the same elapsed time the records are
    // kept, and 0.05 seconds later they are gone.
    server.game->elapsed = GameTime::AddSeconds(server.game->elapsed, 0.05f);
    c->ExpireThirdPartyTreaties();
    EXPECT_TRUE(c->thirdPartyTreaties.empty());
}

// FillRecord has to replace the list and not append to it: 5 stale entries become exactly 2, in
// the order in which the treaties were added.
TEST(ActorCovenantRaidsAlliesTest, TheReplicatedRecordCarriesTheAgreementsAboutThirdCovenants)
{
    ScopedServer server;
    auto* c = new ActorCovenant;
    server.game->AddCovenant(c);
    c->AddThirdPartyTreaty(1, 2, CovenantTreaty::Peace, true, false);
    c->AddThirdPartyTreaty(1, 3, CovenantTreaty::War, false, true);
    CovenantRecord record;
    record.agreements.resize(5); // what a record kept from an earlier write held
    c->FillRecord(record);
    ASSERT_EQ(record.agreements.size(), 2u);
    EXPECT_EQ(record.agreements[1].partner, 1);
    EXPECT_EQ(record.agreements[1].other, 3);
    EXPECT_EQ(record.agreements[1].kind, int(CovenantTreaty::War));
    EXPECT_FALSE(record.agreements[1].first);
    EXPECT_TRUE(record.agreements[1].second);
    // Through the wire as a client reads it.
    MessageBuffer buffer;
    record.Write(buffer);
    CovenantRecord read;
    ASSERT_TRUE(read.Read(buffer));
    EXPECT_EQ(read.agreements, record.agreements);
    // Other covenants carry none.
    auto* plain = new PlayerCovenant;
    server.game->AddCovenant(plain);
    // The same record still holds the two agreements, so a covenant without any has to clear the
    // list rather than leave it alone.
    plain->FillRecord(record);
    EXPECT_TRUE(record.agreements.empty());
}

// The delay is 1.0, so the first half second only counts and the second one triggers the fleet. A
// limit of 0 is reached at once, which marks the fleet full and ends the gathering. Leaving the
// alliance drops the beacon and resets the wait on the next update.
TEST(ActorCovenantRaidsAlliesTest, ABeaconIsDroppedWhenTheAllianceEndsAndItsFleetLimitMarksItFull)
{
    ScopedServer server;
    ScopedRandom random(4);
    auto* c = new ActorCovenant;
    auto* own = new PlayerCovenant;
    server.game->AddCovenant(c);
    server.game->AddCovenant(own);
    auto* marker = new Entity;
    server.game->AddEntity(marker, 0, true);
    c->SetBeacon(marker);
    g_gameData->BeaconDelay = 1.0f;
    g_gameData->MaxBeaconFleet = 0.0f;
    c->SetRelationState(own->index, CovenantTreaty::Alliance);
    auto* player = new Player;
    server.game->AddEntity(player, 0, true);
    // GetPlayerCovenant finds the covenant through a player in it, so the index has to be set
    // before the beacon is updated.
    player->covenantIndex = own->index;
    ASSERT_EQ(server.game->GetPlayerCovenant(), own);
    c->UpdateBeacon(0.5f);
    EXPECT_FLOAT_EQ(c->beaconWait, 0.5f);
    c->UpdateBeacon(0.5f);
    EXPECT_TRUE(c->beaconFleetFull); // a limit of 0 sends nobody
    EXPECT_FALSE(c->IsGatheringBeaconFleet());
    c->SetRelationState(own->index, CovenantTreaty::Peace);
    c->UpdateBeacon(0.5f);
    EXPECT_EQ(c->beacon.Get(), nullptr);
    EXPECT_EQ(c->beaconWait, 0.0f);
}

// The fleet gathers at the beacon from free scouts and from attackers that have no escort and answer to a
// base; a full fleet takes nobody more, and with no fleet at all one guard leaves a base that keeps another.
TEST(ActorCovenantRaidsAlliesTest, ABeaconFleetTakesFreeScoutsAndAttackersThenOneSpareGuard)
{
    constexpr int kScout = 1, kGuard = 3, kAttack = 4, kBeacon = 10;
    {
        AiCovenantArena k;
        ActorCovenant* own = k.covenants[0];
        g_gameData->MaxBeaconFleet = 2.0f;
        Actor* marker = k.Add("MonsterShip", 350.0f, 350.0f);
        own->beacon = marker;
        Actor* base = k.Member("MonsterPlanet", own, 100.0f, 100.0f);
        // Has a leader as it should, but the guard attached below follows it, and an attacker with
        // an escort is left out.
        Actor* escorted = k.Member("MonsterShip", own, 110.0f, 100.0f, kAttack);
        ASSERT_TRUE(Sentient::AttachFollower(escorted, base, -1, false));
        Actor* escort = k.Member("MonsterShip", own, 120.0f, 100.0f, kGuard);
        ASSERT_TRUE(Sentient::AttachFollower(escort, escorted, -1, false));
        // Without free guards or followers, but attached to no base, so it is not taken either.
        Actor* leaderless = k.Member("MonsterShip", own, 130.0f, 100.0f, kAttack);
        k.AddPlayer(20.0f, 20.0f);
        Actor* watched = k.Member("MonsterShip", own, 60.0f, 60.0f, kScout); // a player is near
        // 370 and 360 away from the player on the two axes, about 516 in all, where the watched
        // scout is only about 57 away.
        Actor* scout = k.Member("MonsterShip", own, 390.0f, 380.0f, kScout); // over 500 from the player
        Actor* attacker = k.Member("MonsterShip", own, 140.0f, 100.0f, kAttack);
        ASSERT_TRUE(Sentient::AttachFollower(attacker, base, -1, false));
        // As free as the first scout and even farther from the player, but it joins last, when the
        // scout and the attacker already fill the limit of 2.
        Actor* late = k.Member("MonsterShip", own, 395.0f, 390.0f, kScout);
        own->SendBeaconFleet();
        for (Actor* a : {escorted, leaderless, watched, late})
            EXPECT_NE(a->covenantTask, kBeacon) << a->entityId;
        for (Actor* a : {scout, attacker})
        {
            EXPECT_EQ(a->covenantTask, kBeacon) << a->entityId;
            EXPECT_EQ(a->GetLeader(), nullptr);
            // The attacker started at (140, 100), about 326 from the beacon, so being within 150
            // of it shows that joining moves a member there as well as changing its task.
            EXPECT_LT(std::hypot(a->position.x - 350.0f, a->position.y - 350.0f), 150.0f);
        }
        EXPECT_TRUE(own->beaconFleetFull);
        EXPECT_FALSE(own->IsGatheringBeaconFleet());
        own->SendBeaconFleet(); // full: the late scout stays a scout
        EXPECT_EQ(late->covenantTask, kScout);
    }
    {
        AiCovenantArena k;
        ActorCovenant* own = k.covenants[0];
        g_gameData->MaxBeaconFleet = 5.0f;
        own->beacon = k.Add("MonsterShip", 350.0f, 350.0f);
        // One base with a single guard and one with two, and neither scouts nor attackers: a guard
        // may leave only the base that still has another afterwards.
        Actor* lonely = k.Member("MonsterPlanet", own, 100.0f, 100.0f);
        Actor* busy = k.Member("MonsterPlanet", own, 100.0f, 300.0f);
        Actor* only = k.Member("MonsterShip", own, 110.0f, 100.0f, kGuard);
        ASSERT_TRUE(Sentient::AttachFollower(only, lonely, -1, false));
        Actor* first = k.Member("MonsterShip", own, 110.0f, 300.0f, kGuard);
        Actor* second = k.Member("MonsterShip", own, 120.0f, 300.0f, kGuard);
        ASSERT_TRUE(Sentient::AttachFollower(first, busy, -1, false));
        ASSERT_TRUE(Sentient::AttachFollower(second, busy, -1, false));
        own->SendBeaconFleet();
        EXPECT_EQ(only->covenantTask, kGuard);
        EXPECT_EQ(first->covenantTask, kBeacon);
        EXPECT_EQ(second->covenantTask, kGuard);
        // One ship of a limit of 5. The fleet stays open, yet the second call takes no guard,
        // because the spare one goes only while there is no fleet at all.
        EXPECT_FALSE(own->beaconFleetFull);
        own->SendBeaconFleet(); // a fleet exists: no further guard leaves
        EXPECT_EQ(second->covenantTask, kGuard);
        EXPECT_EQ(only->covenantTask, kGuard);
    }
}
