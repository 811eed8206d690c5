/*
 * Exercises how a covenant's relation to others, its research and its members' outings respond to
 * events such as broken treaties, spying, wars and kills. The tests build a Three, which puts its
 * Game into the global g_game and starts relations at 60, then call a reaction directly and
 * compare the result with that starting point. Tables of cases mostly build a fresh Three per
 * case, so one case's change cannot leak into the next. Tuning values live in the global
 * g_gameData and in covenant definitions reached through it, so expectations are mostly derived
 * from the loaded data instead of fixed numbers.
 */
#include "gamedata/StarterGameData.h"

#include "content/Database.h"
#include "gamedata/CovenantDefinition.h"
#include "gamedata/GameEnums.h"
#include "gamedata/GameData.h"
#include "server/Game.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/Recruit.h"
#include "server/ServerTestSupport.h"
#include "world/World.h"
#include "world/area/AreaDefinition.h"
#include "world/level/Level.h"
#include "server/creatures/Actor.h"
#include "server/game/Entity.h"
#include "support/ScopedRandom.h"
#include "support/ScopedServerClasses.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// Three merchant covenants; the first two and the breaker (the third) have met, a fourth nobody.
struct Three
{
    Three()
    {
        // Set before any covenant is added, so code that reaches the game through the global finds
        // this one during setup as well.
        g_game = &game;
        for (ActorCovenant*& c : all)
        {
            c = new ActorCovenant;
            game.AddCovenant(c);
            c->SetDefinitionByName("CovenantMerchants");
        }
        // With b starting above a, the pairs are (0,1), (0,2) and (1,2), each met once; index 3 is
        // never passed, which keeps the fourth a stranger.
        for (int a = 0; a < 3; ++a)
            for (int b = a + 1; b < 3; ++b)
                game.MeetCovenants(all[a], all[b]);
        // A relation is held by one side about the other, so both directions are written, 12 in
        // all. The stranger gets 60 too: SetRelation works without a meeting, and the spy test
        // relies on that value.
        for (ActorCovenant* c : all)
            for (ActorCovenant* o : all)
                if (c != o)
                    c->SetRelation(o->index, 60.0f);
    }
    // The body runs before the members are destroyed, so the global no longer points at the game
    // while it is torn down.
    ~Three() { g_game = nullptr; }

    // Declared ahead of the game so that it is constructed first and destroyed last; keep this
    // order.
    servertest::ScopedServerClasses classes;
    Game game;
    ActorCovenant* all[4] = {};
};
} // namespace

class ActorCovenantReactionsTest : public StarterGameDataTest
{
};

TEST_F(ActorCovenantReactionsTest, ABrokenTreatyCostsTheVictimMostTheWitnessItsShareTheBreakerNothing)
{
    Three t;
    ActorCovenant* victim = t.all[0];
    ActorCovenant* witness = t.all[1];
    ActorCovenant* breaker = t.all[2];
    const CovenantDefinition* d = victim->GetDefinition();
    const float x = d->GetCancelledTreatyRelationChange(CovenantTreaty::Alliance);
    // These three checks guard the data: a zero change would leave nothing to measure, and a
    // multiplier of 0 or 1 would make the witness look like the breaker or the victim.
    ASSERT_LT(x, 0.0f);
    ASSERT_GT(d->CancelledTreatyMultiplierNotMe, 0.0f);
    ASSERT_LT(d->CancelledTreatyMultiplierNotMe, 1.0f);
    // All three get the same call, the breaker included, so each must work out its own role from
    // the two covenants passed in.
    for (ActorCovenant* c : {victim, witness, breaker})
        c->OnTreatyBroken(breaker, victim, CovenantTreaty::Alliance, nullptr);
    const float victimLoss = 60.0f - victim->GetRelation(breaker->index);
    const float witnessLoss = 60.0f - witness->GetRelation(breaker->index);
    EXPECT_GT(victimLoss, 0.0f);
    // The share is taken from the measured loss: with a multiplier of 0.5, a victim losing 20
    // would require a witness losing 10.
    EXPECT_NEAR(witnessLoss, victimLoss * d->CancelledTreatyMultiplierNotMe, 1e-3f);
    EXPECT_FLOAT_EQ(breaker->GetRelation(victim->index), 60.0f);
    EXPECT_FLOAT_EQ(breaker->GetRelation(witness->index), 60.0f);
}

TEST_F(ActorCovenantReactionsTest, NoRelationMovesTowardAnUnmetCovenant)
{
    Three t;
    ActorCovenant* stranger = t.all[3];
    ASSERT_FALSE(t.all[0]->IsKnownCovenant(stranger->index));
    const float before = t.all[0]->GetRelation(stranger->index);
    t.all[0]->ChangeRelationWith(stranger->index, -20.0f);
    t.all[0]->ChangeRelation(stranger->index, 15.0f, true, nullptr, 1);
    EXPECT_FLOAT_EQ(t.all[0]->GetRelation(stranger->index), before);
    // The same -20 against a covenant that has been met does lower the relation, which shows that
    // the missing meeting blocked the changes above.
    t.all[0]->ChangeRelationWith(t.all[1]->index, -20.0f);
    EXPECT_LT(t.all[0]->GetRelation(t.all[1]->index), 60.0f);
}

TEST_F(ActorCovenantReactionsTest, WarCapsTheRelationAndAnEndedPactDropsBelowItsNeed)
{
    // Created before the game so that draws made during setup are seeded too.
    ScopedRandom random(2);
    Three t;
    const CovenantDefinition* d = t.all[0]->GetDefinition();
    // Starting from the top of the range leaves room for the cap to show.
    t.all[0]->SetRelation(t.all[1]->index, 100.0f);
    t.all[0]->DeclareWar(t.all[1], true);
    EXPECT_FLOAT_EQ(t.all[0]->GetRelation(t.all[1]->index), std::clamp(d->AgreementWarMaxRelation, 0.0f, 100.0f));
    t.all[0]->SetRelation(t.all[2]->index, 100.0f);
    t.all[0]->OnTreatyEnded(t.all[2], CovenantTreaty::Alliance);
    // One point under the alliance requirement, kept within 0 to 100: a requirement of 80 gives
    // 79, and one of 0 gives 0 instead of -1.
    EXPECT_FLOAT_EQ(t.all[0]->GetRelation(t.all[2]->index), std::clamp(d->RelationForAlliance - 1.0f, 0.0f, 100.0f));
}

// A spy caught at work costs its covenant the victim's good will; only a kind rumour earns some.
TEST_F(ActorCovenantReactionsTest, ACaughtSpyMovesTheVictimsRelationTowardItsCovenant)
{
    struct Case
    {
        const char* name;
        // Lambdas without captures convert to this plain function pointer, so one table can drive
        // reactions that have different signatures.
        void (*react)(ActorCovenant& victim, Covenant* acting);
        int sign;
    };
    const Case cases[] = {
        {"kind rumour", [](ActorCovenant& v, Covenant* a) { v.OnRumour(a, true); }, 1},
        {"unkind rumour", [](ActorCovenant& v, Covenant* a) { v.OnRumour(a, false); }, -1},
        {"propaganda", [](ActorCovenant& v, Covenant* a) { v.OnPropaganda(a); }, -1},
        {"espionage", [](ActorCovenant& v, Covenant* a) { v.OnEspionage(a); }, -1},
        {"sabotage", [](ActorCovenant& v, Covenant* a) { v.OnSabotage(a); }, -1},
    };
    for (const Case& c : cases)
    {
        ScopedRandom random(4);
        Three t;
        ActorCovenant& victim = *t.all[0];
        c.react(victim, t.all[1]);
        const float moved = victim.GetRelation(t.all[1]->index) - 60.0f;
        // Reduces the movement to 1, -1 or 0, since only its direction matters here: a drop from
        // 60 to 52 gives -1.
        EXPECT_EQ(moved > 0.0f ? 1 : moved < 0.0f ? -1 : 0, c.sign) << c.name;
        c.react(victim, t.all[3]); // a stranger's spy changes nothing
        EXPECT_FLOAT_EQ(victim.GetRelation(t.all[3]->index), 60.0f) << c.name;
        // No expectation follows; the call has to cope with an unknown culprit and return.
        c.react(victim, nullptr);
    }
}

TEST_F(ActorCovenantReactionsTest, AWarStartedLowersTheRelationAPeaceDoesNot)
{
    ScopedRandom random(5);
    Three t;
    const CovenantDefinition* d = t.all[0]->GetDefinition();
    ASSERT_LT(d->RelationChangeMaxWarStart, 0.0f);
    t.all[0]->SetRelationState(t.all[1]->index, CovenantTreaty::War);
    EXPECT_LT(t.all[0]->GetRelation(t.all[1]->index), 60.0f);
    // Uses the third covenant, whose relation is still an untouched 60 after the war with the
    // second.
    t.all[0]->SetRelationState(t.all[2]->index, CovenantTreaty::NonAggressionPact);
    EXPECT_FLOAT_EQ(t.all[0]->GetRelation(t.all[2]->index), 60.0f);
}

// A monster killed near an AI covenant's home pleases it with the killer's covenant; far away, or
// killed by its own members, it changes nothing.
TEST_F(ActorCovenantReactionsTest, AMonsterKilledNearHomePleasesTheHomesCovenant)
{
    ScopedRandom random(6);
    Three t;
    ActorCovenant& home = *t.all[0];
    home.homePosition = WorldPos2{0, 100.0f, 100.0f};
    // The near cases lie 100 away, so the range in the data must be larger or they would count as
    // far.
    ASSERT_GT(g_gameData->MaxDistanceThreateningMonster, 100.0f);
    auto* hunter = new Actor;
    t.game.AddEntity(hunter, 0, true);
    hunter->covenantIndex = t.all[1]->index;
    auto* own = new Actor;
    t.game.AddEntity(own, 0, true);
    own->covenantIndex = home.index;
    auto* monster = new Actor;
    t.game.AddEntity(monster, 0, true);
    monster->rarity = 2;
    struct Case
    {
        const char* name;
        float distance;
        Actor* killer;
        bool pleased;
    };
    const Case cases[] = {
        {"near, by another covenant", 100.0f, hunter, true},
        {"far away", g_gameData->MaxDistanceThreateningMonster + 50.0f, hunter, false},
        {"by its own member", 100.0f, own, false},
        {"by nobody", 100.0f, nullptr, false},
    };
    for (const Case& c : cases)
    {
        // The four cases share one game, so the relation is put back before each kill.
        home.SetRelation(t.all[1]->index, 60.0f);
        // Shifted from the home along one axis only, so the distance is exactly the case's value;
        // a range of 500 would put the far monster 550 away.
        monster->position = WorldPos2{0, 100.0f + c.distance, 100.0f};
        home.OnNpcKilled(c.killer, monster);
        EXPECT_EQ(home.GetRelation(t.all[1]->index) > 60.0f, c.pleased) << c.name;
    }
}

// The world's spy actions tell their victim when the spy is caught, and only then.
TEST_F(ActorCovenantReactionsTest, OnlyACaughtInfluenceRumourIsHeldAgainstItsSpreader)
{
    struct Case
    {
        const char* name;
        float chance;
        std::array<float, 5> failures; // partial, not caught, complete, unknown backfire, complete backfire
        bool caught;
    };
    // A single non-zero entry in each failure table fixes which failure is drawn. The success case
    // carries the complete failure entry, so it would show as caught if the table were consulted
    // after a success.
    const Case cases[] = {
        {"success", 1.0f, {0, 0, 1, 0, 0}, false},
        {"not caught", 0.0f, {0, 1, 0, 0, 0}, false},
        {"complete failure", 0.0f, {0, 0, 1, 0, 0}, true},
        {"complete backfire", 0.0f, {0, 0, 0, 0, 1}, true},
    };
    const auto savedChance = g_gameData->RumorChance;
    const auto savedFailures = g_gameData->RumorFailureChance;
    for (const Case& c : cases)
    {
        ScopedRandom random(7);
        Three t;
        ActorCovenant* spreader = t.all[1];
        spreader->stats.Set(CovenantStat::Money, 100000);
        // The same chance in all three slots makes the result independent of which one the call
        // reads.
        g_gameData->RumorChance = {c.chance, c.chance, c.chance};
        g_gameData->RumorFailureChance = c.failures;
        g_game->StartInfluenceRumor(spreader, t.all[0], 0);
        EXPECT_EQ(t.all[0]->GetRelation(spreader->index) < 60.0f, c.caught) << c.name;
    }
    // The expectations in the loop do not end the test when they fail, so this restore is still
    // reached.
    g_gameData->RumorChance = savedChance;
    g_gameData->RumorFailureChance = savedFailures;
}

// A member who kills one of another covenant may bring back what the covenant is researching; a
// kill of someone without a covenant teaches nothing.
TEST_F(ActorCovenantReactionsTest, AKillByItsOwnMemberMayTeachItsCurrentResearch)
{
    struct Case
    {
        const char* name;
        float chance;
        bool victimHasCovenant;
        bool learned;
    };
    const Case cases[] = {
        {"sure, enemy member", 1.0f, true, true},
        {"never", 0.0f, true, false},
        {"sure, no covenant", 1.0f, false, false},
    };
    for (const Case& c : cases)
    {
        ScopedRandom random(8);
        Three t;
        ActorCovenant& self = *t.all[0];
        auto* d = const_cast<CovenantDefinition*>(self.GetDefinition());
        const float saved = d->ReverseEngineeringChance;
        // The definition is shared data, not a copy owned by this covenant, so the old chance is
        // put back at the end of the case.
        d->ReverseEngineeringChance = c.chance;
        DatabaseEntry* sails = g_database->FindEntry("EngineSails");
        ASSERT_NE(sails, nullptr);
        self.level = 0;
        self.currentResearch = sails;
        auto* killer = new Actor;
        t.game.AddEntity(killer, 0, true);
        killer->covenantIndex = self.index;
        auto* victim = new Actor;
        t.game.AddEntity(victim, 0, true);
        // An index of -1 marks an actor that belongs to no covenant.
        victim->covenantIndex = c.victimHasCovenant ? t.all[1]->index : -1;
        // The victim comes first and the killer second, the reverse of OnNpcKilled.
        self.ReactToDeath(victim, killer);
        const bool learned = std::find(self.researchedTechs.begin(), self.researchedTechs.end(), sails) !=
                             self.researchedTechs.end();
        EXPECT_EQ(learned, c.learned) << c.name;
        // Learning also clears the current choice, so a covenant that learned nothing must still
        // hold its research.
        EXPECT_EQ(self.currentResearch == nullptr, c.learned) << c.name;
        d->ReverseEngineeringChance = saved;
    }
}

// An away member killed by another costs its outing a level before its record goes; a member at home,
// or one killed by its own covenant, keeps its level.
TEST_F(ActorCovenantReactionsTest, AnAwayMemberKilledByAnotherTakesItsOutingALevelLower)
{
    struct Case
    {
        const char* what;
        bool away;
        bool byOwn;
        int activity; // the level of the outing afterwards
    };
    const Case cases[] = {
        {"away, killed by a stranger", true, false, 1},
        {"at home", false, false, 0},
        {"away, killed by its own", true, true, 0},
    };
    for (const Case& c : cases)
    {
        ScopedRandom random(6);
        Three t;
        servertest::ScopedLevelTable levels(2);
        for (int i = 0; i < 2; ++i)
        {
            // Index 0 gets monster level 5 and index 1 gets 4, so moving to an easier level means
            // a higher index: activityLevel goes from 0 to 1.
            levels.world.levels[std::size_t(i)]->monsterLevel = 5 - i;
            const_cast<AreaDefinition*>(levels.world.levels[std::size_t(i)]->area)->MonsterChancePerBlock = 1.0f;
        }
        ActorCovenant* home = t.all[0];
        home->recruitSlots.assign(2, nullptr);
        const int savedRecruits = g_gameData->MaxRecruits;
        // Raised to match the two empty slots while the member is added, and restored before the
        // assertion below can leave the test.
        g_gameData->MaxRecruits = 2;
        auto* member = new Actor;
        t.game.AddEntity(member, 0, false);
        home->AddRecruit(member);
        g_gameData->MaxRecruits = savedRecruits;
        Recruit* record = home->GetMemberSlotRecord(member);
        ASSERT_NE(record, nullptr);
        // The outing is written straight into the record, so no real departure has to be played
        // through.
        record->away = c.away;
        record->activityLevel = 0;
        auto* killer = new Actor;
        t.game.AddEntity(killer, 0, false);
        killer->covenantIndex = c.byOwn ? home->index : t.all[1]->index;
        // Called directly instead of through a death, so the record is still there to be read
        // afterwards.
        home->LowerAwayMemberLevel(member, killer);
        EXPECT_EQ(record->activityLevel, c.activity) << c.what;
    }
}
