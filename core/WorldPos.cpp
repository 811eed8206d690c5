/*
 * Moves positions between levels by rewriting their local coordinates, and builds differences and
 * range tests on that. Normalising finds which border a position has crossed and steps into the
 * neighbour there. Changing to a given cell tries the eight neighbours first, then the grid, and
 * otherwise places the position far away. Both paths read the shared level size and the installed
 * world, so these must be set before positions can cross borders.
 */
#include "core/WorldPos.h"

#include "core/MessageBuffer.h"
#include "core/math/Geometry.h"
#include "core/WorldLayout.h"

WorldLevelSize g_worldLevelSize;

namespace
{

constexpr int kLevelDirections = 8;

// Far enough away that no range test in a level can pass.
constexpr float kFarLevels2 = 50.0f;
constexpr float kFarLevels3 = 5.0f;

// The order in which ChangeCell looks for the target among the neighbours: sides before corners.
constexpr int kNeighborSearchOrder[kLevelDirections] = {1, 5, 7, 3, 0, 2, 6, 4};

int Neighbor(int level, int direction)
{
    return g_worldLayout ? g_worldLayout->GetLevelNeighbor(level, direction) : -1;
}

// With a size of 0 every positive coordinate would count as outside and be shifted by nothing, so
// only the cell would change.
bool HasLevelSize()
{
    return g_worldLevelSize.width > 0.0f && g_worldLevelSize.height > 0.0f;
}

// The shift of local coordinates that moves a position from a level into its neighbour in direction d.
void ShiftFor(int direction, float& dx, float& dy)
{
    // Each shift runs against the direction, because the neighbour's origin lies one level further
    // on. With W = 100, x = 105 leaving in direction 3 becomes 5 in the neighbour.
    const float w = g_worldLevelSize.width;
    const float h = g_worldLevelSize.height;
    dx = 0.0f;
    dy = 0.0f;
    switch (direction)
    {
    case 0:
        dx = w;
        dy = -h;
        break;
    case 1:
        dy = -h;
        break;
    case 2:
        dx = -w;
        dy = -h;
        break;
    case 3:
        dx = -w;
        break;
    case 4:
        dx = -w;
        dy = h;
        break;
    case 5:
        dy = h;
        break;
    case 6:
        dx = w;
        dy = h;
        break;
    case 7:
        dx = w;
        break;
    default:
        break;
    }
}

// The direction a position outside its level leaves toward; -1 while it is inside. farX and farY tell
// whether a coordinate equal to W (H) is already outside.
int ExitDirection(float x, float y, bool farXOutside, bool farYOutside)
{
    const float w = g_worldLevelSize.width;
    const float h = g_worldLevelSize.height;
    const bool beyondX = farXOutside ? x >= w : x > w;
    const bool beyondY = farYOutside ? y >= h : y > h;
    if (x < 0.0f)
        return y < 0.0f ? 6 : (beyondY ? 0 : 7);
    if (beyondX)
        return y < 0.0f ? 4 : (beyondY ? 2 : 3);
    if (y < 0.0f)
        return 5;
    if (beyondY)
        return 1;
    return -1;
}

// Moves at most one level per call. WorldPos2 passes true, so x = W already belongs to the
// neighbour; WorldPos3 passes false and stays on the border.
template <typename Pos> void NormalizeStep(Pos& p, bool farOutside)
{
    if (!p.valid || !HasLevelSize())
        return;
    const int direction = ExitDirection(p.x, p.y, farOutside, farOutside);
    if (direction < 0)
        return;
    // A corner exit asks for the diagonal neighbour only. When that is missing, the position keeps
    // its cell and its outside coordinates; no side is tried instead.
    const int neighbor = Neighbor(p.cell, direction);
    if (neighbor == -1)
        return;
    float dx = 0.0f;
    float dy = 0.0f;
    ShiftFor(direction, dx, dy);
    p.cell = neighbor;
    p.x += dx;
    p.y += dy;
}

// The direction in which target neighbours level, searched sides first; -1 when it is no neighbour.
int NeighborDirection(int level, int target)
{
    // Needed because Neighbor returns -1 for a missing neighbour, which a target of -1 would
    // otherwise match.
    if (level < 0 || target < 0)
        return -1;
    for (int direction : kNeighborSearchOrder)
    {
        if (Neighbor(level, direction) == target)
            return direction;
    }
    return -1;
}

void PlaceFarAway(float& x, float& y, float levels)
{
    x += levels * g_worldLevelSize.width;
    y -= levels * g_worldLevelSize.height;
}

// Grid position of a level of the world, or false when it has none (also for an index outside the
// world, which must never look like a level at the grid's corner).
bool GridPosition(int level, LevelGridPosition& out)
{
    if (!g_worldLayout || level < 0 || level >= g_worldLayout->LevelCount())
        return false;
    // Reset first because the world may leave sectionLevel untouched; it is then -1 and not a
    // value from an earlier use.
    out = LevelGridPosition();
    g_worldLayout->GetLevelGridPosition(level, out);
    return out.column != -1 && out.row != -1;
}

bool GridCell(int level, int& column, int& row)
{
    column = -1;
    row = -1;
    if (!g_worldLayout)
        return false;
    g_worldLayout->GetLevelGridCell(level, column, row);
    return column != -1 && row != -1;
}

// A target next to the cell: shifts the position into the target's frame and moves it there.
bool MoveToNeighbor(int& cell, float& x, float& y, int target)
{
    const int direction = NeighborDirection(cell, target);
    if (direction < 0)
        return false;
    float dx = 0.0f;
    float dy = 0.0f;
    ShiftFor(direction, dx, dy);
    x += dx;
    y += dy;
    cell = target;
    return true;
}
} // namespace

// ---- WorldPos2 ----

void WorldPos2::SetValid(const WorldPos2& other)
{
    cell = other.cell;
    x = other.x;
    y = other.y;
    valid = true;
}

WorldPos2 WorldPos2::FromPos3(const WorldPos3& p)
{
    return WorldPos2(p.cell, p.x, p.y);
}

void WorldPos2::Normalize()
{
    NormalizeStep(*this, true);
}

void WorldPos2::ChangeCell(int target)
{
    if (target == cell)
        return;
    // Without a level on one side there is nothing to relate. The coordinates go far away but cell
    // keeps its old value, unlike in the branches below.
    if (target == -1 || cell == -1)
    {
        PlaceFarAway(x, y, kFarLevels2);
        return;
    }
    if (MoveToNeighbor(cell, x, y, target))
        return;
    // With star lanes the grid is not consulted: levels that are not direct neighbours count as
    // far apart.
    if (g_worldLayout && g_worldLayout->addStarLanes)
    {
        PlaceFarAway(x, y, kFarLevels2);
        cell = target;
        return;
    }
    LevelGridPosition from;
    LevelGridPosition to;
    if (GridPosition(cell, from) && GridPosition(target, to) && from.sectionLevel == to.sectionLevel)
    {
        // The grid distance becomes whole level sizes. With W = 100, going from column 2 to column
        // 5 turns x = 30 into -270, left of the target's origin.
        x -= float(to.column - from.column) * g_worldLevelSize.width;
        y -= float(to.row - from.row) * g_worldLevelSize.height;
    }
    else
    {
        PlaceFarAway(x, y, kFarLevels2);
    }
    cell = target;
}

// Needs a level size of at least 1 on both axes, since the upper limits are one less than the
// size. The cell does not change.
void WorldPos2::Clamp()
{
    const float maxX = g_worldLevelSize.width - 1.0f;
    const float maxY = g_worldLevelSize.height - 1.0f;
    x = x < 0.0f ? 0.0f : (x > maxX ? maxX : x);
    y = y < 0.0f ? 0.0f : (y > maxY ? maxY : y);
}

// An invalid position is still moved, but Normalize then leaves its cell alone.
void WorldPos2::AddVector(const Vec2& v)
{
    x += v.x;
    y += v.y;
    Normalize();
}

Vec2 WorldPos2::Difference(const WorldPos2& a, const WorldPos2& b)
{
    // Works on a copy, so a keeps its cell. With W = 100, a at x = 95 and b at x = 5 in the +x
    // neighbour, the copy's x becomes -5 and the difference is 10.
    WorldPos2 from = a;
    if (from.cell != b.cell)
        from.ChangeCell(b.cell);
    return Vec2(b.x - from.x, b.y - from.y);
}

float WorldPos2::Distance(const WorldPos2& a, const WorldPos2& b)
{
    return Difference(a, b).Length();
}

bool WorldPos2::Equals(const WorldPos2& a, const WorldPos2& b)
{
    return a.cell == b.cell && a.x == b.x && a.y == b.y;
}

bool WorldPos2::InRange(const WorldPos2& a, const WorldPos2& b, float r)
{
    return InBox(a, b, r, r);
}

bool WorldPos2::InBox(const WorldPos2& centre, const WorldPos2& p, float hx, float hy)
{
    const Vec2 d = Difference(centre, p);
    return -hx <= d.x && d.x <= hx && -hy <= d.y && d.y <= hy;
}

float WorldPos2::SegmentDistance(const WorldPos2& start, const WorldPos2& end, const WorldPos2& point)
{
    // The start's level is the common frame: both other points are re-expressed in it before the
    // plane geometry runs.
    WorldPos2 e = end;
    WorldPos2 p = point;
    e.ChangeCell(start.cell);
    p.ChangeCell(start.cell);
    return PointSegmentDistance(Vec2(start.x, start.y), Vec2(e.x, e.y), Vec2(p.x, p.y));
}

WorldPos2 WorldPos2::Offset(const WorldPos2& p, const Vec2& v)
{
    WorldPos2 result = p;
    result.AddVector(v);
    return result;
}

void WorldPos2::Write(MessageBuffer& buffer) const
{
    // Read takes the fields in this same order and width, so the two must change together.
    buffer.WriteInt(cell, 32);
    buffer.WriteFloat(x);
    buffer.WriteFloat(y);
}

WorldPos2 WorldPos2::Read(MessageBuffer& buffer)
{
    WorldPos2 p;
    p.cell = buffer.ReadInt(32);
    p.x = buffer.ReadFloat();
    p.y = buffer.ReadFloat();
    p.valid = true;
    return p;
}

// ---- WorldPos3 ----

WorldPos3 WorldPos3::FromWorldPos2(const WorldPos2& p)
{
    return WorldPos3(p.cell, Vec3(p.x, p.y, 0.0f));
}

void WorldPos3::Normalize()
{
    NormalizeStep(*this, false);
}

// Differs from the WorldPos2 version: star lanes and section levels play no part, unrelated levels
// end up 5 level sizes away instead of 50, and cell takes the target even when that is -1.
void WorldPos3::ChangeCell(int target)
{
    if (target == cell)
        return;
    if (MoveToNeighbor(cell, x, y, target))
        return;
    int fromColumn = -1;
    int fromRow = -1;
    int toColumn = -1;
    int toRow = -1;
    if (GridCell(cell, fromColumn, fromRow) && GridCell(target, toColumn, toRow))
    {
        x -= float(toColumn - fromColumn) * g_worldLevelSize.width;
        y -= float(toRow - fromRow) * g_worldLevelSize.height;
    }
    else
    {
        PlaceFarAway(x, y, kFarLevels3);
    }
    cell = target;
}

void WorldPos3::AddVector(const Vec3& v)
{
    x += v.x;
    y += v.y;
    z += v.z;
    Normalize();
}

WorldPos3 WorldPos3::Add(const WorldPos3& p, const Vec3& v)
{
    WorldPos3 result = p;
    result.AddVector(v);
    return result;
}

Vec3 WorldPos3::Difference(const WorldPos3& a, const WorldPos3& b)
{
    WorldPos3 from = a;
    if (from.cell != b.cell)
        from.ChangeCell(b.cell);
    return Vec3(b.x - from.x, b.y - from.y, b.z - from.z);
}

WorldPos2 MessageBuffer::ReadWorldPos2()
{
    return WorldPos2::Read(*this);
}
