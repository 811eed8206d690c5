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

// Short forms for the common case of a formatted normal or developer line.
void LogPrint(const std::string& text);
void LogDeveloper(const std::string& text);
