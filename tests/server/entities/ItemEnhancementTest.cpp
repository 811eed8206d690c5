/*
 * Checks when an item takes a socket, an enchantment or more durability, and what a failed gamble
 * does to it. Each test builds an EnhanceWorld, sets the chances it needs in g_gameData, calls one
 * of Item's static functions and reads the outcome from the item's fields or from the lines queued
 * for the player's client.
 */
#include "server/entities/ItemTestSupport.h"

#include "core/Random.h"

#include <gtest/gtest.h>

using itemtest::PlayerWorld;

namespace
{
const char* kEnhancement = R"(
Blade
{
	Type Item
	ItemLevel 1
	AlwaysIdentified 1
	DurabilityBase 40
}
ModifierChipSocket1
{
	Type MagicModifier
	AddsSocket 1
}
ModFire
{
	Type MagicModifier
	Prefix 1
}
)";

struct EnhanceWorld
{
    EnhanceWorld() : p(kEnhancement) {}
    Item* Blade(int rarity)
    {
        auto* item = new Item;
        item->SetEntry(g_database->FindEntry("Blade"));
        item->Rarity = rarity;
        item->Durability = item->MaxDurability = 10;
        // The vector owns the item. It is declared after p, so the items are deleted before the
        // server they were made for.
        items.emplace_back(item);
        return item;
    }
    // Finds part of a line, where PlayerWorld::Sent wants the whole line.
    bool Sent(const std::string& part)
    {
        for (const std::string& line : p.Lines())
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }
    PlayerWorld p;
    std::vector<std::unique_ptr<Item>> items;
};
} // namespace

TEST(ItemEnhancementTest, LegendarySocketsAndVeryRareEnchantmentsAreRefused)
{
    EnhanceWorld w;
    g_gameData->EnhanceItemChanceMult = 1.0f;
    Item* legendary = w.Blade(ItemRarity::Legendary);
    Item::AddSocketGamble(legendary, w.p.player);
    EXPECT_EQ(legendary->SocketsAdded, 0);
    // A lost roll would leave SocketsAdded at 0 too, so only the message shows a refusal.
    EXPECT_TRUE(w.Sent("$$CantEnhanceItemMore$$"));

    Item* veryRare = w.Blade(ItemRarity::VeryRare);
    EXPECT_FALSE(Item::AddEnchantment(g_database->FindEntry("ModFire"), veryRare, w.p.player, false));
    EXPECT_TRUE(w.Sent("$$CantAddEnchantment$$"));
    Item* rare = w.Blade(ItemRarity::Rare);
    EXPECT_TRUE(Item::AddEnchantment(g_database->FindEntry("ModFire"), rare, w.p.player, false));
    EXPECT_EQ(rare->CountRecordModifiers(), 1);
}

TEST(ItemEnhancementTest, TheSocketChanceIsTheMultiplierOverTheRarityPlusOne)
{
    EnhanceWorld w;
    g_gameData->EnhanceItemChanceMult = 0.8f;
    g_gameData->EnhanceItemDamageChance = 0.0f;
    constexpr int kTries = 3000;
    int sockets = 0;
    for (int i = 0; i < kTries; ++i)
    {
        Item* item = w.Blade(ItemRarity::Rare); // 0.8 / 4
        Item::AddSocketGamble(item, w.p.player);
        sockets += item->SocketsAdded;
    }
    // The spread of the mean is sqrt(0.2 * 0.8 / 3000), about 0.007, so 0.025 leaves more than
    // three deviations.
    EXPECT_NEAR(sockets / double(kTries), 0.2, 0.025);
}

TEST(ItemEnhancementTest, AFailedDurabilityGambleNeverBreaksTheItem)
{
    EnhanceWorld w;
    g_gameData->UseDurability = true;
    g_gameData->IncreaseDurabilityMaxMult = 1.0f;
    // A chance of 0 makes the gamble fail, and equal damage multipliers leave the amount of wear
    // no room to vary.
    g_gameData->IncreaseDurabilityChanceMult = 0.0f;
    g_gameData->IncreaseDurabilityDamageChance = 1.0f;
    g_gameData->IncreaseDurabilityMinDamageMult = 5.0f;
    g_gameData->IncreaseDurabilityMaxDamageMult = 5.0f;
    Item* item = w.Blade(ItemRarity::Normal);
    ASSERT_TRUE(item->HasDurability());
    // Far more wear than it has: it keeps one point, and the failure sound plays.
    Item::IncreaseDurabilityGamble(item, w.p.player, false);
    EXPECT_EQ(item->Durability, 1);
    EXPECT_EQ(item->MaxDurability, 10);
}
