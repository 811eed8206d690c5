/*
 * Checks the rules' formulas for multipliers, armour, contests, criticals, perception, attack
 * sounds, damage and ships. Free functions are called directly, while the rest go through
 * RulesData, whose keys have fixed test values that WithKeys can override. Most cases compare one
 * result with a hand-worked number. The random rolls run many times on a seeded source and are
 * checked by the values they reach or the limits they keep.
 */
#include "gamedata/ModifierFormulas.h"

#include "core/EnumNames.h"
#include "core/Random.h"
#include "gamedata/GameData.h"
#include "gamedata/RulesTestSupport.h"
#include "gamedata/StatArray.h"

#include "support/ScopedRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

using rulestest::RulesData;
using rulestest::WithKeys;


TEST(ModifierFormulasTest, SignedMultipliers)
{
    // From 0 up the factor is 1 + m, and below 0 it is 1 / (1 - m), so -3 gives 1 / 4 = 0.25. With
    // minusOne the same factor is lowered by 1: 0.5 - 1 = -0.5.
    const struct
    {
        float m;
        bool minusOne;
        float want;
    } cases[] = {{1, false, 2}, {-1, false, 0.5f}, {-3, false, 0.25f},
                 {0, false, 1}, {-1, true, -0.5f}, {0.5f, true, 0.5f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(SignedMultToFactor(c.m, c.minusOne), c.want) << c.m << " " << c.minusOne;
    EXPECT_FLOAT_EQ(ApplySignedMult(10, -1), 5);
    EXPECT_EQ(ApplySignedMultRounded(5, -1), 3); // 2.5 rounds up
    // Doubling the largest int stays at the largest int instead of wrapping.
    EXPECT_EQ(ApplySignedMultRounded(std::numeric_limits<int>::max(), 1), std::numeric_limits<int>::max());

    // Equal values give 0.5 and a higher first value gives more. The ends are reached at 0 against
    // 20 and at 40 against 10.
    const struct
    {
        int a, b;
        float want;
    } gaps[] = {{5, 0, 1}, {10, 10, 0.5f}, {12, 10, 0.6f}, {0, 20, 0}, {40, 10, 1}};
    for (const auto& c : gaps)
        EXPECT_NEAR(LevelDifferenceFactor(c.a, c.b), c.want, 1e-6f) << c.a << " " << c.b;
}

TEST(ModifierFormulasTest, MapRange)
{
    EXPECT_FLOAT_EQ(MapRange(5, 0, 10, 100, 200, false), 150);
    // 15 lies half a range past the end, so it maps to 250. The last argument decides whether that
    // is held to 200.
    EXPECT_FLOAT_EQ(MapRange(15, 0, 10, 100, 200, false), 250);
    EXPECT_FLOAT_EQ(MapRange(15, 0, 10, 100, 200, true), 200);
    EXPECT_FLOAT_EQ(MapRange(-5, 0, 10, 100, 200, true), 100);
    // Equal bounds leave no width to divide by, and the answer is 0, not the target's start of
    // 100.
    EXPECT_FLOAT_EQ(MapRange(3, 4, 4, 100, 200, true), 0) << "equal bounds";
    EXPECT_FLOAT_EQ(MapRange(5, 10, 0, 100, 200, true), 100) << "an inverted range: its start wins";
}

TEST(ModifierFormulasTest, ArmourAndResistanceShares)
{
    const RulesData d;
    // The reasonable armour at level 3 is 10 x 3 + 20 = 50.
    EXPECT_FLOAT_EQ(d->GetArmorPercent(50, 3), 0.5f);
    // The share is armour / (armour + reasonable armour): 150 / (150 + 50) = 0.75.
    EXPECT_FLOAT_EQ(d->GetArmorPercent(150, 3), 0.75f);
    // 1000 / 1050 is about 0.95, above the limit of 0.8.
    EXPECT_FLOAT_EQ(d->GetArmorPercent(1000, 3), 0.8f) << "at most the maximum";
    EXPECT_FLOAT_EQ(d->GetArmorPercent(-1, 3), 0);
    // The reasonable armour is 10 x -5 + 20 = -30, so the plain share would be negative. The
    // maximum is returned instead.
    EXPECT_FLOAT_EQ(d->GetArmorPercent(10, -5), 0.8f) << "a negative reasonable armour";
    EXPECT_FLOAT_EQ(d->GetArmorPercent(0, -2), 0.8f) << "0 against 0";
    // Resistance uses the same kind of share, here against 20: 20 / 40 = 0.5 and 5 / 25 = 0.2. Its
    // limit of 0.4 is lower than that of armour.
    EXPECT_FLOAT_EQ(d->GetResistancePercent(20, 2), 0.4f) << "0.5 capped";
    EXPECT_FLOAT_EQ(d->GetResistancePercent(5, 2), 0.2f);
}

TEST(ModifierFormulasTest, ContestChances)
{
    const RulesData d;
    // The first value is multiplied by x before the comparison. The weaker side gets half the
    // ratio, 10 / 20 / 2 = 0.25, and the stronger side the rest, 0.75. A negative value raises
    // both sides until it is 0. The last row would overflow an int if that shift were done in int.
    const struct
    {
        int a, b;
        float x;
        float want;
    } cases[] = {
        {10, 10, 1, 0.5f},
        {20, 10, 1, 0.75f},
        {10, 20, 1, 0.25f},
        {-5, 10, 1, 0}, // compares 0 against 15
        {10, -5, 1, 1}, // 15 against 0
        {0, 0, 1, 0.5f},
        {0, 0, 3, 0.5f},
        {-4, -4, 1, 0.5f}, // nothing against nothing is even
        {10, 20, 2, 0.5f},
        {7, 10, 1.5f, 0.5f}, // 10.5 truncated to 10
        {10, 5, -1, 0},
        {10, 0, -1, 0}, // a negative weight stays a chance
        {std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 1, 0},
    };
    for (const auto& c : cases)
    {
        const float got = d->GetContestChance(c.a, c.b, c.x);
        // Checked on its own because 0 against 0 could otherwise end in 0 / 0.
        EXPECT_FALSE(std::isnan(got)) << c.a << " " << c.b;
        EXPECT_NEAR(got, c.want, 1e-6f) << c.a << " " << c.b << " " << c.x;
    }
}

TEST(ModifierFormulasTest, CriticalBonuses)
{
    const RulesData d;
    // Nothing while 1.5 x attack does not exceed the defence.
    EXPECT_FLOAT_EQ(d->GetCriticalBonusFromAttack(30, 20), 0);
    // The defence is the first argument and the attack the second: 1.5 x 10 = 15 against 30.
    EXPECT_FLOAT_EQ(d->GetCriticalBonusFromAttack(30, 10), 0);
    // 1.5 x 20 = 30 against 20: c = 0.6667, (0.5 / 0.3333 - 1) x 0.5 = 0.25.
    EXPECT_NEAR(d->GetCriticalBonusFromAttack(20, 20), 0.25f, 1e-5f);
    EXPECT_FLOAT_EQ(d->GetCriticalBonusFromAttack(0, 20), 2) << "c = 1: the maximum";
    // 1500 against 1 leaves 1 - c = 1 / 3000, so the formula gives about 750 and is held to 2.
    EXPECT_FLOAT_EQ(d->GetCriticalBonusFromAttack(1, 1000), 2) << "capped";

    // 30 beats the defence of 20, so the defence earns no reduction.
    EXPECT_FLOAT_EQ(d->GetCriticalBonusFromDefense(20, 20), 0);
    // 15 against 30: c = 0.25, (0.5 / 0.25 - 1) x -0.5 = -0.5, the larger of it and -0.9.
    EXPECT_FLOAT_EQ(d->GetCriticalBonusFromDefense(30, 10), -0.5f);
    EXPECT_FLOAT_EQ(d->GetCriticalBonusFromDefense(1000, 1), -0.9f);
    EXPECT_FLOAT_EQ(d->GetCriticalBonusFromDefense(30, 0), -0.9f) << "c = 0: the maximum";
}

TEST(ModifierFormulasTest, PerceptionAndLocks)
{
    const RulesData d;
    EXPECT_FLOAT_EQ(d->GetPerceptionChance(100, 0, false), 0) << "no perception, even unclamped";
    // The difficulty comes first, then the perception: 0.5 + 0.1 x (12 - 10) = 0.7.
    EXPECT_FLOAT_EQ(d->GetPerceptionChance(10, 12, true), 0.7f);
    // 0.5 + 0.1 x 20 = 2.5, which only the clamped call below holds to 1.
    EXPECT_FLOAT_EQ(d->GetPerceptionChance(10, 30, false), 2.5f);
    EXPECT_FLOAT_EQ(d->GetPerceptionChance(10, 30, true), 1);
    EXPECT_FLOAT_EQ(d->GetPerceptionChance(30, 1, true), 0);
    EXPECT_FLOAT_EQ(d->GetLevelGapChance(10, 0), 0);
    EXPECT_FLOAT_EQ(d->GetLevelGapChance(10, 5), 0.5f); // 2 x 5 - 10
    EXPECT_FLOAT_EQ(d->GetLevelGapChance(10, 9), 0.9f);
    EXPECT_FLOAT_EQ(d->GetLevelGapChance(10, 30), 1);

    // A change of 0.1 per point spreads the difficulty by floor(0.5 / 0.1 + 0.5) = 5 either way.
    ScopedRandom random(99);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i)
        seen.insert(d->RollPerceptionDifficulty(20));
    // With 2000 rolls over 11 values, each is practically sure to turn up, so the comparison
    // catches a missing value as well as one out of range.
    EXPECT_EQ(seen, (std::set<int>{15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25}));

    // A change of 0 cannot be divided by, and the difficulty then comes back without any spread.
    const RulesData flat(WithKeys({{"PerceptionChanceChange", "0"}}));
    EXPECT_EQ(flat->RollPerceptionDifficulty(20), 20);
}

TEST(ModifierFormulasTest, AttackSounds)
{
    const RulesData d;
    // Without a hit the miss value picks the sound and the other flags are ignored. With a hit,
    // layers 1, 2 and 4 come first, then critical with crushing, critical, crushing, deep wounds
    // and last the normal hit. Deep wounds alone do not select a component's big sound.
    const struct
    {
        int layer, miss;
        bool hit, critical, crushing, deep;
        int want;
    } cases[] = {
        {0, 1, false, false, false, false, AttackSoundType::Block},
        {0, 3, false, true, true, false, AttackSoundType::Parry},
        {0, 2, false, false, false, false, AttackSoundType::Parry},
        {0, 0, false, false, false, false, AttackSoundType::NormalMiss},
        {1, 0, true, true, false, false, AttackSoundType::HitShieldsBig},
        {2, 0, true, false, true, false, AttackSoundType::HitArmorBig},
        {4, 0, true, false, false, true, AttackSoundType::HitComponent},
        {0, 0, true, true, true, false, AttackSoundType::DeadlyHit},
        {3, 0, true, true, false, false, AttackSoundType::CriticalHit},
        {0, 0, true, false, true, true, AttackSoundType::CrushingBlow},
        {0, 0, true, false, false, true, AttackSoundType::DeepWounds},
        {0, 0, true, false, false, false, AttackSoundType::NormalHit},
    };
    for (const auto& c : cases)
        EXPECT_EQ(d->GetAttackSoundType(c.layer, c.miss, c.hit, c.critical, c.crushing, c.deep), c.want)
            << c.layer << " " << c.miss << " " << c.hit;
}

TEST(ModifierFormulasTest, HitStrengthAndDamagePerSecond)
{
    const RulesData d;
    EXPECT_FLOAT_EQ(d->GetHitStrength(0, 25, 100), 0.25f);
    // The first argument scales the ratio 25 / 100: 1 halves it and 4 doubles it.
    EXPECT_FLOAT_EQ(d->GetHitStrength(1, 25, 100), 0.125f);
    EXPECT_FLOAT_EQ(d->GetHitStrength(4, 25, 100), 0.5f);
    EXPECT_FLOAT_EQ(d->GetHitStrength(2, 25, 0), 0) << "no health";

    StatArray stats(kCharacterStatCount);
    stats.Set(CharacterStat::MinDamage, 10);
    stats.Set(CharacterStat::MaxDamage, 20);
    stats.Set(CharacterStat::AttackSpeed, 1500);
    // The average damage is 15 and the speed is in milliseconds: 15 x 1000 / 1500 = 10.
    EXPECT_FLOAT_EQ(d->GetDamagePerSecond(stats), 10);
    // A speed of 0 gives 0 instead of a division by it.
    stats.Set(CharacterStat::AttackSpeed, 0);
    EXPECT_FLOAT_EQ(d->GetDamagePerSecond(stats), 0);
    EXPECT_FLOAT_EQ(d->GetDamagePerSecond(StatArray()), 0) << "an empty array";
}

TEST(ModifierFormulasTest, ShipValues)
{
    const RulesData d;
    // Radar needed: 10 + (level - 1) x 2.
    EXPECT_FLOAT_EQ(d->GetRadarRange(1, 10), 200);
    // Level 6 needs 20, so a radar of 10 is 10 short and the range drops from 200 to 190. It never
    // falls below 50 in these cases.
    EXPECT_FLOAT_EQ(d->GetRadarRange(6, 10), 190);
    EXPECT_FLOAT_EQ(d->GetRadarRange(200, 0), 50);
    // t = floor(0.5 x structure) + component.
    EXPECT_FLOAT_EQ(d->GetComponentDamagePercent(0, 0), 0);
    // A t of 0 gives 0, yet a small t gives the highest share here, 0.9, and a very large one the
    // lowest, 0.1.
    EXPECT_FLOAT_EQ(d->GetComponentDamagePercent(20, 10), 0.5f);
    EXPECT_FLOAT_EQ(d->GetComponentDamagePercent(1000, 1), 0.1f);
    EXPECT_FLOAT_EQ(d->GetComponentDamagePercent(0, 5), 0.9f);

    // Only the limits are checked, so the test does not depend on the exact sequence of the seed.
    ScopedRandom random(5);
    for (int i = 0; i < 100; ++i)
    {
        const float boarder = d->RollBoardingBoarderDamage(4);
        EXPECT_GE(boarder, 4);
        EXPECT_LE(boarder, 12);
        const float fail = d->RollBoardingFailDamagePercent();
        EXPECT_GE(fail, 0.1f);
        EXPECT_LE(fail, 0.3f);
    }
}
