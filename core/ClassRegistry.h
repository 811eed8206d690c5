// One record per class that listens to events: its parent, its start-up callbacks and its table of
// event handlers. A handler registered by a class also answers for the classes below it.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

class Event;
class Listener;

// A class's answer to one event type.
using EventHandler = void (*)(Listener* listener, Event* event);

// The handler that calls T::Method(event) on the listener, for handlers written as members:
// MemberEventHandler<Door, &Door::OnClose>.
template <typename T, void (T::*Method)(Event*)> void MemberEventHandler(Listener* listener, Event* event)
{
    (static_cast<T*>(listener)->*Method)(event);
}

class ClassInfo
{
public:
    using Callback = void (*)();

    ClassInfo(const std::string& name, ClassInfo* parent, Callback init, Callback postInit)
        : m_name(name), m_parent(parent), m_init(init), m_postInit(postInit)
    {
    }

    // Stores the handler for the type; a type that already has one keeps the first.
    void AddEventHandler(int typeId, EventHandler handler);
    void AddEventHandler(const Event* type, EventHandler handler);

    // The handler for the event's type in this record, else up the parent chain; none at the top.
    EventHandler FindEventHandler(const Event* event) const;
    static EventHandler FindEventHandler(const ClassInfo* record, const Event* event);

    const std::string& Name() const { return m_name; }
    ClassInfo* Parent() const { return m_parent; }
    Callback Init() const { return m_init; }
    Callback PostInit() const { return m_postInit; }
    const std::map<int, EventHandler>& Handlers() const { return m_handlers; }

private:
    std::string m_name;
    ClassInfo* m_parent;
    Callback m_init;
    Callback m_postInit;
    std::map<int, EventHandler> m_handlers; // by event type id
};

class ClassRegistry
{
public:
    ClassRegistry() = default;
    ClassRegistry(const ClassRegistry&) = delete;
    ClassRegistry& operator=(const ClassRegistry&) = delete;

    // The record of that name (exact case). A name already registered keeps its record unchanged;
    // a parent not registered yet leaves the new record without one.
    ClassInfo* Register(const std::string& name, const std::string& parentName, ClassInfo::Callback init,
                        ClassInfo::Callback postInit);
    // The record whose name equals name exactly, or none.
    ClassInfo* Find(const std::string& name) const;

    // Every record's init callback, then (later) every post-init callback, in registration order.
    // Init callbacks register event types; post-init callbacks store handlers, so a class can
    // handle the types of any other class.
    void RunInit();
    void RunPostInit();

    const std::vector<std::unique_ptr<ClassInfo>>& Classes() const { return m_classes; }

private:
    std::vector<std::unique_ptr<ClassInfo>> m_classes;
};

extern ClassRegistry* g_classRegistry;
