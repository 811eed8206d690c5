// The AI covenants' life between raids: where raiders stand and when they go home, how soon a target
// may be raided again, when a war ends in a peace proposal, and the influence its members' experience
// brings.
#include "server/game/StarterWorldGame.h"

#include "core/MessageBuffer.h"
#include "gamedata/CovenantDefinition.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "server/FactionSystem.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Behaviors.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace
{
// A started starter world whose AI covenants have met, each with a few recruits and its hero.
struct AliveWorld : servertest::StartedStarterWorld
{
    AliveWorld()
    {
        Game& game = *server.game;
        // The cast gives null for a covenant of another kind and for an empty entry, so both are
        // passed over along with the eliminated ones.
        for (Covenant* c : game.covenants)
            if (auto* ai = dynamic_cast<ActorCovenant*>(c); ai && !ai->eliminated)
            {
                for (std::size_t s = 0; s < ai->recruitSlots.size(); ++s)
                    ai->RemoveRecruitSlot(int(s));
                // The slots added here are null, so a loop over recruitSlots has to test each
                // record before using it.
                ai->recruitSlots.resize(std::size_t(g_gameData->MaxRecruits), nullptr);
                for (int k = 0; k < 6; ++k)
                    ai->AddRandomRecruit(false, 1);
                // The first argument asks for the hero, whom the raid test later fetches with
                // GetHeroRecord.
                ai->AddRandomRecruit(true, 1);
                // Covenants with too few members to send out a party are left out. ai_ can
                // therefore be shorter than the list of AI covenants, and the tests check its size
                // before indexing it.
                if (ai->GetMemberSlotCount() >= 3)
                    ai_.push_back(ai);
            }
        // The loops pair each covenant with itself too, and every two covenants in both orders:
        // three of them make nine calls.
        for (ActorCovenant* a : ai_)
            for (ActorCovenant* b : ai_)
                game.MeetCovenants(a, b);
        game.diplomacyStarted = true;
    }

    std::vector<ActorCovenant*> ai_;
};

// Returns the first behaviour of type T or of a type derived from it, or null if the actor has
// none. The actor keeps the behaviour.
template <typename T> T* FindBehavior(Actor* actor)
{
    for (BehaviorBase* b : actor->behaviors)
        if (auto* found = dynamic_cast<T*>(b))
            return found;
    return nullptr;
}

struct PeaceCall
{
    int from = -1, to = -1;
    bool accepted = false;
};
// Global because NotePeace is a free function with no test object to write to. It keeps its
// entries from one test to the next, so it is cleared before counting.
std::vector<PeaceCall> g_peaceCalls;
void NotePeace(int from, int to, bool accepted) { g_peaceCalls.push_back({from, to, accepted}); }
} // namespace

class ActorCovenantAliveTest : public worldtest::StarterWorldTest
{
};

TEST_F(ActorCovenantAliveTest, RaidersStandOnSpotsOfTheirOwnByTheGateAndStayUntilTheRaidEnds)
{
    AliveWorld w;
    ASSERT_TRUE(w.started);
    ASSERT_GE(w.ai_.size(), 2u);
    ActorCovenant& raider = *w.ai_[0];
    ActorCovenant& target = *w.ai_[1];
    raider.SetRelation(target.index, 0.0f);
    raider.RequestRaid(&target, &target);
    // RequestRaid's outcome is read from raidTarget: if the raid was not taken up, the checks on
    // the party would mean nothing.
    ASSERT_EQ(raider.raidTarget, target.index);
    std::vector<Actor*> party;
    // Passes over empty slots, members who stayed at home and records without an actor.
    for (Recruit* record : raider.recruitSlots)
        if (Actor* a = record && record->away ? record->GetActor() : nullptr)
            party.push_back(a);
    // With a single raider the check for separate spots would pass by itself.
    ASSERT_GE(party.size(), 2u);
    // A set drops equal pairs, so raiders on the same coordinates make it smaller than the party:
    // five raiders with two on one spot give four entries.
    std::set<std::pair<float, float>> spots;
    for (Actor* a : party)
    {
        // No game time passes after the request, so the raiders have to be placed at the target at
        // once and not walk there.
        EXPECT_EQ(a->position.cell, target.homePosition.cell);
        spots.insert({a->position.x, a->position.y});
        if (Entity* stone = target.lifestone.GetAs<Entity>())
            EXPECT_NE(a->FindHateEntry(stone), nullptr) << "a raider hates the lifestone it came for";
    }
    EXPECT_EQ(spots.size(), party.size()) << "no two raiders on one spot";

    // The walk home waits for the raid's end.
    Actor* hero = raider.GetHeroRecord()->GetActor();
    ASSERT_NE(hero, nullptr);
    auto* home = FindBehavior<BehaviorReturnHome>(hero);
    ASSERT_NE(home, nullptr);
    // The hero stands by the target while its guard position is now at home. Between the two
    // CanStart checks only the away flag changes, so the flag alone decides.
    hero->guardPosition = raider.homePosition;
    home->Start();
    EXPECT_FALSE(home->CanStart());
    raider.GetHeroRecord()->away = false; // no longer one of the raid's party
    EXPECT_TRUE(home->CanStart());
}

TEST_F(ActorCovenantAliveTest, ALastRaidsTargetIsSparedForTheMinimumTimeAndOthersAreNot)
{
    AliveWorld w;
    ASSERT_TRUE(w.started);
    ASSERT_GE(w.ai_.size(), 3u);
    ActorCovenant& raider = *w.ai_[0];
    const int last = w.ai_[1]->index;
    const int other = w.ai_[2]->index;
    for (int i : {last, other})
        raider.SetRelation(i, -100.0f);
    Game& game = *w.server.game;
    // Asked before any raid has taken place, so a refusal later on cannot be put down to too
    // little hate.
    ASSERT_TRUE(raider.ShouldStartRaid(last, true, 0.0f)) << "the hate is enough to raid";
    raider.RequestRaid(w.ai_[1], w.ai_[1]);
    ASSERT_EQ(raider.raidTarget, last);
    raider.EndRaid();
    ASSERT_EQ(raider.lastRaidTargetIndex, last);
    // A copy, so that both cases below count from the same moment.
    const GameTime end = raider.lastRaidEnd;
    // Others are only scaled by the raided-lately factor: at 1 the spacing alone is seen.
    auto* d = const_cast<CovenantDefinition*>(raider.GetDefinition());
    // The definition belongs to the game data and not to this world, so the factor is kept here
    // and put back at the end.
    const float lately = d->RaidChanceMultRaidedLately;
    d->RaidChanceMultRaidedLately = 1.0f;
    // The loop below relies on these 10800 seconds: 179 minutes are 10740 and fall short, 181
    // minutes are 10860 and lie beyond.
    ASSERT_EQ(raider.GetDefinition()->MinimumTimeBetweenRaids.ToSeconds(), 180.0f * 60.0f);
    for (const auto& [minutes, again] : std::vector<std::pair<float, bool>>{{179.0f, false}, {181.0f, true}})
    {
        game.elapsed = GameTime::AddSeconds(end, minutes * 60.0f);
        // Set again in each pass, so both start from the same hate whatever happened to the
        // relations in between.
        for (int i : {last, other})
            raider.SetRelation(i, -100.0f);
        EXPECT_EQ(raider.ShouldStartRaid(last, true, 0.0f), again) << minutes << " minutes after the end";
        // The other target is the control: at the same moment and with the same hate it is
        // allowed, so the spacing belongs to the last target and not to raiding as such.
        EXPECT_TRUE(raider.ShouldStartRaid(other, true, 0.0f)) << minutes << " minutes: another target at once";
    }
    d->RaidChanceMultRaidedLately = lately;
}

TEST_F(ActorCovenantAliveTest, AWarAboveThePeaceNeedForAnHourEndsInAProposalAndARefusalRestartsIt)
{
    AliveWorld w;
    ASSERT_TRUE(w.started);
    ASSERT_GE(w.ai_.size(), 2u);
    Game& game = *w.server.game;
    ActorCovenant& a = *w.ai_[0];
    ActorCovenant& b = *w.ai_[1];
    g_peaceCalls.clear();
    ActorCovenant::peaceProposalObserver = NotePeace;
    // Set through the game and not on one covenant, since the war has to stand between the two.
    game.SetCovenantRelation(a.index, b.index, CovenantTreaty::War, true, nullptr);
    ASSERT_EQ(a.GetRelationState(b.index), CovenantTreaty::War);
    // a likes b again; b still hates a, so it refuses.
    const auto above = [&]() {
        a.SetRelation(b.index, a.GetPeaceRelationNeeded(&b) + 10.0f);
        b.SetRelation(a.index, -100.0f);
    };
    const auto run = [&](float minutes) {
        // One update per second of war: 59 minutes are 3540 updates.
        for (int s = 0; s < int(minutes * 60.0f); ++s)
        {
            // Runs before every update, so the relation stays 10 points above the need as it is at
            // that moment, whatever the last update or a refusal did to it.
            above();
            a.UpdatePeaceCounts(1.0f);
        }
    };
    run(59.0f);
    EXPECT_TRUE(g_peaceCalls.empty()) << "59 minutes above the need propose nothing";
    // The count is kept per covenant, by its index. A second of tolerance allows for the rounding
    // of a long float sum.
    EXPECT_NEAR(a.peaceSeconds[std::size_t(b.index)], 59.0f * 60.0f, 1.0f);
    // 120 more updates bring the total to 3660. That passes 3600 once, which is why exactly one
    // proposal is expected.
    run(2.0f);
    ASSERT_EQ(g_peaceCalls.size(), 1u) << "the 60th minute proposes";
    EXPECT_EQ(g_peaceCalls[0].from, a.index);
    EXPECT_EQ(g_peaceCalls[0].to, b.index);
    EXPECT_FALSE(g_peaceCalls[0].accepted);
    EXPECT_EQ(a.GetRelationState(b.index), CovenantTreaty::War);
    // About 60 seconds are left to count after the refusal; without a restart the count would
    // stand near 3660.
    EXPECT_LT(a.peaceSeconds[std::size_t(b.index)], 2.0f * 60.0f) << "the refusal restarts the hour";

    // Below the need the count starts over; a proposal b likes too ends the war.
    a.SetRelation(b.index, a.GetPeaceRelationNeeded(&b) - 1.0f);
    // A single update below the need has to bring the count to exactly 0 and not merely stop it.
    a.UpdatePeaceCounts(1.0f);
    EXPECT_EQ(a.peaceSeconds[std::size_t(b.index)], 0.0f);
    g_peaceCalls.clear();
    // One update more than the 3600 of an hour. The loop ends at the first proposal, so a second
    // one cannot spoil the count below.
    for (int s = 0; s < 3601 && g_peaceCalls.empty(); ++s)
    {
        a.SetRelation(b.index, 100.0f);
        b.SetRelation(a.index, 100.0f);
        a.UpdatePeaceCounts(1.0f);
    }
    ASSERT_EQ(g_peaceCalls.size(), 1u);
    EXPECT_TRUE(g_peaceCalls[0].accepted);
    EXPECT_NE(a.GetRelationState(b.index), CovenantTreaty::War);
    // The observer is static and would otherwise still be set in the tests that follow.
    ActorCovenant::peaceProposalObserver = nullptr;
}

TEST_F(ActorCovenantAliveTest, AMembersExperienceBringsInfluenceByItsKindUpToTheCap)
{
    AliveWorld w;
    ASSERT_TRUE(w.started);
    ASSERT_FALSE(w.ai_.empty());
    ActorCovenant& c = *w.ai_[0];
    Sentient* hero = c.GetLeader();
    ASSERT_NE(hero, nullptr);
    struct Case
    {
        int kind;
        int pool; // 0 adventure, 2 world
    };
    for (const Case& k : {Case{XpSource::Combat, 0}, Case{XpSource::SecretDiscovery, 2}, Case{XpSource::Plain, 2}})
    {
        // Emptied for each case, so that comparing the total with one pool shows that the other
        // pools got nothing.
        c.influencePools = {0, 0, 0, 0};
        // Each case starts from level 1, whatever the experience of the case before did to the
        // hero.
        hero->SetStat(CharacterStat::Level, 1);
        hero->AddXp(1, k.kind, 1.0f);
        EXPECT_GT(c.influencePools[std::size_t(k.pool)], 0) << "kind " << k.kind;
        EXPECT_EQ(c.GetInfluence(), c.influencePools[std::size_t(k.pool)]) << "kind " << k.kind << ": one pool";
    }
    // At the cap nothing more comes in.
    c.influencePools = {g_gameData->MaxInfluence, 0, 0, 0};
    // Combat feeds pool 0, the one that was just filled to the cap.
    hero->AddXp(1, XpSource::Combat, 1.0f);
    EXPECT_EQ(c.GetInfluence(), g_gameData->MaxInfluence);
}

// The last raid's target goes into the world file with the raid's end, so a loaded world spares it as
// long as the running one would; a world saved before it was kept loads with no last target.
TEST_F(ActorCovenantAliveTest, TheLastRaidsTargetIsSparedAfterALoadAndAnOlderWorldSparesNone)
{
    AliveWorld w;
    ASSERT_TRUE(w.started);
    ASSERT_GE(w.ai_.size(), 3u);
    ActorCovenant& raider = *w.ai_[0];
    const int last = w.ai_[1]->index;
    const int other = w.ai_[2]->index;
    raider.SetRelation(last, -100.0f);
    raider.RequestRaid(w.ai_[1], w.ai_[1]);
    ASSERT_EQ(raider.raidTarget, last);
    raider.EndRaid();
    ASSERT_EQ(raider.lastRaidTargetIndex, last);
    Game& game = *w.server.game;
    // 179 minutes lie within the 180 that a last target is spared, so the answer now depends on
    // whether that target is known.
    game.elapsed = GameTime::AddSeconds(raider.lastRaidEnd, 179.0f * 60.0f);
    auto* d = const_cast<CovenantDefinition*>(raider.GetDefinition());
    const float lately = d->RaidChanceMultRaidedLately;
    d->RaidChanceMultRaidedLately = 1.0f;
    constexpr int kBefore = ActorCovenant::kFirstVersionWithLastRaidTarget - 1;
    // The current version has to go first: its pass leaves the raider's last target as it was,
    // while the older one sets it to -1, and a save made after that would have no target to keep.
    for (const int version : {kSavedFileVersion, kBefore})
    {
        MessageBuffer saved;
        raider.Save(saved, version);
        auto* back = new ActorCovenant;
        game.AddCovenant(back);
        back->lastRaidTargetIndex = other; // the load sets it either way
        saved.position = 0;
        ASSERT_TRUE(back->Load(saved, version)) << version;
        // Nothing may be left over: a field that Save writes for a version and Load does not read
        // would show here.
        EXPECT_EQ(saved.RemainingBits(), 0) << version;
        EXPECT_EQ(back->lastRaidTargetIndex, version == kBefore ? -1 : last) << version;
        // The loaded record in the raider's place: the same covenant after a load.
        raider.lastRaidTargetIndex = back->lastRaidTargetIndex;
        raider.lastRaidEnd = back->lastRaidEnd;
        for (int i : {last, other})
            raider.SetRelation(i, -100.0f);
        // The current version brings the target back, so it is spared and the answer is false. The
        // older one loads -1, which matches no covenant, so the same raid is allowed.
        EXPECT_EQ(raider.ShouldStartRaid(last, true, 0.0f), version == kBefore) << version;
        EXPECT_TRUE(raider.ShouldStartRaid(other, true, 0.0f)) << version;
    }
    d->RaidChanceMultRaidedLately = lately;

    // A target index out of range in the file is no target.
    raider.lastRaidTargetIndex = ActorCovenant::kMaxCovenants;
    // The index just set is the first value past the valid ones, the smallest that is too large.
    MessageBuffer bad;
    raider.Save(bad, kSavedFileVersion);
    auto* back = new ActorCovenant;
    game.AddCovenant(back);
    bad.position = 0;
    // The load still succeeds: a bad target index is dropped and does not cost the whole record.
    ASSERT_TRUE(back->Load(bad, kSavedFileVersion));
    EXPECT_EQ(back->lastRaidTargetIndex, -1);
}
