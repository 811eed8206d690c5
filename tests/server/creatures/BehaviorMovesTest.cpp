// The walking behaviours: approach, retreat, return home, follow and avoid the leader, avoid danger.
#include "server/creatures/Behaviors.h"

#include "content/Database.h"
#include "core/MessageBuffer.h"
#include "gamedata/Attachment.h"
#include "gamedata/DamageList.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/Covenant.h"
#include "server/entities/SkillList.h"
#include "server/creatures/BehaviorsActivity.h"
#include "server/creatures/CreatureTestSupport.h"
#include "server/creatures/SpawnTestSupport.h"
#include "server/creatures/StarterTownWorld.h"
#include "server/entities/Projectile.h"
#include "server/player/Player.h"
#include "world/PathFinder.h"
#include "world/level/LevelGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using creaturetest::CreatureServer;

namespace
{
const char* kMovers = R"(
StackMover
{
	Type BehaviorStack
	Behavior Approach
	Behavior Retreat
	Behavior ReturnHome
	Behavior FollowLeader
	Behavior AvoidLeader
	Behavior AvoidDanger
	Behavior Sleep
}
FormationPair
{
	Type Formation
	OutOfFormationRange 3
	FormationOffset "-2 -2"
	FormationOffset "2 -2"
}
ArchetypeMover
{
	Type MonsterArchetype
	Base ArchetypeTest
	BehaviorStack StackMover
	ApproachData DataApproach
	RetreatData DataRetreat
	ReturnHomeData DataReturnHome
	FollowLeaderData DataFollow
	AvoidLeaderData DataAvoidLeader
	DamagePercentFire 0.5
}
ArchetypeCaptain
{
	Type MonsterArchetype
	Base ArchetypeMover
	Formation FormationPair
}
ArchetypeStarbase
{
	Type MonsterArchetype
	Base ArchetypeMover
	Starbase 1
}
MonsterStarbase
{
	Type MonsterType
	Name Starbase
	Archetype ArchetypeStarbase
}
MonsterMover
{
	Type MonsterType
	Name Mover
	Archetype ArchetypeMover
	DamagePercentFire 0.25
}
MonsterCaptain
{
	Type MonsterType
	Name Captain
	Archetype ArchetypeCaptain
}
CovenantRecruiters
{
	Type Covenant
	Name Recruiters
	CanRecruitMonsters 1
}
MonsterMoverKing
{
	Base MonsterMover
	Name "Mover King"
}
EffectBrave
{
	Type MonsterEnhancement
	EntityNamePrefix Brave
	EntityNameSuffix "the Bold"
}
EffectGrim
{
	Type MonsterEnhancement
	EntityNameSuffix "the Grim"
	EnhancementType Normal
}
EffectFierce
{
	Type MonsterEnhancement
	EntityNameSuffix "the Fierce"
	EnhancementType Major
}
AttachmentLamp
{
	Type Attachment
	ModelName lamp.mdl
	TagName HandSecondary
}
AttachmentRed
{
	Type Attachment
	ModelName red.mdl
}
AttachmentBlue
{
	Type Attachment
	ModelName blue.mdl
}
AttachmentCharm
{
	Type Attachment
	RandomAttachment AttachmentRed
	RandomAttachment AttachmentBlue
}
ArchetypeBearer
{
	Type MonsterArchetype
	Base ArchetypeMover
	NameSeedFromLevel 1
}
ArchetypeBare
{
	Type MonsterArchetype
	Base ArchetypeMover
	NoAttachments 1
}
MonsterBearer
{
	Type MonsterType
	Name Bearer
	Archetype ArchetypeBearer
}
MonsterBare
{
	Type MonsterType
	Name Bare
	Archetype ArchetypeBare
}
MonsterMoverLord
{
	Base MonsterMover
	Name "Mover Lord"
	Rarity Unique
}
ArchetypeImmune
{
	Type MonsterArchetype
	Base ArchetypeMover
	Immunity EffectBrave
	Immunity NoSuchEffect
	Immunity MonsterMover
	XpMult 2
	ScoreForKill 10
}
ArchetypeVillager
{
	Type MonsterArchetype
	Base ArchetypeMover
	Npc 1
	Male 1
}
MonsterVillager
{
	Type MonsterType
	Name Villager
	Archetype ArchetypeVillager
}
MonsterImmune
{
	Type MonsterType
	Name Immune
	Archetype ArchetypeImmune
}
DataApproach
{
	Type BehaviorData
	MaxRange 300
	MaxOptimalRange 100
	MaxChaseTime 1
}
DataRetreat
{
	Type BehaviorData
	MinRange 5
	RetreatDistance 20
	RetreatTime 0
}
DataReturnHome
{
	Type BehaviorData
	StartDistance 10
	EndDistance 2
}
DataFollow
{
	Type BehaviorData
	MaxRange 10
	MaxOptimalRange 4
}
DataAvoidLeader
{
	Type BehaviorData
	MinRange 3
}
)";

struct Movers : creaturetest::BehaviorArena
{
    Movers() : BehaviorArena(kMovers) { c.server.game->elapsed = GameTime::AddSeconds(GameTime(), 10.0f); }
};
using creaturetest::Target;
} // namespace

TEST(BehaviorMovesTest, ApproachStartsBeyondMaxRangeAndRunsUntilInsideTheOptimalRange)
{
    Movers m;
    Actor* a = m.Add("MonsterMover", 10.0f, 10.0f);
    Player* p = m.AddPlayer(210.0f, 10.0f);
    Target(a, p);
    auto* approach = Movers::Get<BehaviorApproach>(a);
    ASSERT_NE(approach, nullptr);
    EXPECT_FLOAT_EQ(approach->maxRange, 300.0f);
    EXPECT_FALSE(approach->CanStart()); // 200: between the ranges it does not start
    p->position.x = 360.0f;
    EXPECT_TRUE(approach->CanStart());
    approach->Start();
    for (const auto& [x, runs] : std::vector<std::pair<float, bool>>{{250.0f, true}, {110.1f, true}, {109.9f, false}})
    {
        p->position.x = x;
        EXPECT_EQ(approach->ShouldContinue(), runs) << x;
    }
    // A courier never stops to chase.
    p->position.x = 360.0f;
    a->covenantTask = 5;
    EXPECT_FALSE(approach->CanStart());
}

TEST(BehaviorMovesTest, ApproachGivesUpOnlyTheFleeingTargetAndNeverWithoutAChaseTime)
{
    for (const float chaseTime : {1.0f, 0.0f})
    {
        Movers m;
        Actor* a = m.Add("MonsterMover", 10.0f, 10.0f);
        Player* runner = m.AddPlayer(400.0f, 10.0f);
        Player* other = m.AddPlayer(20.0f, 60.0f);
        a->AddToHateList(other);
        Target(a, runner);
        auto* approach = Movers::Get<BehaviorApproach>(a);
        approach->maxChaseTime = chaseTime;
        approach->chaseGiveUpSound.clear(); // a silent give-up
        approach->Start();
        for (int tick = 0; tick < 60 && !approach->gaveUp; ++tick)
        {
            runner->position.x += 2.0f; // running straight away from the actor
            approach->Update(0.05f);
            m.Advance(0.05f);
        }
        if (chaseTime > 0.0f)
        {
            ASSERT_TRUE(approach->gaveUp);
            EXPECT_GT(approach->chaseTimer, 1.0f);
            EXPECT_FALSE(approach->ShouldContinue());
            approach->Stop();
            EXPECT_EQ(a->FindHateEntry(runner), nullptr);
            EXPECT_NE(a->FindHateEntry(other), nullptr); // the others stay hated
        }
        else
        {
            EXPECT_FALSE(approach->gaveUp);
            EXPECT_TRUE(approach->chasing);
        }
    }
}

TEST(BehaviorMovesTest, ApproachDropsADeletedTargetWithoutTouchingIt)
{
    Movers m;
    Actor* a = m.Add("MonsterMover", 10.0f, 10.0f);
    Player* p = m.AddPlayer(400.0f, 10.0f);
    Target(a, p);
    auto* approach = Movers::Get<BehaviorApproach>(a);
    approach->Start();
    approach->Update(0.05f);
    approach->gaveUp = true;
    m.c.server.game->DeleteEntity(p, true);
    EXPECT_EQ(approach->target.Get(), nullptr);
    approach->Stop(); // nothing left to remove: no use of the deleted player
}

TEST(BehaviorMovesTest, StrafingHeadsForTheSideNeedingTheSmallerTurnAndFollowsNobody)
{
    Movers m;
    Actor* a = m.Add("MonsterMover", 10.0f, 10.0f);
    Player* p = m.AddPlayer(110.0f, 10.0f);
    Target(a, p);
    auto* approach = Movers::Get<BehaviorApproach>(a);
    approach->strafe = true;
    approach->offset = Vec2(0.001f, 0.0f); // drawn already: keeps the side points plain
    struct Case
    {
        float facing;
        float y; // of the side point chosen
    };
    // +90 turns toward +y (the left point), -90 toward -y; facing the target straight is a tie: right.
    for (const Case& c : {Case{45.0f, 60.0f}, Case{-45.0f, -40.0f}, Case{0.0f, -40.0f}})
    {
        a->facing = c.facing;
        const WorldPos2 d = approach->ComputeDestination();
        EXPECT_NEAR(d.y, c.y, 0.01f) << c.facing;
        EXPECT_NEAR(d.x, 110.0f, 0.01f) << c.facing;
    }
    approach->Update(0.05f);
    EXPECT_EQ(a->followTarget.Get(), nullptr);
    // On its target the actor aims at the target itself, never at a position of no number.
    a->position = p->position;
    const WorldPos2 d = approach->ComputeDestination();
    EXPECT_TRUE(std::isfinite(d.x) && std::isfinite(d.y));
}

TEST(BehaviorMovesTest, RetreatStartRules)
{
    Movers m;
    Actor* a = m.Add("MonsterMover", 10.0f, 10.0f);
    Player* p = m.AddPlayer(30.0f, 10.0f);
    Target(a, p);
    auto* retreat = Movers::Get<BehaviorRetreat>(a);
    ASSERT_NE(retreat, nullptr);
    struct Case
    {
        const char* what;
        float lowHealth;
        int health;
        int maxHealth;
        bool starts;
    };
    for (const Case& c : {Case{"no health rule", 0.0f, 1, 100, false}, Case{"hurt", 0.5f, 40, 100, true},
                          Case{"not hurt enough", 0.5f, 60, 100, false},
                          Case{"no maximum", 0.5f, 0, 0, false}})
    {
        retreat->lowHealth = c.lowHealth;
        a->health = c.health;
        a->maxHealth = c.maxHealth;
        EXPECT_EQ(retreat->CanStart(), c.starts) << c.what;
    }
    a->maxHealth = a->health = 100;
    retreat->lowHealth = 0.0f;
    // Too close; a target aiming elsewhere does not hold back a retreat that waits for its own.
    p->position.x = 13.0f;
    retreat->dontRunWhenTargeted = true;
    EXPECT_TRUE(retreat->CanStart());
    // A cooldown of 0 lets the next retreat start at once.
    retreat->Start();
    retreat->Stop();
    EXPECT_FLOAT_EQ(retreat->retreatTimer.remaining, 0.0f);
    EXPECT_TRUE(retreat->CanStart());
    retreat->retreatTimer.min = retreat->retreatTimer.max = 5.0f;
    retreat->Stop();
    EXPECT_FALSE(retreat->CanStart());
    // A hit it landed sends it off once the cooldown is over.
    retreat->retreatTimer.remaining = 0.0f;
    p->position.x = 30.0f;
    retreat->onHit = true;
    EXPECT_FALSE(retreat->CanStart());
    if (Event* hit = Game::NewEvent("SuccessfulHit"))
    {
        a->BroadcastEvent(hit, false);
        EXPECT_TRUE(retreat->landedHit);
        EXPECT_TRUE(retreat->CanStart());
    }
}

TEST(BehaviorMovesTest, RetreatRunsAwayFromTheTarget)
{
    Movers m;
    Actor* a = m.Add("MonsterMover", 100.0f, 50.0f);
    Player* p = m.AddPlayer(97.0f, 50.0f);
    Target(a, p);
    auto* retreat = Movers::Get<BehaviorRetreat>(a);
    for (int i = 0; i < 20; ++i)
    {
        const WorldPos2 q = retreat->PickRetreatPosition();
        EXPECT_NEAR(WorldPos2::Distance(q, a->position), 20.0f, 0.01f);
        EXPECT_GE(q.x, a->position.x - 0.01f); // within 90 degrees of straight away
    }
    p->position = a->position; // no direction: it keeps its spot
    const WorldPos2 q = retreat->PickRetreatPosition();
    EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y));
}

TEST(BehaviorMovesTest, ReturnHomeWalksInLegsOf250AndStraightHomeNearItOrAway)
{
    Movers m;
    Actor* a = m.Add("MonsterMover", 1010.0f, 10.0f);
    a->SetGuardPosition(WorldPos2(0, 10.0f, 10.0f));
    a->guardPosition = WorldPos2(0, 10.0f, 10.0f);
    auto* home = Movers::Get<BehaviorReturnHome>(a);
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(home->CanStart());
    home->Start();
    home->Update(0.05f);
    EXPECT_NEAR(a->destination.x, 760.0f, 0.01f); // a leg of 250 on home ground
    home->OnEvent(SimpleEvent::PathFindingSuccess, 0);
    EXPECT_TRUE(home->replan);
    EXPECT_FALSE(home->done);
    a->position.x = 200.0f; // within 250: the last leg is home itself
    home->Update(0.05f);
    EXPECT_NEAR(a->destination.x, 10.0f, 0.01f);
    a->position = a->guardPosition;
    EXPECT_FALSE(home->ShouldContinue());

    // Off home ground (a level other than 0, no covenant) the one leg goes home and ends the return.
    Actor* b = m.Add("MonsterMover", 100.0f, 10.0f, 1);
    b->guardPosition = WorldPos2(1, 600.0f, 10.0f);
    auto* away = Movers::Get<BehaviorReturnHome>(b);
    ASSERT_TRUE(away->CanStart());
    away->Start();
    away->Update(0.05f);
    EXPECT_NEAR(b->destination.x, 600.0f, 0.01f);
    away->OnEvent(SimpleEvent::PathFindingSuccess, 0);
    EXPECT_TRUE(away->done);
    // An actor without a post has nowhere to go.
    Actor* c = m.Add("MonsterMover", 100.0f, 10.0f);
    c->guardPosition = WorldPos2(-1, 0.0f, 0.0f);
    EXPECT_FALSE(Movers::Get<BehaviorReturnHome>(c)->CanStart());
}

TEST(BehaviorMovesTest, ACaptiveStaysWhereItIsHeldUntilRescued)
{
    Movers m;
    Actor* a = m.Add("MonsterMover", 1010.0f, 10.0f);
    a->SetGuardPosition(WorldPos2(0, 10.0f, 10.0f));
    auto* home = Movers::Get<BehaviorReturnHome>(a);
    ASSERT_TRUE(home->CanStart());
    a->SetCaptive(true);
    EXPECT_TRUE(a->IsCaptive());
    EXPECT_TRUE(a->passive);
    EXPECT_FALSE(a->IsFreeOfQuestControl());
    EXPECT_FALSE(home->CanStart());
    // A wandering character held far from every player is not put back home either.
    const_cast<MonsterArchetype*>(a->archetype)->Npc = true;
    a->npcType = 1;
    EXPECT_FALSE(home->ShouldTeleportHome());
    a->SetCaptive(false);
    EXPECT_FALSE(a->passive);
    EXPECT_TRUE(home->CanStart());
    const_cast<MonsterArchetype*>(a->archetype)->Npc = false;
}

TEST(BehaviorMovesTest, AGuardLedAwayWalksBackToItsPostOnAGeneratedLevel)
{
    Movers m;
    servertest::GiveOpenLayout(m.levels.world.GetLevel(0));
    m.c.server.game->CreateLevelStates(2);
    servertest::ScopedCollisionGrid grid;
    PathFinder finder;
    PathFinder* saved = g_pathFinder;
    g_pathFinder = &finder;
    g_gameData->UsePathfinding = true;
    g_gameData->MinTimBetweenPathfinding = 0.5f;
    // The fixture's grid is one unit a cell: the path window reaches some 24 units, not a leg of 250.
    Actor* guard = m.Add("MonsterMover", 40.0f, 35.0f);
    guard->SetGridPosition(guard->position);
    guard->guardPosition = WorldPos2(0, 20.0f, 20.0f);
    guard->isGuard = true;
    guard->activationTimer.remaining = 0.0f;
    guard->active = true;
    // At 4 units a second the 25 units take some 7 s; it is back well within 30.
    for (int tick = 0; tick < 20 * 30 && !WorldPos2::InRange(guard->position, guard->guardPosition, 2.0f); ++tick)
    {
        guard->UpdateBehaviors(0.05f);
        guard->UpdateMovement();
        m.Advance(0.05f);
    }
    EXPECT_TRUE(WorldPos2::InRange(guard->position, guard->guardPosition, 2.0f))
        << guard->position.x << " " << guard->position.y << " "
        << (guard->currentBehavior ? guard->currentBehavior->GetType() : -1) << " " << guard->destination.x << " "
        << guard->moving << " " << Movers::Get<BehaviorReturnHome>(guard)->CanStart();
    g_pathFinder = saved;
}

// The starter content with a path finder in place for a test's walks.
class ReturnHomeStarterTest : public SpawnStarterTest
{
protected:
    void SetUp() override
    {
        SpawnStarterTest::SetUp();
        m_savedFinder = g_pathFinder;
        g_pathFinder = &finder;
    }
    void TearDown() override
    {
        g_pathFinder = m_savedFinder;
        SpawnStarterTest::TearDown();
    }

    PathFinder finder;

private:
    PathFinder* m_savedFinder = nullptr;
};

// The starter town as a new game generates it, with its walls and houses: a guard led 1,000 units
// from its post walks home in legs, with the player beside it all the way, so that it may not be put
// home at once. Its town activities (a spell of work lasts minutes) are held off for the walk.
TEST_F(ReturnHomeStarterTest, ATownGuardLedAThousandUnitsAwayWalksBackToItsPost)
{
    StarterTownWorld w;
    ASSERT_TRUE(w.started);
    const int town = w.player->position.cell;
    w.Enter(town);
    ASSERT_TRUE(g_world->IsLevelGenerated(town));

    std::vector<Actor*> guards = w.Actors("MonsterTownGuard");
    ASSERT_FALSE(guards.empty());
    Actor* guard = guards.front();
    // A town character takes its post where it stands at its first step.
    if (!guard->hasGuardPost)
        guard->SetGuardPosition(guard->position);
    const WorldPos2 post = guard->guardPosition;
    ASSERT_EQ(post.cell, town);
    const float side = float(CurrentLevelGeometry().cellsX) * g_gameData->GridSize;
    WorldPos2 away;
    bool found = false;
    for (int direction = 0; direction < 16 && !found; ++direction)
    {
        const float angle = float(direction) * 3.14159265f / 8.0f;
        WorldPos2 p = WorldPos2::Offset(post, Vec2(1000.0f * std::cos(angle), 1000.0f * std::sin(angle)));
        if (p.x < 40.0f || p.y < 40.0f || p.x > side - 40.0f || p.y > side - 40.0f)
            continue;
        found = g_game->FindValidPosition(p, 3, away, guard, false, false, false, 0) &&
                WorldPos2::Distance(away, post) > 950.0f;
    }
    ASSERT_TRUE(found);
    // The town's monsters (the outlaws its blocks spawn as the player comes by) would draw the guard
    // into fights on the way.
    const auto clearMonsters = [&] {
        for (const EntitySlot& slot : w.server.game->entities)
            if (auto* monster = dynamic_cast<Actor*>(slot.entity); monster && !monster->IsNpc())
                w.server.game->DeleteEntity(monster, true);
    };
    guard->Relocate(away, false);
    guard->SetGridPosition(away);
    // Awake, as one that has just walked with the player.
    guard->activationTimer.remaining = 0.0f;
    guard->active = true;
    for (BehaviorBase* b : guard->behaviors)
        if (auto* activity = dynamic_cast<BehaviorActivity*>(b))
        {
            activity->checkTimer.armed = true;
            activity->checkTimer.duration = activity->checkTimer.remaining = 1.0e6f;
        }
    // The player walks a little behind the guard, on the side away from its post.
    const auto accompany = [&] {
        Vec2 back = WorldPos2::Difference(post, guard->position);
        back.Normalize();
        w.player->SetPosition(WorldPos2::Offset(guard->position, back * 150.0f));
    };

    // At the guard's walking pace (some 20 units a second) the straight way takes about 50 s.
    const float endDistance = 24.0f + 2.0f * g_gameData->GridSize;
    float longestStep = 0.0f;
    int tick = 0;
    for (; tick < 20 * 90 && !WorldPos2::InRange(guard->position, post, endDistance); ++tick)
    {
        accompany();
        clearMonsters();
        const WorldPos2 before = guard->position;
        w.server.game->Update(0.05f);
        longestStep = std::max(longestStep, WorldPos2::Distance(before, guard->position));
    }
    EXPECT_TRUE(WorldPos2::InRange(guard->position, post, endDistance))
        << "from " << away.x << " " << away.y << " to " << post.x << " " << post.y << ": at " << guard->position.x
        << " " << guard->position.y << ", behaviour "
        << (guard->currentBehavior ? guard->currentBehavior->GetType() : -1) << " target " << (guard->GetTarget() ? guard->GetTarget()->GetEntryName() : "-") << " tick " << tick;
    // Walked, never put home.
    EXPECT_LT(longestStep, g_gameData->GridSize);
    EXPECT_GT(tick, 20 * 30);
}

TEST(BehaviorMovesTest, FollowersStartBeyondMaxRangeAndStopInsideTheOptimalRange)
{
    Movers m;
    Actor* leader = m.Add("MonsterMover", 10.0f, 10.0f);
    Actor* f = m.Add("MonsterMover", 21.0f, 10.0f);
    ASSERT_TRUE(Sentient::AttachFollower(f, leader, -1, false));
    auto* follow = Movers::Get<BehaviorFollowLeader>(f);
    EXPECT_TRUE(follow->CanStart());
    f->position.x = 19.0f;
    EXPECT_FALSE(follow->CanStart());
    follow->Start();
    EXPECT_TRUE(f->sprinting);
    EXPECT_EQ(f->followTarget.Get(), leader);
    for (const auto& [x, runs] : std::vector<std::pair<float, bool>>{{19.0f, true}, {14.0f, true}, {13.9f, false}})
    {
        f->position.x = x;
        EXPECT_EQ(follow->ShouldContinue(), runs) << x;
    }
    follow->Stop();
    EXPECT_FALSE(f->sprinting);
}

TEST(BehaviorMovesTest, TheFormationLooksAheadOnlyForALeaderLaterInTheTable)
{
    Movers m;
    Actor* early = m.Add("MonsterCaptain", 50.0f, 50.0f);
    Actor* follower = m.Add("MonsterMover", 50.0f, 40.0f);
    Actor* late = m.Add("MonsterCaptain", 50.0f, 50.0f);
    ASSERT_LT(early->entityId, follower->entityId);
    ASSERT_GT(late->entityId, follower->entityId);
    for (Actor* l : {early, late})
    {
        l->facing = 0.0f;
        l->currentSpeed = 20.0f;
    }
    ASSERT_TRUE(Sentient::AttachFollower(follower, early, -1, false));
    ASSERT_NE(follower->GetLeaderFormation(), nullptr);
    const WorldPos2 behindEarly = follower->GetFormationPosition();
    Sentient::DetachFollower(follower, early);
    ASSERT_TRUE(Sentient::AttachFollower(follower, late, -1, false));
    const WorldPos2 behindLate = follower->GetFormationPosition();
    // One tick at 20 a second moves the slot one unit along the leader's facing.
    EXPECT_NEAR(behindLate.x - behindEarly.x, 1.0f, 0.01f);
    EXPECT_NEAR(behindLate.y, behindEarly.y, 0.01f);
    // Far out of its place it is out of formation, and the follow behaviour wants to start.
    EXPECT_TRUE(follower->IsOutOfFormation());
    EXPECT_TRUE(Movers::Get<BehaviorFollowLeader>(follower)->CanStart());
    follower->position = behindLate;
    EXPECT_FALSE(follower->IsOutOfFormation());
}

TEST(BehaviorMovesTest, ARaiderKeepsTwiceTheMinRangeFromItsLeader)
{
    Movers m;
    auto* raider = new ActorCovenant;
    auto* victim = new ActorCovenant;
    m.c.server.game->AddCovenant(raider);
    m.c.server.game->AddCovenant(victim);
    Actor* leader = m.Add("MonsterMover", 10.0f, 10.0f);
    Actor* f = m.Add("MonsterMover", 15.0f, 10.0f);
    ASSERT_TRUE(Sentient::AttachFollower(f, leader, -1, false));
    auto* avoid = Movers::Get<BehaviorAvoidLeader>(f);
    EXPECT_FLOAT_EQ(avoid->EffectiveMinRange(), 3.0f);
    EXPECT_FALSE(avoid->CanStart());
    f->SetCovenantIndex(raider->index);
    raider->members.emplace_back(f);
    raider->raidTarget = victim->index;
    raider->SetRelationState(victim->index, CovenantTreaty::Raid);
    EXPECT_FLOAT_EQ(avoid->EffectiveMinRange(), 6.0f);
    EXPECT_TRUE(avoid->CanStart());
    WorldPos2 p;
    ASSERT_TRUE(avoid->PickAvoidPoint(p));
    EXPECT_NEAR(WorldPos2::Distance(p, leader->position), 7.5f, 0.01f);
}

TEST(BehaviorMovesTest, DangerIsSoughtAfterTheFirstSecondAndOnlyFromHostileShots)
{
    Movers m;
    Actor* a = m.Add("MonsterMover", 50.0f, 50.0f);
    auto* avoid = Movers::Get<BehaviorAvoidDanger>(a);
    auto* shot = new Projectile;
    shot->position = WorldPos2(0, 60.0f, 50.0f);
    ASSERT_GE(m.c.server.game->AddEntity(shot, 0, true), 0);
    EXPECT_FALSE(avoid->CanStart());
    EXPECT_GE(avoid->startTimer.remaining, 1.0f);
    EXPECT_LE(avoid->startTimer.remaining, 1.1f);
    avoid->startTimer.remaining = 0.0f;
    EXPECT_TRUE(avoid->CanStart()); // no shooter: a danger
    EXPECT_EQ(avoid->danger.Get(), shot);
    Actor* friendShooter = m.Add("MonsterMover", 40.0f, 40.0f);
    shot->SetOwner(friendShooter);
    EXPECT_FALSE(avoid->CanStart());
    a->RaiseAlarm(); // its own shot hit: it steps off its spot
    EXPECT_TRUE(avoid->CanStart());
    EXPECT_EQ(avoid->danger.Get(), a);
}

TEST(BehaviorMovesTest, DamagePercentsAddTheirTypesFromThePhysicalRange)
{
    Movers m;
    Actor* a = m.Add("MonsterMover", 50.0f, 50.0f);
    DamageList list;
    list.AddRange(DamageType::Physical, 10, 20);
    a->ApplyDamagePercents(list);
    int lo = 0;
    int hi = 0;
    ASSERT_TRUE(list.HasDamageOfType(DamageType::Fire));
    for (int i = 0; i < list.Count(); ++i)
    {
        int type = 0;
        list.GetRangeAt(i, lo, hi, type);
        if (type == DamageType::Fire)
        {
            EXPECT_EQ(lo, 7); // 7.5 cut
            EXPECT_EQ(hi, 15);
        }
        if (type == DamageType::Physical)
        {
            EXPECT_EQ(lo, 10); // no physical percentage given: the range stays
            EXPECT_EQ(hi, 20);
        }
    }
}

TEST(BehaviorMovesTest, AStarbaseGuardsItsPlanetFromWithinOneAndAHalfOrbits)
{
    Movers m;
    g_gameData->StarbaseDistanceFromPlanet = 20.0f;
    Actor* planet = m.Add("MonsterMover", 50.0f, 50.0f);
    Actor* starbase = m.Add("MonsterStarbase", 50.0f, 50.0f);
    ASSERT_TRUE(Sentient::AttachFollower(starbase, planet, -1, false));
    EXPECT_EQ(planet->FindStarbaseFollower(), starbase);
    for (const auto& [orbits, guards] : std::vector<std::pair<float, bool>>{{1.4f, true}, {1.5f, false}})
    {
        starbase->position.x = 50.0f + orbits * 20.0f;
        EXPECT_EQ(planet->HasGuardingFollower(), guards) << orbits;
    }
    starbase->covenantTask = Actor::kGuardTask; // a guard on duty guards from anywhere
    EXPECT_TRUE(planet->HasGuardingFollower());
    starbase->health = 0; // the dead guard nothing
    EXPECT_FALSE(planet->HasGuardingFollower());
}

TEST(ActorAnswersTest, OnlyARecruiterWithoutFollowersRecruitsAndNeverAUniqueMonster)
{
    Movers m;
    g_gameData->LoadCovenantDefinitions();
    auto* covenant = new ActorCovenant;
    m.c.server.game->AddCovenant(covenant);
    covenant->SetDefinitionIndex(g_gameData->FindCovenantDefinitionIndex("CovenantRecruiters"));
    Actor* recruiter = m.Add("MonsterMover", 50.0f, 50.0f);
    Actor* unique = m.Add("MonsterMoverKing", 52.0f, 50.0f);
    Actor* plain = m.Add("MonsterMover", 54.0f, 50.0f);
    unique->rarity = MonsterRarity::Unique; // as the spawn system gives it
    EXPECT_FALSE(recruiter->TryRecruitMonster(plain)); // no covenant, no recruit data yet
    recruiter->SetCovenantIndex(covenant->index);
    recruiter->hasRecruitData = true;
    ASSERT_TRUE(recruiter->CanRecruitMonsters());
    EXPECT_FALSE(recruiter->TryRecruitMonster(unique));
    EXPECT_EQ(unique->GetLeader(), nullptr);
    EXPECT_TRUE(recruiter->TryRecruitMonster(plain));
    EXPECT_EQ(plain->GetLeader(), recruiter);
    EXPECT_EQ(plain->GetCovenantIndex(), covenant->index);
    Actor* another = m.Add("MonsterMover", 56.0f, 50.0f);
    EXPECT_FALSE(recruiter->TryRecruitMonster(another)); // one follower at most
}

TEST(ActorAnswersTest, ImmunitiesTitlesKillValuesAndTriggers)
{
    Movers m;
    Actor* a = m.Add("MonsterMover", 50.0f, 50.0f);
    a->immunities.clear();
    a->ReadImmunities(g_gameData->FindMonsterArchetype("ArchetypeImmune")->Entry);
    // Only the named enhancements count: a missing name and an entry of another kind are skipped.
    EXPECT_EQ(a->immunities, std::vector<std::string>{"EffectBrave"});
    EXPECT_TRUE(a->IsImmuneToEffect(g_database->FindEntry("EffectBrave")));
    a->immunities.clear(); // the title below needs the effect on it

    // One effect gives a prefix or a suffix, never both; a unique's suffix is its Major enhancement's.
    Actor* lord = m.Add("MonsterMoverLord", 60.0f, 50.0f);
    for (Actor* titled : {a, lord})
        for (const char* effect : {"EffectBrave", "EffectGrim", "EffectFierce"})
            ASSERT_TRUE(titled->ApplyEffectAtOwnLevel(g_database->FindEntry(effect))) << effect;
    struct Case
    {
        Actor* actor;
        int rarity;
        const char* prefix;
        const char* suffix;
    };
    for (const Case& c : {Case{a, 0, "", ""}, Case{a, 1, "Brave", ""}, Case{a, 3, "Brave", "the Grim"},
                          Case{a, 5, "", "the Grim"}, Case{lord, 3, "Brave", "the Fierce"},
                          Case{lord, 5, "", "the Fierce"}})
    {
        c.actor->rarity = c.rarity;
        std::string prefix;
        std::string suffix;
        c.actor->GetTitleParts(prefix, suffix);
        EXPECT_EQ(prefix, c.prefix) << c.actor->monsterType->Name << " " << c.rarity;
        EXPECT_EQ(suffix, c.suffix) << c.actor->monsterType->Name << " " << c.rarity;
    }
    a->rarity = 3;
    EXPECT_EQ(a->GetDisplayName(false, true), "Brave Mover the Grim");
    EXPECT_EQ(a->GetDisplayName(false, false), "Mover");

    // The quest record names as many enhancements as it counts.
    MessageBuffer record;
    a->WriteQuestRecord(record);
    record.position = 0;
    EXPECT_EQ(record.ReadString(), "MonsterMover");
    record.ReadInt();
    record.ReadInt();
    ASSERT_EQ(record.ReadInt(), 3);
    for (const char* effect : {"EffectBrave", "EffectGrim", "EffectFierce"})
        EXPECT_EQ(record.ReadString(), effect);

    // A trigger of another name leaves it calm; its own makes it hate the one who set it off.
    Player* p = m.AddPlayer(60.0f, 50.0f);
    a->monsterType->TriggerName = "Ambush";
    a->OnTriggered(p, "Other");
    EXPECT_EQ(a->FindHateEntry(p), nullptr);
    a->OnTriggered(p, "ambush");
    ASSERT_NE(a->FindHateEntry(p), nullptr);
    a->OnEnemyKilled(p);
    EXPECT_EQ(a->FindHateEntry(p), nullptr);
}

TEST(ActorAnswersTest, AnActorsOwnAttachmentsTakeTheTopSlotsAndTheSameVariantsEachTime)
{
    Movers m;
    Game& game = *m.c.server.game;
    // The monster lists were read before the attachments: hand the types theirs.
    g_gameData->LoadAttachments();
    const Attachment* lamp = g_gameData->FindAttachment("AttachmentLamp");
    const Attachment* charm = g_gameData->FindAttachment("AttachmentCharm");
    ASSERT_TRUE(lamp && charm && charm->Variants.size() == 2);
    g_gameData->FindMonsterType("MonsterBearer")->Attachments = {const_cast<Attachment*>(lamp)};
    for (const char* archetype : {"ArchetypeBearer", "ArchetypeBare"})
        g_gameData->FindMonsterArchetype(archetype)->Attachments = {const_cast<Attachment*>(charm)};

    auto add = [&](const char* type, uint32_t nameListIndex, int cell)
    {
        Actor* a = m.c.Make(type, 1);
        a->nameListIndex = nameListIndex;
        a->position = a->gridPosition = WorldPos2(cell, 50.0f, 50.0f);
        EXPECT_GE(game.AddEntity(a, 0, false), 0);
        return a;
    };
    auto models = [](const Actor* a)
    {
        std::vector<std::string> out;
        for (const SafePointer& cell : a->children)
            if (const Entity* child = cell.GetAs<Entity>())
            {
                EXPECT_EQ(child->parentEntity, a->entityId);
                out.push_back(child->modelName + "@" + std::to_string(child->entityId));
            }
        return out;
    };
    m.levels.world.GetLevel(1)->SetSeed(4321);
    game.elapsed = GameTime(); // a world just made: no slot has waited out its reuse time yet
    Actor* before = m.Add("MonsterMover", 10.0f, 10.0f);
    Actor* bearer = add("MonsterBearer", 7, 1);
    Actor* after = m.Add("MonsterMover", 20.0f, 10.0f);
    // The type's list first, then the archetype's, from the top of the table down (under the home
    // objects' block); the next actor takes the id it would have had without them.
    const std::vector<std::string> worn = models(bearer);
    ASSERT_EQ(worn.size(), 2u);
    EXPECT_EQ(worn[0], "Models/lamp.mdl@" + std::to_string(Game::kEntitySlots - Game::kHomeObjectSlots - 1));
    EXPECT_EQ(after->entityId, bearer->entityId + 1);
    EXPECT_EQ(before->entityId + 1, bearer->entityId);
    // The same name index wears the same variant.
    for (int i = 0; i < 3; ++i)
    {
        const std::vector<std::string> again = models(add("MonsterBearer", 7, 1));
        ASSERT_EQ(again.size(), 2u);
        EXPECT_EQ(again[1].substr(0, again[1].find('@')), worn[1].substr(0, worn[1].find('@')));
    }
    // Later, with slots old enough to take, the highest of them.
    game.elapsed = GameTime::AddSeconds(GameTime(), 10.0f);
    EXPECT_EQ(models(add("MonsterBearer", 7, 1))[0], "Models/lamp.mdl@" + std::to_string(Game::kEntitySlots - Game::kHomeObjectSlots - 9));
    // Loading makes none; the archetype's "NoAttachments" none at all.
    bearer->OnAdded(1);
    EXPECT_EQ(models(bearer).size(), 2u);
    EXPECT_TRUE(models(add("MonsterBare", 7, 1)).empty());

    // "NameSeedFromLevel": the name of the level it stands on; none outside the table.
    EXPECT_EQ(bearer->nameSeed, 4321u);
    EXPECT_EQ(m.levels.world.GetLevelNameSeed(-1), 0u);
    EXPECT_EQ(m.levels.world.GetLevelNameSeed(2), 0u);
}

TEST(ActorAnswersTest, TheLearnedSkillsBlockIsReadFromVersion159On)
{
    Movers m;
    Actor* a = m.Add("MonsterMover", 50.0f, 50.0f);
    const int before = a->skills->Count();
    for (const int version : {158, 159})
    {
        MessageBuffer block;
        block.WriteInt(1);
        block.WriteString("SkillFive");
        block.position = 0;
        EXPECT_TRUE(a->ReadLearnedSkills(version, block));
        EXPECT_EQ(block.position, version < 159 ? 0 : block.Size()) << version;
    }
    EXPECT_NE(a->skills->FindSkillByName("SkillFive"), nullptr);
    EXPECT_GE(a->skills->Count(), before);
    MessageBuffer damaged;
    damaged.WriteInt(-3);
    damaged.position = 0;
    EXPECT_FALSE(a->ReadLearnedSkills(200, damaged));
}

TEST(ActorAnswersTest, AKillIsWorthTheRarityTimesTheArchetypeAndNothingOnceLooted)
{
    Movers m;
    Actor* a = m.Add("MonsterImmune", 50.0f, 50.0f);
    g_gameData->XpMultMonster[0] = 1.5f;
    g_gameData->ScoreMultMonster[0] = 0.25f;
    EXPECT_FLOAT_EQ(a->GetXpValue(), 3.0f);
    EXPECT_EQ(a->GetScoreValue(), 3); // 2.5 rounds up
    a->lootDropped = true;
    EXPECT_EQ(a->GetScoreValue(), 0);
    EXPECT_FLOAT_EQ(a->GetXpMultiplier(), 1.0f); // no covenant: no recruit bonus
}

TEST(BehaviorMovesTest, AMemberRunningInFearIsToldToItsPlayerUnderASafeName)
{
    Movers m;
    auto* covenant = new PlayerCovenant;
    m.c.server.game->AddCovenant(covenant);
    Player* player = m.AddPlayer(80.0f, 50.0f);
    player->covenantIndex = covenant->index;
    covenant->leader = player;
    m.c.server.host.clients.emplace_back();
    m.c.server.host.clients.back().playerId = player->entityId;
    Actor* npc = m.Add("MonsterVillager", 50.0f, 50.0f);
    npc->SetCovenantIndex(covenant->index);
    npc->name = "Bo \"the\" $$Key$$";
    Target(npc, player);
    auto* retreat = Movers::Get<BehaviorRetreat>(npc);
    retreat->useMorale = true;
    npc->morale = -5.0f;
    ASSERT_TRUE(retreat->CanStart());
    retreat->Start();
    std::string ran;
    for (const std::string& line : m.c.server.host.clients.front().QueuedLines())
        if (line.find("NpcRanAway") != std::string::npos)
            ran = line;
    ASSERT_FALSE(ran.empty());
    EXPECT_EQ(std::count(ran.begin(), ran.end(), '"'), 2) << ran; // no quote of the name ends the field
    EXPECT_NE(ran.find("Bo 'the'"), std::string::npos) << ran;
}
