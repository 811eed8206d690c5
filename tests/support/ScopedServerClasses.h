// The server classes registered with their event types and handlers, and the event pool, for a scope.
// Shared by the server tests and the server benchmarks.
#pragma once

#include "core/ClassRegistry.h"
#include "core/EventSystem.h"
#include "server/ServerClasses.h"

namespace servertest
{
class ScopedServerClasses
{
public:
    ScopedServerClasses()
    {
        g_classRegistry = &registry;
        g_eventSystem = &events;
        events.FillPool();
        RegisterServerClasses();
        registry.RunInit();
        registry.RunPostInit();
    }
    ~ScopedServerClasses()
    {
        g_eventSystem = nullptr;
        g_classRegistry = nullptr;
    }
    ScopedServerClasses(const ScopedServerClasses&) = delete;
    ScopedServerClasses& operator=(const ScopedServerClasses&) = delete;

    ClassRegistry registry;
    EventSystem events;
};
} // namespace servertest
