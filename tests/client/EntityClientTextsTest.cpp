// The floating texts over entities (their kinds, colours, life and stacking) and the bars and name
// labels drawn beside them.
#include "client/EntityClient.h"

#include "client/player/PlayerCovenantClient.h"
#include "client/player/PlayerTestSupport.h"
#include "render/GraphicsSystem.h"
#include "ui/UISystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using playertest::ConnectedPlayer;

// Draws nothing; keeps every text and rectangle asked for. Texts are 6 units a character, 10 high.
class RecordingScreen : public GraphicsSystem
{
public:
    // One DrawText call as the caller made it: x and y are the values passed in, so any centring
    // on the text's width has already been done by then.
    struct Text
    {
        std::string text;
        float x, y;
        uint32_t colour;
        float alpha;
    };
    // Holds edges rather than sizes, so a bar's width is checked as right minus left.
    struct Rect
    {
        float left, top, right, bottom;
        uint32_t colour;
    };
    using GraphicsSystem::DrawText;
    using GraphicsSystem::DrawTextureRect;
    // Overriding one overload hides the base class's others by name, which is why the using
    // declarations above bring them back. The font handle, the unnamed float and the last int are
    // dropped.
    void DrawText(const std::string& text, const ResourceHandle&, float x, float y, uint32_t colour, float,
                  float alpha, int) override
    {
        texts.push_back({text, x, y, colour, alpha});
    }
    // Fixed metrics make positions computable without a font: "1" is 6 units wide, so centring it
    // on 320 puts its x at 317.
    TextSize MeasureText(const std::string& text, const ResourceHandle&) override
    {
        return {6.0f * float(text.size()), 10.0f};
    }
    void DrawTextureRect(const ResourceHandle&, float left, float top, float right, float bottom, float,
                         uint32_t colour, float, float, float, float) override
    {
        rects.push_back({left, top, right, bottom, colour});
    }
    // Both lists keep call order and grow until a test clears them. A second draw without a clear
    // therefore appends, and tests either index past the first draw's entries or clear in between.
    std::vector<Text> texts;
    std::vector<Rect> rects;
};

class EntityClientTextsTest : public ::testing::Test
{
protected:
    // The members are already constructed when this body runs, so the globals can point at them.
    // The sizes and times set here are the source of the numbers in the tests: a 40-unit bar, a
    // 4-unit height with a 2-unit gap, and texts that live 1.5 seconds with the last 0.5 spent
    // fading.
    EntityClientTextsTest()
    {
        g_graphicsSystem = &screen;
        g_uiSystem = &ui;
        ui.CreateUserVars();
        ui.HealthBarWidth = 40.0f;
        ui.HealthBarHeight = 4.0f;
        ui.HealthBarSpacing = 2.0f;
        g_gameData->DamageEventSpeed = 10.0f;
        g_gameData->DamageEventMaxTime = 1.5f;
        g_gameData->RelationEventMaxTime = 3.0f;
        g_gameData->DamageEventFadeTime = 0.5f;
        // The 5 is the entity's index, the same number a test later puts in
        // m_interactionEntityIndex to select this monster.
        monster = p.env.AddMonster(5, 0.0f, 0.0f);
    }
    // A destructor's body runs before its members are destroyed, so the globals are cleared while
    // screen and ui still exist and never point at dead objects.
    ~EntityClientTextsTest() override
    {
        g_uiSystem = nullptr;
        g_graphicsSystem = nullptr;
    }
    void Set(const char* var, const char* value) { p.env.vars.SetString(var, value); }

    // Members are destroyed in reverse order, so ui and screen go before the connected player and
    // its environment. The monster pointer is borrowed from p.env and is not deleted here.
    ConnectedPlayer p;
    RecordingScreen screen;
    UISystem ui;
    EntityClient* monster = nullptr;
};

TEST(DamageEventKindTest, EachRuleGivesItsKind)
{
    using namespace DamageEventKind;
    // The rows probe the borders between rules: a leading colour code does not stop "+5" from
    // being a heal, and the minus sign alone turns a reputation or relation gain into a loss.
    const struct
    {
        const char* text;
        int kind;
    } cases[] = {
        {"+12", Heal},
        {"^c002+5", Heal},
        {"+", Other}, // a lone sign is no heal
        {"Miss", Damage},
        {"17", Damage},
        {"$$CritHitPrint$$ 40", Damage},
        {"7$$xp$$", Xp},
        {"3 $$rp$$", ReputationGain},
        {"-3 $$rp$$", ReputationLoss},
        {"$$RelationPrint$$ +2", RelationGain},
        {"$$RelationPrint$$ -2", RelationLoss},
        {"5 $$GP$$", Other},
        {"", Other},
        {"Nothing", Other},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EntityClient::ClassifyDamageEventText(c.text), c.kind) << c.text;
}

TEST_F(EntityClientTextsTest, ColoursFollowWhoseTextItIs)
{
    using namespace DamageEventKind;
    EXPECT_EQ(p.body->GetDamageEventColor(Damage), 1);  // the player: red
    EXPECT_EQ(p.body->GetDamageEventColor(Heal), 2);    // and green
    EXPECT_EQ(monster->GetDamageEventColor(Damage), 0); // a stranger: white
    EXPECT_EQ(monster->GetDamageEventColor(Xp), 5);     // and yellow
    // Giving both bodies the same covenant index is the only change here, and it moves the monster
    // from the stranger's colours to the member's: its damage goes from 0 to 91.
    p.body->covenantIndex = monster->covenantIndex = 3; // a member of the player's covenant
    EXPECT_EQ(monster->GetDamageEventColor(Damage), 91);
    EXPECT_EQ(monster->GetDamageEventColor(Heal), 57);
}

TEST_F(EntityClientTextsTest, TextsOfOneFrameStackAndTheListKeepsTheNewest)
{
    // No time passes between the three calls, so the texts have the same age and would land on one
    // spot. Stacking separates them by 8 units each, which puts the oldest, "1", 16 units above
    // "3".
    for (const char* text : {"1", "2", "3"})
        monster->AddDamageEvent(text);
    monster->DrawDamageEvents();
    ASSERT_EQ(screen.texts.size(), 3u);
    EXPECT_EQ(screen.texts[0].text, "3"); // the newest first, at the start
    EXPECT_FLOAT_EQ(screen.texts[1].y, screen.texts[0].y - 8.0f);
    EXPECT_FLOAT_EQ(screen.texts[2].y, screen.texts[1].y - 8.0f);
    EXPECT_FLOAT_EQ(screen.texts[0].x, 320.0f - 3.0f); // centred on the entity

    // With the three from before, 103 texts have been added, so 39 must have been dropped to leave
    // 64. New texts go to the back of the list, while drawing starts from the newest.
    for (int i = 0; i < 100; ++i)
        monster->AddDamageEvent(std::to_string(i));
    EXPECT_EQ(monster->damageEvents.size(), 64u);
    EXPECT_EQ(monster->damageEvents.back().text, "99");
}

TEST_F(EntityClientTextsTest, TextsRiseAndFadeAtTheEndOfTheirLife)
{
    monster->AddDamageEvent("9");
    monster->DrawDamageEvents();
    const float start = screen.texts.at(0).y;
    // The age is set directly instead of by running updates. Of the 1.5 second life 0.25 is left,
    // half of the 0.5 second fade, hence alpha 0.5; the rise is 1.25 seconds at 10 units a second,
    // or 12.5.
    monster->damageEvents.front().age = 1.25f; // halfway through the fade
    monster->DrawDamageEvents();
    // Index 1 is the second draw's text, since the recording was not cleared. Smaller y is higher
    // on the screen, so rising subtracts.
    EXPECT_FLOAT_EQ(screen.texts.at(1).y, start - 12.5f);
    EXPECT_NEAR(screen.texts.at(1).alpha, 0.5f, 1e-5f);
}

TEST_F(EntityClientTextsTest, HiddenEntitiesAndSwitchedOffNumbersDrawNoText)
{
    // "12" and "+4" are both governed by ui_showDamageNumbers, so three settings silence four of
    // these five texts.
    for (const char* text : {"12", "+4", "7$$xp$$", "3 $$rp$$", "$$RelationPrint$$ -2"})
        monster->AddDamageEvent(text);
    Set("ui_showDamageNumbers", "0");
    Set("ui_showXpNumbers", "0");
    Set("ui_showRelationNumbers", "0");
    monster->DrawDamageEvents();
    ASSERT_EQ(screen.texts.size(), 1u); // reputation always shows
    EXPECT_EQ(screen.texts[0].text, "3 $$rp$$");

    screen.texts.clear();
    // Damage numbers are switched back on so that "12" and "+4" could draw again; an empty result
    // then comes from the entity's state and not from the settings.
    Set("ui_showDamageNumbers", "1");
    monster->flags |= EntityBase::kFlagHidden;
    monster->DrawDamageEvents();
    // The hidden flag is cleared before superseded is set, so that each condition has to suppress
    // the texts by itself. One check at the end covers both draws because the recording
    // accumulates.
    monster->flags = 0;
    monster->superseded = true;
    monster->DrawDamageEvents();
    EXPECT_TRUE(screen.texts.empty());
}

TEST_F(EntityClientTextsTest, ARaidHidesDamageAndXpNumbersOnlyWhenAskedTo)
{
    for (const char* text : {"12", "7$$xp$$", "3 $$rp$$"})
        monster->AddDamageEvent(text);
    auto* own = new PlayerCovenantClient; // the client owns it
    p.client.m_playerCovenant = own;
    // Clears before drawing, so the result is the count of a single draw and calls can be compared
    // with one another.
    auto drawn = [&]
    {
        screen.texts.clear();
        monster->DrawDamageEvents();
        return screen.texts.size();
    };
    own->raiding = true;
    EXPECT_EQ(drawn(), 3u); // the setting is off by default
    Set("ui_hideNumbersDuringRaids", "1");
    EXPECT_EQ(drawn(), 1u);
    EXPECT_EQ(screen.texts.at(0).text, "3 $$rp$$"); // reputation stays
    own->raiding = false;
    // Raiding is off by now, so this shows that being raided is enough on its own to hide the
    // numbers.
    own->beingRaided = true;
    EXPECT_EQ(drawn(), 1u);
    own->beingRaided = false;
    EXPECT_EQ(drawn(), 3u); // no raid, all numbers
}

TEST_F(EntityClientTextsTest, AMonsterShowsItsHealthBarOnceHurtOrSelected)
{
    monster->DrawBars();
    EXPECT_TRUE(screen.rects.empty()); // full health, not selected

    monster->health = 5;
    monster->DrawBars();
    ASSERT_EQ(screen.rects.size(), 2u); // background and fill
    EXPECT_FLOAT_EQ(screen.rects[0].right - screen.rects[0].left, 40.0f);
    // The fill is the health fraction of the bar's width: 5 of 10 health gives 20 of 40 units.
    EXPECT_FLOAT_EQ(screen.rects[1].right - screen.rects[1].left, 20.0f);

    screen.rects.clear();
    // Back at full health, the monster can owe its bar only to the selection. That bar is 60 units
    // wide, one and a half times the usual 40.
    monster->health = 10;
    p.client.m_interactionEntityIndex = 5;
    monster->DrawBars();
    ASSERT_EQ(screen.rects.size(), 2u);
    EXPECT_FLOAT_EQ(screen.rects[0].right - screen.rects[0].left, 60.0f); // the selection's larger bar
    p.client.m_interactionEntityIndex = -1;

    screen.rects.clear();
    // The monster is hurt again, a state that drew two rectangles above, so the setting alone
    // accounts for the empty list.
    Set("ui_inGameHealthBars", "0");
    monster->health = 5;
    monster->DrawBars();
    EXPECT_TRUE(screen.rects.empty());
}

TEST_F(EntityClientTextsTest, HealthColoursFollowWhoTheEntityIs)
{
    constexpr int kRed = 1, kGreen = 2, kYellow = 5;
    const struct
    {
        bool npc, hostile;
        // A pointer to member lets a row name which outlaw flag to raise; null means none.
        bool EntityClient::*outlaw;
        int colour;
    } cases[] = {
        {false, true, nullptr, kRed},                    // a monster
        {false, false, nullptr, kYellow},                // a harmless creature
        {true, false, nullptr, kYellow},                 // a peaceful villager
        {true, true, nullptr, kRed},                     // a hostile one
        {true, false, &EntityClient::npcRenegade, kRed}, // outlaws, however peaceful
        {true, false, &EntityClient::npcThief, kRed},
        {true, false, &EntityClient::npcPrisoner, kRed},
        {true, false, &EntityClient::npcCursed, kRed},
    };
    for (const auto& c : cases)
    {
        monster->isNpc = c.npc;
        monster->canAttack = c.hostile;
        // The same monster serves all the rows, so the four flags are cleared first; otherwise one
        // outlaw's flag would keep the next row red for the wrong reason.
        monster->npcRenegade = monster->npcThief = monster->npcPrisoner = monster->npcCursed = false;
        if (c.outlaw)
            monster->*c.outlaw = true;
        EXPECT_EQ(monster->GetHealthBarColor(), c.colour) << c.npc << c.hostile << (c.outlaw != nullptr);
    }
    EXPECT_EQ(p.body->GetHealthBarColor(), kGreen);
}

TEST_F(EntityClientTextsTest, ShieldsStackAboveHealth)
{
    monster->health = 5;
    monster->record.maxShields = 10;
    monster->record.shields = 10;
    monster->DrawBars();
    // Shields and health draw a background and a fill each. Rectangles 0 and 1 are the shield bar
    // and 2 and 3 the health bar, 4 units of height plus 2 of spacing further down.
    ASSERT_EQ(screen.rects.size(), 4u);
    EXPECT_FLOAT_EQ(screen.rects[2].top - screen.rects[0].top, 6.0f); // health one bar and a gap lower
}

TEST_F(EntityClientTextsTest, NameLabelsShowForVendorsAndNotForTheDead)
{
    monster->isNpc = true;
    monster->displayName = "Mara^c001"; // the server's name: its code is shown, never taken as a colour
    monster->DrawNameLabel();
    EXPECT_TRUE(screen.texts.empty()); // a plain NPC
    monster->isVendor = true;
    monster->DrawNameLabel();
    ASSERT_EQ(screen.texts.size(), 1u);
    // Only the start of the label is compared with the escaped name, which leaves room for more
    // text after it.
    const std::string name = EntityClient::EscapeServerText("Mara^c001");
    EXPECT_EQ(screen.texts[0].text.compare(0, name.size(), name), 0) << screen.texts[0].text;
    EXPECT_EQ(screen.texts[0].text.find("^c001"), std::string::npos);
    // The recording is not cleared, so a count that stays at 1 means the dead vendor added no
    // label.
    monster->health = 0;
    monster->DrawNameLabel();
    EXPECT_EQ(screen.texts.size(), 1u);
}
} // namespace

namespace
{
TEST_F(EntityClientTextsTest, TheClientDrawsEachMirrorsOverlayOnce)
{
    monster->health = 5;
    p.body->AddDamageEvent("4"); // over the player's own body
    p.client.DrawEntityOverlays();
    EXPECT_EQ(screen.rects.size(), 2u); // the monster's health; the player's bar is off by default
    ASSERT_EQ(screen.texts.size(), 1u);
    EXPECT_EQ(screen.texts[0].text, "4");
}
} // namespace

// The frame's labels: a label meeting one already drawn, or the HUD, is left out; the hovered or
// targeted one goes first, then the nearest.
TEST(NameLabelChoiceTest, OverlappingLabelsKeepTheFirstAndTheNearest)
{
    // Each label is 60 by 10 units, with x and y as its top left corner.
    auto label = [](float x, float y, bool first, float distance) {
        NameLabelCandidate c;
        c.box = ScreenBox{x, y, x + 60.0f, y + 10.0f};
        c.first = first;
        c.distance = distance;
        return c;
    };
    // A strip across the bottom 50 units of the 640 by 480 virtual screen.
    const ScreenBox hud{0.0f, 430.0f, 640.0f, 480.0f};
    const struct
    {
        const char* what;
        std::vector<NameLabelCandidate> labels;
        // Indices into labels in drawing order, so {1, 0} means that the second label is drawn
        // first.
        std::vector<std::size_t> drawn;
    } cases[] = {
        {"two at one place: the nearer", {label(100, 100, false, 50), label(100, 100, false, 20)}, {1}},
        {"two at one place: the hovered, though farther", {label(100, 100, true, 90), label(100, 100, false, 20)}, {0}},
        {"overlapping by a corner", {label(100, 100, false, 10), label(150, 105, false, 20)}, {0}},
        {"two apart: both, nearest first", {label(100, 100, false, 30), label(300, 100, false, 10)}, {1, 0}},
        {"one under the HUD", {label(100, 435, false, 10), label(300, 100, false, 20)}, {1}},
        {"touching edges do not meet", {label(100, 100, false, 10), label(160, 100, false, 20)}, {0, 1}},
    };
    // In the corner row the boxes share x 150 to 160 and y 105 to 110, so the farther one is
    // dropped. In the touching row one ends at x 160 where the other begins, and both stay. The
    // label at y 435 lies inside the HUD strip and loses its place although it is the nearer.
    for (const auto& c : cases)
        EXPECT_EQ(ChooseNameLabels(c.labels, {hud}), c.drawn) << c.what;
}
