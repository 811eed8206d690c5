// The relations screen: the cards' circle, the relation colours, the graph's lines, the charts, the
// screen commands and the raid order.
#include "ui/relations/UIRelationsMenu.h"

#include "client/CovenantClient.h"
#include "client/player/PlayerCovenantClient.h"
#include "client/player/PlayerTestSupport.h"
#include "gamedata/CovenantBase.h"
#include "gamedata/GameDataTestSupport.h"
#include "gamedata/GameEnums.h"
#include "ui/UITestSupport.h"
#include "ui/widgets/UIList.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace
{
// Relation states as Between writes them into both covenants. With the menu's simplify setting on,
// kWar and kRaid bring treaty marks into the graph while kPeace and kNone bring none.
constexpr int kNone = 1, kPeace = 2, kWar = 3, kRaid = 4;

// Covenants by index, the player's first; the history and raid targets as a test sets them.
struct FakeWorld : RelationsWorld
{
    int CovenantCount() const override { return int(covenants.size()); }
    CovenantBase* Covenant(int i) const override
    {
        // An index outside the list gives null instead of reading past the vector. Between and
        // MutualRelation use the result unchecked, so their indexes must name covenants already
        // added.
        return i >= 0 && i < CovenantCount() ? covenants[std::size_t(i)].get() : nullptr;
    }
    int PlayerCovenantIndex() const override { return 0; }
    int KnownCovenantCount() const override
    {
        int n = 0;
        // The player's covenant counts without being asked whether it knows itself; each other one
        // counts if it knows covenant 0. Two met covenants and one unmet beside the player's give
        // 3.
        for (int i = 0; i < CovenantCount(); ++i)
            n += i == 0 || Covenant(i)->IsKnownCovenant(0);
        return n;
    }
    // A raids list shorter than the covenant list is fine: the missing entries read as -1, no
    // raid. The index must not be negative, as there is no lower check.
    int RaidTarget(int i) const override { return i < int(raids.size()) ? raids[std::size_t(i)] : -1; }
    float MutualRelation(int a, int b) const override
    {
        // The mean of the two directions, since each covenant keeps its own view of the other: 40
        // one way and 60 the other give 50.
        return (Covenant(a)->GetRelation(b) + Covenant(b)->GetRelation(a)) * 0.5f;
    }
    const std::vector<CovenantHistoryRecord>* History() const override { return &history; }
    // Leaves both ends at 0, so the maximum of 40 that the power chart test expects cannot come
    // from here; it comes from covenant 1's present value.
    void HistoryRange(bool, int, int& low, int& high) const override { low = high = 0; }

    // The first call makes the player's covenant 0, so each test starts with one Add for it. With
    // known set, the new covenant is paired at peace with covenant 0 and with those that know it;
    // an unmet one is skipped on both sides.
    CovenantBase& Add(bool known)
    {
        auto covenant = std::make_unique<CovenantBase>();
        // Taken before the push, so the index equals the slot the covenant is about to get, which
        // lookups by index rely on.
        covenant->index = CovenantCount();
        covenant->name = FormatString("C%d", covenant->index);
        // Done for unmet covenants too, because KnownCovenantCount asks each of them about
        // covenant 0.
        covenant->EnsureRelation(0);
        covenants.push_back(std::move(covenant));
        // The local pointer is empty after the move, so the covenant is reached through the
        // vector. It has to be stored by now, because Between below looks it up by its index.
        CovenantBase& added = *covenants.back();
        // Met: at peace with the player's covenant and with every other known one.
        for (int j = 0; known && j < added.index; ++j)
            if (j == 0 || Covenant(j)->IsKnownCovenant(0))
                Between(j, added.index, kPeace);
        return added;
    }
    // Sets both sides, so that the pair agrees whichever covenant is asked. A test that wants a
    // one-sided state must call SetRelationState itself.
    void Between(int u, int v, int state)
    {
        Covenant(u)->SetRelationState(v, state);
        Covenant(v)->SetRelationState(u, state);
    }

    // Held by pointer so that a reference returned by Add stays valid when later calls make the
    // vector grow.
    std::vector<std::unique_ptr<CovenantBase>> covenants;
    // Entry i is the covenant that covenant i raids, or -1: {-1, 2, -1} means that 1 raids 2 and
    // nobody else raids.
    std::vector<int> raids;
    std::vector<CovenantHistoryRecord> history;
};

// For an arrow, from is the tip and to is the tail, which is the reverse of the way the raid runs.
struct DrawnLine
{
    Vec2 from, to;
    uint16_t stipple;
    bool arrow;
};

// Keeps what the menu draws, in drawing order, until a test clears it. The stipple tells the kinds
// of line apart: 0xFFFF for relations, 0xF0F0 for treaties, 0xCCCC for trade routes. Widths and
// colours are dropped, so no test can check them here.
struct RecordingSink : RelationsDrawSink
{
    void Line(Vec2 from, Vec2 to, float, const Color&, uint16_t stipple) override
    {
        lines.push_back({from, to, stipple, false});
    }
    // An arrow has no stipple of its own; the 0 keeps it out of the counts for the three line
    // patterns.
    void Arrow(Vec2 tip, Vec2 tail, float, const Color&) override { lines.push_back({tip, tail, 0, true}); }
    void Text(Vec2 at, const std::string& text, const Color&) override { texts.emplace_back(at, text); }
    // Both the pattern and the kind must match, so arrows are counted with Count(0, true). Legend
    // lines share the patterns and are counted along with the graph's own lines.
    int Count(uint16_t stipple, bool arrow = false) const
    {
        return int(std::count_if(lines.begin(), lines.end(),
                                 [&](const DrawnLine& l) { return l.stipple == stipple && l.arrow == arrow; }));
    }
    std::vector<DrawnLine> lines;
    std::vector<std::pair<Vec2, std::string>> texts;
};

const char* const kMain = "name RelationsMain\n";
// Each of these loads as a bare named menu, enough for switching screens. There is no quests
// screen among them, and the screen command test depends on that.
const char* const kScreens[] = {"RelationsDiplomacy", "RelationsTradeResponse", "RelationsTrade", "RelationsTradeItems",
                                "RelationsPowerCompare", "RelationsInfluenceCompare"};
// The raid screen needs real content: the menu's raidList is found through this list, and the raid
// order is built from its items and selection.
const char* const kRaidScreen = R"(name RelationsRaid
List
{
	internalName RaidNpcList
	canSelectMultiple 1
}
)";

// The menu reads covenants from world and draws into sink, so a test sets up world, calls Refresh
// or Draw and then looks at the menu's state or the recorded lines. The screens come from env, and
// nothing here needs a game client's covenants.
struct Relations : ::testing::Test
{
    Relations()
    {
        // The expected positions rest on these values: AngleOf repeats the centre, the circle test
        // checks the radius, and the line tests expect offsets of 4.
        env.ui.RelationsCenter = Vec2(320, 240);
        env.ui.RelationsRadius = 100;
        env.ui.RelationLineSpacing = 4;
        // The screens have to be loaded before the menu is built, because raidList is already
        // expected to be set right after construction.
        env.Load("RelationsMain", kMain);
        for (const char* screen : kScreens)
            env.Load(screen, std::string("name ") + screen + "\n");
        env.Load("RelationsRaid", kRaidScreen);
        menu = std::make_unique<UIRelationsMenu>();
        menu->world = &world;
        menu->sink = &sink;
        // Set directly, so that a test can later see the menu close itself without having gone
        // through its opening steps.
        menu->shown = true;
        // Lines are drawn between selected covenants, so every card starts selected; a test then
        // deselects the ones it is about.
        for (CovenantCard* card : menu->cards)
            card->selected = true;
    }
    // The menu holds plain pointers to world and sink, so it goes before them. The order of the
    // members below gives the same result; keep menu last.
    ~Relations() override { menu.reset(); }
    // An update of zero seconds brings slots, cards and counts in line with world without letting
    // time pass. It is needed after covenants are added and before At is used.
    void Refresh() { menu->Update(0.0f); }
    // Goes from covenant to slot to screen position. It reads the slot count held by the menu, so
    // after a change to world it is right only once Refresh has run.
    Vec2 At(int covenant) const { return menu->GetCirclePosition(menu->GetCircleSlot(covenant), menu->slotCount); }
    void Draw()
    {
        // The refresh comes before the clearing, so the record holds just what the graph draws.
        // Texts are not cleared, and pointers taken into the lines earlier end here.
        Refresh();
        sink.lines.clear();
        menu->DrawRelationsGraph();
    }

    uitest::UIEnvironment env;
    FakeWorld world;
    RecordingSink sink;
    std::unique_ptr<UIRelationsMenu> menu;
};

float AngleOf(Vec2 p)
{
    // Degrees from -180 to 180 about the fixture's centre. Screen y grows downward, so the top of
    // the circle is -90 and not 90.
    return std::atan2(p.y - 240.0f, p.x - 320.0f) * 180.0f / 3.14159265f;
}

TEST_F(Relations, KnownCovenantsSitOnTheCircleInIndexOrderAndUnmetOnesHaveNoPlace)
{
    world.Add(true);
    world.Add(true);
    // Takes index 2 but no slot, so covenants 3, 4 and 5 move up into slots 2, 3 and 4.
    world.Add(false); // never met: no place, no card
    world.Add(true);
    world.Add(true);
    world.Add(true);
    Refresh();
    EXPECT_EQ(menu->slotCount, 5);
    EXPECT_EQ(menu->GetCircleSlot(0), 0);
    EXPECT_NEAR(AngleOf(At(0)), -90.0f, 0.01f);
    const int known[] = {1, 3, 4, 5};
    // Five slots are 72 degrees apart, counted down from -90: slot 1 is at -162, slot 2 at -234,
    // slot 3 at -306 and slot 4 at -378, which is -18. The added 360 brings the middle two into
    // the range of AngleOf, as 126 and 54.
    const float angles[] = {-162.0f, -234.0f + 360.0f, -306.0f + 360.0f, -18.0f};
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(AngleOf(At(known[k])), angles[k], 0.01f) << known[k];
    EXPECT_NEAR((At(1) - Vec2(320, 240)).Length(), 100.0f, 0.01f);
    // The 64 x 64 card is centred on its place; the unmet covenant's card is never hit.
    const Vec2 place = At(3);
    // 30 to the right and 30 up is still inside a card that reaches 32 each way from its centre.
    EXPECT_EQ(menu->CardUnderPoint(place.x + 30, place.y - 30), menu->cards[3]);
    // Lays the unmet covenant's card exactly over covenant 3's; a card's position is its top left
    // corner, hence the 32. The hit must still go to card 3, although card 2 has the lower index.
    menu->cards[2]->cardMenu->position = place - Vec2(32, 32);
    EXPECT_EQ(menu->CardUnderPoint(place.x, place.y), menu->cards[3]);
    EXPECT_EQ(menu->CardUnderPoint(320, 240), nullptr);
}

TEST_F(Relations, CovenantsPastTheThirtyTwoCardsAreLeftOut)
{
    for (int i = 0; i < 40; ++i)
        world.Add(true);
    Draw();
    // The menu still knows of all 40; the limit applies to cards and lines, not to the count.
    EXPECT_EQ(menu->covenantCount, 40);
    // Every pair of the first 32 and the legend; nothing of covenants 32 to 39.
    EXPECT_EQ(sink.Count(0xFFFF), 32 * 31 / 2 + 1);
    // Asks at the place computed for a covenant without a card: the search must give null and not
    // read past the cards.
    EXPECT_EQ(menu->CardUnderPoint(At(35).x, At(35).y), nullptr);
}

TEST_F(Relations, RelationColoursFollowTheirBands)
{
    const ColorTable table;
    // Halfway between two table colours. Alpha is left to the constructor's default, as the cases
    // are about red, green and blue.
    auto mean = [](Color a, Color b) { return Color((a.r + b.r) / 2, (a.g + b.g) / 2, (a.b + b.b) / 2); };
    const struct
    {
        float relation;
        Color colour;
    } cases[] = {{0, table.Get(1)},    {20, table.Get(1)},  {30, mean(table.Get(1), table.Get(6))},
                 {45, mean(table.Get(6), table.Get(5))},   {50, table.Get(5)},
                 {55, mean(table.Get(5), table.Get(143))}, {70, mean(table.Get(143), table.Get(2))},
                 {80, table.Get(2)},   {100, table.Get(2)}};
    // The cases fit colour stops at 20, 40, 50, 60 and 80 with even blending between them. A
    // relation of 30 is halfway from 20 to 40, so it takes the mean of colours 1 and 6; below 20
    // and above 80 the colour stays flat.
    for (const auto& c : cases)
        EXPECT_TRUE(menu->GetRelationColour(c.relation).NearlyEquals(c.colour, 0.001f)) << c.relation;
}

TEST_F(Relations, WarWithATradeRouteDrawsRelationTreatyAndRouteLines)
{
    world.Add(true);
    world.Add(true);
    world.Add(true);
    world.Between(1, 2, kWar);
    // Set on covenant 1 alone: a route known to one side is enough for a line, and it must give
    // one line, not two.
    world.Covenant(1)->SetTradeRoute(2, 2);
    Draw();
    // Relation lines 0-1, 0-2, 1-2 and the first legend line; the treaty legend follows the war line.
    EXPECT_EQ(sink.Count(0xFFFF), 4);
    // One is the war line between 1 and 2, the other its legend entry.
    EXPECT_EQ(sink.Count(0xF0F0), 2);
    EXPECT_EQ(sink.Count(0xCCCC), 1);
    // Treaty and route lines run on either side of the relation line.
    const DrawnLine* treaty = nullptr;
    // Both pointers lead into the recorded lines, so they must not be used after the next Draw,
    // which clears them.
    const DrawnLine* route = nullptr;
    for (const DrawnLine& l : sink.lines)
    {
        // The first match is kept, because the legend uses the same pattern and is drawn later;
        // without the check the legend's line would replace the war line.
        if (l.stipple == 0xF0F0 && !treaty)
            treaty = &l;
        if (l.stipple == 0xCCCC)
            route = &l;
    }
    ASSERT_TRUE(treaty && route);
    EXPECT_NEAR((treaty->from - At(1)).Length(), 4.0f, 0.01f);
    EXPECT_NEAR((route->from - At(1)).Length(), 4.0f, 0.01f);
    // Each starts 4 from the covenant's place. A distance of 8 between them shows that they lie on
    // opposite sides; on the same side it would be 0.
    EXPECT_NEAR((treaty->from - route->from).Length(), 8.0f, 0.01f);

    // A deselected covenant loses every line and its crest greys.
    menu->cards[2]->selected = false;
    Draw();
    EXPECT_EQ(sink.Count(0xFFFF), 2); // 0-1 and the legend
    EXPECT_EQ(sink.Count(0xF0F0) + sink.Count(0xCCCC), 0);
    EXPECT_EQ(menu->cards[2]->crest->color, ColorTable().Get(UIRelationsMenu::kGreyColour));
}

TEST_F(Relations, RaidsDrawAnArrowToTheRaidedAndPeaceDrawsNoTreatyLine)
{
    world.Add(true);
    world.Add(true);
    world.Add(true);
    world.Between(1, 2, kRaid);
    world.raids = {-1, 2, -1};
    Draw();
    // Stops the test if there is no arrow, because the search below is dereferenced without a
    // check.
    ASSERT_EQ(sink.Count(0, true), 1);
    const DrawnLine& arrow = *std::find_if(sink.lines.begin(), sink.lines.end(), [](auto& l) { return l.arrow; });
    EXPECT_NEAR((arrow.from - At(2)).Length(), 4.0f, 0.01f); // the tip, beside the raided covenant
    EXPECT_NEAR((arrow.to - At(1)).Length(), 4.0f, 0.01f);

    world.raids = {-1, 2, 1}; // both raid each other: a plain treaty line
    Draw();
    EXPECT_EQ(sink.Count(0, true), 0);
    // The line between 1 and 2 and its legend entry.
    EXPECT_EQ(sink.Count(0xF0F0), 2);

    // The raids list still names both covenants as each other's target, yet nothing is drawn: the
    // pair's state decides, not the list alone.
    for (int state : {kPeace, kNone})
    {
        world.Between(1, 2, state);
        Draw();
        EXPECT_EQ(sink.Count(0xF0F0), 0) << state; // nor the treaty legend, with rel_simplify on
    }
    // The pair is still at kNone here, so the single line that appears is the legend entry, now
    // drawn without any treaty to explain.
    menu->simplify.SetString("0");
    Draw();
    EXPECT_EQ(sink.Count(0xF0F0), 1);
}

TEST_F(Relations, EliminatedCardsTakeNoClicksAndDrawNoLines)
{
    world.Add(true);
    world.Add(true);
    world.Add(true).eliminated = true;
    menu->ShowSubMenu(menu->mainScreen);
    Draw();
    EXPECT_EQ(sink.Count(0xFFFF), 2); // 0-1 and the legend
    EXPECT_TRUE(menu->cards[2]->eliminatedText->shown);
    const Vec2 place = At(2);
    EXPECT_FALSE(menu->HandleMouseButton(1, true, int(place.x), int(place.y)));
    // The fixture selected each card, so a right click that got through would have turned this one
    // off.
    EXPECT_TRUE(menu->cards[2]->selected);
    EXPECT_FALSE(menu->HandleMouseButton(0, true, int(place.x), int(place.y)));
    EXPECT_EQ(menu->currentScreen, menu->mainScreen);
    // A live covenant's card: right toggles, left opens the diplomacy screen for it.
    const Vec2 live = At(1);
    EXPECT_TRUE(menu->HandleMouseButton(1, true, int(live.x), int(live.y)));
    EXPECT_FALSE(menu->cards[1]->selected);
    menu->HandleMouseButton(0, true, int(live.x), int(live.y));
    EXPECT_EQ(menu->currentScreen, menu->diplomacyScreen);
    EXPECT_EQ(menu->target, 1);
}

// With a lifestone object in the game, each card's lifestone bar is its Lifestone button: a left click
// on a live covenant's bar selects that covenant's lifestone and opens no screen; an eliminated
// covenant's bar takes no click.
TEST_F(Relations, ALeftClickOnACardsLifestoneBarSelectsThatCovenantsLifestone)
{
    // The object and the setting below must be in place before the cards are made. The fixture's
    // own menu is older than both, which is why this test builds another.
    gamedatatest::ScopedDatabase db{gamedatatest::Text("ObjectCovenantLifestone\n{\n}\n")};
    env.ui.ShowLifestoneWidget = true;
    std::vector<std::string> selected;
    // Records the first argument in place of really selecting, with an empty string for a call
    // without arguments, so that a bare call would also fail the comparison.
    env.console.commands.AddCommand([&](const CommandArguments& a) { selected.push_back(a.empty() ? "" : a[0]); },
                                    "d", "selectLifestone", "covenantIndex", "");
    // The new menu is complete before the assignment destroys the old one. It starts without the
    // fixture's settings, so world, sink and shown are set again.
    menu = std::make_unique<UIRelationsMenu>();
    menu->world = &world;
    menu->sink = &sink;
    menu->shown = true;
    world.Add(true);
    world.Add(true);
    world.Add(true).eliminated = true;
    menu->ShowSubMenu(menu->mainScreen);
    Refresh();
    ASSERT_NE(menu->cards[1]->lifestone, nullptr);
    // The crest reaches 32 below its centre, so 36 lies outside it and the click can hit nothing
    // but the bar.
    const Vec2 bar = At(1) + Vec2(0, 36); // the bar's middle, just below the crest
    EXPECT_TRUE(menu->HandleMouseButton(0, true, int(bar.x), int(bar.y)));
    EXPECT_EQ(selected, std::vector<std::string>{"1"});
    EXPECT_EQ(menu->currentScreen, menu->mainScreen);
    const Vec2 gone = At(2) + Vec2(0, 36);
    EXPECT_FALSE(menu->HandleMouseButton(0, true, int(gone.x), int(gone.y)));
    EXPECT_EQ(selected.size(), 1u);
    env.ui.ShowLifestoneWidget = false;
}

TEST_F(Relations, ScreenCommandsSwitchScreensAndRefuseChartLinesOutOfRange)
{
    menu->HandleCommand("TradeItemsMenu");
    EXPECT_EQ(menu->currentScreen, menu->tradeItemsScreen);
    menu->HandleCommand("ShowTradeResponse");
    EXPECT_EQ(menu->currentScreen, menu->tradeResponseScreen);
    // Closing the response leads back to the trade items screen it was opened from, not to the
    // main screen.
    menu->HandleCommand("DoneWithTradeResponse");
    EXPECT_EQ(menu->currentScreen, menu->tradeItemsScreen);
    menu->HandleCommand("showrelations"); // names are case-sensitive
    EXPECT_EQ(menu->currentScreen, menu->tradeItemsScreen);
    menu->HandleCommand("GetQuestsMenu"); // no such screen in the files: none shown
    EXPECT_EQ(menu->currentScreen, nullptr);

    // Opened for a covenant's message alone: with nothing pending the menu closes itself, once.
    menu->HandleCommand("CovenantMessageOnly");
    menu->HandleCommand("ShowDefaultRelations");
    EXPECT_FALSE(menu->shown);
    EXPECT_FALSE(menu->messageOnly);
    // The first call used up the message-only mark, so once the menu is shown again the same
    // command opens the main screen.
    menu->shown = true;
    menu->HandleCommand("ShowDefaultRelations");
    EXPECT_TRUE(menu->shown);
    EXPECT_EQ(menu->currentScreen, menu->mainScreen);
    menu->HandleCommand("TalkToCovenantSortedPower 1 2"); // only with exactly one argument
    EXPECT_EQ(menu->currentScreen, menu->mainScreen);

    menu->HandleCommand("OnlyShowPower 3");
    for (int i = 0; i < UIRelationsMenu::kPowerLines; ++i)
        EXPECT_EQ(menu->powerLines[std::size_t(i)]->shown, i == 3);
    menu->HandleCommand("TogglePower 3");
    EXPECT_FALSE(menu->powerLines[3]->shown);
    // Remembers how far the log has come, so that the count below takes in just the three
    // refusals.
    const size_t mark = env.Mark();
    menu->HandleCommand("ShowPower 5");
    menu->HandleCommand("ToggleInfluence -1");
    menu->HandleCommand("OnlyShowInfluence 4");
    EXPECT_EQ(env.CountLines(mark, "Relations chart: no"), 3);
    // A refused OnlyShowInfluence must leave the lines as they were, so the number has to be
    // checked before any line is hidden.
    for (ChartLine* line : menu->influenceLines)
        EXPECT_TRUE(line->shown);
}

TEST_F(Relations, ThirtySamplesMakeTwentySegmentsEndingAtThePresent)
{
    world.Add(true);
    world.Add(true);
    // Equal weights of 1 make power a plain sum, so sample a stands for a power of a in the
    // expected heights below.
    menu->powerWeights = {1, 1, 1, 1, 1};
    world.history.resize(30);
    for (int a = 0; a < 30; ++a)
        for (int c = 0; c < 2; ++c)
            world.history[std::size_t(a)].covenants.push_back({a, 0, 0, 0, 0, a, 0, 0, 0});
    // The present value is above every sample, which run from 0 to 29, so it sets the maximum and
    // the last segment ends at the top of the chart.
    world.Covenant(1)->stats.Set(9, 40); // House now
    menu->ShowSubMenu(menu->powerCompareScreen);
    Refresh();
    sink.lines.clear();
    menu->DrawPowerCompare();
    ASSERT_EQ(sink.lines.size(), 20u); // covenant 1 only: the player's own is not a full covenant
    EXPECT_EQ(menu->powerMax, 40.0f);
    for (int j = 0; j < 20; ++j)
    {
        EXPECT_FLOAT_EQ(sink.lines[std::size_t(j)].from.x, float(j) / 20 * 440 + 180);
        // The 21 points are 20 samples spread over the 30, then the present. Point 10 takes sample
        // 14 (14.28 rounded down), which gives a height of (1 - 14/40) x 280 + 100 = 282, at x =
        // 400.
        const int sample = int(std::floor(30.0 / 21.0 * j));
        EXPECT_FLOAT_EQ(sink.lines[std::size_t(j)].from.y, (1.0f - float(sample) / 40.0f) * 280 + 100) << j;
    }
    EXPECT_FLOAT_EQ(sink.lines.back().to.x, 620.0f);
    EXPECT_FLOAT_EQ(sink.lines.back().to.y, 100.0f);
    ASSERT_EQ(sink.texts.size(), 1u);
    EXPECT_EQ(sink.texts[0].first, Vec2(15, 63));

    // Every line hidden: nothing counts and the chart lies on its bottom edge.
    for (int i = 0; i < UIRelationsMenu::kPowerLines; ++i)
        menu->HandleCommand(FormatString("TogglePower %d", i));
    sink.lines.clear();
    menu->DrawPowerCompare();
    // With all values at 0 the height must still be a proper number: (1 - 0) x 280 + 100 = 380.
    for (const DrawnLine& l : sink.lines)
        EXPECT_FLOAT_EQ(l.from.y, 380.0f);

    // The influence chart takes every covenant, its names at 90 + 15 c.
    menu->ShowSubMenu(menu->influenceCompareScreen);
    sink.lines.clear();
    sink.texts.clear();
    menu->DrawInfluenceCompare();
    // Two covenants with 20 segments each; unlike the power chart, the player's own is drawn.
    EXPECT_EQ(sink.lines.size(), 40u);
    ASSERT_EQ(sink.texts.size(), 2u);
    EXPECT_EQ(sink.texts[1].first, Vec2(15, 105));
}

TEST_F(Relations, TheRaidOrderNamesEachSelectedMemberAndRefusesMoreThanSeven)
{
    ASSERT_NE(menu->raidList, nullptr);
    UIList& list = *menu->raidList;
    // Eight members, one more than an order may name, so that selecting all of them is refused.
    for (int value : {17, 42, 5, 6, 7, 8, 9, 10})
    {
        list.items.push_back(std::make_unique<UIListItem>());
        list.items.back()->value = std::to_string(value);
    }
    // One flag for each item, in the same order; the order names the chosen values in list order
    // after the target.
    list.selectionFlags = {true, true, false, false, false, false, false, false};
    menu->target = 3;
    EXPECT_EQ(menu->BuildRaidOrder(), "serverCommand Raid 3 \"17\" \"42\"");
    list.selectionFlags.assign(8, false);
    EXPECT_EQ(menu->BuildRaidOrder(), "serverCommand Raid 3");

    // A value that is no member's number never reaches the line.
    list.items[1]->value = "##secret##";
    // The list has eight items but just two flags: items without a flag count as not selected. The
    // bad value is left out and logged while the rest of the order stands.
    list.selectionFlags = {true, true};
    const size_t mark = env.Mark();
    EXPECT_EQ(menu->BuildRaidOrder(), "serverCommand Raid 3 \"17\"");
    EXPECT_EQ(env.CountLines(mark, "not a member's number"), 1);

    // Eight are selected, of which seven have a usable number, and the order is still refused: the
    // limit applies to the selection, not to the names that would be sent.
    list.selectionFlags.assign(8, true);
    menu->HandleCommand("StartRaid");
    EXPECT_TRUE(menu->shown); // too many: the menu stays for another choice
    list.selectionFlags = {true};
    menu->HandleCommand("StartRaid");
    EXPECT_FALSE(menu->shown);
}
} // namespace

namespace
{
// The screen over the game client's mirrors: the player's covenant 0 and covenants 1 to 3, met.
struct RelationsInGame : ::testing::Test
{
    RelationsInGame()
    {
        // Handed to the client below, which deletes it; own is kept as a shortcut and must not be
        // deleted by the fixture.
        own = new PlayerCovenantClient();
        own->index = 0;
        c.client.m_playerCovenant = own;
        for (int i = 0; i < 4; ++i)
        {
            CovenantClient& covenant = g_gameClient->AddCovenantClient(i);
            covenant.name = FormatString("C%d", i);
            covenant.SetRelationState(0, kPeace);
            // Both directions are set, the player's covenant toward each mirror and back, since
            // the two are separate objects.
            own->SetRelationState(i, kPeace);
        }
        g_gameClient->m_covenantCount = 4;
        // The menu finds its screens through this global, so it is set, and the files loaded,
        // before the menu is built.
        g_uiSystem = &ui;
        for (const char* screen : {"RelationsMain", "RelationsDiplomacy", "RelationsStatement", "RelationsTrade"})
        {
            const std::string text = std::string("name ") + screen + "\n";
            ui.LoadMenuFile(std::string("UI/") + screen + ".mnu", std::vector<char>(text.begin(), text.end()), false);
        }
        ui.LoadMenuFile("UI/RelationsRaid.mnu", std::vector<char>(kRaidScreen, kRaidScreen + strlen(kRaidScreen)),
                        false);
        // No world is given here, unlike in the fixture above: the menu keeps its own, which reads
        // the game client.
        menu = std::make_unique<UIRelationsMenu>();
        menu->sink = &sink;
    }
    ~RelationsInGame() override
    {
        menu.reset();
        // Loaded menus are taken out while the global still points to the system; it is cleared
        // last, because ui is a member and ends with the fixture.
        while (!ui.menus.empty())
            ui.RemoveMenu(ui.menus.front());
        g_uiSystem = nullptr;
    }

    playertest::ConnectedPlayer c;
    PlayerCovenantClient* own = nullptr; // the client owns it
    UISystem ui;
    RecordingSink sink;
    std::unique_ptr<UIRelationsMenu> menu;
};

TEST_F(RelationsInGame, TheRaidOrderReachesTheServerWithEveryChosenMember)
{
    ASSERT_NE(menu->raidList, nullptr);
    for (const char* value : {"17", "42"})
    {
        menu->raidList->items.push_back(std::make_unique<UIListItem>());
        menu->raidList->items.back()->value = value;
    }
    menu->raidList->selectionFlags = {true, true};
    menu->target = 3;
    menu->shown = true;
    menu->HandleCommand("StartRaid");
    // The text that BuildRaidOrder makes passes through the console, so the server gets it without
    // the leading command and without the quotes.
    EXPECT_EQ(c.Sent(), (std::vector<std::string>{"Raid 3 17 42"}));
    EXPECT_FALSE(menu->shown);
}

TEST_F(RelationsInGame, APendingStatementComesFirstAndTalkingScreensMarkThePlayer)
{
    own->AddDiplomacyStatement(2, -1, -1, "Envoy", "Leave our lands");
    menu->ShowDefault();
    EXPECT_EQ(menu->currentScreen, menu->statementScreen);
    EXPECT_EQ(menu->target, 2);
    EXPECT_EQ(menu->statementSource, nullptr);
    // Reading a statement does not count as talking; the diplomacy and trade screens do, and the
    // raid screen ends it.
    EXPECT_FALSE(c.player.talkingToCovenant);

    // A pending statement comes before the main screen, so it is removed first to let the command
    // end there.
    own->statements.clear();
    menu->HandleCommand("DoneWithDiplomacyStatement");
    EXPECT_EQ(menu->currentScreen, menu->mainScreen);
    menu->SelectCovenant(1);
    EXPECT_EQ(menu->currentScreen, menu->diplomacyScreen);
    EXPECT_TRUE(c.player.talkingToCovenant);
    menu->HandleCommand("TradeMenu");
    EXPECT_TRUE(c.player.talkingToCovenant);
    menu->HandleCommand("RaidMenu");
    EXPECT_FALSE(c.player.talkingToCovenant);

    // Hiding forgets the offers put aside and the conversation.
    own->incomingOffers.resize(4);
    // Both lists need an entry for covenant 3, the highest index here, before its offer can be put
    // aside and checked.
    own->offersIgnored.assign(4, false);
    own->IgnoreIncomingOffer(3);
    // The raid screen ended the conversation, so a talking screen is opened again; otherwise the
    // check after hiding would prove nothing.
    menu->HandleCommand("TradeMenu");
    menu->OnHidden();
    EXPECT_FALSE(c.player.talkingToCovenant);
    EXPECT_FALSE(own->IsCovenantIgnored(3) || own->offersIgnored[3]);
}
} // namespace
