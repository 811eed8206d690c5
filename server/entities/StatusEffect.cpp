#include "server/entities/StatusEffect.h"

#include "core/Random.h"
#include "server/entities/Sentient.h"

#include <algorithm>

namespace
{
bool IsAttributeStat(int stat)
{
    return stat >= CharacterStat::Strength && stat <= CharacterStat::Captain;
}
} // namespace

void StatusEffect::Init(DatabaseEntry* entry, int level, Sentient* target, Entity* inflicterEntity)
{
    SetEntryAndLevel(entry, level, 0);
    origin = target;
    inflicter = inflicterEntity;
    CurrentStrength = Strength;
    absorbPoints = AbsorbDamage;
}

void StatusEffect::ArmFixedTimer(RandomTimer& timer, float seconds)
{
    timer.min = timer.max = seconds;
    timer.duration = timer.remaining = seconds;
    timer.armed = seconds > 0.0f;
}

Entity* StatusEffect::GetSource() const
{
    if (Entity* entity = inflicter.GetAs<Entity>())
        return entity;
    return origin.GetAs<Entity>();
}

void StatusEffect::Start(Sentient& sentient)
{
    origin = &sentient;
    CurrentStrength = Strength;
    absorbPoints = AbsorbDamage;
    ResetTime();
    float tick = TickTime;
    if (tick > 0.0f && RandomizeTickTime > 0.0f && g_random)
        tick += g_random->Float(0) * RandomizeTickTime;
    ArmFixedTimer(TickTimer, tick);
}

void StatusEffect::End(Sentient& sentient)
{
    (void)sentient; // end sounds and follow-up effects come with the skill system
}

void StatusEffect::ResetTime()
{
    if (IsForever() || TotalTime <= 0.0f)
        DurationTimer.armed = false;
    else
        ArmFixedTimer(DurationTimer, TotalTime);
}

void StatusEffect::Combine(const StatusEffect& other)
{
    Level = std::max(Level, other.Level);
    absorbPoints += other.absorbPoints;
    if (other.DurationTimer.armed && (!DurationTimer.armed || other.GetTimeLeft() > GetTimeLeft()))
        ArmFixedTimer(DurationTimer, other.TotalTime);
}

bool StatusEffect::Update(Sentient& sentient, float dt)
{
    if (Removed)
        return true;
    if (dt <= 0.0f)
        return false;
    if (TickTimer.armed)
    {
        TickTimer.Tick(dt);
        if (TickTimer.IsExpired())
        {
            TickTimer.remaining = TickTimer.duration;
            if (BasicRegen)
                sentient.Regenerate();
            const int change = int(ScaleByStrength(HealthChange));
            if (change > 0)
                sentient.Heal(change, GetSource(), false);
            else if (change < 0)
                sentient.TakeDamage(-change, GetSource(), DamageType, 0, 0, 0, 0, 0, false, false);
            if (const int power = int(PowerChange); power != 0)
                sentient.ChangePower(power, false);
            if (const int stamina = int(StaminaChange); stamina != 0)
                sentient.ChangeStamina(stamina);
        }
    }
    if (Removed)
        return true;
    if (!DurationTimer.armed)
        return false;
    DurationTimer.Tick(dt);
    return DurationTimer.IsExpired();
}

int StatusEffect::GetStatAdd(int stat, int pass) const
{
    if (Removed || pass != (IsAttributeStat(stat) ? 0 : 1))
        return 0;
    return int(ScaleByStrength(float(StatChanges.Get(stat))));
}

float StatusEffect::GetStatPercent(int stat) const
{
    if (Removed)
        return 0.0f;
    return ScaleByStrength(float(StatMultipliers.Get(stat)) / 1000.0f);
}

float StatusEffect::GetDynamicValue(int kind, int pass) const
{
    if (Removed || kind < 0 || kind >= kDynamicStats)
        return 0.0f;
    const float value = pass == 0 ? DynamicStatChange[std::size_t(kind)] : DynamicStatMult[std::size_t(kind)];
    return ScaleByStrength(value);
}

bool StatusEffect::CheckConditions(const Sentient& target) const
{
    if (!CanAffect(&target))
        return false;
    if (MustHaveLeader && !target.GetLeader())
        return false;
    if (MustHaveInflicter && !inflicter)
        return false;
    if (MustHavePower && target.GetPower(false) < 1)
        return false;
    const float fraction = target.GetHealthFraction();
    if (MustBeBelowHealth > 0.0f && fraction >= MustBeBelowHealth)
        return false;
    if (MustBeAboveHealth > 0.0f && fraction <= MustBeAboveHealth)
        return false;
    return true;
}

bool StatusEffect::OnBehaviorEvent(int kind)
{
    if (RemoveOnEvent == SimpleEvent::None || RemoveOnEvent != kind)
        return false;
    Removed = true;
    return true;
}
