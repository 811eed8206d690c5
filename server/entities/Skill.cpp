/*
 * Ticks a skill's cooldown and use-check timers and keeps its links to its owner. SetOwner works
 * out the Sentient and Player pointers, and the tick code uses them to tell players from other
 * owners. Update lowers the cooldown, lets TickUseCheck settle useCheckReady, refreshes passive
 * effects, fires automatic skills and last runs a boarding. In both timers duration is the whole
 * wait and remaining what is left of it.
 */
#include "server/entities/Skill.h"

#include "core/Random.h"
#include "gamedata/SkillDefinition.h"
#include "server/entities/Item.h"
#include "server/entities/Sentient.h"
#include "server/player/Player.h"

#include <algorithm>

Skill::Skill() = default;

Skill::Skill(SkillDefinition* skillDefinition)
{
    definition = skillDefinition;
}

Skill::~Skill() = default;

bool Skill::Roll(float chance)
{
    return g_random && g_random->Chance(chance);
}

void Skill::SetOwner(EntityBase* newOwner)
{
    SkillBase::SetOwner(newOwner);
    ownerSentient = SentientCast<Sentient>(newOwner);
    ownerPlayer = PlayerCast<Player>(newOwner);
}

void Skill::StartCooldown()
{
    const float seconds = GetReuseTime();
    reuseTimer.duration = seconds;
    reuseTimer.remaining = seconds;
    reuseTimer.armed = true;
}

void Skill::RestartUseCheck()
{
    // A player's skill is ready at once, with no wait and no roll.
    if (ownerPlayer)
    {
        useCheckReady = true;
        return;
    }
    const float t = definition ? definition->GetUseCheckTime(GetLevel()) : 0.0f;
    if (t <= 0.0f || !g_random)
        return;
    const float seconds = RandomVary(t, kUseCheckVariation);
    useCheckTimer.duration = seconds;
    useCheckTimer.remaining = seconds;
    useCheckTimer.armed = true;
    useCheckReady = false;
}

void Skill::TickUseCheck(float dt)
{
    if (ownerPlayer)
    {
        useCheckReady = true;
        return;
    }
    const float t = definition ? definition->GetUseCheckTime(GetLevel()) : 0.0f;
    // Without a wait a failed check would restart nothing: it is not asked.
    if (t <= 0.0f)
        return;
    // A ready skill that fails its check on the owner's current target loses its readiness and
    // must wait again before the next roll.
    if (useCheckReady && ownerSentient &&
        CheckUse(ownerSentient, ownerSentient->GetTarget(), kStageFresh, false, nullptr) != UseCheckResult::Usable)
        RestartUseCheck();
    if (!useCheckTimer.armed)
    {
        RestartUseCheck();
        return;
    }
    useCheckTimer.remaining = std::max(useCheckTimer.remaining - dt, 0.0f);
    if (useCheckTimer.remaining <= 0.0f && g_random)
    {
        // One roll per elapsed wait, and its answer stands until the next roll or a failed check.
        // A wait of 2 s varied by 10 % lasts 1.8 to 2.2 s.
        useCheckReady = Roll(definition->GetUseCheckChance(GetLevel()));
        const float seconds = RandomVary(t, kUseCheckVariation);
        useCheckTimer.duration = seconds;
        useCheckTimer.remaining = seconds;
    }
}

void Skill::Update(float dt, Item* item)
{
    if (GetLevel() <= 0)
        return;
    if (reuseTimer.armed)
        reuseTimer.remaining = std::max(reuseTimer.remaining - dt, 0.0f);
    TickUseCheck(dt);
    RefreshPassiveEffects();
    // Rolled on each tick once the cooldown is over. kStageEffect skips casting and animation, so
    // the effect comes at once.
    if (definition && definition->AutoUse && !IsCoolingDown() && ownerSentient &&
        Roll(definition->GetUseCheckChance(GetLevel())))
        if (Entity* target = PickProjectileTarget(ownerSentient, true))
            Use(target, ownerSentient, kStageEffect, true, item);
    if (boarded)
        UpdateBoarding(item);
}
