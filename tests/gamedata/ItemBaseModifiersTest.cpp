#include "gamedata/ItemBase.h"

#include "content/DatabaseEntry.h"
#include "core/EnumNames.h"
#include "gamedata/GameEnums.h"
#include "gamedata/ItemTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace itemtest;

namespace
{
class ItemBaseModifiersTest : public ItemTest
{
};
} // namespace

TEST_F(ItemBaseModifiersTest, QualitySpreadsValues)
{
    struct Case
    {
        int value;
        float quality;
        int expected;
    };
    const Case cases[] = {
        {10, 0.0f, 8}, {10, 0.99f, 12}, {10, 0.5f, 10}, {1, 0.0f, 1}, {1, 0.99f, 2},
        {-10, 0.0f, -12}, {-10, 0.99f, -8}, {-1, 0.0f, -2}, {-1, 0.99f, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ItemBase::QualityScaleInt(c.value, c.quality), c.expected) << c.value << " at " << c.quality;
    for (float q = 0.0f; q < 1.0f; q += 0.05f)
    {
        const int r = ItemBase::QualityScaleInt(1, q);
        EXPECT_TRUE(r == 1 || r == 2) << q; // a change of 1 never gives 0
    }
    EXPECT_FLOAT_EQ(ItemBase::QualityScale(0.5f, 0.0f), 0.4f);
    EXPECT_FLOAT_EQ(ItemBase::QualityScale(0.5f, 1.0f), 0.6f);

    EXPECT_EQ(ItemBase::ClampQuality(std::nanf("")), 0.0f);
    EXPECT_EQ(ItemBase::ClampQuality(-0.5f), 0.0f);
    EXPECT_LT(ItemBase::ClampQuality(1.0f), 1.0f);
    EXPECT_EQ(ItemBase::ClampQuality(0.25f), 0.25f);

    // Rolled qualities fall in the half the first draw picks.
    auto blade = ReadItem("ItemBlade");
    for (int i = 0; i < 50; ++i)
    {
        const float q = blade->RollModifierQuality(1.0f);
        EXPECT_GE(q, 0.0f);
        EXPECT_LE(q, 1.0f);
    }
}

TEST_F(ItemBaseModifiersTest, NamesShowWhileAtMostTwoModifiersAreNamed)
{
    auto blade = ReadItem("ItemBlade");
    ASSERT_TRUE(blade->AddMagicModifier(Entry("ModStrong"), 0.5f, false));
    ASSERT_TRUE(blade->AddMagicModifier(Entry("ModOfFire"), 0.5f, false));
    EXPECT_EQ(blade->PrefixName, "$$ModStrong$$");
    EXPECT_EQ(blade->SuffixName, "$$ModOfFire$$");
    ASSERT_TRUE(blade->AddMagicModifier(Entry("ModOfTheBear"), 0.5f, false));
    EXPECT_EQ(blade->PrefixName, "");
    EXPECT_EQ(blade->SuffixName, "");
    blade->RemoveMagicModifier(2);
    EXPECT_EQ(blade->PrefixName, ""); // removing one does not bring the names back
    EXPECT_EQ(blade->PrefixCount, 1);
    EXPECT_EQ(blade->SuffixCount, 1);
    blade->RemoveMagicModifier(5); // outside the list: nothing
    blade->RemoveMagicModifier(-1);
    EXPECT_EQ(blade->MagicModifiers.size(), 2u);
    EXPECT_EQ(blade->FindModifierIndex(Entry("ModOfFire"), 0.5f), 1);
    EXPECT_EQ(blade->FindModifierIndex(Entry("ModOfFire"), 0.25f), -1);
}

TEST_F(ItemBaseModifiersTest, AnItemRefusesConflictingModifiers)
{
    auto blade = ReadItem("ItemBlade");
    ASSERT_TRUE(blade->AddMagicModifier(Entry("ModStrong"), 0.5f, false));
    EXPECT_FALSE(blade->AddMagicModifier(Entry("ModMighty"), 0.5f, false)); // the same type
    EXPECT_TRUE(blade->AddMagicModifier(Entry("ModBrawny"), 0.5f, false));  // allows duplicates
    EXPECT_TRUE(blade->AddMagicModifier(Entry("ModMighty"), 0.5f, true));   // forced past the type check
    EXPECT_FALSE(blade->AddMagicModifier(nullptr, 0.5f, true));

    ASSERT_TRUE(blade->AddMagicModifier(Entry("ModSlaying"), 0.5f, false));
    EXPECT_FALSE(blade->AddMagicModifier(Entry("ModUndeadBane"), 0.5f, true)); // the same enemy, even forced
    ASSERT_TRUE(blade->AddMagicModifier(Entry("ModSparks"), 0.5f, true));
    EXPECT_FALSE(blade->AddMagicModifier(Entry("ModThunder"), 0.5f, true)); // a second on-hit skill

    // Durability modifiers of different types still exclude each other.
    auto cap = ReadItem("ItemCap");
    ASSERT_TRUE(cap->AddMagicModifier(Entry("ModDurable"), 0.5f, false));
    EXPECT_FALSE(cap->AddMagicModifier(Entry("ModUnbreakable"), 0.5f, false));

    // Requirements: a robe lists Armor; a cap does not restrict, and takes only unrestricted modifiers.
    EXPECT_TRUE(ReadItem("ItemRobe")->CanTakeMagicModifier(Entry("ModWarding"), false));
    EXPECT_FALSE(cap->CanTakeMagicModifier(Entry("ModWarding"), false));
    EXPECT_TRUE(cap->MagicRequirementAllowed(MagicRequirement::Durability)); // it has durability
    EXPECT_FALSE(ReadItem("ItemRuby")->MagicRequirementAllowed(MagicRequirement::Durability));
    EXPECT_FALSE(ReadItem("ItemPlain")->CanTakeMagicModifier(Entry("ModOfFire"), false));
    EXPECT_TRUE(ReadItem("ItemPlain")->CanTakeMagicModifier(Entry("ModOfFire"), true));
    EXPECT_FALSE(ReadItem("ItemRuby")->CanTakeMagicModifier(Entry("ModSocket"), true)); // a gem takes no socket
}

TEST_F(ItemBaseModifiersTest, ApplyingFoldsEveryValueIntoTheItem)
{
    auto blade = ReadItem("ItemBlade");
    for (const char* name : {"ModStrong", "ModOfFire", "ModTaxes", "ModSparks", "ModSlaying", "ModSocket"})
        ASSERT_TRUE(blade->AddMagicModifier(Entry(name), 0.0f, true)) << name;
    blade->ApplyMagicModifiers();
    EXPECT_EQ(blade->StatChanges.Get(CharacterStat::Strength), 8);   // 10 at the lowest quality
    EXPECT_EQ(blade->MinDamage[DamageType::Fire], 2);                // floor(1.6 x 1.5)
    EXPECT_EQ(blade->MaxDamage[DamageType::Fire], 4);                // floor(3.2 x 1.5)
    EXPECT_FLOAT_EQ(blade->CovenantMults[CovenantMultiplier::Taxes], 1.4f); // 1 + 0.5 x 0.8
    EXPECT_FLOAT_EQ(blade->CovenantMults[CovenantMultiplier::Influence], 1.0f);
    EXPECT_FLOAT_EQ(blade->DamageMult, 0.2f);                        // 0.25 x 0.8; a normal blade adds 0
    EXPECT_FLOAT_EQ(blade->BaseValue, 7.0f);                         // not quality-scaled
    EXPECT_EQ(blade->OnHitSkill, "SkillSpark");
    EXPECT_FLOAT_EQ(blade->OnHitSkillChance, 0.08f);
    EXPECT_EQ(blade->OnHitSkillLevel, 2); // 3 at the lowest quality
    ASSERT_EQ(blade->EnemyTypes.size(), 1u);
    EXPECT_FLOAT_EQ(blade->EnemyDamageMult, 0.5f);
    EXPECT_EQ(blade->SocketsAdded, 1);
    // Six random modifiers match no rarity: the item keeps the last that matched (five).
    EXPECT_EQ(blade->Rarity, ItemRarity::VeryRare);
    EXPECT_EQ(blade->RequirementsMult, 1.0f); // no modifier names "RequirementsMult"
    EXPECT_EQ(blade->MinLevel, 8);
}

TEST_F(ItemBaseModifiersTest, PercentsAreNotSpreadAndArmourFollowsThePiece)
{
    auto robe = ReadItem("ItemRobe");
    ASSERT_TRUE(robe->AddMagicModifier(Entry("ModWarding"), 0.0f, false));
    robe->ApplyMagicModifiers();
    EXPECT_EQ(robe->StatPercentChanges.Get(CharacterStat::ResistanceFire), -25);
    EXPECT_EQ(robe->StatChanges.Get(CharacterStat::Armor), 16); // the chest is the measure

    auto cap = ReadItem("ItemCap");
    ASSERT_TRUE(cap->AddMagicModifier(Entry("ModWarding"), 0.0f, true));
    cap->ApplyMagicModifiers();
    EXPECT_EQ(cap->StatChanges.Get(CharacterStat::Armor), 7); // ceil(16 x 10 / 25)

    // Without a chest share the armour is taken as it is, never divided by zero.
    g_gameData->BalanceArmorPiecePercent[ItemType::Chest] = 0.0f;
    auto other = ReadItem("ItemCap");
    ASSERT_TRUE(other->AddMagicModifier(Entry("ModWarding"), 0.0f, true));
    other->ApplyMagicModifiers();
    EXPECT_EQ(other->StatChanges.Get(CharacterStat::Armor), 16);
}

TEST_F(ItemBaseModifiersTest, LevelsRiseButNeverFall)
{
    auto blade = ReadItem("ItemBlade");
    auto crown = ReadItem("ItemOldCrown");
    for (ItemBase* item : {static_cast<ItemBase*>(blade.get()), static_cast<ItemBase*>(crown.get())})
    {
        ASSERT_TRUE(item->AddMagicModifier(Entry("ModRising"), 0.5f, true));
        item->ApplyMagicModifiers();
    }
    EXPECT_EQ(blade->ItemLevel, 30);
    EXPECT_EQ(crown->ItemLevel, 98);

    // A gem takes elemental damage without the speed factor and rises to the modifier's level.
    auto ruby = ReadItem("ItemRuby");
    ASSERT_TRUE(ruby->AddMagicModifier(Entry("ModOfFire"), 0.0f, true));
    ASSERT_TRUE(ruby->AddMagicModifier(Entry("ModStrong"), 0.0f, true));
    ruby->ApplyMagicModifiers();
    EXPECT_EQ(ruby->MinDamage[DamageType::Fire], 1); // floor(1.6), not floor(1.6 x 2)
    EXPECT_EQ(ruby->EgoLevel, 5);

    // Special items take the modifiers' level requirements.
    auto ages = ReadItem("ItemCrownOfAges");
    EXPECT_EQ(ages->MinLevel, 0);
    ASSERT_TRUE(ages->AddMagicModifier(Entry("ModRising"), 0.5f, true));
    EXPECT_EQ(ages->MinLevel, 15); // floor(30 x 0.5)
}

TEST_F(ItemBaseModifiersTest, MaterialsAndCursesChangeTheWholeItem)
{
    auto blade = ReadItem("ItemBlade");
    ASSERT_TRUE(blade->AddMagicModifier(Entry("ModEgo"), 0.5f, true));
    ASSERT_TRUE(blade->AddMagicModifier(Entry("ModCursed"), 0.5f, true));
    blade->ApplyMagicModifiers();
    EXPECT_TRUE(blade->Ego);
    EXPECT_TRUE(blade->Cursed);
    EXPECT_FLOAT_EQ(blade->DamageMult, 0.5f + 0.05f); // ego, and the Common rarity of one random modifier
    EXPECT_FLOAT_EQ(blade->RequirementsMult, 0.4f);  // 0.8, halved for the curse
    EXPECT_EQ(blade->MinLevel, 3);                    // floor(8 x 0.4)
    EXPECT_EQ(blade->StatRequirements[0], 6);         // floor(0.4 x 15)
    blade->RollInstanceValues();
    EXPECT_EQ(blade->EgoLevel, 10);

    // Applying twice adds twice: callers apply once after a fresh read.
    auto twice = ReadItem("ItemBlade");
    ASSERT_TRUE(twice->AddMagicModifier(Entry("ModStrong"), 0.0f, true));
    twice->ApplyMagicModifiers();
    twice->ApplyMagicModifiers();
    EXPECT_EQ(twice->StatChanges.Get(CharacterStat::Strength), 16);
}

TEST_F(ItemBaseModifiersTest, RarityCountsOnlyTheRandomModifiers)
{
    // The entry lists two; three more are random, which Uncommon asks for.
    auto runed = ReadItem("ItemRunedBlade");
    EXPECT_EQ(runed->Rarity, ItemRarity::Normal);
    for (const char* name : {"ModOfFire", "ModSlaying", "ModTaxes"})
        ASSERT_TRUE(runed->AddMagicModifier(Entry(name), 0.5f, true)) << name;
    EXPECT_EQ(runed->Rarity, ItemRarity::Uncommon);
    EXPECT_EQ(runed->MagicModifiers.size(), 5u);

    // A set item rises to the highest special rarity its count matches; a tome keeps its rarity.
    auto ring = ReadItem("ItemRegaliaRing");
    for (const char* name : {"ModOfFire", "ModSlaying", "ModTaxes"})
        ASSERT_TRUE(ring->AddMagicModifier(Entry(name), 0.5f, true)) << name;
    EXPECT_EQ(ring->Rarity, ItemRarity::Unique);
    auto tome = ReadItem("ItemTome");
    ASSERT_TRUE(tome->AddMagicModifier(Entry("ModOfFire"), 0.5f, true));
    EXPECT_EQ(tome->Rarity, ItemRarity::Normal);

    // Removing an entry's own modifier keeps the count of those from the entry right.
    runed->RemoveMagicModifier(0);
    EXPECT_EQ(runed->EntryModifierCount, 1);
    EXPECT_EQ(runed->CountRecordModifiers(), 3);
}

TEST_F(ItemBaseModifiersTest, RequiredModifiersFollowTheLevel)
{
    auto ring = ReadItem("ItemEngravedRing");
    EXPECT_EQ(ring->FindRequiredModifierForLevel(0), nullptr);
    EXPECT_EQ(ring->FindRequiredModifierForLevel(15), Entry("ModEngraving10"));
    EXPECT_EQ(ring->FindRequiredModifierForLevel(99), Entry("ModEngraving20"));
    EXPECT_EQ(ReadItem("ItemBlade")->FindRequiredModifierForLevel(99), nullptr);
}
