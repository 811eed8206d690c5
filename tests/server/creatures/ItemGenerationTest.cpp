/*
 * Runs the spawn system's item generation on the starter content, from the loaded tables through
 * level, rarity and modifier rolls to money, crafting and guard items. The fixture supplies
 * spawns, the load log and the random streams. Since the picks are random, most tests repeat a
 * call and check bounds, shares or kinds, and several pass over rolls that yield no item. Where
 * exact output matters, stream 0 is seeded afresh and the items are compared as text. Changes to
 * global data are put back before the checks that depend on the usual values or could leave the
 * test early.
 */
#include "server/creatures/SpawnTestSupport.h"

#include "content/DatabaseEntry.h"
#include "core/EnumNames.h"
#include "gamedata/GameData.h"
#include "server/entities/Item.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Names only the arguments these tests vary and holds the rest fixed. The caller owns what
// GenerateItem returns, hence the unique_ptr, which is empty when the roll gave no item. With
// fixed null the generator chooses the entry itself.
std::unique_ptr<Item> Generate(SpawnSystem& spawns, int level, bool money, DatabaseEntry* fixed, int minRarity,
                               int maxRarity)
{
    return std::unique_ptr<Item>(spawns.GenerateItem(level, money, 0, 0, 0, -1, -1, -1.0f, -1, fixed, minRarity,
                                                     maxRarity, false, false, -1));
}

// Writes entry, rarity, stack count and modifiers in their order, one item to a line. The seed
// test compares this text, so a difference in another field, such as the item level, would go
// unnoticed there.
std::string Describe(const Item& item)
{
    std::string text = item.GetEntry() ? item.GetEntry()->Name() : "?";
    text += " r" + std::to_string(item.Rarity) + " x" + std::to_string(item.StackCount);
    for (const AppliedModifier& m : item.MagicModifiers)
        text += " " + (m.Entry ? m.Entry->Name() : std::string("?"));
    return text + "\n";
}
} // namespace

class ItemGenerationTest : public SpawnStarterTest
{
};

TEST_F(ItemGenerationTest, TheStarterEntryFillsTheTablesAndTheCommandsPrintPicks)
{
    EXPECT_EQ(loadLog.find("not found"), std::string::npos) << loadLog;
    EXPECT_NE(spawns->moneyEntry, nullptr);
    EXPECT_GT(spawns->MaxNormalItemLevel, 0);
    for (SpawnSystem::Table table : {SpawnSystem::NormalItems, SpawnSystem::SetItems, SpawnSystem::UniqueItems,
                                     SpawnSystem::Artifacts, SpawnSystem::PrefixModifiers,
                                     SpawnSystem::SuffixModifiers, SpawnSystem::MinorEnhancements,
                                     SpawnSystem::NormalEnhancements, SpawnSystem::MajorEnhancements})
        EXPECT_FALSE(spawns->GetTable(table).IsEmpty()) << table;
    EXPECT_FALSE(spawns->CraftingItem.empty());

    // The print commands answer on the error stream, so it is captured and its lines counted. The
    // second argument is the number of picks, and the tabs around the type word keep names that
    // contain it from matching.
    testing::internal::CaptureStderr();
    spawns->PrintRandomModifiers(10, 5);
    spawns->PrintRandomEnchantments(5, 3);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(CountLinesWith(log, "\tMagicModifier\t"), 5) << log;
    EXPECT_EQ(CountLinesWith(log, "\tEnhancement\t"), 3) << log;
    for (const char* never : {"ModifierRubyFire", "ModifierChipSocket1", "EnhancementDormant", "Couldn't"})
        EXPECT_EQ(log.find(never), std::string::npos) << never << "\n" << log;
}

TEST_F(ItemGenerationTest, AMissingEntryOrItemLevelIsReportedAndNothingBreaks)
{
    Database empty;
    Database* saved = g_database;
    // The empty database is global only while bare loads and is put back before the first check.
    // GenerateItem still returns null afterwards, because bare kept nothing from that load.
    g_database = &empty;
    SpawnSystem bare;
    testing::internal::CaptureStderr();
    bare.Load();
    std::string log = testing::internal::GetCapturedStderr();
    g_database = saved;
    EXPECT_NE(log.find("SpawnSystem database entry not found!"), std::string::npos) << log;
    EXPECT_EQ(bare.GenerateItem(5, true, 0, 0, 0, -1, -1, -1.0f, -1, nullptr, 0, 8, true, false, -1), nullptr);

    // No maximum normal item level: spreads stay at their minimum, with one line in the log.
    spawns->MaxNormalItemLevel = 0;
    testing::internal::CaptureStderr();
    for (int i = 0; i < 50; ++i)
    {
        const int level = spawns->RollItemLevel(20, 1, 10, 0, 0.0f, 3, false, 0.0f);
        EXPECT_GE(level, 1);
        EXPECT_LE(level, 21); // one level above with the normal items' own chance
    }
    log = testing::internal::GetCapturedStderr();
    // Fifty rolls must share a single warning, so the report is not repeated for each item.
    EXPECT_EQ(CountLinesWith(log, "MaxNormalItemLevel"), 1) << log;
}

TEST_F(ItemGenerationTest, ItemLevelsStayInsideTheirBounds)
{
    // 1 and 100 are the limits themselves, so any spread below the one or bonus above the other
    // must be clamped to pass.
    for (int level : {1, 50, 100})
        for (int i = 0; i < 200; ++i)
        {
            const int rolled = spawns->RollItemLevel(level, 5, 30, i % 9, 50.0f, 10, i % 2 == 0, 100.0f);
            EXPECT_GE(rolled, 1);
            EXPECT_LE(rolled, 100);
        }
    // No spread and no chance above: exactly the level.
    spawns->MinLevelSpread = 0;
    spawns->NormalItemAboveLevelChance = 0.0f;
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(spawns->RollItemLevel(30, 0, 0, 0, -1000.0f, 3, false, 0.0f), 30);
}

TEST_F(ItemGenerationTest, MoneyComesAtItsShareAndFixedEntriesStayOrdinary)
{
    // With 2500 rolls the standard error of a share is at most 0.5 / 50 = 0.01, so the tolerance
    // of 0.03 leaves three of them. Rolls without an item still count in the total.
    constexpr int kRolls = 2500;
    int money = 0;
    for (int i = 0; i < kRolls; ++i)
    {
        const auto item = Generate(*spawns, 5, true, nullptr, 0, 0);
        if (item && item->GetEntry() == spawns->moneyEntry)
        {
            ++money;
            EXPECT_GT(item->StackCount, 0);
        }
    }
    EXPECT_NEAR(double(money) / kRolls, g_gameData->MoneyChance, 0.03);

    DatabaseEntry* sword = g_database->FindEntry("ItemSword");
    DatabaseEntry* potion = g_database->FindEntry("ItemHealthPotion");
    for (int i = 0; i < 30; ++i)
    {
        // A fixed entry doesn't turn into a unique or an artifact: the sword is asked for at
        // Legendary and stops at VeryRare. The potion drops to Normal and carries no modifiers,
        // even with Rare as the minimum.
        const auto blade = Generate(*spawns, 10, false, sword, ItemRarity::Legendary, ItemRarity::Legendary);
        ASSERT_NE(blade, nullptr);
        EXPECT_EQ(blade->GetEntry(), sword);
        EXPECT_EQ(blade->Rarity, int(ItemRarity::VeryRare));
        const auto drink = Generate(*spawns, 10, false, potion, ItemRarity::Rare, ItemRarity::Legendary);
        ASSERT_NE(drink, nullptr);
        EXPECT_EQ(drink->Rarity, int(ItemRarity::Normal));
        EXPECT_TRUE(drink->MagicModifiers.empty());
    }
}

TEST_F(ItemGenerationTest, RaritiesPickTheirTablesAndModifierCounts)
{
    for (int i = 0; i < 40; ++i)
    {
        // Unique with a unique table: a unique piece; Legendary falls to the artifacts.
        const auto unique = Generate(*spawns, 12, false, nullptr, ItemRarity::Unique, ItemRarity::Unique);
        if (unique)
        {
            EXPECT_TRUE(DatabaseEntry::GetBool(unique->GetEntry(), "Unique")) << unique->GetEntry()->Name();
        }
        // A guard item comes at its own chance whatever the rarity asked: the vendors' guard of the level.
        const auto legendary = Generate(*spawns, 22, false, nullptr, ItemRarity::Legendary, ItemRarity::Legendary);
        if (legendary && !legendary->IsGuardItem())
        {
            EXPECT_TRUE(legendary->IsSpecialRarity()) << legendary->GetEntry()->Name();
        }
        // Rare asks for its two random modifiers.
        const auto rare = Generate(*spawns, 10, false, nullptr, ItemRarity::Rare, ItemRarity::Rare);
        // An item with room for fewer than two modifiers could not hold both, so it is passed
        // over.
        if (rare && rare->MaxModifiers >= 2)
        {
            // Modifiers that the entry itself names are subtracted, leaving the random ones: three
            // in all with one from the entry makes two.
            EXPECT_EQ(int(rare->MagicModifiers.size()) - rare->CountEntryModifierNames(),
                      g_gameData->ItemRandomMagicModifiers[ItemRarity::Rare])
                << Describe(*rare);
            // Rare is a lower bound here, as the finished item may rank higher than the rarity
            // asked for.
            EXPECT_GE(rare->Rarity, int(ItemRarity::Rare));
        }
    }

    // A full item asked for one more modifier gets none and is kept.
    Item ring;
    ring.SetEntry(g_database->FindEntry("ItemRing"));
    ASSERT_EQ(ring.MaxModifiers, 2);
    ASSERT_TRUE(ring.AddMagicModifier(g_database->FindEntry("ModifierOfTheBear"), -1.0f, false));
    ASSERT_TRUE(ring.AddMagicModifier(g_database->FindEntry("ModifierMighty"), -1.0f, false));
    // Both places are taken, so nothing can be added, yet the call reports success. Callers can't
    // read true as a sign that the item gained a modifier.
    EXPECT_TRUE(spawns->AddRarityModifiers(&ring, ItemRarity::Uncommon, 5));
    EXPECT_EQ(ring.MagicModifiers.size(), 2u);
    // Asked for nothing: success; a table that yields nothing: failure.
    Item plain;
    plain.SetEntry(g_database->FindEntry("ItemSword"));
    EXPECT_TRUE(spawns->AddRarityModifiers(&plain, ItemRarity::Normal, 5));
    // Prefixes and suffixes are separate sources, so both tables have to be empty before the call
    // can fail.
    spawns->GetTable(SpawnSystem::PrefixModifiers).Clear();
    spawns->GetTable(SpawnSystem::SuffixModifiers).Clear();
    EXPECT_FALSE(spawns->AddRarityModifiers(&plain, ItemRarity::Rare, 5));
}

TEST_F(ItemGenerationTest, MoneyAndCraftingFollowTheirAmounts)
{
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(spawns->CreateMoney(10, -100), nullptr);
    const std::unique_ptr<Item> coins(spawns->CreateMoney(10, 100));
    ASSERT_NE(coins, nullptr);
    EXPECT_GT(coins->StackCount, 0);

    EXPECT_EQ(spawns->CreateCraftingItem(1.0f, 50, 0), nullptr); // below every base value
    // The first argument is a worth to be matched and the second a level limit: 400 finds the ruby
    // at level 50, and the same worth finds nothing at level 5.
    const std::unique_ptr<Item> gems(spawns->CreateCraftingItem(400.0f, 50, 0));
    ASSERT_NE(gems, nullptr);
    EXPECT_EQ(gems->GetEntry()->Name(), "ItemRuby");
    EXPECT_EQ(spawns->CreateCraftingItem(400.0f, 5, 0), nullptr); // the ruby lies above level 5
}

TEST_F(ItemGenerationTest, OneSeedGivesTheSameItemsInTwoProcesses)
{
    const auto digest = [this] {
        // Seeding inside the digest makes each run start from the same state, whatever was rolled
        // before. The separate process keeps the first run's changes in memory from reaching the
        // second.
        random.random.Seed(0, 1234);
        std::string text;
        for (int i = 0; i < 150; ++i)
            if (const auto item = Generate(*spawns, 1 + i % 30, true, nullptr, 0, 8))
                text += Describe(*item);
            else
                text += "none\n";
        return text;
    };
    const std::string child = RunInChildProcess(digest);
    const std::string here = digest();
    // 150 misses would make only 150 * 5 = 750 characters, so passing 1000 proves that real items
    // were compared.
    EXPECT_GT(here.size(), 1000u);
    EXPECT_EQ(child, here);
}

// A guard item among the generated ones is the vendors' own: a guard of a level, with a price and an
// upkeep, where a bare contract would be worth nothing to a covenant's house.
TEST_F(ItemGenerationTest, AGeneratedGuardItemHasALevelAndAWorth)
{
    GameData& data = *g_gameData;
    const float money = data.MoneyChance, crafting = data.CraftingItemChance, guard = data.GuardItemChance;
    // With money and crafting off and the guard chance at 1, each item made has to be a guard.
    data.MoneyChance = data.CraftingItemChance = 0.0f;
    data.GuardItemChance = 1.0f;
    std::vector<std::unique_ptr<Item>> made;
    for (const int level : {3, 12, 30})
        for (int i = 0; i < 5; ++i)
            made.push_back(Generate(*spawns, level, false, nullptr, 0, 0));
    // The chances go back before the first ASSERT, which would return from the test and leave them
    // changed for later ones.
    data.MoneyChance = money;
    data.CraftingItemChance = crafting;
    data.GuardItemChance = guard;
    int guards = 0;
    for (const std::unique_ptr<Item>& item : made)
    {
        if (!item)
            continue;
        ASSERT_TRUE(item->IsGuardItem()) << Describe(*item);
        ++guards;
        EXPECT_GT(item->ItemLevel, 0) << Describe(*item);
        EXPECT_GT(item->GetValue(true), 0) << Describe(*item);
    }
    // Empty rolls are skipped above, so without this count a run that made nothing would pass.
    EXPECT_GT(guards, 0);
}
