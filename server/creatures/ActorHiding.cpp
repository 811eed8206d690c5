// Hiding and gargoyle forms: the idle animation that shows a hidden actor, the stone forms a monster
// may lie in wait in, and how a reveal ends them.
#include "server/creatures/Actor.h"

#include "content/Database.h"
#include "content/ModelAnimation.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "gamedata/GameData.h"
#include "gamedata/MonsterArchetype.h"

namespace
{
constexpr const char* kGargoyle = "EnhancementGargoyle";
constexpr const char* kGargoyleStatueTemp = "EnhancementGargoyleStatueTemp";
constexpr const char* kGargoyleStatue = "EnhancementGargoyleStatue";
constexpr int kGentlePriority = EntityBase::kPriorityRestart; // restarts, never raises
constexpr int kHiddenIdlePriority = 3;
} // namespace

// The gentle mode may start the idle over anything that plays, since it passes the priority test
// unconditionally, but it leaves a running idle's priority alone. The normal mode must beat the
// current priority, unless that is the replayed one or nothing plays.
void Actor::PickIdleAnimation(bool gentle)
{
    const bool hidden = IsHidden();
    const std::string name = hidden ? "idleHiding" : "idle";
    const int priority = gentle ? kGentlePriority : hidden ? kHiddenIdlePriority : kPriorityIdle;
    if (!model.IsValid())
        return;
    auto keep = [&] {
        if (priority != kGentlePriority && animationPriority < priority)
            animationPriority = priority;
        animationLoopMode = kLoopRepeat;
    };
    // The name test comes before the pick, so a running idle is kept rather than swapped for
    // whichever index the pick would return.
    if (CompareNoCase(currentAnimationName, name) == 0)
        return keep();
    const int index = PickAnimationIndex(name);
    if (index >= 0 && index == currentAnimation)
        return keep();
    const bool mayStart = animationPriority < priority || animationPriority == kPriorityReplayed || gentle ||
                          currentAnimation == -1;
    const ModelAnimation* entry = GetAnimationByIndex(index);
    if (!mayStart || !entry || entry->GetFrameCount() <= 0)
        return;
    PlayAnimationByIndex(index, priority, kLoopRepeat, true, false);
}

bool Actor::IsGargoyle() const
{
    return HasStatusEffect(kGargoyle);
}

void Actor::BecomeGargoyle()
{
    const float statueChance = archetype ? archetype->GargoyleStatueChance : 0.0f;
    // A statueChance of 0.25 makes a draw of 0.1 permanent and a draw of 0.6 temporary. Without a
    // generator or an archetype the form is temporary.
    const bool permanent = statueChance > 0.0f && g_random && g_random->Float(0) < statueChance;
    AddStatusEffectByName(permanent ? kGargoyleStatue : kGargoyleStatueTemp, this, 1, 0);
    AddStatusEffectByName(kGargoyle, this, 1, 0);
    if (permanent)
        statue = true;
    flags &= ~kFlagHidden;
    gargoyle = true;
}

bool Actor::RemoveGargoyleForms()
{
    // The test reads the status effect, not the gargoyle flag, so a form given by effect alone is
    // ended too.
    if (!IsGargoyle())
        return false;
    if (g_database)
        for (const char* name : {kGargoyle, kGargoyleStatueTemp, kGargoyleStatue})
            if (const DatabaseEntry* entry = g_database->FindEntry(name))
                RemoveStatusEffectsByEntry(entry, true);
    gargoyle = false;
    statue = false;
    permanentStatue = false;
    return true;
}

void Actor::LeaveGargoyleForm()
{
    // Unlike Reveal, this goes by the flag and leaves the hidden bit and questSpecial as they are.
    if (gargoyle)
        RemoveGargoyleForms();
}

void Actor::Reveal(bool value)
{
    questSpecial = value;
    RemoveGargoyleForms();
    flags &= ~kFlagHidden;
    // A solid actor with an empty collision mask is let loose here, provided its archetype can
    // move at all.
    if (solid && collisionMask == 0 && archetype && archetype->CanMove)
        freeToRoam = true;
}

bool Actor::CanLifeBeStolen() const
{
    return !statue && archetype && archetype->CanLifeBeStolen;
}

float Actor::GetHitSomeoneElseDurabilityMult() const
{
    return Sentient::GetHitOtherDurabilityMult() * (archetype ? archetype->HitSomeoneElseDurabilityMult : 1.0f);
}

float Actor::GetHitDurabilityMult() const
{
    // The statue rule wins over the archetype, so BecomeGargoyle's permanent form changes wear as
    // well as life stealing.
    if (statue)
        return g_gameData ? g_gameData->StatueHitDurabilityMult : 0.0f;
    return archetype ? archetype->HitDurabilityMult : 1.0f;
}
