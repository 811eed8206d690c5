/*
 * Builds one section of the world on a shared level grid: it reads the section's areas from the
 * database, places them as rectangles of levels, and then gives those levels their monster levels.
 * Load must come before Generate, and Generate before PlaceSpawnGates and AssignMonsterLevels,
 * since each reads what the one before left behind. Generate stacks the start area, main path and
 * end area upwards, then adds side areas, then fills holes. Every grid rectangle goes through
 * PlaceArea, which also hangs dungeons and linked areas on the new levels, and linked areas can
 * recurse into further ones. The phases share startRow, endRow and levelCount, and the grid itself
 * tells which cells are taken.
 */
#include "world/area/WorldSection.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/LogSystem.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "world/LevelGrid.h"
#include "world/World.h"
#include "world/area/AreaDefinition.h"
#include "world/level/Level.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
// "MapRequirement" n admits an area when bit n - 1 of the mask is set; the mask is an int.
constexpr int kMaxMapRequirement = 31;

// Without a generator this gives 0, so a test of the form "Draw() < chance" passes for any
// positive chance.
float Draw()
{
    return g_random ? g_random->Float(1) : 0.0f;
}

// Callers check that their list is not empty first, so n is at least 1 and the result can be used
// as an index.
int Pick(int n)
{
    return g_random ? g_random->Int(n, 1) : 0;
}

void DeleteAreas(std::vector<AreaDefinition*>& list)
{
    for (AreaDefinition* area : list)
        delete area;
    list.clear();
}
} // namespace

// The section owns every area definition it made, while levels only point at them through their
// area field. Those pointers must not be used once the section is gone.
WorldSection::~WorldSection()
{
    delete startArea;
    delete endArea;
    DeleteAreas(areas);
    DeleteAreas(dungeons);
    DeleteAreas(m_linkedAreas);
}

// Gives null for an empty name, an unknown entry or an area the map requirement refuses. The
// caller owns the result and has to store it in a member that the destructor frees.
AreaDefinition* WorldSection::CreateArea(const std::string& areaName)
{
    if (areaName.empty() || !g_database)
        return nullptr;
    DatabaseEntry* found = g_database->FindEntry(areaName);
    if (!found)
        return nullptr;
    // Requirement 0 admits the area under any mask. Otherwise n tests bit n - 1: with mask 5 (bits
    // 0 and 2), requirements 1 and 3 are admitted and 2 is refused.
    const int requirement = DatabaseEntry::GetInt(found, "MapRequirement");
    if (requirement != 0)
    {
        // The range test stands before the shift, so the shift count stays within 0 to 30.
        // Negative or larger requirements refuse the area.
        const bool admitted = requirement > 0 && requirement <= kMaxMapRequirement &&
                              (mapRequirementMask & (1 << (requirement - 1))) != 0;
        if (!admitted)
            return nullptr;
    }
    AreaDefinition* area = m_world.ReadArea(found);
    area->Section = this;
    return area;
}

void WorldSection::Load(int mask, DatabaseEntry* sectionEntry)
{
    // Has to be set before the first CreateArea call below, which tests each area against it.
    mapRequirementMask = mask;
    lockedSize = DatabaseEntry::GetInt(sectionEntry, "LockedSize");
    baseSize = DatabaseEntry::GetInt(sectionEntry, "BaseSize");
    monsterLevelsFromDepth = DatabaseEntry::GetFloat(sectionEntry, "MonsterLevelsFromDepth");
    monsterLevelsFromWidth = DatabaseEntry::GetFloat(sectionEntry, "MonsterLevelsFromWidth");
    monsterLevelsFromLength = DatabaseEntry::GetFloat(sectionEntry, "MonsterLevelsFromLength");
    startArea = CreateArea(DatabaseEntry::GetString(sectionEntry, "StartArea"));
    if (startArea)
        startArea->IsSectionEnd = true;
    endArea = CreateArea(DatabaseEntry::GetString(sectionEntry, "EndArea"));
    if (endArea)
        endArea->IsSectionEnd = true;
    // Names that CreateArea refuses are dropped, and the counter rises only for areas really made.
    // A name that occurs twice in the list gives two definitions, each with its own Placed flag.
    auto readList = [&](const char* key, std::vector<AreaDefinition*>& list, int& remaining)
    {
        std::vector<std::string> names;
        DatabaseEntry::GetStrings(sectionEntry, key, names);
        for (const std::string& areaName : names)
            if (AreaDefinition* area = CreateArea(areaName))
            {
                list.push_back(area);
                ++remaining;
            }
    };
    readList("Area", areas, remainingAreas);
    readList("Dungeon", dungeons, remainingDungeons);
    minLevels = DatabaseEntry::GetInt(sectionEntry, "MinLevels");
    needExtraStartArea = DatabaseEntry::GetInt(sectionEntry, "NeedExtraStartArea") != 0;
    uniqueAreas = DatabaseEntry::GetInt(sectionEntry, "UniqueAreas") != 0;
    areaExtensionChance = DatabaseEntry::GetFloat(sectionEntry, "AreaExtensionChance");
}

AreaDefinition* WorldSection::PickArea(bool dungeon)
{
    std::vector<AreaDefinition*>& list = dungeon ? dungeons : areas;
    auto eligible = [this](const AreaDefinition* a) { return !uniqueAreas || !a->Placed; };
    float total = 0.0f;
    for (const AreaDefinition* a : list)
        if (eligible(a))
            total += a->SpawnChance;
    const float target = Draw() * total;
    float sum = 0.0f;
    for (AreaDefinition* a : list)
    {
        if (!eligible(a))
            continue;
        sum += a->SpawnChance;
        // The strict comparison keeps an area with chance 0 from being picked, because it does not
        // raise the sum.
        if (target < sum)
        {
            // Set on the pick, not on the placement: in a section with unique areas, a picked area
            // is used up even if the caller then finds no room for it.
            a->Placed = true;
            if (uniqueAreas)
                --(dungeon ? remainingDungeons : remainingAreas);
            return a;
        }
    }
    return nullptr;
}

// Picks the row just above the section and a column where the rectangle overlaps the column range
// the grid records for that row, or the middle column when none is recorded. The row may lie
// outside the grid, so callers test it before placing.
void WorldSection::ChooseNextRowPlacement(int width, int& column, int& row)
{
    const LevelGrid* grid = m_world.Grid();
    const int w = grid ? grid->width : 0;
    row = endRow + 1;
    const bool inside = grid && row >= 0 && row < grid->height;
    int lo = inside ? grid->rowMinColumn[size_t(row)] : -1;
    int hi = inside ? grid->rowMaxColumn[size_t(row)] : -1;
    if (lo == -1)
        lo = w / 2;
    if (hi == -1)
        hi = w / 2;
    // With grid width 20, lo and hi both 10 and width 3, first is 8 and last is 10, so each choice
    // still covers column 10. Near the right edge last becomes w - width, which keeps the
    // rectangle inside.
    const int first = std::max(0, lo - width + 1);
    const int last = hi + width - 1 >= w ? w - width : hi;
    const int span = last - first + 1;
    const int k = int(std::floor(Draw() * float(std::max(span, 0))));
    // A k that reaches span is held at last, and an empty span falls back to first.
    column = span <= 0 ? first : (k >= span ? last : first + k);
}

// Each cell must be in the grid, within the section's rows and free. A rectangle without width or
// height has no cell to fail and so fits.
bool WorldSection::RectFits(int row, int column, int width, int height) const
{
    const LevelGrid* grid = m_world.Grid();
    if (!grid)
        return false;
    for (int r = row; r < row + height; ++r)
        for (int c = column; c < column + width; ++c)
            if (!grid->Contains(c, r) || r < startRow || r > endRow || grid->At(c, r))
                return false;
    return true;
}

// Collects at most two spots per row, the nearest fitting one on each side of the occupied
// columns, and picks evenly among them. Rows where the height would pass endRow are not tried, so
// the section does not grow taller. Column and row are left alone on failure.
bool WorldSection::FindSidePlacement(int width, int height, int& column, int& row)
{
    const LevelGrid* grid = m_world.Grid();
    if (!grid)
        return false;
    const int half = grid->width / 2;
    std::vector<std::pair<int, int>> candidates;
    for (int r = startRow; r <= endRow - height + 1; ++r)
    {
        if (r < 0 || r >= grid->height)
            continue;
        const int minColumn = grid->rowMinColumn[size_t(r)];
        const int maxColumn = grid->rowMaxColumn[size_t(r)];
        // Here c is the rectangle's right column, hence the left column c - width + 1. With
        // minColumn 8 and width 3 the first try covers columns 5 to 7, and the walk then moves
        // outwards.
        for (int c = (minColumn == -1 ? half : minColumn) - 1; c >= grid->LeftCandidate(r); --c)
            if (RectFits(r, c - width + 1, width, height))
            {
                candidates.emplace_back(c - width + 1, r);
                break;
            }
        for (int k = (maxColumn == -1 ? half : maxColumn) + 1; k <= grid->RightCandidate(r); ++k)
            if (RectFits(r, k, width, height))
            {
                candidates.emplace_back(k, r);
                break;
            }
    }
    if (candidates.empty())
        return false;
    const std::pair<int, int>& chosen = candidates[size_t(Pick(int(candidates.size())))];
    column = chosen.first;
    row = chosen.second;
    return true;
}

int WorldSection::LeftBound(int row) const
{
    const LevelGrid* grid = m_world.Grid();
    return grid ? grid->LeftCandidate(row) : LevelGrid::kNoFreeColumn;
}

int WorldSection::RightBound(int row) const
{
    const LevelGrid* grid = m_world.Grid();
    return grid ? grid->RightCandidate(row) : LevelGrid::kNoFreeColumn;
}

// A hole is a free cell between the occupied range and the bound on either side, both ends
// excluded. With an occupied range of 5 to 9 and bounds 2 and 12, columns 3, 4, 10 and 11 qualify;
// a free cell within 5 to 9 does not.
bool WorldSection::IsFillable(int column, int row) const
{
    const LevelGrid* grid = m_world.Grid();
    if (!grid || !grid->Contains(column, row) || row < startRow || row > endRow || grid->At(column, row))
        return false;
    const int minColumn = grid->rowMinColumn[size_t(row)];
    const int maxColumn = grid->rowMaxColumn[size_t(row)];
    return (column < minColumn && column > LeftBound(row)) || (column > maxColumn && column < RightBound(row));
}

int WorldSection::CountFillCells() const
{
    int count = 0;
    for (int r = startRow; r <= endRow; ++r)
        for (int c = LeftBound(r) + 1; c < RightBound(r); ++c)
            if (IsFillable(c, r))
                ++count;
    return count;
}

bool WorldSection::IsFillableRect(int column, int row, int width, int height) const
{
    for (int r = row; r < row + height; ++r)
        for (int c = column; c < column + width; ++c)
            if (!IsFillable(c, r))
                return false;
    return true;
}

// Expects the starting cell to be fillable. Width and height take turns growing by one, to higher
// columns and rows only, until neither can. A free space 3 wide and 2 high goes through 2x1, 2x2
// and 3x2. It ends because cells outside the grid are not fillable.
void WorldSection::GrowFillRect(int column, int row, int& width, int& height) const
{
    width = 1;
    height = 1;
    for (bool grew = true; grew;)
    {
        grew = false;
        if (IsFillableRect(column, row, width + 1, height))
        {
            ++width;
            grew = true;
        }
        if (IsFillableRect(column, row, width, height + 1))
        {
            ++height;
            grew = true;
        }
    }
}

// Takes the first hole by lowest row, then lowest column, and grows a rectangle from it. The
// outputs are untouched when there is no hole.
bool WorldSection::FindFillRect(int& column, int& row, int& width, int& height) const
{
    for (int r = startRow; r <= endRow; ++r)
        for (int c = LeftBound(r) + 1; c < RightBound(r); ++c)
            if (IsFillable(c, r))
            {
                column = c;
                row = r;
                GrowFillRect(c, r, width, height);
                return true;
            }
    return false;
}

// Looks at the ring of cells one step around the rectangle, corners included, and picks one of the
// areas found there. Town, secret and fake areas are passed over, and the given area comes back
// when nothing else is found.
AreaDefinition* WorldSection::PickExtensionArea(AreaDefinition* area, int row, int column, int width, int height)
{
    const LevelGrid* grid = m_world.Grid();
    std::vector<AreaDefinition*> found;
    for (int c = column - 1; c <= column + width && grid; ++c)
        for (int r = row - 1; r <= row + height; ++r)
        {
            const bool border = c == column - 1 || c == column + width || r == row - 1 || r == row + height;
            const Level* level = border ? grid->At(c, r) : nullptr;
            AreaDefinition* a = level ? level->area : nullptr;
            if (!a || a->TownLevel || a->SecretLevel || a->FakeLevel)
                continue;
            // An area that touches the rectangle with several levels is listed once, so the choice
            // is even between areas, not between levels.
            if (std::find(found.begin(), found.end(), a) == found.end())
                found.push_back(a);
        }
    if (found.empty())
        return area;
    return found[size_t(Pick(int(found.size())))];
}

// May swap the picked area for a neighbouring one, so that the neighbour continues into the new
// rectangle; the size stays the one passed in. Row comes before column here, as in PlaceArea but
// unlike the fill functions.
AreaDefinition* WorldSection::MaybeExtend(AreaDefinition* area, int row, int column, int width, int height)
{
    const float e = m_world.GetExtensionChangeMult() * areaExtensionChance;
    if (e > 0.0f && Draw() < e)
        return PickExtensionArea(area, row, column, width, height);
    return area;
}

void WorldSection::PlaceArea(int row, AreaDefinition* area, int width, int height, int column, bool sectionFlag)
{
    const LevelGrid* grid = m_world.Grid();
    Level* last = nullptr;
    for (int r = row; r < row + height; ++r)
    {
        // Cells outside the grid or already taken get no level: no level lies outside the table and
        // no cell holds two.
        if (!grid || r < 0 || r >= grid->height)
            continue;
        for (int c = column; c < column + width; ++c)
        {
            if (!grid->Contains(c, r) || grid->At(c, r))
                continue;
            Level* level = m_world.NewLevel();
            level->gridColumn = c;
            level->gridRow = r;
            level->section = this;
            level->area = area;
            level->areaWidth = width;
            level->areaHeight = height;
            // The position inside the rectangle counts from its corner even when some cells are
            // skipped: in one placed at column 4, row 7, the cell at column 5, row 9 gets 1 and 2.
            level->areaColumn = c - column;
            level->areaRow = r - row;
            m_world.EnterGridLevel(level, c, r, sectionFlag);
            m_world.AppendLevel(level);
            area->AddLevel(level);
            area->Placed = true;
            ++levelCount;
            // The first failure ends the tries, so a second dungeon needs the first to have
            // succeeded. With a chance of 0.5 and a dungeon always available, two dungeons come up
            // a quarter of the time.
            for (int d = 0; d < area->MaxDungeons; ++d)
                if (!AddDungeon(level))
                    break;
            last = level;
        }
        // Raised for each row inside the grid, even one that got no new level, so the next main
        // path placement starts above the whole rectangle.
        endRow = std::max(endRow, r);
    }
    // Only the last level made carries the area's links; it is null when no cell was free, and
    // then nothing is attached.
    AttachLinkedAreas(last);
}

// Hangs count levels below the host, each under the one before and one deeper: a host at depth 0
// with count 3 gets depths 1, 2 and 3. Returns the deepest, or null for a count below 1. These
// levels do not add to levelCount.
Level* WorldSection::MakeSubLevelChain(Level* hostLevel, AreaDefinition* area, int count, bool onGrid)
{
    Level* previous = hostLevel;
    Level* made = nullptr;
    for (int i = 0; i < count; ++i)
    {
        Level* level = m_world.NewLevel();
        level->gridColumn = onGrid ? hostLevel->gridColumn : -1;
        level->gridRow = onGrid ? hostLevel->gridRow : -1;
        level->area = area;
        level->section = this;
        level->depth = previous->depth + 1;
        m_world.AttachSubLevel(previous, level);
        area->AddLevel(level);
        area->Placed = true;
        previous = level;
        made = level;
    }
    return made;
}

void WorldSection::AttachLinkedAreas(Level* level)
{
    if (!level)
        return;
    if (level->area && !level->area->AreaDown.empty())
        if (AreaDefinition* down = CreateArea(level->area->AreaDown))
        {
            // The list takes ownership before any level points at the definition.
            m_linkedAreas.push_back(down);
            const int n = g_random ? g_random->Range(down->MinDepth, down->MaxDepth, 1) : 0;
            MakeSubLevelChain(level, down, n, true);
        }
    if (level->area)
    {
        // Copies: creating levels may not change the area, but the names must outlive the calls.
        const std::string north = level->area->AreaNorth;
        const std::string south = level->area->AreaSouth;
        const std::string west = level->area->AreaWest;
        const std::string east = level->area->AreaEast;
        AddNeighborArea(+1, 0, north, level);
        AddNeighborArea(-1, 0, south, level);
        AddNeighborArea(0, -1, west, level);
        AddNeighborArea(0, +1, east, level);
    }
}

void WorldSection::AddNeighborArea(int rowOffset, int columnOffset, const std::string& areaName, Level* level)
{
    const LevelGrid* grid = m_world.Grid();
    if (areaName.empty() || !level || (rowOffset == 0 && columnOffset == 0) || !grid)
        return;
    const int c = level->gridColumn + columnOffset;
    const int r = level->gridRow + rowOffset;
    // A cell that already holds a level gets no second one; so areas that name each other as
    // neighbours (north and south) end instead of linking back and forth for ever.
    if (!grid->Contains(c, r) || grid->At(c, r))
        return;
    AreaDefinition* area = CreateArea(areaName);
    if (!area)
        return;
    m_linkedAreas.push_back(area);
    Level* linked = m_world.NewLevel();
    linked->gridColumn = c;
    linked->gridRow = r;
    linked->area = area;
    linked->section = this;
    m_world.PlaceGridLevel(linked, r);
    m_world.MarkGridCell(linked, c, r);
    m_world.ConnectPair(level, linked, leveledge::kJoined);
    area->AddLevel(level);
    area->Placed = true;
    ++levelCount;
    // The cell is marked before this call because the recursion tests the grid to see which cells
    // are taken. The linked level's own neighbours are followed from here.
    AttachLinkedAreas(linked);
    for (int d = 0; d < area->MaxDungeons; ++d)
        if (!AddDungeon(linked))
            break;
}

// Returns true only when a chain was made, which is what lets the callers' loops go on to another
// dungeon.
bool WorldSection::AddDungeon(Level* level)
{
    if (!level || !level->area)
        return false;
    if (!(Draw() < level->area->DungeonChance))
        return false;
    AreaDefinition* dungeon = PickArea(true);
    if (!dungeon)
        return false;
    const int n = g_random ? g_random->Range(dungeon->MinDepth, dungeon->MaxDepth, 1) : 0;
    // Rounding up keeps at least one level for any positive depth and multiplier: depth 3 with
    // multiplier 0.5 gives 1.5, so 2 levels.
    const int k = int(std::ceil(float(n) * m_world.GetDepthMult()));
    if (k < 1)
        return false;
    // Off the grid both coordinates are -1, so each of the four neighbour cells still has a
    // negative coordinate. In the next call only AreaDown can therefore add levels.
    Level* last = MakeSubLevelChain(level, dungeon, k, false);
    AttachLinkedAreas(last);
    return true;
}

void WorldSection::Generate()
{
    const LevelGrid* grid = m_world.Grid();
    if (!grid)
        return;
    startRow = grid->usedRows;
    // An endRow below startRow marks an empty section, and makes the first placement land on
    // startRow.
    endRow = grid->usedRows - 1;
    auto rowInside = [grid](int row) { return row >= 0 && row < grid->height; };

    int startHeight = 0;
    if (startArea)
    {
        int w = 0;
        int h = 0;
        int column = 0;
        int row = 0;
        startArea->ChooseSize(m_world, w, h);
        ChooseNextRowPlacement(w, column, row);
        if (rowInside(row))
            PlaceArea(row, startArea, w, h, column, true);
        startHeight = h;
    }
    int endW = 0;
    int endH = 0;
    // The end area's size is chosen before the main path so that its height can be held back from
    // the rows the path may use.
    if (endArea)
        endArea->ChooseSize(m_world, endW, endH);

    // Main path. A placement without height, or one whose row leaves the grid, ends it.
    int remaining = (lockedSize > 0 ? lockedSize : m_world.GetSectionLevelDepth()) - endH - startHeight;
    // Counted in rows: a locked size of 10 with a start height of 2 and an end height of 3 leaves
    // 5. An area of height 4 then leaves 1, and the next area is cut to height 1.
    while (remaining > 0)
    {
        AreaDefinition* area = PickArea(false);
        if (!area)
            break;
        area->OnMainPath = true;
        int w = 0;
        int h = 0;
        int column = 0;
        int row = 0;
        area->ChooseSize(m_world, w, h);
        h = std::min(h, remaining);
        ChooseNextRowPlacement(w, column, row);
        area = MaybeExtend(area, row, column, w, h);
        // A positive height makes remaining fall on every pass, which is what ends the loop.
        if (w <= 0 || h <= 0 || !rowInside(row))
            break;
        PlaceArea(row, area, w, h, column, true);
        remaining -= h;
    }
    if (endArea)
    {
        int column = 0;
        int row = 0;
        ChooseNextRowPlacement(endW, column, row);
        if (rowInside(row))
            PlaceArea(row, endArea, endW, endH, column, true);
    }

    // Side areas, until the section has its levels; a placement that adds no level ends the phase.
    bool extraDone = false;
    for (;;)
    {
        // The target is compared with levels, while the main path measured the same locked size in
        // rows. Without a locked size, 10 minimum levels and a multiplier of 1.25 give 12.5, so
        // 13.
        const int target = lockedSize != 0 ? lockedSize
                                            : int(std::ceil(m_world.GetSectionMinLevelsMult() * float(minLevels)));
        if (levelCount >= target)
            break;
        AreaDefinition* area = PickArea(false);
        if (!area)
            break;
        area->OnMainPath = false;
        int w = 0;
        int h = 0;
        int column = 0;
        int row = 0;
        area->ChooseSize(m_world, w, h);
        bool found = false;
        if (needExtraStartArea && !extraDone)
        {
            // The extra start area is the first side area and sits at the section's lowest row, on
            // a side chosen by an even draw. It skips the fitting search, so PlaceArea may leave
            // out cells that are taken.
            row = startRow;
            column = Draw() < 0.5f ? m_world.GetRowLeftCandidate(row) : m_world.GetRowRightCandidate(row);
            found = true;
            extraDone = true;
        }
        else
            found = FindSidePlacement(w, h, column, row);
        // This can use up random draws even when no spot was found, so moving it below the test
        // would change the draws that follow.
        area = MaybeExtend(area, row, column, w, h);
        if (!found)
            break;
        const int before = levelCount;
        PlaceArea(row, area, w, h, column, false);
        if (levelCount == before)
            break;
    }

    // Holes between the side areas and the main path.
    int cells = CountFillCells();
    if (cells == 0)
        return;
    // The counter falls only in sections with unique areas; otherwise the loop ends when the holes
    // are used up or no area can be picked.
    while (remainingAreas != 0)
    {
        AreaDefinition* area = PickArea(false);
        if (!area)
            break;
        area->OnMainPath = false;
        int column = 0;
        int row = 0;
        int w = 0;
        int h = 0;
        // The hole sets the size here, and the area's own ChooseSize is not asked.
        if (!FindFillRect(column, row, w, h))
            break;
        PlaceArea(row, area, w, h, column, false);
        cells -= w * h;
        if (cells <= 0)
            break;
    }
}

// Run after Generate, which sets the Placed flags. Pool areas are asked only when placed, the
// start and end areas whenever they exist; dungeons and linked areas are not asked.
void WorldSection::PlaceSpawnGates()
{
    for (AreaDefinition* area : areas)
        if (area->Placed)
            area->PlaceSpawnGate();
    if (startArea)
        startArea->PlaceSpawnGate();
    if (endArea)
        endArea->PlaceSpawnGate();
}

// A level's value is start plus a part for its distance from the middle column and a part for its
// row. With start 10, grid width 20, 0.5 per column and 0.5 per row, the level at column 14, four
// rows up, gets 10 + 2 + 2 = 14.
void WorldSection::AssignMonsterLevels(int start)
{
    minMonsterLevel = start;
    maxMonsterLevel = start;
    const LevelGrid* grid = m_world.Grid();
    if (!grid)
        return;
    const int depth = m_world.GetSectionLevelDepth();
    const float perLength = depth != 0 ? monsterLevelsFromLength / float(depth) : 0.0f;
    const int w = grid->width;
    for (int r = startRow; r <= endRow; ++r)
    {
        if (r < 0 || r >= grid->height)
            continue;
        const int leftFree = grid->rowLeftFree[size_t(r)];
        const int rightFree = grid->rowRightFree[size_t(r)];
        // A row with no free column on the left is scanned from 0, and a recorded free column 5
        // starts the scan at 6. When both sides are -1, first lies beyond last and the row is
        // skipped.
        const int first = leftFree == LevelGrid::kNoFreeColumn ? 0 : (leftFree == -1 ? w / 2 : leftFree) + 1;
        const int last = rightFree == LevelGrid::kNoFreeColumn ? w - 1 : (rightFree == -1 ? w / 2 : rightFree) - 1;
        for (int c = first; c <= last; ++c)
        {
            Level* level = grid->At(c, r);
            if (!level)
                continue;
            const float value = (monsterLevelsFromWidth * float(std::abs(c - w / 2)) + float(start)) +
                                perLength * float(r - startRow);
            level->SetMonsterLevel(value);
            std::vector<int> visited{level->index};
            PropagateMonsterLevel(level, value, -1, visited);
            // The fraction is dropped, so 14.6 is kept as 14. Values given to levels reached
            // through gates do not count towards this maximum.
            if (float(maxMonsterLevel) < value)
                maxMonsterLevel = int(value);
        }
    }
}

// Walks the gates depth first. The first step from a grid level (from is -1) passes the value on
// unchanged, and each later step adds monsterLevelsFromDepth: from 14 with 2 per step, the levels
// get 14, 16, 18. With addStarLanes set nothing is passed on.
void WorldSection::PropagateMonsterLevel(Level* level, float monsterLevel, int from, std::vector<int>& visited)
{
    if (!level || m_world.addStarLanes)
        return;
    for (const GateRecord& gate : level->gates)
    {
        const int i = gate.linkedLevel;
        Level* next = m_world.GetLevel(i);
        // The visited set ends cycles of gates, which a plain walk back to the last level would not.
        if (i == from || !next || std::find(visited.begin(), visited.end(), i) != visited.end())
            continue;
        visited.push_back(i);
        const float value = monsterLevel + (from != -1 ? monsterLevelsFromDepth : 0.0f);
        next->SetMonsterLevel(value);
        PropagateMonsterLevel(next, value, level->index, visited);
    }
}
