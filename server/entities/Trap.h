// The mechanism of a trap, held by the chest, door or ground trap it guards: what sets it off, how long
// it waits, whether it fails, what it does through its own skill and which alarm it raises. It acts in
// its owner's name through two queued events, "Trigger" (set off) and "Activate" (goes off).
#pragma once

#include "core/Listener.h"
#include "core/SafeClass.h"

#include <string>

class DatabaseEntry;
class Entity;
class Event;
class Skill;

class Trap : public Listener
{
public:
    static constexpr const char* kClassName = "Trap";
    static constexpr float kOwnerSoundRange = 200.0f;  // trigger and disarm sounds at the owner
    static constexpr float kEventSoundRange = 500.0f;  // alarm and trap sounds heard by the clients
    static constexpr float kEffectSeconds = 5.0f;      // life of the go-off effect
    static constexpr int kNearbyLivingFilter = 0x41;   // GetEntitiesInRange: living, of any kind
    static constexpr int kHostileQuery = 4;            // GetEntitiesAroundEntity: hostile to the owner

    // Binds the definition at once (the owner, when wanted for the skill, is set first by the
    // two-step form: construct without entry, SetOwner, ReadDatabase).
    explicit Trap(DatabaseEntry* definition = nullptr);
    ~Trap() override;
    Trap(const Trap&) = delete;
    Trap& operator=(const Trap&) = delete;

    ClassInfo* GetClassInfo() const override;
    // The two event types are registered with the server classes; the handlers go into the record.
    static void RegisterEventNames();
    static void RegisterEventHandlers();

    // Reads the "Trap" entry's keys in their order; nothing without an entry.
    virtual void ReadDatabase(DatabaseEntry* entry);
    // A new owner rolls the level shown to players around its trap level.
    void SetOwner(Entity* entity);
    // The same, rolling the shown level again even for the same owner (its level changed).
    void SetHolder(Entity* entity);
    Entity* GetOwner() const;
    Entity* GetVictim() const;
    // The owner's trap level (stat 12); 0 without owner.
    int GetLevel() const;

    DatabaseEntry* Definition() const { return definition; }
    int EntryId() const;
    bool IsSingleUse() const { return !multipleTriggers; }
    // A single-use trap that is spent, or whose launched projectile is gone.
    bool IsSpent() const;
    bool CanGoOff() const { return !IsSpent() && !triggered; }

    // A contact by the victim: with the trigger chance the trap is set off within maxDelay seconds.
    void TryTrigger(float maxDelay, Entity* victim);
    void ScheduleTrigger(float maxDelay);
    // The "Trigger" and "Activate" events; callable directly (event may be null).
    void OnTrigger(Event* event);
    void OnActivate(Event* event);
    // The victim's DisarmTrap against the trap's level; true when the trap is now spent.
    bool TryDisarm(Entity* victim);
    // The owner was jostled by amount: with "JostleMult" x amount the trap goes off at once.
    void Jostle(float amount);

    // The owner's opening: a contact that reports whether the trap took the victim.
    bool OnOpeningStarted(float delay, Entity* victim);
    // Sets the trap off now, whatever its trigger chance (a failed lock pick).
    void GoOff(Entity* victim);

    DatabaseEntry* definition = nullptr; // not owned
    SafePointer owner;
    SafePointer victim;
    float triggerChance = 0.0f;
    std::string triggerSound;
    std::string alarmSound;
    std::string disarmSound;
    std::string trapSound;
    std::string trapPrint;
    std::string trapEffect;
    float shortDelayMin = 0.0f;
    float shortDelayMax = 0.0f;
    float longDelayMin = 0.0f;
    float longDelayMax = 0.0f;
    float groundTrapDelayMult = 0.0f;
    float dudChance = 0.0f;
    float longDelayChance = 0.0f;
    float alarmChance = 0.0f;
    float alarmRange = 0.0f;
    Skill* skill = nullptr; // owned
    bool triggered = false;
    bool spent = false;
    SafePointer projectile;
    bool projectileLaunched = false;
    bool isGroundTrap = false;
    bool silent = false;
    bool multipleTriggers = false;
    int perceivedLevel = 0;
    bool allowedOnObjects = true;
    bool spareQuestMonsters = false;
    bool canBeDisarmed = false;
    float maxVictimRange = 0.0f;
    bool interruptsVictim = false;
    float jostleMult = 0.0f;
    bool environmentFire = false;

private:
    void Fizzle() { spent = true; }
    // Step 3 of going off; false when the trap fizzled.
    bool RunSkill(Entity* owner, Entity* victim);
    void RaiseAlarm(Entity* owner, Entity* victim);
};
