/*
 * Checks how items wear, break and are repaired, which attacks they can avoid, and how crew items
 * gain and lose happiness. Wear happens only while UseDurability is on, so tests that expect it
 * set that flag first. Most cases call the static Item functions on a loose item held by a
 * unique_ptr, with a null owner where no message is needed. MakeItem gives items a durability of
 * 10, the number the untouched cases compare with.
 */
#include "server/entities/ItemTestSupport.h"

#include "gamedata/GameData.h"
#include "support/ScopedRandom.h"

#include <gtest/gtest.h>

#include <memory>

using itemtest::MakeItem;
using sentienttest::SentientServer;

TEST(ItemDurabilityTest, WearByAnAmount)
{
    SentientServer w;
    g_gameData->UseDurability = true;
    struct Case
    {
        int durability;
        int amount;
        bool mayBreak;
        // The part of the amount that could not be taken, not the amount lost.
        int result;
        int left;
    };
    // Taking 5 from 3 uses up 3 and hands back 2. When the item may not break, it stops at 1, so
    // only 2 are taken and 3 come back. An amount equal to the durability breaks the item with
    // nothing handed back.
    const Case cases[] = {
        {3, 5, true, 2, 0}, {3, 5, false, 3, 1}, {3, 1, true, 0, 2}, {3, 3, true, 0, 0}, {3, 0, true, 0, 3},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<Item> item(MakeItem(ItemType::Chest));
        item->Durability = c.durability;
        EXPECT_EQ(Item::LoseDurability(c.amount, item.get(), nullptr, false, c.mayBreak), c.result)
            << c.durability << " - " << c.amount;
        EXPECT_EQ(item->Durability, c.left) << c.durability << " - " << c.amount;
    }
    std::unique_ptr<Item> item(MakeItem(ItemType::Chest));
    // An unbreakable item takes no wear, so the whole amount of 4 comes back. Switching durability
    // off for the game gives the same answer for an ordinary item.
    item->Unbreakable = true;
    EXPECT_EQ(Item::LoseDurability(4, item.get(), nullptr, false, true), 4);
    EXPECT_EQ(item->Durability, 10);
    g_gameData->UseDurability = false;
    item->Unbreakable = false;
    EXPECT_EQ(Item::LoseDurability(4, item.get(), nullptr, false, true), 4);
}

TEST(ItemDurabilityTest, ARelicRunsOutWithTheBrokeSound)
{
    itemtest::PlayerWorld p;
    g_gameData->UseDurability = true;
    std::unique_ptr<Item> relic(MakeItem(ItemType::Relic, "Charm"));
    // One point left, so the single point of wear below is the one that breaks it.
    relic->Durability = 1;
    Item::LoseDurability(1, relic.get(), p.player, false, true);
    EXPECT_TRUE(p.Sent("msg 4 \"$$ItemRanOut~<Charm@@>~$$\" 1 0 -1 -1"));
    EXPECT_TRUE(relic->IsBroken());
    // Repair brings it back; an item that cannot be repaired stays as it is.
    Item::RepairFully(relic.get(), p.player);
    EXPECT_EQ(relic->Durability, 10);
    relic->Durability = 2;
    relic->CantBeRepaired = true;
    Item::RepairFully(relic.get(), p.player);
    EXPECT_EQ(relic->Durability, 2);
}

TEST(ItemDurabilityTest, CrewPayWithoutRoomOnTheScaleUsesTheStartFactor)
{
    SentientServer w;
    Sentient* s = w.Make("ClassFixture");
    GameData& d = *g_gameData;
    // Start, minimum and maximum are all 50, so both halves of the scale have no width. Working
    // out a position on them would divide zero by zero.
    d.CrewHappinessStart = 50.0f;
    d.CrewHappinessMax = 50.0f;
    d.CrewHappinessMin = 50.0f;
    d.CrewLeavesLevel = 0.0f;
    d.CrewHappinessChangePaid = 10.0f;
    d.CrewHappinessPayMultAtStart = 0.5f;
    d.CrewHappinessPayMultAtMax = 3.0f;
    // Keeps a match of race from changing the pay, so only the factors above count.
    d.CrewSameRaceHappyMult = 1.0f;
    std::unique_ptr<Item> crew(MakeItem(ItemType::Other, "Mate"));
    crew->Crew = true;
    // Below a start equal to the minimum: 10 x the start factor 0.5.
    crew->CrewHappiness = 40.0f;
    Item::PayCrew(crew.get(), s);
    EXPECT_FLOAT_EQ(crew->CrewHappiness, 45.0f);
    // At a start equal to the maximum: capped there, never NaN.
    crew->CrewHappiness = 50.0f;
    Item::PayCrew(crew.get(), s);
    EXPECT_FLOAT_EQ(crew->CrewHappiness, 50.0f);
}

TEST(ItemDurabilityTest, CrewLeavesAtItsLevelAndIsIgnoredThen)
{
    itemtest::PlayerWorld p;
    GameData& d = *g_gameData;
    d.CrewLeavesLevel = 10.0f;
    d.CrewHappinessMin = 0.0f;
    d.CrewUnhappinessLevel = 30.0f;
    d.CrewSameRaceUnhappyMult = 1.0f;
    std::unique_ptr<Item> crew(MakeItem(ItemType::Other, "Mate"));
    crew->Crew = true;
    crew->CrewHappiness = 35.0f;
    // 35 - 10 = 25 falls below the unhappy level of 30 but stays above 10, so the crew complains
    // and remains.
    Item::ChangeCrewHappiness(crew.get(), -10.0f, p.player);
    EXPECT_TRUE(crew->IsCrewUnhappy());
    bool unhappy = false;
    for (const std::string& line : p.Lines())
        unhappy = unhappy || line.rfind("msg 2 \"$$CrewUnhappy", 0) == 0;
    EXPECT_TRUE(unhappy);
    // 25 - 20 = 5 is under the leaving level of 10, so the value drops to 0 instead of staying at
    // 5.
    Item::ChangeCrewHappiness(crew.get(), -20.0f, p.player);
    EXPECT_FLOAT_EQ(crew->CrewHappiness, 0.0f);
    // Once gone, the crew cannot be won back: a gain of 50 still returns 0.
    EXPECT_FLOAT_EQ(Item::ChangeCrewHappiness(crew.get(), 50.0f, p.player), 0.0f);
}

TEST(ItemDurabilityTest, ShieldsAndWeaponsAvoidTheirOwnKindsOfAttack)
{
    SentientServer w;
    g_gameData->UseDurability = true;
    std::unique_ptr<Item> shield(MakeItem(ItemType::Other, "Shield"));
    shield->ItemRequirement = ItemRequirement::Shield;
    std::unique_ptr<Item> sword(MakeItem(ItemType::Other, "Sword"));
    sword->ItemRequirement = ItemRequirement::WeaponSword;
    std::unique_ptr<Item> ring(MakeItem(ItemType::Other, "Ring"));
    // Kinds: 0 miss, 1 block, 2 parry, 3 deflection, 4 dodge.
    struct Case
    {
        const Item* item;
        bool avoids[5];
    };
    // The columns follow the kinds listed above. A shield blocks and deflects, a sword can also
    // parry, and a ring or an empty hand avoids nothing. A miss or a dodge is never the item's
    // doing.
    const Case cases[] = {
        {shield.get(), {false, true, false, true, false}},
        {sword.get(), {false, true, true, true, false}},
        {ring.get(), {false, false, false, false, false}},
        {nullptr, {false, false, false, false, false}},
    };
    for (const Case& c : cases)
        for (int kind = 0; kind < 5; ++kind)
            EXPECT_EQ(Item::CanDefendWith(c.item, kind), c.avoids[kind])
                << (c.item ? c.item->Name : "none") << " kind " << kind;
    sword->Durability = 0; // broken: it avoids nothing
    for (int kind = 0; kind < 5; ++kind)
        EXPECT_FALSE(Item::CanDefendWith(sword.get(), kind)) << kind;
}

TEST(ItemDurabilityTest, AnAvoidedAttackWearsOnlyForABlockParryOrDeflection)
{
    SentientServer w;
    ScopedRandom random(3);
    g_gameData->UseDurability = true;
    for (int kind = 0; kind < 5; ++kind)
    {
        // A new sword for each kind, so wear from one pass cannot carry into the next.
        std::unique_ptr<Item> sword(MakeItem(ItemType::Other, "Sword"));
        sword->ItemRequirement = ItemRequirement::WeaponSword;
        // A chance of 1 makes the wear certain, leaving the kind of attack as the only thing that
        // decides between 9 and 10.
        sword->DamageChanceOnHardMiss = 1.0f;
        Item::LoseDurabilityOnHardMiss(kind, sword.get(), nullptr);
        EXPECT_EQ(sword->Durability, kind >= 1 && kind <= 3 ? 9 : 10) << kind;
    }
}
