// Town life and travels: the activity behaviour's start chances, partners, walks and theft, and the
// adventure behaviour's goals, failures and stuck spells.
#include "server/creatures/Behaviors.h"

#include "gamedata/Activity.h"
#include "content/Database.h"
#include "gamedata/GameData.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/Personality.h"
#include "gamedata/GameEnums.h"
#include "gamedata/QuestDefinition.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/CreatureTestSupport.h"
#include "server/quests/Quest.h"
#include "support/OpenLevelLayout.h"

#include <gtest/gtest.h>

#include <string>

using creaturetest::CreatureServer;

namespace
{
// Repeated keys form lists that are paired by position: in DataActivity level 80 goes with chance
// 0.5 and level 50 with 0.1. DataUnpaired has two levels but one chance. ActivityTime 0 and
// MaxRandomOffset 0 take waiting and randomness out of the tests that need exact results.
const char* kTown = R"(
StackTown
{
	Type BehaviorStack
	Behavior Activity
	Behavior Adventure
	Behavior Sleep
}
ArchetypeTown
{
	Type MonsterArchetype
	Base ArchetypeTest
	BehaviorStack StackTown
	ActivityData DataActivity
	AdventureData DataAdventure
}
MonsterTown
{
	Type MonsterType
	Name Townsman
	Archetype ArchetypeTown
}
DataActivity
{
	Type BehaviorData
	ActivityTime 0
	MinHappyLevel 80
	MinHappyLevel 50
	HappyActivityChance 0.5
	HappyActivityChance 0.1
}
DataUnpaired
{
	Type BehaviorData
	ActivityTime 0
	MinHappyLevel 80
	MinHappyLevel 50
	HappyActivityChance 0.5
}
DataAdventure
{
	Type BehaviorData
	StepDistance 20
	MaxRandomOffset 0
	MaxFailuresToChangeFinalGoal 0
}
ActivityTestSteal
{
	Type Activity
	Steal 1
	RandomTargetNpc 1
	StealSuccessChance 1
	StealNormalMult 2
	StealMinMult 0
	MinHappiness -100
	MaxHappiness 100
	MaxMoneyMult 1000
}
ActivityTestPraise
{
	Type Activity
	RandomTargetNpc 1
	MinHappiness -100
	MaxHappiness 100
	MaxMoneyMult 1000
	HappinessChange 2
	TargetHappinessChange 2
}
PersonalityVain
{
	Type Personality
	ChangeResponseActivityName ActivityTestPraise
	ChangeResponseHappinessMult 3
	ChangeResponsePersonalityName PersonalityVain
	ChangeResponseHappinessChange 1
}
ActivityTestGossip
{
	Type Activity
	RandomTargetNpc 1
	RandomThirdPartyNpc 1
	MinHappiness -100
	MaxHappiness 100
	MaxMoneyMult 1000
}
)";

// A game with two open levels and one covenant, in which actors are placed by hand. An actor
// belongs to the town either as a member, through covenantIndex, or through a slot in townNpcs;
// the tests use the two ways apart.
struct Town
{
    Town() : c(kTown), levels(2)
    {
        for (int i = 0; i < 2; ++i)
            servertest::GiveOpenLayout(levels.world.GetLevel(i));
        c.server.game->CreateLevelStates(2);
        covenant = new Covenant;
        c.server.game->AddCovenant(covenant);
    }
    Actor* Add(float x, float y, bool member = true)
    {
        Actor* a = c.Make("MonsterTown", 1);
        a->position = a->gridPosition = WorldPos2(0, x, y);
        EXPECT_GE(c.server.game->AddEntity(a, 0, false), 0);
        if (member)
            a->covenantIndex = covenant->index;
        return a;
    }
    // The actor holds the next town slot.
    void MakeTownNpc(Actor* a)
    {
        c.server.game->townNpcs.emplace_back();
        c.server.game->townNpcs.back() = a;
    }
    // The fixture's activities join the game data's list.
    static void LoadActivities()
    {
        // The entries come from kTown, so a Town must exist before this runs, although the method
        // is static. Find searches the same list and returns null for a name that is not in it.
        for (const char* name : {"ActivityTestSteal", "ActivityTestGossip", "ActivityTestPraise"})
        {
            auto* activity = new Activity;
            activity->SetEntry(g_database->FindEntry(name));
            g_gameData->Activities.push_back(activity);
        }
    }
    template <typename T> static T* Get(Actor* a)
    {
        for (BehaviorBase* b : a->behaviors)
            if (auto* found = dynamic_cast<T*>(b))
                return found;
        return nullptr;
    }
    static const Activity* Find(const std::string& name)
    {
        for (const Activity* activity : g_gameData->Activities)
            if (activity->GetEntryName() == name)
                return activity;
        return nullptr;
    }

    CreatureServer c;
    servertest::ScopedLevelTable levels;
    Covenant* covenant = nullptr;
};
} // namespace

TEST(BehaviorActivityTest, TheHappyLevelsSetTheChanceOfEachAttempt)
{
    Town t;
    Actor* a = t.Add(100.0f, 100.0f);
    auto* activity = Town::Get<BehaviorActivity>(a);
    ASSERT_NE(activity, nullptr);
    ASSERT_EQ(activity->minHappyLevels.size(), 2u);
    struct Case
    {
        // The highest level reached picks the chance: 60 passes 50 but not 80 and gets 0.1, 90
        // passes both and gets 0.5, 40 passes neither and gets 0.
        int happiness;
        double share;
        // Four standard deviations of a share over 10,000 draws: sqrt(0.1 * 0.9 / 10000) = 0.003
        // gives 0.012, and sqrt(0.5 * 0.5 / 10000) = 0.005 gives 0.02. A chance of 0 has no
        // spread, so its tolerance is 0.
        double tolerance;
    };
    // 10,000 attempts: the share lies within a point (four standard deviations) of the chance.
    for (const Case& c : {Case{60, 0.1, 0.012}, Case{90, 0.5, 0.02}, Case{40, 0.0, 0.0}})
    {
        a->SetStat(CharacterStat::Happiness, c.happiness);
        ASSERT_EQ(a->GetStat(CharacterStat::Happiness), c.happiness);
        int starts = 0;
        for (int i = 0; i < 10000; ++i)
            starts += activity->CanStart() ? 1 : 0;
        EXPECT_NEAR(starts / 10000.0, c.share, c.tolerance) << "happiness " << c.happiness;
    }
    // Unpaired lists never start it; a character without covenant or town slot never tries.
    BehaviorActivity unpaired;
    // Two levels against one chance: both lists stay empty and are not cut down to the one pair
    // that would fit.
    unpaired.ReadBehaviorData(g_database->FindEntry("DataUnpaired"));
    EXPECT_TRUE(unpaired.minHappyLevels.empty());
    EXPECT_TRUE(unpaired.happyActivityChances.empty());
    Actor* loner = t.Add(200.0f, 100.0f, false);
    loner->SetStat(CharacterStat::Happiness, 90);
    auto* lonely = Town::Get<BehaviorActivity>(loner);
    // At happiness 90 a member would start about half the time, so a hundred refusals in a row are
    // no matter of luck.
    for (int i = 0; i < 100; ++i)
        EXPECT_FALSE(lonely->CanStart());
    t.MakeTownNpc(loner);
    bool started = false;
    for (int i = 0; i < 100 && !started; ++i)
        started = lonely->CanStart();
    EXPECT_TRUE(started) << "a town character lives in its town";
}

TEST(BehaviorActivityTest, ATheftTakesAtMostWhatTheTargetCarries)
{
    Town t;
    t.LoadActivities();
    const Activity* steal = Town::Find("ActivityTestSteal");
    ASSERT_NE(steal, nullptr);
    Actor* thief = t.Add(100.0f, 100.0f);
    Actor* victim = t.Add(120.0f, 100.0f, false);
    t.MakeTownNpc(victim);
    thief->SetStat(CharacterStat::Money, 5);
    victim->SetStat(CharacterStat::Money, 10);
    auto* b = Town::Get<BehaviorActivity>(thief);
    // Steal is called without Start, so the owner, activity and target it works with are put in
    // place by hand.
    b->owner = thief;
    b->activity = steal;
    AssignSafePointer(b->target, victim);
    b->Steal();
    // 10 - 10 = 0 and 5 + 10 = 15: the money changes hands, and the total of 15 stays the same.
    EXPECT_EQ(victim->GetStat(CharacterStat::Money), 0);
    EXPECT_EQ(thief->GetStat(CharacterStat::Money), 15);
    // Nothing left to take: the activity cannot be performed on that target. (The fixture expects
    // no money of anyone, so the thief must carry none to be eligible.)
    thief->SetStat(CharacterStat::Money, 0);
    EXPECT_FALSE(b->CanPerform(steal, true));
    victim->SetStat(CharacterStat::Money, 1);
    EXPECT_TRUE(b->CanPerform(steal, true));
}

// A "RequiresTownAttack" activity is for the time a town attack or a siege on the member's own
// covenant runs, and only then.
TEST(BehaviorActivityTest, ATownAttackActivityIsPerformedOnlyWhileItsCovenantIsAttacked)
{
    Town t;
    t.LoadActivities();
    Activity rally;
    rally.SetEntry(g_database->FindEntry("ActivityTestGossip"));
    // Set after SetEntry, as the gossip entry has no such key. The activity stays out of
    // g_gameData->Activities and is handed to CanPerform directly.
    rally.RequiresTownAttack = true;
    Actor* a = t.Add(100.0f, 100.0f);
    auto* b = Town::Get<BehaviorActivity>(a);
    ASSERT_NE(b, nullptr);
    b->owner = a;
    auto* other = new Covenant;
    t.c.server.game->AddCovenant(other);
    // The quests of the loop hold its address, so it is declared outside and outlives them.
    QuestDefinition definition;
    struct Case
    {
        const char* name;
        int type; // < 0: no quest
        bool ours;
        bool performs;
    };
    const Case cases[] = {
        {"no quest", -1, true, false},
        {"town attack", QuestType::TownAttack, true, true},
        {"siege", QuestType::Siege, true, true},
        {"another kind", QuestType::KillMonsters, true, false},
        {"an attack on another covenant", QuestType::TownAttack, false, false},
    };
    for (const Case& k : cases)
    {
        Quest* quest = nullptr;
        if (k.type >= 0)
        {
            quest = new Quest;
            quest->questType = k.type;
            quest->definition = &definition;
            quest->level = 0;
            quest->giverCovenant = (k.ours ? t.covenant : other)->index;
            t.c.server.game->worldQuests.push_back(quest);
        }
        EXPECT_EQ(b->CanPerform(&rally, false), k.performs) << k.name;
        // The second call differs from the first in this flag alone, so a refusal above is due to
        // the flag and not to another condition.
        rally.RequiresTownAttack = false;
        EXPECT_TRUE(b->CanPerform(&rally, false)) << k.name; // the rest of the activity allows it
        rally.RequiresTownAttack = true;
        if (quest)
        {
            // Taken off the list before it is deleted, so worldQuests never holds a dead pointer
            // and the next case starts without this quest.
            t.c.server.game->worldQuests.pop_back();
            delete quest;
        }
    }
}

TEST(BehaviorActivityTest, PersonalitiesAnswerTheActivityAndThePartnerOfEachHappinessChange)
{
    Town t;
    t.LoadActivities();
    const Activity* praise = Town::Find("ActivityTestPraise");
    const Personality* vain = g_gameData->FindPersonality("PersonalityVain");
    ASSERT_NE(praise, nullptr);
    ASSERT_NE(vain, nullptr);
    // Neutral settings keep the sums readable: gains are not scaled, and 1000 cannot be reached
    // with a maximum happiness of 100.
    g_gameData->PositiveHappinessMult = 1.0f;
    g_gameData->EntertainerHappinessMult.clear();
    g_gameData->MaxHappiness = 100;
    g_gameData->LocalHeroMinHappiness = 1000;
    Actor* a = t.Add(100.0f, 100.0f);
    Actor* target = t.Add(120.0f, 100.0f);
    a->archetype->Npc = true; // only characters have a happiness
    for (Actor* who : {a, target})
    {
        who->personalities.assign(1, vain);
        who->SetStat(CharacterStat::Happiness, 0);
    }
    auto* b = Town::Get<BehaviorActivity>(a);
    b->owner = a;
    b->activity = praise;
    AssignSafePointer(b->target, target);
    // Put straight into the performing state. With ActivityTime 0 the single Update below finishes
    // the activity and hands out the happiness changes.
    b->state = BehaviorActivity::kPerforming;
    b->Update(0.05f);
    // The actor: 2 from a vain partner, +1. The target: 2 for the praise it loves, x3, and +1 for
    // the vain one who gave it.
    EXPECT_EQ(a->GetStat(CharacterStat::Happiness), 3);
    // The multiplier comes before the partner's bonus: 2 x 3 + 1 = 7, while (2 + 1) x 3 would be
    // 9. The actor is vain too, yet gets 2 + 1 = 3, as the x3 is for the one who is praised.
    EXPECT_EQ(target->GetStat(CharacterStat::Happiness), 7);
}

TEST(BehaviorActivityTest, StartEndsOnAThirdPartyThatIsTheTargetOrOnAGuardTarget)
{
    Town t;
    t.LoadActivities();
    Actor* a = t.Add(100.0f, 100.0f);
    Actor* other = t.Add(130.0f, 100.0f, false);
    t.MakeTownNpc(other);
    auto* b = Town::Get<BehaviorActivity>(a);
    // With one town character, target and third party are the same one.
    for (Activity* activity : g_gameData->Activities)
        activity->UseWeight = activity->GetEntryName() == "ActivityTestGossip" ? 1.0f : 0.0f;
    // The draw with all other weights 0 may still land on the first candidate: try a few times.
    bool sawGossip = false;
    for (int i = 0; i < 20; ++i)
    {
        // Start can set done, and a flag left from the last round would otherwise satisfy the
        // check below.
        b->done = false;
        b->Start();
        if (b->activity && b->activity->GetEntryName() == "ActivityTestGossip")
        {
            sawGossip = true;
            EXPECT_TRUE(b->done);
            EXPECT_EQ(b->target.Get(), other);
        }
    }
    EXPECT_TRUE(sawGossip);
    // A first post gives the guard focus, which is no guard duty; a target standing guard ends the
    // start before any partner of the last run is kept.
    other->SetGuardPosition(other->position);
    ASSERT_EQ(other->focus, Actor::kGuardFocus);
    a->SetGuardPosition(a->position);
    a->SetStat(CharacterStat::Happiness, 90);
    bool started = false;
    for (int i = 0; i < 50 && !started; ++i)
        started = b->CanStart();
    EXPECT_TRUE(started) << "an own post keeps no one from the town's life";
    // Guard duty is this flag, apart from the focus that SetGuardPosition gives.
    other->isGuard = true;
    for (int i = 0; i < 20; ++i)
    {
        b->done = false;
        b->Start();
        if (b->activity && b->activity->GetEntryName() == "ActivityTestGossip")
            EXPECT_TRUE(b->done);
    }
}

TEST(BehaviorActivityTest, FarGoalsAreWalkedInLegsAndTenFailedWalksEndTheActivity)
{
    Town t;
    servertest::ScopedCollisionGrid grid;
    Actor* a = t.Add(100.0f, 100.0f);
    Actor* goal = t.Add(100.0f, 500.0f, false);
    auto* b = Town::Get<BehaviorActivity>(a);
    b->owner = a;
    // The goal is 400 units off and the walk is sent to about y = 350, a leg of 250. checkArrival
    // stays false because the end of a leg is not the goal.
    b->WalkTo(goal);
    EXPECT_FALSE(b->checkArrival);
    EXPECT_NEAR(WorldPos2::Distance(a->destination, WorldPos2(0, 100.0f, 350.0f)), 0.0f, 10.0f);
    // The count is kept over the walks the failures issue: the tenth failure ends it.
    AssignSafePointer(b->target, goal);
    // With a target needed and present, a failure leads to another walk, so failures 1 to 9 leave
    // done false and the count runs on to 10.
    b->needsTarget = true;
    for (int i = 1; i <= 10; ++i)
    {
        b->OnEvent(SimpleEvent::PathFindingFailed, 0);
        EXPECT_EQ(b->done, i == 10) << "failure " << i;
    }
    EXPECT_EQ(b->failedWalks, 10);
    b->OnEvent(SimpleEvent::PathFindingSuccess, 0);
    EXPECT_TRUE(b->checkArrival);
}

TEST(BehaviorAdventureTest, TheFirstFailureDropsTheGoalWhenNoFailuresAreAllowed)
{
    Town t;
    Actor* a = t.Add(100.0f, 100.0f);
    auto* b = Town::Get<BehaviorAdventure>(a);
    ASSERT_NE(b, nullptr);
    EXPECT_FLOAT_EQ(b->stepDistance, 20.0f);
    EXPECT_EQ(b->maxFailuresToChangeFinalGoal, 0);
    b->owner = a;
    b->ChooseGoal();
    ASSERT_TRUE(b->hasGoal);
    EXPECT_EQ(b->goal.cell, 0);
    // One failure is more than the 0 allowed, so the goal goes at once and issueMove asks for a
    // new move.
    b->OnEvent(SimpleEvent::PathFindingFailed, 0);
    EXPECT_FALSE(b->hasGoal);
    EXPECT_TRUE(b->issueMove);
    // One failure allowed: the first drops the step only.
    b->maxFailuresToChangeFinalGoal = 1;
    // The earlier failure does not count against the new goal: failure 1 is not above the 1
    // allowed and costs the step, failure 2 is above it and costs the goal.
    b->ChooseGoal();
    b->hasStep = true;
    b->OnEvent(SimpleEvent::PathFindingFailed, 0);
    EXPECT_TRUE(b->hasGoal);
    EXPECT_FALSE(b->hasStep);
    b->OnEvent(SimpleEvent::PathFindingFailed, 0);
    EXPECT_FALSE(b->hasGoal);
}

TEST(BehaviorAdventureTest, StuckTicksAddUpAcrossSpellsAndTheTwentyFirstDropsBothGoals)
{
    Town t;
    Actor* a = t.Add(100.0f, 100.0f);
    auto* b = Town::Get<BehaviorAdventure>(a);
    b->owner = a;
    // Equal to the actor's position, so the first Update already counts as a stuck tick and ten
    // updates give 10.
    b->lastPosition = a->position;
    b->moveTimer.armed = true;
    b->moveTimer.remaining = 1000.0f; // no new goals meanwhile
    b->hasGoal = b->hasStep = true;
    for (int i = 0; i < 10; ++i)
        b->Update(0.05f);
    a->position.x += 5.0f; // a move between two spells
    // The tick with movement adds nothing but clears nothing either, so the count stays at 10 and
    // the next spell goes on from there.
    b->Update(0.05f);
    EXPECT_EQ(b->stuckTicks, 10);
    for (int i = 0; i < 10; ++i)
        b->Update(0.05f);
    EXPECT_EQ(b->stuckTicks, 20);
    EXPECT_TRUE(b->hasGoal && b->hasStep);
    // 20 ticks are still allowed; this one makes 21, drops goal and step and sets the count back
    // to 0.
    b->Update(0.05f);
    EXPECT_FALSE(b->hasGoal);
    EXPECT_FALSE(b->hasStep);
    EXPECT_EQ(b->stuckTicks, 0);
}

TEST(BehaviorAdventureTest, AGoalNearerThanAStepIsHeadedForDirectly)
{
    Town t;
    Actor* a = t.Add(100.0f, 100.0f);
    auto* b = Town::Get<BehaviorAdventure>(a);
    b->owner = a;
    b->hasGoal = true;
    b->goal = WorldPos2(0, 110.0f, 100.0f);
    // The goal is 10 units away, less than the step of 20, so no step is set.
    b->ChooseStep();
    EXPECT_FALSE(b->hasStep);
    b->goal = WorldPos2(0, 200.0f, 100.0f);
    // Now the goal is 100 away: the step lies 20 along the line, at 100 + 20 = 120, exact because
    // MaxRandomOffset is 0.
    b->ChooseStep();
    ASSERT_TRUE(b->hasStep);
    EXPECT_NEAR(b->step.x, 120.0f, 0.01f);
    EXPECT_NEAR(b->step.y, 100.0f, 0.01f);
}

TEST(BehaviorAdventureTest, InTheBorderBandOfItsHomeLevelAMemberHeadsForThatSidesExit)
{
    Town t;
    t.covenant->homePosition = WorldPos2(0, 100.0f, 100.0f);
    const float m = 12.0f * g_gameData->TileSize;
    const float w = g_gameData->LevelWidth;
    const float h = g_gameData->LevelHeight;
    // The bands on two opposite sides must leave a strip between them. This also puts h / 2
    // outside the north and south bands, so the actor below stands in the west band alone.
    ASSERT_GT(w, 2.0f * m);
    ASSERT_GT(h, 2.0f * m);
    // In the west band, far from the west exit (758, 1222): a point past the exit.
    Actor* a = t.Add(m / 2.0f, h / 2.0f);
    auto* b = Town::Get<BehaviorAdventure>(a);
    b->owner = a;
    b->ChooseGoal();
    ASSERT_TRUE(b->hasGoal);
    EXPECT_EQ(b->goal.cell, 0);
    // The goal lies 125 units west of the exit, 758 - 125 = 633, so the way there leads over the
    // exit and does not end on it.
    EXPECT_NEAR(b->goal.x, 758.0f - 125.0f, 0.01f);
    EXPECT_NEAR(b->goal.y, 1222.0f, 0.01f);
    // Inside the bands: anywhere on the level clear of them.
    a->position = WorldPos2(0, w / 2.0f, h / 2.0f);
    // The goal is drawn at random here, so the limits are tested on 20 draws.
    for (int i = 0; i < 20; ++i)
    {
        b->ChooseGoal();
        EXPECT_GE(b->goal.x, m);
        EXPECT_LE(b->goal.x, w - m);
        EXPECT_GE(b->goal.y, m);
        EXPECT_LE(b->goal.y, h - m);
    }
}
