// The items fixture (tests/fixtures/items) loaded into a database and GameData for each test, with a
// seeded Random, and helpers that make items and compare them field by field.
#pragma once

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "gamedata/GameData.h"
#include "gamedata/GameDataTestSupport.h"
#include "gamedata/ItemBase.h"
#include "support/ScopedRandom.h"
#include "support/TestItem.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace itemtest
{
inline gamedatatest::SubDatabaseText ItemFixture(const std::string& name)
{
    std::ifstream in(std::string(LIFESTONE_FIXTURES_DIR) + "/items/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    std::stringstream text;
    text << in.rdbuf();
    return {name, text.str(), -1};
}

inline DatabaseEntry* Entry(const std::string& name)
{
    DatabaseEntry* entry = g_database->FindEntry(name);
    EXPECT_NE(entry, nullptr) << name;
    return entry;
}

// An item bound to its entry with a given seed: read, not yet given random modifiers or rolled.
inline std::unique_ptr<TestItem> ReadItem(const std::string& name, uint32_t seed = 1234u)
{
    auto item = std::make_unique<TestItem>();
    item->Seed = seed;
    item->SetEntry(Entry(name));
    return item;
}

// A new item as the spawn code makes it: read, given modifiers, applied and rolled.
inline std::unique_ptr<TestItem> MakeItem(const std::string& name,
                                          const std::vector<std::pair<std::string, float>>& modifiers = {},
                                          uint32_t seed = 1234u)
{
    auto item = ReadItem(name, seed);
    for (const auto& [modifier, quality] : modifiers)
        EXPECT_TRUE(item->AddMagicModifier(Entry(modifier), quality, true)) << modifier;
    item->ApplyMagicModifiers();
    item->RollInstanceValues();
    return item;
}

inline std::vector<std::string> ModifierNames(const ItemBase& item)
{
    std::vector<std::string> names;
    for (const AppliedModifier& m : item.MagicModifiers)
        names.push_back(m.Entry ? m.Entry->Name() : "(none)");
    return names;
}

// Every field that the definition, the modifiers or the rolls set.
inline void ExpectSameItem(const ItemBase& a, const ItemBase& b)
{
    EXPECT_EQ(a.GetEntry(), b.GetEntry());
    EXPECT_EQ(a.Seed, b.Seed);
    EXPECT_EQ(a.MagicModifiers, b.MagicModifiers);
    EXPECT_EQ(a.EntryModifierCount, b.EntryModifierCount);
    EXPECT_EQ(a.Rarity, b.Rarity);
    EXPECT_EQ(a.PrefixName, b.PrefixName);
    EXPECT_EQ(a.SuffixName, b.SuffixName);
    EXPECT_EQ(a.StatChanges.values, b.StatChanges.values);
    EXPECT_EQ(a.StatPercentChanges.values, b.StatPercentChanges.values);
    EXPECT_EQ(a.DynamicStatChanges, b.DynamicStatChanges);
    EXPECT_EQ(a.DynamicStatMults, b.DynamicStatMults);
    EXPECT_EQ(a.CovenantMults, b.CovenantMults);
    EXPECT_EQ(a.MinDamage, b.MinDamage);
    EXPECT_EQ(a.MaxDamage, b.MaxDamage);
    EXPECT_EQ(a.Armor, b.Armor);
    EXPECT_EQ(a.Defense, b.Defense);
    EXPECT_EQ(a.PowerLoad, b.PowerLoad);
    EXPECT_EQ(a.SpellDamageMult, b.SpellDamageMult);
    EXPECT_EQ(a.DamageMult, b.DamageMult);
    EXPECT_EQ(a.ArmorMult, b.ArmorMult);
    EXPECT_EQ(a.DurabilityMult, b.DurabilityMult);
    EXPECT_EQ(a.Durability, b.Durability);
    EXPECT_EQ(a.MaxDurability, b.MaxDurability);
    EXPECT_EQ(a.MinLevel, b.MinLevel);
    EXPECT_EQ(a.EgoLevel, b.EgoLevel);
    EXPECT_EQ(a.ItemLevel, b.ItemLevel);
    EXPECT_EQ(a.StatRequirements, b.StatRequirements);
    EXPECT_EQ(a.RequirementsMult, b.RequirementsMult);
    EXPECT_EQ(a.StackCount, b.StackCount);
    EXPECT_EQ(a.IsIdentified(), b.IsIdentified()); // the network sends what a client may see
    EXPECT_EQ(a.BaseValue, b.BaseValue);
    EXPECT_EQ(a.OnHitSkill, b.OnHitSkill);
    EXPECT_EQ(a.OnHitSkillChance, b.OnHitSkillChance);
    EXPECT_EQ(a.EnemyTypes, b.EnemyTypes);
    EXPECT_EQ(a.SocketsAdded, b.SocketsAdded);
    EXPECT_EQ(a.Cursed, b.Cursed);
    EXPECT_EQ(a.Ego, b.Ego);
    EXPECT_EQ(a.InternalMagicFind, b.InternalMagicFind);
    EXPECT_EQ(a.CrewHappiness, b.CrewHappiness);
    EXPECT_EQ(a.MagicRequirements, b.MagicRequirements);
    EXPECT_EQ(a.HighlightItemAttributes, b.HighlightItemAttributes);
    EXPECT_EQ(a.BaseName, b.BaseName);
}

// The fixture database and GameData, a seeded Random and the captured log of the load.
class ItemTest : public testing::Test
{
protected:
    void SetUp() override { Load(); }
    void TearDown() override { m_database.reset(); }

    void Load()
    {
        m_database.reset();
        m_database = std::make_unique<gamedatatest::ScopedDatabase>(
            std::initializer_list<gamedatatest::SubDatabaseText>{ItemFixture("gamesystem.gdb"),
                                                                 ItemFixture("items.gdb")});
        GameData::Create();
        ASSERT_NE(g_gameData, nullptr);
    }

    ScopedRandom random{2024u};

private:
    std::unique_ptr<gamedatatest::ScopedDatabase> m_database;
};
} // namespace itemtest
