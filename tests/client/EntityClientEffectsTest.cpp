// Animation events reach the mirror's class handlers; gates choose "idle" or "active".
#include "client/EntityClient.h"

#include "client/ClientClasses.h"
#include "client/player/PlayerTestSupport.h"
#include "core/ClassRegistry.h"
#include "core/EventSystem.h"
#include "gamedata/GameEnums.h"
#include "world/KnownGateList.h"
#include "world/World.h"

#include <gtest/gtest.h>

namespace
{
using playertest::ConnectedPlayer;

// The members are built before the constructor body runs, so the player's environment exists
// before the registry and event system are published through the globals. On the way out the
// destructor body clears both globals before any member is destroyed, so nothing can reach a dead
// registry through them.
class EntityClientEffectsTest : public ::testing::Test
{
protected:
    EntityClientEffectsTest()
    {
        // The globals are set before the classes are registered, and registration comes before the
        // two init passes, which can only work on classes already in the registry.
        g_classRegistry = &registry;
        g_eventSystem = &events;
        RegisterClientClasses();
        registry.RunInit();
        registry.RunPostInit();
    }
    ~EntityClientEffectsTest() override
    {
        g_classRegistry = nullptr;
        g_eventSystem = nullptr;
    }
    ClassRegistry registry;
    EventSystem events;
    ConnectedPlayer p;
};
} // namespace

TEST_F(EntityClientEffectsTest, EverySixteenEventHasAHandlerAndUnknownNamesDoNothing)
{
    const ClassInfo* record = registry.Find("EntityClient");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->Handlers().size(), 16u);
    EntityClient* e = p.env.AddMonster(5, 0.0f, 0.0f);
    EXPECT_EQ(e->GetClassInfo(), record);
    // The baseline is taken after the monster is added, so events used while spawning it don't
    // count.
    const int pooled = events.PoolSize();
    e->FireClientEvent("notAnEvent", {"x"});
    EXPECT_EQ(events.PoolSize(), pooled) << "no event is taken for an unknown name";
    // Without sound or effects a known event is delivered and given back.
    e->FireClientEvent("startEffect", {"glow.eff", "Head"});
    e->FireClientEvent("footstep", {});
    EXPECT_GE(events.PoolSize(), pooled);
}

TEST_F(EntityClientEffectsTest, GatesAreActiveByLevelDestinationOrKnownJumpGate)
{
    World world;
    g_world = &world;
    EntityClient gate;
    gate.isGateFlag = true;
    struct Case
    {
        const char* what;
        int type, level;
        bool destination, known, active;
    };
    const Case cases[] = {
        {"a gate on level 0", GateType::World, 0, false, false, true},
        {"a gate below without a destination", GateType::World, 2, false, false, false},
        {"a gate below with one", GateType::World, 2, true, false, true},
        {"a jump gate not activated", GateType::JumpGate, 0, true, false, false},
        {"a jump gate activated", GateType::JumpGate, 3, false, true, true},
    };
    for (const Case& c : cases)
    {
        gate.gateType = c.type;
        gate.position = WorldPos2(c.level, 0.0f, 0.0f);
        // One gate serves all the cases, so each turn rewrites its type, place, destination and
        // known flag. A case without a destination gets level -1 as well as the cleared valid
        // flag. The jump gate rows set the other inputs against the known flag: level 0 with a
        // destination stays inactive, level 3 without one is active.
        gate.gateDestinationValid = c.destination;
        gate.gateDestination = WorldPos2(c.destination ? 1 : -1, 0.0f, 0.0f);
        p.player.knownGates->Set(c.level, world.difficulty, c.known);
        EXPECT_EQ(gate.IsGateActive(), c.active) << c.what;
    }
    g_world = nullptr;
}
