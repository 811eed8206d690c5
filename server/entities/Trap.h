// The trap an object holds (a chest's real trap and the one it shows): its definition ("Trap" entry),
// its difficulty taken from the holder, and whether it has gone off for good. What a trap does to its
// victim when it goes off is its skill's, which the skill system runs through the go-off hook.
#pragma once

#include "core/Listener.h"
#include "core/SafeClass.h"

#include <functional>

class DatabaseEntry;
class Entity;

class Trap : public Listener
{
public:
    static constexpr const char* kClassName = "Trap";

    explicit Trap(DatabaseEntry* definition);
    ClassInfo* GetClassInfo() const override;

    // The holder's level (stat 12) becomes the trap's difficulty.
    void SetHolder(Entity* holder);
    DatabaseEntry* Definition() const { return definition; }
    int EntryId() const;
    // Gone off and cannot again, or waiting for a victim that is gone.
    bool IsSpent() const;
    bool CanGoOff() const { return !disarmed && (!triggered || multipleTriggers); }

    // Opening started: the trap goes off with its trigger chance, after delay at the victim.
    bool OnOpeningStarted(float delay, Entity* victim);
    // A jolt of strength value: goes off with chance "JostleMult" x value.
    bool Jostle(float value);
    // A disarm try with a DisarmTrap value (the level-gap chance against the difficulty).
    bool TryDisarm(int disarmValue);
    // Sets the trap off now.
    void GoOff(Entity* victim);

    DatabaseEntry* definition = nullptr; // not owned
    SafePointer holder;
    SafePointer victim;
    int difficulty = 1;
    bool allowedOnObjects = true; // not "NotAllowedOnObjects"
    float jostleMult = 0.0f;
    bool multipleTriggers = false;
    bool canBeDisarmed = true;
    float triggerChance = 1.0f; // "TriggerChance"
    bool triggered = false;
    bool disarmed = false;
    bool waitingForVictim = false;
    int timesGoneOff = 0;

    // Runs the trap's effect on its victim; the skill system installs it. Unset, a trap that goes off
    // only plays its "TriggerSound".
    static std::function<void(Trap& trap, Entity* victim, float delay)> goOffHook;
};
