// EntityBase's model and animation state machine.
#include "gamedata/EntityBase.h"

#include "content/FileSystem.h"
#include "content/ModelAnimation.h"
#include "content/ModelResource.h"
#include "content/ResourceManager.h"
#include "core/EnumNames.h"
#include "core/Random.h"
#include "core/Strings.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr float kEndOfAnimation = 0.01f; // a held or finished animation rests this far before its end
// With the two factors below, the varied speed lies between 15 and 25 frames per second.
constexpr float kRandomSpeedFps = 20.0f;
constexpr float kRandomSpeedLow = 0.75f;
constexpr float kRandomSpeedHigh = 1.25f;
constexpr int kAnimationSeedStream = 3;
constexpr const char* kIdleName = "idle";

// floor(time) as an int; times beyond the int range (never inside an animation) are limited to it.
int WholeFrame(float time)
{
    const float whole = std::floor(time);
    // Written as a negated comparison so that a time that is not a number lands here too;
    // converting such a value to int would be undefined.
    if (!(whole > -2147483648.0f))
        return std::numeric_limits<int>::min();
    // The bound is 2 to the power 31 because a float cannot hold the largest int exactly.
    if (!(whole < 2147483648.0f))
        return std::numeric_limits<int>::max();
    return int(whole);
}
} // namespace

void EntityBase::SetModelHandle(const ResourceHandle& handle)
{
    // Setting the same model again must not disturb the animation that is playing.
    if (handle.Index() == model.Index())
        return;
    // The end is reported while the old model is still set, so a handler can still look up the
    // animation by its index.
    if (eventAnimation != -1)
        OnAnimationEvent(eventAnimation, kEventEnd, -1);
    model.Copy(handle);
    // Indices belong to one model and mean nothing in the next. The priority is kept, but with no
    // current animation it holds back no new request.
    currentAnimation = -1;
    currentAnimationName.clear();
    previousAnimationTime = 0.0f;
    previousAnimation = -1;
    animationTime = 0.0f;
    // Reset because the end was sent above; otherwise the next update would report an end for an
    // index of the old model.
    eventAnimation = -1;
    modelPairA = modelPairB = kModelPairDefault;
}

void EntityBase::SetModel(const std::string& name)
{
    if (name.empty())
        return;
    // Every update of a record names its model again: the usual same name costs no allocation.
    thread_local std::string path;
    FileSystem::MakeAssetPath("Models", name, path);
    // The stored name counts only while the handle is valid, so a model that could not be had is
    // requested again on the next call.
    if (model.IsValid() && CompareNoCase(path, modelName) == 0)
        return;
    const std::string full = path; // loading may set other models
    ResourceHandle handle;
    RequestModel(full, handle);
    SetModelHandle(handle);
    modelName = full;
}

void EntityBase::ReleaseModelHandle()
{
    // The animation fields keep their values, but the play requests and AdvanceAnimation do
    // nothing without a valid model.
    model.Release();
    modelName.clear();
}

ModelResource* EntityBase::GetModelResource() const
{
    // Only a loaded model: getting one still loading would wait for it, or load it on this thread.
    if (!model.IsValid() || !g_resourceManager || !g_resourceManager->IsLoaded(model.Index()))
        return nullptr;
    // Gives null when the resource is not a model definition.
    return dynamic_cast<ModelResource*>(model.Get());
}

int EntityBase::FindAttachPoint(const std::string& name) const
{
    const ModelResource* resource = GetModelResource();
    return resource ? resource->FindAttachPoint(name) : -1;
}

int EntityBase::PickAnimationIndex(const std::string& name) const
{
    if (name.empty())
        return -1;
    const ModelResource* resource = GetModelResource();
    return resource ? resource->PickAnimation(name) : -1;
}

ModelAnimation* EntityBase::GetAnimationByIndex(int index) const
{
    const ModelResource* resource = GetModelResource();
    return resource ? resource->GetAnimationByIndex(index) : nullptr;
}

ModelAnimation* EntityBase::GetAnimationByName(const std::string& name) const
{
    return GetAnimationByIndex(PickAnimationIndex(name));
}

void EntityBase::StartAnimationEntry(int index, const ModelAnimation& entry)
{
    // An animation that was started and replaced before an update ran was never shown, so it does
    // not become the blend source. If walk is followed by hit and then cast within one update, the
    // source stays walk.
    if (currentAnimation != -1 && !animationJustStarted)
    {
        previousAnimation = currentAnimation;
        previousAnimationTime = animationTime;
    }
    currentAnimation = index;
    currentAnimationName = entry.m_name;
    animationTime = 0.0f;
    animationFrames = entry.GetFrameCount();
    animationMatchesMove = entry.m_matchMoveSpeed;
    animationBackwards = entry.m_backwards;
    // Must come after currentAnimation is set, because it looks up the entry by that index.
    UpdateAnimationSpeed();
    // Read only while animationMatchesMove is set, so an old value does no harm otherwise.
    if (animationMatchesMove)
        animationMoveSpeed = entry.GetMoveSpeed();
    animationJustStarted = true;
}

bool EntityBase::PlayAnimationByIndex(int index, int priority, int loopMode, bool force, bool weak)
{
    if (!model.IsValid())
        return false;
    // The animation already runs: the request can change its priority and loop mode but does not
    // rewind it, and the result is false.
    if (index == currentAnimation && !force)
    {
        RaiseAnimationPriority(priority, loopMode);
        return false;
    }
    // With a current priority of 7 a weak request must win by its own priority; with 10 it is
    // forced through, even at priority 3.
    if (weak && (animationPriority < kPriorityWeakLow || animationPriority > kPriorityWeakHigh))
        force = true;
    // An equal priority is refused as well, so the running animation wins a tie. A replayed
    // animation, a restart request, force or having no current animation lifts the rule.
    if (animationPriority >= priority && animationPriority != kPriorityReplayed && !force &&
        priority != kPriorityRestart && currentAnimation != -1)
        return false;

    // Checked before any field changes, so a request for a missing or empty animation leaves the
    // current one playing.
    const ModelAnimation* entry = GetAnimationByIndex(index);
    if (!entry || entry->GetFrameCount() <= 0)
        return false;

    // Assigned, not raised: a forced request may lower the priority and make the new animation
    // easier to interrupt.
    animationPriority = priority;
    if (index != currentAnimation || force || priority == kPriorityRestart)
        StartAnimationEntry(index, *entry);
    // Counts restarts of the same animation too, which a comparison of currentAnimation would not
    // reveal.
    ++animationStartCount;
    animationLoopMode = loopMode;
    animationFinished = animationHeld = false;
    return true;
}

void EntityBase::RaiseAnimationPriority(int priority, int loopMode)
{
    // Restart is left out because, as 1, it would otherwise raise a priority of 0. The loop mode
    // is taken over even when the priority is not.
    if (priority > animationPriority && priority != kPriorityRestart)
        animationPriority = priority;
    animationLoopMode = loopMode;
}

bool EntityBase::PlayAnimation(const std::string& name, int priority, int loopMode, bool force)
{
    if (!model.IsValid() || name.empty())
        return false;
    // Compared by name before picking an index, so repeating the request for the running animation
    // never picks again.
    if (force || CompareNoCase(name, currentAnimationName) != 0)
        return PlayAnimationByIndex(PickAnimationIndex(name), priority, loopMode, force, false);
    RaiseAnimationPriority(priority, loopMode);
    return false;
}

void EntityBase::PlayIdleAnimation(bool flag)
{
    (void)flag;
    if (!model.IsValid())
        return;
    // Idle already runs: it is not rewound, only made to loop at no less than the idle priority.
    if (CompareNoCase(currentAnimationName, kIdleName) == 0)
    {
        animationPriority = std::max(animationPriority, int(kPriorityIdle));
        animationLoopMode = kLoopRepeat;
        return;
    }
    // Anything at idle priority or above goes on playing, except a replayed animation, which may
    // be interrupted.
    if (animationPriority < kPriorityIdle || animationPriority == kPriorityReplayed || currentAnimation == -1)
    {
        const int index = PickAnimationIndex(kIdleName);
        const ModelAnimation* entry = GetAnimationByIndex(index);
        if (!entry)
            return;
        animationPriority = kPriorityIdle;
        StartAnimationEntry(index, *entry);
        ++animationStartCount;
        animationLoopMode = kLoopRepeat;
        animationFinished = animationHeld = false;
    }
}

void EntityBase::StopAnimation()
{
    // The same rule for the blend source as in StartAnimationEntry; it has to run here because the
    // index is cleared next.
    if (currentAnimation != -1 && !animationJustStarted)
    {
        previousAnimation = currentAnimation;
        previousAnimationTime = animationTime;
    }
    // Index, name and priority are cleared first so that PlayIdleAnimation starts idle afresh,
    // even when idle was the one stopped. Without an idle entry the entity is left with no
    // animation.
    currentAnimation = -1;
    currentAnimationName.clear();
    animationPriority = 0;
    PlayIdleAnimation(false);
}

void EntityBase::StopAnimationByName(const std::string& name)
{
    if (!model.IsValid())
        return;
    const int index = PickAnimationIndex(name);
    // The test for -1 keeps an unknown name from matching an entity that has no current animation.
    if (index != -1 && index == currentAnimation)
        StopAnimation();
}

void EntityBase::UpdateAnimationSpeed()
{
    const ModelAnimation* entry = GetAnimationByIndex(currentAnimation);
    // The previous speed stays in force when there is nothing to read a new one from.
    if (!entry || entry->GetFrameCount() <= 0)
        return;
    animationSpeed = entry->m_fps;
    // The first match wins, in the order attack, skill, random. The stats are in milliseconds, so
    // 1500 asks for the speed that fits the animation into 1.5 seconds.
    if (entry->m_matchAttackSpeed)
        animationSpeed = entry->GetSpeedForDuration(float(GetStat(CharacterStat::AttackSpeed)) * 0.001f);
    else if (entry->m_matchSkillSpeed)
        animationSpeed = entry->GetSpeedForDuration(float(GetStat(CharacterStat::SkillSpeed)) * 0.001f);
    else if (entry->m_matchRandomSpeed)
    {
        float factor = 1.0f;
        const int seed = GetAnimationSeed();
        if (seed != 0 && g_random)
        {
            // Seeding anew each time gives an entity the same factor on every call, so its speed
            // does not jump. A draw of 0.5 gives 0.75 + 0.5 * 0.5 = 1, the plain 20 frames per
            // second.
            g_random->Seed(kAnimationSeedStream, uint32_t(seed));
            factor = kRandomSpeedLow +
                     g_random->Float(kAnimationSeedStream) * (kRandomSpeedHigh - kRandomSpeedLow);
        }
        animationSpeed = kRandomSpeedFps * factor;
    }
}

void EntityBase::AdvanceAnimation(float elapsed)
{
    // Cleared even when paused, so the flag lasts for one update only.
    animationFinished = false;
    // A pause also holds back the events and animationJustStarted; both are dealt with in the
    // first update after it.
    if (!model.IsValid() || animationPaused)
        return;
    if (CanAdvanceAnimation() && currentAnimation != -1 && animationFrames > 0)
    {
        float step = std::max(animationSpeed * elapsed, 0.0f); // time never runs back
        const float moveSpeed = GetMoveSpeed();
        if (animationMatchesMove && animationMoveSpeed > 0.0f && moveSpeed > 0.0f)
        {
            // A scale of 0 (or any step that is not a number) keeps the plain step.
            const float divisor = GetScale() * animationMoveSpeed;
            // Steps in proportion to the ground covered. Moving at 6 with an animation made for 3,
            // at 20 frames per second for 0.1 seconds, gives 4 frames in place of 2; at scale 2 it
            // is 2 again.
            const float matched = divisor != 0.0f ? moveSpeed * animationSpeed * elapsed / divisor : 0.0f;
            if (divisor != 0.0f && std::isfinite(matched))
                step = std::max(matched, 0.0f);
        }
        animationTime += step;
        if (!std::isfinite(animationTime))
            animationTime = 0.0f;

        const float frames = float(animationFrames);
        if (animationTime >= frames)
        {
            // The blend source becomes this animation's own last pose, 29.99 for 30 frames,
            // whichever way it goes on.
            previousAnimation = currentAnimation;
            previousAnimationTime = frames - kEndOfAnimation;
            // With 30 frames a time of 32.5 goes on at 2.5. The time is then usually below
            // eventTime, which FireAnimationEvents takes as the sign of a wrap.
            if (animationLoopMode == kLoopRepeat)
            {
                // One division in place of repeated subtraction: a huge step cannot stall the frame.
                animationTime = std::fmod(animationTime, frames);
                if (!(animationTime >= 0.0f && animationTime < frames))
                    animationTime = 0.0f;
            }
            else if (animationLoopMode == kLoopHold)
            {
                // Resting just before the end keeps the last frame valid. Later steps reach the
                // end again and set animationFinished anew, but no frame event repeats, as none
                // lies beyond eventTime.
                animationTime = frames - kEndOfAnimation;
                animationHeld = true;
            }
            else
            {
                // Must precede StopAnimation, which replaces the current index and frame count
                // that these events depend on.
                FireEndingAnimationEvents();
                StopAnimation();
            }
            // Set last because starting idle in StopAnimation clears the flag.
            animationFinished = true;
        }
    }
    // From here on the animation counts as shown and may become the blend source.
    animationJustStarted = false;
    // The events compare against the time and index of the last update, so those are recorded only
    // afterwards.
    FireAnimationEvents();
    eventTime = animationTime;
    eventAnimation = currentAnimation;
    // A first animation has nothing to blend from and uses itself.
    if (previousAnimation == -1)
        previousAnimation = currentAnimation;
}

void EntityBase::FireFrameEvents(int animation, int first, int last)
{
    // Frames outside the animation are never fired, so a stale time cannot make a long loop.
    first = std::max(first, 0);
    // The frame count is that of the current animation, so callers must pass its index and no
    // other.
    last = std::min(last, animationFrames - 1);
    for (int frame = first; frame <= last; ++frame)
        OnAnimationEvent(animation, kEventFrame, frame);
}

void EntityBase::FireEndingAnimationEvents()
{
    // The animation is about to give way to idle: what it has left fires now (hits and sounds ride
    // on these), also when it started in this update. Its end follows in FireAnimationEvents.
    int from = WholeFrame(eventTime + 1.0f);
    // A restart of the same animation also counts as new: its earlier run gets an end, then the
    // start and all frames from 0 follow.
    if (animationJustStarted || eventAnimation != currentAnimation)
    {
        if (eventAnimation != -1)
            OnAnimationEvent(eventAnimation, kEventEnd, -1);
        OnAnimationEvent(currentAnimation, kEventStart, -1);
        from = 0;
    }
    FireFrameEvents(currentAnimation, from, animationFrames - 1);
    // Marks the start as sent, so that FireAnimationEvents, finding idle in its place, adds just
    // the end.
    eventAnimation = currentAnimation;
}

void EntityBase::FireAnimationEvents()
{
    if (eventAnimation != currentAnimation)
    {
        if (eventAnimation != -1)
            OnAnimationEvent(eventAnimation, kEventEnd, -1);
        if (currentAnimation != -1)
        {
            OnAnimationEvent(currentAnimation, kEventStart, -1);
            // An animation that follows another catches up on its frames so far; one that follows
            // none sends only its start in this update.
            if (eventAnimation != -1)
                FireFrameEvents(currentAnimation, 0, WholeFrame(animationTime));
        }
        return;
    }
    if (currentAnimation == -1)
        return;
    // The first whole frame after the last update: from 4.7 to 7.2 the frames 5, 6 and 7 fire, and
    // from exactly 5.0 the first is 6, so none fires twice.
    const int from = WholeFrame(eventTime + 1.0f);
    if (animationTime >= eventTime)
        FireFrameEvents(currentAnimation, from, WholeFrame(animationTime));
    else
    {
        // The time went back, by a loop or a restart, so the rest of the old run fires before the
        // new one. With 30 frames, going from 28.6 to 1.3 fires 29, then 0 and 1.
        FireFrameEvents(currentAnimation, from, animationFrames - 1);
        FireFrameEvents(currentAnimation, 0, WholeFrame(animationTime));
    }
}

bool EntityBase::IsAnimationPlaying(const std::string& name) const
{
    if (!model.IsValid() || currentAnimation == -1)
        return false;
    const ModelAnimation* entry = GetAnimationByIndex(currentAnimation);
    return entry && CompareNoCase(entry->m_name, name) == 0;
}

float EntityBase::GetAnimationPosition() const
{
    // The time itself counts up in both directions; only the position is mirrored: at time 10 of
    // 30 a backwards animation shows 20.
    return animationBackwards ? float(animationFrames) - animationTime : animationTime;
}

int EntityBase::GetBlendSourceAnimation() const
{
    // While paused the animation blends with itself, so no trace of the previous one stays frozen
    // in the pose.
    return animationPaused ? currentAnimation : previousAnimation;
}
