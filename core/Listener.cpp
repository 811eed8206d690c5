/*
 * Registers the base listener record and delivers events by looking up a handler through the
 * virtual GetEventHandler, then calling it on this object.
 */
#include "core/Listener.h"

#include "core/ClassRegistry.h"
#include "core/Event.h"

namespace
{
void DoNothing() {}
} // namespace

ClassInfo* Listener::RegisterClass()
{
    return g_classRegistry ? g_classRegistry->Register(kClassName, "", &DoNothing, &DoNothing) : nullptr;
}

ClassInfo* Listener::GetClassInfo() const
{
    return g_classRegistry ? g_classRegistry->Find(kClassName) : nullptr;
}

EventHandler Listener::GetEventHandler(const Event* event) const
{
    return ClassInfo::FindEventHandler(GetClassInfo(), event);
}

bool Listener::DeliverEvent(Event* event)
{
    // Type records are turned away before the lookup, so a handler only ever receives a real
    // event.
    if (!event || event->isTypeRecord)
        return false;
    EventHandler handler = GetEventHandler(event);
    if (!handler)
        return false;
    // Every listener reads the parameters from the start.
    event->parameters.position = 0;
    event->parameters.bitPosition = 0;
    handler(this, event);
    return true;
}
