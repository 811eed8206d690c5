// Where the local player may stand, the path to its destination, and the idle animation by what it holds.
#include "client/player/PlayerClient.h"

#include "core/EnumNames.h"
#include "core/Strings.h"
#include "core/math/Angles.h"
#include "core/math/Grid.h"
#include "gamedata/GameData.h"
#include "gamedata/InventoryBase.h"
#include "gamedata/ItemBase.h"
#include "world/PathFinder.h"
#include "world/PathGrid.h"

#include <algorithm>
#include <cmath>

namespace
{
// Answers where the local player fits and how it gets to its destination. The spot searches snap
// or step to cells and test them with CanPlaceAt, as the walk does with each waypoint. The path
// search fills path and sets moving and pathWanted, which the walking step reads to decide whether
// to go on, search again or stop. Far destinations are cut into legs, so one walk can take several
// searches. The idle animation and the checks for a bow and for crafting read the inventory and
// decide how the player looks and whether it may walk.
constexpr int kFreeSpotRings = 6; // a 13 x 13 cell square around the asked position

// p on the nearest grid point, normalised; unchanged while collision or the grid is off.
WorldPos2 SnapForCollision(WorldPos2 p)
{
    if (g_gameData && g_gameData->UseCollision)
    {
        const Vec2 snapped = WorldToCell(Vec2(p.x, p.y), true, true);
        p.x = snapped.x;
        p.y = snapped.y;
        p.Normalize();
    }
    return p;
}
} // namespace

// Tries the player's own position snapped to the grid, then its eight neighbours. Both outputs are
// written only when the result is true.
bool PlayerClient::FindStandingSpot(WorldPos2& out, int& direction) const
{
    const WorldPos2 own = SnapForCollision(position);
    if (CanPlaceAt(own, kBlockingKinds))
    {
        out = own;
        direction = AngleToDirection(WorldPos2::Difference(position, own).Angle());
        return true;
    }
    bool found = false;
    float best = 0.0f;
    for (int d = 0; d < 8; ++d)
    {
        WorldPos2 q = WorldPos2::Offset(position, DirectionToCellOffset(d));
        q = SnapForCollision(q);
        if (!CanPlaceAt(q, kBlockingKinds))
            continue;
        // Neighbours differ in distance because the player may stand off the grid: 0.3 of a cell
        // to one side of its point, the neighbour on that side is 0.7 away, the opposite one 1.3.
        // On a tie the lower direction stays.
        const float distance = WorldPos2::Distance(position, q);
        if (!found || distance < best)
        {
            found = true;
            best = distance;
            out = q;
            direction = d;
        }
    }
    return found;
}

// Searches outward from p itself, ring 0, and takes the first free cell, not the nearest in its
// ring: corners are tried before sides. On failure out stays untouched.
bool PlayerClient::FindFreeSpotNear(WorldPos2& out, const WorldPos2& p) const
{
    for (int ring = 0; ring <= kFreeSpotRings; ++ring)
        for (int row = -ring; row <= ring; ++row)
            for (int column = -ring; column <= ring; ++column)
            {
                if (row != -ring && row != ring && column != -ring && column != ring)
                    continue; // inside the ring: an earlier ring tried it
                // The offsets of directions 2 and 4 serve as the column and row axes of the
                // square.
                const Vec2 across = DirectionToCellOffset(2) * float(column);
                const Vec2 down = DirectionToCellOffset(4) * float(row);
                WorldPos2 cell = WorldPos2::Offset(WorldPos2::Offset(p, across), down);
                if (cell.cell != -1 && CanPlaceAt(cell, kBlockingKinds))
                {
                    out = cell;
                    return true;
                }
            }
    return false;
}

void PlayerClient::FindPathToDestination(const WorldPos2& start)
{
    // A destination beyond the path finder's window is walked to in legs: each leg ends on the straight
    // line there, inside the window, and the next one is searched from where the last one ended.
    WorldPos2 goal = destinationCopy;
    const bool leg = LegTowards(start, goal);
    WaypointPath found;
    WorldPos2 fallback(-1, 0.0f, 0.0f);
    // A leg ends at a point on the way, not at the entity, so the entity is passed only to a
    // search for the real destination.
    EntityClient* target = leg ? nullptr : approachEntity.GetAs<EntityClient>();
    const bool ok = g_pathFinder && g_pathFinder->FindPath(start, this, goal, target, kBlockingKinds, &found, &fallback);
    if (leg)
    {
        // Only a leg that gets somewhere is taken, so the walk can never stall on the spot.
        if (!ok && fallback.cell != -1 && g_pathFinder)
        {
            found = WaypointPath();
            if (!g_pathFinder->FindPath(start, this, fallback, nullptr, kBlockingKinds, &found, nullptr))
                found = WaypointPath();
        }
        // A leg must end at least one cell from its start. Leaving pathWanted true makes the walk
        // ask for the next leg once these points are used up.
        const float least = PathGrid::CellSize();
        if (!found.points.empty() && WorldPos2::Distance(start, found.points.back()) >= least)
        {
            path = std::move(found.points);
            pathWanted = true;
            return;
        }
        moving = false;
        pathWanted = false;
        return;
    }
    if (ok)
    {
        path = std::move(found.points);
        pathWanted = false;
        return;
    }
    moving = false;
    if (fallback.cell != -1 && g_pathFinder)
    {
        // The walk now ends at the substitute spot, so the destination itself must change, or
        // arrival would be measured against a place that cannot be reached. This second search
        // asks for no further fallback, so there is one retry.
        destinationCopy = fallback;
        found = WaypointPath();
        if (g_pathFinder->FindPath(start, this, destinationCopy, target, kBlockingKinds, &found, nullptr))
        {
            path = std::move(found.points);
            moving = true;
        }
    }
    pathWanted = false;
}

// Shortens goal to one leg and returns true if it lies too far away; otherwise goal stays as it
// was.
bool PlayerClient::LegTowards(const WorldPos2& start, WorldPos2& goal)
{
    const float cell = PathGrid::CellSize();
    if (cell <= 0.0f)
        return false;
    const Vec2 d = WorldPos2::Difference(PathGrid::Snap(start), PathGrid::Snap(goal));
    const float reach = float(kLegCells) * cell;
    // The larger axis decides, as the window is a square. With a reach of 100 and a difference of
    // (300, 150), the scale is 100/300 and the leg ends at (100, 50): same direction, just inside.
    const float across = std::max(std::fabs(d.x), std::fabs(d.y));
    if (across <= reach)
        return false;
    goal = WorldPos2::Offset(start, d * (reach / across));
    goal.Normalize();
    return true;
}

void PlayerClient::PlayIdleAnimation(bool flag)
{
    (void)flag;
    if (!model.IsValid())
        return;
    const char* name = HasBowEquipped() ? "idleBow" : "idle";
    const int index = PickAnimationIndex(name);
    // An idle animation already running is only given its priority and loop again, as starting it
    // anew would make it jump. The test for -1 keeps a missing animation from matching the state
    // where none is playing.
    if (CompareNoCase(currentAnimationName, name) == 0 || (index != -1 && index == currentAnimation))
    {
        RaiseAnimationPriority(kPriorityIdle, kLoopRepeat);
        return;
    }
    // Idle gives way to anything of equal or higher priority, except a replayed animation.
    if (animationPriority < kPriorityIdle || animationPriority == kPriorityReplayed || currentAnimation == -1)
        PlayAnimationByIndex(index, kPriorityIdle, kLoopRepeat, true, false);
}

bool PlayerClient::HasBowEquipped() const
{
    const ItemBase* item = GetItem(InventoryGroupIndex::Equipment, EquipedLocation::HandPrimary);
    return item && item->ItemRequirement == ItemRequirement::WeaponBow;
}

// Any item lying in the crafting group counts, so the player cannot walk until that group is
// empty.
bool PlayerClient::IsCrafting() const
{
    const InventoryGroup* crafting = inventory->GetGroup(InventoryGroupIndex::Crafting);
    if (!crafting)
        return false;
    for (int slot = 0; slot < crafting->GetSlotCount(); ++slot)
        if (crafting->GetItem(slot))
            return true;
    return false;
}
