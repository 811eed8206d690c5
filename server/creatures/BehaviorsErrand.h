// The errands an AI covenant gives its ships through their covenant task: scout (1), colonize (2),
// attack a planet (4), deliver (5 to 9) and transfer to a planet as its guard (11). Each flies to a
// goal its covenant chooses, notices when it got stuck, and handles its arrival
// (server/creatures/BehaviorErrands.cpp). Included by Behaviors.h; never on its own.
#pragma once

#include "core/WorldPos.h"

class Actor;

// The layout and the steps the errands share.
class ErrandBehavior : public TunedBehavior
{
public:
    static constexpr float kStuckRange = 0.5f; // nearer than this to the last place: no move
    static constexpr int kMaxStuckTicks = 20;
    static constexpr float kDeleteDelay = 5.0f; // a ship used up on arrival goes after this

    ErrandBehavior(int code, const char* successKey) : TunedBehavior(code), m_successKey(successKey) {}
    bool ShouldContinue() override { return !done && CanStart(); }
    void Stop() override;

    // Too long without moving drops the goal.
    void StuckTest();
    // The owner is about to vanish: its steps do nothing.
    bool IsBeingRemoved() const;
    // Hands a new goal to the movement once.
    void IssueMove();
    // Asks the covenant for a goal when there is none (none left ends the errand) and moves on to it;
    // false once the errand is done.
    bool FollowGoal();
    // A path's end: a success is an arrival's chance, and either way the goal is asked for again.
    void OnPathEvent(int code);
    virtual void ChooseGoal() = 0;
    virtual void CheckArrival() {}
    // The goal from the covenant; level -1 leaves the errand without one. The owner leaves its
    // leader; with setGroupStrength its escort strength is kept in "InitialGroupStrength".
    void TakeGoal(const WorldPos2& next, bool setGroupStrength);
    bool IsAtGoal() const;
    // At the goal: stops there and lets the goal go; false while still on the way.
    bool Arrive();
    // The escort rule: a ship with a leader waits for enough guards.
    bool EscortReady() const;

    bool hasGoal = false;
    WorldPos2 goal{-1, 0.0f, 0.0f};
    WorldPos2 lastPosition{-1, 0.0f, 0.0f};
    int stuckTicks = 0;
    bool issueMove = false;
    float successDistance = 0.0f;
    bool usedUp = false; // colonized or delivered: the ship only waits for its removal

protected:
    void ApplyTuning() override { successDistance = tuning.Number(m_successKey); }

private:
    const char* m_successKey;
};

class BehaviorAttackPlanet : public ErrandBehavior
{
public:
    BehaviorAttackPlanet() : ErrandBehavior(ActorBehavior::AttackPlanet, "SuccessDistance") {}
    bool CanStart() override;
    void Update(float dt) override;
    void OnEvent(int code, int argument) override;
    void ChooseGoal() override;

    WorldPos2 previousGoal{-1, 0.0f, 0.0f};
    bool announced = false;

private:
    void Announce();
};

class BehaviorColonize : public ErrandBehavior
{
public:
    BehaviorColonize() : ErrandBehavior(ActorBehavior::Colonize, "ColonizeSuccessDistance") {}
    bool CanStart() override;
    void Update(float dt) override;
    void OnEvent(int code, int argument) override;
    void ChooseGoal() override;
    void CheckArrival() override;
};

class BehaviorDeliver : public ErrandBehavior
{
public:
    BehaviorDeliver() : ErrandBehavior(ActorBehavior::Deliver, "SuccessDistance") {}
    bool CanStart() override;
    bool ShouldContinue() override { return CanStart(); }
    void Update(float dt) override;
    void OnEvent(int code, int argument) override;
    void ChooseGoal() override;
    void CheckArrival() override;
    void Deliver(Actor* planet);
};

class BehaviorScout : public ErrandBehavior
{
public:
    BehaviorScout() : ErrandBehavior(ActorBehavior::Scout, "ScoutSuccessDistance") {}
    bool CanStart() override;
    void Update(float dt) override;
    void OnEvent(int code, int argument) override;
    void ChooseGoal() override;
    void CheckArrival() override;
};

class BehaviorTransfer : public ErrandBehavior
{
public:
    BehaviorTransfer() : ErrandBehavior(ActorBehavior::Transfer, "SuccessDistance") {}
    bool CanStart() override;
    void Update(float dt) override;
    void OnEvent(int code, int argument) override;
    void ChooseGoal() override;
    void CheckArrival() override;
};
