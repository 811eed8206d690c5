/*
 * Checks when an item counts for its holder and what it then gives: stats, life and mana on hits,
 * a pickup message and a price. The tests set items up field by field and call Item's functions
 * directly, so no inventory is needed except where installing must recalculate the holder's stats.
 * Item::Counts comes first because the rest leans on the same rule: an item that does not count
 * adds no stat and reacts to no event.
 */
#include "server/entities/ItemTestSupport.h"

#include "gamedata/GameData.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

using itemtest::Groups;
using itemtest::MakeItem;
using sentienttest::SentientServer;

TEST(ItemTest, WhatCountsAndWhatDoesNot)
{
    SentientServer w;
    g_gameData->CrewUnhappinessLevel = 20.0f;
    struct Case
    {
        const char* what;
        void (*setup)(Item&);
        bool counts;
    };
    // Durability 0 rules an item out unless it is unbreakable or its durability is tied to armour
    // plating. Crew must be strictly above the unhappiness level, so 20.0 fails and 20.5 passes.
    // The installing case also sets the equipment group and the time left.
    const Case cases[] = {
        {"whole", [](Item&) {}, true},
        {"broken", [](Item& i) { i.Durability = 0; }, false},
        {"destroyed", [](Item& i) { i.Destroyed = true; }, false},
        {"unbreakable at 0", [](Item& i) { i.Durability = 0; i.Unbreakable = true; }, true},
        {"plating at 0", [](Item& i) { i.Durability = 0; i.DurabilityTiedToStat = CharacterStat::ArmorPlating; }, true},
        {"crew at the unhappiness level", [](Item& i) { i.Crew = true; i.CrewHappiness = 20.0f; }, false},
        {"crew above it", [](Item& i) { i.Crew = true; i.CrewHappiness = 20.5f; }, true},
        {"installing", [](Item& i) { i.Group = InventoryGroupIndex::Equipment; i.Installing = true; i.InstallTimeLeft = 1.0f; }, false},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<Item> item(MakeItem(ItemType::Chest));
        c.setup(*item);
        EXPECT_EQ(Item::Counts(item.get()), c.counts) << c.what;
        int armor = 0;
        // Set after the setup, so every case has armour to give and a sum of 0 can only come from
        // the item not counting.
        item->Armor = 4;
        Item::AddStatBonus(item.get(), CharacterStat::Armor, armor, 1, nullptr);
        // Compared with GetArmor rather than with 4, so the check holds whatever the getter makes
        // of the field.
        EXPECT_EQ(armor, c.counts ? item->GetArmor() : 0) << c.what;
    }
}

TEST(ItemTest, StatSharesByMode)
{
    SentientServer w;
    std::unique_ptr<Item> item(MakeItem(ItemType::HandSecondary));
    item->StatChanges.Set(CharacterStat::Block, 9);
    item->StatChanges.Set(CharacterStat::Strength, 3);
    item->Defense = 6;
    item->MinDamage[DamageType::Fire] = 2;
    item->MinDamage[DamageType::Physical] = 1;
    // Starts from 0 at each call and reads the item as it is at that moment, so the fields changed
    // between the checks take effect.
    auto share = [&](int stat, int mode)
    {
        int v = 0;
        Item::AddStatBonus(item.get(), stat, v, mode, nullptr);
        return v;
    };
    // Modes 0 and 1 both give the full change of 3, while mode 2 gives nothing.
    EXPECT_EQ(share(CharacterStat::Strength, 0), 3);
    EXPECT_EQ(share(CharacterStat::Strength, 1), 3);
    EXPECT_EQ(share(CharacterStat::Strength, 2), 0);
    // Block comes from a shield's defence only, whatever the stat changes say.
    EXPECT_EQ(share(CharacterStat::Block, 1), 0);
    item->ItemRequirement = ItemRequirement::Shield;
    EXPECT_EQ(share(CharacterStat::Block, 1), item->GetDefense());
    EXPECT_EQ(share(CharacterStat::MinDamage, 1), item->GetMinDamage(ItemBase::kAllDamageTypes));
    item->DurabilityTiedToStat = CharacterStat::Perception;
    // The tied stat gets the current durability, 7, and not the maximum of 10.
    item->Durability = 7;
    EXPECT_EQ(share(CharacterStat::Perception, 1), 7);
    // The sign turns round, as a weapon speed of 0.25 gives -0.25 attack speed. Percent changes
    // come back as fractions, 50 as 0.5.
    item->WeaponSpeed = 0.25f;
    item->StatPercentChanges.Set(CharacterStat::Armor, 50);
    EXPECT_FLOAT_EQ(Item::GetStatBonusFloat(CharacterStat::AttackSpeed, item.get(), nullptr), -0.25f);
    EXPECT_FLOAT_EQ(Item::GetStatBonusFloat(CharacterStat::Armor, item.get(), nullptr), 0.5f);
}

TEST(ItemTest, InstallingGivesNothingUntilDoneThenRecalculatesOnce)
{
    SentientServer w;
    Sentient* s = w.Make("ClassFixture");
    Inventory& inventory = Groups(s);
    Item* item = MakeItem(ItemType::Chest);
    item->StatChanges.Set(CharacterStat::Attack, 5);
    // The inventory holds the item from here on, so the test does not delete it.
    inventory.SetItem(InventoryGroupIndex::Equipment, EquipedLocation::Chest, item, false, true);
    item->Group = InventoryGroupIndex::Equipment;
    item->Installing = true;
    item->InstallTimeLeft = 1.0f;
    // The baseline is taken while the item is installing and so lacks its 5 attack.
    s->RecalculateStats(false);
    const int attack = s->GetStat(CharacterStat::Attack);
    // Half of the one second: still installing, nothing given. The second half ends the
    // installation, and ThinkActive itself must recalculate, since the test does not ask for it
    // again.
    item->ThinkActive(0.5f, s);
    EXPECT_EQ(s->GetStat(CharacterStat::Attack), attack);
    item->ThinkActive(0.5f, s);
    EXPECT_FALSE(item->Installing);
    EXPECT_EQ(s->GetStat(CharacterStat::Attack), attack + 5);
}

TEST(ItemTest, HolderEventsStealLifeAndManaOnlyOnTheirFlags)
{
    SentientServer w;
    Sentient* s = w.Make("ClassFixture");
    std::unique_ptr<Item> item(MakeItem(ItemType::HandPrimary));
    item->LifeStealPerHit = 3.0f;
    item->ManaStealPerHitTaken = 2.0f;
    // Low health leaves room for the gain, so 1 + 3 = 4 is not cut off at the maximum.
    s->SetHealth(1);
    s->SetStat(CharacterStat::Power, 0);
    // The two flags of the event hold the steals back separately: on a hit made, the second one
    // set stops the life steal; on a hit taken, the first one set stops the mana steal.
    Item::OnHolderEvent({ItemHolderEvent::SuccessfulHit, nullptr, true, true, 0}, item.get(), s);
    EXPECT_EQ(s->GetHealth(), 1);
    Item::OnHolderEvent({ItemHolderEvent::SuccessfulHit, nullptr, true, false, 0}, item.get(), s);
    EXPECT_EQ(s->GetHealth(), 4);
    Item::OnHolderEvent({ItemHolderEvent::WhenHit, nullptr, true, false, 0}, item.get(), s);
    EXPECT_EQ(s->GetStat(CharacterStat::Power), 0);
    Item::OnHolderEvent({ItemHolderEvent::WhenHit, nullptr, false, false, 0}, item.get(), s);
    EXPECT_EQ(s->GetStat(CharacterStat::Power), 2);
    // A broken item reacts to nothing.
    item->Durability = 0;
    Item::OnHolderEvent({ItemHolderEvent::SuccessfulHit, nullptr, true, false, 0}, item.get(), s);
    EXPECT_EQ(s->GetHealth(), 4);
}

TEST(ItemTest, TheObtainedMessageNamesTheItemAndItsStack)
{
    itemtest::PlayerWorld p;
    std::unique_ptr<Item> item(MakeItem(ItemType::Potion, "Tonic"));
    item->StackCount = 3;
    Item::SendObtainedMessage(item.get(), p.player, false); // no "PickupText": nothing
    item->PickupText = "GotThing";
    Item::SendObtainedMessage(item.get(), p.player, false);
    const std::vector<std::string> lines = p.Lines();
    // Exactly one line: the first call, made without a pickup text, queued nothing.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "msg 3 \"$$GotThing~<Tonic@@3@@>~$$\" 1 0 -1 -1");
}

TEST(ItemTest, TheStatsAnItemMayChangeAreMarkedForTheStatSums)
{
    Item item;
    item.StatChanges.SetCount(Sentient::kStatCount);
    item.StatPercentChanges.SetCount(Sentient::kStatCount);
    item.StatChanges.Set(CharacterStat::Strength, 3);
    item.StatPercentChanges.Set(CharacterStat::MaxHealth, 10);
    item.DurabilityTiedToStat = CharacterStat::Shields;
    // Starts with every entry false, because marking only has to switch entries on.
    std::array<bool, Sentient::kStatCount> touched{};
    Item::MarkStatsItMayChange(&item, touched);
    // Its own values, the stats of its own rules (armour, damage, speed...) and its durability's.
    for (int stat : {CharacterStat::Strength, CharacterStat::MaxHealth, CharacterStat::Shields, CharacterStat::Armor,
                     CharacterStat::MinDamage, CharacterStat::AttackSpeed, CharacterStat::MaxArmorPlating})
        EXPECT_TRUE(touched[std::size_t(stat)]) << stat;
    EXPECT_FALSE(touched[std::size_t(CharacterStat::Dexterity)]);
    EXPECT_FALSE(touched[std::size_t(CharacterStat::ResistanceFire)]);
    // Every stat it marks gives its sums something to read; none it leaves out does.
    for (int stat = 0; stat < Sentient::kStatCount; ++stat)
        if (!touched[std::size_t(stat)])
        {
            int sum = 0;
            for (int mode : {0, 1})
                Item::AddStatBonus(&item, stat, sum, mode, nullptr);
            EXPECT_EQ(sum, 0) << stat;
            EXPECT_EQ(Item::GetStatBonusFloat(stat, &item, nullptr), 0.0f) << stat;
        }
}

// Food, drink and everything else are priced by the world's three supply factors.
TEST(ItemTest, AnItemsValueFollowsTheSupplyFactorOfItsKind)
{
    SentientServer w;
    Game& game = *w.server.game;
    game.foodSupplyMult = 2.0f;
    game.drinkSupplyMult = 0.5f;
    game.otherSupplyMult = 3.0f;
    // From a cached value of 100: food 100 * 2 = 200, drink 100 * 0.5 = 50, and a chest piece,
    // being neither, 100 * 3 = 300.
    const struct
    {
        int type;
        int value;
    } cases[] = {{ItemType::Food, 200}, {ItemType::Drink, 50}, {ItemType::Chest, 300}};
    for (const auto& c : cases)
    {
        std::unique_ptr<Item> item(MakeItem(c.type));
        // Setting the cached value fixes the price before supply, so the factor is the only thing
        // that differs between the cases.
        item->CachedValue = 100;
        EXPECT_EQ(item->GetValue(false), c.value) << c.type;
    }
    // The factor is read at each price, not kept with the item's value.
    std::unique_ptr<Item> bread(MakeItem(ItemType::Food));
    bread->CachedValue = 100;
    EXPECT_EQ(bread->GetValue(false), 200);
    game.foodSupplyMult = 1.0f;
    EXPECT_EQ(bread->GetValue(false), 100);
}
