/*
 * Follows an event through its life: types are registered by name, events are created from them,
 * carry parameters and object references, reach listeners and go back to a pool for reuse. The
 * first tests use a bare EventSystem. The later ones build a small class tree whose init functions
 * register event types and whose post-init functions then attach handlers, so delivery can be
 * followed up the parent chain. Handlers and init functions append to one shared list, which shows
 * what ran and in what order.
 */
#include "core/EventSystem.h"

#include "core/ClassRegistry.h"
#include "core/Listener.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

using testing::HasSubstr;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

TEST(EventSystem, PoolReusesReleasedEvents)
{
    EventSystem events;
    events.FillPool();
    EXPECT_EQ(events.PoolSize(), 100);

    std::vector<Event*> inFlight;
    for (int i = 0; i < 101; ++i)
        inFlight.push_back(events.CreateEvent(nullptr));
    EXPECT_EQ(events.PoolSize(), 0); // the 101st was newly made
    for (Event* event : inFlight)
    {
        EXPECT_TRUE(event->inUse);
        events.ReleaseEvent(event);
        EXPECT_FALSE(event->inUse);
    }
    EXPECT_EQ(events.PoolSize(), 101);

    events.ReleaseEvent(inFlight[0]); // released twice: still pooled once
    EXPECT_EQ(events.PoolSize(), 101);

    // First in, first out: the events come back in the order they were released.
    const std::set<Event*> known(inFlight.begin(), inFlight.end());
    for (int i = 0; i < 101; ++i)
    {
        Event* event = events.CreateEvent(nullptr);
        // The release loop ran in creation order, so the vector itself is the expected order. The
        // extra release of the first event must not have moved it to the back.
        EXPECT_EQ(event, inFlight[size_t(i)]);
        EXPECT_EQ(known.count(event), 1u);
    }
    for (Event* event : inFlight)
        events.ReleaseEvent(event);
}

TEST(EventSystem, TypesAndCreation)
{
    EventSystem events;
    Event* remove = events.RegisterEvent("delete");
    Event* fade = events.RegisterEvent("fadeRemove");
    EXPECT_EQ(remove->id, 0);
    EXPECT_EQ(fade->id, 1);
    EXPECT_TRUE(remove->isTypeRecord);
    EXPECT_EQ(events.FindEvent("DELETE"), remove);
    CaptureStderr();
    EXPECT_EQ(events.FindEvent("explode"), nullptr);
    EXPECT_THAT(GetCapturedStderr(), HasSubstr("Couldn't find event explode"));

    // The new event takes the id and name of its type record but is not a record itself.
    Event* event = events.CreateEvent(fade);
    EXPECT_EQ(event->id, 1);
    EXPECT_EQ(event->name, "fadeRemove");
    EXPECT_FALSE(event->isTypeRecord);
    EXPECT_TRUE(event->IsType(fade));
    EXPECT_FALSE(Event::IsType(remove, event));
    EXPECT_FALSE(Event::IsType(nullptr, event));

    // Reset keeps what the delayed queue owns and clears the rest.
    event->parameters.WriteInt(42);
    event->WriteObjectRef(nullptr);
    event->delay = 2.5f;
    event->held = true;
    event->cancelled = true;
    events.ReleaseEvent(event);
    events.ReleaseEvent(remove); // type records never enter the pool
    EXPECT_EQ(events.PoolSize(), 1);

    Event* again = events.CreateEvent(nullptr);
    // With one event in the pool, the next creation has to return that same object. The checks
    // below make sense only for a reused event, so the test stops here otherwise.
    ASSERT_EQ(again, event);
    EXPECT_EQ(again->id, -1); // untyped: the last use's type is gone
    EXPECT_EQ(again->name, "");
    EXPECT_EQ(again->parameters.Size(), 0);
    EXPECT_TRUE(again->objectRefs.empty());
    EXPECT_FALSE(again->cancelled);
    EXPECT_FLOAT_EQ(again->delay, 2.5f);
    EXPECT_TRUE(again->held);
    delete again; // not released: its holder deletes it
}

TEST(EventSystem, ObjectReferences)
{
    EventSystem events;
    Event* event = events.CreateEvent(events.RegisterEvent("trigger"));
    SafeClass first;
    auto second = std::make_unique<SafeClass>();
    event->WriteObjectRef(&first);
    event->WriteObjectRef(second.get());
    event->parameters.WriteInt(7); // number 2, beyond the references
    event->parameters.WriteInt(-1);
    // Destroyed between the write and the read, so the event must notice the loss and not hand out
    // the old address.
    second.reset();

    EXPECT_EQ(event->ReadObjectRef(), &first);
    EXPECT_EQ(event->ReadObjectRef(), nullptr); // destroyed since it was written
    // This read and the next take the plain 7 and -1 as references. Neither matches one of the two
    // stored references, so both give null.
    EXPECT_EQ(event->ReadObjectRef(), nullptr);
    EXPECT_EQ(event->ReadObjectRef(), nullptr);
    EXPECT_EQ(event->ReadObjectRef(), nullptr); // past the end of the parameters
    events.ReleaseEvent(event);
}

namespace
{
// A small class tree registered the way the start-up does it.
EventSystem* s_events = nullptr;
// The init functions take no arguments, so they reach the fixture's objects through this pointer
// and the one above. Both are valid only between SetUp and TearDown.
ClassRegistry* s_registry = nullptr;
std::vector<std::string> s_calls;

struct Entity : Listener
{
    ClassInfo* GetClassInfo() const override { return s_registry->Find("Entity"); }
    // GetClassInfo is virtual, so the search starts at the object's own class and moves up through
    // its parents. Actor therefore overrides only GetClassInfo.
    EventHandler GetEventHandler(const Event* event) const override
    {
        return ClassInfo::FindEventHandler(GetClassInfo(), event);
    }
    void OnHit(Event* event)
    {
        s_calls.push_back(name + " hit " + std::to_string(event->parameters.ReadInt()));
    }
    std::string name = "entity";
};

struct Actor : Entity
{
    ClassInfo* GetClassInfo() const override { return s_registry->Find("Actor"); }
};

void EntityInit()
{
    s_calls.push_back("Entity init");
    s_events->RegisterEvent("delete");
    s_events->RegisterEvent("hit");
}
void ActorInit()
{
    s_calls.push_back("Actor init");
    s_events->RegisterEvent("heard");
}
// Looks up event types by name, so it has to run after the init functions have registered them.
void EntityPostInit()
{
    s_calls.push_back("Entity post");
    s_registry->Find("Entity")->AddEventHandler(s_events->FindEvent("hit"),
                                                &MemberEventHandler<Entity, &Entity::OnHit>);
    s_registry->Find("Entity")->AddEventHandler(s_events->FindEvent("delete"), [](Listener*, Event*)
                                                { s_calls.push_back("entity delete"); });
}
void ActorPostInit()
{
    s_calls.push_back("Actor post");
    ClassInfo* actor = s_registry->Find("Actor");
    actor->AddEventHandler(s_events->FindEvent("delete"),
                           [](Listener*, Event*) { s_calls.push_back("actor delete"); });
    // The first handler stored for a type stays.
    actor->AddEventHandler(s_events->FindEvent("delete"),
                           [](Listener*, Event*) { s_calls.push_back("ignored"); });
}

// Gives each test a fresh event system and registry, and installs that registry as the global one
// while the test runs.
class ClassTreeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_savedRegistry = g_classRegistry;
        g_classRegistry = &m_registry;
        s_events = &m_events;
        s_registry = &m_registry;
        s_calls.clear();
        // Has to come before Entity: a parent is looked up when the child is registered, as Orphan
        // shows below, so a later Listener would leave Entity without one.
        m_listener = Listener::RegisterClass();
        m_registry.Register("Entity", "Listener", &EntityInit, &EntityPostInit);
        m_registry.Register("Actor", "Entity", &ActorInit, &ActorPostInit);
        m_registry.Register("Orphan", "NotYetRegistered", nullptr, nullptr);
        m_registry.Register("NotYetRegistered", "", nullptr, nullptr);
        m_registry.RunInit();
        m_registry.RunPostInit();
    }
    void TearDown() override
    {
        // The registry is a member of the fixture and dies with it, so the global must stop
        // pointing at it first.
        g_classRegistry = m_savedRegistry;
        s_events = nullptr;
        s_registry = nullptr;
    }

    EventSystem m_events;
    ClassRegistry m_registry;
    ClassRegistry* m_savedRegistry = nullptr;
    ClassInfo* m_listener = nullptr;
};
} // namespace

TEST_F(ClassTreeTest, Registration)
{
    EXPECT_EQ(s_calls, (std::vector<std::string>{"Entity init", "Actor init", "Entity post", "Actor post"}));
    ASSERT_NE(m_listener, nullptr);
    EXPECT_EQ(m_registry.Find("Listener"), m_listener);
    EXPECT_EQ(m_registry.Find("Entity")->Parent(), m_listener);
    EXPECT_EQ(m_registry.Find("entity"), nullptr); // class names keep their case
    EXPECT_EQ(m_registry.Find("Entit"), nullptr);
    EXPECT_EQ(m_registry.Find("Orphan")->Parent(), nullptr); // its parent came later

    ClassInfo* entity = m_registry.Find("Entity");
    // A repeated name returns the existing entry and ignores the new parent and null functions, so
    // five classes remain: Listener, Entity, Actor, Orphan and NotYetRegistered.
    EXPECT_EQ(m_registry.Register("Entity", "", nullptr, nullptr), entity); // unchanged
    EXPECT_EQ(entity->Parent(), m_listener);
    EXPECT_EQ(entity->Init(), &EntityInit);
    EXPECT_EQ(m_registry.Classes().size(), 5u);

    Listener plain;
    EXPECT_EQ(plain.GetClassInfo(), m_listener);
}

TEST_F(ClassTreeTest, HandlersFoundUpTheClassChain)
{
    Entity entity;
    Actor actor;
    actor.name = "actor";
    Listener plain;
    // SetUp has already logged four calls; they are dropped so that the list holds only
    // deliveries.
    s_calls.clear();

    Event* hit = m_events.CreateEvent(m_events.FindEvent("hit"));
    hit->parameters.WriteInt(12);
    // The handler stored for "Entity" answers an "Actor"; both listeners read the same first parameter.
    EXPECT_TRUE(entity.DeliverEvent(hit));
    // The first handler has already read the 12, so delivery has to start reading the parameters
    // from the beginning again for this one to get it too.
    EXPECT_TRUE(actor.DeliverEvent(hit));
    EXPECT_FALSE(plain.DeliverEvent(hit)); // no handler: ignored
    m_events.ReleaseEvent(hit);

    Event* remove = m_events.CreateEvent(m_events.FindEvent("delete"));
    EXPECT_TRUE(entity.DeliverEvent(remove));
    EXPECT_TRUE(actor.DeliverEvent(remove)); // the class's own handler comes first
    m_events.ReleaseEvent(remove);

    Event* heard = m_events.CreateEvent(m_events.FindEvent("heard"));
    EXPECT_FALSE(actor.DeliverEvent(heard)); // registered, but nobody handles it
    m_events.ReleaseEvent(heard);
    // Actor answers hit events, as shown above, so false here comes from the type record itself
    // and not from a missing handler.
    EXPECT_FALSE(actor.DeliverEvent(m_events.FindEvent("hit"))); // type records are never delivered

    // Four deliveries reached a handler. The three refused ones, to plain, of heard and of the
    // type record, leave no entry.
    EXPECT_EQ(s_calls,
              (std::vector<std::string>{"entity hit 12", "actor hit 12", "entity delete", "actor delete"}));
    EXPECT_EQ(ClassInfo::FindEventHandler(nullptr, remove), nullptr);
}
