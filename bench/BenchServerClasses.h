// The server's classes, event pool and settings for a benchmark, installed for its lifetime.
#pragma once

#include "core/ClassRegistry.h"
#include "core/EventSystem.h"
#include "core/UserVarSystem.h"
#include "server/ServerClasses.h"

struct BenchServerClasses
{
    UserVarSystem vars;
    ClassRegistry registry;
    EventSystem events;

    BenchServerClasses()
    {
        vars.SetReady(true);
        g_userVarSystem = &vars;
        g_classRegistry = &registry;
        g_eventSystem = &events;
        events.FillPool();
        RegisterServerClasses();
        registry.RunInit();
        registry.RunPostInit();
    }
    ~BenchServerClasses()
    {
        g_eventSystem = nullptr;
        g_classRegistry = nullptr;
        g_userVarSystem = nullptr;
    }
    BenchServerClasses(const BenchServerClasses&) = delete;
    BenchServerClasses& operator=(const BenchServerClasses&) = delete;
};
