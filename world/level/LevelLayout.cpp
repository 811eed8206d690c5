// A level's layout: its lifecycle (acquire, complete, activate, release) and its generation by the
// Normal, Cave and Dungeon generators from the level's area file.
#include "world/level/LevelLayout.h"
#include "world/level/LevelGeometry.h"

#include "core/LogSystem.h"
#include "core/PlatformSystem.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "gamedata/GameData.h"
#include "world/World.h"
#include "world/area/AreaDefinition.h"
#include "world/area/AreaResource.h"
#include "world/level/Level.h"

#include <algorithm>
#include <cmath>

namespace
{
int BlocksX()
{
    return CurrentLevelGeometry().blocksX;
}

int BlocksY()
{
    return CurrentLevelGeometry().blocksY;
}

// Collision cells of the whole level, the size of the walk and sight grids.
int GridCells()
{
    const LevelGeometry g = CurrentLevelGeometry();
    return g.cellsX * g.cellsY;
}

// Neighbour slot across each level edge.
constexpr int kOppositeEdge[4] = {3, 2, 1, 0};
// Edge 0 leads to row + 1, 1 to column - 1, 2 to column + 1 and 3 to row - 1. The facing edge is
// thus 3 - edge, and the three tables must keep this order.
constexpr int kEdgeColumn[4] = {0, -1, 1, 0};
constexpr int kEdgeRow[4] = {1, 0, 0, -1};
} // namespace

// The area's own edge names come first for codes inside its list. The built-in names serve the
// codes outside it, or a call without an area.
std::string EdgeRequirementName(int code, const AreaResource* area)
{
    if (area && code >= 0 && code < int(area->edgeKinds.size()))
        return area->edgeKinds[size_t(code)];
    switch (code)
    {
    case edgereq::kAnyOpen:
        return "AnyOpen";
    case edgereq::kBottleneck:
        return "Bottleneck";
    case edgereq::kEdgeClosed:
        return "EdgeClosed";
    case edgereq::kEdgeOpen:
        return "EdgeOpen";
    case edgereq::kAny:
        return "Any";
    default:
        return "Unknown";
    }
}

Level::~Level()
{
    // The counts are forced to 1 so that a single Release ends each kind of use, however many
    // users remain. With 3 users, the first call deactivates and leaves 2, and the second block
    // then frees the layout. If the first call already freed it, layout is null and the second
    // block is skipped.
    if (layout && layout->activated)
    {
        layout->activeUsers = 1;
        Release(-1);
    }
    if (layout)
    {
        layout->users = 1;
        Release(0);
    }
}

// ---------------------------------------------------------------------------------------------------
// Lifecycle

void Level::Acquire(int key)
{
    // Creates the layout on first use and counts the user. A negative key also counts as an active
    // use, so the matching Release must pass a negative key too. Nothing is generated here: the
    // area files are requested and the work is left to CompleteLayout.
    if (!layout)
    {
        layout = new LevelLayout();
        layout->walkBlocked.assign(size_t(GridCells()), false);
        layout->sightBlocked.assign(size_t(GridCells()), false);
        layout->blockCollisionBuilt.assign(size_t(BlocksX() * BlocksY()), false);
    }
    layout->users += 1;
    // Later users share the files already requested, and a layout that has been generated is not
    // queued again.
    if (!layout->areaHandles[LevelLayout::kOwnSlot].IsValid() && !layout->generated && g_resourceManager)
    {
        g_resourceManager->Request(area ? area->AreaFileName : std::string(),
                                   layout->areaHandles[LevelLayout::kOwnSlot]);
        // The neighbours' area files are needed as well, since a cell's block may come from a
        // neighbour's area through blockSources.
        for (int s = 0; s < kNeighborSlots; ++s)
        {
            Level* n = owner ? owner->GetLevel(neighbors[s]) : nullptr;
            g_resourceManager->Request(n && n->area ? n->area->AreaFileName : std::string(),
                                       layout->areaHandles[s]);
        }
        generationPending = true;
        layout->generated = false;
    }
    if (key < 0)
    {
        layout->activeUsers += 1;
        layout->activeWanted = true;
    }
}

// Undoes one Acquire with the same kind of key. When the last active use ends but other users
// remain, the layout is deactivated and stays generated, so a later active use needs no new
// generation.
void Level::Release(int key)
{
    if (!layout)
        return;
    layout->users -= 1;
    if (key < 0)
    {
        layout->activeUsers -= 1;
        if (layout->activated && layout->activeUsers <= 0)
        {
            DeactivateLayout();
            // Cleared so that CompleteLayout does not activate the layout again for the users that
            // remain.
            layout->activeWanted = false;
            if (owner)
                owner->NotifyLevelUnloaded(this, true);
        }
    }
    if (layout->users > 0)
        return;
    // A passively activated layout gives back what its activation took before it goes.
    if (layout->activated)
    {
        DeactivateLayout();
        if (owner)
            owner->NotifyLevelUnloaded(this, true);
    }
    // The owner hears of the unload while the layout still exists. The second argument tells the
    // two events apart: true for deactivation, false for the layout going away.
    if (owner)
        owner->NotifyLevelUnloaded(this, false);
    FreeLayout();
}

void Level::FreeLayout()
{
    // Without this, IsLayoutPending would go on reporting work for a layout that is gone.
    generationPending = false;
    ReleaseResourceHandles(layout->areaHandles, LevelLayout::kAreaSlots);
    delete layout;
    layout = nullptr;
}

// Checks without waiting, unlike CompleteLayout. With no layout or no own area handle there is
// nothing to wait for, so the answer is true, and neighbour slots without a valid handle are
// passed over.
bool Level::AreAreasLoaded() const
{
    if (!layout || !layout->areaHandles[LevelLayout::kOwnSlot].IsValid() || !g_resourceManager)
        return true;
    for (const ResourceHandle& h : layout->areaHandles)
        if (h.IsValid() && !g_resourceManager->IsLoaded(h.Index()))
            return false;
    return true;
}

// Does whatever is outstanding, in order: wait for the files, generate, then activate if an active
// user wants it. The owner is notified on each call with a layout, even when no work was left.
void Level::CompleteLayout()
{
    if (!layout)
        return;
    if (generationPending)
    {
        // Getting each file waits for its load (or loads it here without a loader thread).
        for (const ResourceHandle& h : layout->areaHandles)
            if (h.IsValid())
                h.Get();
        GenerateLayout();
    }
    if (layout->generated && layout->activeWanted && !layout->activated)
        ActivateLayout();
    if (owner)
        owner->NotifyLevelLoaded(this, layout->activeWanted);
}

void Level::EnsureLayout()
{
    // Moving the observer may bring the layout into being, so the pointer is tested afresh below
    // instead of being assumed.
    if (!layout && owner)
        owner->MoveLocalObserver(index);
    if (layout && (generationPending || (layout->activeWanted && !layout->activated)))
        CompleteLayout();
}

bool Level::IsLayoutGenerated() const
{
    return layout && layout->generated;
}

bool Level::IsLayoutPending() const
{
    // The same conditions as in EnsureLayout; the two must stay in step, or a layout could be
    // reported pending that EnsureLayout would not complete.
    return generationPending || (layout && layout->activeWanted && !layout->activated);
}

void Level::ActivateLayout()
{
    // A slot without a valid handle resolves to the own area, which may therefore be acquired
    // several times. DeactivateLayout makes the same walk, so the counts balance as long as the
    // slots resolve to the same areas in between.
    for (int s = 0; s < LevelLayout::kAreaSlots; ++s)
        if (AreaResource* a = GetSlotArea(s))
            a->AcquireResources();
    CreateBackground();
    CopyModelChanges();
    layout->activated = true;
}

void Level::DeactivateLayout()
{
    for (int s = 0; s < LevelLayout::kAreaSlots; ++s)
        if (AreaResource* a = GetSlotArea(s))
            a->ReleaseResources();
    FreeBackground();
    // Gives back the references that CopyModelChanges moved into the copies. A handle of -1 marks
    // a change that holds none.
    for (ModelChange& c : layout->modelChanges)
        if (c.toHandle >= 0 && g_resourceManager)
            g_resourceManager->Release(c.toHandle);
    layout->modelChanges.clear();
    layout->activated = false;
}

void Level::SetEditorArea(AreaResource* area_, int block)
{
    if (!layout)
        Acquire(-1);
    // The cached tile rendering is dropped only on a real change, so repeating the call with the
    // same area and block costs nothing.
    if (layout->fixedArea != area_ || layout->fixedBlock != block)
        layout->tileRender.clear();
    layout->fixedArea = area_;
    layout->fixedBlock = block;
}

void Level::ShowAreaBlock(AreaResource* area_, int block)
{
    SetEditorArea(area_, block);
    // The layout is marked as generated without a generator having run. Clearing generationPending
    // keeps a later EnsureLayout from generating over it.
    layout->generated = true;
    layout->fixedAreaGenerated = false;
    generationPending = false;
}

// With fixedArea set, GenerateLayout takes the Normal generator whatever the area definition
// names, and each slot resolves to this area.
void Level::GenerateFromArea(AreaResource* area_)
{
    if (!layout)
        Acquire(-1);
    layout->fixedArea = area_;
    layout->fixedAreaGenerated = true;
    GenerateLayout();
}

void Level::BuildFromArea(AreaResource* area_)
{
    if (!layout)
        Acquire(-1);
    layout->fixedArea = area_;
    layout->fixedBlock = -1;
    layout->fixedAreaGenerated = true;
    layout->generated = true;
    generationPending = false;
    const int cells = BlocksX() * BlocksY();
    const int count = area_ ? area_->BlockCount() : 0;
    // Cell k simply gets block k. With 16 cells and 10 blocks, cells 0 to 9 get blocks 0 to 9 and
    // the other six stay at -1. Surplus blocks are left out.
    layout->blocks.assign(size_t(std::max(0, cells)), -1);
    for (int k = 0; k < cells && k < count; ++k)
        layout->blocks[size_t(k)] = k;
    layout->blockSources.assign(size_t(std::max(0, cells)), -1);
    layout->blockReached.assign(size_t(std::max(0, cells)), true);
    layout->blockUses.clear();
    layout->tileRender.clear();
    layout->tileObjectPlacement.clear();
    InvalidateCollision();
}

void Level::ClearBlendedTiles()
{
    if (layout)
        layout->tileRender.clear();
}

// A fixed area overrides every slot. A slot that is out of range or has no valid handle falls back
// to the own area, and null is left for the case where that one is not valid either.
AreaResource* Level::GetSlotArea(int slot) const
{
    if (!layout)
        return nullptr;
    if (layout->fixedArea)
        return layout->fixedArea;
    if (slot < 0 || slot >= LevelLayout::kAreaSlots || !layout->areaHandles[slot].IsValid())
        slot = LevelLayout::kOwnSlot;
    return layout->areaHandles[slot].IsValid() ? layout->areaHandles[slot].As<AreaResource>() : nullptr;
}

AreaResource* Level::GetTileAreaResource(int blockIndex) const
{
    if (!layout)
        return nullptr;
    if (layout->fixedArea)
        return layout->fixedArea;
    if (blockIndex < 0 || blockIndex >= int(layout->blockSources.size()))
        return GetSlotArea(LevelLayout::kOwnSlot);
    // A source of -1 means the own area and relies on the fallback in GetSlotArea.
    return GetSlotArea(layout->blockSources[size_t(blockIndex)]);
}

// ---------------------------------------------------------------------------------------------------
// Generation

void Level::GenerateLayout()
{
    if (!layout)
        return;
    // Both flags are set before any building, so a level without an area file also counts as
    // generated and is not tried again on each EnsureLayout.
    generationPending = false;
    layout->generated = true;
    const int cells = BlocksX() * BlocksY();
    layout->blocks.assign(size_t(cells), 0);
    layout->blockSources.assign(size_t(cells), 0);
    layout->blockReached.assign(size_t(cells), true);
    const int tiles = g_gameData ? g_gameData->LevelTileWidth * g_gameData->LevelTileHeight : 0;
    layout->mapObject.assign(size_t(std::max(0, tiles)), -1);
    layout->mapObjectBlock.assign(size_t(std::max(0, tiles)), -1);
    layout->tileRender.clear();
    layout->tileObjectPlacement.clear();
    InvalidateCollision();
    // The arrays were only sized above; this marks each cell empty. GetEdgeRequirements reads
    // neighbouring cells during generation, so no old block may remain.
    ResetBlocks();
    // Generator 2 must be seeded before the first draw from it, so that the same level seed
    // repeats the same picks. An extra draw from it further down would change everything drawn
    // after it.
    g_random->Seed(2, uint32_t(seed));
    if (area)
        area->ChooseBlockTypes(seed);
    if (layout->areaHandles[LevelLayout::kOwnSlot].IsValid() || layout->fixedArea)
    {
        ClearBlockSources();
        const int generator = area ? area->RandomLevelGenerator : RandomGenerator::Normal;
        // Cave and Dungeon grow outward from a start cell, while the Normal generator fills the
        // grid cell by cell. A fixed area always goes to the latter.
        if (!layout->fixedArea && (generator == RandomGenerator::Cave || generator == RandomGenerator::Dungeon))
            BuildFromBlocks();
        else if (!layout->fixedArea && generator == RandomGenerator::Outdoor)
        {
            AssignBlockSources();
            BuildWithEdges(0, false, {0, 0});
        }
        else
            BuildNormalLayout();
    }
    if (!area)
    {
        dayColor = nightColor = Vec3(1.0f, 1.0f, 1.0f);
        return;
    }
    dayColor = area->RollDayColor();
    // Same colour comes first, then the multiplier, then a separate roll. A day colour of (0.8,
    // 0.6, 0.4) with multiplier 0.5 gives a night colour of (0.4, 0.3, 0.2).
    if (area->DayAndNightSameColor)
        nightColor = dayColor;
    else if (area->NightDayMult > 0.0f)
        nightColor = dayColor * area->NightDayMult;
    else
        nightColor = area->RollNightColor();
}

void Level::ResetBlocks()
{
    if (!layout)
        return;
    std::fill(layout->blocks.begin(), layout->blocks.end(), -1);
    // The use counts go too, so the next attempt picks as if no block had been used yet.
    layout->blockUses.clear();
}

void Level::ClearBlockSources()
{
    if (layout)
        std::fill(layout->blockSources.begin(), layout->blockSources.end(), -1);
}

// An open border lets through one block position only. With the opening at 2 on an edge four
// blocks long, the requirements are closed, closed, bottleneck, closed.
int Level::GetBorderRequirement(int edge, int position) const
{
    if (edge < 0 || edge >= kEdges || edgeState[edge] != leveledge::kOpen)
        return edgereq::kEdgeClosed;
    return position == edgeOpening[edge] ? edgereq::kBottleneck : edgereq::kEdgeClosed;
}

// Gives -1 when there is no kind to read: no area, a cell outside the grid, no block found there,
// or an edge number outside 0 to 3.
int Level::GetBlockEdgeKind(const AreaResource* a, int column, int row, int edge) const
{
    if (!layout || !a || column < 0 || row < 0 || column >= BlocksX() || row >= BlocksY())
        return -1;
    const AreaBlock* b = a->GetBlock(layout->blocks[size_t(column + row * BlocksX())]);
    return b && edge >= 0 && edge < 4 ? b->edges[edge] : -1;
}

// Each out[e] is the kind on the neighbour's facing edge, 3 - e, or the border requirement where
// the level ends. For column 1, row 0, out[1] reads edge 2 of cell (0, 0) and out[3] is the border
// requirement at position 1. The level's own size decides where the border lies, not the size of
// the grid.
void Level::GetEdgeRequirements(int column, int row, int out[4]) const
{
    const AreaResource* own = layout && layout->fixedArea ? layout->fixedArea : GetSlotArea(LevelLayout::kOwnSlot);
    const int w = GetWidthInBlocks();
    const int h = GetHeightInBlocks();
    out[3] = row > 0 ? GetBlockEdgeKind(own, column, row - 1, 0) : GetBorderRequirement(3, column);
    out[1] = column > 0 ? GetBlockEdgeKind(own, column - 1, row, 2) : GetBorderRequirement(1, row);
    out[2] = column < w - 1 ? GetBlockEdgeKind(own, column + 1, row, 1) : GetBorderRequirement(2, row);
    out[0] = row < h - 1 ? GetBlockEdgeKind(own, column, row + 1, 3) : GetBorderRequirement(0, column);
}

void Level::BuildNormalLayout()
{
    const AreaResource* a = layout->fixedArea ? layout->fixedArea : GetSlotArea(LevelLayout::kOwnSlot);
    if (!a)
        return;
    const std::vector<float> noMults;
    const std::vector<float>& mults = area ? area->blockTypeMults : noMults;
    // Going row by row, each cell sees the blocks already placed at column - 1 and row - 1, while
    // the cells after it are still empty.
    for (int row = 0; row < BlocksY(); ++row)
        for (int column = 0; column < BlocksX(); ++column)
        {
            int q[4];
            GetEdgeRequirements(column, row, q);
            // Cells beyond the area's maximum stay at -1. A maximum of 0 sets no limit, and a
            // fixed area ignores both.
            if (!layout->fixedArea && area && ((area->MaxBlockWidth > 0 && column >= area->MaxBlockWidth) ||
                                               (area->MaxBlockHeight > 0 && row >= area->MaxBlockHeight)))
                continue;
            layout->blocks[size_t(column + row * BlocksX())] = a->PickBlock(q, layout->blockUses, true, mults);
        }
}

// Serves two walks. While building, a neighbour qualifies if its cell is still empty; while
// flooding, if it is not yet reached and the edge is passable from both sides. The neighbour is
// not marked when queued, so one cell can enter the queue twice and the callers must cope with
// that.
bool Level::EnqueueNeighborCell(int column, int row, const AreaResource* a, int edge, bool flood,
                                std::vector<std::pair<int, int>>& queue) const
{
    const int kind = GetBlockEdgeKind(a, column, row, edge);
    if (kind == a->levelEdgeClosed || kind == a->closed)
        return false;
    const int nc = column + kEdgeColumn[edge];
    const int nr = row + kEdgeRow[edge];
    if (nc < 0 || nr < 0 || nc >= BlocksX() || nr >= BlocksY())
        return false;
    const size_t cell = size_t(column + row * BlocksX());
    const size_t next = size_t(nc + nr * BlocksX());
    if (flood)
    {
        if (layout->blockReached[next] || !a->IsEdgePassable(layout->blocks[cell], edge))
            return false;
        // The neighbouring block may have been drawn from another area, so its index must be
        // looked up there.
        const AreaResource* source = GetTileAreaResource(int(next));
        if (!source || !source->IsEdgePassable(layout->blocks[next], kOppositeEdge[edge]))
            return false;
    }
    else if (layout->blocks[next] >= 0)
        return false;
    queue.push_back({nc, nr});
    return true;
}

// Grows the layout breadth first from a cell in row 0, with front as the read position in the
// queue, until no cell is waiting. The start column goes back to the caller because FloodFrom must
// begin at the same cell. pass is shared with the caller too, so a restart here uses up one of its
// passes.
void Level::AssembleFromStart(const AreaResource* a, int& startColumn, int& pass)
{
    const std::vector<float> noMults;
    const std::vector<float>& mults = area ? area->blockTypeMults : noMults;
    const int minBlocks = area ? area->MinBlocks : 0;
    const int maxBlockFailures = area ? area->MaxBlockFailures : 0;
    const int maxLevelFailures = area ? area->MaxLevelFailures : 0;
    int failures = 0;
    int placed = 0;
    bool started = false;
    std::vector<std::pair<int, int>> queue;
    size_t front = 0;
    for (;;)
    {
        int column;
        int row;
        if (front < queue.size())
        {
            column = queue[front].first;
            row = queue[front].second;
            ++front;
        }
        else if (started)
            return;
        else
        {
            // Column 0 is left out when there are at least two columns. With six, span is 5, t
            // runs from 0 to 4 and the start lies in 1 to 5; a draw of exactly 1 is brought back
            // to t = 4.
            const int span = BlocksX() - 1;
            int t = int(g_random->Float(2) * float(span));
            if (t == span)
                t = span - 1;
            column = BlocksX() < 2 ? 0 : 1 + t;
            row = 0;
            startColumn = column;
            started = true;
        }
        const size_t cell = size_t(column + row * BlocksX());
        // A cell queued by two neighbours is already filled the second time.
        if (layout->blocks[cell] >= 0)
            continue;
        int q[4];
        GetEdgeRequirements(column, row, q);
        if (!layout->fixedArea && area && ((area->MaxBlockWidth > 0 && column >= area->MaxBlockWidth) ||
                                           (area->MaxBlockHeight > 0 && row >= area->MaxBlockHeight)))
            continue;
        int block = a->PickBlock(q, layout->blockUses, true, mults);
        if (block < 0)
        {
            LogAddedClosedBlock(q, a);
            // When no block fits the neighbours, one closed on all four sides fills the cell. If
            // there is none either, the cell stays empty and the walk goes on.
            const int closedReq[4] = {a->closed, a->closed, a->closed, a->closed};
            block = a->PickBlock(closedReq, layout->blockUses, true, mults);
        }
        layout->blocks[cell] = block;
        if (block < 0)
            continue;
        if (QueueAfterPlacement(a, column, row, queue, front, minBlocks, maxBlockFailures, failures,
                                placed) == Placement::DeadEnd &&
            pass < maxLevelFailures)
        {
            // A restart drops all blocks and draws a new start column. Once the pass limit is
            // reached the short layout is kept instead, and the loop ends because the queue is
            // empty.
            ResetBlocks();
            pass += 1;
            failures = 0;
            placed = 0;
            started = false;
            queue.clear();
            front = 0;
        }
    }
}

// Acts when growth would stop too early: nothing new was queued, nothing is waiting and the count
// is below minBlocks. With minBlocks 6, a fourth block that closes everything off triggers it.
// With maxBlockFailures 2 the cell is drawn again twice, and a third failure is a dead end.
Level::Placement Level::QueueAfterPlacement(const AreaResource* a, int column, int row,
                                            std::vector<std::pair<int, int>>& queue, size_t front,
                                            int minBlocks, int maxBlockFailures, int& failures, int& placed)
{
    int queued = 0;
    for (int e = 0; e < 4; ++e)
        queued += EnqueueNeighborCell(column, row, a, e, false, queue) ? 1 : 0;
    if (queued == 0 && placed + 1 < minBlocks && front >= queue.size())
    {
        if (failures < maxBlockFailures)
        {
            // The same cell again, with a new draw.
            layout->blocks[size_t(column + row * BlocksX())] = -1;
            queue.insert(queue.begin() + long(front), {column, row});
            failures += 1;
            return Placement::RetryCell;
        }
        placed += 1;
        failures = 0;
        return Placement::DeadEnd;
    }
    placed += 1;
    failures = 0;
    return Placement::Placed;
}

// The names appear in edge order: row + 1, column - 1, column + 1, row - 1.
void LogAddedClosedBlock(const int requirements[4], const AreaResource* area)
{
    LogDeveloper(FormatString("Added closed block: %s %s %s %s\n",
                              EdgeRequirementName(requirements[0], area).c_str(),
                              EdgeRequirementName(requirements[1], area).c_str(),
                              EdgeRequirementName(requirements[2], area).c_str(),
                              EdgeRequirementName(requirements[3], area).c_str()));
}

// Marks the cells that can be walked to from the start and returns how many queue entries were
// handled. In an open 2 x 2 grid the cell opposite the start is queued by both its neighbours, so
// the result is 5 for 4 cells.
int Level::FloodFrom(const AreaResource* a, int startColumn)
{
    std::fill(layout->blockReached.begin(), layout->blockReached.end(), false);
    std::vector<std::pair<int, int>> queue{{startColumn, 0}};
    int reached = 0;
    for (size_t front = 0; front < queue.size(); ++front)
    {
        // Copied, not referenced, because the calls below append to the queue and may move its
        // storage.
        const auto [column, row] = queue[front];
        layout->blockReached[size_t(column + row * BlocksX())] = true;
        reached += 1; // a cell queued twice counts twice
        for (int e = 0; e < 4; ++e)
            EnqueueNeighborCell(column, row, a, e, true, queue);
    }
    return reached;
}

void Level::BuildFromBlocks()
{
    const AreaResource* a = layout->fixedArea ? layout->fixedArea : GetSlotArea(LevelLayout::kOwnSlot);
    if (!a || BlocksX() <= 0 || BlocksY() <= 0)
        return;
    const int minBlocks = area ? area->MinBlocks : 0;
    // Restarts and further passes share one count, bounded by max(1, "MaxLevelFailures"): an area
    // whose blocks can never connect enough cells keeps its last layout instead of passing for ever.
    const int maxPasses = std::max(1, area ? area->MaxLevelFailures : 0);
    for (int pass = 1;; ++pass)
    {
        int startColumn = 0;
        AssembleFromStart(a, startColumn, pass);
        // With a limit of 3, one restart inside the first assembly leaves pass at 2, so a failed
        // flood allows just one more attempt.
        if (FloodFrom(a, startColumn) >= minBlocks || pass >= maxPasses)
            return;
        std::fill(layout->blocks.begin(), layout->blocks.end(), -1); // the use counts stay
    }
}

// Gives the point on the level's border at the centre of the opening block's middle tile. With
// opening 2, blocks of 8 tiles and tile size 4, that is (2 x 8 + 4) x 4 + 2 = 82 along the edge.
// An edge without an opening returns a position with cell -1.
WorldPos2 Level::GetEdgeOpeningPosition(int edge) const
{
    WorldPos2 out(-1, 0.0f, 0.0f);
    if (edge < 0 || edge >= kEdges || edgeOpening[edge] == -1 || !g_gameData)
        return out;
    const int a = edgeOpening[edge];
    const int bw = g_gameData->BlockTileWidth;
    const int bh = g_gameData->BlockTileHeight;
    const float t = g_gameData->TileSize;
    out.cell = index;
    out.valid = true;
    const float alongX = float(a * bw + bw / 2) * t + t / 2.0f;
    const float alongY = float(a * bh + bh / 2) * t + t / 2.0f;
    switch (edge)
    {
    case 0:
        out.x = alongX;
        out.y = g_gameData->LevelHeight;
        break;
    case 3:
        out.x = alongX;
        out.y = 0.0f;
        break;
    case 1:
        out.x = 0.0f;
        out.y = alongY;
        break;
    default:
        out.x = g_gameData->LevelWidth;
        out.y = alongY;
        break;
    }
    return out;
}

// ---------------------------------------------------------------------------------------------------
// Blocks

bool Level::IsBlockInLayout(int column, int row) const
{
    if (!layout)
        return false;
    // With a fixed area every coordinate counts as inside, even one beyond the grid.
    if (layout->fixedArea)
        return true;
    return column >= 0 && row >= 0 && column < GetWidthInBlocks() && row < GetHeightInBlocks();
}

// A position outside the grid counts as empty too, since GetBlock gives -1 there. Before
// generation, or without a valid own area handle, the answer is false.
bool Level::IsBlockEmpty(int column, int row) const
{
    return IsLayoutGenerated() && layout->areaHandles[LevelLayout::kOwnSlot].IsValid() && GetBlock(column, row) < 0;
}

bool Level::IsBlockReached(int column, int row) const
{
    if (!IsLayoutGenerated() || column < 0 || row < 0 || column >= BlocksX() || row >= BlocksY())
        return false;
    const size_t cell = size_t(column + row * BlocksX());
    // GenerateLayout starts all flags at true and FloodFrom narrows them for Cave and Dungeon, so
    // in a Normal layout every cell counts as reached.
    return cell < layout->blockReached.size() && layout->blockReached[cell];
}

int Level::GetBlock(int column, int row) const
{
    if (!layout || column < 0 || row < 0 || column >= BlocksX() || row >= BlocksY())
        return -1;
    const size_t cell = size_t(column + row * BlocksX());
    // Before generation the block list is still empty, so a cell inside the grid must also be
    // checked against its size.
    return cell < layout->blocks.size() ? layout->blocks[cell] : -1;
}

const AreaBlock* Level::BlockAt(int blockIndex) const
{
    if (!layout || blockIndex < 0 || blockIndex >= int(layout->blocks.size()))
        return nullptr;
    // A block index means something only in the area it was drawn from, so the cell's source
    // decides where to look it up.
    const AreaResource* a = GetTileAreaResource(blockIndex);
    return a ? a->GetBlock(layout->blocks[size_t(blockIndex)]) : nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Light

void Level::GetLight(float hour, Vec3& color, Vec3& sunPosition, float& ambient) const
{
    // The outputs are set first so that they hold defined values even without game data.
    color = Vec3();
    sunPosition = Vec3();
    ambient = area ? area->SunAmbientPercent : 0.0f;
    if (g_gameData)
        g_gameData->GetSunState(dayColor, nightColor, hour, isSubLevel, color, sunPosition);
}

// A cell whose block comes from a neighbouring level is lit with that level's colours. If the cell
// has no source, or that level is not there, this level's own light applies.
void Level::GetLightAt(const WorldPos2& position, float hour, Vec3& color, Vec3& sunPosition, float& ambient) const
{
    if (IsLayoutGenerated() && g_gameData && g_gameData->BlockWidth > 0.0f && g_gameData->BlockHeight > 0.0f)
    {
        // With a block width of 32, x = 70 falls in column 2. floor puts x = -0.5 in column -1,
        // where a plain cast would give column 0.
        const int column = int(std::floor(position.x / g_gameData->BlockWidth));
        const int row = int(std::floor(position.y / g_gameData->BlockHeight));
        const int cell = World::BlockCellToIndex(column, row);
        const int slot = cell >= 0 && cell < int(layout->blockSources.size()) ? layout->blockSources[size_t(cell)] : -1;
        if (const Level* source = slot >= 0 && owner ? owner->GetLevel(neighbors[slot]) : nullptr)
        {
            source->GetLight(hour, color, sunPosition, ambient);
            return;
        }
    }
    GetLight(hour, color, sunPosition, ambient);
}
