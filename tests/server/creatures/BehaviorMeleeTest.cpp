/*
 * Checks melee timing, the chase and its end, the test for a fleeing target, and the distance band
 * for ranged attacks. Duel sets an actor at x = 10 against a player on the same y, makes the
 * player its hated target and wakes it. Tests either call Tick, which updates the actor and then
 * moves the clock on by 50 ms, or set a behaviour's fields and ask it directly. The player moves
 * only where a test changes its position.
 */
#include "server/creatures/Behaviors.h"

#include "core/LogSystem.h"
#include "server/creatures/CreatureTestSupport.h"
#include "server/player/Player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using creaturetest::CreatureServer;

namespace
{
// A fighter with a one-second attack that gives up a chase after three seconds.
const char* kFighter = R"(
StackMeleeOnly
{
	Type BehaviorStack
	Behavior Melee
	Behavior Sleep
}
StackRangedOnly
{
	Type BehaviorStack
	Behavior Ranged
	Behavior Sleep
}
ArchetypeFighter
{
	Type MonsterArchetype
	Base ArchetypeTest
	BehaviorStack StackMeleeOnly
	AttackTime 1
	AttackTimeSpread 0
	ChaseTime 3
	SprintChance 1
}
ArchetypeShooter
{
	Type MonsterArchetype
	Base ArchetypeTest
	BehaviorStack StackRangedOnly
	MinFireRange 4
	MaxFireRange 10
	ProjAttackSpeed 0
}
MonsterFighter
{
	Type MonsterType
	Name Fighter
	Archetype ArchetypeFighter
}
MonsterShooter
{
	Type MonsterType
	Name Shooter
	Archetype ArchetypeShooter
}
)";

// A fighter and a player (its enemy) in a game whose ticks the test runs.
struct Duel
{
    explicit Duel(const char* type = "MonsterFighter", float playerX = 11.0f) : c(kFighter)
    {
        c.server.game->CreateLevelStates(1);
        c.server.game->lastStep = 0.05f;
        player = new Player;
        player->position = WorldPos2(0, playerX, 10.0f);
        // Enough health that the player outlasts the strikes of a long run.
        player->maxHealth = player->health = 1000000;
        EXPECT_GE(c.server.game->AddEntity(player, 0, false), 0);
        actor = c.Make(type, 1);
        actor->position = WorldPos2(0, 10.0f, 10.0f);
        EXPECT_GE(c.server.game->AddEntity(actor, 0, false), 0);
        // Ends the activation wait, so that the actor can act on the very first tick.
        actor->activationTimer.remaining = 0.0f;
        // The hate entry comes before SelectTarget, which needs an enemy to choose.
        actor->AddToHateList(player);
        actor->SelectTarget(0.0f);
    }
    void Tick()
    {
        actor->Update(0.05f);
        c.server.game->elapsed = GameTime::AddSeconds(c.server.game->elapsed, 0.05f);
    }
    // Returns the first behaviour of the type, or null if the actor's stack has none, as when a
    // MonsterFighter is asked for BehaviorRanged.
    template <typename T> T* Behavior() const
    {
        for (BehaviorBase* b : actor->behaviors)
            if (auto* found = dynamic_cast<T*>(b))
                return found;
        return nullptr;
    }

    CreatureServer c;
    Player* player = nullptr;
    Actor* actor = nullptr;
};
} // namespace

TEST(BehaviorMeleeTest, StrikesAtTheAttackSpacingPlusASlack)
{
    Duel d;
    auto* melee = d.Behavior<BehaviorMelee>();
    ASSERT_NE(melee, nullptr);
    EXPECT_EQ(d.actor->GetStat(CharacterStat::AttackSpeed), 1000);
    std::vector<int> strikes;
    for (int tick = 0; tick < 100; ++tick)
    {
        const float before = melee->attackTimer.remaining;
        d.Tick();
        // Between strikes the timer only runs down, so a rise in the remaining time marks the tick
        // on which a strike set it again.
        if (melee->attackTimer.armed && melee->attackTimer.remaining > before)
            strikes.push_back(tick);
    }
    // 100 ticks are 5 s, room for strikes near ticks 0, 21, 42, 63 and 84. The assertion also
    // guards the front() call on an empty list.
    ASSERT_GE(strikes.size(), 4u);
    EXPECT_EQ(strikes.front(), 0); // beside its enemy it strikes at once
    for (std::size_t i = 1; i < strikes.size(); ++i)
        EXPECT_NEAR(strikes[i] - strikes[i - 1], 21, 1) << i; // 1.05 s of 50 ms ticks
    // The attack time of 1 s plus a slack of 0.05 s.
    EXPECT_FLOAT_EQ(melee->attackTimer.duration, 1.05f);
}

TEST(BehaviorMeleeTest, AFarTargetIsApproachedAndNotStruck)
{
    Duel d("MonsterFighter", 30.0f);
    auto* melee = d.Behavior<BehaviorMelee>();
    d.Tick();
    EXPECT_EQ(d.actor->currentBehavior, melee);
    EXPECT_FALSE(melee->attackTimer.armed);
    EXPECT_TRUE(d.actor->moving);
}

TEST(BehaviorMeleeTest, FleeingIsAStepOfAtLeastOneUnitAwayFromTheOwner)
{
    struct Case
    {
        // The target's step from where it was last seen, not its distance from the owner.
        float dx, dy;
        bool fleeing;
    };
    // The owner stands at (10, 10), the target was last seen at (20, 10).
    const Case cases[] = {
        {1.0f, 0.0f, true},   // exactly one unit away
        {0.99f, 0.0f, false}, // too small a step
        {0.0f, 1.0f, true},   // at right angles counts as away
        {-1.0f, 0.0f, false}, // toward the owner
        {0.7f, -0.8f, true},  // away and aside
    };
    // Both length and direction count: (0.7, -0.8) is about 1.06 long and points away from the
    // owner, so it is fleeing, while (-1, 0) is long enough but leads back.
    for (const Case& c : cases)
    {
        Duel d("MonsterFighter", 20.0f);
        auto* melee = d.Behavior<BehaviorMelee>();
        melee->owner = d.actor;
        melee->target = d.player;
        // Must be stored before the player is moved, or the step would measure zero.
        melee->lastTargetPosition = d.player->position;
        d.player->position = WorldPos2(0, 20.0f + c.dx, 10.0f + c.dy);
        EXPECT_EQ(melee->IsTargetFleeing(), c.fleeing) << c.dx << " " << c.dy;
    }
}

TEST(BehaviorMeleeTest, AChaseLongerThanChaseTimeIsGivenUpAndTheActorTurnsPassive)
{
    Duel d("MonsterFighter", 13.0f);
    auto* melee = d.Behavior<BehaviorMelee>();
    int gaveUpAt = -1;
    // 120 ticks are 6 s, twice the ChaseTime. If the actor never gives up, gaveUpAt stays -1 and
    // the time check below fails.
    for (int tick = 0; tick < 120 && gaveUpAt < 0; ++tick)
    {
        // The player runs away faster than the fighter walks.
        d.player->position.x += 1.5f;
        d.Tick();
        if (tick == 10)
        {
            EXPECT_TRUE(melee->chasing);
            EXPECT_TRUE(d.actor->sprinting); // SprintChance 1
        }
        if (d.actor->passive)
            gaveUpAt = tick;
    }
    // The chase starts on the second tick and runs 3 s; the next tick stops the behaviour.
    EXPECT_NEAR(float(gaveUpAt) * 0.05f, 3.05f, 0.11f);
    EXPECT_TRUE(d.actor->hateList.empty());
    EXPECT_EQ(d.actor->GetTarget(), nullptr);
    EXPECT_FALSE(d.actor->sprinting);
    EXPECT_NE(d.actor->currentBehavior, melee);
}

TEST(BehaviorMeleeTest, ChaseTimeZeroNeverGivesUp)
{
    Duel d("MonsterFighter", 13.0f);
    auto* melee = d.Behavior<BehaviorMelee>();
    // Replaces the 3 s read from the archetype; the 200 ticks then run for 10 s, well past the old
    // limit.
    melee->chaseTime = 0.0f;
    for (int tick = 0; tick < 200; ++tick)
    {
        d.player->position.x += 1.5f;
        d.Tick();
    }
    EXPECT_TRUE(melee->chasing);
    EXPECT_FALSE(d.actor->passive);
}

TEST(BehaviorMeleeTest, ADeletedTargetLeavesNoDanglingPointer)
{
    Duel d;
    auto* melee = d.Behavior<BehaviorMelee>();
    d.Tick();
    // Without a target held at this point, the null check after the deletion would prove nothing.
    ASSERT_EQ(melee->target.Get(), d.player);
    // The player is taken out of the game first, then deleted by the test itself.
    d.c.server.game->RemoveEntity(d.player);
    delete d.player;
    EXPECT_EQ(melee->target.Get(), nullptr);
    d.Tick(); // nothing to strike, nothing to chase
    // Capturing has to begin before PrintDebug, which writes its text to stderr.
    testing::internal::CaptureStderr();
    melee->PrintDebug();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("  Current enemy: none\n"), std::string::npos);
}

TEST(BehaviorRangedTest, FiresOnlyInsideItsBand)
{
    // The actor stands at 10, so 14 and 20 are distances of exactly 4 and 10: both ends belong to
    // the band. 13.9 (3.9 away) and 21 (11 away) fall outside.
    for (const auto& [x, inBand] : {std::pair{14.0f, true}, {13.9f, false}, {21.0f, false}, {20.0f, true}})
    {
        Duel d("MonsterShooter", x);
        auto* ranged = d.Behavior<BehaviorRanged>();
        ASSERT_NE(ranged, nullptr);
        EXPECT_EQ(ranged->CanStart(), inBand) << x;
        (void)inBand;
    }
    // A band whose lower end lies above its upper end never starts.
    Duel d("MonsterShooter", 15.0f);
    auto* ranged = d.Behavior<BehaviorRanged>();
    // The enemy is 5 units away, between the two swapped numbers, yet no distance can be both at
    // least 10 and at most 4.
    ranged->minFireRange = 10.0f;
    ranged->maxFireRange = 4.0f;
    EXPECT_FALSE(ranged->CanStart());
}
