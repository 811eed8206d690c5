/*
 * Pins down what RegisterServerClasses produces: the order and parents of the classes, the ids of
 * the event types, and the handlers Entity passes to its subclasses. The first test points the
 * global registries at its own locals, registers, runs the init step and then compares the results
 * with fixed tables. The second gets its registries from ScopedServerClasses and looks up handlers
 * through the parent chain.
 */
#include "server/ServerClasses.h"
#include "server/ServerTestSupport.h"

#include "core/ClassRegistry.h"
#include "core/Event.h"
#include "core/EventSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(ServerClassesTest, ClassesAndEventTypesComeInTheirFixedOrder)
{
    ClassRegistry registry;
    EventSystem events;
    g_classRegistry = &registry;
    g_eventSystem = &events;
    // Takes no arguments and reaches both registries through the globals, so they must be set
    // first.
    RegisterServerClasses();
    registry.RunInit();

    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Listener", ""},       {"Entity", "Listener"}, {"Sentient", "Entity"}, {"Actor", "Sentient"},
        {"Player", "Sentient"}, {"Trap", "Listener"},   {"Door", "Sentient"}, {"Chest", "Entity"},
        {"Secret", "Entity"},   {"Torch", "Entity"},    {"TrapGround", "Entity"}, {"Trigger", "Entity"},
        {"Vendor", "Actor"},    {"Stash", "Entity"}};
    // Fatal on a mismatch, so the loop below cannot index past the registered classes.
    ASSERT_EQ(registry.Classes().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        const ClassInfo& record = *registry.Classes()[i];
        EXPECT_EQ(record.Name(), expected[i].first);
        // A root class has no parent and compares as an empty string, as Listener does.
        EXPECT_EQ(record.Parent() ? record.Parent()->Name() : "", expected[i].second) << record.Name();
    }

    // Ids follow registration order; names with a mistake in them are the names other files use.
    const std::vector<std::pair<const char*, int>> ids = {
        {"delete", 0},         {"spread", 5},     {"SuccessfulHit", 7}, {"UseSkillUninteruptible", 16},
        {"Espionage", 24},     {"EnemyHealed", 25}, {"ThrowItem", 29},  {"EscapePodRescue", 30},
        {"Activate", 32},      {"CloseDoor", 33}};
    for (const auto& [name, id] : ids)
    {
        const Event* type = events.FindEvent(name);
        ASSERT_NE(type, nullptr) << name;
        EXPECT_EQ(type->id, id) << name;
    }
    // Ids start at 0, so CloseDoor at 33 is the last of 34.
    EXPECT_EQ(events.Types().size(), 34u);
    // The trap's "Trigger" is its own type, though a lookup without case finds the entity's first.
    EXPECT_EQ(events.Types()[31]->name, "Trigger");
    EXPECT_EQ(events.FindEvent("Trigger")->id, 6);

    // Both registries are locals, so the globals must not outlive them.
    g_classRegistry = nullptr;
    g_eventSystem = nullptr;
}

TEST(ServerClassesTest, TheEntityRecordAnswersTheSevenEntityEvents)
{
    servertest::ScopedServerClasses classes;
    const ClassRegistry& registry = classes.registry;
    const ClassInfo* entity = registry.Find("Entity");
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(entity->Handlers().size(), 7u);
    // Subclasses inherit them.
    Event sample;
    // Lookup ignores case and takes the first match, id 6, not the trap's own type at 31.
    sample.id = classes.events.FindEvent("trigger")->id;
    EXPECT_NE(ClassInfo::FindEventHandler(registry.Find("Player"), &sample), nullptr);
    // Trap descends straight from Listener, so the search up its parents never meets Entity's
    // handlers.
    EXPECT_EQ(ClassInfo::FindEventHandler(registry.Find("Trap"), &sample), nullptr);
}
