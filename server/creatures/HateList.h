// An actor's hate list: one entry per hated entity, in the order they were added (the last tie-break
// of target selection). Each entry caches whether its entity can be reached and re-tests it on a
// timer that slows down while the entity stays out of reach.
#pragma once

#include "core/SafeClass.h"
#include "gamedata/RandomTimer.h"

#include <list>

class Actor;
class Entity;

struct HateEntry
{
    static constexpr float kStartHate = 5.0f;
    static constexpr float kCheckMin = 0.9f;       // the check interval of a reachable entity
    static constexpr float kCheckMax = 1.1f;
    static constexpr float kCheckStep = 0.5f;      // each failed test waits this much longer
    static constexpr float kCheckLongest = 10.0f;  // up to this
    static constexpr float kCheckSpread = 0.1f;    // +/- 10 % around the mean

    SafePointer entity; // first: ClearSafePointerList releases it
    float hate = 0.0f;
    RandomTimer reachTimer;
    bool reachable = true;

    Entity* GetEntity() const;
    // Alive, damageable, not held out of fights (0x400), and not one that must be left at 1 health.
    bool IsValidTarget() const;
    // The cached answer while the timer runs; else a new test (near, pathfinding off, or a path).
    bool IsReachable(const Actor& actor);
    void AdjustCheckInterval(const Actor& actor, bool isReachable);
    // Re-arms the timer with a length drawn between min and max.
    void RearmCheck();
};

using HateList = std::list<HateEntry>;
