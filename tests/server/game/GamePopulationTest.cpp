/*
 * Fills a small game world from a text database and checks what the population code leaves behind:
 * covenants with their homes, colonies and relations, start positions, gates, stashes and star
 * systems. The fixture builds the server, a level table and a seeded random source anew for each
 * test. A test then writes its settings into g_gameData, levels.world or the game, calls the
 * routine it is about, and reads the result from the entity or covenant tables. Settings have to
 * be in place before that call, and tests with a second part call Reset in between, so that
 * leftovers of the first part don't count in the second.
 */
#include "server/ServerTestSupport.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "gamedata/CovenantDefinition.h"
#include "gamedata/GameData.h"
#include "gamedata/MonsterType.h"
#include "gamedata/PlanetType.h"
#include "server/PersistentWorld.h"
#include "server/covenants/ActorCovenant.h"
#include "server/creatures/Actor.h"
#include "server/entities/Gate.h"
#include "server/entities/Stash.h"
#include "support/ScopedRandom.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using servertest::ScopedLevelTable;
using servertest::ScopedServer;

namespace
{
// Three covenant kinds that may start, a world entry that names two of them with their starting
// places and relations, and the gate and stash objects.
const char* const kPopulationText = R"(
CovA
{
	Type Covenant
	Name A
	CanStart 1
}
CovB
{
	Type Covenant
	Name B
	CanStart 1
}
CovC
{
	Type Covenant
	Name C
	CanStart 1
}
CovD
{
	Type Covenant
	Name D
	CanUnlockStart 1
}
WorldTwo
{
	Type Adventure
	Covenant CovA
	Covenant CovB
	CovenantStartingPlanets 1
	CovenantStartingPlanets 3
	StartingRelationsCovenant1 CovA
	StartingRelationsCovenant2 CovB
	StartingRelations 150
	StartingTreaty Peace
	StartingRelationsCovenant1 CovB
	StartingRelationsCovenant2 CovA
	StartingRelations -5
	StartingTreaty Peace
}
WorldOne
{
	Type Adventure
	Covenant CovA
	Covenant CovB
	StartingRelationsCovenant1 CovA
	StartingRelationsCovenant2 CovB
	StartingRelations 150
	StartingTreaty None
}
ObjectGate
{
	Type Object
	ModelName Wisp/wisp.mdl
	GateType 1
}
ObjectTownGate
{
	Base ObjectGate
}
ObjectGateMain
{
	Base ObjectGate
}
ObjectPlayerStash
{
	Type Object
	ModelName Wisp/wisp.mdl
}
ObjectSharedStash
{
	Base ObjectPlayerStash
}
PlanetTerranMedium
{
	Type Info
}
StarTest
{
	Type Info
	MinPlanets 3
	MaxPlanets 3
}
)";

// Members are built in the order they are declared, so the server has its text before the
// constructor body loads the covenant definitions. The body also turns off extra covenants,
// connecting gates and personal stashes, because the exact counts in the tests depend on that; a
// test that needs one of them turns it back on.
class PopulationTest : public testing::Test
{
protected:
    PopulationTest() : server(kPopulationText), levels(4), random(7)
    {
        g_gameData->LoadCovenantDefinitions();
        g_gameData->ExtraCovenants = 0;
        g_gameData->SpawnConnectingGates = false;
        g_gameData->UsePersonalStashes = false;
    }

    // Walks the entity table in slot order and keeps what casts to T, so derived types count too
    // and an empty slot drops out, since dynamic_cast of null gives null. Tests rely on the slot
    // order when they index the result, and an entity that is waiting for deletion is still
    // listed.
    template <class T> std::vector<T*> All() const
    {
        std::vector<T*> found;
        for (const EntitySlot& slot : server.game->entities)
            if (auto* entity = dynamic_cast<T*>(slot.entity))
                found.push_back(entity);
        return found;
    }

    ScopedServer server;
    ScopedLevelTable levels;
    ScopedRandom random;
};
} // namespace

TEST_F(PopulationTest, CovenantCountStaysInsideTheLimitsOrIsDrawnAboveTheMinimum)
{
    Game& game = *server.game;
    // min and max are the lowest and highest results expected over many draws; an equal pair means
    // that the result is fixed.
    struct Case
    {
        int low, high, requested, min, max;
    };
    // With limits 3 to 6, a request of 10 or 0 lies outside, so the count is drawn from 4 to 6,
    // one above the minimum upwards. A request of 5 lies inside and is returned as it is. With
    // limits 4 and 4 there is no room above the minimum, and 4 comes back.
    for (const Case& c : std::vector<Case>{{3, 6, 10, 4, 6}, {3, 6, 5, 5, 5}, {3, 6, 0, 4, 6}, {4, 4, 10, 4, 4}})
    {
        g_gameData->MinAiCovenants = c.low;
        g_gameData->MaxAiCovenants = c.high;
        std::set<int> seen;
        // Many draws are needed because both ends of the range 4 to 6 must turn up for the checks
        // below.
        for (int i = 0; i < 200; ++i)
            seen.insert(game.PickCovenantCount(c.requested));
        EXPECT_EQ(*seen.begin(), c.min) << c.requested;
        EXPECT_EQ(*seen.rbegin(), c.max) << c.requested;
    }
}

TEST_F(PopulationTest, TheWorldsCovenantsStartWithClampedRelationsAndColoniesOnlyBeyondOnePlace)
{
    Game& game = *server.game;
    levels.world.entry = g_database->FindEntry("WorldTwo");
    ASSERT_NE(levels.world.entry, nullptr);
    game.covenantPositions = {{10.0f, 10.0f}, {20.0f, 20.0f}};
    game.Reset();
    // Five free places in the world, each worth settling: B, with three places, takes two of them; A, with
    // one, none.
    g_gameData->PlanetKnowledgeValueBase = 1.0f;
    // Static, because the actors keep plain pointers to the two types and live on in the game
    // after the test body has ended, until the fixture is torn down.
    static PlanetType lush;
    lush.MaxPopulationMult = 1.0f;
    static MonsterType place;
    place.PlanetSize = 1;
    for (int i = 0; i < 5; ++i)
    {
        auto* actor = new Actor;
        actor->hasRecruitData = true;
        actor->planetType = &lush;
        actor->monsterType = &place;
        actor->position = WorldPos2(1, 40.0f + 10.0f * float(i), 40.0f);
        ASSERT_GE(game.AddEntity(actor, 0, true), 0);
    }
    game.CreateCovenants(1, 0, 0, 0, 1);
    ASSERT_EQ(game.GetCovenantCount(), 2);
    // The lookup goes by entry name, CovA, and not by the value of its Name row, which is A. The
    // cast is needed to reach home, colonies and claimedLevels.
    auto* a = dynamic_cast<ActorCovenant*>(game.FindCovenantByName("CovA"));
    auto* b = dynamic_cast<ActorCovenant*>(game.FindCovenantByName("CovB"));
    ASSERT_TRUE(a && b);
    // The later row wins: -5 is stored as 0 both ways.
    EXPECT_EQ(a->GetRelation(b->index), 0.0f);
    EXPECT_EQ(b->GetRelation(a->index), 0.0f);
    EXPECT_EQ(a->GetRelationState(b->index), int(CovenantTreaty::Peace));
    // The home uses up one of the CovenantStartingPlanets, whose rows pair with the Covenant rows
    // by order: 1 - 1 = 0 colonies for A and 3 - 1 = 2 for B.
    EXPECT_TRUE(a->colonies.empty());
    EXPECT_EQ(b->colonies.size(), 2u);
    EXPECT_GE(a->home.cell, 0);
    EXPECT_FALSE(a->claimedLevels.empty());

}

TEST_F(PopulationTest, AHighStartingRelationIsStoredAsTheMostAndAnUnlistedWorldDrawsItsKinds)
{
    Game& game = *server.game;
    levels.world.entry = g_database->FindEntry("WorldOne");
    game.CreateCovenants(1, 0, 0, 0, 1);
    Covenant* a = game.FindCovenantByName("CovA");
    Covenant* b = game.FindCovenantByName("CovB");
    ASSERT_TRUE(a && b);
    // 150 is cut to 100, and the single row from A to B sets the relation in both directions.
    EXPECT_EQ(a->GetRelation(b->index), 100.0f);
    EXPECT_EQ(b->GetRelation(a->index), 100.0f);

    // No covenant list: the count is drawn and each kind that may start is taken at most once.
    game.Reset();
    // A covenant entry stands in as the world entry because it has no Covenant rows. Equal limits
    // of 2 then fix the number of drawn kinds.
    levels.world.entry = g_database->FindEntry("CovC");
    g_gameData->MinAiCovenants = 2;
    g_gameData->MaxAiCovenants = 2;
    g_gameData->ExtraCovenants = 1;
    game.CreateCovenants(1, 0, 0, 5, 1);
    ASSERT_EQ(game.GetCovenantCount(), 3); // two drawn kinds and one extra covenant
    EXPECT_FALSE(game.GetCovenantAt(0)->eliminated);
    EXPECT_TRUE(game.GetCovenantAt(2)->eliminated);
    // Comparing the definition entries shows that the two draws took different kinds. The extra
    // covenant follows them at index 2 and starts out eliminated.
    EXPECT_NE(game.GetCovenantAt(0)->GetDefinitionEntry(), game.GetCovenantAt(1)->GetDefinitionEntry());
}

TEST_F(PopulationTest, ThePersistentWorldLocksAndUnlocksTheKindsThatMayStart)
{
    Game& game = *server.game;
    levels.world.entry = g_database->FindEntry("CovC"); // no covenant list: the kinds are drawn
    // Four is one more than the kinds available, so this also covers running out: the result is
    // three covenants' kinds, with the locked one still left out.
    g_gameData->MinAiCovenants = g_gameData->MaxAiCovenants = 4;
    g_gameData->ExtraCovenants = 0;
    PersistentWorld record;
    // The global is pointed at a local object, so the old pointer goes back right after
    // CreateCovenants, before record goes out of scope.
    PersistentWorld* saved = g_persistentWorld;
    g_persistentWorld = &record;
    // Clearing undecided makes the unlocked flag count: it bars B in spite of CanStart 1 and
    // admits D, which has no CanStart row. A and C are left unsettled and go by CanStart. A failed
    // ASSERT in here leaves the lambda, not the test.
    auto settle = [&](const char* name, bool unlocked) {
        CovenantTypeRecord* type = record.FindCovenantTypeRecord(g_gameData->FindCovenantDefinitionIndex(name), true);
        ASSERT_NE(type, nullptr) << name;
        type->undecided = false;
        type->unlocked = unlocked;
    };
    settle("CovB", false);
    settle("CovD", true);
    game.CreateCovenants(1, 0, 0, 4, 1);
    g_persistentWorld = saved;
    std::set<std::string> kinds;
    for (int i = 0; i < game.GetCovenantCount(); ++i)
        kinds.insert(game.GetCovenantAt(i)->GetDefinitionEntry()->Name());
    // Four wanted, three available: A and C start by themselves, D was unlocked, B was locked.
    EXPECT_EQ(kinds, (std::set<std::string>{"CovA", "CovC", "CovD"}));
}

TEST_F(PopulationTest, FourCovenantPositionsAreEachDrawnOnceBeforeAnyRepeats)
{
    Game& game = *server.game;
    game.covenantPositions = {{10.0f, 10.0f}, {20.0f, 20.0f}, {30.0f, 30.0f}, {40.0f, 40.0f}};
    // The pool and its count are filled by hand and must agree, since the count tells how many
    // positions are still free.
    game.freeCovenantPositions = game.covenantPositions;
    game.freeCovenantPositionCount = 4;
    std::set<float> drawn;
    for (int i = 0; i < 4; ++i)
    {
        const WorldPos2 p = game.PickCovenantStartPosition(false);
        EXPECT_EQ(p.cell, 0);
        drawn.insert(p.x);
    }
    // The four positions differ in x, so four distinct x values prove four distinct positions.
    EXPECT_EQ(drawn.size(), 4u);
    const WorldPos2 fifth = game.PickCovenantStartPosition(false);
    EXPECT_EQ(drawn.count(fifth.x), 1u);
    // The fifth draw finds the pool empty, refills it with four and takes one, which leaves 3.
    EXPECT_EQ(game.freeCovenantPositionCount, 3);
}

TEST_F(PopulationTest, GatesAndStashesGoWhereTheTownSaysAndAMissingMainGateStaysNone)
{
    Game& game = *server.game;
    World& world = levels.world;
    world.townGatePositions = {WorldPos2(0, 50.0f, 50.0f), WorldPos2(0, 60.0f, 50.0f)};
    world.playerStashPosition = WorldPos2(0, 70.0f, 70.0f);
    world.sharedStashPosition = WorldPos2(0, 0.0f, 0.0f); // not set
    game.PlaceWorldGates(false);
    game.PlaceTownStashes();
    const std::vector<Gate*> gates = All<Gate>();
    ASSERT_EQ(gates.size(), 2u);
    for (const Gate* gate : gates)
        EXPECT_EQ(gate->type, GateType::Town);
    EXPECT_EQ(game.mainGate.Get(), nullptr);
    // The player stash is placed, while the shared one at 0, 0 is skipped.
    EXPECT_EQ(All<Stash>().size(), 1u);

    game.Reset();
    world.playerGatePosition = WorldPos2(0, 30.0f, 30.0f);
    // playerStashPosition is still set from above, so it is this switch that keeps the stash away.
    g_gameData->UsePersonalStashes = true;
    game.PlaceWorldGates(true);
    game.PlaceTownStashes();
    EXPECT_NE(game.mainGate.Get(), nullptr);
    EXPECT_TRUE(All<Stash>().empty());
}

TEST_F(PopulationTest, AGatePairPointsBothWaysAndLeavesNoHalfPairWhenTheTableIsFull)
{
    Game& game = *server.game;
    DatabaseEntry* entry = g_database->FindEntry("ObjectGate");
    game.CreateGatePair(entry, WorldPos2(0, 10.0f, 10.0f), GateType::Secret, WorldPos2(1, 20.0f, 20.0f), entry,
                        GateType::Secret);
    std::vector<Gate*> gates = All<Gate>();
    ASSERT_EQ(gates.size(), 2u);
    // The first gate takes the lower slot, so gates[0] is the one in cell 0 and gates[1] its
    // partner in cell 1.
    EXPECT_EQ(gates[0]->LinkedGate(), gates[1]);
    EXPECT_EQ(gates[1]->LinkedGate(), gates[0]);
    EXPECT_EQ(gates[1]->position.cell, 1);

    // Fill every slot but one: the second gate is refused and the first one goes through the queue.
    game.Reset();
    for (int i = 0; i < Game::kEntitySlots - 1; ++i)
    {
        auto* filler = new Entity;
        // The fillers have to hold their slots: if one were dropped to make room, the second gate
        // would fit and the refusal would not be tested.
        filler->cantPurge = true;
        ASSERT_GE(game.AddEntity(filler, 0, false), 0);
    }
    game.CreateGatePair(entry, WorldPos2(0, 10.0f, 10.0f), 1, WorldPos2(1, 20.0f, 20.0f), entry, 1);
    gates = All<Gate>();
    ASSERT_EQ(gates.size(), 1u);
    // Deletion is queued, so the first gate is still in the table and is told apart by its pending
    // state.
    EXPECT_TRUE(gates[0]->IsDeletePending());
}

TEST_F(PopulationTest, AStarSystemPutsTheTerranPlanetFirstOnLevelZeroOnSpacedRings)
{
    Game& game = *server.game;
    Level* level = levels.world.GetLevel(0);
    level->planetEntry = g_database->FindEntry("StarTest");
    // A single row whose weight equals the total leaves the draw no other choice than StarTest,
    // which asks for exactly three planets.
    level->planetSpawn.rows = {{1.0f, g_database->FindEntry("StarTest")}};
    level->planetSpawn.total = 1.0f;
    g_gameData->BinaryStarSystemChance = 0.0f;
    g_gameData->NebulaChance = 0.0f;
    g_gameData->OutOfLevelDistance = 1000.0f;
    g_gameData->MinDistanceBetweenPlanets = 1.0e6f; // no position passes: each planet keeps its last draw
    game.CreateStarSystems();
    const std::vector<Actor*> bodies = All<Actor>();
    ASSERT_EQ(bodies.size(), 4u); // the star and three planets
    EXPECT_EQ(bodies[0]->GetEntry(), level->planetEntry);
    EXPECT_EQ(bodies[1]->GetEntry(), g_database->FindEntry("PlanetTerranMedium"));
    const WorldPos2 centre(0, g_gameData->LevelWidth * 0.5f, g_gameData->LevelHeight * 0.5f);
    for (int k = 0; k < 3; ++k)
    {
        // Without companions the rings lie at (k + 2) / (n + 2) of 0.8 of the distance.
        const float ring = 1000.0f * 0.8f * float(k + 2) / 5.0f;
        // 0.8 of 1000 is 800, so the rings lie at 2/5, 3/5 and 4/5 of it: 320, 480 and 640. Only
        // the distance from the centre is checked, so the angle is left open.
        EXPECT_NEAR(WorldPos2::Distance(bodies[std::size_t(k) + 1]->position, centre), ring, 1.0f) << k;
        EXPECT_NE(bodies[std::size_t(k) + 1]->flags & 0x800u, 0u);
    }
    // Planets that would show the same name end with different names.
    std::set<std::string> names;
    // Starts at 1 to leave out the star in slot order; three planets must then give three
    // different names.
    for (std::size_t k = 1; k < bodies.size(); ++k)
        names.insert(bodies[k]->GetDisplayName(false, false));
    EXPECT_EQ(names.size(), 3u);
}
