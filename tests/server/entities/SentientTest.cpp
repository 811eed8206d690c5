/*
 * Checks how a sentient's stats follow from base attributes, class, status effects and light cap,
 * with expected numbers worked out from the fixture. A SentientServer supplies the data, and its
 * Make sets the base attributes, picks the class, adds the sentient to the game and recalculates,
 * so a test starts from finished stats. The tests then change one input and read the stat table
 * again.
 */
#include "server/entities/SentientTestSupport.h"

#include "gamedata/CharacterClass.h"

#include <gtest/gtest.h>

using sentienttest::SentientServer;

namespace
{
struct Expected
{
    int stat;
    int value;
};
} // namespace

TEST(SentientTest, FixtureClassRecalculatesToTheGoldenTable)
{
    SentientServer w;
    // Equal ends leave nothing to chance, so the happiness row can be exact. They are set before
    // Make, which already recalculates.
    g_gameData->HappinessStartMin = 40;
    g_gameData->HappinessStartMax = 40;
    Sentient* s = w.Make("ClassFixture");
    // Derived from the base attributes 10, 12, 8, 6, 4. MaxPower comes to 9 + 2 + 3 = 14, and the
    // power and stamina pools start full.
    const Expected table[] = {
        {CharacterStat::Strength, 10},     {CharacterStat::Dexterity, 12},   {CharacterStat::Vitality, 8},
        {CharacterStat::MaxHealth, 21},    // 2 x 8 + 5 x level 1
        {CharacterStat::MaxPower, 14},     // floor(1.5 x 6) + floor(0.5 x 4) + 3
        {CharacterStat::Power, 14},        {CharacterStat::MaxStamina, 18}, {CharacterStat::Stamina, 18},
        {CharacterStat::Size, 100},        {CharacterStat::Defense, 24},
        {CharacterStat::Block, 6},         {CharacterStat::Parry, 6},       {CharacterStat::Deflection, 6},
        {CharacterStat::Dodge, 6},         {CharacterStat::Evade, 6},       // ceil(0.25 x 24)
        {CharacterStat::Attack, 14},       {CharacterStat::Armor, 0},       {CharacterStat::XpNeeded, 100},
        {CharacterStat::MinDamage, 2},     {CharacterStat::MaxDamage, 8},   // 1-4 x (1 + strength share 1)
        {CharacterStat::HealthRegen, 5},
        {CharacterStat::Movement, 15},     {CharacterStat::ResistanceFire, 2},
        {CharacterStat::ResistanceMagic, 0}, {CharacterStat::ResistanceZombie, 0},
        {CharacterStat::AttackSpeed, 1500}, {CharacterStat::Perception, 3}, {CharacterStat::Happiness, 40},
        {CharacterStat::Class, w.ClassIndex("ClassFixture")}, {CharacterStat::Skill1, 0},
    };
    for (const Expected& e : table)
        EXPECT_EQ(s->GetStat(e.stat), e.value) << kCharacterStatNames[e.stat];
    // The plain fields must agree with the stat table: health with MaxHealth, and scale 1.0 with
    // Size 100.
    EXPECT_EQ(s->maxHealth, 21);
    EXPECT_EQ(s->health, 21);
    EXPECT_FLOAT_EQ(s->scale, 1.0f);
    EXPECT_EQ(s->baseMovement, 15);
}

// The same effect is worth 10 to the zero pool (4 to 14), while the fixed pool stays at 50 and
// does not become 60. No recalculation is called for: adding the effect refreshes the stats.
TEST(SentientTest, FixedMaxPowerIgnoresModifiersWhileAZeroPoolTakesThem)
{
    SentientServer w;
    Sentient* fixed = w.Make("ClassFixedPower");
    fixed->AddStatusEffectByName("EffectPlusMaxPower", nullptr, 1, 0);
    EXPECT_EQ(fixed->GetStat(CharacterStat::MaxPower), 50);

    Sentient* zero = w.Make("ClassZeroPower");
    EXPECT_EQ(zero->GetStat(CharacterStat::MaxPower), 4);
    zero->AddStatusEffectByName("EffectPlusMaxPower", nullptr, 1, 0);
    EXPECT_EQ(zero->GetStat(CharacterStat::MaxPower), 14);
}

TEST(SentientTest, PercentagesRoundUpAndNegativeSumsDivide)
{
    const struct
    {
        const char* effect;
        // Starting from 10, the last case fits 10 / 1.5 = 6.67 rounded up to 7; multiplying by 0.5
        // would have given 5.
        int value;
    } cases[] = {{"EffectPercentArmorSmall", 11}, {"EffectPercentArmorHalf", 15}, {"EffectPercentArmorMinusHalf", 7}};
    for (const auto& c : cases)
    {
        // A new server for each case, so the effects do not add up.
        SentientServer w;
        Sentient* s = w.Make();
        s->AddStatusEffectByName(c.effect, nullptr, 1, 0);
        // Written after the effect is added, because adding one refreshes the stats and could
        // replace the 10.
        s->SetStat(CharacterStat::Armor, 10);
        s->ApplyStatModifiers(CharacterStat::Armor, 2);
        EXPECT_EQ(s->GetStat(CharacterStat::Armor), c.value) << c.effect;
    }
}

TEST(SentientTest, AClasslessSentientRecalculatesWithEveryClassKeyAtZero)
{
    SentientServer w;
    Sentient* door = w.Make();
    EXPECT_EQ(door->GetStat(CharacterStat::MaxHealth), 0);
    EXPECT_EQ(door->GetStat(CharacterStat::MaxPower), 0);
    EXPECT_EQ(door->GetStat(CharacterStat::Defense), 0);
    EXPECT_EQ(door->GetStat(CharacterStat::ResistanceFire), 0);
    // These do not depend on a class: the fixture class has the same attack speed, and its 2-8
    // damage is this 1-4 doubled by strength.
    EXPECT_EQ(door->GetStat(CharacterStat::AttackSpeed), 1500);
    EXPECT_EQ(door->GetStat(CharacterStat::MinDamage), 1);
    EXPECT_EQ(door->GetStat(CharacterStat::MaxDamage), 4);
    EXPECT_FALSE(door->IsMale());
}

namespace
{
// Makes the cap a field, so a test can change it between recalculations; a negative value means no
// cap.
struct CappedLight : Sentient
{
    float cap = -1.0f;
    float GetLightIntensityCap() const override { return cap; }
};
} // namespace

TEST(SentientTest, TheLightCapTruncatesTheStatAndKeepsTheExactIntensity)
{
    SentientServer w;
    auto* s = w.Make<CappedLight>();
    s->lightIntensity = 5.0f;
    const struct
    {
        float cap;
        int stat;
        // Compared with lightFalloff. The input stays in lightIntensity, so after the 3.7 case the
        // next one starts from 5 again.
        float intensity;
    } cases[] = {{3.7f, 3, 3.7f}, {-1.0f, 5, 5.0f}, {5.0f, 5, 5.0f}, {8.0f, 5, 5.0f}};
    for (const auto& c : cases)
    {
        s->cap = c.cap;
        s->RecalculateStats(false);
        EXPECT_EQ(s->GetStat(CharacterStat::LightIntensity), c.stat) << c.cap;
        EXPECT_FLOAT_EQ(s->lightFalloff, c.intensity) << c.cap;
    }
}

TEST(SentientTest, StatsOutsideTheTableReadZeroAndIgnoreWrites)
{
    SentientServer w;
    Sentient* s = w.Make();
    // Valid stats run from 0 to 206, so 207 is the first number past the end.
    for (int stat : {-1, 207, 100000})
    {
        s->SetStat(stat, 9);
        EXPECT_EQ(s->GetStat(stat), 0) << stat;
    }
    // The large index must not have made the table grow.
    EXPECT_EQ(s->stats.count, 207);
}

TEST(SentientTest, ClassChoiceSeedsSkillSlotsAndRefusesAnUnknownIndex)
{
    SentientServer w;
    Sentient* s = w.Make();
    s->SetCharacterClass(99, false);
    EXPECT_EQ(s->characterClass, nullptr);
    EXPECT_EQ(s->GetStat(CharacterStat::Class), 0);

    // The fixture tree lists no skills, so its twenty slots are all 0; a stale 1 is cleared.
    s->SetStat(CharacterStat::Skill1, 1);
    s->SetCharacterClass(w.ClassIndex("ClassFixture"), false);
    EXPECT_EQ(s->GetStat(CharacterStat::Skill1), 0);
    // The class's own Name, not the entry name "ClassFixture" that the index was looked up by.
    EXPECT_EQ(s->characterClass->Name, "Fixture");
}

TEST(SentientTest, APetWithoutALeaderKeepsItsOwnValues)
{
    SentientServer w;
    Sentient* pet = w.Make("ClassFixture");
    pet->AddStatusEffectByName("EffectPet", nullptr, 1, 0);
    // Makes sure the pet rules apply at all; the 21 below is the plain class value, 2 x 8 + 5.
    ASSERT_TRUE(pet->IsPet());
    EXPECT_EQ(pet->GetStat(CharacterStat::MaxHealth), 21);
}
