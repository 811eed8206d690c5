// One behaviour of an actor's mind. The actor keeps an ordered list of them (earlier ones pre-empt
// later ones): each tick it asks which may start or go on, runs one step of the current one and
// passes it events. A behaviour held by a BehaviorStack is a template: it has no owner, is never
// started and only lends its tuning values to the copies made for actors.
#pragma once

#include "core/EnumNames.h"

#include <string>
#include <vector>

class Actor;
class DatabaseEntry;
class Entity;
class Event;
class MonsterArchetype;
class RandomTimer;

class BehaviorBase
{
public:
    static constexpr int kCount = kActorBehaviorCount; // codes 0 to 29

    BehaviorBase() = default;
    virtual ~BehaviorBase() = default;
    BehaviorBase(const BehaviorBase&) = delete;
    BehaviorBase& operator=(const BehaviorBase&) = delete;

    // The slots, in order.
    // Copies the tuning values (never run-time state) of a behaviour of the same class; nothing else.
    virtual void CopyFrom(const BehaviorBase& other) = 0;
    // Tuning keys of a "BehaviorData" entry.
    virtual void ReadBehaviorData(DatabaseEntry* entry) { (void)entry; }
    // Tuning keys of the owning archetype's own entry.
    virtual void ReadOwnerData(DatabaseEntry* entry) { (void)entry; }
    virtual int GetType() const = 0;
    // Wants to become current now; may remember what it found for Start.
    virtual bool CanStart() = 0;
    // Wants to stay current.
    virtual bool ShouldContinue() = 0;
    // Must stay current, whatever ShouldContinue and earlier behaviours say.
    virtual bool IsUninterruptible() { return false; }
    virtual void Start() {}
    virtual void Stop() {}
    // One step while current; dt is the tick length.
    virtual void Update(float dt) = 0;
    // A SimpleEvent while current, resp. while another behaviour is current.
    virtual void OnEvent(int code, int argument) { (void)code, (void)argument; }
    virtual void OnEventInactive(int code, int argument) { (void)code, (void)argument; }
    // A world event the actor passes on, its parameters rewound.
    virtual void OnNotice(Event* event) { (void)event; }
    // "Current behavior: %s" with the code's name.
    virtual void PrintDebug() const;
    // Busy with that world object.
    virtual bool IsUsing(const Entity* object) const
    {
        (void)object;
        return false;
    }

    // A new behaviour of the code, in its initial state (the caller owns it). A code outside the
    // table logs an error and gives a Sleep behaviour.
    static BehaviorBase* Create(int code);
    // Reads the tuning of a behaviour for an archetype: the named data entry (else the archetype's
    // "<Name>Data" entry), else "BehaviorDataDefault<Name>", then the archetype's own keys. Nothing
    // without an archetype entry.
    static void LoadData(const MonsterArchetype* archetype, const std::string& dataName,
                         BehaviorBase* behavior);
    // The code's name; "" outside the table.
    static std::string CodeName(int code);

    std::vector<RandomTimer*> timers; // the behaviour's own timers, not owned
    Actor* owner = nullptr;           // none in a template
    bool done = false;                // finished: asks to be dropped
};
