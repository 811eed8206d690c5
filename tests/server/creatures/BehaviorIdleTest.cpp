/*
 * Checks the idle and prayer behaviours of one monster: sound chance, values read from data, the
 * choice of strolls and the conditions for a prayer. Village builds a server from the text below,
 * puts the monster into the game and picks out its BehaviorIdle. The tests then set fields and
 * timers by hand and call single methods, so no game ticks run. Each test makes its own Village,
 * and state left by one call, such as a used-up flag or a drawn cooldown, is part of what is
 * checked.
 */
#include "server/creatures/Behaviors.h"

#include "gamedata/GameData.h"
#include "server/creatures/CreatureTestSupport.h"
#include "server/player/Player.h"

#include <gtest/gtest.h>

using creaturetest::CreatureServer;

namespace
{
// MinPrayTime and MaxPrayTime are equal, so the drawn cooldown is exactly 5 s; the prayer
// arithmetic in the last test depends on that. The sound distances must stay absent, because one
// test expects a lacking key to read as zero.
const char* kQuiet = R"(
StackQuiet
{
	Type BehaviorStack
	Behavior Pray+IdleStill
	Behavior Idle+IdleStill
	Behavior Sleep
}
IdleStill
{
	Type BehaviorData
	IdleDistance 50
	IdleSoundChance 1
	MinStayStillTime 0
	MaxStayStillTime 0
	PatrolRange 0
	MinPrayTime 5
	MaxPrayTime 5
}
ArchetypeQuiet
{
	Type MonsterArchetype
	Base ArchetypeTest
	BehaviorStack StackQuiet
	IdleSound Sounds/grunt.ogg
}
MonsterQuiet
{
	Type MonsterType
	Name Quiet
	Archetype ArchetypeQuiet
}
SkillPrayer
{
	Type Skill
}
)";

struct Village
{
    Village() : c(kQuiet)
    {
        c.server.game->CreateLevelStates(1);
        actor = c.Make("MonsterQuiet", 1);
        actor->position = WorldPos2(0, 10.0f, 10.0f);
        EXPECT_GE(c.server.game->AddEntity(actor, 0, false), 0);
        // The idle pointer stays null if the stack yields no BehaviorIdle.
        for (BehaviorBase* b : actor->behaviors)
            if (auto* found = dynamic_cast<BehaviorIdle*>(b))
                idle = found;
    }
    CreatureServer c;
    Actor* actor = nullptr;
    BehaviorIdle* idle = nullptr;
};
} // namespace

TEST(BehaviorIdleTest, TheSoundChanceRisesWithRarityAndHalvesForGuards)
{
    struct Case
    {
        int rarity;
        float chance;
    };
    // The factors on the base of 0.4 are 1 for rarity 0, 1.1 for 1 and 2, 1.25 for 3 and 4, and
    // 1.5 from 5 up; 9 shows that the top step has no upper end. A guard of rarity 5 gets 0.6 *
    // 0.5 = 0.3.
    const Case cases[] = {{0, 0.4f}, {1, 0.44f}, {2, 0.44f}, {3, 0.5f}, {4, 0.5f}, {5, 0.6f}, {9, 0.6f}};
    for (const Case& k : cases)
    {
        // A fresh monster for each case, since isGuard is set further down and would halve the
        // next case's first result.
        Village v;
        ASSERT_NE(v.idle, nullptr);
        v.idle->idleSoundChance = 0.4f;
        v.actor->rarity = k.rarity;
        EXPECT_NEAR(v.idle->IdleSoundChance(), k.chance, 1e-5f) << k.rarity;
        v.actor->isGuard = true;
        EXPECT_NEAR(v.idle->IdleSoundChance(), k.chance * 0.5f, 1e-5f) << k.rarity;
    }
    // A called member answers with the answer chance once.
    Village v;
    v.idle->idleSoundChance = 0.1f;
    v.idle->idleSoundAnswerChance = 0.9f;
    v.idle->answerCall = true;
    EXPECT_NEAR(v.idle->IdleSoundChance(), 0.9f, 1e-5f);
    // The call before used up answerCall, so the ordinary chance is back.
    EXPECT_NEAR(v.idle->IdleSoundChance(), 0.1f, 1e-5f);
}

TEST(BehaviorIdleTest, DataWithoutAKeyReadsZeroAndNoDataKeepsTheConstructionValues)
{
    Village v;
    EXPECT_FLOAT_EQ(v.idle->idleDistance, 50.0f);
    // Construction gives 1000, as the plain object below shows, so reading data overwrites the
    // field with zero instead of leaving it alone.
    EXPECT_FLOAT_EQ(v.idle->maxSoundDistance, 0.0f); // read from data that lacks it
    EXPECT_EQ(v.idle->idleSound, "Sounds/grunt.ogg");
    BehaviorIdle plain;
    EXPECT_FLOAT_EQ(plain.idleDistance, 1000.0f);
    EXPECT_FLOAT_EQ(plain.minSoundDistance, 500.0f);
    EXPECT_FLOAT_EQ(plain.maxSoundDistance, 1000.0f);
}

TEST(BehaviorIdleTest, WithoutPatrolRangeEveryStrollGoesToTheGuardPost)
{
    Village v;
    auto* player = new Player;
    player->position = WorldPos2(0, 12.0f, 10.0f);
    ASSERT_GE(v.c.server.game->AddEntity(player, 0, false), 0);
    v.idle->owner = v.actor;
    v.actor->SetGuardPosition(WorldPos2(0, 14.0f, 12.0f));
    v.idle->Start();
    for (int i = 0; i < 5; ++i)
    {
        // Dropping the held point makes each round choose afresh; five equal results show that no
        // random offset is added.
        v.idle->hasWanderPoint = false;
        ASSERT_TRUE(v.idle->PickWanderPoint());
        EXPECT_FLOAT_EQ(v.idle->wanderPoint.x, 14.0f);
        EXPECT_FLOAT_EQ(v.idle->wanderPoint.y, 12.0f);
    }
    // A finished leg flips the next goal and stands still again.
    v.idle->walking = true;
    // The event is delivered by hand, in place of a real walk to the post.
    v.idle->OnEvent(SimpleEvent::PathFindingSuccess, 0);
    EXPECT_FALSE(v.idle->walking);
    EXPECT_TRUE(v.idle->toPost);
    // A guard never strolls.
    v.actor->isGuard = true;
    // With the standing time run out, the timer is no longer what keeps the guard in place.
    v.idle->stillTimer.remaining = 0.0f;
    v.idle->Think();
    EXPECT_FALSE(v.idle->walking);
}

TEST(BehaviorIdleTest, PrayNeedsLowPowerItsCooldownAndThePrayerSkill)
{
    Village v;
    BehaviorPray* pray = nullptr;
    for (BehaviorBase* b : v.actor->behaviors)
        if (auto* found = dynamic_cast<BehaviorPray*>(b))
            pray = found;
    ASSERT_NE(pray, nullptr);
    // The first prayer waits one cooldown.
    EXPECT_TRUE(pray->prayTimer.armed);
    EXPECT_GT(pray->prayTimer.remaining, 0.0f);
    pray->prayTimer.remaining = 0.0f;
    v.actor->SetStat(CharacterStat::MaxPower, 10);
    v.actor->SetStat(CharacterStat::Power, 2);
    EXPECT_FALSE(pray->CanStart()); // it knows no "SkillPrayer"
    // With no target it does not go on.
    EXPECT_FALSE(pray->ShouldContinue());
}

// The first cooldown is one length from the actor's making, drawn only when the actor first wants to
// pray: the time it waited before counts.
TEST(BehaviorIdleTest, ThePrayersFirstCooldownIsDrawnWhenFirstWantedAndCountsTheWait)
{
    Village v;
    BehaviorPray* pray = nullptr;
    for (BehaviorBase* b : v.actor->behaviors)
        if (auto* found = dynamic_cast<BehaviorPray*>(b))
            pray = found;
    ASSERT_NE(pray, nullptr);
    // Without this skill CanStart refuses, as the test before shows.
    ASSERT_NE(v.actor->AddSkillInSlot(BehaviorPray::kSkillName), nullptr);
    v.actor->SetStat(CharacterStat::MaxPower, 10);
    v.actor->SetStat(CharacterStat::Power, 10);
    pray->prayTimer.Tick(3.0f);
    EXPECT_FALSE(pray->CanStart()); // full power: nothing wanted, nothing drawn
    EXPECT_FALSE(pray->firstWaitDrawn);
    v.actor->SetStat(CharacterStat::Power, 2);
    // CanStart changes state here: the first call at low power draws the 5 s and takes off the 3 s
    // already ticked, leaving 2.
    EXPECT_FALSE(pray->CanStart()); // 3 s of the 5 s waited
    EXPECT_TRUE(pray->firstWaitDrawn);
    EXPECT_NEAR(pray->prayTimer.remaining, 2.0f, 1e-4f);
    pray->prayTimer.Tick(2.0f);
    EXPECT_TRUE(pray->CanStart());
}
