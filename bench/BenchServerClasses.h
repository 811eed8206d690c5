// The server's classes, event pool and settings for a benchmark, installed for its lifetime.
#pragma once

#include "core/UserVarSystem.h"
#include "tests/support/ScopedServerClasses.h"

// Settings first: the classes are registered with them in place. The settings that stood before
// stand again at the end.
struct BenchUserVars
{
    UserVarSystem vars;
    UserVarSystem* before = g_userVarSystem;
    BenchUserVars()
    {
        vars.SetReady(true);
        g_userVarSystem = &vars;
    }
    ~BenchUserVars() { g_userVarSystem = before; }
    BenchUserVars(const BenchUserVars&) = delete;
    BenchUserVars& operator=(const BenchUserVars&) = delete;
};

struct BenchServerClasses : BenchUserVars
{
    servertest::ScopedServerClasses classes;
};
