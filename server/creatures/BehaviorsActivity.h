// The town life and the travels of characters: the activity behaviour (gambling, courting, marriage,
// divorce, theft, talk, work: server/creatures/BehaviorActivity.cpp) and the adventure behaviour
// (far goals reached in steps: BehaviorAdventure.cpp). Included by Behaviors.h; never on its own.
#pragma once

#include "core/SafeClass.h"
#include "core/WorldPos.h"
#include "gamedata/RandomTimer.h"

#include <vector>

class Activity;
class Sentient;

// From time to time, when happy enough, the owner picks an activity by weight, picks the partners it
// asks for, walks to its goal if it says so and applies its effects, repeating while a continue
// chance holds.
class BehaviorActivity : public TunedBehavior
{
public:
    static constexpr int kWalking = 0;
    static constexpr int kPerforming = 2;
    static constexpr float kLegLength = 250.0f;     // a far goal is walked to in legs of this length
    static constexpr float kArrivalDistance = 100.0f;
    static constexpr int kMaxFailedWalks = 9;       // more failed walks end the behaviour
    static constexpr int kFreeCellRings = 8;        // rings searched around a leg's end
    static constexpr float kContinueVariation = 0.1f;
    static constexpr float kCheckSpread = 0.1f;     // the check period grows by up to a tenth
    static constexpr int kActivityTimeModifier = 33; // the world-modifier index of "ActivityTime"
    static constexpr int kGamblerNpcType = 10;
    static constexpr int kNormalNpcType = 13;
    static constexpr int kHeldQuestTypeA = 43;      // quests that hold a town NPC for themselves
    static constexpr int kHeldQuestTypeB = 37;
    static constexpr float kMarriedSoundRange = 500.0f;

    BehaviorActivity();
    ~BehaviorActivity() override;
    void CopyFrom(const BehaviorBase& other) override;
    bool CanStart() override;
    bool ShouldContinue() override;
    void Start() override;
    void Stop() override;
    void Update(float dt) override;
    void OnEvent(int code, int argument) override;

    void RestartCheckTimer();
    const Activity* ChooseActivity();
    bool CanPerform(const Activity* candidate, bool checkPartners) const;
    Sentient* PickTarget();
    Sentient* PickWeightedNpc() const;
    float TargetWeight(const Sentient* candidate) const;
    Sentient* PickMarriageCandidate() const;
    void WalkTo(Sentient* goal);
    void Gamble();
    void Marry();
    void Divorce();
    void Steal();
    void RivalReactions();

    const Activity* activity = nullptr;
    int state = kWalking;
    RandomTimer checkTimer;
    RandomTimer continueTimer;
    std::vector<int> minHappyLevels;
    std::vector<float> happyActivityChances;
    SafePointer target;
    SafePointer thirdParty;
    SafePointer player;
    bool needsTarget = false;
    bool needsThirdParty = false;
    bool needsPlayer = false;
    int failedWalks = 0;
    bool checkArrival = false;
    float activityTime = 0.0f;

protected:
    void ApplyTuning() override;

private:
    // The effects of one round of the activity; false when the owner left town.
    bool ApplyEffects();
};

// Takes a covenant member (or an actor that roams on its own) to far goals in steps of a set length
// with a random sideways offset, choosing new goals on arrival, after repeated failures or when stuck.
class BehaviorAdventure : public TunedBehavior
{
public:
    static constexpr float kStuckDistance = 0.5f;
    static constexpr int kMaxStuckTicks = 20;      // more ticks on the spot drop both goals
    static constexpr int kHomeMarginCells = 12;    // the home level's border band, in cells
    static constexpr float kNearExitDistance = 250.0f;
    static constexpr float kExitOffset = 125.0f;
    static constexpr float kArrivalTimerMin = 0.9f;
    static constexpr float kArrivalTimerMax = 1.1f;

    BehaviorAdventure();
    void CopyFrom(const BehaviorBase& other) override;
    bool CanStart() override;
    bool ShouldContinue() override { return CanStart(); }
    void Stop() override;
    void Update(float dt) override;
    void OnEvent(int code, int argument) override;

    void ChooseGoal();
    void ChooseStep();

    bool issueMove = false;
    int failures = 0;
    bool hasGoal = false;
    WorldPos2 goal{-1, 0.0f, 0.0f};
    bool hasStep = false;
    WorldPos2 step{-1, 0.0f, 0.0f};
    float stepDistance = 0.0f;
    float maxRandomOffset = 0.0f;
    int maxFailuresToChangeFinalGoal = 0;
    WorldPos2 lastPosition{-1, 0.0f, 0.0f};
    int stuckTicks = 0;
    RandomTimer moveTimer;
    float maxFinalGoalDistance = 0.0f;

protected:
    void ApplyTuning() override;
};
