// The thirty behaviour kinds. Every kind keeps the tuning keys it reads (one table gives, per kind,
// the keys of its behaviour data entry and of its archetype's own entry), and copies them when it is
// cloned. Sleep, Idle and Melee act; the other kinds never start until their own steps are built.
#pragma once

#include "server/creatures/BehaviorBase.h"

#include <string>
#include <utility>
#include <vector>

// The tuning values a behaviour read, by key: every value a key gave, in order. A key that was not
// read reads as 0, false, "" or an empty list.
class BehaviorTuning
{
public:
    void Clear() { m_values.clear(); }
    // Reads every key of the space-separated list from the entry (with its "Base" chain).
    void Read(DatabaseEntry* entry, const char* keys);
    bool Has(const std::string& key) const { return Find(key) != nullptr; }
    float Number(const std::string& key, float fallback = 0.0f) const;
    bool Flag(const std::string& key) const { return Number(key) != 0.0f; }
    std::string Text(const std::string& key) const;
    const std::vector<std::string>& Texts(const std::string& key) const;

private:
    const std::vector<std::string>* Find(const std::string& key) const;

    std::vector<std::pair<std::string, std::vector<std::string>>> m_values;
};

// The keys of one kind: of its behaviour data entry, then of its archetype's own entry.
struct BehaviorKeys
{
    const char* data;
    const char* owner;
};
// By ActorBehavior code.
extern const BehaviorKeys kBehaviorKeys[BehaviorBase::kCount];

// A behaviour with its kind's tuning table; the base of every kind.
class TunedBehavior : public BehaviorBase
{
public:
    explicit TunedBehavior(int code) : m_code(code) {}
    void CopyFrom(const BehaviorBase& other) override;
    void ReadBehaviorData(DatabaseEntry* entry) override;
    void ReadOwnerData(DatabaseEntry* entry) override;
    int GetType() const override { return m_code; }

    BehaviorTuning tuning;

private:
    int m_code;
};

// A kind whose steps are not built yet: it reads and copies its tuning but never starts.
template <int Code> class PendingBehavior : public TunedBehavior
{
public:
    PendingBehavior() : TunedBehavior(Code) {}
    bool CanStart() override { return false; }
    bool ShouldContinue() override { return !done && CanStart(); }
    void Update(float dt) override { (void)dt; }
};

// The fallback at the end of a stack: may always start, never ends, does nothing.
class BehaviorSleep : public TunedBehavior
{
public:
    BehaviorSleep() : TunedBehavior(ActorBehavior::Sleep) {}
    bool CanStart() override { return true; }
    bool ShouldContinue() override { return true; }
    void Update(float dt) override { (void)dt; }
};

// Keeps an actor awake and still while a player is near or it stands guard.
class BehaviorIdle : public TunedBehavior
{
public:
    static constexpr float kDefaultIdleDistance = 1000.0f; // without "IdleDistance"

    BehaviorIdle() : TunedBehavior(ActorBehavior::Idle) {}
    bool CanStart() override;
    bool ShouldContinue() override;
    void Update(float dt) override { (void)dt; }
    float IdleDistance() const { return tuning.Number("IdleDistance", kDefaultIdleDistance); }
};

// Chases the owner's target while it has one.
class BehaviorMelee : public TunedBehavior
{
public:
    BehaviorMelee() : TunedBehavior(ActorBehavior::Melee) {}
    bool CanStart() override;
    bool ShouldContinue() override;
    void Stop() override;
    void Update(float dt) override;
};

// The kinds still to come, by their class names.
using BehaviorReturnHome = PendingBehavior<ActorBehavior::ReturnHome>;
using BehaviorRanged = PendingBehavior<ActorBehavior::Ranged>;
using BehaviorApproach = PendingBehavior<ActorBehavior::Approach>;
using BehaviorRetreat = PendingBehavior<ActorBehavior::Retreat>;
using BehaviorSuicide = PendingBehavior<ActorBehavior::Suicide>;
using BehaviorTeleport = PendingBehavior<ActorBehavior::Teleport>;
using BehaviorSpawner = PendingBehavior<ActorBehavior::Spawner>;
using BehaviorRaiseDead = PendingBehavior<ActorBehavior::RaiseDead>;
using BehaviorDestroyCorpse = PendingBehavior<ActorBehavior::DestroyCorpse>;
using BehaviorEatCorpse = PendingBehavior<ActorBehavior::EatCorpse>;
using BehaviorFollowLeader = PendingBehavior<ActorBehavior::FollowLeader>;
using BehaviorAvoidLeader = PendingBehavior<ActorBehavior::AvoidLeader>;
using BehaviorTeleportToLeader = PendingBehavior<ActorBehavior::TeleportToLeader>;
using BehaviorTeleportRaid = PendingBehavior<ActorBehavior::TeleportRaid>;
using BehaviorUseSkill = PendingBehavior<ActorBehavior::UseSkill>;
using BehaviorPray = PendingBehavior<ActorBehavior::Pray>;
using BehaviorLifestoneRegen = PendingBehavior<ActorBehavior::LifestoneRegen>;
using BehaviorAdventure = PendingBehavior<ActorBehavior::Adventure>;
using BehaviorJump = PendingBehavior<ActorBehavior::Jump>;
using BehaviorUseObject = PendingBehavior<ActorBehavior::UseObject>;
using BehaviorActivity = PendingBehavior<ActorBehavior::Activity>;
using BehaviorScout = PendingBehavior<ActorBehavior::Scout>;
using BehaviorColonize = PendingBehavior<ActorBehavior::Colonize>;
using BehaviorAttackPlanet = PendingBehavior<ActorBehavior::AttackPlanet>;
using BehaviorDeliver = PendingBehavior<ActorBehavior::Deliver>;
using BehaviorTransfer = PendingBehavior<ActorBehavior::Transfer>;
using BehaviorAvoidDanger = PendingBehavior<ActorBehavior::AvoidDanger>;
