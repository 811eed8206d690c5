// The items and magic modifiers of the build's own packed starter content: every item is made as the
// spawn code makes it, rolled, and comes back the same from its record, without a line in the log.
#include "gamedata/StarterGameData.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/EnumNames.h"
#include "core/MessageBuffer.h"
#include "core/Random.h"
#include "gamedata/GameData.h"
#include "gamedata/ItemTestSupport.h"
#include "gamedata/MagicModifier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

using namespace itemtest;

namespace
{
class StarterItemsTest : public StarterGameDataTest
{
protected:
    void SetUp() override { random.random.Seed(0, 31337u); }

    ScopedRandom random{1u};
};
} // namespace

TEST_F(StarterItemsTest, EveryItemIsMadeRolledAndRoundTripped)
{
    const std::vector<DatabaseEntry*> items = EntriesOfType("Item");
    const std::vector<DatabaseEntry*> modifiers = EntriesOfType("MagicModifier");
    ASSERT_GE(items.size(), 30u);
    std::set<int> types;
    std::set<int> rarities;
    int magic = 0;
    testing::internal::CaptureStderr();
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        DatabaseEntry* entry = items[i];
        SCOPED_TRACE(entry->Name());
        TestItem item;
        item.SetEntry(entry);
        // As the spawn code does: none, one or two random modifiers that the item accepts.
        int added = 0;
        for (DatabaseEntry* modifier : modifiers)
            if (added < int(i % 3) && item.AddMagicModifier(modifier, -1.0f, false))
                ++added;
        magic += added > 0;
        item.ApplyMagicModifiers();
        item.RollInstanceValues();
        types.insert(item.ItemType);
        rarities.insert(item.Rarity);
        EXPECT_FALSE(item.Name.empty());
        EXPECT_GE(item.Durability, 0);
        EXPECT_LE(item.Durability, item.GetMaxDurability());

        for (bool byName : {false, true})
        {
            MessageBuffer sent;
            sent.bitPacked = !byName;
            item.Write(sent, byName);
            MessageBuffer received;
            received.bitPacked = sent.bitPacked;
            received.data = sent.data;
            received.bitCount = sent.bitCount;
            TestItem copy;
            ASSERT_TRUE(copy.Read(received, byName, kSavedFileVersion, false));
            ExpectSameItem(item, copy);
        }
    }
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log, "");
    EXPECT_GE(magic, 10);

    // Weapons for one and two hands, a bow, a shield, armour for every slot, potions, a key, a bag.
    for (int type : {ItemType::HandPrimary, ItemType::HandEither, ItemType::HandBoth, ItemType::Ranged,
                     ItemType::HandSecondary, ItemType::Head, ItemType::Neck, ItemType::Shoulders, ItemType::Back,
                     ItemType::Chest, ItemType::Wrists, ItemType::Hands, ItemType::Waist, ItemType::Legs,
                     ItemType::Feet, ItemType::Ring, ItemType::Potion, ItemType::Bag, ItemType::Other})
        EXPECT_EQ(types.count(type), 1u) << kItemTypeNames[type];
    for (int rarity : {ItemRarity::Normal, ItemRarity::Uncommon, ItemRarity::Rare, ItemRarity::Set, ItemRarity::Unique,
                       ItemRarity::Artifact, ItemRarity::Legendary})
        EXPECT_EQ(rarities.count(rarity), 1u) << kItemRarityNames[rarity];
}

TEST_F(StarterItemsTest, SpecialItemsAndModifiersAreWhatTheySay)
{
    // Every modifier has its definition, and each gives something.
    const std::vector<DatabaseEntry*> modifiers = EntriesOfType("MagicModifier");
    ASSERT_GE(modifiers.size(), 15u);
    int prefixes = 0;
    for (DatabaseEntry* entry : modifiers)
    {
        EXPECT_NE(g_gameData->FindMagicModifierByEntry(entry), nullptr) << entry->Name();
        EXPECT_FALSE(DatabaseEntry::GetString(entry, "Name").empty()) << entry->Name();
        prefixes += DatabaseEntry::GetBool(entry, "Prefix");
    }
    EXPECT_GE(prefixes, 5);
    EXPECT_LE(prefixes, int(modifiers.size()) - 5);

    // The unique's quality variant shows the ordinary item's name as its base.
    const auto polished = ReadItem("ItemCrown-Polished");
    EXPECT_EQ(polished->Rarity, ItemRarity::Unique);
    EXPECT_EQ(polished->QualityName, "Polished");
    EXPECT_EQ(polished->BaseName, "$$ItemCirclet$$");
    EXPECT_EQ(ModifierNames(*polished), (std::vector<std::string>{"ModifierKingly", "ModifierOfTheBear"}));
    EXPECT_EQ(ReadItem("ItemRingOfKings-Legendary")->BaseName, "$$ItemRing$$");

    // The set and its bonuses.
    const auto hood = ReadItem("ItemWandererHood");
    EXPECT_EQ(hood->Rarity, ItemRarity::Set);
    EXPECT_EQ(hood->SetItemCount, 2);
    EXPECT_NE(hood->SetPartialBonus, nullptr);
    EXPECT_NE(hood->SetFullBonus, nullptr);

    // The gem burns in a weapon without its own speed.
    auto ruby = MakeItem("ItemRuby");
    EXPECT_GT(ruby->MinDamage[DamageType::Fire], 0);
    EXPECT_EQ(ruby->EgoLevel, 10);

    // A weapon with a fire prefix deals fire damage; a potion heals at its level.
    auto sword = MakeItem("ItemSword", {{"ModifierFlaming", 0.5f}});
    EXPECT_GT(sword->GetMaxDamage(DamageType::Fire), 0);
    EXPECT_GT(sword->GetDps(false), 0.0f);
    EXPECT_EQ(sword->PrefixName, "$$ModifierFlaming$$");
    const auto potion = ReadItem("ItemHealthPotion");
    EXPECT_NE(potion->UseEffect, nullptr);
    EXPECT_EQ(potion->MinHealthGain, 25);
    EXPECT_EQ(ReadItem("ItemKeyBasic")->KeyNames, std::vector<std::string>{"KeyBasic"});
    EXPECT_EQ(ReadItem("ItemPouch")->Size, 8);
}

TEST_F(StarterItemsTest, BagsKeysInstallTimesAndValues)
{
    // Bags of several sizes, none beyond the 34 slots a network update sends.
    std::set<int> sizes;
    for (DatabaseEntry* entry : EntriesOfType("Item"))
        if (DatabaseEntry::GetString(entry, "ItemType") == "Bag")
        {
            const int size = ReadItem(entry->Name())->Size;
            EXPECT_GT(size, 0) << entry->Name();
            EXPECT_LE(size, 34) << entry->Name();
            sizes.insert(size);
        }
    EXPECT_GE(sizes.size(), 3u);

    const auto key = ReadItem("ItemSkeletonKey");
    EXPECT_TRUE(key->HasKeyName("keybasic"));
    EXPECT_TRUE(key->HasKeyName("KeyIron"));

    // The talisman and the amulet share an exclusive group and install over time.
    const auto talisman = ReadItem("ItemTalisman");
    EXPECT_EQ(talisman->ExclusiveItemGroup, ReadItem("ItemAmulet")->ExclusiveItemGroup);
    EXPECT_GT(talisman->ExclusiveItemGroup, 0);
    EXPECT_FLOAT_EQ(talisman->GetInstallTime(nullptr), 2.0f);
    EXPECT_GT(ReadItem("ItemChainShirt")->InstallTimeMax, 0.0f);

    // Every sellable item is worth something and shows a name.
    for (const char* name : {"ItemSword", "ItemChainShirt", "ItemPouch", "ItemBackpack", "ItemRuby", "ItemAmulet"})
    {
        auto item = MakeItem(name);
        EXPECT_GT(item->GetValue(false), 0) << name;
        EXPECT_GT(item->GetSellValue(), 0) << name;
        EXPECT_FALSE(item->GetDisplayName(true, true).empty()) << name;
    }
}

// Every item the game can make shows an icon in the item slots: a picture that exists in the content,
// drawn in a colour that is not black (the slot multiplies the picture by the item's colour).
TEST_F(StarterItemsTest, EveryItemHasAnIconInAVisibleColour)
{
    for (DatabaseEntry* entry : EntriesOfType("Item"))
    {
        SCOPED_TRACE(entry->Name());
        TestItem item;
        item.SetEntry(entry);
        ASSERT_FALSE(item.TextureName.empty());
        EXPECT_TRUE(std::filesystem::exists(std::string(LIFESTONE_SOURCE_DIR "/Assets/") + item.TextureName))
            << item.TextureName;
        EXPECT_GT(std::max({item.Color[0], item.Color[1], item.Color[2]}), 0.0f);
    }
}
