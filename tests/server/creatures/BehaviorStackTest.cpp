/*
 * Builds a test server from a handful of inline content entries and checks the behaviour stacks
 * that result. Each archetype's stack holds template behaviours without an owner, and an actor
 * made from that archetype gets its own copies of them. The tests follow the tuning values along
 * that path: from the named data entry or the default one, topped up by the archetype's keys, into
 * the template and then into the copies. The last test exercises the factory and the copy step on
 * their own.
 */
#include "server/creatures/BehaviorStack.h"

#include "content/Database.h"
#include "gamedata/MonsterArchetype.h"
#include "server/creatures/Behaviors.h"
#include "server/creatures/CreatureTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using creaturetest::CreatureServer;

namespace
{
// A Behavior value is a behaviour name, optionally followed by a plus sign and the name of a
// BehaviorData entry. StackMixed combines good values with an unknown behaviour, a missing data
// name and an empty one.
const char* kStacks = R"(
StackMixed
{
	Type BehaviorStack
	Behavior Melee+MeleeFast
	Behavior Bogus
	Behavior Idle+
	Behavior Melee+Missing
	Behavior Sleep
}
StackGone
{
	Type BehaviorStack
	Behavior Sleep
}
ArchetypeMixed
{
	Type MonsterArchetype
	Class ClassTest
	BehaviorStack StackMixed
	IdleData IdleNear
	IdleSound Sounds/grunt.ogg
	ChaseTime 4
}
ArchetypeNoStackEntry
{
	Type MonsterArchetype
	Class ClassTest
	BehaviorStack StackNotThere
}
MonsterMixed
{
	Type MonsterType
	Archetype ArchetypeMixed
}
MeleeFast
{
	Type BehaviorData
	DontApproachIfRangedNpc 1
}
IdleNear
{
	Type BehaviorData
	IdleDistance 12
}
IdleFar
{
	Type BehaviorData
	IdleDistance 30
}
BehaviorDataDefaultMelee
{
	Type BehaviorData
	DontApproachIfRangedNpc 0
}
)";

const BehaviorStack* StackOf(const std::string& archetype)
{
    // Matches by the owner pointer, so the result is null when no stack belongs to the archetype;
    // callers assert on that before they dereference it.
    const MonsterArchetype* a = g_gameData->FindMonsterArchetype(archetype);
    for (const BehaviorStack* stack : g_game->behaviorStacks)
        if (stack->owner == a)
            return stack;
    return nullptr;
}

const BehaviorTuning& Tuning(const BehaviorBase* behavior)
{
    // The cast is unchecked, so pass only behaviours derived from TunedBehavior; the tests use it
    // on the melee and idle positions 0, 2 and 3.
    return static_cast<const TunedBehavior*>(behavior)->tuning;
}
} // namespace

TEST(BehaviorStackTest, StackValuesNameTheirBehaviourAndDataAndUnknownNamesSleep)
{
    // Capturing has to begin before the server is constructed, because the messages checked below
    // are written while it loads the entries.
    testing::internal::CaptureStderr();
    CreatureServer c(kStacks);
    const std::string log = testing::internal::GetCapturedStderr();
    const BehaviorStack* stack = StackOf("ArchetypeMixed");
    ASSERT_NE(stack, nullptr);
    std::vector<int> types;
    for (const BehaviorBase* b : stack->behaviors)
        types.push_back(b->GetType());
    // Code 2 is melee, 1 idle and 0 sleep. Bogus becomes a 0 at index 1 instead of being dropped,
    // so later entries keep their positions.
    EXPECT_EQ(types, (std::vector<int>{2, 0, 1, 2, 0}));
    EXPECT_NE(log.find("Unknown ActorBehavior name Bogus"), std::string::npos) << log;
    EXPECT_NE(log.find("Couldn't find behavior data Missing"), std::string::npos) << log;
    // A named entry replaces the default; a missing one falls back on it; the archetype's own keys last.
    EXPECT_TRUE(Tuning(stack->behaviors[0]).Flag("DontApproachIfRangedNpc"));
    EXPECT_FALSE(Tuning(stack->behaviors[3]).Flag("DontApproachIfRangedNpc"));
    // Has tells a stored 0 from an absent key: the flag above is false because the default entry
    // sets it to 0.
    EXPECT_TRUE(Tuning(stack->behaviors[3]).Has("DontApproachIfRangedNpc"));
    EXPECT_EQ(Tuning(stack->behaviors[0]).Number("ChaseTime"), 4.0f);
    // "Idle+" has no data name: the archetype's "IdleData" entry applies, not the default's 40.
    EXPECT_EQ(Tuning(stack->behaviors[2]).Number("IdleDistance"), 12.0f);
    EXPECT_EQ(Tuning(stack->behaviors[2]).Text("IdleSound"), "Sounds/grunt.ogg");
    for (const BehaviorBase* b : stack->behaviors)
        EXPECT_EQ(b->owner, nullptr);

    // A stack entry that is missing leaves the archetype with an empty stack.
    const BehaviorStack* empty = StackOf("ArchetypeNoStackEntry");
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->behaviors.empty());
}

TEST(BehaviorStackTest, ActorsGetTheirOwnCopiesWithTheTemplatesTuning)
{
    CreatureServer c(kStacks);
    Actor* first = c.Make("MonsterMixed", 1);
    Actor* second = c.Make("MonsterMixed", 1);
    ASSERT_EQ(first->behaviors.size(), 5u);
    ASSERT_EQ(second->behaviors.size(), 5u);
    const BehaviorStack* stack = StackOf("ArchetypeMixed");
    for (std::size_t i = 0; i < 5; ++i)
    {
        EXPECT_NE(first->behaviors[i], second->behaviors[i]);
        EXPECT_NE(first->behaviors[i], stack->behaviors[i]);
        EXPECT_EQ(first->behaviors[i]->owner, first);
        EXPECT_EQ(first->behaviors[i]->GetType(), stack->behaviors[i]->GetType());
    }
    EXPECT_EQ(Tuning(first->behaviors[2]).Number("IdleDistance"), 12.0f);
    // The copies share the template's values until one reads its own: only that one changes.
    first->behaviors[2]->ReadBehaviorData(g_database->FindEntry("IdleFar"));
    EXPECT_EQ(Tuning(first->behaviors[2]).Number("IdleDistance"), 30.0f);
    EXPECT_EQ(Tuning(second->behaviors[2]).Number("IdleDistance"), 12.0f);
    EXPECT_EQ(Tuning(stack->behaviors[2]).Number("IdleDistance"), 12.0f);
    // IdleFar has no IdleSound, so reading it replaces IdleDistance alone and leaves the other
    // values in place.
    EXPECT_EQ(Tuning(first->behaviors[2]).Text("IdleSound"), "Sounds/grunt.ogg");
    // These actors were not added to the game, so the test deletes them itself.
    delete first;
    delete second;
}

TEST(BehaviorStackTest, TheFactoryMakesEveryCodeAndSleepOutsideTheTable)
{
    for (int code = 0; code < BehaviorBase::kCount; ++code)
    {
        BehaviorBase* b = BehaviorBase::Create(code);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->GetType(), code);
        EXPECT_FALSE(b->done);
        EXPECT_EQ(b->owner, nullptr);
        delete b;
    }
    testing::internal::CaptureStderr();
    // A code outside the table yields a usable sleep behaviour and a log line, not null.
    BehaviorBase* b = BehaviorBase::Create(30);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(b->GetType(), ActorBehavior::Sleep);
    EXPECT_NE(log.find("Could not create behavior 30"), std::string::npos) << log;
    // A copy takes only a behaviour of its own class.
    BehaviorIdle idle;
    idle.tuning.Read(nullptr, "IdleDistance");
    BehaviorMelee melee;
    idle.CopyFrom(melee);
    EXPECT_EQ(idle.IdleDistance(), BehaviorIdle::kDefaultIdleDistance);
    delete b;
}
