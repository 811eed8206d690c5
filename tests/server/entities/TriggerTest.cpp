/*
 * Fires triggers by use, by a player's step and by direct call, and checks what follows: names
 * broadcast to other entities, gates and unlocks, fading, saving, and links to traps nearby. The
 * fixture puts a listener on level 3 that records each broadcast name, and the triggers are placed
 * on the same level by default. Update looks for a player or does the one-time linking and
 * spawning, while Use and Fire set the trigger off directly. A trigger fires only once, so a test
 * that needs a second firing makes a new one.
 */
#include "server/ServerTestSupport.h"

#include "content/Database.h"
#include "core/MessageBuffer.h"
#include "server/SpawnSystem.h"
#include "server/entities/TrapGround.h"
#include "server/entities/Trigger.h"
#include "server/player/Player.h"
#include "support/ScopedRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace
{
// TriggerGates, TriggerNoGates, TriggerLinks and TriggerSpawnsNothing have no TriggerName, so a
// name found on one of them later was loaded or made up at run time.
const char* kTriggers = R"(
TriggerPlate
{
	Type Object
	ObjectType Trigger
	TriggerName Plate
	TriggerDistance 20
}
TriggerGates
{
	Type Object
	ObjectType Trigger
	UnlockGateMinOffset 1
	UnlockGateMaxOffset 2
	UnlockName FoundTheVault
}
TriggerNoGates
{
	Type Object
	ObjectType Trigger
	UnlockGateMinOffset 0
	UnlockGateMaxOffset 0
}
TriggerFading
{
	Type Object
	ObjectType Trigger
	TriggerName Fades
	FadeTime 2
}
TriggerLinks
{
	Type Object
	ObjectType Trigger
	RandomTriggerDistance 100
}
TriggerSpawnsNothing
{
	Type Object
	ObjectType Trigger
	SpawnObjectName NoSuchObject
	SpawnObjectDistance 30
}
TrapLever
{
	Type Trap
	ObjectType Trap
	ThinkTime 100
}
)";

// Hears every broadcast; may answer one by firing a trigger itself.
class Listener : public Entity
{
public:
    void OnTrigger(Entity* activator, const std::string& name) override
    {
        (void)activator;
        // Recorded before the answer runs, so a broadcast caused by the answer would be listed
        // after this one.
        heard.push_back(name);
        if (onHeard)
            onHeard();
    }
    std::vector<std::string> heard;
    std::function<void()> onHeard;
};

struct TriggerWorld
{
    // Eight levels, 0 to 7, leave room above level 3 for gate offsets. The fixed seed makes every
    // run draw the same numbers.
    TriggerWorld() : server(kTriggers), levels(8), random(7)
    {
        server.game->CreateLevelStates(8);
        listener = Add(new Listener, WorldPos2(3, 240.0f, 120.0f));
    }
    template <typename T> T* Add(T* entity, const WorldPos2& at)
    {
        entity->position = entity->gridPosition = at;
        server.game->AddEntity(entity, 0, true);
        return entity;
    }
    Trigger* Make(const char* entry, const WorldPos2& at = WorldPos2(3, 100.0f, 60.0f))
    {
        auto* trigger = new Trigger;
        trigger->SetEntry(g_database->FindEntry(entry));
        return Add(trigger, at);
    }
    Player* AddPlayer(const WorldPos2& at)
    {
        // Gates are activated only where the character's gate list holds them.
        for (int level = 0; level < levels.world.LevelCount(); ++level)
            levels.world.GetLevel(level)->hasSpawnGate = true;
        auto* player = new Player;
        // The gate list is built from the world, so the hasSpawnGate flags must be set before this
        // call. Otherwise the list would lack the gates and none could be discovered.
        player->knownGates.InitFromWorld();
        player->position = at;
        server.game->AddEntity(player, 0, false);
        return player;
    }

    servertest::ScopedServer server;
    servertest::ScopedLevelTable levels;
    ScopedRandom random;
    Listener* listener = nullptr;
};
} // namespace

TEST(TriggerTest, ATriggerFiresOnceAndAChainThatComesBackEnds)
{
    TriggerWorld w;
    Trigger* plate = w.Make("TriggerPlate");
    int rounds = 0;
    w.listener->onHeard = [&] {
        ++rounds;
        // This runs while the first Use is still broadcasting. The plate must already count as
        // triggered by then, or the two would call each other without end.
        plate->Use(w.listener); // answers the broadcast by using the plate again
    };
    plate->Use(w.listener);
    EXPECT_TRUE(plate->triggered);
    EXPECT_EQ(w.listener->heard, std::vector<std::string>{"Plate"});
    EXPECT_EQ(rounds, 1);
    plate->Use(w.listener);
    EXPECT_EQ(w.listener->heard.size(), 1u) << "a second use does nothing";
}

TEST(TriggerTest, APlayerOnThePlateDeadOrAliveFiresItAndSetsOffTheTrapOfItsName)
{
    TriggerWorld w;
    Trigger* plate = w.Make("TriggerPlate");
    auto* trap = new TrapGround;
    trap->SetEntry(g_database->FindEntry("TrapLever"));
    trap->CreateTrap();
    // Lower case on purpose: the entry says "Plate", and the match ignores case.
    trap->SetTriggerName("plate");
    w.Add(trap, WorldPos2(3, 200.0f, 60.0f));
    auto* other = new TrapGround;
    other->SetEntry(g_database->FindEntry("TrapLever"));
    other->CreateTrap();
    w.Add(other, WorldPos2(3, 220.0f, 60.0f)); // no name: a named broadcast leaves it

    Player* player = w.AddPlayer(WorldPos2(3, 130.0f, 60.0f));
    plate->Update(0.05f);
    EXPECT_FALSE(plate->triggered) << "30 away, outside 20";
    player->health = 0;
    // Now 19 from the plate, just inside its TriggerDistance of 20, with the player's health at 0.
    player->position = WorldPos2(3, 119.0f, 60.0f);
    plate->Update(0.05f);
    EXPECT_TRUE(plate->triggered);
    // Only the plate is updated in this test, so the trap can have fired through the broadcast
    // alone and not through someone standing on it.
    EXPECT_TRUE(trap->fired);
    EXPECT_FALSE(other->fired);
}

TEST(TriggerTest, GateOffsetsOneAndTwoOpenTheNextTwoLevelsEvenlyAndZeroOpensNone)
{
    TriggerWorld w;
    Trigger* gates = w.Make("TriggerGates");
    int counts[8] = {};
    constexpr int kSeeds = 2000;
    for (int seed = 0; seed < kSeeds; ++seed)
    {
        // Reseeding before each pick ties the result to the seed alone, so the counts below are
        // the same in every run.
        w.random.random.Seed(0, uint32_t(seed));
        const int level = gates->PickGateLevel();
        // The trigger is on level 3, so offsets 1 and 2 give 4 and 5. Stopping here also keeps a
        // wrong level, such as -1, from indexing outside counts.
        ASSERT_TRUE(level == 4 || level == 5) << level;
        ++counts[level];
    }
    // For 2000 even picks the standard deviation is about 0.011, so 0.04 is a wide margin for a
    // fair choice but still catches a lopsided one.
    EXPECT_NEAR(double(counts[4]) / kSeeds, 0.5, 0.04);
    EXPECT_NEAR(double(counts[5]) / kSeeds, 0.5, 0.04);
    EXPECT_EQ(w.Make("TriggerNoGates")->PickGateLevel(), -1);
    // Near the world's end the level stays inside it.
    EXPECT_EQ(w.Make("TriggerGates", WorldPos2(7, 100.0f, 60.0f))->PickGateLevel(), 7);

    // The player who fires it discovers the gate and earns the unlock; an actor's firing gives none.
    Player* player = w.AddPlayer(WorldPos2(3, 20.0f, 120.0f));
    gates->Fire(player);
    // Firing picks a level anew, so either gate is a correct result.
    EXPECT_TRUE(player->HasDiscoveredGate(4) || player->HasDiscoveredGate(5));
    EXPECT_EQ(w.server.game->unlockNames, std::vector<std::string>{"FoundTheVault"});
    // A new trigger is needed because the first has already fired. It carries the same UnlockName,
    // which must not be added twice.
    Trigger* again = w.Make("TriggerGates");
    again->Fire(player);
    EXPECT_EQ(w.server.game->unlockNames.size(), 1u) << "an unlock is kept once";
}

TEST(TriggerTest, AFiredTriggerWithAFadeIsNotSavedAndTheRestKeepTheirStateAndName)
{
    TriggerWorld w;
    Trigger* plate = w.Make("TriggerPlate");
    Trigger* fading = w.Make("TriggerFading");
    EXPECT_TRUE(fading->ShouldSave());
    // Null stands for no activator, and a trigger has to accept that.
    plate->Fire(nullptr);
    fading->Fire(nullptr);
    EXPECT_TRUE(plate->ShouldSave()) << "FadeTime 0 stays and is saved";
    EXPECT_FALSE(fading->ShouldSave()) << "FadeTime 2 is not";
    EXPECT_TRUE(fading->IsDeletePending());

    MessageBuffer buffer;
    plate->Save(buffer);
    // This entry has no name and the trigger has not fired, so both values checked below can only
    // come from the buffer.
    Trigger* loaded = w.Make("TriggerNoGates");
    // Saving leaves the position at the end of the written data, so it has to go back to the start
    // before reading.
    buffer.position = 0;
    loaded->Load(1, buffer);
    EXPECT_FALSE(loaded->loadFailed);
    EXPECT_TRUE(loaded->triggered);
    EXPECT_EQ(loaded->triggerName, "Plate");

    MessageBuffer cut;
    // The buffer ends after a single bool, so loading runs out of data and must report it through
    // loadFailed.
    cut.WriteBool(true);
    cut.position = 0;
    Trigger* broken = w.Make("TriggerNoGates");
    broken->Load(1, cut);
    EXPECT_TRUE(broken->loadFailed);
}

TEST(TriggerTest, ANamelessTriggerLinksATrapNearbyOnceAndASpawnNamingNothingIsNotRetried)
{
    TriggerWorld w;
    Trigger* links = w.Make("TriggerLinks");
    auto* trap = new TrapGround;
    trap->SetEntry(g_database->FindEntry("TrapLever"));
    trap->CreateTrap();
    // The trap is 50 from the trigger, within RandomTriggerDistance 100, yet linking waits until a
    // player is in reach as well.
    w.Add(trap, WorldPos2(3, 150.0f, 60.0f));
    links->Update(0.05f);
    EXPECT_TRUE(links->triggerName.empty()) << "no player near yet";
    w.AddPlayer(WorldPos2(3, 160.0f, 60.0f));
    links->Update(0.05f);
    // The name contains the trigger's entity id, so two linking triggers in one game do not share
    // a name.
    const std::string name = "random" + std::to_string(links->entityId);
    EXPECT_EQ(links->triggerName, name);
    EXPECT_EQ(trap->triggerName, name);
    // A distance of 0 marks the linking as done, so later updates do not repeat it.
    EXPECT_FLOAT_EQ(links->randomTriggerDistance, 0.0f);
    links->Fire(nullptr);
    EXPECT_TRUE(trap->fired);

    SpawnSystem spawns;
    SpawnSystem* saved = g_spawnSystem;
    // The global points at a local object until the end of the test and must be put back before
    // that object dies. Only EXPECT checks stand in between, since a failing ASSERT would return
    // early and skip the restore.
    g_spawnSystem = &spawns;
    // Counts occupied slots only, because the entity list can hold empty ones.
    const auto count = [&] {
        return std::count_if(w.server.game->entities.begin(), w.server.game->entities.end(),
                             [](const EntitySlot& slot) { return slot.entity != nullptr; });
    };
    Trigger* spawner = w.Make("TriggerSpawnsNothing");
    // Taken after the spawner itself was added, so any difference comes from its updates.
    const auto before = count();
    spawner->Update(0.05f);
    // The second update would try the unknown object again if the first had not set the distance
    // to 0.
    spawner->Update(0.05f);
    EXPECT_TRUE(spawner->triggerName.empty());
    EXPECT_FLOAT_EQ(spawner->spawnObjectDistance, 0.0f);
    EXPECT_EQ(count(), before);
    g_spawnSystem = saved;
}

TEST(TriggerTest, TheLevelObjectFactoryMakesATriggerOfObjectTypeNine)
{
    TriggerWorld w;
    SpawnSystem spawns;
    Entity* made = spawns.CreateLevelObjectFromEntry("TriggerPlate", WorldPos2(1, 100.0f, 50.0f), "", 90.0f, false,
                                                     false);
    auto* trigger = dynamic_cast<Trigger*>(made);
    ASSERT_NE(trigger, nullptr);
    // The factory alone applied the entry here, so the name shows that the TriggerName key was
    // read as part of creation.
    EXPECT_EQ(trigger->triggerName, "Plate");
    EXPECT_FLOAT_EQ(trigger->facing, 90.0f);
}
