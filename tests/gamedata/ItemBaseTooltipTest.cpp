// Golden texts of item tooltips for the local player.
#include "gamedata/ItemBase.h"

#include "gamedata/EntityBase.h"
#include "gamedata/ItemTestSupport.h"
#include "gamedata/Money.h"
#include "support/TestViewer.h"

#include <gtest/gtest.h>

using namespace itemtest;

namespace
{
// The arguments of a tooltip call, by name.
struct Shown
{
    bool forSale = false;
    bool gamble = false;
    bool repurchase = false;
    bool vendorOpen = false;
    bool inspectOnly = false;
    bool tomeKnown = false;
    bool actionsBlocked = false;
    bool showSellValue = false;
    bool showHints = false;
    bool goldName = false;
    bool fullValueAsSell = false;
    // With type 9 and rarity 0 the text has no crafting lines: the exact texts below are built
    // with these defaults and hold none.
    int craftingType = 9;
    int craftingRarity = 0;
};

// Keeps its own database instead of the one ItemTest loads, because these texts also need
// tooltips.gdb. The seeded Random still comes from the base class, and each test gets a fresh
// viewer, so changes to its stats, skills or inventory do not carry over.
class ItemBaseTooltipTest : public ItemTest
{
protected:
    // Replaces ItemTest::SetUp without calling it. The database has to be in place before
    // GameData::Create, the order that ItemTest::Load keeps too, and the numbers written into
    // GameData afterwards replace what the fixture texts gave.
    void SetUp() override
    {
        m_database = std::make_unique<gamedatatest::ScopedDatabase>(std::initializer_list<gamedatatest::SubDatabaseText>{
            ItemFixture("gamesystem.gdb"), ItemFixture("items.gdb"), ItemFixture("tooltips.gdb")});
        GameData::Create();
        // A fatal check, so that SetUp stops here instead of going through a null pointer below.
        ASSERT_NE(g_gameData, nullptr);
        viewer.stats.Set(CharacterStat::Level, 5);
        viewer.stats.Set(CharacterStat::Strength, 10);
        viewer.stats.Set(CharacterStat::Money, 1000000);
        GameData& d = *g_gameData;
        // Minimum and maximum are made equal, so there is a single sell percentage and a single
        // repair percentage and no range to pick from.
        d.MinSellPercent = d.MaxSellPercent = 0.25f;
        d.MinRepairCostPercent = d.MaxRepairCostPercent = 0.5f;
        d.GamblePriceMult = 2.0f;
    }
    void TearDown() override { m_database.reset(); }

    // Returns just what GetTooltip writes into an empty string, so a call that writes nothing
    // gives "". The four flags after fullValueAsSell stay false in these tests.
    std::string Tooltip(ItemBase* item, const Shown& s = {})
    {
        std::string out;
        ItemBase::GetTooltip(item, &viewer, nullptr, s.forSale, s.gamble, s.repurchase, s.vendorOpen, s.inspectOnly,
                             s.tomeKnown, s.actionsBlocked, s.showSellValue, s.showHints, s.goldName,
                             s.fullValueAsSell, false, false, false, false, s.craftingType, s.craftingRarity, out);
        return out;
    }

    // Expected amounts go through the same formatter and mostly the item's own getters. The texts
    // therefore pin which price stands on which line, while the amounts themselves are checked in
    // the value tests.
    static std::string Money(int amount) { return FormatMoney(amount, true); }

    TestViewer viewer;

private:
    // Separate from the private member of the same name in ItemTest, which stays empty here
    // because Load does not run.
    std::unique_ptr<gamedatatest::ScopedDatabase> m_database;
};
} // namespace

TEST_F(ItemBaseTooltipTest, AWeaponShowsDamageSpeedAndWhatTheViewerLacks)
{
    auto sword = MakeItem("TipGreatSword");
    // Three quarters are left, so the durability line has neither the colour nor the word that the
    // worn mail gets below. In the damage lines, the middle of 6 and 10 is 8, and 8 / 2.00 gives
    // the 4.0 per second.
    sword->Durability = 30;
    // Physical damage base x speed; the viewer's Strength 10 is short of 12 and the class knows no
    // two-handed swords.
    EXPECT_EQ(Tooltip(sword.get()),
              "^f007^c146$$TipGreatSword$$^c145"
              "\n$$ItemTypeHandBoth$$    $$BasicType$$: $$BasicTypeSwordTwoHanded$$"
              "\n^g000"
              "\n$$Durability$$ 30 / 40"
              "\n$$Twohanded$$"
              "\n$$XtoYDamage~<6@@10@@>~$$     $$Speed$$ 2.00"
              "\n4.0 $$DamagePerSecond$$"
              "\n$$RequiresLevel$$ 3"
              "^c001\n$$Requires$$ 12 $$Strength$$^c145$$LowAttributeHave~<10@@>~$$"
              "^c001\n$$RequiresWeaponSkillTwoHandedSword$$^c145"
              "\n$$RetailValue$$: " +
                  Money(sword->GetValue(false)));

    // A weapon that highlights both damage stats marks its damage-per-second line once.
    for (const std::vector<int>& marked : {std::vector<int>{CharacterStat::MinDamage},
                                           std::vector<int>{CharacterStat::MaxDamage},
                                           std::vector<int>{CharacterStat::MinDamage, CharacterStat::MaxDamage}})
    {
        sword->HighlightStats = marked;
        // The searched text reaches from the opening codes to the line break right after the
        // closing ones. Marking the line twice would put a second pair of closing codes before
        // that break, and the match would fail.
        EXPECT_NE(Tooltip(sword.get()).find("^f001^c061\n4.0 $$DamagePerSecond$$^c145^f002\n"), std::string::npos)
            << Tooltip(sword.get());
    }
    sword->HighlightStats.clear();

    // Once the viewer qualifies nothing is red; a weapon speed of 1 leaves no damage line at all.
    viewer.stats.Set(CharacterStat::Strength, 12);
    // Strength 12 exactly meets the requirement of 12, and this adds the missing weapon skill;
    // those were the two red lines above. Level 5 already covered the required 3.
    viewer.allowed.insert(ItemRequirement::WeaponSwordTwoHanded);
    sword->WeaponSpeed = 1.0f;
    const std::string qualified = Tooltip(sword.get());
    EXPECT_EQ(qualified.find("^c001"), std::string::npos) << qualified;
    EXPECT_EQ(qualified.find("XtoYDamage"), std::string::npos) << qualified;
    EXPECT_EQ(qualified.find("DamagePerSecond"), std::string::npos) << qualified;
}

TEST_F(ItemBaseTooltipTest, BodyArmourShowsStatLinesAndTheVendorsPrices)
{
    auto mail = MakeItem("TipMail");
    mail->Durability = 10; // below a quarter: worn
    // The sell, repair and retail prices start from this cached value.
    mail->CachedValue = 2000;
    mail->StatChanges.Set(CharacterStat::Dexterity, -3);
    mail->StatPercentChanges.Set(CharacterStat::Vitality, 10);
    mail->StatPercentChanges.Set(CharacterStat::Spirit, -10);
    // With the skill allowed, the armour skill line stays plain, while the Dexterity line next to
    // it is still red.
    viewer.allowed.insert(ItemRequirement::ArmorMail);
    Shown vendor;
    // An open vendor together with hints brings in the sell hint, the sell value and the repair
    // cost, none of which the sword's text has. Forty of the fifty durability points are missing,
    // so there is something to repair.
    vendor.vendorOpen = true;
    vendor.showHints = true;
    EXPECT_EQ(Tooltip(mail.get(), vendor),
              "^f007^c146$$TipMail$$^c145"
              "\n$$ItemTypeChest$$    $$BasicType$$: $$BasicTypeMailArmor$$"
              "\n^g000"
              "^c005\n$$Durability$$ 10 / 50 ($$ItemWorn$$)^c145"
              "\n30 $$armor$$"
              "^c005\n-3 $$Dexterity$$^c145"         // a flat loss in yellow
              "\n+10% $$Vitality$$\n"                // a percent gain, no colour
              "^c005\n-9% $$Spirit$$\n^c145"         // -10 percent: 1 / 1.1 - 1
              "^c001\n$$Requires$$ 4 $$Dexterity$$^c145$$LowAttributeHave~<0@@>~$$" // lowered by 3
              "\n$$RequiresArmorSkillMail$$"
              "^c008\n\n$$PressKeyOrDropOntoVendorToSell$$^c145"
              "\n$$SellValue$$: " +
                  Money(mail->GetSellValue()) + "\n$$RepairCost$$: " + Money(mail->GetRepairCost()) +
                  "\n$$RetailValue$$: ^f001" + Money(mail->GetValue(false)) + "^f007"); // better than nothing worn
}

TEST_F(ItemBaseTooltipTest, AGemWithTwoModifiersFitsArmourOrWeaponAndSaysWhereEachBonusWorks)
{
    auto gem = MakeItem("TipGem", {{"ModOfFire", 0.5f}, {"ModWarding", 0.5f}});
    // Set by hand because an item that counts as unidentified gets a short text without stat
    // lines, as the scroll below shows.
    gem->Identified = true;
    // ModWarding works in armour and ModOfFire in weapons, so the gem fits either, and the bonuses
    // tied to one kind of host carry a note. The fire resistance line has none.
    EXPECT_EQ(Tooltip(gem.get()),
              "^f007^c061$$TipGem$$ $$ModWarding$$^c145"
              "\n$$SocketRequirementArmorOrWeapon$$"
              "\n^g000"
              "\n20 $$armor$$"
              "\n+20 $$Armor$$ ($$OnlyOnArmor$$)"
              "^c005\n-20% $$ResistanceFire$$\n^c145" // -0.25: 1 / 1.25 - 1
              "\n+$$XtoYDamageType~<2@@4@@$$Fire$$@@>~$$ ($$OnlyOnWeapons$$)"
              "\n$$RetailValue$$: " +
                  Money(gem->GetValue(false)));

    // One modifier: its own requirement, and no "only on" notes.
    auto warding = MakeItem("TipGem", {{"ModWarding", 0.5f}});
    warding->Identified = true;
    const std::string one = Tooltip(warding.get());
    // The $$ right after Armor keeps the longer SocketRequirementArmorOrWeapon from matching.
    EXPECT_NE(one.find("\n$$SocketRequirementArmor$$\n"), std::string::npos) << one;
    // The shared beginning covers both notes, OnlyOnArmor and OnlyOnWeapons.
    EXPECT_EQ(one.find("OnlyOn"), std::string::npos) << one;
}

TEST_F(ItemBaseTooltipTest, ASetListsItsPiecesTwoALineAndLightsWhatIsWorn)
{
    // This helm is a second copy that is not worn itself; the count below stays at 2 and does not
    // become 3.
    auto helm = MakeItem("TipSetHelm");
    // release() ends the test's ownership, so the test must not delete the piece after this.
    viewer.inventory.SetItem(InventoryGroupIndex::Equipment, 0, MakeItem("TipSetHelm").release(), false, true);
    viewer.inventory.SetItem(InventoryGroupIndex::Equipment, 9, MakeItem("TipSetBoots").release(), false, true);
    // Carried in the main group but not worn, so the belt stays in the dim ^c032 and does not
    // raise the count.
    viewer.inventory.SetItem(InventoryGroupIndex::Main, 0, MakeItem("TipSetBelt").release(), false, true);
    // The lit pieces use ^c008 and the others ^c032. The helm stands alone on its line, and the
    // line breaks then fall after every second piece.
    EXPECT_EQ(Tooltip(helm.get()),
              "^f007^c146$$TipSetHelm$$^c145"
              "\n$$ItemTypeHead$$"
              "\n^g000"
              "^c008\n\n$$TipSetName$$ $$Set$$^c145: "
              "^c008$$TipSetHelm$$^c145, \n"
              "^c032$$TipSetGloves$$^c145, ^c008$$TipSetBoots$$^c145, \n"
              "^c032$$TipSetBelt$$^c145, ^c032$$TipSetRing$$^c145\n"
              "^c008\n$$WithXItems~<2@@>~$$:\n^c145"    // two of five worn: the partial bonus holds
              "^c032\n$$WithAllXItems~<5@@>~$$:\n^c145" // the full one does not
              "\n$$RetailValue$$: " +
                  Money(helm->GetValue(false)));
}

TEST_F(ItemBaseTooltipTest, UnidentifiedLootSaysWhatToDoWithIt)
{
    auto scroll = MakeItem("TipScroll");
    // The head ends by opening ^c008, which each action line closes with ^c145, so the four texts
    // differ in that one line.
    const std::string head = "^f007^c000$$Dusty$$ $$TipScroll$$^c145\n$$Rarity$$: ^c146$$RarityNormal$$^c145^c008";
    EXPECT_EQ(Tooltip(scroll.get()), head + "\n$$RightClickToIdentify$$^c145");
    Shown inspect;
    inspect.inspectOnly = true;
    EXPECT_EQ(Tooltip(scroll.get(), inspect), head + "\n$$Unidentified$$^c145");
    // Being in the loot group outweighs inspectOnly: the same arguments now offer looting instead
    // of just saying that the scroll is unidentified.
    scroll->Group = InventoryGroupIndex::Loot;
    EXPECT_EQ(Tooltip(scroll.get(), inspect), head + "\n$$RightClickToLoot$$^c145");
    Shown blocked;
    // The scroll is still in the loot group, yet with actions blocked the text goes back to the
    // identify line.
    blocked.actionsBlocked = true;
    EXPECT_EQ(Tooltip(scroll.get(), blocked), head + "\n$$RightClickToIdentify$$^c145");
}

TEST_F(ItemBaseTooltipTest, AViewerWithoutInventoryOrStatsGetsNoText)
{
    auto sword = MakeItem("TipGreatSword");
    viewer.withInventory = false;
    // A marker that shows the string is left alone, not cleared. The Tooltip helper cannot show
    // that, since it starts from an empty string.
    std::string out = "kept";
    ItemBase::GetTooltip(sword.get(), &viewer, nullptr, false, false, false, false, false, false, false, false, false,
                         false, false, false, false, false, false, 9, 0, out);
    EXPECT_EQ(out, "kept");
    // The inventory is given back so that the missing stats alone stop the text.
    viewer.withInventory = true;
    viewer.withStats = false;
    EXPECT_EQ(Tooltip(sword.get()), "");
    // The null viewer is tried with the same marker, which must survive this call as well.
    ItemBase::GetTooltip(sword.get(), nullptr, nullptr, false, false, false, false, false, false, false, false, false,
                         false, false, false, false, false, false, 9, 0, out);
    EXPECT_EQ(out, "kept");
}

TEST_F(ItemBaseTooltipTest, AGambleOfferTheViewerCannotAffordShowsOnlyTheRedLabelAndPrice)
{
    auto sword = MakeItem("TipGreatSword");
    sword->CachedValue = 300;
    viewer.stats.Set(CharacterStat::Money, 0);
    Shown gamble;
    gamble.forSale = true;
    gamble.gamble = true;
    const int price = sword->GetGamblePrice();
    // At a price of 0 an empty purse would be enough, and the unaffordable case would not be
    // reached.
    ASSERT_GT(price, 0);
    // The name is the bare BaseName without a colour code, and no stat line follows. The red ^c001
    // covers the price label and ends before the amount.
    EXPECT_EQ(Tooltip(sword.get(), gamble), "^f007" + sword->BaseName + "^c008\n$$RightClickToGambleOn$$^c145" +
                                                "^c001\n$$GamblePrice$$: ^c145" + Money(price));
}

TEST_F(ItemBaseTooltipTest, SpecialLinesOfStatsAndDynamicStats)
{
    auto rock = MakeItem("ItemPlain");
    rock->Identified = true;
    rock->PowerLoad = 5;
    rock->StatChanges.Set(CharacterStat::PowerLoad, 5);
    rock->DynamicStatMults[DynamicCharacterStat::EscapeNotice] = 0.5f;
    // Dynamic changes are already in percent, so 2.5 prints as 2.5%, while the multiplier 0.5
    // above is a fraction and prints as 50.0%.
    rock->DynamicStatChanges[DynamicCharacterStat::CriticalHit] = 2.5f;
    Shown forSale;
    forSale.forSale = true;
    const std::string text = Tooltip(rock.get(), forSale);
    // Each special line is searched for by itself, so the rest of the text may change without
    // breaking this test.
    EXPECT_NE(text.find("^c147\n+5 $$PowerLoad$$^c145\n"), std::string::npos) << text; // no race-slot line
    EXPECT_NE(text.find("\n$$XChanceOfDynamicStat~<2.5%@@$$CriticalHit$$@@>~$$"), std::string::npos) << text;
    EXPECT_NE(text.find("\n-50.0% $$EscapeNotice$$"), std::string::npos) << text; // a gain in notice reads as a loss
}

TEST_F(ItemBaseTooltipTest, CrewShowItsPayAndSellValueWithoutAVendor)
{
    auto deckhand = MakeItem("TipDeckhand");
    // For crew the durability pair is shown as health, here 10 / 10.
    deckhand->Durability = 10;
    deckhand->MaxDurability = 10;
    deckhand->CrewHappiness = 60.0f;
    const std::string text = Tooltip(deckhand.get());
    EXPECT_NE(text.find("\n$$CrewHealth$$ 10 / 10"), std::string::npos) << text;
    EXPECT_NE(text.find("\n$$CrewHappiness$$: ^c00260.0^c145"), std::string::npos) << text;
    // The pay and sell lines must follow each other directly. Only the label of the sell value is
    // compared, not its amount.
    EXPECT_NE(text.find("\n$$CrewPayCost$$: " + Money(deckhand->GetCrewBaseCost()) + "\n$$SellValue$$: "),
              std::string::npos)
        << text;
}

TEST_F(ItemBaseTooltipTest, CraftingCostsCompareWithTheViewersCraftingStat)
{
    GameData& d = *g_gameData;
    // All three types cost the same 40, so the different outcomes below come from the type, the
    // viewer's stat and the item, not from the cost.
    d.CraftingBaseCost[CraftingType::RepairWeapon] = 40.0f;
    d.CraftingBaseCost[CraftingType::AddGemSlot] = 40.0f;
    d.CraftingBaseCost[CraftingType::RandomizeNumbers] = 40.0f;
    auto sword = MakeItem("TipGreatSword");
    // 10 is short of the cost of 40, which turns the cost line red; the item level line after it
    // stays plain.
    viewer.stats.Set(CharacterStat::CraftingRepairWeapon, 10);
    Shown craft;
    craft.craftingType = CraftingType::RepairWeapon;
    std::string text = Tooltip(sword.get(), craft);
    EXPECT_NE(text.find("\n\n^c001$$CraftingCostRepairWeapon~<40@@100.0%@@>~$$^c145\n$$CraftingItemLevel$$: 4"),
              std::string::npos)
        << text;

    // No crafting stat holds what randomising the numbers takes: the line is never red.
    craft.craftingType = CraftingType::RandomizeNumbers;
    text = Tooltip(sword.get(), craft);
    EXPECT_NE(text.find("\n\n$$CraftingCostRandomizeNumbers~<40@@100.0%@@>~$$\n$$CraftingItemLevel$$: 4"),
              std::string::npos)
        << text;

    // A gem slot is only cut into armour or weapons.
    auto ring = MakeItem("TipSetRing");
    craft.craftingType = CraftingType::AddGemSlot;
    text = Tooltip(ring.get(), craft);
    // Gem slots do have a base cost here, so the lines are missing because of the ring. The
    // searched word begins both the cost and the item level labels.
    EXPECT_EQ(text.find("Crafting"), std::string::npos) << text;
}
