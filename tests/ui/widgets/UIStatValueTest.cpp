/*
 * Tests how the stat widget turns stored numbers into menu text. Most tests build the widget
 * directly, name its stat with SetStat, write numbers into a TestUIGameView, and compare the whole
 * string from BuildValueText, GetSourceText or GetHighlightText; the first loads it from menu text
 * instead. A UIEnvironment is created first in each test, and the view has to be filled before the
 * call that reads it. The expected strings keep their $$...$$ keys untranslated and their ^c
 * colour codes visible, so they check the raw text, blank lines included.
 */
#include "ui/widgets/UIStatValue.h"

#include "core/EnumNames.h"
#include "core/GameTime.h"
#include "gamedata/GameData.h"
#include "gamedata/Hull.h"
#include "gamedata/Money.h"
#include "support/TestUIGameView.h"
#include "ui/UIEnums.h"
#include "ui/UITestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using uitest::UIEnvironment;

// Reads one StatValue block from menu text.
UIStatValue* LoadStat(UIEnvironment& env, const std::string& keys)
{
    // The keys are placed inside a single StatValue block, so the widget under test is the menu's
    // front one. A failed load, an empty menu or another widget type gives nullptr, which the
    // callers assert on before using the pointer.
    UIMenu* menu = env.Load("s", "name S\nStatValue\n{\n" + keys + "\n}\n");
    return menu && !menu->widgets.empty() ? dynamic_cast<UIStatValue*>(menu->widgets.front()) : nullptr;
}
} // namespace

TEST(UIStatValueTest, TheStatLineNamesTheTableAndUpToTwoIndices)
{
    UIEnvironment env;
    UIStatValue* health = LoadStat(env, "entityType PlayerClient\nstat Other Health MaxHealth\ndivider /\n"
                                        "maxedColor Green\nshowStat 0");
    ASSERT_NE(health, nullptr);
    EXPECT_EQ(health->statType, StatType::Other);
    EXPECT_EQ(health->statIndex, StatOtherIndex::Health);
    EXPECT_EQ(health->secondStatIndex, StatOtherIndex::MaxHealth);
    EXPECT_EQ(health->statName, "Health");
    EXPECT_EQ(health->divider, "/");
    EXPECT_EQ(health->maxedColor, int(ColorType::Green));
    EXPECT_FALSE(health->showStat);
    // Both loads in this test name their menu S, so the first menu is taken out before the second
    // is loaded. The health pointer is not used after this.
    env.ui.RemoveMenu(health->menu);

    UIStatValue* strength = LoadStat(env, "stat Normal Strength");
    ASSERT_NE(strength, nullptr);
    EXPECT_EQ(strength->statIndex, int(CharacterStat::Strength));
    // -1 stands for "no second stat"; the line named only one index.
    EXPECT_EQ(strength->secondStatIndex, -1);
}

TEST(UIStatValueTest, ValuesReadTheWidgetsTableAndZeroOutsideIt)
{
    UIEnvironment env;
    TestUIGameView view;
    UIStatValue w;
    w.entityType = UIEntity::PlayerClient;
    w.SetStat("Fun", "WeakestMonsterKilledBy", "");
    view.Set(UIEntity::PlayerClient, StatType::Fun, w.statIndex, 7);
    // The last slot of the table holds 3, so a read past the end that was clamped to the last
    // entry would show up as 3 instead of 0.
    view.Set(UIEntity::PlayerClient, StatType::Fun, kCharacterFunStatCount - 1, 3);
    // GetStatValue takes an offset from the widget's own stat index, while GetStatValueAt takes an
    // index into the table itself. Both have to check the bounds.
    EXPECT_EQ(w.GetStatValue(0), 7);
    // Offsets past the end of the table (the +36 .. +47 of the monster texts) read 0.
    EXPECT_EQ(w.GetStatValue(47), 0);
    EXPECT_EQ(w.GetStatValueAt(kCharacterFunStatCount), 0);
    EXPECT_EQ(w.GetStatValueAt(-1), 0);
    // An unknown stat name gives None, past the last stat: 0.
    UIStatValue unknown;
    unknown.entityType = UIEntity::PlayerClient;
    unknown.SetStat("Normal", "Strenght", "");
    EXPECT_EQ(unknown.statIndex, int(CharacterStat::None));
    EXPECT_EQ(unknown.GetStatValue(0), 0);
    // A covenant stat on the player client is 0, whatever the mirrors hold.
    UIStatValue covenant;
    covenant.entityType = UIEntity::PlayerClient;
    covenant.SetStat("Covenant", "Money", "");
    // The 99 is stored so that the 0 below proves the table is not read for this entity, and not
    // just that it was empty.
    view.Set(UIEntity::PlayerClient, StatType::Covenant, covenant.statIndex, 99);
    EXPECT_EQ(covenant.GetStatValue(0), 0);
    // The zombie threat is the game client's, its second value the constant.
    UIStatValue zombies;
    zombies.SetStat("Other", "ZombieThreat", "ZombieThreat");
    view.zombieThreat = 12.9f;
    // The float is cut, not rounded: 12.9 gives 12.
    EXPECT_EQ(zombies.GetStatValue(0), 12);
}

TEST(UIStatValueTest, EveryConversionHasItsText)
{
    UIEnvironment env;
    TestUIGameView view;
    UIStatValue w;
    w.entityType = UIEntity::PlayerClient;
    w.SetStat("Normal", "Power", "MaxPower");
    // Writes both numbers a case needs. The slot after Power is also MaxPower, so the second
    // number serves the conversions that show or divide by the second stat as well as those that
    // read the value at offset 1.
    auto set = [&](int value, int second)
    {
        view.Set(UIEntity::PlayerClient, StatType::Normal, CharacterStat::Power, value);
        view.Set(UIEntity::PlayerClient, StatType::Normal, CharacterStat::Power + 1, second);
    };
    struct Case
    {
        int conversion;
        int value;
        int second; // also the value at offset 1
        std::string text;
    };
    // The float conversions take hundredths: 1234 is 12.34, shown as 12.3 or 12.34, and 123456 is
    // 1234.56, shown as 1,234.6. DynamicMult takes hundredths of a percent and shows the distance
    // from 100%: 11550 is 115.5%, so +15.5%, and 9000 is 90%, so -10.0%. Percent divides by the
    // second stat, 30 of 200 being 15%, and a second stat of 0 gives 0% instead of a division by
    // zero.
    const Case cases[] = {
        {StatConversionType::None, 1234567, 2000, "1,234,567 / 2,000"},
        {StatConversionType::Money, 12345, 0, FormatMoney(12345, true)},
        {StatConversionType::MoneyShort, 12345, 0, FormatMoneyShort(12345)},
        {StatConversionType::CovenantMoney, 40, 0, "40 $$Crystals$$"},
        {StatConversionType::Float, 1234, 0, "12.3"},
        {StatConversionType::Float2, 1234, 0, "12.34"},
        {StatConversionType::LargeFloat, 123456, 0, "1,234.6"},
        {StatConversionType::TimeInTwoStats, 90000, 1, FormatDurationShort(1, 90000)},
        {StatConversionType::MonsterType, 3, 0, ""}, // no saved monster without the game client
        {StatConversionType::Percent, 30, 200, "15%"},
        {StatConversionType::Percent, 25, 0, "0%"},
        {StatConversionType::FloatPercent, 1234, 0, "12.34%"},
        {StatConversionType::DynamicMult, 11550, 0, "+15.5%"},
        {StatConversionType::DynamicMult, 9000, 0, "-10.0%"},
        {StatConversionType::Level, 12, 0, "$$LevelAbrev$$ 12"},
        {StatConversionType::LargeNumber, 1234567, 0, "1,234,567"},
        {StatConversionType::SimplePlusAndPercent, 5, 0, "+5%"},
        {StatConversionType::SimplePlusAndPercent, -5, 0, "-5%"},
    };
    // The divider stays set for every case, but a second value does not always bring it out: the
    // Percent row has 200 as its second value and still shows only 15%.
    w.divider = "/";
    for (const Case& c : cases)
    {
        // One widget is reused for all rows, so BuildValueText must take the conversion and the
        // values afresh at each call.
        w.conversionType = c.conversion;
        set(c.value, c.second);
        EXPECT_EQ(w.BuildValueText(false, true), c.text) << EnumToName(c.conversion, kStatConversionTypeNames);
    }
}

TEST(UIStatValueTest, ColoursWrapTheValueAndMaxedIsMarkedOnRequest)
{
    UIEnvironment env;
    TestUIGameView view;
    UIStatValue health;
    health.entityType = UIEntity::PlayerClient;
    health.SetStat("Other", "Health", "MaxHealth");
    health.divider = "/";
    health.maxedColor = ColorType::Green;
    view.Set(UIEntity::PlayerClient, StatType::Other, StatOtherIndex::Health, 200);
    view.Set(UIEntity::PlayerClient, StatType::Other, StatOtherIndex::MaxHealth, 200);
    // With Health against MaxHealth, CanIncrease is true at 200 of 200 and false at 150. The maxed
    // colour and the mark appear and vanish together with it.
    EXPECT_TRUE(health.CanIncrease());
    // Read the string as ^c002, then "200 / 200", then ^c145: the code has three digits and the
    // value follows without a gap. Green opens with ^c002, and ^c145 closes the coloured part.
    EXPECT_EQ(health.BuildValueText(false, true), "^c002200 / 200^c145");
    EXPECT_EQ(health.BuildValueText(true, true), "^c002200 / 200 (maxed)^c145");
    // With false as the second argument the maxed colour is left out, although the stat is still
    // full.
    EXPECT_EQ(health.BuildValueText(false, false), "200 / 200");
    view.Set(UIEntity::PlayerClient, StatType::Other, StatOtherIndex::Health, 150);
    EXPECT_FALSE(health.CanIncrease());
    EXPECT_EQ(health.BuildValueText(true, true), "150 / 200");

    // Strength raised by more than its base and its skills' points shows in the raised colour.
    UIStatValue strength;
    strength.entityType = UIEntity::PlayerClient;
    strength.SetStat("Normal", "Strength", "");
    strength.increasedColor = ColorType::Green;
    view.Set(UIEntity::PlayerClient, StatType::Normal, CharacterStat::BaseStrength, 10);
    view.Set(UIEntity::PlayerClient, StatType::Normal, CharacterStat::Strength, 1500);
    // The raised colour needs a value above base plus skill points, here 10 + 5 = 15; 1500 is well
    // above it.
    view.skillBonus[CharacterStat::Strength] = 5;
    EXPECT_EQ(strength.BuildValueText(false, true), "^c0021,500^c145");
    strength.showName = true;
    EXPECT_EQ(strength.BuildValueText(false, true), "^c002$$Strength$$^c145");
    // The number is back in place of the name although showName is still set, and the raised
    // colour stays, unlike the maxed colour in the health case. The string is ^c002 followed by
    // 1,500.
    EXPECT_EQ(strength.BuildValueText(true, false), "^c0021,500^c145");
}

TEST(UIStatValueTest, TheBuyBackCostIsGreenWhenAffordable)
{
    UIEnvironment env;
    TestUIGameView view;
    UIStatValue strength;
    strength.entityType = UIEntity::PlayerClient;
    strength.SetStat("Normal", "Strength", "");
    EXPECT_EQ(strength.GetSourceText(UITextSource::DecreaseAttributeMoney, 0, ""), ""); // no class
    view.hasClass = true;
    // The class's base and the character's own base are both 10, so no bought point lies between
    // them. The price therefore comes out as 0, which counts as affordable though the test gives
    // the player no money.
    view.classBase[CharacterStat::Strength] = 10;
    view.Set(UIEntity::PlayerClient, StatType::Normal, CharacterStat::BaseStrength, 10);
    EXPECT_TRUE(strength.CanDecrease()); // at the class's base value
    EXPECT_EQ(strength.GetSourceText(UITextSource::DecreaseAttributeMoney, 0, ""),
              "$$CostToDecrease$$:^c002\n  $$Money$$: " + FormatMoney(0, true) + "^c145");
    // A source the widget does not handle gives an empty text, even when the class and the stat
    // are set.
    EXPECT_EQ(strength.GetSourceText(UITextSource::None, 0, ""), "");
}

// The explanation of an attribute: what the current value gives and what the next point would, the
// widget's own text instead of the name, and nothing for a character without a class.
TEST(UIStatValueTest, AttributesExplainTheirValueAndTheNextPoint)
{
    UIEnvironment env;
    TestUIGameView view;
    UIStatValue strength;
    strength.entityType = UIEntity::PlayerClient;
    strength.SetStat("Normal", "Strength", "");
    view.Set(UIEntity::PlayerClient, StatType::Normal, CharacterStat::Strength, 10);
    view.Set(UIEntity::PlayerClient, StatType::Normal, CharacterStat::BaseStrength, 10);
    std::string text, extra;
    EXPECT_FALSE(strength.GetHighlightText(0, 0, text, extra)); // no class
    view.hasClass = true;
    // The class float is a share per point: 10 points at 0.01 give +10.0%, and the next point, 11,
    // gives +11.0%.
    view.classFloats["DamageMultPerStr"] = 0.01f;
    // The text is not cleared after the refused call above, so the exact comparison also shows
    // that the refusal wrote nothing into it.
    ASSERT_TRUE(strength.GetHighlightText(0, 0, text, extra));
    EXPECT_EQ(text, "$$Strength$$\n$$StrengthDesc$$\n\n$$BaseAmount$$: 10\n$$CurrentAmount$$: 10\n"
                    "  +10.0% $$Damage$$\n\n$$StatAt$$ 11 $$Strength$$:\n  +11.0% $$Damage$$\n");

    // Vitality shows its health line even when a point gives nothing; the own text opens and closes.
    UIStatValue vitality;
    vitality.entityType = UIEntity::PlayerClient;
    vitality.SetStat("Normal", "Vitality", "");
    vitality.highlightText = "$$Hardy$$";
    // Cleared between calls, so the comparison holds only what the next call produced.
    text.clear();
    ASSERT_TRUE(vitality.GetHighlightText(0, 0, text, extra));
    // The widget's own text takes the place of both the name and the description line: there is no
    // $$VitalityDesc$$ here. With no stat set, the current value is 0 and the next point is 1.
    EXPECT_EQ(text, "$$Hardy$$\n\n$$BaseAmount$$: 0\n$$CurrentAmount$$: 0\n  +0 $$Health$$\n\n"
                    "$$StatAt$$ 1 $$Vitality$$:\n  +0 $$Health$$\n$$Hardy$$");
}

TEST(UIStatValueTest, RatesAndCovenantMoneyExplainThemselves)
{
    UIEnvironment env;
    TestUIGameView view;
    view.hasClass = true;
    UIStatValue power;
    power.entityType = UIEntity::PlayerClient;
    power.SetStat("Normal", "Power", "");
    view.Set(UIEntity::PlayerClient, StatType::Normal, CharacterStat::Power, 40);
    // The regeneration is kept in hundredths, so 250 is printed as 2.50 per second.
    view.Set(UIEntity::PlayerClient, StatType::Normal, CharacterStat::TempPowerRegen, 250);
    std::string text, extra;
    ASSERT_TRUE(power.GetHighlightText(0, 0, text, extra));
    // Power has no heading, only the value between blank lines. A key with arguments is written
    // $$Key~<argument@@>~$$, with @@ closing each argument, and the tests below use the same form.
    EXPECT_EQ(text, "\n40\n\n$$RegeneratesPowerPerSecond~<2.50@@>~$$");

    UIStatValue crystals;
    crystals.SetStat("Covenant", "Money", "");
    text.clear();
    ASSERT_TRUE(crystals.GetHighlightText(0, 0, text, extra));
    // The value was never set, so the amount is 0; the line is still written, and no base or
    // current amount lines follow.
    EXPECT_EQ(text, "$$Money$$\n\n0 $$Crystals$$");
}

// Combat stats give their odds against a monster of the player's level; the five avoidance lines
// follow only when the stat is at least 1, and the blank line before them belongs to Block alone.
TEST(UIStatValueTest, DefenseListsOnlyTheAvoidanceStatsThePlayerHas)
{
    UIEnvironment env;
    TestUIGameView view;
    view.hasClass = true;
    auto data = std::make_unique<GameData>(); // no generic monster: its attack is 0
    // The global only borrows the object: data keeps ownership and has to outlive the
    // GetHighlightText calls that look up the monster.
    g_gameData = data.get();
    UIStatValue defense;
    defense.entityType = UIEntity::PlayerClient;
    defense.SetStat("Normal", "Defense", "");
    view.Set(UIEntity::PlayerClient, StatType::Normal, CharacterStat::Level, 5);
    view.Set(UIEntity::PlayerClient, StatType::Normal, CharacterStat::Defense, 12);
    view.Set(UIEntity::PlayerClient, StatType::Normal, CharacterStat::Parry, 3);
    view.Set(UIEntity::PlayerClient, StatType::Normal, CharacterStat::Dodge, 1);
    std::string text, extra;
    ASSERT_TRUE(defense.GetHighlightText(0, 0, text, extra));
    // The first argument is the hit chance, 0% because the monster's attack is 0, and the second
    // is the player's level, 5. Parry 3 and Dodge 1 get their lines, 1 being the lowest value that
    // does, and without Block they follow directly with no blank line.
    EXPECT_EQ(text, "$$Defense$$\n\n$$CurrentAmount$$: 12\n$$XChanceLevelYMonsterWillHitYou~<0%@@5@@>~$$\n"
                    "$$XCriticalHitBonusFromDefense~<+0.0%@@5@@>~$$\n$$Parry$$: 3\n$$Dodge$$: 1");
    EXPECT_EQ(text.find("Block"), std::string::npos);

    view.Set(UIEntity::PlayerClient, StatType::Normal, CharacterStat::Block, 2);
    text.clear();
    ASSERT_TRUE(defense.GetHighlightText(0, 0, text, extra));
    // Block comes first of the three and brings the blank line with it. The search starts at the
    // $$ that ends the line before, so the blank line itself is checked.
    EXPECT_NE(text.find("$$\n\n$$Block$$: 2\n$$Parry$$: 3\n$$Dodge$$: 1"), std::string::npos) << text;

    UIStatValue attack;
    attack.entityType = UIEntity::PlayerClient;
    attack.SetStat("Normal", "Attack", "");
    view.Set(UIEntity::PlayerClient, StatType::Normal, CharacterStat::Attack, 8);
    text.clear();
    ASSERT_TRUE(attack.GetHighlightText(0, 0, text, extra));
    // With no monster defence to beat, the chance to hit is 100%. Only the start of the bonus line
    // is matched, so its number is left open.
    EXPECT_NE(text.find("$$XChanceToHitLevelYMonster~<100%@@5@@>~$$\n$$XCriticalHitBonusFromAttack"),
              std::string::npos)
        << text;
    // Reset before data is destroyed at the end of the scope, so that the global does not go on
    // pointing at it.
    g_gameData = nullptr;
}

// Captain shows the hull's slots, structure, weight, defence and bonuses; without a hull every number
// is 0, and without a next hull the text says so.
TEST(UIStatValueTest, CaptainExplainsTheHull)
{
    UIEnvironment env;
    TestUIGameView view;
    view.hasClass = true;
    UIStatValue captain;
    captain.entityType = UIEntity::PlayerClient;
    captain.SetStat("Normal", "Captain", "");
    // Shared by both expectations. The Captain stat is never set, so both amounts stay 0 even when
    // the hull below carries a Captain bonus of -1.
    const std::string opening = "$$Captain$$\n$$CaptainDesc$$\n\n$$BaseAmount$$: 0\n$$CurrentAmount$$: 0\n";
    std::string text, extra;
    ASSERT_TRUE(captain.GetHighlightText(0, 0, text, extra));
    EXPECT_EQ(text, opening + "$$HullSlotsPrint~<0@@0@@0@@>~$$\n  $$BaseStructure$$: 0\n  $$HullWeight$$: 0\n"
                              "  $$HullDefense$$: 0\n\n$$NoNextHull$$");

    Hull hull;
    hull.BaseStructure = 120;
    hull.Weight = 30;
    hull.Defense = 4;
    hull.Bonus[0] = 2;  // Strength
    hull.Bonus[5] = -1; // Captain
    // Three flags are set, and each argument of $$HullSlotsPrint$$ then reads 3; the positions 0,
    // 3 and 7 do not appear in the text.
    hull.SlotFlags.set(0).set(3).set(7);
    view.hull = &hull;
    text.clear();
    ASSERT_TRUE(captain.GetHighlightText(0, 0, text, extra));
    // The bonus lines follow the order of the array, carry their own sign, and are left out where
    // the bonus is 0. The hull has no successor in the view, so the closing line is the same as
    // without a hull.
    EXPECT_EQ(text, opening +
                        "$$HullSlotsPrint~<3@@3@@3@@>~$$\n  $$BaseStructure$$: 120\n  $$HullWeight$$: 30\n"
                        "  $$HullDefense$$: 4\n  +2 $$Strength$$\n  -1 $$Captain$$\n\n$$NoNextHull$$");
}

// The speed text names the limit, the current speed, and thrust and weight only when both count.
TEST(UIStatValueTest, MaxSpeedShowsThrustAndWeightOnlyWithBoth)
{
    UIEnvironment env;
    TestUIGameView view;
    auto data = std::make_unique<GameData>();
    g_gameData = data.get();
    UIStatValue speed;
    speed.entityType = UIEntity::PlayerClient;
    speed.SetStat("Other", "MaxSpeed", "");
    view.Set(UIEntity::PlayerClient, StatType::Other, StatOtherIndex::MaxSpeed, 120);
    view.Set(UIEntity::PlayerClient, StatType::Normal, CharacterStat::Thrust, 50);
    std::string text, extra;
    ASSERT_TRUE(speed.GetHighlightText(0, 0, text, extra));
    // Searching backwards from position 0 can only match at the very start, so this is a "begins
    // with" check. The limit inside the argument is left open.
    EXPECT_EQ(text.rfind("$$MaxSpeed$$\n$$MaxSpeedDesc~<", 0), 0u) << text;
    EXPECT_NE(text.find("\n\n$$CurrentAmount$$: 120\n"), std::string::npos) << text;
    // Thrust is already 50 here, yet its line is missing, because the pair is shown only when the
    // weight is above 0 too.
    EXPECT_EQ(text.find("$$Thrust$$"), std::string::npos) << text; // no weight
    view.Set(UIEntity::PlayerClient, StatType::Normal, CharacterStat::Weight, 10);
    text.clear();
    ASSERT_TRUE(speed.GetHighlightText(0, 0, text, extra));
    EXPECT_NE(text.find("\n  $$Thrust$$: 50\n  $$Weight$$: 10\n"), std::string::npos) << text;
    g_gameData = nullptr;
}
