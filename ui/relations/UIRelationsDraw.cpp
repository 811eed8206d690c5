// The relations screen's drawing: the screens, the relations graph and the two charts.
#include "ui/relations/UIRelationsMenu.h"

#include "client/player/PlayerCovenantClient.h"
#include "gamedata/CovenantBase.h"
#include "ui/UISystem.h"

#include <algorithm>
#include <cmath>

namespace
{
// Hands out the global colour table, or a default-built one when none is set. The fallback is
// static, so the returned reference stays valid after the call.
const ColorTable& Table()
{
    static const ColorTable fallback;
    return g_colorTable ? *g_colorTable : fallback;
}

// Blends each channel separately. t is not clamped, so callers keep it between 0 and 1: with red
// going from 0.2 to 0.6, a t of 0.5 gives 0.4.
Color Mix(const Color& low, const Color& high, float t)
{
    return Color(low.r + (high.r - low.r) * t, low.g + (high.g - low.g) * t, low.b + (high.b - low.b) * t);
}

constexpr int kRed = 1, kOrange = 6, kYellow = 5, kGreenRelationLike = 143, kGreen = 2;
// Stat ids in chart line order. Position i must agree with powerLines, powerWeights and the
// leading values of a history record, because the sums use one i for all of them.
constexpr int kPowerStats[UIRelationsMenu::kPowerLines] = {9, 3, 6, 7, 8};        // House ... LifeStone
constexpr int kInfluenceStats[UIRelationsMenu::kInfluenceLines] = {11, 12, 13, 14}; // Adventure ... Transferred
const Color kWhite(1.0f, 1.0f, 1.0f);
// A chart line's range: its history and every covenant's present value of its stat.
void StatRange(const RelationsWorld& world, int covenantCount, bool power, int line, int stat, int& low, int& high)
{
    // The history range comes first and the present values can only widen it. If no history range
    // is available both ends start at 0, so the result then includes 0.
    world.HistoryRange(power, line, low, high);
    for (int c = 0; c < covenantCount; ++c)
        if (const CovenantBase* covenant = world.Covenant(c))
        {
            low = std::min(low, covenant->stats.Get(stat));
            high = std::max(high, covenant->stats.Get(stat));
        }
}
} // namespace

// An unset variable reference counts as off.
float UIRelationsMenu::UserVarOn(const UserVarRef& var) const
{
    return var.IsEmpty() ? 0.0f : float(var.GetBool());
}

// Gives flat red up to 20, flat green from 80, and a linear blend in between. A relation of 45
// falls in the 40 to 50 band with t = 5 / 10, which is halfway from orange to yellow.
Color UIRelationsMenu::GetRelationColour(float r) const
{
    struct Band
    {
        float lower, upper;
        int low, high;
    };
    // Keep the bands rising and touching. The search tests only the upper bound and takes the
    // first match, and the shared edge colours keep the ramp from jumping.
    static constexpr Band kBands[] = {{20, 40, kRed, kOrange},
                                      {40, 50, kOrange, kYellow},
                                      {50, 60, kYellow, kGreenRelationLike},
                                      {60, 80, kGreenRelationLike, kGreen}};
    const ColorTable& table = Table();
    if (r <= 20.0f)
        return table.Get(kRed);
    if (r >= 80.0f)
        return table.Get(kGreen);
    for (const Band& band : kBands)
        if (r <= band.upper)
            return Mix(table.Get(band.low), table.Get(band.high), (r - band.lower) / (band.upper - band.lower));
    return table.Get(kGreen);
}

void UIRelationsMenu::Draw()
{
    // The null test also matters for the comparisons below: a screen that was not found is stored
    // as null and would otherwise match a null current screen.
    if (!IsVisible() || !currentScreen)
        return;
    if (currentScreen == mainScreen)
        DrawRelationsGraph();
    else if (currentScreen == powerCompareScreen)
        DrawPowerCompare();
    else if (currentScreen == influenceCompareScreen)
        DrawInfluenceCompare();
    else if (currentScreen == winProgressScreen)
        currentScreen->Draw();
    else if (currentScreen == statementScreen)
        DrawTargetScreen(true);
    else if (IsTargetScreen(currentScreen))
        DrawTargetScreen(false);
}

// The screen goes first so that the shared covenant widgets land on top of it. Update decides
// which of them are shown.
void UIRelationsMenu::DrawTargetScreen(bool statement)
{
    currentScreen->Draw();
    pictureWidget->Draw();
    if (statement)
        monsterPictureWidget->Draw();
    portraitWidget->Draw();
    nameWidget->Draw();
}

// Makes two passes: lines between pairs first, then the cards, so the crests cover the line ends.
// With no player covenant p is negative and both passes are skipped.
void UIRelationsMenu::DrawRelationsGraph()
{
    mainScreen->Draw();
    bool treatyDrawn = false;
    const int p = world->PlayerCovenantIndex();
    // There are only kCardCount cards, so covenants beyond that are left out instead of indexing
    // past the array.
    const int count = std::min(covenantCount, kCardCount);
    const float relationWidth = g_uiSystem ? g_uiSystem->RelationLineWidth : 0.0f;
    const float treatyWidth = g_uiSystem ? g_uiSystem->TreatyLineWidth : 0.0f;
    const float routeWidth = g_uiSystem ? g_uiSystem->TradeRouteLineWidth : 0.0f;
    const float spacing = g_uiSystem ? g_uiSystem->RelationLineSpacing : 0.0f;
    const bool relationsOn = UserVarOn(showRelations) != 0.0f;
    const bool treatiesOn = UserVarOn(showTreaties) != 0.0f;
    const bool routesOn = UserVarOn(showTradeRoutes) != 0.0f;
    for (int u = 0; p >= 0 && u < count; ++u)
    {
        const CovenantBase* first = world->Covenant(u);
        // The size test has to come before relations[p] is read. State 0 towards the player drops
        // the covenant, except when it is the player's own.
        if (!first || p >= int(first->relations.size()) || (u != p && first->relations[std::size_t(p)].state == 0) ||
            !cards[std::size_t(u)]->selected || first->eliminated)
            continue;
        // Starting at u + 1 visits each pair once: three covenants give 0-1, 0-2 and 1-2.
        for (int v = u + 1; v < count; ++v)
        {
            const CovenantBase* second = world->Covenant(v);
            if (!second || !cards[std::size_t(v)]->selected || second->eliminated || !IsKnownToPlayer(v))
                continue;
            const Vec2 a = GetCirclePosition(GetCircleSlot(u), slotCount);
            const Vec2 b = GetCirclePosition(GetCircleSlot(v), slotCount);
            // The unit normal shifts lines sideways so that the three kinds do not cover each
            // other: treaties on one side, the relation in the middle, trade on the other. With
            // spacing 4 the outer lines run 4 units from the centre line.
            Vec2 normal = Vec2::Rotate(b - a, 90.0f);
            normal.Normalize();
            const Vec2 off = normal * spacing;
            if (relationsOn)
                sink->Line(a, b, relationWidth, GetRelationColour(world->MutualRelation(v, u)), 0xFFFF);
            if (treatiesOn)
            {
                const int state = first->GetRelationState(v);
                // States 1 and 2, None and Peace in the treaty names, draw nothing. The bounds
                // guard the index into treatyColours.
                if (state != 1 && state != 2 && state >= 0 && state < int(treatyColours.size()))
                {
                    const Color colour = treatyColours[std::size_t(state)];
                    treatyDrawn = true;
                    const bool uRaidsV = world->RaidTarget(u) == v, vRaidsU = world->RaidTarget(v) == u;
                    // A one-sided raid gets an arrow with its tip at the raided covenant. If both
                    // or neither target the other there is no single direction, so the plain
                    // stippled line is used.
                    if (state == 4 && uRaidsV != vRaidsU)
                    {
                        if (uRaidsV)
                            sink->Arrow(b + off, a + off, treatyWidth, colour);
                        else
                            sink->Arrow(a + off, b + off, treatyWidth, colour);
                    }
                    else
                        sink->Line(a + off, b + off, treatyWidth, colour, kTreatyStipple);
                }
            }
            if (routesOn)
            {
                const int route = first->GetTradeRoute(v);
                // Route 0 is None and draws nothing.
                if (route > 0 && route < int(tradeRouteColours.size()))
                    sink->Line(a - off, b - off, routeWidth, tradeRouteColours[std::size_t(route)], kTradeRouteStipple);
            }
        }
    }
    const Color grey = Table().Get(kGreyColour);
    for (int i = 0; p >= 0 && i < count; ++i)
    {
        const CovenantBase* covenant = world->Covenant(i);
        if (!covenant || p >= int(covenant->relations.size()) || (i != p && covenant->relations[std::size_t(p)].state == 0))
            continue;
        CovenantCard& card = *cards[std::size_t(i)];
        // A deselected card stays on screen in grey, so it can still be clicked to bring its lines
        // back.
        card.crest->color = card.selected && !covenant->eliminated ? kWhite : grey;
        card.eliminatedText->shown = covenant->eliminated;
        // Null when the rank widget was switched off while the cards were built.
        if (card.powerRank)
            card.powerRank->shown = !covenant->eliminated;
        card.cardMenu->Update(0.0f);
        card.cardMenu->Draw();
    }
    sink->Line(Vec2(80, 96), Vec2(160, 96), relationWidth, kWhite, 0xFFFF);
    // Left out only while simplify is on and no treaty line was drawn above, which is why this has
    // to follow the graph.
    if (UserVarOn(simplify) == 0.0f || treatyDrawn)
        sink->Line(Vec2(80, 166), Vec2(160, 166), treatyWidth, kWhite, kTreatyStipple);
}

// --- the charts ---

float UIRelationsMenu::GetCurrentPower(int c) const
{
    // Only lines switched on count. With weights 2 and 1 and stats 10 and 5, both shown give 25
    // and the first alone gives 20. A missing covenant gives 0 because the loop condition tests
    // the pointer.
    const CovenantBase* covenant = world->Covenant(c);
    float sum = 0.0f;
    for (int i = 0; covenant && i < kPowerLines; ++i)
        if (powerLines[std::size_t(i)] && powerLines[std::size_t(i)]->shown)
            sum += powerWeights[std::size_t(i)] * float(covenant->stats.Get(kPowerStats[i]));
    return sum;
}

// The same weighted sum as GetCurrentPower, taken from a recorded sample. A sample or covenant
// outside the record gives 0.
float UIRelationsMenu::GetHistoricalPower(int sample, int c) const
{
    const std::vector<CovenantHistoryRecord>* history = world->History();
    if (!history || sample < 0 || sample >= int(history->size()) || c < 0 ||
        c >= int((*history)[std::size_t(sample)].covenants.size()))
        return 0.0f;
    const auto& values = (*history)[std::size_t(sample)].covenants[std::size_t(c)];
    float sum = 0.0f;
    for (int i = 0; i < kPowerLines; ++i)
        if (powerLines[std::size_t(i)] && powerLines[std::size_t(i)]->shown)
            sum += powerWeights[std::size_t(i)] * float(values[std::size_t(i)]);
    return sum;
}

// Influence parts are added without weights, unlike power.
float UIRelationsMenu::GetCurrentInfluence(int c) const
{
    const CovenantBase* covenant = world->Covenant(c);
    float sum = 0.0f;
    for (int i = 0; covenant && i < kInfluenceLines; ++i)
        if (influenceLines[std::size_t(i)] && influenceLines[std::size_t(i)]->shown)
            sum += float(covenant->stats.Get(kInfluenceStats[i]));
    return sum;
}

float UIRelationsMenu::GetHistoricalInfluence(int sample, int c) const
{
    const std::vector<CovenantHistoryRecord>* history = world->History();
    if (!history || sample < 0 || sample >= int(history->size()) || c < 0 ||
        c >= int((*history)[std::size_t(sample)].covenants.size()))
        return 0.0f;
    const auto& values = (*history)[std::size_t(sample)].covenants[std::size_t(c)];
    float sum = 0.0f;
    // A record stores the power values first, so influence part i sits at kPowerLines + i.
    for (int i = 0; i < kInfluenceLines; ++i)
        if (influenceLines[std::size_t(i)] && influenceLines[std::size_t(i)]->shown)
            sum += float(values[std::size_t(kPowerLines + i)]);
    return sum;
}

// Adds up the extremes of each shown line rather than comparing totals, so the range can be wider
// than any covenant's real total: at weight 1, lines of 0 to 10 and 0 to 20 give 0 to 30.
void UIRelationsMenu::UpdatePowerRange()
{
    powerMin = powerMax = 0.0f;
    for (int i = 0; i < kPowerLines; ++i)
    {
        if (!powerLines[std::size_t(i)] || !powerLines[std::size_t(i)]->shown)
            continue;
        int low = 0, high = 0;
        StatRange(*world, covenantCount, true, i, kPowerStats[i], low, high);
        powerMin += powerWeights[std::size_t(i)] * float(low);
        powerMax += powerWeights[std::size_t(i)] * float(high);
    }
}

void UIRelationsMenu::UpdateInfluenceRange()
{
    influenceMin = influenceMax = 0.0f;
    for (int i = 0; i < kInfluenceLines; ++i)
    {
        if (!influenceLines[std::size_t(i)] || !influenceLines[std::size_t(i)]->shown)
            continue;
        int low = 0, high = 0;
        StatRange(*world, covenantCount, false, i, kInfluenceStats[i], low, high);
        influenceMin += float(low);
        influenceMax += float(high);
    }
}

// Computes one end of segment j: its start if historical, otherwise its end. The end of j and the
// start of j + 1 share the same g, so segments join up. n must be above 0.
Vec2 UIRelationsMenu::GetChartPoint(int c, int j, int n, bool historical, bool power) const
{
    const std::vector<CovenantHistoryRecord>* history = world->History();
    const int m = history ? int(history->size()) : 0;
    const int g = historical ? j : j + 1;
    // Dividing by n + 1 keeps the index below m. With m and n both 10, segment 4 starts at 10 / 11
    // * 4 = 3.6, which is sample 3.
    const int sample = int(std::floor(float(m) / float(n + 1) * float(g)));
    float value = 0.0f;
    // The last segment ends at the live stats, not at a recorded sample.
    if (!historical && j == n - 1)
        value = power ? GetCurrentPower(c) : GetCurrentInfluence(c);
    else
        value = power ? GetHistoricalPower(sample, c) : GetHistoricalInfluence(sample, c);
    const float low = std::min(power ? powerMin : influenceMin, 0.0f);
    const float high = power ? powerMax : influenceMax;
    // An empty range would divide by zero, so it puts the point on the bottom edge.
    const float t = high > 0.0f && high > low ? (value - low) / (high - low) : 0.0f;
    // x runs from 180 to 620. y grows downwards, hence 1 - t: a value of 50 in a range of 0 to 200
    // lands at 0.75 * 280 + 100 = 310.
    return Vec2(float(g) / float(n) * 440.0f + 180.0f, (1.0f - t) * 280.0f + 100.0f);
}

void UIRelationsMenu::DrawPowerCompare()
{
    DrawChart(true);
}

void UIRelationsMenu::DrawInfluenceCompare()
{
    DrawChart(false);
}

void UIRelationsMenu::DrawChart(bool power)
{
    const Color grey = Table().Get(kGreyColour);
    if (power)
    {
        for (ChartLine* line : powerLines)
            if (line && line->widget)
                line->widget->color = line->shown ? kWhite : grey;
    }
    else
        for (ChartLine* line : influenceLines)
            if (line && line->widget)
                line->widget->color = line->shown ? kWhite : grey;
    currentScreen->Draw();
    const std::vector<CovenantHistoryRecord>* history = world->History();
    if (!history)
        return;
    // An empty history makes n 0, so names are still listed but GetChartPoint is not called.
    const int n = std::min(int(history->size()), kMaxChartSegments);
    // GetChartPoint reads these limits, so they are refreshed before the loop; switching a line on
    // or off changes the scale.
    if (power)
        UpdatePowerRange();
    else
        UpdateInfluenceRange();
    const float width = g_uiSystem ? g_uiSystem->PowerCompareLineWidth : 0.0f;
    const int p = world->PlayerCovenantIndex();
    int k = 0;
    for (int c = 0; c < covenantCount; ++c)
    {
        const CovenantBase* covenant = world->Covenant(c);
        if (!covenant)
            continue;
        if (power)
        {
            // The power chart leaves out covenants with state 0 towards the player, and the
            // player's own unless it is a full covenant. The influence chart has no such filter.
            if (c == p && !playerCovenantFull)
                continue;
            if (c != p && (p < 0 || p >= int(covenant->relations.size()) || covenant->relations[std::size_t(p)].state == 0))
                continue;
        }
        const int colourIndex = covenant->GetColorIndex();
        const Color colour = Table().Get(colourIndex >= 0 && colourIndex < ColorTable::kColorCount ? colourIndex : 0);
        for (int j = 0; j < n; ++j)
            sink->Line(GetChartPoint(c, j, n, true, power), GetChartPoint(c, j, n, false, power), width, colour,
                       0xFFFF);
        // Power rows are packed by k, the rows written so far; influence rows keep their covenant
        // index. For a value of 2 that is y = 93 and y = 120.
        const float y = power ? 63.0f + 15.0f * float(k) : 90.0f + 15.0f * float(c);
        sink->Text(Vec2(15, y), covenant->GetName(), kWhite);
        ++k;
    }
}
