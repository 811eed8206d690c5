/*
 * Checks how an item's colour, display name and default equipment slot follow from its type and
 * definition, without making an item. The colour and name tests load the small definitions in
 * kItems into a scoped database, put a bare GameData beside it and look entries up by name, so the
 * database has to stay alive for the whole test. The slot test needs neither, because it is a
 * plain mapping from type to location. Tables of cases drive the colour and slot tests, and a
 * failure prints the type concerned.
 */
#include "gamedata/ItemDefinitionRules.h"

#include "content/DatabaseEntry.h"
#include "core/EnumNames.h"
#include "core/Strings.h"
#include "gamedata/GameData.h"
#include "gamedata/GameDataTestSupport.h"

#include <gtest/gtest.h>

using namespace gamedatatest;

namespace
{
// Most definitions up to Junk carry a single field that a colour rule looks at, and Junk carries
// none. Gift has two, to show which one wins, and the three wands differ by one field each. The
// swords and lasers serve the name test, where LaserMk2 has nothing but its base.
constexpr const char* kItems = "Key\n{\nType Item\nKeyName Gate\n}\n"
                               "Gift\n{\nType Item\nUseOnPickup 1\nKeyName Gate\n}\n"
                               "Gem\n{\nType Item\nFitsIntoSocket 1\n}\n"
                               "Offering\n{\nType Item\nGiftReputationChange 0.5\n}\n"
                               "Bomb\n{\nType Item\nCanBeThrown 1\n}\n"
                               "Flask\n{\nType Item\nCanBeFilled 1\n}\n"
                               "Wand\n{\nType Item\nCanBeUsed 1\nWeapon 1\n}\n"
                               "EndlessWand\n{\nType Item\nCanBeUsed 1\nWeapon 1\nInfiniteUses 1\n}\n"
                               "HeldWand\n{\nType Item\nCanBeUsed 1\nWeapon 1\nMustBeEquippedToUse 1\n}\n"
                               "Idol\n{\nType Item\nCantBeRepaired 1\n}\n"
                               "Junk\n{\nType Item\n}\n"
                               "Sword\n{\nType Item\nName Sword\nQualityName QualityGood\nTechVersion 3\n}\n"
                               "PlainSword\n{\nType Item\nName Sword\nTechVersion 0\n}\n"
                               "Laser\n{\nType Item\nName Laser\nTechVersion 22\n}\n"
                               "LaserMk2\n{\nBase Laser\n}\n";
} // namespace

TEST(ItemDefinitionRulesTest, ItemColorsFollowTypeEntryAndRarity)
{
    ScopedDatabase db({Text(kItems)});
    g_gameData = new GameData();
    // Gives each rarity a colour of its own, 100 plus its number, so that a rarity colour cannot
    // be mistaken for the fixed ^c000 and ^c061.
    for (int rarity = 0; rarity < ItemRarityConstants::kRarities; ++rarity)
        g_gameData->ItemColor[size_t(rarity)] = FormatString("^c%03d", 100 + rarity);
    // Counts on ItemRarity::Rare being 3, which the loop above turned into 100 + 3.
    const std::string rare = "^c103";
    auto entry = [&db](const char* name) { return db.database.FindEntry(name); };

    struct Case
    {
        int type;
        // Null stands for an item without a definition.
        const char* entry;
        int rarity;
        std::string expected;
    };
    // Potion, bag, food and crafting rows expect a fixed colour, while a guard takes its rarity's
    // colour when Rare but not when Normal. A usable weapon gets ^c061 unless it has infinite uses
    // or must be equipped. The last row shows that a chest piece ignores the UseOnPickup that
    // decides for Other.
    const Case cases[] = {
        {ItemType::Potion, nullptr, ItemRarity::Legendary, "^c000"},
        {ItemType::Bag, nullptr, ItemRarity::Rare, "^c000"},
        {ItemType::Food, nullptr, ItemRarity::Rare, "^c061"},
        {ItemType::Crafting, nullptr, ItemRarity::Normal, "^c061"},
        {ItemType::Guard, nullptr, ItemRarity::Normal, "^c000"},
        {ItemType::Guard, nullptr, ItemRarity::Rare, rare},
        {ItemType::Relic, "Idol", ItemRarity::Rare, "^c061"},
        {ItemType::Relic, "Junk", ItemRarity::Rare, rare},
        // Other: "UseOnPickup" comes before "KeyName".
        {ItemType::Other, "Gift", ItemRarity::Rare, "^c061"},
        {ItemType::Other, "Key", ItemRarity::Rare, "^c000"},
        {ItemType::Other, "Gem", ItemRarity::Rare, "^c061"},
        {ItemType::Other, "Offering", ItemRarity::Rare, "^c061"},
        {ItemType::Other, "Bomb", ItemRarity::Rare, "^c000"},
        {ItemType::Other, "Flask", ItemRarity::Rare, "^c000"},
        {ItemType::Other, "Wand", ItemRarity::Rare, "^c061"},
        {ItemType::Other, "EndlessWand", ItemRarity::Rare, rare},
        {ItemType::Other, "HeldWand", ItemRarity::Rare, rare},
        {ItemType::Other, "Junk", ItemRarity::Rare, rare},
        {ItemType::Other, nullptr, ItemRarity::Rare, rare},
        {ItemType::Chest, "Gift", ItemRarity::Rare, rare},
    };
    for (const Case& c : cases)
        EXPECT_EQ(g_gameData->GetItemColorCode(c.type, c.entry ? entry(c.entry) : nullptr, c.rarity),
                  c.expected)
            << kItemTypeNames[c.type] << " " << (c.entry ? c.entry : "none") << " rarity " << c.rarity;
    // A rarity outside the table gives an empty code.
    EXPECT_EQ(g_gameData->GetRarityColorCode(99), "");
}

TEST(ItemDefinitionRulesTest, DefinitionDisplayNames)
{
    ScopedDatabase db({Text(kItems)});
    g_gameData = new GameData();
    auto name = [&db](const char* entry)
    { return g_gameData->GetDefinitionDisplayName(db.database.FindEntry(entry)); };
    // The quality word is wrapped in $$ and put first, and version 3 becomes III.
    EXPECT_EQ(name("Sword"), "$$QualityGood$$ Sword III");
    // Version 0 and a missing quality word add nothing, not even a space.
    EXPECT_EQ(name("PlainSword"), "Sword");
    // Version 22 has no numeral here, so a question mark takes its place.
    EXPECT_EQ(name("Laser"), "Laser ?");
    EXPECT_EQ(name("LaserMk2"), "Laser ?"); // fields are inherited
    EXPECT_EQ(g_gameData->GetDefinitionDisplayName(nullptr), "");
}

TEST(ItemDefinitionRulesTest, DefaultEquipLocations)
{
    struct Case
    {
        int type;
        int location;
    };
    // Ring and Jewelry go to the slot numbered 1. HandEither gives None, while Bag, Guard and
    // Other give HandPrimary, so that result alone does not mean the item is a weapon.
    const Case cases[] = {
        {ItemType::Head, EquipedLocation::Head},
        {ItemType::Feet, EquipedLocation::Feet},
        {ItemType::Wrists, EquipedLocation::Wrists},
        {ItemType::Ring, EquipedLocation::Ring1},
        {ItemType::Jewelry, EquipedLocation::Jewelry1},
        {ItemType::HandSecondary, EquipedLocation::HandSecondary},
        {ItemType::HandEither, EquipedLocation::None},
        {ItemType::Ranged, EquipedLocation::Ranged},
        {ItemType::HandPrimary, EquipedLocation::HandPrimary},
        {ItemType::HandBoth, EquipedLocation::HandPrimary},
        {ItemType::Bag, EquipedLocation::HandPrimary},
        {ItemType::Guard, EquipedLocation::HandPrimary},
        {ItemType::Other, EquipedLocation::HandPrimary},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ItemTypeToEquipLocation(c.type), c.location) << kItemTypeNames[c.type];
}
