#include "server/covenants/ActorCovenant.h"

#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "server/ServerTestSupport.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/game/Entity.h"
#include "server/player/Player.h"
#include "support/ScopedRandom.h"

#include <gtest/gtest.h>

using servertest::ScopedServer;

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
    server.game->elapsed = GameTime::AddSeconds(server.game->elapsed, 0.05f);
    c->ExpireThirdPartyTreaties();
    EXPECT_TRUE(c->thirdPartyTreaties.empty());
}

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
