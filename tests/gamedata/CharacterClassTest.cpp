/*
 * Checks what a CharacterClass takes from its entry and base entry, and the answers it derives
 * from that: display names, bonus text, equipment slots and attribute conversions. The fixture
 * loads one database of classes, skill trees and items, and the tests fetch classes by entry name
 * from the global game data. Messages written while loading are kept in a log, which some tests
 * search for the complaints that bad names or mismatched lists should cause.
 */
#include "gamedata/CharacterClass.h"

#include "content/Database.h"
#include "core/ColorTable.h"
#include "core/EnumNames.h"
#include "gamedata/CovenantTestSupport.h"
#include "gamedata/GameEnums.h"
#include "gamedata/ItemBase.h"
#include "gamedata/SkillTree.h"
#include "gamedata/StatArray.h"
#include "support/TestItem.h"

#include <gtest/gtest.h>

#include <memory>

using covenanttest::CovenantFixture;

namespace
{
class CharacterClassTest : public CovenantFixture
{
protected:
    // The color table is installed before the load, so that a color name such as the warrior's
    // PowerColor can be looked up when the classes are read.
    void SetUp() override
    {
        g_colorTable = &colors;
        Load("classes.gdb", "classes");
    }
    // The base class tears down first, while the color table is still in place: the reverse of the
    // order in SetUp().
    void TearDown() override
    {
        CovenantFixture::TearDown();
        g_colorTable = nullptr;
    }

    // A missing class is reported as a failure and replaced by a blank one, so the test goes on
    // with wrong values instead of following a null pointer.
    const CharacterClass& Class(const char* name) const
    {
        const CharacterClass* found = g_gameData->FindCharacterClass(name);
        EXPECT_NE(found, nullptr) << name;
        static const CharacterClass none;
        return found ? *found : none;
    }
    // Makes a separate item for each call, so a test can change its fields without affecting other
    // items of the same entry.
    std::unique_ptr<TestItem> Item(const char* entryName) const
    {
        auto item = std::make_unique<TestItem>();
        item->SetEntry(Entry(entryName));
        return item;
    }

    ColorTable colors;
};
} // namespace

TEST_F(CharacterClassTest, ReadsTheClassWithInheritance)
{
    const CharacterClass& warrior = Class("ClassWarrior");
    EXPECT_EQ(warrior.Name, "Warrior");
    EXPECT_EQ(warrior.BaseClassIndex, Class("ClassPlayer").ClassIndex); // by the display name of its entry
    EXPECT_FLOAT_EQ(warrior.DamageMultPerStr, 1.5f);                   // stored as a fraction
    EXPECT_EQ(warrior.HealthPerVit, 5.0f);                              // inherited
    EXPECT_EQ(warrior.BaseAttributes, (std::array<int, 6>{14, 10, 10, 7, 10, 1}));
    EXPECT_EQ(warrior.GetBaseAttribute(3), 7);
    // Six attributes are stored, at indices 0 to 5; an index past them reads 0 instead of running
    // off the array.
    EXPECT_EQ(warrior.GetBaseAttribute(6), 0);
    EXPECT_EQ(warrior.StartingHull, 0);
    EXPECT_EQ(warrior.EndingHull, -1);
    EXPECT_EQ(warrior.Covenant, Entry("CovenantRiders"));
    EXPECT_EQ(warrior.PowerColor, colors.FindByName("Blue"));
    EXPECT_EQ(warrior.Surface[EquipedLocation::HandPrimary], 3);
    EXPECT_EQ(warrior.Surface[EquipedLocation::None], 1);
    EXPECT_EQ(warrior.CombatEffect[AttackSoundType::CrushingBlow], "effectCrush");
    EXPECT_EQ(warrior.CombatEffect[AttackSoundType::HitComponentBig], "effectBigHit");
    // Type 13 is the last one with a name, and 14 shows that a number beyond it gives an empty
    // string.
    EXPECT_EQ(CharacterClass::GetAttackSoundTypeName(13), "HitComponentBig");
    EXPECT_EQ(CharacterClass::GetAttackSoundTypeName(14), "");

    // Known trees stay in the order given; the unknown one is dropped.
    ASSERT_EQ(warrior.SkillTrees.size(), 2u);
    EXPECT_EQ(warrior.SkillTrees[1], g_gameData->FindSkillTree("TreeShield"));
    // Without stats the index counts through the class's own list, and one past its end gives
    // null.
    EXPECT_EQ(warrior.GetSkillTree(1, nullptr), warrior.SkillTrees[1]);
    EXPECT_EQ(warrior.GetSkillTree(2, nullptr), nullptr);
    EXPECT_TRUE(warrior.AllowsItemRequirement(ItemRequirement::None));
    EXPECT_TRUE(warrior.AllowsItemRequirement(ItemRequirement::Shield));
    EXPECT_FALSE(warrior.AllowsItemRequirement(ItemRequirement::WeaponBow));
    // An unknown requirement name is logged and becomes None.
    EXPECT_EQ(Class("ClassCentaur").ItemRequirements, (std::vector<int>{ItemRequirement::None}));
    // Even though the bad requirement has been turned into None, the message must still name what
    // the text said.
    EXPECT_NE(log.find("Unknown ItemRequirement name Lance"), std::string::npos) << log;

    // Bound to an entry, absent keys read 0 or false; only a class never bound keeps the constructor's.
    const CharacterClass& mage = Class("ClassMage");
    EXPECT_FALSE(mage.CanRegenPower);
    EXPECT_EQ(mage.MaxPower, 0);
    EXPECT_EQ(mage.Scale, 0.0f);
    // No SetEntry() call here, so these are the constructor's values: the flags are on and
    // MaxPower and BaseClassIndex are -1.
    const CharacterClass unbound;
    EXPECT_TRUE(unbound.CanRegenPower && unbound.CanDrainPower && unbound.Male);
    EXPECT_EQ(unbound.MaxPower, -1);
    EXPECT_EQ(unbound.Scale, 1.0f);
    EXPECT_EQ(unbound.BaseClassIndex, -1);
}

// The two numbers after the stats choose a tree for each half of the name, and -1 leaves that half
// to the stats. With 3 and 5 stored, (-1, -1) gives trees 3 and 5, Fire / Storm; (0, -1) replaces
// only the first half, giving Sword / Storm; (1, 2) ignores both stats.
TEST_F(CharacterClassTest, DisplayNameJoinsTheChosenTrees)
{
    const CharacterClass& mage = Class("ClassMage");
    StatArray stats(kCharacterStatCount);
    stats.Set(CharacterStat::SkillTree1, 3);
    stats.Set(CharacterStat::SkillTree2, 5);
    EXPECT_EQ(mage.GetDisplayName(&stats, -1, -1), "Fire / Storm");
    EXPECT_EQ(mage.GetDisplayName(&stats, 0, -1), "Sword / Storm");
    EXPECT_EQ(mage.GetDisplayName(&stats, 1, 2), "Bow / Shield");
    EXPECT_EQ(mage.GetDisplayName(nullptr, -1, -1), "Mage"); // nothing chosen yet
    // Index 99 matches no tree, so the name falls back to that of the class, just as it does
    // without stats.
    stats.Set(CharacterStat::SkillTree1, 99);
    stats.Set(CharacterStat::SkillTree2, 99);
    EXPECT_EQ(mage.GetDisplayName(&stats, -1, -1), "Mage");
    // Even valid tree numbers passed in directly have no effect on a class that doesn't let its
    // trees be chosen.
    EXPECT_EQ(Class("ClassWarrior").GetDisplayName(&stats, 3, 5), "Warrior"); // no chosen trees
    // The lookup by display name ignores case: the class is called Mage.
    EXPECT_EQ(g_gameData->FindCharacterClassByDisplayName("mage"), &mage);
}

// The text lists only what differs from the reference entry. The warrior's attributes of 14 and 7
// appear as +4 and -3 because the reference has 10 in both places; factors are shown as
// percentages. The names between $$ marks stay in the result as they are.
TEST_F(CharacterClassTest, BonusTextAgainstTheReferenceClass)
{
    const DatabaseEntry* reference = Entry("ClassPlayer");
    EXPECT_EQ(Class("ClassWarrior").GetBonusText(reference),
              "$$ClassBonus$$\n"
              "  +4 $$Strength$$\n"
              "  -3 $$Intelligence$$\n"
              "  +50% $$DamageMultPerStr$$\n"
              "  +50% $$DefensePerDex$$\n");
    // A class equal to the reference still gets the heading, followed by a line that says there is
    // no bonus.
    EXPECT_EQ(Class("ClassTwin").GetBonusText(reference), "$$ClassBonus$$\n$$ClassBonusNone$$");
    const std::string centaur = Class("ClassCentaur").GetBonusText(reference);
    EXPECT_NE(centaur.find("  -10 $$Strength$$\n"), std::string::npos) << centaur;
    EXPECT_NE(centaur.find("  -100% $$PowerPerInt$$\n"), std::string::npos) << centaur;
    // Special slots add a line for each item type, after their own wording and without a number.
    EXPECT_NE(centaur.find("  $$ItemHorseshoesBonus$$\n  $$ItemLanceBonus$$\n"), std::string::npos) << centaur;
    // Without a reference only the slots can differ.
    EXPECT_EQ(Class("ClassWarrior").GetBonusText(nullptr), "$$ClassBonus$$\n$$ClassBonusNone$$");
}

// Listed slots fall into two kinds: those with an item type, which accept that type, anything
// derived from it and an empty hand, and those marked unavailable, which refuse even null. Once a
// class lists slots, the ordinary slots it leaves out refuse items too.
TEST_F(CharacterClassTest, EquipSlotsTakeOnlyTheirTypeAndDerivedTypes)
{
    const CharacterClass& centaur = Class("ClassCentaur");
    const auto lance = Item("ItemLance");
    const auto fineLance = Item("ItemLanceFine");
    const auto sword = Item("ItemSword");
    struct Case
    {
        // The range matters at both ends: a slot number past the last one accepts the item, while
        // a negative one is refused.
        int slot;
        const ItemBase* item;
        bool usable;
    };
    const Case cases[] = {
        {EquipedLocation::HandPrimary, lance.get(), true},
        {EquipedLocation::HandPrimary, fineLance.get(), true}, // derives from the slot's type
        {EquipedLocation::HandPrimary, sword.get(), false},
        {EquipedLocation::HandPrimary, nullptr, true},
        {EquipedLocation::Feet, nullptr, false}, // listed as unavailable
        {EquipedLocation::Head, sword.get(), false},  // not listed
        {22, sword.get(), true},                      // beyond the slots
        {-1, nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(centaur.CanUseEquipSlot(c.slot, c.item), c.usable) << c.slot;
    EXPECT_EQ(centaur.GetRaceSpecificSlotType(EquipedLocation::HandPrimary), Entry("ItemLance"));
    // Being listed is what counts here: Feet is unavailable but still race specific, while Head is
    // refused without being listed.
    EXPECT_TRUE(centaur.HasRaceSpecificEquipSlot(EquipedLocation::Feet));
    EXPECT_FALSE(centaur.HasRaceSpecificEquipSlot(EquipedLocation::Head));
    EXPECT_EQ(centaur.GetRaceSpecificSlotType(-1), nullptr);
    // The pick is random, so it is repeated to give a wrongly included type a chance to show up.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(centaur.PickRandomRaceSpecificSlotType(), Entry("ItemLance")); // the base-only type is left out

    // A class that lists no slot, and one whose lists disagree, take everything everywhere.
    EXPECT_EQ(log.find("RaceSpecificEquipSlot stuff doesn't match\n"), log.rfind("RaceSpecificEquipSlot stuff"));
    // The comparison above would also hold if neither search found anything. Together the two
    // checks mean that the message was logged exactly once.
    EXPECT_NE(log.find("RaceSpecificEquipSlot stuff doesn't match\n"), std::string::npos) << log;
    for (const char* name : {"ClassWarrior", "ClassMismatched"})
    {
        const CharacterClass& plain = Class(name);
        EXPECT_FALSE(plain.HasRaceSpecificSlots()) << name;
        for (int slot = 0; slot < CharacterClass::kEquipLocations; ++slot)
            EXPECT_TRUE(plain.CanUseEquipSlot(slot, sword.get())) << name << slot;
        // With nothing to choose from, the pick must return null without drawing, or it would
        // shift every later result of stream 0.
        const uint32_t before = random.GetState(0);
        EXPECT_EQ(plain.PickRandomRaceSpecificSlotType(), nullptr);
        EXPECT_EQ(random.GetState(0), before);
    }

    // An item that names the classes allowed to use it.
    const auto restricted = Item("ItemSword");
    // Set on this one item only. The class restriction applies even to a class without special
    // slots, which would otherwise take the item anywhere.
    restricted->RequiredClasses = {Entry("ClassMage")};
    EXPECT_FALSE(Class("ClassWarrior").CanUseEquipSlot(EquipedLocation::HandPrimary, restricted.get()));
    EXPECT_TRUE(Class("ClassMage").CanUseEquipSlot(EquipedLocation::HandPrimary, restricted.get()));
}

// Each conversion is (factor + bonus) x attribute, rounded down to a whole number. For dexterity
// 10 that is 1.75 x 10 = 17.5, which gives 17.
TEST_F(CharacterClassTest, AttributeConversionsScaleByTheFactorAndBonus)
{
    const CharacterClass& warrior = Class("ClassWarrior");
    EXPECT_EQ(warrior.GetAttackFromDexterity(10, 0.25f), 17); // (1.5 + 0.25) x 10
    EXPECT_EQ(warrior.GetDefenseFromDexterity(7, 0.0f), 21);
    // The factor is 3, so a bonus of -4 makes it -1 and the result -3: a negative result isn't
    // raised to 0.
    EXPECT_EQ(warrior.GetDefenseFromDexterity(3, -4.0f), -3);
    EXPECT_EQ(warrior.GetHealthFromVitality(3, 0.1f), 15); // floor(5.1 x 3)
    EXPECT_EQ(warrior.GetPowerFromIntelligence(2, 0.0f), 6);
    // The warrior's factor for power from spirit is 0, so no amount of spirit gives any.
    EXPECT_EQ(warrior.GetPowerFromSpirit(9, 0.0f), 0);
    // A factor of 1 plus the bonus of 0.5, times 4.
    EXPECT_EQ(warrior.GetAttackFromSpirit(4, 0.5f), 6);
}
