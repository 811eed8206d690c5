// The small front end every part logs through. The DebugSystem behind it filters by level,
// colours warnings and errors, shows lines in the console and writes the log file.
#pragma once

#include <string>

class LogSystemBase
{
public:
    virtual ~LogSystemBase() = default;
    virtual void Start() {}
    virtual void Print(const std::string& text) { (void)text; }
    virtual void PrintDeveloper(const std::string& text) { (void)text; }
    virtual void Reserved() {}
};

class LogSystem : public LogSystemBase
{
public:
    void Print(const std::string& text) override;          // level 0, normal
    void PrintDeveloper(const std::string& text) override; // level 1, developer
};

extern LogSystem* g_logSystem;

// Log levels of the debug system.
enum LogLevel
{
    kLogNormal = 0,
    kLogDeveloper = 1,
    kLogWarning = 2,
    kLogError = 3,
};

// Level 3 (prefixed "^c001") and level 2 (prefixed "^c005").
void PrintError(const std::string& text);
void PrintWarning(const std::string& text);

// Prints at a level through the debug system; before it exists, to standard error.
void LogAtLevel(int level, const std::string& text);

// Writes every line still waiting to be written (this thread's deferred lines included) and flushes
// the log file: a fatal error calls it before the process ends without a shutdown.
void FlushLog();

// While a scope of this kind is open on a thread, that thread's log lines wait and are printed, in
// order, when its outermost scope closes. A lock that other threads log under (the file system's)
// is held inside such a scope, so a line printed under it never waits for the debug system's lock.
class DeferredLogScope
{
public:
    DeferredLogScope();
    ~DeferredLogScope();
    DeferredLogScope(const DeferredLogScope&) = delete;
    DeferredLogScope& operator=(const DeferredLogScope&) = delete;
};

// Short forms for the common case of a formatted normal or developer line.
void LogPrint(const std::string& text);
void LogDeveloper(const std::string& text);
