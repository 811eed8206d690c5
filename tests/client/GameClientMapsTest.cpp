// What the maps ask the game client: which levels a friendly covenant holds.
#include "client/GameClient.h"

#include "client/CovenantClient.h"
#include "client/player/PlayerCovenantClient.h"
#include "client/player/PlayerTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// The player's covenant has the highest index, so loops that stop below kOwn visit just the
// others, and bit 4 of a level's mask is the player's own.
constexpr int kOwn = 4;
constexpr int kPeace = 2, kMutualProtection = 7, kAlliance = 8;
} // namespace

TEST(GameClientMaps, OnlyAKnownLiveCovenantInProtectionOrAllianceMakesALevelFriendly)
{
    playertest::ConnectedPlayer c;
    auto* own = new PlayerCovenantClient(); // the client owns it
    own->index = kOwn;
    c.client.m_playerCovenant = own;
    // The bound is inclusive because the player's covenant needs its client entry as well.
    for (int i = 0; i <= kOwn; ++i)
        g_gameClient->AddCovenantClient(i);
    g_gameClient->m_covenantCount = kOwn + 1;
    // Covenant 0 allied but eliminated, 1 allied, 2 at peace, 3 under mutual protection.
    const int states[] = {kAlliance, kAlliance, kPeace, kMutualProtection};
    for (int i = 0; i < kOwn; ++i)
    {
        // The relation is stored on both sides, so the two covenants agree whichever side is
        // asked.
        own->SetRelationState(i, states[i]);
        g_gameClient->GetCovenantClient(i)->SetRelationState(kOwn, states[i]);
    }
    g_gameClient->GetCovenantClient(0)->eliminated = true;
    c.player.covenantIndex = kOwn;

    struct Case
    {
        // Bit i is set when covenant i is in the level. 0b10101 names 0, 2 and 4: eliminated, at
        // peace and the player's own, so none makes it friendly.
        int mask;
        bool friendly;
    };
    for (const Case& k : {Case{0b1, false}, Case{0b10, true}, Case{0b100, false}, Case{0b1000, true},
                          Case{0b10000, false}, Case{0b10101, false}, Case{0, false}})
    {
        // The list gets a single entry, for level 0, which makes level 1 out of range below.
        g_gameClient->m_state.covenantColors = {k.mask};
        EXPECT_EQ(g_gameClient->IsLevelOfFriendlyCovenant(0), k.friendly) << k.mask;
        EXPECT_EQ(c.player.HasAllyInLevel(0), k.friendly) << "the player's own answer, " << k.mask;
    }
    EXPECT_FALSE(g_gameClient->IsLevelOfFriendlyCovenant(1)) << "a level past the list";
    EXPECT_FALSE(g_gameClient->IsLevelOfFriendlyCovenant(-1));
}
