/*
 * Drives the animation code of EntityBase with a small model file and compares the state and
 * events left behind by exact time steps. AnimatedEntity answers the questions the base class asks
 * about speed, stats and seed, and records the events it fires. SetModel only requests the model,
 * so a test has to fetch it through model.Get() before an update can start idle; StartIdle does
 * this for most tests. A play request switches the animation at once, but its start event and the
 * end event of the old one come out with the next step. TakeEvents empties the record, so what it
 * returns covers just the steps since the last call.
 */
#include "gamedata/EntityBase.h"

#include "content/ModelAnimation.h"
#include "content/ModelResource.h"
#include "content/ResourceManager.h"
#include "core/EnumNames.h"
#include "core/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace
{
using Fired = std::tuple<int, int, int>; // animation, kind, frame

// These positions serve as animation indices throughout, both for the flags set on the model and
// for the expected events, so a new order in the file would break both.
constexpr int kIdle = 0; // entries of walker.mdl, in file order
constexpr int kWalk = 1;
constexpr int kAttack = 2;
constexpr int kCast = 3;

// Binary mode keeps the bytes and their count as they are on disk, as the size is handed to the
// model loader.
std::string ReadWalker()
{
    std::ifstream in(std::string(LIFESTONE_FIXTURES_DIR) + "/entity/walker.mdl", std::ios::binary);
    EXPECT_TRUE(in.good());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class AnimatedEntity : public EntityBase
{
public:
    // Counts the calls, so that a test can tell a new model from a repeated SetModel, and passes
    // the request on to the real manager.
    void RequestModel(const std::string& path, ResourceHandle& handle) override
    {
        ++requests;
        g_resourceManager->Request(path, handle);
    }
    void OnAnimationEvent(int animation, int kind, int frame) override
    {
        events.emplace_back(animation, kind, frame);
    }
    float GetMoveSpeed() const override { return moveSpeed; }
    // An attack speed of 500 makes the five frames of the attack last 0.5 s. Stats other than the
    // two speeds read as 0.
    int GetStat(int stat) const override
    {
        if (stat == CharacterStat::AttackSpeed)
            return attackSpeed;
        return stat == CharacterStat::SkillSpeed ? skillSpeed : 0;
    }
    int GetAnimationSeed() const override { return seed; }

    // The swap hands the events over and leaves the record empty, so none of them is seen by two
    // expectations.
    std::vector<Fired> TakeEvents()
    {
        std::vector<Fired> out;
        out.swap(events);
        return out;
    }

    int requests = 0;
    std::vector<Fired> events;
    // Left at 0, the walk plays at its own 20 frames a second although it is matched to movement.
    float moveSpeed = 0.0f;
    int attackSpeed = 0;
    int skillSpeed = 0;
    int seed = 0;
};

// The events of the five-frame attack started after `before` and over within one update: the old
// one ends, the attack starts, fires every frame and ends, and idle takes over.
std::vector<Fired> AttackInOneUpdate(int before)
{
    // Ten events in all. Start and end events carry -1 as their frame. Idle also reports frame 0
    // here because it follows another animation; an idle that starts after none reports no frame.
    std::vector<Fired> out{{before, EntityBase::kEventEnd, -1}, {kAttack, EntityBase::kEventStart, -1}};
    for (int frame = 0; frame < 5; ++frame)
        out.emplace_back(kAttack, EntityBase::kEventFrame, frame);
    out.emplace_back(kAttack, EntityBase::kEventEnd, -1);
    out.emplace_back(kIdle, EntityBase::kEventStart, -1);
    out.emplace_back(kIdle, EntityBase::kEventFrame, 0);
    return out;
}

// A resource manager without a loader thread whose "mdl" type makes every model from walker.mdl;
// a model loads when something first gets it.
class EntityAnimationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The entity code reaches the manager and the generator through these globals, which point
        // at members of the fixture and are cleared in TearDown before the members are destroyed.
        g_resourceManager = &manager;
        g_random = &random;
        random.Seed(0, 5);
        // Static, so that the lambda can use it without a capture and the bytes stay valid for
        // every model made from them.
        static const std::string text = ReadWalker();
        manager.RegisterType(
            [](const std::string& name, char*, int, int userValue) -> Resource*
            {
                Resource* resource =
                    ModelResource::Create(name, const_cast<char*>(text.data()), int(text.size()), userValue);
                // Sprites know nothing of movement: the walk is matched to the move speed here.
                ModelResource* model = static_cast<ModelResource*>(resource);
                // The walk is made for a move speed of 2, so an entity of scale 1 that moves at 4
                // plays it twice as fast.
                model->m_animations[kWalk]->m_matchMoveSpeed = true;
                model->m_animations[kWalk]->m_animMoveSpeed = 2.0f;
                model->m_animations[kAttack]->m_matchAttackSpeed = true;
                model->m_animations[kCast]->m_matchRandomSpeed = true;
                return resource;
            },
            nullptr, "mdl", kResourceMemoryGraphics, false, "", true);
    }
    void TearDown() override
    {
        // The handle is released while the manager still runs, and the globals are cleared last,
        // after the steps that may still need them.
        entity.ReleaseModelHandle();
        manager.Stop();
        g_random = nullptr;
        g_resourceManager = nullptr;
    }

    // The entity with its model loaded and idle playing; no events recorded yet.
    void StartIdle()
    {
        entity.SetModel("walker.mdl");
        ASSERT_NE(entity.model.Get(), nullptr); // loads it
        // A step of 0 starts idle without moving its time, so a test begins at time 0.
        entity.Update(0.0f);
        ASSERT_EQ(entity.currentAnimation, kIdle);
        entity.TakeEvents();
    }

    // Declared before the entity and therefore destroyed after it.
    ResourceManager manager;
    Random random;
    AnimatedEntity entity;
};
} // namespace

TEST_F(EntityAnimationTest, TheFirstUpdateAfterTheModelLoadsStartsIdle)
{
    entity.Update(0.1f);
    EXPECT_EQ(entity.currentAnimation, -1); // no model

    entity.SetModel("walker.mdl");
    // The name is stored with its folder and with the case as given. The second spelling below has
    // the folder already and differs only in case, and it must not lead to another request.
    EXPECT_EQ(entity.modelName, "Models/walker.mdl");
    EXPECT_EQ(entity.requests, 1);
    EXPECT_EQ(entity.modelPairA, 64.0f);
    entity.SetModel("models/WALKER.mdl"); // the same model: nothing changes
    EXPECT_EQ(entity.requests, 1);

    entity.Update(0.1f);
    EXPECT_EQ(entity.currentAnimation, -1) << "still loading";
    // While it loads, requests and queries refuse rather than load it on the calling thread.
    EXPECT_EQ(entity.GetModelResource(), nullptr);
    EXPECT_FALSE(entity.PlayAnimation("walk", 5, EntityBase::kLoopRepeat, false));
    // Even a forced request is refused while the model is loading.
    EXPECT_FALSE(entity.PlayAnimationByIndex(kWalk, 5, EntityBase::kLoopRepeat, true, false));
    EXPECT_EQ(entity.FindAttachPoint("Head"), -1);
    EXPECT_EQ(entity.GetAnimationByIndex(kIdle), nullptr);
    EXPECT_FALSE(entity.IsAnimationPlaying("idle"));
    // None of the calls above may have loaded the model as a side effect.
    EXPECT_FALSE(manager.IsLoaded(entity.model.Index()));
    ASSERT_NE(entity.model.Get(), nullptr); // loads it
    ASSERT_NE(entity.GetModelResource(), nullptr);

    // One update starts idle and also moves it on by the whole step, so the flag for a fresh start
    // is already down when it returns.
    entity.Update(0.1f);
    EXPECT_EQ(entity.currentAnimation, kIdle);
    EXPECT_EQ(entity.currentAnimationName, "idle");
    EXPECT_EQ(entity.animationPriority, EntityBase::kPriorityIdle);
    EXPECT_EQ(entity.animationLoopMode, EntityBase::kLoopRepeat);
    EXPECT_EQ(entity.animationStartCount, 1);
    EXPECT_FLOAT_EQ(entity.animationTime, 1.0f); // 10 fps for 0.1 s
    EXPECT_FALSE(entity.animationJustStarted);
    // Started after no animation: a start event and no frame events.
    EXPECT_EQ(entity.TakeEvents(), (std::vector<Fired>{{kIdle, EntityBase::kEventStart, -1}}));

    // Time runs from 1.0 to 2.5 and enters only frame 2. Frame 1 was reached in the update that
    // fires no frames, and it is not made up for.
    entity.Update(0.15f);
    EXPECT_EQ(entity.TakeEvents(), (std::vector<Fired>{{kIdle, EntityBase::kEventFrame, 2}}));
}

TEST_F(EntityAnimationTest, PrioritiesDecideWhetherARequestReplacesTheAnimation)
{
    StartIdle();
    EXPECT_TRUE(entity.PlayAnimation("attack", 5, EntityBase::kLoopStop, false));
    EXPECT_EQ(entity.previousAnimation, kIdle);

    struct Case
    {
        const char* what;
        int currentPriority;
        int priority;
        bool force;
        bool weak;
        bool started;
    };
    // Without force a request needs a higher priority, and an equal one is not enough. The
    // exceptions are an animation playing at priority 14, a request of priority 1, and a weak
    // request while the current priority is not between 6 and 8.
    const Case cases[] = {
        {"lower", 5, 3, false, false, false},
        {"equal", 5, 5, false, false, false},
        {"higher", 5, 6, false, false, true},
        {"forced", 5, 3, true, false, true},
        {"replayed", 14, 3, false, false, true},
        {"restart priority", 5, 1, false, false, true},
        {"weak outside 6 to 8", 9, 3, false, true, true},
        {"weak inside 6 to 8", 7, 3, false, true, false},
    };
    for (const Case& c : cases)
    {
        // Forced, because the case before may have left the attack playing, and an unforced
        // request would not restart it. This start counts as well, so the counter is read after
        // it.
        ASSERT_TRUE(entity.PlayAnimationByIndex(kAttack, 5, EntityBase::kLoopStop, true, false));
        entity.animationPriority = c.currentPriority;
        const int starts = entity.animationStartCount;
        EXPECT_EQ(entity.PlayAnimationByIndex(kWalk, c.priority, EntityBase::kLoopRepeat, c.force, c.weak),
                  c.started)
            << c.what;
        EXPECT_EQ(entity.currentAnimation, c.started ? kWalk : kAttack) << c.what;
        EXPECT_EQ(entity.animationStartCount, starts + (c.started ? 1 : 0)) << c.what;
        if (c.started)
        {
            EXPECT_EQ(entity.animationPriority, c.priority) << c.what;
        }
    }

    // The animation that already plays only raises its priority and takes the loop mode; time runs on.
    ASSERT_TRUE(entity.PlayAnimation("walk", 4, EntityBase::kLoopStop, true));
    entity.AdvanceAnimation(0.1f);
    // False means that nothing was started, not that nothing changed: priority and loop mode are
    // taken over all the same. Names match without regard to case.
    EXPECT_FALSE(entity.PlayAnimation("WALK", 6, EntityBase::kLoopHold, false));
    EXPECT_EQ(entity.animationPriority, 6);
    EXPECT_EQ(entity.animationLoopMode, EntityBase::kLoopHold);
    // Still the 2 frames of the earlier step, 0.1 s at 20 frames a second.
    EXPECT_FLOAT_EQ(entity.animationTime, 2.0f);
    EXPECT_FALSE(entity.PlayAnimation("walk", 1, EntityBase::kLoopRepeat, false));
    EXPECT_EQ(entity.animationPriority, 6); // priority 1 never raises
    // Neither force nor a high priority helps a name that leads to no animation.
    EXPECT_FALSE(entity.PlayAnimation("", 9, EntityBase::kLoopRepeat, true));
    EXPECT_FALSE(entity.PlayAnimation("fly", 9, EntityBase::kLoopRepeat, true)); // no such entry
    EXPECT_EQ(entity.currentAnimation, kWalk);
}

TEST_F(EntityAnimationTest, ALoopWrapFiresTheLastFramesThenTheFirst)
{
    StartIdle();
    ASSERT_TRUE(entity.PlayAnimation("walk", 5, EntityBase::kLoopRepeat, false)); // 10 frames at 20 fps
    entity.AdvanceAnimation(0.425f);                                              // 8.5 frames
    const std::vector<Fired> started = entity.TakeEvents();
    ASSERT_GE(started.size(), 2u);
    EXPECT_EQ(started[0], Fired(kIdle, EntityBase::kEventEnd, -1));
    EXPECT_EQ(started[1], Fired(kWalk, EntityBase::kEventStart, -1));
    EXPECT_EQ(started.size(), 2u + 9u); // frames 0 to 8 of the new animation

    // Frame 8 was fired by the step before, so the events go on with frame 9.
    entity.AdvanceAnimation(0.15f); // 3 frames: 11.5 wraps to 1.5
    EXPECT_FLOAT_EQ(entity.animationTime, 1.5f);
    // The flag says that the end was passed during this step. A repeating animation plays on, and
    // the next step takes the flag down again.
    EXPECT_TRUE(entity.animationFinished);
    EXPECT_EQ(entity.currentAnimation, kWalk);
    EXPECT_EQ(entity.TakeEvents(), (std::vector<Fired>{{kWalk, EntityBase::kEventFrame, 9},
                                                       {kWalk, EntityBase::kEventFrame, 0},
                                                       {kWalk, EntityBase::kEventFrame, 1}}));
    entity.AdvanceAnimation(0.0f);
    EXPECT_FALSE(entity.animationFinished);
    EXPECT_TRUE(entity.TakeEvents().empty());
}

TEST_F(EntityAnimationTest, HoldStopsAtTheLastFrameAndStopFallsBackToIdle)
{
    StartIdle();
    // The stat has to be set before the request, since the speed is expected to be in place as
    // soon as the request returns.
    entity.attackSpeed = 500; // the attack lasts 0.5 s: 5 frames at 10 fps
    ASSERT_TRUE(entity.PlayAnimation("attack", 5, EntityBase::kLoopHold, false));
    EXPECT_FLOAT_EQ(entity.animationSpeed, 10.0f);
    entity.AdvanceAnimation(0.3f);
    entity.TakeEvents();
    entity.AdvanceAnimation(0.3f);
    // Two steps of 3 frames would reach 6. The time is held just below the frame count of 5, so it
    // still falls in frame 4 and not in a sixth frame.
    EXPECT_FLOAT_EQ(entity.animationTime, 4.99f);
    EXPECT_TRUE(entity.animationHeld);
    EXPECT_TRUE(entity.animationFinished);
    EXPECT_EQ(entity.TakeEvents(), (std::vector<Fired>{{kAttack, EntityBase::kEventFrame, 4}}));
    entity.AdvanceAnimation(1.0f);
    EXPECT_FLOAT_EQ(entity.animationTime, 4.99f);
    EXPECT_TRUE(entity.animationHeld);
    EXPECT_TRUE(entity.TakeEvents().empty());

    // Mode 0, restarted and ended in one update: the held attack ends, the new one starts, fires
    // every frame and ends, and idle starts in the same update.
    entity.attackSpeed = 250; // twice as fast
    // The attack is already the current animation, so only a forced request starts it again; an
    // unforced one would just change its loop mode.
    ASSERT_TRUE(entity.PlayAnimation("attack", 5, EntityBase::kLoopStop, true));
    EXPECT_FLOAT_EQ(entity.animationSpeed, 20.0f);
    entity.TakeEvents();
    // 0.3 s at 20 frames a second are 6 frames, one more than the attack has, so it ends within
    // this step.
    entity.AdvanceAnimation(0.3f);
    EXPECT_EQ(entity.currentAnimation, kIdle);
    EXPECT_EQ(entity.animationPriority, EntityBase::kPriorityIdle);
    EXPECT_TRUE(entity.animationFinished);
    EXPECT_EQ(entity.previousAnimation, kAttack);
    EXPECT_EQ(entity.TakeEvents(), AttackInOneUpdate(kAttack));
}

TEST_F(EntityAnimationTest, AnEndingAnimationFiresWhatItHasLeft)
{
    StartIdle();
    entity.attackSpeed = 500; // 5 frames at 10 fps
    // Started after idle and over within one update.
    ASSERT_TRUE(entity.PlayAnimation("attack", 5, EntityBase::kLoopStop, false));
    // Ten frames' worth of time for a five-frame attack: the frames that were passed over still
    // have to be fired, each once and in order.
    entity.AdvanceAnimation(1.0f);
    EXPECT_EQ(entity.currentAnimation, kIdle);
    EXPECT_EQ(entity.TakeEvents(), AttackInOneUpdate(kIdle));

    // Ended in a later update: the frames after the last update's, then the end.
    ASSERT_TRUE(entity.PlayAnimation("attack", 5, EntityBase::kLoopStop, false));
    // This step covers 2.5 frames and fires 0 to 2, which are dropped. The next one reaches 5.5,
    // past the end, so frames 3 and 4 are still due before the end event.
    entity.AdvanceAnimation(0.25f);
    entity.TakeEvents();
    entity.AdvanceAnimation(0.3f);
    EXPECT_EQ(entity.TakeEvents(), (std::vector<Fired>{{kAttack, EntityBase::kEventFrame, 3},
                                                       {kAttack, EntityBase::kEventFrame, 4},
                                                       {kAttack, EntityBase::kEventEnd, -1},
                                                       {kIdle, EntityBase::kEventStart, -1},
                                                       {kIdle, EntityBase::kEventFrame, 0}}));

    // A negative step stands still.
    ASSERT_TRUE(entity.PlayAnimation("walk", 5, EntityBase::kLoopRepeat, false));
    entity.AdvanceAnimation(0.1f);
    const float time = entity.animationTime;
    entity.AdvanceAnimation(-0.5f);
    EXPECT_FLOAT_EQ(entity.animationTime, time);
}

TEST_F(EntityAnimationTest, MovementMatchingAndSafeSteps)
{
    StartIdle();
    ASSERT_TRUE(entity.PlayAnimation("walk", 5, EntityBase::kLoopRepeat, false));
    // Starting the walk copies the flag and its move speed from the model's animation to the
    // entity.
    EXPECT_TRUE(entity.animationMatchesMove);
    EXPECT_EQ(entity.animationMoveSpeed, 2.0f);

    // Moving at 4 with scale 2: 4 x 20 x 0.05 / (2 x 2) = 1 frame.
    entity.moveSpeed = 4.0f;
    // A larger body covers more ground with each frame, so the scale divides the step.
    entity.scale = 2.0f;
    entity.AdvanceAnimation(0.05f);
    EXPECT_FLOAT_EQ(entity.animationTime, 1.0f);

    // Scale 0 takes the plain step: 20 x 0.05.
    entity.scale = 0.0f;
    entity.AdvanceAnimation(0.05f);
    EXPECT_FLOAT_EQ(entity.animationTime, 2.0f);

    // Huge or broken steps end at once with a time inside the animation.
    struct Case
    {
        const char* what;
        float scale;
        float elapsed;
    };
    // The matched case comes to 4 x 20 x 1e20 / (2 x 1e-30) = 4e51, more than a float can hold. At
    // such sizes, taking off 10 frames at a time would no longer change the value, so a wrap by
    // repeated subtraction would not end.
    const Case cases[] = {
        {"huge step", 0.0f, 1e30f},
        {"huge matched step", 1e-30f, 1e20f},
        {"not a number", 1.0f, std::numeric_limits<float>::quiet_NaN()},
        {"infinite", 1.0f, std::numeric_limits<float>::infinity()},
    };
    for (const Case& c : cases)
    {
        entity.scale = c.scale;
        entity.AdvanceAnimation(c.elapsed);
        // Both comparisons are false for a time that is not a number, so this check rejects that
        // too.
        EXPECT_TRUE(entity.animationTime >= 0.0f && entity.animationTime < 10.0f)
            << c.what << " " << entity.animationTime;
        EXPECT_EQ(entity.currentAnimation, kWalk) << c.what;
    }
}

TEST_F(EntityAnimationTest, RandomSpeedDependsOnTheSeed)
{
    StartIdle();
    ASSERT_TRUE(entity.PlayAnimation("cast", 5, EntityBase::kLoopRepeat, false));
    EXPECT_FLOAT_EQ(entity.animationSpeed, 20.0f); // seed 0: factor 1

    entity.seed = 31337;
    // Forced, because the cast already plays and its speed is worked out anew only by a restart.
    ASSERT_TRUE(entity.PlayAnimation("cast", 5, EntityBase::kLoopRepeat, true));
    // A second generator, seeded alike on stream 3, predicts the factor. It runs from 0.75 to
    // 1.25, which at 20 frames a second gives 15 to 25.
    Random reference;
    reference.Seed(3, 31337);
    EXPECT_FLOAT_EQ(entity.animationSpeed, 20.0f * (0.75f + reference.Float(3) * 0.5f));
    EXPECT_GE(entity.animationSpeed, 15.0f);
    EXPECT_LE(entity.animationSpeed, 25.0f);
}

TEST_F(EntityAnimationTest, ModelChangesAndQueries)
{
    StartIdle();
    ASSERT_TRUE(entity.PlayAnimation("walk", 5, EntityBase::kLoopRepeat, false));
    entity.AdvanceAnimation(0.1f);
    entity.TakeEvents();
    EXPECT_TRUE(entity.IsAnimationPlaying("Walk"));
    EXPECT_FALSE(entity.IsAnimationPlaying("idle"));
    EXPECT_FLOAT_EQ(entity.GetAnimationPosition(), 2.0f);
    // Only the reading is mirrored, 10 - 2 = 8; the stored time stays at 2 and still counts up.
    entity.animationBackwards = true;
    EXPECT_FLOAT_EQ(entity.GetAnimationPosition(), 8.0f);
    EXPECT_EQ(entity.GetBlendSourceAnimation(), entity.previousAnimation);
    // While paused, the current animation itself is the source of a blend instead of the one
    // before it.
    entity.animationPaused = true;
    EXPECT_EQ(entity.GetBlendSourceAnimation(), kWalk);
    entity.AdvanceAnimation(1.0f); // paused: nothing moves
    EXPECT_FLOAT_EQ(entity.animationTime, 2.0f);
    entity.animationPaused = false;
    EXPECT_EQ(entity.PickAnimationIndex("ATTACK"), kAttack);
    EXPECT_EQ(entity.GetAnimationByName("cast")->m_name, "cast");
    EXPECT_EQ(entity.GetAnimationByIndex(99), nullptr);
    // The model is loaded by now, so here -1 means that it has no such point.
    EXPECT_EQ(entity.FindAttachPoint("Head"), -1);

    entity.StopAnimationByName("idle"); // not playing: nothing stops
    EXPECT_EQ(entity.currentAnimation, kWalk);
    entity.StopAnimationByName("walk");
    // Idle takes over within the call, without waiting for the next step.
    EXPECT_EQ(entity.currentAnimation, kIdle);

    // A new model ends the animation whose events were fired and starts from nothing.
    entity.AdvanceAnimation(0.0f);
    entity.TakeEvents();
    entity.SetModel("other.mdl");
    // The zero step above announced idle, so its end is due. SetModel fires it directly, with no
    // update in between.
    EXPECT_EQ(entity.TakeEvents(), (std::vector<Fired>{{kIdle, EntityBase::kEventEnd, -1}}));
    EXPECT_EQ(entity.currentAnimation, -1);
    // This is the animation whose events were last fired. Unless it is reset, the first start on
    // the new model would also end an animation of the old one.
    EXPECT_EQ(entity.eventAnimation, -1);
    EXPECT_EQ(entity.previousAnimation, -1);
    EXPECT_EQ(entity.modelName, "Models/other.mdl");
}
