// StatusEffectBase::GetDescription: the lines of an effect's display text, in localisation form.
#include "content/Localization.h"
#include "core/GameTime.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "core/math/Scalars.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/EntityBase.h"
#include "gamedata/GameData.h"
#include "gamedata/ItemBase.h"
#include "gamedata/ModifierFormulas.h"
#include "gamedata/StatusEffectBase.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
constexpr float kTimeTolerance = 0.05f;
// One sixteenth, so an aura distance of 160 world units is shown as 10 feet.
constexpr float kWorldUnitsToFeet = 0.0625f;

std::string Seconds(float seconds)
{
    return FormatSeconds(seconds, false, kTimeTolerance, 0.0f);
}

// Wraps MakeTextKey, which writes into a string it is given, so that a key can be used directly
// inside an expression.
std::string Key(const std::string& key)
{
    std::string out;
    MakeTextKey(out, key, nullptr);
    return out;
}

// Signed multiplier as the percentage change it makes.
float PercentChange(float multiplier)
{
    // A factor of 1 means no change, so a factor of 1.25 gives +25 and one of 0.8 gives -20.
    return (SignedMultToFactor(multiplier) - 1.0f) * 100.0f;
}

} // namespace

// Appends to out and never clears it, which lets the aura call at the end add its lines to the
// same text. Conditions and duration come first because they are shown even when a written
// description replaces the rest. The duration worked out there is used again further down for the
// totals of changes over time.
void StatusEffectBase::GetDescription(std::string& out, const StatusEffectBase* perLevelEffect, int level,
                                      int enemyLevel, const CharacterClass* classForPower,
                                      const ItemBase* item, const EntityBase* entity) const
{
    // Every value V shown is V + (level - 1) x the per-level object's V when that object is given.
    const StatusEffectBase* per = perLevelEffect && level >= 2 ? perLevelEffect : nullptr;
    // Only used together with per, which is null below level 2, so it is at least 1 wherever it
    // counts. An own value of 10 with a per-level value of 2 gives 10 + 3 x 2 = 16 at level 4.
    const float steps = float(level - 1);
    auto scaled = [per, steps](float own, float perValue) { return per ? own + steps * perValue : own; };
    // The product is formed in 64 bits, because a high level times a large per-level value could
    // overflow an int before the own value is added.
    auto scaledInt = [per, level](int own, int perValue)
    { return per ? int(int64_t(own) + int64_t(level - 1) * perValue) : own; };
// Reads the same field from this effect and from the per-level object, so the two can't be
// mismatched. The 0 used when per is null only avoids the dereference; scaled then returns the own
// value and ignores it.
#define LIFESTONE_SCALED(field) scaled(field, per ? per->field : 0.0f)
#define LIFESTONE_SCALED_INT(field) scaledInt(field, per ? per->field : 0)

    // The localised general word for power stands in when there is no class or the class has no
    // PowerName of its own. The power gain, power change and leech lines below share this choice.
    std::string powerName = "$$Power$$";
    if (classForPower && !classForPower->PowerName.empty())
        powerName = classForPower->PowerName;

    // Conditions.
    if (MustFocus)
        out += "$$MustFocusToKeepEffect$$\n";
    if (MustPartiallyFocus)
        out += "$$AttackingOrSkillDisruptsEffect$$\n";
    if (MustBeOutside)
        out += "$$MustBeOutside$$\n";
    if (MustBeUnderground)
        out += "$$MustBeUnderground$$\n";
    if (MustBeDay)
        out += "$$MustBeDay$$\n";
    if (MustBeNight)
        out += "$$MustBeNight$$\n";
    // Health limits are stored as fractions, so 0.35 is shown as 35%. A limit of zero or less
    // means there is no such condition.
    if (MustBeBelowHealth > 0.0f)
        out += LIFESTONE_TEXT_KEY("MustBeBelowHealth", "%.0f%%", double(MustBeBelowHealth * 100.0f)) + "\n";
    if (MustBeAboveHealth > 0.0f)
        out += LIFESTONE_TEXT_KEY("MustBeAboveHealth", "%.0f%%", double(MustBeAboveHealth * 100.0f)) + "\n";
    if (MustHaveAtLeastXEnemies > 0)
        out += LIFESTONE_TEXT_KEY("MustHaveAtLeastXEnemies", "%d", MustHaveAtLeastXEnemies) + "\n";
    if (MustHaveAtMostXEnemies > 0)
        out += LIFESTONE_TEXT_KEY("MustHaveAtMostXEnemies", "%d", MustHaveAtMostXEnemies) + "\n";
    if (MustBeInEscapePod)
        out += "$$MustBeInEscapePod$$\n";
    if (MustBeInEscapePodRecently)
        out += "$$MustBeInEscapePodRecently$$\n";

    // Duration.
    float duration = LIFESTONE_SCALED(TotalTime);
    // An effect that lasts forever gets no duration line, but duration keeps its scaled TotalTime
    // after this block, so the later lines test IsForever again before they show a total.
    if (duration > 0.0f && !IsForever())
    {
        // The effect's own StrengthTime decides whether the enemy's level matters, while the
        // factor takes the level-scaled value. The result is written back to duration, so the
        // number of ticks below follows the adjusted time as well.
        if (StrengthTime > 0.0f)
            duration *= StrengthTimeFactor(LIFESTONE_SCALED(StrengthTime), enemyLevel);
        out += "$$Duration$$: " + Seconds(duration);
        if (StrengthTime > 0.0f)
            out += " (" + LIFESTONE_TEXT_KEY("LevelXEnemy", "%d", enemyLevel) + ")";
        out += "\n";
        if (GetTimeLeft() > 0.0f)
            out += "$$TimeLeft$$: " + Seconds(GetTimeLeft()) + "\n";
    }

    // A written description stands for the details unless the game shows them.
    if (!Desc.empty())
    {
        // The return leaves out everything below, the aura's lines included. Without g_gameData
        // the details count as hidden.
        out += Desc + "\n";
        if (!(g_gameData && g_gameData->ShowStatusEffectDetails))
            return;
    }

    if (ItemDamageChance > 0.0f)
        out += "$$DamagesItems$$\n";
    if (ItemHealChance > 0.0f)
        out += "$$HealsItems$$\n";

    // Stats.
    for (int stat = 0; stat < kStats; ++stat)
    {
        const std::string name = Key(kCharacterStatNames[stat]);
        // The change is scaled before it is tested, so a stat that is zero at level 1 still gets a
        // line from level 2 if the per-level object adds to it.
        const int change = scaledInt(StatChanges.Get(stat), per ? per->StatChanges.Get(stat) : 0);
        if (change != 0)
        {
            // The highlight opens before the line and closes after it under the same test of item,
            // so the two calls stay paired. The multiplier line below is written outside the
            // highlight.
            if (item)
                item->HighlightStart(stat, out, true, false, false);
            // The stored integer has three units. The first three stats are percentages, the
            // regeneration stats are hundredths (250 is shown as +2.5), and the others are plain
            // amounts. The plus flag in the format prints a sign for gains too.
            if (stat == CharacterStat::ExtraMoney || stat == CharacterStat::ItemsChance ||
                stat == CharacterStat::MagicChance)
                out += FormatString("%+d%% %s\n", change, name.c_str());
            else if (stat == CharacterStat::HealthRegen || stat == CharacterStat::ShieldsRegen ||
                     stat == CharacterStat::ArmorRegen)
                out += FormatString("%+.1f %s\n", double(float(change) / 100.0f), name.c_str());
            else
                out += FormatString("%+d %s\n", change, name.c_str());
            if (item)
                item->HighlightEnd(stat, out, true, false, false);
        }
        // Multipliers are stored in thousandths and tested before scaling, so an own value of 0
        // gives no line whatever the per-level object holds. With 250 here and 50 per level, level
        // 3 passes 0.25 + 2 x 0.05 = 0.35 to PercentChange.
        const int own = StatMultipliers.Get(stat);
        if (own != 0)
        {
            float multiplier = float(own) / 1000.0f;
            const int perMultiplier = per ? per->StatMultipliers.Get(stat) : 0;
            if (perMultiplier != 0)
                multiplier += steps * float(perMultiplier) / 1000.0f;
            out += FormatString("%+.0f%% %s\n", double(PercentChange(multiplier)), name.c_str());
        }
    }

    // Dynamic stats.
    for (int stat = 0; stat < kDynamicStats; ++stat)
    {
        const size_t i = size_t(stat);
        const std::string name = Key(kDynamicCharacterStatNames[stat]);
        // All four tests in this loop look at the effect's own value, not the scaled one. The
        // per-level object can change a number that is shown but can't bring in a line by itself.
        if (DynamicStatChange[i] != 0.0f)
        {
            const float value = scaled(DynamicStatChange[i], per ? per->DynamicStatChange[i] : 0.0f);
            // Units differ by stat: skill and projectile damage are fractions, so 0.05 is shown as
            // +5.00%, while population growth is already a percentage and 0.05 is shown as +0.05%.
            if (stat == DynamicCharacterStat::Fighting)
                out += LIFESTONE_TEXT_KEY("FightingChangeDynamicStat", "%.1f%%", double(value));
            else if (stat == DynamicCharacterStat::SkillDamage ||
                     stat == DynamicCharacterStat::ProjectileDamage)
                out += FormatString("%+.2f%% %s", double(value * 100.0f), name.c_str());
            else if (stat == DynamicCharacterStat::PopulationGrowth)
                out += FormatString("%+.2f%% %s", double(value), name.c_str());
            else
                out += LIFESTONE_TEXT_KEY("XChanceOfDynamicStat", "%.1f%% %s", double(value), name.c_str());
            out += "\n";
        }
        if (DynamicStatMult[i] != 0.0f)
        {
            const float value = scaled(DynamicStatMult[i], per ? per->DynamicStatMult[i] : 0.0f);
            // With a class given, the gain line uses powerName, so it names the power in the same
            // words as the other power lines.
            const std::string shown =
                stat == DynamicCharacterStat::PowerGainMult && classForPower ? powerName + " $$Gain$$" : name;
            float percent = PercentChange(value);
            // For these two stats the sign is turned round, so a factor of 1.2 is shown as -20%.
            if (stat == DynamicCharacterStat::EscapeNotice ||
                stat == DynamicCharacterStat::NegativeMoraleChange)
                percent = -percent;
            out += FormatString("%+.0f%% %s\n", double(percent), shown.c_str());
        }
        if (DefendingDynamicStatChange[i] > 0.0f)
        {
            const float value =
                scaled(DefendingDynamicStatChange[i], per ? per->DefendingDynamicStatChange[i] : 0.0f);
            out +=
                LIFESTONE_TEXT_KEY("XChanceOfDynamicStat", "%.1f%% %s", double(value), name.c_str()) + "\n";
        }
        if (DefendingDynamicStatMult[i] != 0.0f)
        {
            const float value =
                scaled(DefendingDynamicStatMult[i], per ? per->DefendingDynamicStatMult[i] : 0.0f);
            out += FormatString("%+.0f%% %s\n", double(PercentChange(value)), name.c_str());
        }
    }

    // Changes over time.
    const float tick = LIFESTONE_SCALED(TickTime);
    // Counts the whole ticks that fit in the duration: 10 seconds with a tick of 3 gives 3, and
    // the remainder adds nothing. A tick of zero gives no ticks and avoids the division.
    const float ticks = tick > 0.0f ? std::floor(duration / tick) : 0.0f;
    if (OnlyDamageWhenMoving)
        out += "$$OnlyDamageWhenMoving$$\n";

    const float healthChange = LIFESTONE_SCALED(HealthChange);
    // Inflation doesn't follow the usual scaling. With a per-level object and a health change, the
    // per-level inflation times the steps replaces the effect's own, so 0.1 per level gives 0.4 at
    // level 5. Otherwise the own value applies.
    const float inflation =
        per && healthChange != 0.0f ? steps * per->HealthChangeInflation : HealthChangeInflation;
    const float health = healthChange * SignedMultToFactor(inflation);
    // The sign chooses the wording. Damage is shown as a positive amount for each tick, with the
    // tick's length, and names its type unless it is physical.
    if (health < 0.0f)
    {
        if (DamageType != DamageType::Physical)
            out += LIFESTONE_TEXT_KEY("XDamageEveryYTypeZ", "%.1f %s $$%s$$", double(-health),
                                      Seconds(tick).c_str(), kDamageTypeNames[DamageType]);
        else
            out += LIFESTONE_TEXT_KEY("XDamageEveryY", "%.1f %s", double(-health), Seconds(tick).c_str());
        out += "\n";
    }
    else if (health > 0.0f)
    {
        // A timed effect shows the sum of its whole ticks: 5 health every 2 seconds for 12 seconds
        // is 6 ticks, shown as +30.0. A total would mean nothing for an effect without an end.
        if (IsForever())
            out += LIFESTONE_TEXT_KEY("XHealthEachSecond", "+%.1f", double(health));
        else
            out += LIFESTONE_TEXT_KEY("XHealthOverY", "+%.1f %s", double(health * ticks),
                                      Seconds(duration).c_str());
        out += "\n";
    }

    const float healthPercent = LIFESTONE_SCALED(HealthChangePercent);
    // The stored fraction applies to one tick, so dividing by the tick's length gives the rate:
    // 0.02 every 2 seconds is 1.0% per second. The test of tick also keeps the division from zero.
    if (healthPercent != 0.0f && tick > 0.0f)
    {
        const double perSecond = double(healthPercent * 100.0f / tick);
        if (healthPercent > 0.0f)
            out += LIFESTONE_TEXT_KEY("RegeneratesXHealthPerSecond", "%.1f%%", perSecond) + "\n";
        else
            out += FormatString("%.1f%% $$DamagePerSecond$$\n", perSecond);
    }
    if (HealingModifiedByInflicterHealth)
        out += "$$HealingModifiedByInflicterHealth$$\n";
    const float armorPlating = LIFESTONE_SCALED(ArmorPlatingChangePercent);
    if (armorPlating > 0.0f && tick > 0.0f)
        out += LIFESTONE_TEXT_KEY("RegeneratesArmorPlatingPerSecond", "%.1f%%",
                                  double(armorPlating * 100.0f / tick)) +
               "\n";

    const float lifeSteal = LIFESTONE_SCALED(LifeSteal);
    if (lifeSteal > 0.0f)
        out += FormatString("%.0f%% $$LifeStolenPerHit$$\n", double(lifeSteal * 100.0f));
    const float powerSteal = LIFESTONE_SCALED(PowerSteal);
    if (powerSteal > 0.0f)
        out += FormatString("%.0f%% $$PowerStolenPerHit$$\n", double(powerSteal * 100.0f));

    const float power = LIFESTONE_SCALED(PowerChange);
    if (power != 0.0f)
    {
        // An endless effect shows the power for one tick with the tick's length, a timed one the
        // sum over its ticks with the duration.
        if (IsForever())
            out += LIFESTONE_TEXT_KEY("XPowerEveryY", "%.1f %s %s", double(power), powerName.c_str(),
                                      Seconds(tick).c_str());
        else
            out += LIFESTONE_TEXT_KEY("XPowerOverY", "%.1f %s %s", double(power * ticks), powerName.c_str(),
                                      Seconds(duration).c_str());
        out += "\n";
    }
    // Shared by power and shields. The key already says gain or drain, so a loss is negated and
    // shown as a positive rate: -0.05 with a tick of 2 becomes 2.5% under the drain key.
    auto percentPerSecond = [&out, tick](float percent, const char* gain, const char* drain)
    {
        if (percent == 0.0f || tick <= 0.0f)
            return;
        if (percent > 0.0f)
            out += LIFESTONE_TEXT_KEY(gain, "%.1f%%", double(percent * 100.0f / tick));
        else
            out += LIFESTONE_TEXT_KEY(drain, "%.1f%%", double(-percent * 100.0f / tick));
        out += "\n";
    };
    percentPerSecond(LIFESTONE_SCALED(PowerChangePercent), "RegeneratesPowerPerSecond",
                     "DrainsPowerPerSecond");
    percentPerSecond(LIFESTONE_SCALED(ShieldsChangePercent), "RegeneratesShieldsPerSecond",
                     "DrainsShieldsPerSecond");
    const float stamina = LIFESTONE_SCALED(StaminaChange);
    if (stamina != 0.0f)
        out += LIFESTONE_TEXT_KEY("XStaminaOverY", "%.1f %s", double(stamina * ticks),
                                  Seconds(duration).c_str()) +
               "\n";

    // Hits.
    const int leech = LIFESTONE_SCALED_INT(PowerLeechPerHit);
    if (leech != 0)
        out += LIFESTONE_TEXT_KEY("LeachesXPowerPerHit", "%d %s", leech, powerName.c_str()) + "\n";
    const int damageOnHit = LIFESTONE_SCALED_INT(DamageOnHit);
    if (damageOnHit != 0)
        out += LIFESTONE_TEXT_KEY("CausesXDamageEachTimeHit", "%d", damageOnHit) + "\n";
    const float damageOnHitPercent = LIFESTONE_SCALED(DamageOnHitPercent);
    if (damageOnHitPercent > 0.0f)
        out += LIFESTONE_TEXT_KEY("CausesXPercentDamageEachTimeHit", "%.0f%%",
                                  double(damageOnHitPercent * 100.0f)) +
               "\n";
    if (HitSomeoneElseDurabilityMult != 0.0f)
        out += LIFESTONE_TEXT_KEY("HitSomeoneElseDurabilityMult", "%.0f%%",
                                  double(HitSomeoneElseDurabilityMult * 100.0f)) +
               "\n";
    const float powerBurn = LIFESTONE_SCALED(PowerBurnPerHitPercent);
    if (powerBurn > 0.0f)
        out +=
            LIFESTONE_TEXT_KEY("BurnsXPowerEachSuccessfulHit", "%.0f%%", double(powerBurn * 100.0f)) + "\n";
    const float staminaBurn = LIFESTONE_SCALED(StaminaBurnPerHitPercent);
    if (staminaBurn > 0.0f)
        out += LIFESTONE_TEXT_KEY("BurnsXStaminaEachSuccessfulHit", "%.0f%%", double(staminaBurn * 100.0f)) +
               "\n";

    // Damage.
    for (int type = 0; type < kDamageTypes; ++type)
    {
        const size_t t = size_t(type);
        // One line covers both ends of the range and appears when either is above zero, so a least
        // of 0 with a most of 10 is still shown.
        const int least = scaledInt(ExtraMinDamagePercent[t], per ? per->ExtraMinDamagePercent[t] : 0);
        const int most = scaledInt(ExtraMaxDamagePercent[t], per ? per->ExtraMaxDamagePercent[t] : 0);
        if (least > 0 || most > 0)
            out += LIFESTONE_TEXT_KEY("SkillXToYDamageType", "+%d %d%% $$%s$$", least, most,
                                      kDamageTypeNames[type]) +
                   "\n";
    }
    const int elementalLeast = LIFESTONE_SCALED_INT(ExtraMinDamagePercentElemental);
    const int elementalMost = LIFESTONE_SCALED_INT(ExtraMaxDamagePercentElemental);
    if (elementalLeast > 0 || elementalMost > 0)
        out +=
            LIFESTONE_TEXT_KEY("XToYRandomElementalDamage", "+%d %d%%", elementalLeast, elementalMost) + "\n";
    for (int type = 0; type < kDamageTypes; ++type)
    {
        // Tested after scaling, unlike the stat multipliers above, so the per-level object can
        // bring in a damage type that this effect leaves at zero.
        const float multiplier = scaled(DamageMult[size_t(type)], per ? per->DamageMult[size_t(type)] : 0.0f);
        if (multiplier != 0.0f)
            out += FormatString("%+.0f%% $$%s$$ $$damage$$\n", double(PercentChange(multiplier)),
                                kDamageTypeNames[type]);
    }
    const int absorb = LIFESTONE_SCALED_INT(AbsorbDamage);
    if (absorb != 0)
        out += LIFESTONE_TEXT_KEY("AbsorbsUpToXDamage", "%d", absorb) + "\n";
    if (AbsorbAllDamage)
        out += "$$AbsorbsAllDamage$$\n";

    // Restrictions.
    if (CantAttack && CantUseSkills && CantMove)
        out += "$$FreezesTarget$$\n";
    else
    {
        // Reached unless attacks, skills and movement are all blocked. In that case the single
        // freeze line stands for these lines, the one about spells included.
        if (CantUseSpells)
            out += "$$PreventsUsingSpells$$\n";
        if (CantUseSkills)
            out += "$$PreventsUsingSkills$$\n";
        if (CantMove)
            out += "$$PreventsMovement$$\n";
    }
    if (CantFightNpcs)
        out += "$$PreventsNpcFights$$\n";
    if (CantHeal)
        out += "$$PreventsHealing$$\n";
    if (DamageBreaks)
        out += "$$AnyDamageBreaksEffect$$\n";
    if (CurseItemChance > 0.0f)
        out += "$$CanCurseItems$$\n";
    if (MaxCount > 0)
        out += FormatString("$$MaxEffectCount$$: %d\n", MaxCount);
    // Looks for at least one set state first, so the heading is never written with nothing after
    // it. The states then share one line.
    if (std::find(EntityStates.begin(), EntityStates.end(), true) != EntityStates.end())
    {
        out += "$$Causes$$:";
        for (int state = 0; state < kEntityStates; ++state)
            if (EntityStates[size_t(state)])
                out += " " + Key(kEntityStateNames[state]);
        out += "\n";
    }
    if (OnlyWhenRaiding)
        out += "$$OnlyActiveWhenRaiding$$\n";

    // The aura and what it does to those it reaches.
    if (m_auraEffect)
    {
        const float distance = LIFESTONE_SCALED(AuraDistance);
        if (distance > 0.0f)
            out += LIFESTONE_TEXT_KEY("AuraRangeInFeet", "%.0f", double(distance * kWorldUnitsToFeet)) + "\n";
        // The aura uses the level being described unless it names a stat to take its level from.
        // That needs an entity to read the stat, and without one the given level stays.
        int auraLevel = level;
        if (AuraUseStatAsLevel != CharacterStat::None && entity)
            auraLevel = entity->GetStat(AuraUseStatAsLevel);
        // Appends the aura's own description, with its own per-level object, after this one. No
        // item or entity is passed, so its stats aren't highlighted and a further aura inside it
        // keeps the level it is handed. The chain of aura effects must not lead back to itself, or
        // the calls would not end.
        m_auraEffect->GetDescription(out, m_auraPerLevelEffect.get(), auraLevel, enemyLevel, classForPower,
                                     nullptr, nullptr);
    }
#undef LIFESTONE_SCALED
#undef LIFESTONE_SCALED_INT
}

#undef LIFESTONE_TEXT_KEY
