// The server's classes, event pool and settings for a benchmark, installed for its lifetime.
#pragma once

#include "core/UserVarSystem.h"
#include "render/GraphicsSystem.h"
#include "tests/support/ScopedServerClasses.h"

#include <string_view>

// Settings first: the classes are registered with them in place. The settings that stood before
// stand again at the end. The renderer's setting that loading an area reads ("r_groundDetail") is
// registered as the game's renderer would, with its default: a benchmark has no renderer.
struct BenchUserVars
{
    UserVarSystem vars;
    UserVarSystem* before = g_userVarSystem;
    BenchUserVars()
    {
        vars.SetReady(true);
#define LIFESTONE_BENCH_AREA_VAR(name, value)                                                                \
    if (std::string_view(#name) == "r_groundDetail")                                                         \
        vars.FindOrCreate(#name, value);
        LIFESTONE_GRAPHICS_USER_VARS(LIFESTONE_BENCH_AREA_VAR)
#undef LIFESTONE_BENCH_AREA_VAR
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
