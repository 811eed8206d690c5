// A covenant of the server's world: the shared covenant base plus what the server keeps of it. Its
// economy, members' duties and diplomacy come with the covenant system.
#pragma once

#include "core/SafeClass.h"
#include "core/WorldPos.h"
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
    // Ends the adventure its members share with a player's group; it comes with the covenant system.
    virtual void StopSharedAdventure() {}
    // Told when this covenant first meets another; diplomacy comes with the covenant system.
    virtual void OnFirstContact(Covenant* other) { (void)other; }
    // Where a member lives: the covenant's home (level -1 while it has none).
    virtual WorldPos2 GetHomePosition(const Entity* member) const;

    // The leader (a Player for a player covenant); none while it has none.
    Entity* GetLeader() const { return leader.GetAs<Entity>(); }
    // A random member that carries recruit data (none excluded); none when there is none.
    Entity* GetRandomRecruitMember(const Entity* excluded) const;
    // A random occupant of the member slots; none when they are empty.
    Entity* GetRandomMemberSlotEntity() const;

    bool destroyed = false;
    std::vector<SafePointer> members;
    SafePointer leader;
    WorldPos2 homePosition{-1, 0.0f, 0.0f};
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
