/*
 * Checks the crafting calls that turn one item into another, and the chance and effect of items
 * gaining levels. The curse, randomize and reroll calls leave the old item alone and return a
 * separate one, so the fixture collects both in a list that deletes them at the end. Blades are
 * built with a chosen set of modifiers, and results are compared by database entry, not by rolled
 * value.
 */
#include "server/entities/ItemTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using itemtest::PlayerWorld;

namespace
{
// Two of the modifiers are cursed and the other four are not, so a test can tell a lifted curse
// from a lost ordinary modifier.
const char* kCrafting = R"(
Blade
{
	Type Item
	ItemLevel 1
	AlwaysIdentified 1
}
ModCursed
{
	Type MagicModifier
	Cursed 1
}
ModCursedToo
{
	Type MagicModifier
	Cursed 1
}
ModFire
{
	Type MagicModifier
}
ModIce
{
	Type MagicModifier
}
ModStorm
{
	Type MagicModifier
}
ModStone
{
	Type MagicModifier
}
)";

struct CraftWorld
{
    // Modifiers without a base are all of one type: let them stand side by side.
    CraftWorld() : p(kCrafting) { g_gameData->AllowDuplicateMagicModifierTypes = true; }
    // The modifiers are applied once all have been added. Durability is written after that, so
    // applying them cannot alter the 10 that the tests start from.
    Item* Blade(std::initializer_list<const char*> modifiers)
    {
        auto* item = new Item;
        item->SetEntry(g_database->FindEntry("Blade"));
        for (const char* name : modifiers)
            EXPECT_TRUE(item->AddMagicModifier(g_database->FindEntry(name), 0.5f, false)) << name;
        item->ApplyMagicModifiers();
        item->Durability = item->MaxDurability = 10;
        return Keep(item);
    }
    Item* Keep(Item* item)
    {
        // Crafting may return null, which must pass through to the caller without taking a place
        // in the list.
        if (item)
            items.emplace_back(item);
        return item;
    }
    static int Cursed(const Item* item)
    {
        return int(std::count_if(item->MagicModifiers.begin(), item->MagicModifiers.end(),
                                 [](const AppliedModifier& m) { return DatabaseEntry::GetBool(m.Entry, "Cursed"); }));
    }
    PlayerWorld p;
    std::vector<std::unique_ptr<Item>> items;
};
} // namespace

TEST(ItemCraftingTest, RandomizingKeepsTheCurseAndReplacesTheRest)
{
    CraftWorld w;
    Item* old = w.Blade({"ModCursed", "ModFire", "ModIce"});
    Item* crafted = w.Keep(Item::CraftRandomizeEnchantments(0, old, w.p.player));
    ASSERT_NE(crafted, nullptr);
    EXPECT_EQ(crafted->MagicModifiers.size(), 3u); // the curse and two new ones
    // At least one, not exactly one: the new modifiers are drawn from the database, which holds a
    // second cursed entry.
    EXPECT_GE(CraftWorld::Cursed(crafted), 1);
    EXPECT_EQ(crafted->MagicModifiers[0].Entry, g_database->FindEntry("ModCursed"));
    EXPECT_TRUE(crafted->Identified);
    EXPECT_EQ(crafted->Durability, old->Durability); // the instance values come along

    // With only a curse there is nothing to replace, so the count stays at one and no new modifier
    // is added.
    Item* onlyCurse = w.Blade({"ModCursed"});
    Item* same = w.Keep(Item::CraftRandomizeEnchantments(0, onlyCurse, w.p.player));
    ASSERT_EQ(same->MagicModifiers.size(), 1u);
    EXPECT_EQ(same->MagicModifiers[0].Entry, g_database->FindEntry("ModCursed"));
}

TEST(ItemCraftingTest, RemovingACurseLiftsOneAndLeavesTheRest)
{
    CraftWorld w;
    Item* old = w.Blade({"ModCursed", "ModCursedToo", "ModFire"});
    Item* lifted = w.Keep(Item::CraftRemoveCurse(old, w.p.player));
    ASSERT_NE(lifted, nullptr);
    // Three modifiers with two curses become two with one curse. The old blade keeps all three,
    // which lets the reroll below start from it again.
    EXPECT_EQ(lifted->MagicModifiers.size(), 2u);
    EXPECT_EQ(CraftWorld::Cursed(lifted), 1);
    EXPECT_EQ(Item::CraftRemoveCurse(w.Blade({"ModFire"}), w.p.player), nullptr); // nothing to lift

    // A reroll keeps the same entries in the same order; only those are compared, since the
    // strength of each may differ.
    Item* rerolled = w.Keep(Item::CraftRerollEnchantments(old, w.p.player));
    ASSERT_EQ(rerolled->MagicModifiers.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(rerolled->MagicModifiers[i].Entry, old->MagicModifiers[i].Entry);
}

TEST(ItemCraftingTest, TheRepairLevelUpChanceNeedsAHigherRepairer)
{
    CraftWorld w;
    g_gameData->RepairLevelUpChance = 0.5f;
    Item* blade = w.Blade({});
    blade->ItemLevel = 5;
    // Equal levels, 5 and 5, give no chance at all. At 9 against 5 the base chance of 0.5 is
    // scaled by the level difference.
    w.p.player->SetStat(CharacterStat::Level, 5);
    w.p.player->RecalculateStats(false);
    EXPECT_EQ(Item::GetRepairLevelUpChance(blade, w.p.player), 0.0f);
    w.p.player->SetStat(CharacterStat::Level, 9);
    w.p.player->RecalculateStats(false);
    EXPECT_FLOAT_EQ(Item::GetRepairLevelUpChance(blade, w.p.player),
                    0.5f * g_gameData->GetLevelDifferenceMult(5, 9, true));
}

TEST(ItemCraftingTest, AnEgoWeaponGrowsALevelWithItsDamage)
{
    CraftWorld w;
    Item* blade = w.Blade({});
    blade->Weapon = true;
    blade->Ego = true;
    // Damage must be above zero for the growth to show: a maximum of 4 has to reach 5 or more
    // after one level.
    blade->MinDamage[DamageType::Physical] = 2;
    blade->MaxDamage[DamageType::Physical] = 4;
    Item::LevelUpWithUse(blade, w.p.player);
    EXPECT_GE(blade->MaxDamage[DamageType::Physical], 5); // at least one point on a weapon with damage
    EXPECT_EQ(blade->EgoLevel, 2);
    bool told = false;
    // A result of 0 from rfind with start 0 means the line begins with that text, so the kind of
    // message is checked as well as its key.
    for (const std::string& line : w.p.Lines())
        told = told || (line.rfind("msg 4", 0) == 0 && line.find("WeaponLevelUp") != std::string::npos);
    EXPECT_TRUE(told);
}
