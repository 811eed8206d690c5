/*
 * Runs parts of an actor's tick, or the whole of it, and checks what it decides: which behaviour
 * runs, whether it stays active, whom it senses and targets, and where it faces. Some cases put
 * RecordingBehavior objects into the behaviour list and compare the logged calls; others place a
 * player and a monster in a level and call Update once. Setting activationTimer.remaining to 0
 * makes the activation check due at once, so these cases do it before the call. Actors on the
 * stack drop their hate list or covenant index before they are destroyed, because the player and
 * covenant they refer to belong to the game.
 */
#include "server/creatures/Actor.h"

#include "content/Database.h"
#include "gamedata/MonsterArchetype.h"
#include "core/LogSystem.h"
#include "server/creatures/CreatureTestSupport.h"
#include "server/FactionSystem.h"
#include "server/covenants/Covenant.h"
#include "server/covenants/RelationshipRecord.h"
#include "server/game/Weather.h"
#include "server/player/Player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using creaturetest::CreatureServer;
using creaturetest::RecordingBehavior;

namespace
{
// An actor driven by three recording behaviours A, B and C, in that order.
struct Mind
{
    // List order is priority order, so A outranks B and B outranks C. The behaviours go straight
    // into the list, which is why the owner is set by hand.
    Mind()
    {
        for (const char* name : {"A", "B", "C"})
        {
            auto* b = new RecordingBehavior(name, ActorBehavior::Idle, log);
            b->owner = &actor;
            actor.behaviors.push_back(b);
        }
    }
    // The cast holds because the constructor puts nothing but RecordingBehavior objects into the
    // list. The index is not checked and must be 0 to 2.
    RecordingBehavior& At(int i) { return *static_cast<RecordingBehavior*>(actor.behaviors[std::size_t(i)]); }
    // Swapping empties the shared log, so each call returns just the lines written since the one
    // before.
    std::vector<std::string> Take()
    {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }

    // Declared before the actor, so it is built first and destroyed last. The behaviours in the
    // actor's list write into it and must not outlive it.
    std::vector<std::string> log;
    Actor actor;
};

using Lines = std::vector<std::string>;
} // namespace

TEST(ActorTickTest, AnEarlierBehaviourPreemptsAndLaterOnesAreNotAsked)
{
    CreatureServer c;
    Mind m;
    // Nothing is running yet, so the list is asked from the front until one agrees: A refuses, B
    // accepts and is started and updated in the same tick. C is not reached.
    m.At(1).canStart = true;
    m.actor.UpdateBehaviors(0.05f);
    EXPECT_EQ(m.Take(), (Lines{"A.CanStart", "B.CanStart", "B.Start", "B.Update"}));

    m.At(2).canStart = true; // C stands after the current B: never asked
    m.actor.UpdateBehaviors(0.05f);
    EXPECT_EQ(m.Take(), (Lines{"A.CanStart", "B.Update"}));

    m.At(0).canStart = true;
    m.At(1).done = true;
    m.actor.UpdateBehaviors(0.05f);
    // The running behaviour is stopped before its successor starts, so two are not active at once.
    // The successor gets its first update without waiting for another tick.
    EXPECT_EQ(m.Take(), (Lines{"A.CanStart", "B.Stop", "A.Start", "A.Update"}));
    EXPECT_EQ(m.actor.currentBehavior, &m.At(0));
}

TEST(ActorTickTest, AnUninterruptibleBehaviourHoldsAndADroppedOneWaitsATick)
{
    CreatureServer c;
    Mind m;
    m.At(1).canStart = true;
    m.actor.UpdateBehaviors(0.05f);
    // Discards the lines of the starting tick, so the next comparison sees one tick alone.
    m.Take();

    // B now refuses to continue and A could take over, yet the uninterruptible flag outweighs
    // both: B is updated and A is not even asked.
    m.At(1).uninterruptible = true;
    m.At(1).shouldContinue = false;
    m.At(0).canStart = true;
    m.actor.UpdateBehaviors(0.05f);
    EXPECT_EQ(m.Take(), (Lines{"B.Update"}));

    // Released: B stops and is passed over although it could start; A is not startable now either.
    m.At(1).uninterruptible = false;
    m.At(0).canStart = false;
    m.actor.UpdateBehaviors(0.05f);
    // B had refused to continue all along, and with the hold gone it is stopped first. The search
    // then asks A and C but skips B, which leaves no current behaviour for this tick.
    EXPECT_EQ(m.Take(), (Lines{"B.Stop", "A.CanStart", "C.CanStart"}));
    EXPECT_EQ(m.actor.currentBehavior, nullptr);

    // The skip lasts a single tick: B is asked again in its usual place after A and starts afresh.
    m.At(1).shouldContinue = true;
    m.actor.UpdateBehaviors(0.05f);
    EXPECT_EQ(m.Take(), (Lines{"A.CanStart", "B.CanStart", "B.Start", "B.Update"}));
}

TEST(ActorTickTest, EventsReachTheCurrentBehaviourAndTheOthersInListOrder)
{
    CreatureServer c;
    Mind m;
    m.At(1).canStart = true;
    m.actor.UpdateBehaviors(0.05f);
    m.Take();
    m.actor.SendBehaviorEvent(SimpleEvent::PathFindingSuccess, 0);
    // The number 5 is the logged value of the event and 0 its argument. B is current and gets
    // OnEvent; the idle ones get OnEventInactive. Delivery follows the list and does not put the
    // current behaviour first.
    EXPECT_EQ(m.Take(), (Lines{"A.OnEventInactive 5 0", "B.OnEvent 5 0", "C.OnEventInactive 5 0"}));
}

TEST(ActorTickTest, FarFromPlayersASleeperGoesInactiveAndForgetsButAFighterStaysAwake)
{
    CreatureServer c;
    auto* player = new Player;
    // At 5000 units the player lies far beyond the idle distance of 2000 set on the actor below,
    // so distance alone would allow it to go inactive.
    player->position = WorldPos2(0, 5000.0f, 0.0f);
    ASSERT_GE(c.server.game->AddEntity(player, 0, false), 0);
    for (const auto& [code, staysActive] :
         {std::pair{int(ActorBehavior::Sleep), false}, {int(ActorBehavior::Melee), true}})
    {
        // Outlives the actor declared after it, whose behaviour writes here.
        std::vector<std::string> log;
        Actor actor;
        actor.position = WorldPos2(0, 0.0f, 0.0f);
        actor.idleDistance = 2000.0f;
        auto* current = new RecordingBehavior("X", code, log);
        actor.behaviors.push_back(current);
        // Made current by hand, because UpdateActivation is called alone and no behaviour is
        // chosen for it.
        actor.currentBehavior = current;
        actor.active = true;
        // Gives the sleeper something to forget: going inactive must empty the hate list, while
        // the fighter has to keep this entry.
        actor.AddToHateList(player);
        actor.activationTimer.remaining = 0.0f;
        actor.UpdateActivation();
        EXPECT_EQ(actor.active, staysActive) << code;
        EXPECT_EQ(actor.hateList.empty(), !staysActive) << code;
        // Far from every player the next check comes after twice the usual wait.
        EXPECT_GE(actor.activationTimer.remaining, 1.5f);
        // The fighter still hates the player here. The entry is dropped before the actor leaves
        // scope, since the player stays in the game for the next round.
        actor.ClearHateList();
    }
}

TEST(ActorTickTest, AWokenMonsterSensesAHostilePlayerAndChasesIt)
{
    CreatureServer c;
    c.server.game->CreateLevelStates(1);
    auto* player = new Player;
    player->position = WorldPos2(0, 20.0f, 10.0f);
    player->maxHealth = player->health = 10;
    ASSERT_GE(c.server.game->AddEntity(player, 0, false), 0);
    Actor* actor = c.Make("MonsterGrunt", 1);
    actor->position = WorldPos2(0, 10.0f, 10.0f);
    ASSERT_GE(c.server.game->AddEntity(actor, 0, false), 0);
    actor->activationTimer.remaining = 0.0f;
    // One update has to carry the whole chain in order: the due check wakes the actor, the scan
    // finds the player 10 units away and makes it the target, the melee behaviour is picked
    // because of that target, and its first update sets the actor moving. A step put off to the
    // next tick would fail one of the checks below.
    actor->Update(0.05f);
    EXPECT_TRUE(actor->active);
    EXPECT_EQ(actor->GetTarget(), player);
    ASSERT_NE(actor->currentBehavior, nullptr);
    EXPECT_EQ(actor->currentBehavior->GetType(), ActorBehavior::Melee);
    EXPECT_TRUE(actor->moving);
}

TEST(ActorTickTest, AHatedFactionIsNoticedFartherAndStormsShortenTheSightAtBothEnds)
{
    CreatureServer c;
    c.server.game->CreateLevelStates(1);
    auto* player = new Player;
    player->position = WorldPos2(0, 100.0f, 10.0f);
    ASSERT_GE(c.server.game->AddEntity(player, 0, false), 0);
    Actor* actor = c.Make("MonsterGrunt", 1);
    actor->position = WorldPos2(0, 10.0f, 10.0f);
    ASSERT_GE(c.server.game->AddEntity(actor, 0, false), 0);
    player->SetStat(CharacterStat::Level, actor->GetStat(CharacterStat::Level)); // no level factor
    FactionSystem factions;
    // The global is pointed at a local object for this test and put back at the end, before the
    // local one is destroyed.
    FactionSystem* savedFactions = g_factionSystem;
    g_factionSystem = &factions;
    const float plain = actor->GetAggressionRange(player);
    // This plain range is the yardstick for the rest. Each later value is it times the factors
    // then in force, so a factor has to be taken away again before the next is measured.
    EXPECT_FLOAT_EQ(plain, actor->GetBaseAggressionRange());

    // The neutral standing made the hate level: a quarter more.
    factions.MaxHateReputation = FactionSystem::kNeutralReputation + 1.0f;
    EXPECT_FLOAT_EQ(actor->GetAggressionRange(player), plain * 1.25f);
    // Puts the threshold back below the neutral standing, so the quarter does not mix into the
    // measurements that follow.
    factions.MaxHateReputation = 0.0f;

    // Busy opening something in clear weather: half again as noticeable.
    player->StartTimedEvent("UseEntity", 9, 5.0f);
    EXPECT_FLOAT_EQ(actor->GetAggressionRange(player), plain * 1.5f);
    // Ends the half-again factor of the busy player. Left running, it would also scale the storm
    // results.
    c.server.game->CancelEventsFor(player);

    // A full storm over the actor only, then over both: its sight factor counts at each end.
    Weather& weather = *c.server.game->weather;
    // At full storm the sight factor falls to this value, so one storm end halves the range.
    weather.settings.WorstSightDistanceMultIntensity = 0.5f;
    weather.settings.MaxTotalIntensity = 1.0f;
    weather.settings.MaxFrontIntensity = 1.0f;
    // The front is put together by hand instead of being spawned by the weather. Its slot in the
    // list and the count of active fronts therefore both have to be set here and agree.
    weather.fronts.assign(1, nullptr);
    auto* front = new WeatherFront(&weather);
    front->centre = actor->position;
    front->intensity = 1.0f;
    front->innerRadius = 20.0f;
    front->outerRadius = 21.0f;
    front->fullTime = 1000.0f;
    // The remaining time equals the duration, so the front stands at the start of its full
    // strength while the ranges are read.
    front->fullStrength.armed = true;
    front->fullStrength.duration = front->fullStrength.remaining = 1000.0f;
    weather.fronts[0] = front;
    ++weather.activeFronts;
    // These two fix the inputs: 0.5 at the actor and 1.0 at the player. The range below must then
    // be 0.5 x 1.0 of the plain one.
    ASSERT_FLOAT_EQ(weather.GetSightDistanceMult(actor->position), 0.5f);
    ASSERT_FLOAT_EQ(weather.GetSightDistanceMult(player->position), 1.0f);
    EXPECT_FLOAT_EQ(actor->GetAggressionRange(player), plain * 0.5f);
    // The player is 90 units from the centre. A radius of 20 left it in clear air; 200 covers both
    // ends, and 0.5 x 0.5 gives a quarter.
    front->innerRadius = 200.0f;
    front->outerRadius = 201.0f;
    EXPECT_FLOAT_EQ(actor->GetAggressionRange(player), plain * 0.25f);
    g_factionSystem = savedFactions;
}

TEST(ActorTickTest, AFoeAtAUsableObjectMayHaveTheObjectTurnedOn)
{
    struct Case
    {
        int usable;
        float chance;
        bool turnsOnObject;
    };
    // Chances of 1 and 0 take the luck out of the draw. The last row shows that even a certain
    // chance does nothing when the object is not usable.
    const Case cases[] = {{1, 1.0f, true}, {1, 0.0f, false}, {0, 1.0f, false}};
    for (const Case& k : cases)
    {
        // The object's definition differs by case and goes in with the database text, so each case
        // needs a server of its own.
        CreatureServer c(std::string("ObjectWell\n{\n\tUsableObject ") + std::to_string(k.usable) + "\n}\n");
        c.server.game->CreateLevelStates(1);
        auto* well = new Entity;
        well->SetEntry(g_database->FindEntry("ObjectWell"));
        well->position = WorldPos2(0, 22.0f, 10.0f);
        well->maxHealth = well->health = 50;
        ASSERT_GE(c.server.game->AddEntity(well, 0, false), 0);
        auto* player = new Player;
        player->position = WorldPos2(0, 20.0f, 10.0f);
        player->maxHealth = player->health = 10;
        // Marks the player as busy with the well, which stands 2 units beyond it. This link is how
        // the monster gets from its foe to the object.
        player->interactionTarget = well;
        ASSERT_GE(c.server.game->AddEntity(player, 0, false), 0);
        Actor* actor = c.Make("MonsterGrunt", 1);
        actor->archetype->ChanceToAttackEnemyUseObjects = k.chance;
        actor->position = WorldPos2(0, 10.0f, 10.0f);
        ASSERT_GE(c.server.game->AddEntity(actor, 0, false), 0);
        actor->activationTimer.remaining = 0.0f;
        actor->Update(0.05f);
        EXPECT_EQ(actor->GetTarget(), k.turnsOnObject ? static_cast<Entity*>(well) : player) << k.usable << k.chance;
        // The object has to enter the hate list as a foe in its own right; when the draw fails or
        // the object is not usable, it must leave no entry there.
        EXPECT_EQ(actor->FindHateEntry(well) != nullptr, k.turnsOnObject);
    }
}

// A fighter launched from a bay goes a second after its leader no longer carries one; any other
// follower stays.
TEST(ActorTickTest, AFighterWhoseLeaderLostItsBayIsDeleted)
{
    CreatureServer c;
    c.server.game->CreateLevelStates(1);
    auto* player = new Player;
    player->position = WorldPos2(0, 40.0f, 10.0f);
    player->maxHealth = player->health = 10;
    ASSERT_GE(c.server.game->AddEntity(player, 0, false), 0);
    for (const bool fromBay : {false, true})
    {
        Actor* fighter = c.Make("MonsterGrunt", 1);
        fighter->position = WorldPos2(0, 10.0f, 10.0f);
        ASSERT_GE(c.server.game->AddEntity(fighter, 0, false), 0);
        // The leader is a player without a bay in both rounds, so the archetype flag is the single
        // difference between the fighter that stays and the one that goes.
        ASSERT_TRUE(fighter->SetLeader(player));
        // Both rounds make the same monster type on one server, so the archetype's flag is
        // remembered and put back after the update.
        const bool was = fighter->archetype->ComesFromFighterBay;
        fighter->archetype->ComesFromFighterBay = fromBay;
        EXPECT_FALSE(fighter->HasFighterBay());
        fighter->activationTimer.remaining = 0.0f;
        fighter->Update(0.05f);
        fighter->archetype->ComesFromFighterBay = was;
        // Deletion is only marked during the update, which is why the fighter can still be read
        // here.
        EXPECT_EQ(fighter->IsDeletePending(), fromBay) << "from a bay: " << fromBay;
    }
}

// Far from every player a sleeping member goes inactive, unless its errand or its covenant's raid
// target keeps it awake.
TEST(ActorTickTest, AnErrandOrARaidTargetKeepsAMemberAwakeFarFromPlayers)
{
    CreatureServer c;
    auto* player = new Player;
    player->position = WorldPos2(0, 5000.0f, 0.0f);
    ASSERT_GE(c.server.game->AddEntity(player, 0, false), 0);
    auto* covenant = new Covenant;
    c.server.game->AddCovenant(covenant);
    struct Case
    {
        int task;
        int raidTarget;
        bool awake;
    };
    // A raid target of -1 means none, and 0 is a valid one. Task 3 shows that having a task is not
    // enough: of the tasks tried, 5 and 11 keep the member awake and 0 and 3 do not.
    for (const Case& k : {Case{0, -1, false}, Case{3, -1, false}, Case{5, -1, true}, Case{11, -1, true},
                          Case{0, 0, true}})
    {
        std::vector<std::string> log;
        Actor actor;
        actor.position = WorldPos2(0, 0.0f, 0.0f);
        actor.idleDistance = 2000.0f;
        // The covenant was added last, so its index is the list's size less one.
        actor.covenantIndex = int(c.server.game->covenants.size()) - 1;
        actor.covenantTask = k.task;
        // One covenant serves all the rounds, so its target is written anew each time and nothing
        // carries over from the case before.
        covenant->raidTarget = k.raidTarget;
        // Sleep is the behaviour that lets a distant actor go inactive, so staying awake can come
        // only from the task or the raid target.
        auto* current = new RecordingBehavior("X", ActorBehavior::Sleep, log);
        actor.behaviors.push_back(current);
        actor.currentBehavior = current;
        actor.active = true;
        actor.activationTimer.remaining = 0.0f;
        actor.UpdateActivation();
        EXPECT_EQ(actor.active, k.awake) << "task " << k.task << ", raid target " << k.raidTarget;
        actor.covenantIndex = -1;
    }
}

// A monster that cannot reach a foe it knows breaks the nearest object within 400 units unless that
// one is its own covenant's; without "AttackObjectsInWay" it leaves things be.
TEST(ActorTickTest, ABlockedMonsterTakesTheNearestBreakableObjectOfAnotherCovenant)
{
    struct Case
    {
        const char* what;
        bool attacksObjects;
        int nearOwner; // covenant index of the near barrel; the monster is of covenant 0
        int expected;  // 0 none, 1 the near barrel, 2 the far one
    };
    // When the nearest barrel belongs to the monster's own covenant the answer is none, not the
    // far barrel. The nearest object is chosen first and its owner is looked at afterwards, so the
    // search does not move on to the next one.
    const Case cases[] = {
        {"plain", true, -1, 1}, {"own barrel nearest", true, 0, 0}, {"flag off", false, -1, 0}};
    for (const Case& k : cases)
    {
        CreatureServer c;
        c.server.game->CreateLevelStates(1);
        c.server.game->AddCovenant(new Covenant);
        auto* player = new Player;
        player->position = WorldPos2(0, 300.0f, 10.0f);
        player->maxHealth = player->health = 10;
        ASSERT_GE(c.server.game->AddEntity(player, 0, false), 0);
        Entity* barrels[2] = {};
        // Seen from the actor at 10, the barrels are 50 and 190 units away, both within reach,
        // while the third object is 420 away.
        const float at[2] = {60.0f, 200.0f};
        for (int i = 0; i < 2; ++i)
        {
            barrels[i] = new Entity;
            barrels[i]->position = WorldPos2(0, at[i], 10.0f);
            barrels[i]->maxHealth = barrels[i]->health = 20;
            ASSERT_GE(c.server.game->AddEntity(barrels[i], 0, false), 0);
        }
        barrels[0]->covenantIndex = k.nearOwner;
        // Out of range: 400 units and more away.
        auto* beyond = new Entity;
        beyond->position = WorldPos2(0, 430.0f, 10.0f);
        beyond->maxHealth = beyond->health = 20;
        ASSERT_GE(c.server.game->AddEntity(beyond, 0, false), 0);

        Actor* actor = c.Make("MonsterGrunt", 1);
        actor->position = WorldPos2(0, 10.0f, 10.0f);
        ASSERT_GE(c.server.game->AddEntity(actor, 0, false), 0);
        actor->covenantIndex = 0;
        actor->archetype->AttackObjectsInWay = k.attacksObjects;
        actor->AddToHateList(player);
        // Being hated is not enough: the player is known but marked as out of reach, and that is
        // what sends the monster against objects.
        actor->FindHateEntry(player)->reachable = false;
        actor->AttackObjectInWay();
        actor->archetype->AttackObjectsInWay = false;
        // Barrel i matches the expected value i + 1, so an expected 0 demands that neither barrel
        // is hated.
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(actor->FindHateEntry(barrels[i]) != nullptr, k.expected == i + 1) << k.what << " " << i;
        EXPECT_EQ(actor->FindHateEntry(beyond), nullptr) << k.what;
        actor->covenantIndex = -1;
        actor->ClearHateList();
    }
}

// Idle town folk on the surface face the game's gathering point, or the town centre while it lies
// elsewhere; not when they moved this tick, nor asleep. A covenant's defender stands with its back to
// its lifestone.
TEST(ActorTickTest, IdleTownFolkFaceTheGatheringPointAndDefendersLookAwayFromTheirLifestone)
{
    // Comes before the server, so it is destroyed after it. The actor belongs to the game and its
    // behaviours write here.
    std::vector<std::string> log;
    CreatureServer c;
    servertest::ScopedLevelTable levels(1);
    c.server.game->CreateLevelStates(1);
    // Lets a single call to UpdateFacing finish the turn, so the checks need not wait for a
    // gradual one.
    g_gameData->CanEverChangeDirectionInstantly = true;
    levels.world.townCenterPosition = WorldPos2(0, 40.0f, 10.0f); // east of the actor
    Actor* actor = c.Make("MonsterGrunt", 1);
    ASSERT_GE(c.server.game->AddEntity(actor, 0, false), 0);
    actor->position = WorldPos2(0, 10.0f, 10.0f);
    actor->archetype->Npc = true;                // the fixture's own archetype, made for this test
    actor->SetStat(CharacterStat::Movement, 10); // it can turn
    ASSERT_TRUE(actor->CanTurn());
    auto* idle = new RecordingBehavior("I", ActorBehavior::Idle, log);
    auto* sleep = new RecordingBehavior("S", ActorBehavior::Sleep, log);
    actor->behaviors.push_back(idle);
    actor->behaviors.push_back(sleep);
    // Markers on the stack that are not added to the game: IsFacing is given them only as points
    // to compare with.
    Entity north, east;
    north.position = WorldPos2(0, 10.0f, 40.0f);
    east.position = levels.world.townCenterPosition;

    struct Case
    {
        const char* what;
        BehaviorBase* current;
        bool moved;
        int gatheringCell;
        const Entity* faced; // null: the facing stays as it was
    };
    // The gathering point lies 30 units north of the actor and the town centre 30 units east, so
    // the direction tells which was chosen. With the gathering point in cell 1 the choice falls to
    // the town centre. A null marker stands for no turn at all.
    const Case cases[] = {{"idle, gathering point on the surface", idle, false, 0, &north},
                          {"idle, gathering point underground", idle, false, 1, &east},
                          {"moved this tick", idle, true, 0, nullptr},
                          {"asleep", sleep, false, 0, nullptr}};
    for (const Case& k : cases)
    {
        c.server.game->gatheringPosition = WorldPos2(k.gatheringCell, 10.0f, 40.0f);
        actor->currentBehavior = k.current;
        actor->movedThisTick = k.moved;
        // A start value that none of the turns leads to, so an untouched facing can be told from a
        // new one.
        actor->facing = -123.0f;
        actor->UpdateFacing();
        if (k.faced)
            EXPECT_TRUE(actor->IsFacing(k.faced)) << k.what;
        else
            EXPECT_FLOAT_EQ(actor->facing, -123.0f) << k.what;
    }

    auto* covenant = new Covenant;
    c.server.game->AddCovenant(covenant);
    auto* lifestone = new Entity;
    lifestone->position = WorldPos2(0, 10.0f, 40.0f);
    ASSERT_GE(c.server.game->AddEntity(lifestone, 0, false), 0);
    covenant->lifestone = lifestone;
    actor->covenantIndex = int(c.server.game->covenants.size()) - 1;
    actor->isGuard = true;
    // A sleeping townsman did not turn above, but a guard must turn even while asleep: the duty to
    // look outward does not depend on the idle behaviour.
    actor->currentBehavior = sleep;
    actor->movedThisTick = false;
    actor->UpdateFacing();
    Entity south;
    // The lifestone is 30 units north of the actor, so this point 30 units south lies in the exact
    // opposite direction.
    south.position = WorldPos2(0, 10.0f, -20.0f);
    EXPECT_TRUE(actor->IsFacing(&south));
    actor->covenantIndex = -1;
}

// The covenant's duties are asked in order; the first that holds is the member's whole tick: no
// activation check, no sight scan, no target.
TEST(ActorTickTest, ATakenCovenantDutyEndsTheTick)
{
    // Answers the duty questions from flags and records the duty carried out instead of doing it.
    // IsOrphanStation agrees whatever the flags say, so the last duty is ready in each case and is
    // reached only when the two before it decline.
    struct DutyCovenant : Covenant
    {
        bool ShouldScrapShip(const Actor*) const override { return lost; }
        void ScrapShip(Actor*) override { taken.push_back("recycle"); }
        bool ShouldDestroyMember(const Actor*) const override { return orphaned; }
        void DestroyMember(Actor*) override { taken.push_back("destroy"); }
        bool IsOrphanStation(const Actor*) const override { return true; }
        void RemoveOrphanStation(Actor*) override { taken.push_back("remove"); }
        bool lost = false;
        bool orphaned = false;
        std::vector<std::string> taken;
    };
    struct Case
    {
        bool lost;
        bool orphaned;
        const char* taken;
    };
    // In the first case all three duties hold and only the first may be carried out; in the second
    // the first declines. Exactly one name in the record shows that the later duties were not
    // carried out as well.
    for (const Case& k :
         {Case{true, true, "recycle"}, Case{false, true, "destroy"}, Case{false, false, "remove"}})
    {
        CreatureServer c;
        c.server.game->CreateLevelStates(1);
        auto* covenant = new DutyCovenant;
        covenant->lost = k.lost;
        covenant->orphaned = k.orphaned;
        c.server.game->AddCovenant(covenant);
        auto* player = new Player;
        // The player stands 10 units away, close enough for a monster of this type to wake and
        // give chase in an ordinary tick. That it does neither here is the work of the duty.
        player->position = WorldPos2(0, 20.0f, 10.0f);
        player->maxHealth = player->health = 10;
        ASSERT_GE(c.server.game->AddEntity(player, 0, false), 0);
        Actor* actor = c.Make("MonsterGrunt", 1);
        actor->position = WorldPos2(0, 10.0f, 10.0f);
        ASSERT_GE(c.server.game->AddEntity(actor, 0, false), 0);
        actor->covenantIndex = int(c.server.game->covenants.size()) - 1;
        actor->activationTimer.remaining = 0.0f;
        actor->Update(0.05f);
        EXPECT_EQ(covenant->taken, std::vector<std::string>{k.taken});
        EXPECT_FALSE(actor->active) << k.taken;
        EXPECT_EQ(actor->GetTarget(), nullptr) << k.taken;
        // A check that had run would have set a new wait. The timer still at zero or below shows
        // the tick ended before it.
        EXPECT_LE(actor->activationTimer.remaining, 0.0f) << k.taken;
        actor->covenantIndex = -1;
    }
}

TEST(ActorTickTest, TheSensesTakeInAHatedSideAQuarrelOfOnesOwnAndAGuardsFoesAtHomeOnly)
{
    // Adds a townsman who can be attacked, so a fight within one side is possible, and two lasting
    // effects that push the will to fight in opposite directions.
    const char* const kTownsfolk = R"(
ArchetypeTownsfolk
{
	Base ArchetypeTest
	Npc 1
	CanBeAttacked 1
}
MonsterTownsman
{
	Type MonsterType
	Name Townsman
	Archetype ArchetypeTownsfolk
	MinLevel 1
	MaxLevel 30
}
TestGrudge { Type StatusEffect Forever 1 DynamicStatChangeFighting -45 }
TestCalm { Type StatusEffect Forever 1 DynamicStatChangeFighting 30 }
)";
    // Being a scoped enum, its Player does not hide the Player class used below.
    enum class Foe
    {
        Player,
        Townsman
    };
    struct Case
    {
        const char* watcher;
        Foe foe;
        float opinion; // of the watcher for a townsman foe
        int guardHome; // the guard's covenant's home level; -1: no guard
        bool sensed;
        const char* why;
        const char* mood = nullptr; // an effect on the watcher that changes its will to fight
    };
    // Opinions are weighed against the fight threshold of 20 set below: 50 keeps the peace and 5
    // is a quarrel. With the effect added to the opinion, the grudge gives 50 - 45 = 5, a quarrel,
    // and calm gives 5 + 30 = 35, none.
    const Case cases[] = {
        {"MonsterGrunt", Foe::Player, 0.0f, -1, true, "a monster hates the players' side"},
        {"MonsterTownsman", Foe::Townsman, 50.0f, -1, false, "a friendly side without a quarrel"},
        {"MonsterTownsman", Foe::Townsman, 5.0f, -1, true, "a friendly side with a quarrel of its own"},
        {"MonsterTownsman", Foe::Townsman, 50.0f, -1, true, "a grudge makes a quarrel of a good opinion", "TestGrudge"},
        {"MonsterTownsman", Foe::Townsman, 5.0f, -1, false, "calm takes the quarrel away", "TestCalm"},
        {"MonsterGrunt", Foe::Player, 0.0f, 0, true, "a guard on its home level"},
        {"MonsterGrunt", Foe::Player, 0.0f, 1, false, "a guard off its home level"},
    };
    for (const Case& k : cases)
    {
        CreatureServer c(kTownsfolk);
        // Two levels, because the last case puts the guard's home on level 1 while the guard
        // stands on level 0.
        c.server.game->CreateLevelStates(2);
        GameData& d = *g_gameData;
        d.ReputationFight = 20.0f;
        // The other terms of the decision are set to zero, so that the opinion and the effect
        // decide alone.
        d.ReputationFightToDeath = 0.0f;
        d.MinHealthToStartFight = 0.0f;
        d.HappinessFightMult = 0.0f;
        Actor* watcher = c.Make(k.watcher, 1);
        watcher->position = WorldPos2(0, 10.0f, 10.0f);
        ASSERT_GE(c.server.game->AddEntity(watcher, 0, false), 0);
        Entity* foe = nullptr;
        if (k.foe == Foe::Player)
        {
            auto* player = new Player;
            player->maxHealth = player->health = 10;
            // Equal levels keep a level difference from changing how far the watcher notices the
            // player.
            player->SetStat(CharacterStat::Level, watcher->GetStat(CharacterStat::Level));
            foe = player;
        }
        else
        {
            Actor* townsman = c.Make("MonsterTownsman", 1);
            // The two have only just been made, and the result is written through at once, so the
            // call has to yield a record where none existed before.
            GetRelationshipRecord(watcher, townsman, true)->opinion = k.opinion;
            foe = townsman;
        }
        foe->position = WorldPos2(0, 12.0f, 10.0f);
        ASSERT_GE(c.server.game->AddEntity(foe, 0, false), 0);
        // Made in each round but handed to the game only for a guard; otherwise this test keeps it
        // and deletes it in the other branch.
        auto* covenant = new Covenant;
        if (k.guardHome >= 0)
        {
            covenant->homePosition = WorldPos2(k.guardHome, 20.0f, 20.0f);
            c.server.game->AddCovenant(covenant);
            watcher->covenantIndex = covenant->index;
            watcher->isGuard = true;
        }
        else
            delete covenant;
        if (k.mood)
        {
            watcher->AddStatusEffectByName(k.mood, watcher, 1, 0);
            ASSERT_TRUE(watcher->HasStatusEffect(k.mood)) << k.mood;
        }
        // The scan takes the watcher's will once for all it sees: it must find what the single test
        // finds (asked first: once at odds, a quarrel holds no room for another).
        if (k.foe == Foe::Townsman)
            EXPECT_EQ(watcher->IsPersonalEnemy(foe), k.sensed) << k.why;
        watcher->SenseEnemies();
        EXPECT_EQ(watcher->FindHateEntry(foe) != nullptr, k.sensed) << k.why;
        watcher->ClearHateList();
        // Takes the watcher out of its covenant again before the round's server goes down.
        watcher->covenantIndex = -1;
    }
}
