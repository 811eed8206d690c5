/*
 * Sends every log line through LogAtLevel, which queues it while the calling thread has a
 * deferring scope open, hands it to the debug system, or falls back to standard error. The queue
 * and its depth are per thread, so they need no lock and one thread's scope never delays another's
 * lines.
 */
#include "core/LogSystem.h"

#include "core/DebugSystem.h"

#include <cstdio>
#include <utility>
#include <vector>

LogSystem* g_logSystem = nullptr;

namespace
{
struct DeferredLines
{
    int depth = 0;
    std::vector<std::pair<int, std::string>> lines;
};
thread_local DeferredLines t_deferred;
} // namespace

DeferredLogScope::DeferredLogScope()
{
    ++t_deferred.depth;
}

DeferredLogScope::~DeferredLogScope()
{
    if (--t_deferred.depth > 0)
        return;
    std::vector<std::pair<int, std::string>> lines;
    // The depth is 0 by now, so these lines print instead of queueing again; the swap keeps the
    // loop off a vector that logging could change.
    lines.swap(t_deferred.lines);
    for (const auto& [level, text] : lines)
        LogAtLevel(level, text);
}

void LogAtLevel(int level, const std::string& text)
{
    if (t_deferred.depth > 0)
    {
        t_deferred.lines.emplace_back(level, text);
        return;
    }
    if (g_debugSystem)
    {
        g_debugSystem->Print(level, text);
        return;
    }
    // Nothing to show it in yet: keep what matters visible.
    if (level != kLogDeveloper)
        fputs(text.c_str(), stderr);
}

void FlushLog()
{
    // A fatal error inside a deferring scope: its lines go out now, the scope never closes.
    std::vector<std::pair<int, std::string>> lines;
    lines.swap(t_deferred.lines);
    int depth = t_deferred.depth;
    // With the depth left above 0, LogAtLevel would queue the lines again. It is restored
    // afterwards so that scopes still open count down correctly.
    t_deferred.depth = 0;
    for (const auto& [level, text] : lines)
        LogAtLevel(level, text);
    t_deferred.depth = depth;
    if (g_debugSystem)
        g_debugSystem->FlushAll();
}

void LogSystem::Print(const std::string& text) { LogAtLevel(kLogNormal, text); }
void LogSystem::PrintDeveloper(const std::string& text) { LogAtLevel(kLogDeveloper, text); }

void PrintError(const std::string& text) { LogAtLevel(kLogError, text); }
void PrintWarning(const std::string& text) { LogAtLevel(kLogWarning, text); }
void LogPrint(const std::string& text) { LogAtLevel(kLogNormal, text); }
void LogDeveloper(const std::string& text) { LogAtLevel(kLogDeveloper, text); }
