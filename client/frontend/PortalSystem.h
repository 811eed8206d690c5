// The game portal's service: told of every unlock newly achieved on this machine. No portal exists on
// this desktop, so it takes the name and answers that nothing was sent.
#pragma once

#include <string>

class PortalSystem
{
public:
    void Start() {}
    void Update() {}
    void Shutdown() {}
    // False: no portal took the achievement.
    bool ReportAchievement(const std::string& unlockName)
    {
        (void)unlockName;
        return false;
    }
};

PortalSystem& GetPortalSystem();
