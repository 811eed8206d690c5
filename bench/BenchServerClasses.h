// The server's classes, event pool and settings for a benchmark, installed for its lifetime.
#pragma once

#include "core/UserVarSystem.h"
#include "tests/support/ScopedServerClasses.h"

// Settings first: the classes are registered with them in place.
struct BenchUserVars
{
    UserVarSystem vars;
    BenchUserVars()
    {
        vars.SetReady(true);
        g_userVarSystem = &vars;
    }
    ~BenchUserVars() { g_userVarSystem = nullptr; }
    BenchUserVars(const BenchUserVars&) = delete;
    BenchUserVars& operator=(const BenchUserVars&) = delete;
};

struct BenchServerClasses : BenchUserVars
{
    servertest::ScopedServerClasses classes;
};
