// The debug log and the in-game console.
#pragma once

#include <string>

class DebugSystem
{
public:
    DebugSystem();
    virtual ~DebugSystem();

    void Print(int level, const std::string& text);
};

extern DebugSystem* g_debugSystem;
