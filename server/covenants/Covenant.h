// A covenant of the server's world: the shared covenant base plus what the server keeps of it. Its
// economy, members' duties and diplomacy come with the covenant system.
#pragma once

#include "core/SafeClass.h"
#include "gamedata/CovenantBase.h"

#include <vector>

class Entity;
struct PendingPlayerCovenantSettings;

class Covenant : public CovenantBase
{
public:
    // A covenant-held value for some stats of its leader entity; 0 otherwise.
    virtual int GetEntityStat(int stat, const Entity* entity) const;
    // The covenant's tick and its upkeep of guards and trade routes; they come with the covenant system.
    virtual void Update(float dt) { (void)dt; }
    virtual void PayUpkeep() {}

    bool destroyed = false;
    std::vector<SafePointer> members;
};

// The covenant a player leads.
class PlayerCovenant : public Covenant
{
public:
    bool IsPlayerCovenant() const override { return true; }
    // The values chosen before the covenant existed.
    void TakePendingSettings(const PendingPlayerCovenantSettings& settings);

    std::vector<int> startValues;
    std::vector<std::string> firstList;
    std::vector<std::string> secondList;
    int lastValue = 0;
};
