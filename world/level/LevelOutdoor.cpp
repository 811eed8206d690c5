// The outdoor builder: outdoor levels lie side by side and must look continuous across their
// borders, so blocks near a border may come from the neighbour's area file; and every border
// opening must reach every other, so a path of open blocks joins them before the rest is filled.
// Both stages depend only on the seeds of the level and its eight neighbours.
#include "world/level/Level.h"
#include "world/level/LevelGeometry.h"
#include "world/level/LevelLayout.h"

#include "core/LogSystem.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "world/World.h"
#include "world/area/AreaDefinition.h"
#include "world/area/AreaResource.h"

#include <algorithm>

namespace
{
// The grid size is read from the current geometry on every call, so the layout's per-cell vectors
// must have been sized for that same geometry before the builder indexes them.
int BlocksX()
{
    return CurrentLevelGeometry().blocksX;
}

int BlocksY()
{
    return CurrentLevelGeometry().blocksY;
}

bool InGrid(int column, int row)
{
    return column >= 0 && row >= 0 && column < BlocksX() && row < BlocksY();
}

// Cells are numbered row by row from row 0, so with 8 columns the cell at column 3, row 2 has
// index 19. There is no range check, so callers test InGrid or clamp first.
size_t CellIndex(int column, int row)
{
    return size_t(column + row * BlocksX());
}

// The step to the block across each edge.
constexpr int kEdgeColumn[4] = {0, -1, 1, 0};
constexpr int kEdgeRow[4] = {1, 0, 0, -1};

// Index in [0, n) from one stream-2 draw, n - 1 when the draw comes out as 1.
int DrawBelow(int n)
{
    const int t = int(g_random->Float(2) * float(n));
    return t == n ? n - 1 : t;
}

// A column between a and b inclusive (stream 2) as the path and junction picks draw it.
int DrawColumnBetween(int a, int b)
{
    // When b is one less than a, g is 0 and t is 0, so the result is a - 1, which is b: from 5 and
    // 4 the column is 4. One draw is taken even when a equals b, so the stream advances equally in
    // each case.
    const int g = b - a + 1;
    const int t = int(g_random->Float(2) * float(g));
    return t == g ? a + g - 1 : a + t;
}
} // namespace

// A negative slot means this level itself. A missing neighbour counts as seed 0, so the sums built
// from these seeds stay defined at the rim of the world.
int32_t Level::SlotSeed(int slot) const
{
    if (slot < 0)
        return index >= 0 ? seed : 0;
    const Level* n = owner && slot < kNeighborSlots ? owner->GetLevel(neighbors[slot]) : nullptr;
    return n ? n->seed : 0;
}

// Picks one of four candidate sources with equal odds, so passing a candidate twice doubles its
// chance. -1 stands for the level's own area, and a neighbour that is missing or may not overlap
// is turned into -1 instead of being left out. The draw is therefore taken whatever the candidates
// are, and the stream 3 sequence does not depend on them. Only an own area that may not overlap
// returns early, without a draw.
int Level::PickSource(int c0, int c1, int c2, int c3) const
{
    if (!area || !area->CanOverlap)
        return -1;
    int candidates[4] = {c0, c1, c2, c3};
    for (int& c : candidates)
    {
        if (c < 0)
            continue;
        const Level* n = owner && c < kNeighborSlots ? owner->GetLevel(neighbors[c]) : nullptr;
        if (!n || !n->area || !n->area->CanOverlap)
            c = -1;
    }
    // A draw of exactly 1 would give index 4, so it is folded back to 3.
    int g = int(g_random->Float(3) * 4.0f);
    if (g == 4)
        g = 3;
    return candidates[g];
}

// Fills blockSources from the outside in: corners, then border cells, then the inside. The order
// matters because each pick reads cells next to it that earlier steps have set. Stream 3 is seeded
// again before each part, with a value made only from the levels that touch that part.
void Level::AssignBlockSources()
{
    if (!layout || BlocksX() <= 0 || BlocksY() <= 0)
        return;
    const int bx = BlocksX();
    const int by = BlocksY();
    const int top = by - 1;
    const int last = bx - 1;
    auto cell = [&](int column, int row) -> int& { return layout->blockSources[CellIndex(column, row)]; };
    auto seedWith = [&](int32_t value) { g_random->Seed(3, uint32_t(value)); };
    // Adding as unsigned lets the sum wrap without undefined behaviour, and a sum is the same from
    // either side, so both levels of a pair get the same seed.
    auto pairSeed = [&](int slot) { return int32_t(uint32_t(SlotSeed(slot)) + uint32_t(SlotSeed(-1))); };

    // 1. Corners: the four levels that share a corner agree on its sources.
    struct Corner
    {
        int column, row;
        // P, Q, R and S run clockwise around the corner point from its upper left. At this level's
        // top left corner that is slot 0, slot 1, the level itself and slot 7, which is why own is
        // 2 there.
        int start[4]; // P, Q, R, S; -1 is the level itself
        int own;      // which of P, Q, R, S is the level's own position
    };
    const Corner corners[4] = {{0, top, {0, 1, -1, 7}, 2},
                               {last, top, {1, 2, 3, -1}, 3},
                               {last, 0, {-1, 3, 4, 5}, 0},
                               {0, 0, {7, -1, 5, 6}, 1}};
    int kept[4][4];
    for (int k = 0; k < 4; ++k)
    {
        const Corner& c = corners[k];
        // The sum does not depend on the order of the four seeds, so each of the four levels
        // reaches the same value although each numbers the others differently.
        uint32_t sum = 0;
        for (int slot : c.start)
            sum += uint32_t(SlotSeed(slot));
        seedWith(int32_t(sum));
        int p = c.start[0], q = c.start[1], r = c.start[2], s = c.start[3];
        // The picks build on each other: q already sees the new p, and r the new q. Reordering
        // them would change the result, and all four levels must run the same sequence to agree.
        p = PickSource(p, q, s, p);
        q = PickSource(q, q, r, p);
        r = PickSource(q, r, r, s);
        s = PickSource(p, r, s, s);
        const int values[4] = {p, q, r, s};
        // All four results are kept, not just the own one, because the neighbours' corner cells
        // become the ends of the lines in step 2.
        std::copy(values, values + 4, kept[k]);
        cell(c.column, c.row) = values[c.own];
    }

    // 2. The source lines of the two edges shared with slots 1 and 7.
    auto makeLine = [&](int slot, int length, int first, int final)
    {
        // The line holds the sources of the neighbour's cells just across the border, as slots
        // seen from this level. It starts out filled with the neighbour's own slot, so a pick that
        // reads a cell not yet visited gets that slot.
        std::vector<int> line(size_t(std::max(length, 0)), slot);
        if (length <= 0)
            return line;
        line.front() = first;
        line.back() = final;
        seedWith(pairSeed(slot));
        // The far half is walked inwards first, then the near half: for length 8 the order is 6,
        // 5, 4, then 1, 2, 3. The extra bounds keep m - 1 and m + 1 inside the line when it has
        // fewer than four cells.
        for (int m = length - 2; m >= length / 2 && m >= 1; --m)
            line[size_t(m)] = PickSource(line[size_t(m - 1)], -1, line[size_t(m + 1)], slot);
        for (int m = 1; m <= length / 2 - 1 && m + 1 < length; ++m)
            line[size_t(m)] = PickSource(line[size_t(m - 1)], -1, line[size_t(m + 1)], slot);
        return line;
    };
    // The ends come from the corner results of step 1. For slot 1 these are Q of the top left
    // corner and P of the top right one; for slot 7 they are P of the bottom left and S of the top
    // left.
    const std::vector<int> line1 = makeLine(1, bx, kept[0][1], kept[1][0]);
    const std::vector<int> line7 = makeLine(7, by, kept[3][0], kept[0][3]);

    // 3. Border cells, from the corners inwards.
    auto alongColumn = [&](auto assign)
    {
        // With 8 rows this visits 6, 5, 4 and then 1, 2, 3. Rows 0 and by - 1 are left out because
        // they are corners and already set.
        for (int d = by - 2; d >= by / 2 && d >= 1; --d)
            assign(d);
        for (int d = 1; d <= by / 2 - 1 && d + 1 < by; ++d)
            assign(d);
    };
    auto alongRow = [&](auto assign)
    {
        for (int c = 1; c <= bx / 2 - 1 && c + 1 < bx; ++c)
            assign(c);
        for (int c = bx - 2; c >= bx / 2 && c >= 1; --c)
            assign(c);
    };
    // Each border is seeded with the pair's shared seed right before its cells are drawn, so the
    // number of draws taken for one border cannot shift the picks of the next.
    seedWith(pairSeed(7));
    alongColumn([&](int d)
                { cell(0, d) = PickSource(cell(0, d - 1), -1, cell(0, d + 1), line7[size_t(d)]); });
    seedWith(pairSeed(1));
    alongRow([&](int c)
             { cell(c, top) = PickSource(line1[size_t(c)], cell(c + 1, top), -1, cell(c - 1, top)); });
    seedWith(pairSeed(3));
    alongColumn([&](int d) { cell(last, d) = PickSource(cell(last, d + 1), 3, cell(last, d - 1), -1); });
    seedWith(pairSeed(5));
    alongRow([&](int c) { cell(c, 0) = PickSource(-1, cell(c + 1, 0), 5, cell(c - 1, 0)); });

    // 4. Inner cells, in four sweeps from the borders towards the middle.
    seedWith(SlotSeed(-1));
    auto inner = [&](int c, int r)
    { cell(c, r) = PickSource(cell(c, r + 1), cell(c - 1, r), cell(c + 1, r), cell(c, r - 1)); };
    // Each sweep covers one quarter of the inside, starting at its outer corner, so the cells
    // above or below and to the side that face the border are already decided. With an 8 by 8 grid
    // the first sweep takes columns 1 to 3 and, in each, rows 6, 5, 4.
    auto sweep = [&](bool leftHalf, bool upperHalf)
    {
        auto rows = [&](int c)
        {
            if (upperHalf)
                for (int r = by - 2; r >= by / 2 && r >= 1; --r)
                    inner(c, r);
            else
                for (int r = 1; r <= by / 2 - 1 && r + 1 < by; ++r)
                    inner(c, r);
        };
        if (leftHalf)
            for (int c = 1; c <= bx / 2 - 1 && c + 1 < bx; ++c)
                rows(c);
        else
            for (int c = bx - 2; c >= bx / 2 && c >= 1; --c)
                rows(c);
    };
    sweep(true, true);
    sweep(false, true);
    sweep(true, false);
    sweep(false, false);
}

// Finds the area file that a cell's block index refers to. An index means nothing without its
// file, so every lookup of a block has to go through here. Cells outside the grid, sources of -1
// and neighbours whose area is not there fall back to the own area.
AreaResource* Level::GetSourceArea(const OutdoorAreas& areas, int column, int row) const
{
    if (!layout || !InGrid(column, row))
        return areas[LevelLayout::kOwnSlot];
    const size_t cell = CellIndex(column, row);
    const int slot = cell < layout->blockSources.size() ? layout->blockSources[cell] : -1;
    if (slot < 0 || slot >= LevelLayout::kAreaSlots || !areas[size_t(slot)])
        return areas[LevelLayout::kOwnSlot];
    return areas[size_t(slot)];
}

// True for a border cell that may be either open or closed: the edge is not closed as a whole, no
// fake level lies behind it, and the cell is not the edge's opening, which keeps its own
// requirement.
bool Level::IsOpenableBorder(int edge, int position) const
{
    return area && area->CanOpenEdges && !(owner && owner->IsFakeLevel(neighbors[kEdgeNeighborSlot[edge]])) &&
           edgeState[edge] != leveledge::kClosed && position != edgeOpening[edge];
}

// Collects what a block at this cell must show on each edge. Inside the grid the adjoining block's
// facing edge decides, so edge 3 here is matched with edge 0 of the cell one row down. On the
// border the level's edge rules decide.
void Level::GetOutdoorEdgeRequirements(const OutdoorAreas& areas, int column, int row, int out[4]) const
{
    const int w = GetWidthInBlocks();
    const int h = GetHeightInBlocks();
    // The adjoining cell may come from another area file than this one, so its block is read
    // through its own source.
    auto kindAt = [&](int c, int r, int edge)
    { return GetBlockEdgeKind(GetSourceArea(areas, c, r), c, r, edge); };
    if (row > 0)
        out[3] = kindAt(column, row - 1, 0);
    else
        out[3] = IsOpenableBorder(3, column) ? edgereq::kOpenOrClosed : GetBorderRequirement(3, column);
    if (column > 0)
        out[1] = kindAt(column - 1, row, 2);
    else
        out[1] = IsOpenableBorder(1, row) ? edgereq::kOpenOrClosed : GetBorderRequirement(1, row);
    if (column >= w - 1 && IsOpenableBorder(2, row))
        out[2] = edgereq::kOpenOrClosed;
    else if (column < w - 1)
        out[2] = kindAt(column + 1, row, 1);
    else
        out[2] = GetBorderRequirement(2, row);
    if (row >= h - 1 && IsOpenableBorder(0, column))
        out[0] = edgereq::kOpenOrClosed;
    else if (row < h - 1)
        out[0] = kindAt(column, row + 1, 3);
    else
        out[0] = GetBorderRequirement(0, column);
}

// Edge 0 is the top row, 1 the first column, 2 the last column and 3 row 0. An edge without an
// opening (-1) would be clamped to position 0, so callers check for -1 first.
Level::BlockCell Level::GetOpeningCell(int edge) const
{
    // An opening beyond the grid (a bad record) stays on the rows and columns that exist.
    const int along = edge == 1 || edge == 2 ? std::clamp(edgeOpening[edge], 0, std::max(0, BlocksY() - 1))
                                             : std::clamp(edgeOpening[edge], 0, std::max(0, BlocksX() - 1));
    switch (edge)
    {
    case 0:
        return {along, BlocksY() - 1};
    case 1:
        return {0, along};
    case 2:
        return {BlocksX() - 1, along};
    default:
        return {along, 0};
    }
}

// Joins two cells by splitting the span at a middle column until the ends are at most one column
// apart, then filling one column between their rows. The caller must have marked a and b already.
// From (0, 2) to (4, 5) the first middle cell lies in column 2 at a row from 2 to 5, and each half
// is carved the same way.
void Level::CarvePath(std::vector<bool>& path, BlockCell a, BlockCell b) const
{
    const int low = std::min(a.second, b.second);
    const int high = std::max(a.second, b.second);
    if (std::abs(a.first - b.first) > 1)
    {
        const BlockCell m{(a.first + b.first) / 2, g_random->CenterBiasedInt(low, high, 0.5f, 2)};
        path[CellIndex(m.first, m.second)] = true;
        CarvePath(path, a, m);
        CarvePath(path, m, b);
        return;
    }
    const int x = DrawColumnBetween(a.first, b.first);
    if (x < 0 || x >= BlocksX())
        return;
    // The column is that of a or b and the run covers both their rows, so it touches both ends
    // through shared edges and not just diagonally.
    for (int r = low; r <= high; ++r)
        path[CellIndex(x, r)] = true;
}

// Chooses where a further opening joins the first path: a drawn column, and in it the marked cell
// with the lowest row. If the column has no marked cell, row 0 is returned.
Level::BlockCell Level::PickJunction(const std::vector<bool>& path, BlockCell a, BlockCell b) const
{
    const int x = DrawColumnBetween(a.first, b.first);
    if (x >= 0 && x < BlocksX())
        for (int r = 0; r < BlocksY(); ++r)
            if (path[CellIndex(x, r)])
                return {x, r};
    return {std::clamp(x, 0, std::max(0, BlocksX() - 1)), 0};
}

// Repeats TryOutdoorLayout until it accepts a layout. The attempt count, the limit flag and the
// flood's start point live here and are passed by reference, so they carry over from one try to
// the next.
void Level::BuildWithEdges(int attempt, bool tightLimit, BlockCell point)
{
    if (!layout || BlocksX() <= 0 || BlocksY() <= 0)
        return;
    OutdoorAreas areas{};
    for (int s = 0; s < LevelLayout::kAreaSlots; ++s)
        areas[size_t(s)] = GetSlotArea(s);
    if (!areas[LevelLayout::kOwnSlot])
        return;
    // A layout that never connects "MinBlocks" cells re-runs its last step at most this often and
    // then keeps its last layout.
    const int maxFinalReruns = std::max(1, area ? area->MaxLevelFailures : 0);
    int finalReruns = 0;
    for (;;)
    {
        // A failed try normally raises attempt or changes tightLimit. If neither moved, only the
        // count of connected cells was too low, and without the separate counter that case could
        // repeat for ever.
        const int before = attempt;
        const bool tightBefore = tightLimit;
        if (TryOutdoorLayout(areas, attempt, tightLimit, point))
            return;
        // A re-run that did not count as a further attempt is a final re-run.
        if (attempt == before && tightLimit == tightBefore && ++finalReruns > maxFinalReruns)
            return;
    }
}

// Runs one complete try and returns true when the layout is to be kept. On false it has updated
// attempt and tightLimit to tell the caller why: a path block that found no match clears
// tightLimit, while a failed fill or too few connected cells sets it.
bool Level::TryOutdoorLayout(const OutdoorAreas& areas, int& attempt, bool& tightLimit, BlockCell& point)
{
    const int maxLevelFailures = area ? area->MaxLevelFailures : 0;
    const int maxBlockFailures = area ? area->MaxBlockFailures : 0;
    const int minBlocks = area ? area->MinBlocks : 0;
    bool strict = true;
    if (attempt >= 1)
    {
        // The limit is twice as high while tightLimit is false. With MaxLevelFailures at 10,
        // building stops past attempt 10 or past 20. The blocks of the last try are then not
        // reset, but closed off and flooded from the point that try stored.
        if (attempt > (tightLimit ? maxLevelFailures : 2 * maxLevelFailures))
        {
            FinishOutdoorLayout(areas, point);
            return true;
        }
        ResetBlocks();
        // Late tries stop being strict, so a cell without a matching block gets a closed one
        // instead of ending the try. With a maximum of 10 this starts at attempt 8, as 8 is above
        // 7.5.
        if (float(attempt) > 0.75f * float(maxLevelFailures))
            strict = false;
    }

    // 2. The openings, first found first; the others in the order the first edge gives.
    static constexpr int kOrder[4][3] = {{3, 2, 1}, {2, 0, 3}, {1, 3, 0}, {0, 1, 2}};
    std::vector<BlockCell> points;
    int first = -1;
    for (int e = 0; e < kEdges && first < 0; ++e)
        if (edgeOpening[e] != -1)
            first = e;
    if (first >= 0)
    {
        points.push_back(GetOpeningCell(first));
        for (int e : kOrder[first])
            if (edgeOpening[e] != -1)
                points.push_back(GetOpeningCell(e));
        // A single opening still needs a second end for its path, so a random cell serves. The
        // braces fix the order of the draws: column first, then row.
        if (points.size() == 1)
            points.push_back({DrawBelow(BlocksX()), DrawBelow(BlocksY())});
    }
    else if (!(area && area->FakeLevel))
    {
        // Built like a fake level: nothing to join, the fill alone decides the ground.
        PrintError(
            FormatString("No open edges when building level %s (level %d)!\n", GetName().c_str(), index));
    }
    const BlockCell p0 = points.empty() ? BlockCell{0, 0} : points.front();
    point = p0;

    // 3. The path between the openings.
    const int cells = BlocksX() * BlocksY();
    std::vector<bool> path(size_t(cells), false);
    if (points.size() >= 2)
    {
        // CarvePath marks only what lies between its ends, so the ends are marked here.
        path[CellIndex(points[0].first, points[0].second)] = true;
        path[CellIndex(points[1].first, points[1].second)] = true;
        CarvePath(path, points[0], points[1]);
        // Both junctions are drawn before any branch is carved, so both lie on the first path.
        // They are drawn even when only two points exist.
        const BlockCell j1 = PickJunction(path, points[0], points[1]);
        const BlockCell j2 = PickJunction(path, points[0], points[1]);
        if (points.size() >= 3)
        {
            path[CellIndex(points[2].first, points[2].second)] = true;
            CarvePath(path, points[2], j1);
        }
        if (points.size() >= 4)
        {
            path[CellIndex(points[3].first, points[3].second)] = true;
            CarvePath(path, points[3], j2);
        }
    }

    const std::vector<float> noMults;
    const std::vector<float>& mults = area ? area->blockTypeMults : noMults;
    // The pointers are compared, so a cell that fell back to the own area counts as own. Cells
    // from a neighbour's file always get false.
    auto allowLimited = [&](const AreaResource* a) { return strict && a == areas[LevelLayout::kOwnSlot]; };

    // 4. Blocks on the path: open towards the path's other cells.
    for (int row = 0; row < BlocksY(); ++row)
        for (int column = 0; column < BlocksX(); ++column)
        {
            if (!path[CellIndex(column, row)])
                continue;
            AreaResource* a = GetSourceArea(areas, column, row);
            int q[4];
            GetOutdoorEdgeRequirements(areas, column, row, q);
            for (int e = 0; e < 4; ++e)
            {
                const int nc = column + kEdgeColumn[e];
                const int nr = row + kEdgeRow[e];
                // Only an edge without any requirement is raised to open. One already fixed by a
                // placed block or by the border keeps its value, since overriding it would break
                // the match with that side.
                if (q[e] == edgereq::kAny && InGrid(nc, nr) && path[CellIndex(nc, nr)])
                    q[e] = edgereq::kAnyOpen;
            }
            const int block = a ? a->PickBlock(q, layout->blockUses, allowLimited(a), mults) : -1;
            if (block < 0)
            {
                attempt += 1;
                tightLimit = false;
                return false;
            }
            layout->blocks[CellIndex(column, row)] = block;
        }

    // 5. The fill starts beside the cells off the path.
    std::vector<BlockCell> queue;
    for (int row = 0; row < BlocksY(); ++row)
        for (int column = 0; column < BlocksX(); ++column)
            if (!path[CellIndex(column, row)])
                if (const AreaResource* a = GetSourceArea(areas, column, row))
                    for (int e = 0; e < 4; ++e)
                        EnqueueNeighborCell(column, row, a, e, false, queue);

    // 6. The fill.
    int failures = 0;
    int placed = 0;
    // The queue is read by index and not popped, because cells are appended while it is being
    // worked through.
    for (size_t front = 0; front < queue.size();)
    {
        // The cell is copied, not referenced, because queueing further cells can reallocate the
        // vector.
        const auto [column, row] = queue[front++];
        const size_t cell = CellIndex(column, row);
        // A cell can be queued from several sides, so a later entry finds it filled and is
        // skipped.
        if (layout->blocks[cell] >= 0)
            continue;
        int q[4];
        GetOutdoorEdgeRequirements(areas, column, row, q);
        // A limit of 0 means no limit. Cells beyond it stay empty here and are closed in step 7.
        if (area && ((area->MaxBlockWidth > 0 && column >= area->MaxBlockWidth) ||
                     (area->MaxBlockHeight > 0 && row >= area->MaxBlockHeight)))
            continue;
        AreaResource* a = GetSourceArea(areas, column, row);
        if (!a)
            continue;
        int block = a->PickBlock(q, layout->blockUses, allowLimited(a), mults);
        if (block < 0)
        {
            // While strict, one cell without a match gives up the whole try.
            if (strict)
            {
                attempt += 1;
                tightLimit = true;
                return false;
            }
            LogAddedClosedBlock(q, a);
            block = a->PickClosedBlock();
        }
        layout->blocks[cell] = block;
        if (block < 0)
            continue;
        // The call stands on the left of the && because it must run after every placement, even
        // when no attempts are left. At the last attempt a dead end is accepted and the layout
        // stays as it is.
        if (QueueAfterPlacement(a, column, row, queue, front, minBlocks, maxBlockFailures, failures,
                                placed) == Placement::DeadEnd &&
            attempt < maxLevelFailures)
        {
            // The queue is empty, so the fill ends here.
            ResetBlocks();
            attempt += 1;
            failures = 0;
            placed = 0;
        }
    }

    // 7. Close what is left; too few connected cells run the builder again.
    if (FinishOutdoorLayout(areas, p0) >= minBlocks)
        return true;
    // attempt is left unchanged, which is how BuildWithEdges recognises a final re-run once
    // tightLimit was already set.
    tightLimit = true;
    return false;
}

// Fills the empty cells with closed blocks, floods from point through open edges, and closes what
// the flood did not reach. Returns the flood's count, which TryOutdoorLayout compares with
// MinBlocks. A point outside the grid floods nothing and gives 0.
int Level::FinishOutdoorLayout(const OutdoorAreas& areas, BlockCell point)
{
    if (!layout || BlocksX() <= 0 || BlocksY() <= 0)
        return 0;
    for (int row = 0; row < BlocksY(); ++row)
        for (int column = 0; column < BlocksX(); ++column)
            if (layout->blocks[CellIndex(column, row)] < 0)
                if (const AreaResource* a = GetSourceArea(areas, column, row))
                    layout->blocks[CellIndex(column, row)] = a->PickClosedBlock();

    std::fill(layout->blockReached.begin(), layout->blockReached.end(), false);
    int reached = 0;
    if (InGrid(point.first, point.second))
    {
        std::vector<BlockCell> queue{point};
        for (size_t front = 0; front < queue.size(); ++front)
        {
            // Copied for the same reason as in the fill: the calls below append to this queue.
            const auto [column, row] = queue[front];
            layout->blockReached[CellIndex(column, row)] = true;
            reached += 1; // a cell queued twice counts twice
            if (const AreaResource* a = GetSourceArea(areas, column, row))
                for (int e = 0; e < 4; ++e)
                    EnqueueNeighborCell(column, row, a, e, true, queue);
        }
    }

    // Open ground the flood did not reach is closed, so no walker stands where no path leads.
    for (int cell = 0; cell < BlocksX() * BlocksY(); ++cell)
    {
        // The block is looked up in the area of its own cell, with column and row recovered from
        // the index: in a grid 5 wide, cell 13 is column 3, row 2.
        const int block = layout->blocks[size_t(cell)];
        if (layout->blockReached[size_t(cell)] || block < 0)
            continue;
        const AreaResource* a = GetSourceArea(areas, cell % BlocksX(), cell / BlocksX());
        const AreaBlock* b = a ? a->GetBlock(block) : nullptr;
        // Only blocks with one of the low four edge bits set are replaced. Unreached blocks
        // without an open edge stay as they were picked.
        if (b && (b->openEdges & 15) != 0)
            layout->blocks[size_t(cell)] = a->PickClosedBlock();
    }
    return reached;
}
