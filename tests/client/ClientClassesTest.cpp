/*
 * Registers the server's classes and then the client's into a fresh registry and event system, and
 * checks the resulting counts, parent link and event ids. Both objects are reached through
 * globals, which are set before the register calls.
 */
#include "client/ClientClasses.h"

#include "core/ClassRegistry.h"
#include "core/Event.h"
#include "core/EventSystem.h"
#include "server/ServerClasses.h"

#include <gtest/gtest.h>

// The client's classes and event types come after the server's, in their fixed order.
TEST(ClientClassesTest, ClientClassesFollowTheServerClasses)
{
    ClassRegistry registry;
    EventSystem events;
    g_classRegistry = &registry;
    g_eventSystem = &events;
    RegisterServerClasses();
    RegisterClientClasses();
    registry.RunInit();

    ASSERT_EQ(registry.Classes().size(), 15u); // the server's fourteen, then the client's
    const ClassInfo& last = *registry.Classes().back();
    EXPECT_EQ(last.Name(), "EntityClient");
    ASSERT_NE(last.Parent(), nullptr);
    EXPECT_EQ(last.Parent()->Name(), "Listener");

    for (const auto& [name, id] : {std::pair<const char*, int>{"CloseDoor", 33}, {"sound", 34}, {"footstep", 49}})
    {
        const Event* type = events.FindEvent(name);
        ASSERT_NE(type, nullptr) << name;
        EXPECT_EQ(type->id, id) << name;
    }
    // Fifty types with "footstep" at 49 fits ids that count up from 0.
    EXPECT_EQ(events.Types().size(), 50u);

    // The globals point at locals of this test.
    g_classRegistry = nullptr;
    g_eventSystem = nullptr;
}
