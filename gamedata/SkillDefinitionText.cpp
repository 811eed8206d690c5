// The display texts of a skill definition: its tooltip, the block of one level, the level it
// requires and what adding or removing a point costs. Every text is localisation keys, numbers and
// inline codes; colour 1 marks what the owner lacks, 2 what it has, 145 returns to the colour before.
#include "content/Localization.h"
#include "core/ColorTable.h"
#include "core/EnumNames.h"
#include "core/GameTime.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "core/math/Scalars.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/GameData.h"
#include "gamedata/ItemBase.h"
#include "gamedata/ModifierFormulas.h"
#include "gamedata/Money.h"
#include "gamedata/SkillDefinition.h"
#include "gamedata/StatusEffectBase.h"

#include <cstdint>

namespace
{
// Indexes handed to ColorAt. A coloured stretch has to end with kColorPop, which brings back
// whatever colour the surrounding text had, so a text can be appended inside another coloured one
// without resetting it.
constexpr int kColorLacks = 1;
constexpr int kColorHas = 2;
constexpr int kColorSupport = 6;
constexpr int kColorGold = 61;
constexpr int kColorPassive = 121;
constexpr int kColorPop = 145;
constexpr int kTooltipFont = 7;
// 16 world units make one foot, so a reach of 160 units is shown as 10 feet.
constexpr float kWorldUnitsToFeet = 0.0625f;
constexpr float kTimeTolerance = 0.05f;
constexpr float kAttackSpeedScale = 0.001f; // the AttackSpeed stat is kept in thousandths of a second
// Stat changes at or below this are shown with two decimals.
constexpr float kSmallPerAttributeChange = 0.1f;

std::string ColorAt(int index)
{
    return ColorCodeForIndex(index);
}

// The percentage change a signed multiplier makes: +1 is +100 %, -0.5 is -33 %.
double Percent(float m)
{
    return double((SignedMultToFactor(m) - 1.0f) * 100.0f);
}

// The result goes into the texts without $$ marks around it, unlike the names taken from
// EnumToName without the flag, which are wrapped as $$%s$$ where they are used.
std::string StatKey(int stat)
{
    return EnumToName(stat, kCharacterStatNames, true);
}

std::string Seconds(float seconds)
{
    return FormatSeconds(seconds, false, kTimeTolerance, 0.0f);
}

// Without a class the name is empty, and lines such as PowerNeededX are still written with their
// number. The callers keep the returned string in a local, so the c_str() pointers they pass to
// the formatter stay valid.
std::string PowerNameOf(const CharacterClass* characterClass)
{
    return characterClass ? characterClass->PowerName : std::string();
}

// Missing stats read as 0, so a tooltip built without an owner marks every positive level, point
// or money requirement as lacking instead of failing.
int StatOf(const StatArray* stats, int stat)
{
    return stats ? stats->Get(stat) : 0;
}

// The state is a bit position and must lie in 0 to 31, because shifting a 32-bit value further is
// undefined. The loops below run to kEntityStateCount, so that count may not grow past 32 while
// the masks are uint32_t.
bool Has(uint32_t mask, int state)
{
    return (mask & (1u << state)) != 0;
}
} // namespace

// Appends in a fixed order: title, triggers, kind, details, this level, next level, cost. The
// compact argument cuts the text after the current level, while the definition's own CompactText
// key only removes blank lines. GetLevelText writes whatever changes with the level, so this
// method prints only what holds for all levels, plus the choice of which levels to show.
void SkillDefinition::GetTooltip(const StatArray* stats, const CharacterClass* characterClass, int ownStatIndex,
                                 bool hideMoney, int level, bool compact, const ItemBase* item,
                                 std::string& text) const
{
    // Only -1 asks for the owner's level; any other value is taken as given, so an item or a
    // preview can show a level the owner does not have.
    const int L = level == -1 ? GetLevelFromStats(stats, ownStatIndex) : level;
    const std::string powerName = PowerNameOf(characterClass);
    text += FormatInlineCode(kTooltipFont, 'f');

    // Title and description.
    if (!BaseName.empty())
    {
        text += BaseName;
        // The level is named only for a skill that can grow through PerLevel and has at least
        // level 1, so a fixed or unlearned skill shows its bare name.
        if (PerLevel && L > 0)
            text += " - " + LIFESTONE_TEXT_KEY("SkillLevel", "%d", L);
        text += "\n";
    }
    if (!Desc.empty())
    {
        if (!CompactText)
            text += "\n";
        text += Desc + "\n";
    }
    if (!CompactText && (!BaseName.empty() || !Desc.empty()))
        text += "\n";

    // What the skill works with and when it fires by itself.
    bool wroteRequirement = false;
    // Each set flag writes its own line, in the order of the table. Several can apply at once,
    // unlike the target lines further down, where the first match wins.
    const std::pair<bool, const char*> requirements[] = {
        {SkillRequirementNotBasicAttack, "$$SkillRequirementNotBasicAttack$$\n"},
        {SkillRequirementPhysicalNotBasicAttack, "$$SkillRequirementPhysicalNotBasicAttack$$\n"},
        {SkillRequirementMagicMovingProjectile, "$$SkillRequirementMagicMovingProjectile$$\n"},
        {SkillRequirementMagicNormalProjectile, "$$SkillRequirementMagicNormalProjectile$$\n"},
        {SkillRequirementRadiusProjectile, "$$SkillRequirementRadiusProjectile$$\n"},
    };
    for (const auto& [set, line] : requirements)
        if (set)
        {
            text += line;
            wroteRequirement = true;
        }
    if (UseOnHitChance > 0.0f)
    {
        text += LIFESTONE_TEXT_KEY("SkillUseOnHitChance", "%.0f", double(UseOnHitChance * 100.0f)) + "\n";
        wroteRequirement = true;
    }
    if (UseWhenHitChance > 0.0f)
    {
        text += LIFESTONE_TEXT_KEY("SkillUseWhenHitChance", "%.0f", double(UseWhenHitChance * 100.0f)) + "\n";
        wroteRequirement = true;
    }
    // This line brings its own blank line, so the else branch adds the separator only when an
    // earlier requirement was written and this one was not. Either way exactly one blank line
    // follows the group.
    if (UseWhenMissChance > 0.0f)
        text += LIFESTONE_TEXT_KEY("SkillUseWhenMissChance", "%.0f", double(UseWhenMissChance * 100.0f)) + "\n\n";
    else if (wroteRequirement)
        text += "\n";

    // Kind.
    if (Support)
        text += ColorAt(kColorSupport) + "$$SupportSkill$$" + ColorAt(kColorPop) + "/";
    // A support skill gets both labels, joined by the slash written just before, whether or not
    // its Passive flag is set.
    if (Support || Passive)
        text += ColorAt(kColorPassive) + "$$PassiveSkill$$\n" + ColorAt(kColorPop);

    // Without game data, or with details switched off, the tooltip ends here with the cost of the
    // next point. Level, range, damage and effects are then left out.
    if (!(g_gameData && g_gameData->ShowSkillDetails))
    {
        GetIncreaseCostText(ownStatIndex, stats, hideMoney, text);
        return;
    }

    // Details.
    GetRequiresLevelText(L, stats, true, text);
    // Comparing levels 1 and 2 tells whether the power cost grows. A constant cost is printed once
    // here; a growing one is left to GetLevelText, which makes the opposite test and prints it
    // under each level. Both tests must stay complementary, or the cost appears twice or not at
    // all.
    if (GetPowerNeeded(1, item) == GetPowerNeeded(2, item))
    {
        const int power = GetPowerNeeded(L, item);
        if (!(power == 0 && Passive))
            text += LIFESTONE_TEXT_KEY("PowerNeededX", "%s %d", powerName.c_str(), power) + "\n";
    }
    // Same split as for power: GetLevelText prints the stamina when PerLevel changes it.
    if (!PerLevel || PerLevel->Stamina == 0)
        if (const int stamina = GetStaminaNeeded(L); stamina != 0)
            text += LIFESTONE_TEXT_KEY("StaminaNeededX", "%d", stamina) + "\n";

    // The first match wins, so the order carries meaning: AllEnemies hides NeedsEnemy, and the
    // combined Self and NeedsFriend case must come before plain Self, which would otherwise catch
    // it.
    if (AllEnemies)
        text += "$$TargetAllEnemiesInRange$$\n";
    else if (NeedsEnemy)
        text += "$$TargetCurrentEnemy$$\n";
    else if (NeedsDeadBody)
        text += "$$TargetDeadBody$$\n";
    else if (AllAllies)
        text += "$$TargetAllAllies$$\n";
    else if (AllPets)
        text += "$$TargetAllPets$$\n";
    else if (Self && NeedsFriend)
        text += "$$TargetSelfOrFriend$$\n";
    else if (Self)
        text += "$$TargetSelf$$\n";
    else if (NeedsLockAbleObject)
        text += "$$TargetLockableObject$$\n";

    // The item scales the maximum range only; MinRange stays as defined. With a RangeMult of +1
    // the factor is 2, so a MaxRange of 160 units becomes 320 and is shown as 20 feet.
    const float rangeFactor = item ? SignedMultToFactor(item->RangeMult) : 1.0f;
    const float reach = MaxRange * rangeFactor;
    if (MinRange > 0.0f || reach > 0.0f)
    {
        text += LIFESTONE_TEXT_KEY("RangeInFeet", "%.0f %.0f", double(MinRange * kWorldUnitsToFeet),
                                   double(reach * kWorldUnitsToFeet));
        if (UseMousePosition)
            text += " ($$CenteredAtMouseCurser$$)";
        text += "\n";
    }
    // Damage falls off only between the full-damage range and the reach (AddDamage); a skill without
    // that stretch says nothing of it.
    if (MaxRangeDamageMult < 1.0f && FullDamageRange * rangeFactor < reach)
        text += LIFESTONE_TEXT_KEY("DamageLessOverDistance", "%.0f ", double(MaxRangeDamageMult * 100.0f)) + "\n";
    if (!CompactText)
        text += "\n";

    if (ExtraEnemies == 1)
        text += "$$HitsOneExtraNearbyEnemy$$\n";
    else if (ExtraEnemies > 1)
        text += LIFESTONE_TEXT_KEY("HitsXExtraNearbyEnemies", "%d", ExtraEnemies) + "\n";
    if (Interrupt)
        text += "$$InterruptsSpells$$\n";
    // The time comes from the owner's stat and not from the skill: an AttackSpeed of 1500 is shown
    // as 1.50, and without stats it is 0.00.
    if (ShowAttackTime)
        text += FormatString("$$AttackTime$$: %0.2f\n",
                             double(float(StatOf(stats, CharacterStat::AttackSpeed)) * kAttackSpeedScale));

    // Required states: one of.
    if (RequiredEntityStateOne != 0)
    {
        // The distraction states are grades, and the lowest one named covers those above it. The
        // higher bits are cleared in a copy so that the requirement itself stays untouched: minor,
        // decent and major together leave just minor, shown with "at least".
        uint32_t mask = RequiredEntityStateOne;
        if (Has(mask, EntityState::EnemyMinorDistraction))
            mask &= ~(1u << EntityState::EnemyDecentDistraction);
        if (Has(mask, EntityState::EnemyMinorDistraction) || Has(mask, EntityState::EnemyDecentDistraction))
            mask &= ~(1u << EntityState::EnemyMajorDistraction);
        std::vector<int> states;
        for (int state = 0; state < kEntityStateCount; ++state)
            if (Has(mask, state))
                states.push_back(state);
        // The heading is chosen after the grades are folded, so a mask of minor and major
        // distraction counts as one state and reads as a plain requirement.
        text += states.size() == 1 ? "$$Requires$$:" : "$$RequiresOne$$:";
        for (std::size_t i = 0; i < states.size(); ++i)
        {
            // A line break comes before every second state from the third on, which puts two on a
            // line. Three states read "A, B," and then "or C" on the next line.
            if (i == 0)
                text += " ";
            else
                text += i % 2 == 0 ? ",\n  " : ", ";
            if (states.size() > 1 && i + 1 == states.size())
                text += "$$or$$ ";
            if (states[i] == EntityState::EnemyMinorDistraction || states[i] == EntityState::EnemyDecentDistraction)
                text += "$$AtLeast$$ ";
            text += LIFESTONE_TEXT_KEY(EnumToName(states[i], kEntityStateNames), nullptr);
        }
        text += "\n";
    }
    // All of these states must hold together, so no grade is folded into another and each bit is
    // listed.
    if (RequiredEntityStateAll != 0)
    {
        text += "$$RequiresAll$$:";
        for (int state = 0; state < kEntityStateCount; ++state)
            if (Has(RequiredEntityStateAll, state))
                text += " " + LIFESTONE_TEXT_KEY(EnumToName(state, kEntityStateNames), nullptr);
        text += "\n";
    }
    if (!WeaponTypes.empty())
    {
        text += "$$Requires$$: ";
        const std::size_t n = WeaponTypes.size();
        for (std::size_t i = 0; i < n; ++i)
        {
            // Two types read "A or B" and three read "A, B, or C"; the commas start at three.
            if (i > 0)
                text += n >= 3 ? ", " : " ";
            if (n > 1 && i + 1 == n)
                text += "$$or$$ ";
            text += EnumToName(WeaponTypes[i], kItemRequirementNames, true);
        }
        text += "\n";
    }
    if (RequiresShield)
        text += "$$Requires$$: $$BasicTypeShield$$\n";
    // The stat and the attribute are read from the entry only when this value is not 0, so they
    // must not be used outside this block.
    if (const float c = StatChangePerAttributeChange; c != 0.0f)
    {
        const std::string stat = StatKey(StatChangePerAttributeStat);
        const std::string attribute = StatKey(StatChangePerAttributeAttribute);
        // MaxDamage is given as a fraction and shown times 100, so 0.02 reads +2.0. For the other
        // stats a small positive value needs the second decimal: 0.04 would read +0.0 with one.
        if (StatChangePerAttributeStat == CharacterStat::MaxDamage)
            text += LIFESTONE_TEXT_KEY("MaxDamagePerAttribute", "%+.1f %s %s", double(c * 100.0f), stat.c_str(),
                                       attribute.c_str());
        else if (c > 0.0f && c <= kSmallPerAttributeChange)
            text += LIFESTONE_TEXT_KEY("StatChangePerAttribute", "%+.2f %s %s", double(c), stat.c_str(),
                                       attribute.c_str());
        else
            text += LIFESTONE_TEXT_KEY("StatChangePerAttribute", "%+.1f %s %s", double(c), stat.c_str(),
                                       attribute.c_str());
        text += "\n";
    }

    // This level and the next.
    if (L < 1)
        text += ColorAt(kColorLacks) + "$$DontHaveThisSkill$$\n" + ColorAt(kColorPop);
    else
    {
        // The compact form drops the heading because it shows just this one level and has no next
        // level to tell it apart from.
        if (!compact)
            text += FormatString("$$AtCurrentSkillLevel$$ (%d)\n", L);
        GetLevelText(L, stats, characterClass, item, text);
    }
    if (compact)
        return;
    // A maximum of 0 or less means no limit, so the next level is always shown. With a maximum of
    // 20, level 19 still previews level 20, and level 20 gets the maxed line instead.
    const int maximum = GetMaxLevel();
    if (maximum <= 0 || L < maximum)
    {
        text += FormatString("\n$$AtNextSkillLevel$$ (%d)\n", L + 1);
        GetLevelText(L + 1, stats, characterClass, item, text);
        if (maximum > 0)
            text += FormatString("$$MaxSkillLevel$$: %d\n", maximum);
    }
    else
        text += ColorAt(kColorGold) + "\n$$SkillMaxed$$" + ColorAt(kColorPop);
    // The cost is worked out from the stats again and not from L, so a tooltip opened for a given
    // level still shows what the owner's own next point costs.
    GetIncreaseCostText(ownStatIndex, stats, hideMoney, text);
}

// Writes nothing when no level is required. The line starts and ends with a line break, and the
// colour is pushed and popped under the same condition so that the codes stay paired.
void SkillDefinition::GetRequiresLevelText(int level, const StatArray* stats, bool header, std::string& text) const
{
    const int required = GetMinCharLevel(level);
    if (required <= 0 || (header && PerLevel && PerLevel->MinCharLevel != 0))
        return;
    const bool lacks = StatOf(stats, CharacterStat::Level) < required;
    if (lacks)
        text += ColorAt(kColorLacks);
    text += FormatString("\n$$RequiresLevel$$ %d", required);
    if (lacks)
        text += ColorAt(kColorPop);
    text += "\n";
}

// Writes the block of one level, called once for the current level and once for the next. Values
// come from the per-level accessors, so both blocks follow the same growth rules, and lines with
// nothing to tell are skipped. The owner's level feeds the chances and monster levels, and it does
// not change between the two blocks.
void SkillDefinition::GetLevelText(int level, const StatArray* stats, const CharacterClass* characterClass,
                                   const ItemBase* item, std::string& text) const
{
    const int L = level;
    const std::string powerName = PowerNameOf(characterClass);
    const int ownerLevel = StatOf(stats, CharacterStat::Level);

    GetRequiresLevelText(L, stats, false, text);
    // Passive skills get no cost lines here, even if their power or stamina cost grows.
    if (!Passive)
    {
        if (GetPowerNeeded(1, item) != GetPowerNeeded(2, item))
            text += LIFESTONE_TEXT_KEY("PowerNeededX", "%s %d", powerName.c_str(), GetPowerNeeded(L, item)) + "\n";
        if (PerLevel && PerLevel->Stamina != 0)
            text += LIFESTONE_TEXT_KEY("StaminaNeededX", "%d", GetStaminaNeeded(L)) + "\n";
    }

    // Stats: changes below 1 are not shown.
    for (int s = 0; s < kStats; ++s)
    {
        const std::string k = StatKey(s);
        if (const int d = GetStatChange(s, L); d >= 1)
        {
            // The two regeneration stats are kept in hundredths: a change of 250 is shown as
            // +2.50.
            if (s == CharacterStat::HealthRegen || s == CharacterStat::ArmorRegen)
                text += FormatString("+%0.2f %s\n", double(d) / 100.0, k.c_str());
            else if (s == CharacterStat::FoodSense)
                text += FormatString("+%d%% %s\n", d, k.c_str());
            else
                text += FormatString("+%d %s\n", d, k.c_str());
            // The chance is worked out against the owner's own level and covers only this skill's
            // change, not the owner's total stat.
            if (s == CharacterStat::DisarmTrap)
                text += "  " +
                        LIFESTONE_TEXT_KEY("ChanceToDisarmTrap", "%.1f%% %d",
                                           double(LevelDifferenceFactor(d, ownerLevel) * 100.0f), ownerLevel) +
                        "\n";
            // GetLevelGapChance takes the owner's level first and the skill's value second, the
            // reverse of LevelDifferenceFactor above. Swapping them would change the chance shown
            // without any compile error.
            if (s == CharacterStat::LockPicking && g_gameData)
                text += "  " +
                        LIFESTONE_TEXT_KEY("ChanceToPickLock", "%.1f%% %d",
                                           double(g_gameData->GetLevelGapChance(ownerLevel, d) * 100.0f),
                                           ownerLevel) +
                        "\n";
        }
        // Multipliers are shown whenever they are not 0, so reductions appear too, whereas the
        // flat changes above must be at least 1.
        if (const float x = GetStatMult(s, L); x != 0.0f)
            text += FormatString("%+.0f%% %s\n", Percent(x), k.c_str());
    }

    // Dynamic stats.
    for (int j = 0; j < kDynamicStats; ++j)
    {
        const std::string k = EnumToName(j, kDynamicCharacterStatNames, true);
        // Dynamic stats do not share one unit. Those multiplied by 100 below are fractions,
        // ExtraDamage is a plain amount and the rest are already percentages, so 0.05 of
        // InCombatPowerGainMult and 5 of an ordinary one both read +5.0%. A new stat falls into
        // the last branch unless it gets its own.
        if (const float f = GetDynamicStatChange(L, j); f > 0.0f)
        {
            // Without a class there is no power name to fill in, and the stat falls through to the
            // general percentage form with its ordinary name.
            if (j == DynamicCharacterStat::ExtraPowerGainChance && characterClass)
                text += FormatString("+%.1f%% %s\n", double(f),
                                     LIFESTONE_TEXT_KEY("ExtraPowerGainChanceFormat", "%s", powerName.c_str()).c_str());
            else if (j == DynamicCharacterStat::ExtraDamage)
                text += FormatString("+%.0f %s\n", double(f), k.c_str());
            else if (j == DynamicCharacterStat::InCombatPowerGainMult)
                text += FormatString("+%.1f%% %s\n", double(f * 100.0f), k.c_str());
            else if (j == DynamicCharacterStat::ExtraProjectiles)
                text += FormatString("%+.1f%% %s\n", double(f * 100.0f), k.c_str());
            else if (j == DynamicCharacterStat::HealthCastDamageMult || j == DynamicCharacterStat::ElementalHarmony)
                text += FormatString("+%.0f%% %s\n", double(f * 100.0f), k.c_str());
            else
                text += FormatString("+%.1f%% %s\n", double(f), k.c_str());
        }
        if (const float x = GetDynamicStatMult(L, j); x != 0.0f)
            text += FormatString("%+.0f%% %s\n", Percent(x), k.c_str());
        // The defending values act on the enemy's stat, so a positive number is worded as a lower
        // chance for the enemy.
        if (const float u = GetDefendingDynamicStatChange(L, j); u > 0.0f)
            text += LIFESTONE_TEXT_KEY("XPercentLessChanceOfEnemyStat", "%.1f %s", double(u), k.c_str()) + "\n";
        if (const float y = GetDefendingDynamicStatMult(L, j); y != 0.0f)
            text += LIFESTONE_TEXT_KEY("XChanceOfEnemyStat", "%+.0f%% %s", Percent(y), k.c_str()) + "\n";
    }

    // Damage.
    if (const float all = GetDamageMultAll(L); all == 0.0f)
    {
        for (int t = 0; t < kDamageTypes; ++t)
            if (const float x = GetDamageMult(L, t); x != 0.0f)
                text += LIFESTONE_TEXT_KEY("PercentDamageType", "%+.0f%% $$%s$$", Percent(x),
                                           EnumToName(t, kDamageTypeNames).c_str()) +
                        "\n";
    }
    else
        text += FormatString("%+.0f%% $$damage$$\n", Percent(all));
    if (const float z = GetZombiesDamageMult(L); z != 0.0f)
        text += LIFESTONE_TEXT_KEY("PercentZombieDamage", "%+.0f%%", Percent(z)) + "\n";
    if (const float rage = GetDamagePerExtraRage(L); rage > 0.0f)
        text += FormatString("%+.1f $$ExtraDamagePerRage$$\n", double(rage));
    // The strings are used as format strings, so each must hold exactly one floating-point
    // placeholder. The values are read for this level first, then those equal to 0 are dropped.
    const std::pair<float, const char*> gains[] = {
        {GetPowerGainWhenHit(L), "%.1f $$PowerGainWhenHit$$\n"}, {GetPowerGainOnKill(L), "%.1f $$PowerGainOnKill$$\n"},
        {GetPowerGainOnHit(L), "%.1f $$PowerGainOnHit$$\n"},     {GetLifeLeechOnHit(L), "%.1f $$LifeLeechOnHit$$\n"},
        {GetManaLeechOnHit(L), "%.1f $$ManaLeechOnHit$$\n"},
    };
    for (const auto& [value, format] : gains)
        if (value != 0.0f)
        {
            text += FormatString(format, double(value));
        }
    // The level 1 value decides whether the skill cures at all, and the value at this level is
    // what is shown. A CureEffectName replaces the list of damage types, which otherwise gets one
    // line per type.
    if (CureEffectStrength > 0.0f)
        if (const float cure = GetCureEffectStrength(L); cure > 0.0f)
        {
            if (!CureEffectName.empty())
                text += LIFESTONE_TEXT_KEY("CuresXDamageTypePerSec", "%.1f $$%s$$", double(cure), CureEffectName.c_str()) +
                        "\n";
            else
                for (int type : CureEffectDamageTypes)
                    text += LIFESTONE_TEXT_KEY("CuresXDamageTypePerSec", "%.1f $$%s$$", double(cure),
                                               EnumToName(type, kDamageTypeNames).c_str()) +
                            "\n";
        }
    // The owner's level also serves as the opposing value, so the chance shown is the one against
    // an opponent of the same level.
    if (HitStrength > 0.0f)
        text += LIFESTONE_TEXT_KEY("HitStrengthChanceToHit", "%.1f%% %d",
                                   double(GetHitSuccessChance(L, float(ownerLevel)) * 100.0f), ownerLevel) +
                "\n";
    if (const float hate = GetHateChange(L); hate != 0.0f)
        text += FormatString("%+.0f $$EnemyHate$$\n", double(hate));
    if (PowerAdded != 0)
    {
        // Level 0 keeps the own value, as in the plain rule; L - 1 would otherwise subtract a
        // step. With PowerAdded 5, a PerLevel value of 2 and level 4 the result is 5 + 3 x 2 = 11.
        // The product is formed in 64 bits and clamped afterwards, so extreme levels cannot wrap
        // around.
        const int64_t steps = PerLevel && L != 0 ? int64_t(L - 1) * PerLevel->PowerAdded : 0;
        text += LIFESTONE_TEXT_KEY(PowerAddedOnKill ? "AddsPowerIfKillingBlow" : "AddsPower", "%d %s",
                                   SaturateToInt(double(PowerAdded + steps)), powerName.c_str()) +
                "\n";
    }
    if (HaltsPowerDrop)
        text += "$$HaltsMomentumDrop$$\n";
    const std::string projType = EnumToName(ProjDamageType, kDamageTypeNames);
    if (const int lo = GetProjMinDamage(L, item), hi = GetProjMaxDamage(L, item); lo > 0 || hi > 0)
        text += LIFESTONE_TEXT_KEY("SkillXToYDamageType", "%d %d $$%s$$", lo, hi, projType.c_str()) + "\n";
    // The radius has no line of its own: it is shown only together with radius damage.
    if (const int lo = GetProjRadiusMinDamage(L, item), hi = GetProjRadiusMaxDamage(L, item); lo > 0 || hi > 0)
        text += LIFESTONE_TEXT_KEY("SkillXToYDamageTypeWithinRadius", "%d %d $$%s$$", lo, hi, projType.c_str()) +
                "\n" + LIFESTONE_TEXT_KEY("SkillProjectileRadius", "%.0f", double(GetProjRadius(L))) + "\n";
    if (const int lo = GetMinDamage(L, item), hi = GetMaxDamage(L, item); lo > 0 || hi > 0)
        text += LIFESTONE_TEXT_KEY("SkillXToYDamageType", "%d %d $$%s$$", lo, hi,
                                   EnumToName(DamageType, kDamageTypeNames).c_str()) +
                "\n";
    if (const int extras = GetProjExtras(L); extras >= 1)
        text += FormatString("$$ExtraProjectiles$$: %d\n", extras);
    // The tooltip has no entity to heal, so the amount is the one GetHeal gives without one.
    if (const int heal = GetHeal(L, nullptr); heal >= 1)
        text += FormatString("$$Healing$$: %d\n", heal);
    if (const float reduce = GetReduceAllHate(L); reduce > 0.0f)
        text += FormatString("$$ReducesHate$$ %.0f%%\n", double(reduce * 100.0f));
    // Here and for the reuse time the level 1 value decides whether the line appears, so growth
    // from PerLevel alone does not bring it up.
    if (TotalTime > 0.0f)
        text += "$$Time$$: " + Seconds(GetTotalTime(L)) + "\n";
    if (ReuseTime > 0.0f)
        text += "$$ReuseTime$$: " + Seconds(GetReuseTime(L, item)) + "\n";
    // The codes are written out in the string: 061 is kColorGold and 145 is kColorPop, so a change
    // to either constant has to be repeated here.
    if (const float dps = GetAverageDamagePerSecond(item, L); dps > 0.0f)
        text += FormatString("^f001^c061%.1f $$DamagePerSecond$$^c145^f002\n", double(dps));
    if (const float chance = GetSuccessChance(L); chance > 0.0f)
        text += LIFESTONE_TEXT_KEY("SkillSuccessChanceX", "%.1f", double(chance * 100.0f)) + "\n";

    // The status effects the skill gives.
    bool first = true;
    // Skips absent effects and puts one blank line before the first one present, whichever it is.
    // The flag is shared by all the calls below, so a skill without effects leaves no gap.
    auto describe = [&](const StatusEffectBase* effect, const StatusEffectBase* perLevel)
    {
        if (!effect)
            return;
        if (first)
            text += "\n";
        first = false;
        effect->GetDescription(text, perLevel, L, ownerLevel, characterClass, item, nullptr);
        text += "\n";
    };
    describe(GetStatusEffect(), GetStatusEffectPerLevel());
    describe(GetMonsterStatusEffect(), GetMonsterStatusEffectPerLevel());
    // Passive effects have no per-level partner, so they are described without one.
    for (const auto& passive : GetPassiveStatusEffects())
        describe(passive.get(), nullptr);

    if (const int monsterLevel = GetMonsterLevel(L, ownerLevel); monsterLevel >= 1)
        text += FormatString("$$SkillMonsterLevel$$: %d\n", monsterLevel);
    if (const int count = GetMonsterMaxCount(L); count >= 1)
        text += FormatString("$$SkillMonsterMaxCount$$: %d\n", count);
    if (const float limit = GetMonsterTimeLimit(L); limit > 0.0f)
        text += FormatString("$$SkillMonsterTimeLimit$$: %.1f\n", double(limit));
}

// The level always comes from the stats. Points and the required stat are collected separately so
// that the heading is written only if at least one applies; a skill at its maximum adds nothing.
void SkillDefinition::GetIncreaseCostText(int ownStatIndex, const StatArray* stats, bool hideMoney,
                                          std::string& text) const
{
    const int L = GetLevelFromStats(stats, ownStatIndex);
    const int maximum = GetMaxLevel();
    if (maximum > 0 && L >= maximum)
        return;
    std::string cost;
    // The step from level L to L + 1 costs BaseCost + L x CostIncreasePerLevel: with 2 and 1,
    // going from level 3 to 4 costs 5 points. The sum is made in double and clamped, so it cannot
    // overflow an int.
    const int points = SaturateToInt(double(L) * CostIncreasePerLevel + BaseCost);
    if (points > 0)
    {
        cost += ColorAt(StatOf(stats, CharacterStat::SkillPointsLeft) < points ? kColorLacks : kColorHas);
        cost += FormatString("\n  $$SkillPoints$$: %d", points) + ColorAt(kColorPop);
        // Money depends on the number of points, so a step that costs no points shows no money
        // either.
        const int money = !hideMoney && g_gameData ? g_gameData->GetTrainingCost(points) : 0;
        if (money > 0)
            cost += ColorAt(StatOf(stats, CharacterStat::Money) < money ? kColorLacks : kColorHas) +
                    "\n  $$Money$$: " + FormatMoney(money, true) + ColorAt(kColorPop);
    }
    if (StatReq != CharacterStat::None)
    {
        // The message gives both the gap and the goal: with a stat of 12 and 3 more needed it
        // names 3 and 15. A gap of 0 or less counts as met and changes only the colour.
        const int more = GetPointsToNextLevel(L, stats);
        cost += ColorAt(more <= 0 ? kColorHas : kColorLacks) + "\n  ";
        cost += LIFESTONE_TEXT_KEY("XMoreStatRequired", "%d %s %d", more, StatKey(StatReq).c_str(),
                                   SaturateToInt(double(StatOf(stats, StatReq)) + more));
        // The ending is joined directly to the message, so it must come before the colour is
        // popped. It applies only to the Level stat, in languages that form plurals this way, and
        // a gap of 0 takes it too.
        if (StatReq == CharacterStat::Level && more != 1 && g_localization && g_localization->AddsPluralEnding())
            cost += "s";
        cost += ColorAt(kColorPop);
    }
    if (!cost.empty())
        text += "$$CostForNextPoint$$: " + cost;
}

// Shows what removing the latest point costs in money and gives back in skill points. The money
// line is always written, even for an amount of 0, since there is no option to hide it here.
void SkillDefinition::GetDecreaseCostText(int ownStatIndex, const StatArray* stats, std::string& text) const
{
    const int L = GetLevelFromStats(stats, ownStatIndex);
    // L - 1 makes this the price paid for the current level: with a BaseCost of 2 and an increase
    // of 1, level 4 gives back 2 + 3 x 1 = 5, the same as the step from 3 to 4 cost. The two
    // formulas must change together.
    const int points = SaturateToInt(BaseCost + double(L - 1) * CostIncreasePerLevel);
    const int money = g_gameData ? g_gameData->GetUntrainingCost(points) : 0;
    text += "$$CostToDecrease$$:";
    text += ColorAt(StatOf(stats, CharacterStat::Money) < money ? kColorLacks : kColorHas);
    text += "\n  $$Money$$: " + FormatMoney(money, true) + ColorAt(kColorPop);
    text += FormatString("\n  $$SkillPointsRegained$$: %d", points);
}
