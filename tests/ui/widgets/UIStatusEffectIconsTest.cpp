// The status-effect row: ten places at most, monster enhancements alone on request, hidden icons
// taking no place, the blinking rule, the default layout, and the text of the icon under the mouse.
#include "ui/widgets/UIStatusEffectIcons.h"

#include "content/Database.h"
#include "support/TestUIGameView.h"
#include "ui/UITestSupport.h"

#include <gtest/gtest.h>

namespace
{
using uitest::UIEnvironment;

constexpr int kEffectType = 5;
constexpr int kEnhancementType = UIStatusEffectIcons::kMonsterEnhancementType;

// Installs its database as g_database for as long as it lives. The effects made by it point at
// entries inside that database, so it has to outlive the refreshes and lookups of a test.
struct Effects
{
    Effects()
    {
        g_database = &database;
        // One entry for each rule: Plain and Short differ in total time, Hidden and Selected in
        // when their icon is left out, and Forever and Blinking in how the time left is judged.
        database.LoadText(0, "effects.gdb", kEffectType, -1,
                          "Plain\n{\nName $$Plain$$\nTotalTime 60\n}\n"
                          "Short\n{\nName $$Short$$\nTotalTime 20\n}\n"
                          "Hidden\n{\nName $$Hidden$$\nHideIcon 1\n}\n"
                          "Selected\n{\nName $$Selected$$\nHideIconUnlessSelected 1\n}\n"
                          "Forever\n{\nName $$Forever$$\nTotalTime 60\nForever 1\nNotForeverOnPlayer 1\n}\n"
                          "Blinking\n{\nName $$Blinking$$\nAlwaysBlink 1\n}\n");
        database.LoadText(1, "enhancements.gdb", kEnhancementType, -1,
                          "Vicious\n{\nType MonsterEnhancement\nName $$Vicious$$\n}\n");
    }
    ~Effects() { g_database = nullptr; }
    // The default of 100 seconds is far outside the blinking time, so tests that are not about
    // blinking can leave it out.
    UIStatusEffect Make(const char* name, float timeLeft = 100.0f, int level = 1)
    {
        UIStatusEffect e;
        e.entry = database.FindEntry(name);
        e.timeLeft = timeLeft;
        e.level = level;
        return e;
    }
    Database database;
};

// The row's text at the centre of its shown icon i (32 x 32 icons every 34 units from the origin).
std::string TextAt(UIStatusEffectIcons& row, int i)
{
    std::string text, extra;
    // Icon i covers x from i * 34 to i * 34 + 32, so its centre is 16 further on: 16 for icon 0,
    // 50 for icon 1. "(none)" stands for a refused call, which an empty text could not be told
    // from.
    return row.GetHighlightText(i * 34 + 16, 16, text, extra) ? text : std::string("(none)");
}
} // namespace

TEST(UIStatusEffectIconsTest, TenPlacesEnhancementsAndTheDefaultLayout)
{
    UIEnvironment env;
    TestUIGameView view;
    Effects effects;
    UIMenu* menu = env.Load("row", "name Row\nStatusEffectIcons\n{\nsize 200 32\n}\n"
                                   "StatusEffectIcons\n{\nsize 200 32\niconOffset 0 20\niconSize 16\n"
                                   "enhancementsOnly 1\nSelectedEntity 1\nPlayer 1\n}\n");
    ASSERT_TRUE(menu && menu->widgets.size() == 2);
    auto* row = dynamic_cast<UIStatusEffectIcons*>(menu->widgets[0]);
    auto* other = dynamic_cast<UIStatusEffectIcons*>(menu->widgets[1]);
    ASSERT_TRUE(row && other);
    // The test does not rely on the order in which the menu keeps its widgets: row is the plain
    // one and other the one limited to enhancements.
    if (other->enhancementsOnly != true)
        std::swap(row, other);
    row->Setup();
    EXPECT_EQ(row->iconOffset, Vec2(34.0f, 0.0f));
    EXPECT_EQ(row->iconSize, Vec2(32.0f, 32.0f));
    EXPECT_EQ(other->iconOffset, Vec2(0.0f, 20.0f));
    // A single number in iconSize fills only x, so y stays 0.
    EXPECT_EQ(other->iconSize, Vec2(16.0f, 0.0f));
    EXPECT_TRUE(other->enhancementsOnly && other->showForSelected && other->showForPlayer);

    // Twelve effects, two more than there are places, with the enhancement at indices 3 and 11.
    // The plain row stops at 10, and the second row finds index 3 only; a search of the whole list
    // would have given 2.
    for (int i = 0; i < 12; ++i)
        view.effects.push_back(effects.Make(i == 3 || i == 11 ? "Vicious" : "Plain"));
    row->RefreshIcons();
    EXPECT_EQ(row->iconCount, 10);
    other->RefreshIcons();
    EXPECT_EQ(other->iconCount, 1); // the twelfth effect lies beyond the ten looked at
    EXPECT_EQ(other->icons[0].GetEntry(), effects.database.FindEntry("Vicious"));
    // Places beyond iconCount hold no entry, so nothing from an earlier refresh can show through.
    EXPECT_EQ(other->icons[1].GetEntry(), nullptr);

    view.hasEffectEntity = false; // no entity, or one that hides its icons
    row->RefreshIcons();
    EXPECT_EQ(row->iconCount, 0);
    EXPECT_EQ(row->icons[0].GetEntry(), nullptr);
}

TEST(UIStatusEffectIconsTest, HiddenIconsTakeNoPlaceAndTheTextIsTheIconsUnderTheMouse)
{
    UIEnvironment env;
    TestUIGameView view;
    Effects effects;
    UIStatusEffectIcons row;
    row.size = Vec2(200.0f, 32.0f);
    row.Setup();
    view.effects = {effects.Make("Hidden"), effects.Make("Selected", 100.0f, 2),
                    effects.Make("Plain", 100.0f, 3)};
    // The number after "about" is the level given to Make, so it tells which effect answered: 3 is
    // Plain, 2 is Selected. RefreshIcons is not called here, so GetHighlightText has to work from
    // the view's present effects.
    EXPECT_EQ(TextAt(row, 0), "$$Plain$$\nabout 3");
    EXPECT_EQ(TextAt(row, 1), "(none)");
    row.showForPlayer = true;
    // Showing the player's effects lets Selected in, which moves Plain from place 0 to place 1.
    // Hidden stays out either way.
    EXPECT_EQ(TextAt(row, 0), "$$Selected$$\nabout 2");
    EXPECT_EQ(TextAt(row, 1), "$$Plain$$\nabout 3");
    std::string text, extra;
    // x 34 is the left edge of icon 1 and y 32 its bottom edge; y 40 in the next check lies below
    // the row.
    EXPECT_TRUE(row.GetHighlightText(34, 32, text, extra)); // the edges belong to the icon
    EXPECT_FALSE(row.GetHighlightText(16, 40, text, extra));
}

TEST(UIStatusEffectIconsTest, LongEffectsBlinkInTheirLastSeconds)
{
    UIEnvironment env;
    TestUIGameView view;
    Effects effects;
    struct Case
    {
        const char* name;
        float timeLeft;
        bool onPlayer;
        bool blinks;
    };
    // Plain lasts 60 seconds and blinks at 5.0 left but not at 5.5. Short lasts 20 and does not
    // blink even at 2. Blinking has no total time and 100 seconds left, and blinks through its own
    // flag.
    const Case cases[] = {
        {"Plain", 5.0f, false, true},      {"Plain", 5.5f, false, false}, {"Short", 2.0f, false, false},
        {"Forever", 2.0f, false, false},   {"Forever", 2.0f, true, true}, // timed on a player
        {"Blinking", 100.0f, false, true},
    };
    UIStatusEffectIcons row;
    for (const Case& c : cases)
    {
        UIStatusEffect e = effects.Make(c.name, c.timeLeft);
        e.onPlayer = c.onPlayer;
        view.effects = {e};
        row.RefreshIcons();
        EXPECT_EQ(row.Blinks(0), c.blinks) << c.name << " " << c.timeLeft << " " << c.onPlayer;
    }
}
