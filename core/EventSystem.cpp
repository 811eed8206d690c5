#include "core/EventSystem.h"

#include "core/LogSystem.h"
#include "core/Strings.h"

#include <unordered_map>

EventSystem* g_eventSystem = nullptr;

namespace
{
// Each system's types by lower-case name, the first registered of a name kept: events are made by
// name on every hit and every queued action, and a walk over every type with a case-blind compare
// each time cost more than the events themselves.
using NameIndex = std::unordered_map<std::string, Event*>;
std::unordered_map<const EventSystem*, NameIndex>& Indexes()
{
    static std::unordered_map<const EventSystem*, NameIndex> indexes;
    return indexes;
}

std::string Lower(const std::string& name)
{
    std::string out(name);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return out;
}
} // namespace

EventSystem::~EventSystem()
{
    Indexes().erase(this);
    for (Event* event : m_pool)
        delete event;
    m_pool.clear();
}

Event* EventSystem::RegisterEvent(const std::string& name)
{
    auto type = std::make_unique<Event>();
    type->id = int(m_types.size());
    type->name = name;
    type->isTypeRecord = true;
    m_types.push_back(std::move(type));
    Indexes()[this].emplace(Lower(name), m_types.back().get());
    return m_types.back().get();
}

Event* EventSystem::FindEvent(const std::string& name) const
{
    const auto system = Indexes().find(this);
    if (system != Indexes().end())
        if (const auto found = system->second.find(Lower(name)); found != system->second.end())
            return found->second;
    PrintError(FormatString("Couldn't find event %s\n", name.c_str()));
    return nullptr;
}

void EventSystem::FillPool()
{
    for (int i = 0; i < kPoolFill; ++i)
    {
        Event* event = new Event();
        event->m_pooled = true;
        m_pool.push_back(event);
    }
}

Event* EventSystem::AllocEvent()
{
    if (m_pool.empty())
        return new Event();
    Event* event = m_pool.front();
    m_pool.pop_front();
    event->m_pooled = false;
    return event;
}

Event* EventSystem::CreateEvent(const Event* type)
{
    Event* event = AllocEvent();
    event->Reset();
    // An untyped event must not keep the type of its last use.
    event->id = type ? type->id : -1;
    event->name = type ? type->name : std::string();
    event->isTypeRecord = false;
    event->inUse = true;
    return event;
}

void EventSystem::ReleaseEvent(Event* event)
{
    // Pooling an event twice would hand it out twice and delete it twice.
    if (!event || event->isTypeRecord || event->m_pooled)
        return;
    event->inUse = false;
    event->m_pooled = true;
    m_pool.push_back(event);
}
