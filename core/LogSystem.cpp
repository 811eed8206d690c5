#include "core/LogSystem.h"

#include "core/DebugSystem.h"

#include <cstdio>

LogSystem* g_logSystem = nullptr;

void LogAtLevel(int level, const std::string& text)
{
    if (g_debugSystem)
    {
        g_debugSystem->Print(level, text);
        return;
    }
    // Nothing to show it in yet: keep what matters visible.
    if (level != kLogDeveloper)
        fputs(text.c_str(), stderr);
}

void LogSystem::Print(const std::string& text) { LogAtLevel(kLogNormal, text); }
void LogSystem::PrintDeveloper(const std::string& text) { LogAtLevel(kLogDeveloper, text); }

void PrintError(const std::string& text) { LogAtLevel(kLogError, text); }
void PrintWarning(const std::string& text) { LogAtLevel(kLogWarning, text); }
void LogPrint(const std::string& text) { LogAtLevel(kLogNormal, text); }
void LogDeveloper(const std::string& text) { LogAtLevel(kLogDeveloper, text); }
