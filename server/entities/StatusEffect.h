// A status effect running on a sentient: the definition read at its level (StatusEffectBase) plus what
// the server keeps of one instance: who inflicted it, whom it sits on, the tag its source gave it and
// the damage it can still absorb. This is the part the sentient's effect list needs: start, ticking
// of the duration and the periodic change, merging, time resets, the stat and dynamic-stat
// contributions, the condition and visibility checks and the reaction to behaviour events. Auras,
// skill triggers and the other timed powers come with the skill system.
#pragma once

#include "core/SafeClass.h"
#include "gamedata/StatusEffectBase.h"

class DatabaseEntry;
class Entity;
class Sentient;

class StatusEffect : public StatusEffectBase
{
public:
    // Binds the definition at the level, on target, applied by inflicter (either may be none).
    void Init(DatabaseEntry* entry, int level, Sentient* target, Entity* inflicter);

    // Ticks the effect on its carrier; true when it has ended (always once marked removed). A dt of 0
    // ticks nothing.
    bool Update(Sentient& sentient, float dt);
    // The start and application steps: timers armed, strength and absorption points filled.
    void Start(Sentient& sentient);
    // The end step.
    void End(Sentient& sentient);
    // A same effect added again merges into this one: the longer time, the higher level, the absorption
    // points of both.
    void Combine(const StatusEffect& other);
    // The duration starts over.
    void ResetTime();

    // Additive share of the stat in a pass: attributes take their change in pass 0, every other stat
    // in pass 1, so a change counts once. Nothing once removed.
    int GetStatAdd(int stat, int pass) const;
    // The percent share (a fraction) of the stat in the percentage pass; 0 once removed.
    float GetStatPercent(int stat) const;
    // The dynamic value of a kind: its change in the additive pass 0, its multiplier in the
    // multiplicative pass 1; 0 once removed or for a kind outside the table.
    float GetDynamicValue(int kind, int pass) const;
    // The effect's own conditions against a target.
    bool CheckConditions(const Sentient& target) const;
    // Whether clients may see it.
    bool IsVisible() const { return !Hide; }
    // A behaviour event that the definition names in "RemoveOnEvent" ends the effect; true then.
    bool OnBehaviorEvent(int kind);

    // Arms the timer for exactly seconds (not armed for 0 or less).
    static void ArmFixedTimer(RandomTimer& timer, float seconds);

    // The entity the effect counts as coming from: its inflicter, else its carrier.
    Entity* GetSource() const;

    SafePointer inflicter;
    SafePointer origin; // the sentient that carries it
    int tag = 0;
    int absorbPoints = 0; // of "AbsorbDamage", left to take
};
