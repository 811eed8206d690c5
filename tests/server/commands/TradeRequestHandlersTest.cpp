/*
 * Calls the request handlers directly with lists of numbers turned into text, a null second
 * argument and the player who asks. OfferWorld puts a clan with one player and a recording
 * covenant into a scoped game, and the tests then read the recorded replies or the clan's relation
 * and raid state. A handler is given the player but never the clan, so the player has to be in the
 * clan, and the two covenants have to have met, before a request is made.
 */
#include "server/commands/ServerCommandHandlers.h"

#include "gamedata/GameEnums.h"
#include "server/ServerTestSupport.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/player/Player.h"
#include "support/ScopedRandom.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A covenant that keeps the answers it is given.
struct Answered : Covenant
{
    int OnOfferReply(Covenant* to, const CovenantOffer& offer, bool accepted, int result, Entity* speaker) override
    {
        (void)to, (void)result, (void)speaker;
        // Keeps a copy, so the offer can still be read after the handler has returned.
        replies.push_back(offer);
        acceptedLast = accepted;
        return 0;
    }
    std::vector<CovenantOffer> replies;
    bool acceptedLast = false;
};

struct OfferWorld
{
    // Members are built in declaration order, so the server comes first, then the seeded random
    // and the level table, and all three exist before this body adds anything to the game.
    OfferWorld() : random(4), levels(2)
    {
        clan = new PlayerCovenant;
        server.game->AddCovenant(clan);
        other = new Answered;
        server.game->AddCovenant(other);
        player = new Player;
        server.game->AddEntity(player, 0, false);
        // The first player put into the clan becomes its leader; the test of the shared clan
        // depends on that.
        player->SetCovenant(clan);
        server.game->MeetCovenants(clan, other);
    }
    static CommandArguments Args(const std::vector<int>& numbers)
    {
        CommandArguments a;
        // Every argument travels as decimal text: 0x20003 arrives as 131075.
        for (int n : numbers)
            a.push_back(std::to_string(n));
        return a;
    }

    servertest::ScopedServer server;
    ScopedRandom random;
    servertest::ScopedLevelTable levels;
    PlayerCovenant* clan = nullptr;
    Answered* other = nullptr;
    Player* player = nullptr;
};
} // namespace

TEST(TradeRequestHandlersTest, AnAnswerRebuildsTheOfferFromItsOwnArgumentsForTheCovenantAsked)
{
    OfferWorld w;
    const int at = w.other->index;
    // The first two numbers come before the terms. What follows is read in threes: 0 6 10 and 1 7
    // 0x20003 give two terms, and the lone 1 at the end gives none.
    requests::AcceptOffer(OfferWorld::Args({0, at, 0, 6, 10, 1, 7, 0x20003, 1}), nullptr, w.player);
    ASSERT_EQ(w.other->replies.size(), 1u);
    EXPECT_TRUE(w.other->acceptedLast);
    // This refers into the vector and may dangle once another reply is pushed, so the checks after
    // RejectOffer index the vector again.
    const CovenantOffer& first = w.other->replies[0];
    ASSERT_EQ(first.terms.size(), 2u); // the trailing part of a triple is left out
    EXPECT_EQ(first.terms[1].value, 0x20003);
    EXPECT_TRUE(first.flag);
    requests::RejectOffer(OfferWorld::Args({1, at, 1, 9, 2}), nullptr, w.player);
    ASSERT_EQ(w.other->replies.size(), 2u);
    EXPECT_FALSE(w.other->acceptedLast);
    EXPECT_EQ(w.other->replies[1].kind, 1);
    EXPECT_FALSE(w.other->replies[1].flag);
    // Too few arguments, or an index naming no covenant: nobody is asked.
    requests::AcceptOffer(OfferWorld::Args({0}), nullptr, w.player);
    requests::AcceptOffer(OfferWorld::Args({0, 31, 0, 6, 10}), nullptr, w.player);
    requests::AcceptOffer(OfferWorld::Args({0, -1, 0, 6, 10}), nullptr, w.player);
    // Still the two replies from before, so one check covers all three calls above.
    EXPECT_EQ(w.other->replies.size(), 2u);
}

TEST(TradeRequestHandlersTest, TheRelationRequestsChangeTheClansStateTowardTheCovenant)
{
    OfferWorld w;
    const int at = w.other->index;
    const CommandArguments args = OfferWorld::Args({at});
    requests::DeclareWar(args, nullptr, w.player);
    EXPECT_EQ(w.clan->GetRelationState(at), CovenantTreaty::War);
    requests::CancelTreaty(args, nullptr, w.player);
    EXPECT_EQ(w.clan->GetRelationState(at), CovenantTreaty::Peace);
    // Its own index and missing covenants change nothing.
    requests::DeclareWar(OfferWorld::Args({w.clan->index}), nullptr, w.player);
    requests::DeclareWar(OfferWorld::Args({30}), nullptr, w.player);
    EXPECT_EQ(w.clan->GetRelationState(at), CovenantTreaty::Peace);
}

// One clan that the players share: the player who joins it is a member, and its leader alone orders war,
// raids and removals.
TEST(TradeRequestHandlersTest, AJoinedPlayerOfASharedClanOrdersNoWarRaidOrRemoval)
{
    OfferWorld w;
    auto* joined = new Player;
    w.server.game->AddEntity(joined, 0, false);
    joined->SetCovenant(w.clan);
    EXPECT_EQ(w.clan->GetLeader(), w.player) << "the first player stays the leader";
    EXPECT_EQ(joined->GetCovenant(), w.clan);
    const int at = w.other->index;
    requests::DeclareWar(OfferWorld::Args({at}), nullptr, joined);
    EXPECT_NE(w.clan->GetRelationState(at), CovenantTreaty::War);
    // Set by hand, so that there is something to call off without starting a raid.
    w.clan->raidTarget = at;
    requests::StopRaid({}, nullptr, joined);
    EXPECT_EQ(w.clan->raidTarget, at) << "a member does not call off the leader's raid";
    w.clan->raidTarget = -1;
    // The same arguments sent by the leader do start the war, so the refusal above came from who
    // asked and not from what was asked.
    requests::DeclareWar(OfferWorld::Args({at}), nullptr, w.player);
    EXPECT_EQ(w.clan->GetRelationState(at), CovenantTreaty::War);
    // When the leader goes, the next player to join takes the clan over.
    w.server.game->DeleteEntity(w.player, true);
    auto* next = new Player;
    w.server.game->AddEntity(next, 0, false);
    next->SetCovenant(w.clan);
    EXPECT_EQ(w.clan->GetLeader(), next);
}
