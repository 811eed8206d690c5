// The registered event types and the pool of reusable events. Main thread only.
#pragma once

#include "core/Event.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

class EventSystem
{
public:
    static constexpr int kPoolFill = 100; // events made at start-up; more only while over 100 are in flight

    EventSystem() = default;
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;
    // Deletes the type records and the pooled events; events still out belong to their holders.
    ~EventSystem();

    // A new type record; its id is the number of types registered before it. Names may repeat.
    Event* RegisterEvent(const std::string& name);
    // The first type whose name equals name ignoring case; otherwise logs an error and gives none.
    Event* FindEvent(const std::string& name) const;

    void FillPool();
    // The oldest pooled event, taken out of the pool; a new one when the pool is empty.
    Event* AllocEvent();
    // A reset event of the type (none: an untyped event, id -1), marked in use.
    Event* CreateEvent(const Event* type);
    // Returns a delivered event to the end of the pool. Type records, and events already pooled,
    // are left alone.
    void ReleaseEvent(Event* event);

    const std::vector<std::unique_ptr<Event>>& Types() const { return m_types; }
    int PoolSize() const { return int(m_pool.size()); }

private:
    std::vector<std::unique_ptr<Event>> m_types;
    std::deque<Event*> m_pool; // owned
};

extern EventSystem* g_eventSystem;
