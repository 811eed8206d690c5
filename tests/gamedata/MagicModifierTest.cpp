/*
 * Checks that a magic modifier's value is a base plus a per-level step times the level, for plain
 * stats, multipliers and the two dynamic tables. Each test puts the same small text database in
 * place, binds modifiers to entries found through g_database and compares the getters with
 * hand-worked numbers. The database therefore has to exist before a modifier is read.
 */
#include "gamedata/MagicModifier.h"

#include "content/Database.h"
#include "core/EnumNames.h"
#include "gamedata/GameDataTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// ModStrength sets a single stat, so the other slots can be checked for 0. ModFrail has a negative
// base and dynamic keys that give only half of a base and step pair. ModFrailer overrides one base
// and inherits the rest.
constexpr const char* kModifiers = R"(
ModStrength
{
	Type MagicModifier
	StatChangeStrengthBase 5
	StatChangeStrengthPerLevel 0.5
}

ModFrail
{
	Type MagicModifier
	StatChangeStrengthBase -1
	StatChangeStrengthPerLevel 0.25
	StatMultMaxHealthBase 0.1
	StatMultMaxHealthPerLevel 0.01
	DynamicStatChangeCriticalHitBase 2
	DynamicStatMultStartingFoodPerLevel 0.5
	StatChangeTempPetDamageBase 9
}

ModFrailer
{
	Base ModFrail
	StatChangeStrengthBase -2
}
)";

// Call it only while a database that holds the entry is in place.
MagicModifier Read(const char* name)
{
    MagicModifier modifier;
    modifier.SetEntry(g_database->FindEntry(name));
    return modifier;
}
} // namespace

TEST(MagicModifierTest, ChangesAndMultipliersGrowWithTheLevel)
{
    gamedatatest::ScopedDatabase database({gamedatatest::Text(kModifiers)});
    const MagicModifier strength = Read("ModStrength");
    EXPECT_EQ(strength.GetStatChange(CharacterStat::Strength, 0), 5);
    EXPECT_EQ(strength.GetStatChange(CharacterStat::Strength, 5), 7); // 7.5 floored
    // 5 + 0.5 x 100 = 55.
    EXPECT_EQ(strength.GetStatChange(CharacterStat::Strength, 100), 55);
    for (int stat = 0; stat < MagicModifier::kStats; ++stat)
        if (stat != CharacterStat::Strength)
        {
            EXPECT_EQ(strength.GetStatChange(stat, 50), 0) << stat;
            EXPECT_EQ(strength.GetStatMult(stat, 50), 0.0f) << stat;
        }
    for (int stat = 0; stat < MagicModifier::kDynamicStats; ++stat)
    {
        EXPECT_EQ(strength.GetDynamicStatChange(stat, 50), 0.0f) << stat;
        EXPECT_EQ(strength.GetDynamicStatMult(stat, 50), 0.0f) << stat;
    }

    const MagicModifier frail = Read("ModFrail");
    EXPECT_EQ(frail.GetStatChange(CharacterStat::Strength, 2), -1); // -0.5 floors away from zero
    EXPECT_EQ(frail.GetStatChange(CharacterStat::Strength, 8), 1);
    EXPECT_FLOAT_EQ(frail.GetStatMult(CharacterStat::MaxHealth, 10), 0.2f); // not floored
    // With no per-level key the base of 2 holds at level 3 too.
    EXPECT_FLOAT_EQ(frail.GetDynamicStatChange(DynamicCharacterStat::CriticalHit, 3), 2.0f);
    // With no base key the value starts from 0: 0.5 x 3 = 1.5.
    EXPECT_FLOAT_EQ(frail.GetDynamicStatMult(DynamicCharacterStat::StartingFood, 3), 1.5f);
    EXPECT_EQ(frail.GetStatChange(CharacterStat::TempPetDamage, 0), 9); // the last of the 207
    // Indices outside the tables answer 0.
    EXPECT_EQ(frail.GetStatChange(-1, 1), 0);
    // The count itself is the first index past the end.
    EXPECT_EQ(frail.GetStatChange(MagicModifier::kStats, 1), 0);
    EXPECT_EQ(frail.GetDynamicStatMult(MagicModifier::kDynamicStats, 1), 0.0f);
}

TEST(MagicModifierTest, DerivedModifiersInheritWhatTheyDoNotSet)
{
    gamedatatest::ScopedDatabase database({gamedatatest::Text(kModifiers)});
    const MagicModifier frailer = Read("ModFrailer");
    EXPECT_EQ(frailer.GetStatChange(CharacterStat::Strength, 0), -2);
    // -2 + 0.25 x 4 = -1.
    EXPECT_EQ(frailer.GetStatChange(CharacterStat::Strength, 4), -1); // the inherited step
    EXPECT_FLOAT_EQ(frailer.GetStatMult(CharacterStat::MaxHealth, 0), 0.1f);
    EXPECT_EQ(frailer.StatChangeBase.size(), 207u);
    EXPECT_EQ(frailer.DynamicStatMultPerLevel.size(), 75u);

    // A definition bound to no entry has every vector in place, all zero.
    MagicModifier none;
    none.ReadDatabase(nullptr);
    EXPECT_EQ(none.StatMultPerLevel, std::vector<float>(207, 0.0f));
}
