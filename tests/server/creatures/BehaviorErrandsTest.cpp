// The covenant errands: scouts, colonizers, attack ships, deliveries and transfers.
#include "server/creatures/Behaviors.h"

#include "core/EventSystem.h"
#include "gamedata/CovenantDefinition.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/creatures/CreatureTestSupport.h"
#include "server/player/Player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
// One data entry serves the five errands. Its three distance keys are all 20, so a behaviour gets
// 20 from whichever of them it reads, and a ship has arrived when it stands within 20 units of its
// goal.
const char* kErrands = R"(
StackShip
{
	Type BehaviorStack
	Behavior Scout
	Behavior Colonize
	Behavior AttackPlanet
	Behavior Deliver
	Behavior Transfer
	Behavior Sleep
}
DataErrand
{
	Type BehaviorData
	SuccessDistance 20
	ScoutSuccessDistance 20
	ColonizeSuccessDistance 20
}
ArchetypeShip
{
	Type MonsterArchetype
	Base ArchetypeTest
	BehaviorStack StackShip
	ScoutData DataErrand
	ColonizeData DataErrand
	AttackPlanetData DataErrand
	DeliverData DataErrand
	TransferData DataErrand
}
MonsterShip
{
	Type MonsterType
	Name Ship
	Archetype ArchetypeShip
}
PlanetTypeLush
{
	Type PlanetType
	Name Lush
	MaxPopulationMult 2
	DegradePlanetType PlanetTypeBare
}
PlanetTypeBare
{
	Type PlanetType
	Name Bare
	MaxPopulationMult 1
}
MonsterPlanet
{
	Type MonsterType
	Name Planet
	Archetype ArchetypeTest
	PlanetType PlanetTypeLush
	PlanetSize 2
}
CovenantTraders
{
	Type Covenant
	Name Traders
	RelationChangeDiplomatShip 4
	KnowledgeScanRange 600
	MaxRelationAboveMinNeeded 100
}
)";

// The arena with two AI covenants of the same definition, at a relation of 50 to each other. The
// tests place planets and ships by hand and drive single behaviours of a ship, with the errand
// chosen by the ship's covenantTask.
struct Errands : creaturetest::BehaviorArena
{
    Errands() : BehaviorArena(kErrands)
    {
        g_gameData->LoadCovenantDefinitions();
        for (ActorCovenant*& c : covenants)
        {
            c = new ActorCovenant;
            c_game().AddCovenant(c);
            c->SetDefinitionIndex(g_gameData->FindCovenantDefinitionIndex("CovenantTraders"));
            c->multipliers.assign(40, 1.0f);
        }
        // A second pass, because a relation is set under the other covenant's index, which both
        // have only after AddCovenant. Each direction is set for itself.
        for (ActorCovenant* c : covenants)
            for (ActorCovenant* other : covenants)
                if (c != other)
                    c->SetRelation(other->index, 50.0f);
    }
    Game& c_game() { return *c.server.game; }
    // Membership is recorded on both sides, as the index on the actor and as an entry in the
    // covenant's list. A null covenant leaves a free actor, such as a planet still to be settled.
    Actor* Member(const char* type, ActorCovenant* covenant, float x, float y, int task = 0)
    {
        Actor* a = Add(type, x, y);
        if (covenant)
        {
            a->covenantIndex = covenant->index;
            covenant->members.emplace_back(a);
        }
        a->covenantTask = task;
        return a;
    }
    // A player of a covenant of its own, known to the AI covenants, whose lines the test reads.
    Player* Watch(float x, float y)
    {
        Player* player = AddPlayer(x, y);
        auto* own = new PlayerCovenant;
        c_game().AddCovenant(own);
        own->leader = player;
        player->covenantIndex = own->index;
        for (ActorCovenant* ai : covenants)
            ai->SetRelationState(own->index, CovenantTreaty::Peace);
        c.server.host.clients.emplace_back();
        c.server.host.clients.back().playerId = player->entityId;
        return player;
    }
    // Removal is an event waiting in the queue, so a ship that is used up still exists, and its
    // pointer stays usable until that event is handled.
    bool DeletePending(const Entity* e) const
    {
        const Event* type = g_eventSystem->FindEvent("delete");
        return c.server.game->FindPendingEvent(type, e) != nullptr;
    }
    ActorCovenant* covenants[2] = {};
};

// Skips the walk: the goal is planted and the arrival check runs once. The ship must already stand
// within its success distance of the place for this to count as an arrival.
template <typename T> void Arrive(T* b, const WorldPos2& at)
{
    b->goal = at;
    b->hasGoal = true;
    b->CheckArrival();
}
} // namespace

TEST(BehaviorErrandsTest, EveryErrandReadsItsSuccessDistanceAndStartsOnlyOnItsTask)
{
    Errands e;
    Actor* ship = e.Member("MonsterShip", e.covenants[0], 10.0f, 10.0f);
    struct Case
    {
        int task;
        int code;
    };
    for (const Case& k : {Case{1, ActorBehavior::Scout}, Case{2, ActorBehavior::Colonize}, Case{5, ActorBehavior::Deliver},
                          Case{9, ActorBehavior::Deliver}, Case{11, ActorBehavior::Transfer}})
    {
        ship->covenantTask = k.task;
        // The ship's errands are all asked for each task, so the test also shows that the wrong
        // ones stay out. The cast passes over behaviours that are no errand.
        for (BehaviorBase* b : ship->behaviors)
        {
            if (auto* errand = dynamic_cast<ErrandBehavior*>(b))
            {
                EXPECT_FLOAT_EQ(errand->successDistance, 20.0f);
                EXPECT_EQ(errand->CanStart(), b->GetType() == k.code) << k.task << " " << b->GetType();
            }
        }
    }
    // Attack ships go only while their covenant is at war.
    ship->covenantTask = 4;
    auto* attack = Errands::Get<BehaviorAttackPlanet>(ship);
    EXPECT_FALSE(attack->CanStart());
    e.covenants[0]->SetRelationState(e.covenants[1]->index, CovenantTreaty::War);
    EXPECT_TRUE(attack->CanStart());
    ship->covenantIndex = -1;
    EXPECT_FALSE(attack->CanStart());
}

TEST(BehaviorErrandsTest, DeliveriesByTaskAndOwnership)
{
    struct Case
    {
        const char* what;
        int task;
        bool ownPlanet;
        bool delivered;
    };
    // The rule behind the table: food counts at home and not abroad, diplomats and tourists count
    // abroad, and minerals are refused abroad.
    for (const Case& k : {Case{"food home", 5, true, true}, Case{"food abroad", 5, false, false},
                          Case{"minerals abroad", 6, false, false}, Case{"diplomat home", 9, true, false},
                          Case{"diplomat abroad", 9, false, true}, Case{"tourists abroad", 8, false, true}})
    {
        // A fresh arena for each case, so that sightings, delivery counts and queued events start
        // from nothing.
        Errands e;
        e.Watch(120.0f, 100.0f);
        g_gameData->OnScreenDistance = 500.0f;
        g_gameData->FoodPerFreighter = 7;
        g_gameData->MoneyPerCruiseLinerBase = 30;
        g_gameData->DeliveryNeededItemChance = 0.0f;
        ActorCovenant* own = e.covenants[0];
        ActorCovenant* other = e.covenants[1];
        Actor* planet = e.Member("MonsterPlanet", k.ownPlanet ? own : other, 100.0f, 100.0f);
        // The 1 set here plus FoodPerFreighter 7 gives the 8 expected after a delivery; a refused
        // one leaves 1.
        planet->SetStat(CharacterStat::Food, 1);
        Actor* ship = e.Member("MonsterShip", own, 95.0f, 100.0f, k.task);
        const float relation = own->GetRelation(other->index);
        const int money = other->stats.Get(CovenantStat::Money);
        auto* deliver = Errands::Get<BehaviorDeliver>(ship);
        Arrive(deliver, planet->position);
        EXPECT_FALSE(deliver->hasGoal) << k.what;
        // The print floats over the planet only when something was delivered.
        const std::string print = "dmg " + std::to_string(planet->entityId) + " ";
        const std::vector<std::string> lines = e.FreshLines();
        // rfind with position 0 tests whether the line starts with the print. The closing space of
        // the print keeps planet 1 from matching the lines of planet 12.
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(print, 0) == 0; }),
                  k.delivered ? 1 : 0)
            << k.what;
        EXPECT_EQ(e.DeletePending(ship), k.delivered) << k.what;
        EXPECT_EQ(deliver->usedUp, k.delivered) << k.what;
        ASSERT_EQ(own->sightings.size(), 1u) << k.what; // noted, delivered or not
        // Task 9 is counted in slot 2, task 8 in slot 1, and tasks 5 and 6 in slot 0.
        EXPECT_EQ(own->deliveryCounts[k.task == 9 ? 2 : k.task == 8 ? 1 : 0], k.delivered ? 1 : 0) << k.what;
        if (k.task == 5)
            EXPECT_EQ(planet->GetStat(CharacterStat::Food), k.delivered ? 8 : 1) << k.what;
        if (k.task == 9 && k.delivered)
            EXPECT_GT(own->GetRelation(other->index), relation) << k.what;
        if (k.task == 8)
            EXPECT_GT(other->stats.Get(CovenantStat::Money), money) << k.what;
        // A used-up ship does nothing more while it waits for removal.
        if (k.delivered)
        {
            // The removal is still pending, so the behaviour can be updated again; it must not
            // pick a new goal then.
            deliver->Update(0.05f);
            EXPECT_FALSE(deliver->hasGoal) << k.what;
        }
    }
}

TEST(BehaviorErrandsTest, AGoalFarFromAnyPlanetIsForgottenAndThePathEndShortOfItDropsIt)
{
    Errands e;
    ActorCovenant* own = e.covenants[0];
    Actor* planet = e.Member("MonsterPlanet", nullptr, 300.0f, 300.0f);
    own->RecordSighting(planet, nullptr, false);
    Actor* ship = e.Member("MonsterShip", own, 10.0f, 10.0f, 2);
    auto* colonize = Errands::Get<BehaviorColonize>(ship);
    // The sole sighting becomes the goal. It is about 410 units off, 290 on both axes, so this
    // tick brings no arrival.
    colonize->Update(0.05f);
    ASSERT_TRUE(colonize->hasGoal);
    EXPECT_FLOAT_EQ(colonize->goal.x, 300.0f);
    // The path ends short of the success distance: no arrival, a new goal next time.
    colonize->OnEvent(SimpleEvent::PathFindingSuccess, 0);
    EXPECT_FALSE(colonize->hasGoal);
    EXPECT_EQ(planet->GetCovenant(), nullptr);
    // The planet is gone from its place: the covenant forgets it and, with nothing left, the errand ends.
    own->sightings[0].position = WorldPos2(0, 600.0f, 600.0f);
    ship->position = WorldPos2(0, 600.0f, 605.0f);
    // The ship stands 5 units from the remembered place, so it arrives. The planet itself is still
    // at (300, 300) and is not found there.
    Arrive(colonize, WorldPos2(0, 600.0f, 600.0f));
    EXPECT_TRUE(own->sightings.empty());
    colonize->Update(0.05f);
    EXPECT_TRUE(colonize->done);
}

TEST(BehaviorErrandsTest, AColonizerSettlesAFreePlanetAndHandsOverItsEscorts)
{
    Errands e;
    ActorCovenant* own = e.covenants[0];
    Actor* planet = e.Member("MonsterPlanet", nullptr, 100.0f, 100.0f);
    planet->flags |= Actor::kUnexploredFlag;
    Actor* ship = e.Member("MonsterShip", own, 95.0f, 100.0f, 2);
    Actor* escort = e.Member("MonsterShip", own, 90.0f, 100.0f, 3);
    ASSERT_TRUE(Sentient::AttachFollower(escort, ship, -1, false));
    auto* colonize = Errands::Get<BehaviorColonize>(ship);
    Arrive(colonize, planet->position);
    EXPECT_EQ(planet->GetCovenant(), own);
    EXPECT_FALSE(planet->flags & Actor::kUnexploredFlag);
    // The escort passes from the ship to the planet, so it is not left following a leader that is
    // about to be removed.
    EXPECT_EQ(escort->GetLeader(), planet);
    EXPECT_TRUE(e.DeletePending(ship));

    // A second colonizer finds it taken: the planet is noted and its owner likes the other less.
    Actor* late = e.Member("MonsterShip", e.covenants[1], 95.0f, 100.0f, 2);
    // Read from the owner towards the latecomer, while the check below reads the other direction;
    // the fixture set both to 50.
    const float relation = own->GetRelation(e.covenants[1]->index);
    auto* second = Errands::Get<BehaviorColonize>(late);
    Arrive(second, planet->position);
    EXPECT_EQ(planet->GetCovenant(), own);
    EXPECT_FALSE(e.DeletePending(late));
    EXPECT_EQ(e.covenants[1]->sightings.size(), 1u);
    EXPECT_LT(e.covenants[1]->GetRelation(own->index), relation);
}

TEST(BehaviorErrandsTest, AnAttackShipAnnouncesOncePerGoal)
{
    Errands e;
    ActorCovenant* own = e.covenants[0];
    ActorCovenant* enemy = e.covenants[1];
    own->SetRelationState(enemy->index, CovenantTreaty::War);
    enemy->SetRelationState(own->index, CovenantTreaty::War);
    g_gameData->OnScreenDistance = 500.0f;
    Actor* first = e.Member("MonsterPlanet", enemy, 100.0f, 100.0f);
    Actor* second = e.Member("MonsterPlanet", enemy, 250.0f, 100.0f);
    // Just the first planet is known to the covenant, so the goal is certain although the enemy
    // has two.
    own->RecordSighting(first, nullptr, false);
    Actor* ship = e.Member("MonsterShip", own, 90.0f, 100.0f, 4);
    e.Watch(1000.0f, 1000.0f);
    // Each call reads only the lines that are new since the last one, so a result of 0 means no
    // further announcement.
    const auto news = [&e]
    {
        const std::vector<std::string> keys = servertest::MsgKeys(e.FreshLines());
        return std::count(keys.begin(), keys.end(), "RaceXAttackPlanetYinZ");
    };
    auto* attack = Errands::Get<BehaviorAttackPlanet>(ship);
    attack->Update(0.05f);
    EXPECT_TRUE(attack->announced);
    EXPECT_EQ(news(), 1);
    // The same goal again, after a failed walk and a while there: no new announcement.
    attack->OnEvent(SimpleEvent::PathFindingFailed, 0);
    for (int tick = 0; tick < 5; ++tick)
        attack->Update(0.05f);
    EXPECT_TRUE(attack->announced);
    EXPECT_EQ(news(), 0);
    // previousGoal is what a newly chosen goal is compared with: the same place keeps announced
    // set, another place clears it.
    EXPECT_EQ(attack->previousGoal.x, attack->goal.x);
    // A different goal opens a new one.
    own->RemoveSighting(first->position); // it fell: its place is forgotten
    own->RecordSighting(second, nullptr, false);
    // The goal is dropped by hand so that ChooseGoal picks anew, with the second planet as the
    // sole sighting left.
    attack->hasGoal = false;
    attack->ChooseGoal();
    EXPECT_FALSE(attack->announced);
    EXPECT_FLOAT_EQ(attack->goal.x, 250.0f);
    ship->position = WorldPos2(0, 240.0f, 100.0f);
    attack->Update(0.05f);
    EXPECT_EQ(news(), 1);
    // No planet where the goal is: forgotten, and the errand ends.
    ship->position = WorldPos2(0, 700.0f, 100.0f);
    attack->goal = WorldPos2(0, 700.0f, 100.0f);
    attack->announced = false;
    own->sightings.emplace_back();
    own->sightings.back().position = WorldPos2(0, 700.0f, 100.0f);
    attack->Update(0.05f);
    EXPECT_TRUE(attack->done);
    // Of two sightings the empty place is struck out. The second planet's is kept, although the
    // errand has ended.
    EXPECT_EQ(own->sightings.size(), 1u);
}

TEST(BehaviorErrandsTest, AScoutExploresBlockByBlockThenWatchesForeignPlaces)
{
    Errands e;
    ActorCovenant* own = e.covenants[0];
    // 10 tiles of 10 units make a block of 100, and 2 by 1 blocks make a level of 200 by 100, with
    // block centres at x = 50 and x = 150. These sizes must agree with one another and with the
    // area's block counts below.
    g_gameData->TileWidth = g_gameData->TileHeight = 10.0f;
    g_gameData->BlockTileWidth = g_gameData->BlockTileHeight = 10; // blocks of 100 units
    g_gameData->BlockWidth = g_gameData->BlockHeight = 100.0f;
    g_gameData->BlocksPerLevelX = 2;
    g_gameData->BlocksPerLevelY = 1;
    g_gameData->BlocksPerLevel = 2;
    Level* level = g_world->GetLevel(0);
    level->area->MaxBlockWidth = 2;
    level->area->MaxBlockHeight = 1;
    Actor* planet = e.Member("MonsterPlanet", e.covenants[1], 160.0f, 50.0f);
    Actor* ship = e.Member("MonsterShip", own, 10.0f, 10.0f, 1);
    auto* scout = Errands::Get<BehaviorScout>(ship);
    scout->Update(0.05f);
    ASSERT_TRUE(scout->hasGoal);
    EXPECT_FLOAT_EQ(scout->goal.x, 50.0f); // its own block first
    ship->position = scout->goal;
    scout->Update(0.05f); // arrives, reports, and takes the next block
    // The report saw the planet next door, the only one of the level: the level counts as explored
    // and the scout goes to watch the foreign planet.
    ASSERT_TRUE(scout->hasGoal);
    // From (50, 50) the planet is 110 units away, within the KnowledgeScanRange of 600, so the
    // report from the first block already covers it.
    EXPECT_TRUE(own->HasSighting(planet));
    EXPECT_TRUE(own->IsLevelFullyExplored(0));
    // 160 is the planet's own place; the centre of the second block would be 150.
    EXPECT_FLOAT_EQ(scout->goal.x, 160.0f);
}

TEST(BehaviorErrandsTest, AScoutWithNothingLeftToExploreEndsOnItsFirstUpdate)
{
    Errands e;
    ActorCovenant* own = e.covenants[0];
    // With every level marked beforehand and no sighting recorded, there is neither a block to
    // explore nor a foreign place to watch.
    for (int level = 0; level < g_world->LevelCount(); ++level)
        own->MarkLevelFullyExplored(level);
    Actor* ship = e.Member("MonsterShip", own, 10.0f, 10.0f, 1);
    auto* scout = Errands::Get<BehaviorScout>(ship);
    scout->Update(0.05f);
    EXPECT_FALSE(scout->hasGoal);
    EXPECT_TRUE(scout->done);
    EXPECT_FALSE(scout->ShouldContinue());
}

TEST(BehaviorErrandsTest, AShipWithALeaderWaitsForItsGuardsThenLeavesTheLeader)
{
    struct Wary : ActorCovenant
    {
        // Asks for a power of 10 whatever the entity, more than the guards of this test reach.
        float GetDesiredGuardPower(const Entity* entity) const override { return entity ? 10.0f : 0.0f; }
    };
    Errands e;
    auto* wary = new Wary;
    e.c_game().AddCovenant(wary);
    g_gameData->MaxShipGuards = 2;
    // The four ships here stay far below 100, so the guard limit of 2 is not lowered.
    g_gameData->ReduceFleetSizeAfterTotalShips = 100;
    g_gameData->PersonWorthPerLevel = 1.0f; // a guard is worth its level
    Actor* free = e.Member("MonsterPlanet", nullptr, 300.0f, 10.0f);
    wary->RecordSighting(free, nullptr, false);
    Actor* leader = e.Member("MonsterShip", wary, 20.0f, 10.0f);
    Actor* ship = e.Member("MonsterShip", wary, 10.0f, 10.0f, 2);
    ASSERT_TRUE(Sentient::AttachFollower(ship, leader, -1, false));
    auto* colonize = Errands::Get<BehaviorColonize>(ship);
    EXPECT_FALSE(colonize->CanStart());
    for (int i = 0; i < 2; ++i)
    {
        Actor* guard = e.Member("MonsterShip", wary, 12.0f + float(i), 10.0f, 3);
        guard->SetStat(CharacterStat::Level, 3);
        ASSERT_TRUE(Sentient::AttachFollower(guard, ship, -1, false));
        // One guard is worth 3 and two are worth 6, still under the desired 10. The second one
        // lets the ship go because the MaxShipGuards of 2 is then reached.
        EXPECT_EQ(colonize->CanStart(), i == 1) << i;
    }
    // Choosing a goal is what parts the ship from its leader. It also sets the initial group
    // strength, here 2 guards x level 3 = 6.
    colonize->ChooseGoal();
    EXPECT_TRUE(colonize->hasGoal);
    EXPECT_EQ(ship->GetLeader(), nullptr);
    EXPECT_EQ(ship->GetStat(CharacterStat::InitialGroupStrength), 6);
}

TEST(BehaviorErrandsTest, ATransferToAFullPlanetIsSentOnAndOneWithRoomBecomesAGuard)
{
    Errands e;
    ActorCovenant* own = e.covenants[0];
    g_gameData->MaxShipGuards = 1;
    g_gameData->ReduceFleetSizeAfterTotalShips = 100;
    Actor* planet = e.Member("MonsterPlanet", own, 100.0f, 100.0f);
    // With MaxShipGuards 1 this single guard fills the planet. It counts through its task 3 and
    // not just through following, as its release further down shows.
    Actor* guard = e.Member("MonsterShip", own, 100.0f, 110.0f, 3);
    ASSERT_TRUE(Sentient::AttachFollower(guard, planet, -1, false));
    Actor* ship = e.Member("MonsterShip", own, 95.0f, 100.0f, 11);
    auto* transfer = Errands::Get<BehaviorTransfer>(ship);
    Arrive(transfer, planet->position);
    EXPECT_EQ(ship->covenantTask, 11);
    EXPECT_EQ(ship->GetLeader(), nullptr);
    transfer->Update(0.05f); // no planet lacks guards: the errand ends
    EXPECT_TRUE(transfer->done);

    // A planet of another covenant takes nobody.
    Actor* foreign = e.Member("MonsterPlanet", e.covenants[1], 300.0f, 100.0f);
    ship->position = WorldPos2(0, 295.0f, 100.0f);
    Arrive(transfer, foreign->position);
    EXPECT_EQ(ship->covenantTask, 11);

    // Without task 3 the follower no longer counts as a guard, which leaves room for one, although
    // it still follows the planet.
    guard->covenantTask = 0;
    ship->position = WorldPos2(0, 95.0f, 100.0f);
    Arrive(transfer, planet->position);
    EXPECT_EQ(ship->covenantTask, 3);
    EXPECT_EQ(ship->GetLeader(), planet);
    EXPECT_FALSE(transfer->CanStart());
}

TEST(BehaviorErrandsTest, AShipThatDoesNotMoveForTwentyTicksDropsItsGoal)
{
    Errands e;
    Actor* ship = e.Member("MonsterShip", e.covenants[0], 10.0f, 10.0f, 11);
    auto* transfer = Errands::Get<BehaviorTransfer>(ship);
    transfer->goal = WorldPos2(0, 500.0f, 500.0f);
    transfer->hasGoal = true;
    transfer->StuckTest(); // the first look only takes the place
    // These calls bring the count to 20, which is still allowed; the next one makes 21 and drops
    // the goal.
    for (int tick = 0; tick < 20; ++tick)
        transfer->StuckTest();
    EXPECT_TRUE(transfer->hasGoal);
    transfer->StuckTest();
    EXPECT_FALSE(transfer->hasGoal);
    EXPECT_EQ(transfer->stuckTicks, 0);
    // Moving resets the count.
    transfer->hasGoal = true;
    // A move of 1 unit clears the count from 15 to 0, unlike in the adventure behaviour, whose
    // count goes on after a move.
    transfer->stuckTicks = 15;
    ship->position.x += 1.0f;
    transfer->StuckTest();
    EXPECT_EQ(transfer->stuckTicks, 0);
}

// A ship's delivery goal is its own task's target: each delivery task asks its own provider, and any
// other task (or no ship) has none.
TEST(BehaviorErrandsTest, TheDeliveryGoalIsTheTargetOfTheShipsOwnTask)
{
    // Each provider answers with an x equal to the number of the task it serves, so goal.x shows
    // which one was asked: task 6 must give 6, from the minerals target. Cell 0 tells a real
    // target from the -1 that stands for none.
    struct Marked : Covenant
    {
        static WorldPos2 At(float x) { return WorldPos2(0, x, 1.0f); }
        WorldPos2 GetFoodDeliveryTarget(Actor*, Actor*) override { return At(5.0f); }
        WorldPos2 GetMineralsDeliveryTarget(Actor*, Actor*) override { return At(6.0f); }
        WorldPos2 GetQuestGoodsDestination(Actor*) override { return At(7.0f); }
        WorldPos2 GetCruiseDestination(Actor*) override { return At(8.0f); }
        WorldPos2 GetDiplomatDestination() override { return At(9.0f); }
        float GetGuardPower(const Actor*) const override { return 4.0f; }
        float GetDesiredGuardPower(const Entity*) const override { return 7.0f; }
    };
    Errands e;
    Marked marked;
    Actor* ship = e.Member("MonsterShip", nullptr, 10.0f, 10.0f);
    for (int task : {1, 2, 3, 4, 5, 6, 7, 8, 9, 11})
    {
        ship->covenantTask = task;
        const WorldPos2 goal = marked.GetDeliveryGoal(ship, nullptr);
        const bool delivery = task >= 5 && task <= 9;
        EXPECT_EQ(goal.cell, delivery ? 0 : -1) << task;
        if (delivery)
            EXPECT_FLOAT_EQ(goal.x, float(task)) << task;
    }
    EXPECT_EQ(marked.GetDeliveryGoal(nullptr, nullptr).cell, -1);
    EXPECT_FLOAT_EQ(marked.GetEscortStrength(ship), 4.0f);
    EXPECT_FLOAT_EQ(marked.GetNeededEscortStrength(ship), 7.0f);
    // The overrides return 4 and 7 for any argument, null included, so the 0 comes from a null
    // test made before they are reached.
    EXPECT_FLOAT_EQ(marked.GetEscortStrength(nullptr), 0.0f);
    EXPECT_FLOAT_EQ(marked.GetNeededEscortStrength(nullptr), 0.0f);
}
