#include "core/DebugSystem.h"

#include "core/LogSystem.h"

#include <cstdio>

DebugSystem* g_debugSystem = nullptr;

DebugSystem::DebugSystem() = default;
DebugSystem::~DebugSystem() = default;

void DebugSystem::Print(int level, const std::string& text)
{
    if (level == kLogDeveloper)
        return;
    fputs(text.c_str(), stderr);
}
