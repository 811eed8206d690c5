/*
 * Checks how an AI covenant's opinion of a player's clan shifts after trades, gifts and kills it
 * witnesses. The tests build fresh Traders worlds, call a handler on the merchants or on a
 * witness, and read the outcome from the relation, the lines told and the totals kept per cause.
 * Expected trade changes come from a second world built the same way, where ChangeRelation is
 * called directly, so the trade test covers the size and sign handed to it and not its own
 * arithmetic. Two such worlds must not be alive at once, because Traders points shared globals at
 * its own members.
 */
#include "gamedata/StarterGameData.h"

#include "gamedata/CovenantDefinition.h"
#include "gamedata/GameEnums.h"
#include "server/FactionSystem.h"
#include "server/Game.h"
#include "server/ServerHost.h"
#include "server/covenants/ActorCovenant.h"
#include "server/game/TownFolk.h"
#include "server/player/Player.h"
#include "support/ScopedRandom.h"
#include "support/ScopedServerClasses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
const WorldPos2 kTown(0, 100.0f, 100.0f);

// The merchants and Ann's clan, who have met.
struct Traders
{
    // The globals come first because the calls after them may reach the game, host and factions
    // that way. The starting 50 is set last, after the meeting, so that Moved measures from a
    // known value whatever the meeting itself did to the relation.
    Traders() : random(3), folk(game, host)
    {
        g_game = &game;
        g_serverHost = &host;
        savedFactions = g_factionSystem;
        g_factionSystem = &factions;
        merchants = new ActorCovenant;
        game.AddCovenant(merchants);
        merchants->SetDefinitionByName("CovenantMerchants");
        merchants->difficulty = 1;
        ann = folk.AddPlayer("Ann", kTown);
        clan = folk.AddCovenant({}, ann);
        game.MeetCovenants(merchants, clan);
        merchants->SetRelation(clan->index, 50.0f);
    }
    // This body runs before the members are destroyed, so no global still points at the game, host
    // or factions while they go down. The faction system gets its earlier value back; the other
    // two become null.
    ~Traders()
    {
        g_factionSystem = savedFactions;
        g_serverHost = nullptr;
        g_game = nullptr;
    }
    float Moved() const { return merchants->GetRelation(clan->index) - 50.0f; }
    bool Told(const std::string& key) const
    {
        const std::vector<std::string> lines = folk.Lines();
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(key) != std::string::npos; });
    }

    // Members are built in this order and destroyed in reverse. The folk are built from game and
    // host, so they have to stay declared after both.
    servertest::ScopedServerClasses classes;
    ScopedRandom random;
    Game game;
    ServerHost host;
    servertest::TownFolk folk;
    FactionSystem factions;
    FactionSystem* savedFactions = nullptr;
    ActorCovenant* merchants = nullptr;
    Covenant* clan = nullptr;
    Player* ann = nullptr;
};

// What the merchants' relation moves by for a change of h with its flag, in a world of its own.
float Reference(float h)
{
    Traders t;
    // Cause 1 is the same entry of relationCauses that the trade test reads back.
    t.merchants->ChangeRelation(t.clan->index, h, h > 0.0f, t.ann, 1);
    return t.Moved();
}
} // namespace

class ActorCovenantStatementsTest : public StarterGameDataTest
{
};

TEST_F(ActorCovenantStatementsTest, GoodsGivenOrTradedMoveTheRelationByTheirShareOfTheWealthUpToACap)
{
    const CovenantDefinition* d = nullptr;
    {
        Traders probe;
        // The definition is read after the probe world has gone, so it has to belong to the loaded
        // game data and not to that world.
        d = probe.merchants->GetDefinition();
    }
    ASSERT_NE(d, nullptr);
    const float cap = d->MaxRelationChangePersistentTrade;
    ASSERT_GT(cap, 0.0f);
    const float mult = d->RelationChangePersistentTradeMult * d->RelationChangeCrapItemsMult;
    struct Case
    {
        const char* what;
        int value;
        bool donation;
        bool viaVendor;
        const char* text;
        bool capped;
    };
    const Case cases[] = {
        {"a donation beyond all wealth", 1000000000, true, false, "RelationChangeDonation", true},
        {"a buy-back beyond all wealth", -1000000000, false, true, "RelationChangeBuyBack", true},
        {"a sale to the vendor", 1000000000, false, true, "RelationChangeBuyingSelling", true},
        {"a small gift", 10, true, false, "RelationChangeDonation", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        float wealth = 0.0f;
        {
            Traders probe;
            // The 1 keeps the divisor above zero for a covenant with no money.
            wealth = std::max({float(Covenant::GetMoney(probe.merchants)), probe.merchants->GetMinComparisonMoney(), 1.0f});
        }
        // With a wealth of 1000 and a mult of 2, a gift of 10 would give 10 / 1000 * 2 = 0.02.
        // Capped rows expect the cap itself, and a negative value, as in the buy-back, flips the
        // sign afterwards.
        float h = c.capped ? cap : std::min(float(c.value) / wealth * mult, cap);
        if (c.value < 0)
            h = -h;
        const float expected = Reference(h);
        // Without this, a change that did nothing in both worlds would pass as a match.
        ASSERT_NE(expected, 0.0f);
        Traders t;
        const float fear = t.game.fearPoints;
        if (c.viaVendor)
            t.merchants->OnTrade(c.value, 0, t.ann);
        else
            t.merchants->OnDonation(c.value, c.donation, t.ann);
        EXPECT_NEAR(t.Moved(), expected, 1e-4f);
        EXPECT_TRUE(t.Told(c.text));
        // A donation also lowers the game's fear by the same h, before any scaling the relation
        // gets; trades leave fear alone.
        EXPECT_FLOAT_EQ(t.game.fearPoints, c.donation ? fear - h : fear);
        EXPECT_NEAR(t.merchants->relationCauses[1], expected, 1e-4f) << "counted as a trade cause";
    }
}

// Three gifts that must be ignored: one worth zero, one with no giver, and one from a player who
// has no covenant whose relation could move. The key searched for is the common start of the
// statement texts, so it catches any of them.
TEST_F(ActorCovenantStatementsTest, NothingOfWorthOrFromNoCovenantMovesTheRelation)
{
    Traders t;
    t.merchants->OnDonation(0, true, t.ann);
    t.merchants->OnDonation(500, true, nullptr);
    Player* loner = t.folk.AddPlayer("Loner", kTown);
    t.merchants->OnDonation(500, true, loner);
    EXPECT_FLOAT_EQ(t.Moved(), 0.0f);
    EXPECT_FALSE(t.Told("RelationChange"));
}

// A member of the merchants sees Ann's kill: only an enemy's death, by a covenant not at war with them,
// seen by a living witness, earns the killer's covenant some thanks.
TEST_F(ActorCovenantStatementsTest, AKillOfAnEnemyBesideAMemberPleasesTheCovenantWithTheKiller)
{
    struct Case
    {
        const char* what;
        float reputation; // the merchants' view of the victim's faction
        bool atWar;
        bool deadWitness;
        bool thanked;
    };
    const Case cases[] = {
        {"an enemy", 5.0f, false, false, true},
        {"a bystander", 50.0f, false, false, false},
        {"an enemy, at war with the killer", 5.0f, true, false, false},
        {"an enemy, the witness dead", 5.0f, false, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Traders t;
        // These limits place the two reputations in the table: 5 lies under the hate limit of 20,
        // while 50 falls between dislike at 40 and like at 60 and so counts as neutral.
        t.factions.MaxHateReputation = 20.0f;
        t.factions.MaxDislikeReputation = 40.0f;
        t.factions.MinLikeReputation = 60.0f;
        t.factions.MinLoveReputation = 80.0f;
        t.merchants->factionIndex = t.factions.GetOrAddFactionIndex("Merchants");
        const int wolves = t.factions.GetOrAddFactionIndex("Wolves");
        t.factions.SetReputation(t.merchants->factionIndex, wolves, c.reputation);
        t.folk.npcType.SavedRelationMult = 1.0f;
        Actor* witness = t.folk.Npc("Tobin", kTown, false);
        t.merchants->members.emplace_back(witness);
        witness->covenantIndex = t.merchants->index;
        Actor* wolf = t.folk.Npc("Wolf", kTown, false);
        wolf->factionIndex = wolves;
        if (c.atWar)
            t.merchants->SetRelationState(t.clan->index, CovenantTreaty::War);
        if (c.deadWitness)
            witness->SetHealth(0);
        // Taken after the war is declared, so that a shift caused by the declaration is not
        // mistaken for thanks.
        const float before = t.merchants->GetRelation(t.clan->index);
        witness->OnKillNearby(wolf, t.ann);
        const float moved = t.merchants->GetRelation(t.clan->index) - before;
        EXPECT_EQ(moved > 0.0f, c.thanked) << moved;
        EXPECT_EQ(t.Told("RelationChangeNearbyEnemy"), c.thanked);
        // The world is new for each row, so the total under cause 6 holds this one change.
        if (c.thanked)
            EXPECT_FLOAT_EQ(t.merchants->relationCauses[6], moved);
        // Their own member's death is no service to them.
        wolf->covenantIndex = t.clan->index;
        const float after = t.merchants->GetRelation(t.clan->index);
        witness->OnKillNearby(wolf, t.ann);
        EXPECT_FLOAT_EQ(t.merchants->GetRelation(t.clan->index), after);
    }
}
