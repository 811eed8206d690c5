// How the levels of a generated world hang together: neighbour links and edge states on the grid,
// pending links resolved to one passage per pair of areas, star lanes between map positions, and
// the map positions of the world's shape. Everything draws on stream 1 unless stream 3 is named.
#include "world/World.h"

#include "core/LogSystem.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "gamedata/GameData.h"
#include "world/LevelGrid.h"
#include "world/area/AreaDefinition.h"
#include "world/area/WorldSection.h"
#include "world/level/Level.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kPi = 3.14159265358979f;

float Draw()
{
    return g_random ? g_random->Float(1) : 0.0f;
}

float Draw3()
{
    return g_random ? g_random->Float(3) : 0.0f;
}

// Gives an index from 0 to n - 1, or 0 when n is not positive, so a caller must check for an empty
// list itself.
int Pick(int n)
{
    return g_random && n > 0 ? g_random->Int(n, 1) : 0;
}

Vec2 RandomDirection()
{
    return g_random ? g_random->Direction2(1) : Vec2(1.0f, 0.0f);
}

float SinDegrees(float degrees)
{
    return std::sin(degrees * (kPi / 180.0f));
}

bool IsTownArea(const Level* level)
{
    return level && level->area && level->area->TownLevel;
}
} // namespace

// Tracks which levels hang together while links are added. Level i stands in the list
// members[number[i]]; at first each level is a part of its own. MergeUntil relies on count, so
// whoever merges or removes a part must lower it too.
struct World::Components
{
    std::vector<int> number;               // per level index
    std::vector<std::vector<int>> members; // per component number
    int count = 0;

    explicit Components(int levels) : number(size_t(levels)), members(size_t(levels)), count(levels)
    {
        for (int i = 0; i < levels; ++i)
        {
            number[size_t(i)] = i;
            members[size_t(i)] = {i};
        }
    }
};

int World::RelativeDirection(const Level* a, const Level* b)
{
    const int dc = b->gridColumn - a->gridColumn;
    const int dr = b->gridRow - a->gridRow;
    for (int d = 0; d < 8; ++d)
        if (kSlotColumn[d] == dc && kSlotRow[d] == dr)
            return d;
    return kNoDirection;
}

// Only orthogonal neighbours share an edge: 0 faces the next row, 1 the previous column, 2 the
// next column and 3 the previous row, the order OrthogonalNeighbor uses too. Diagonals give
// kNoEdge.
int World::DirectionToEdge(int d)
{
    switch (d)
    {
    case 1:
        return 0;
    case 7:
        return 1;
    case 3:
        return 2;
    case 5:
        return 3;
    default:
        return kNoEdge;
    }
}

int World::OppositeEdge(int e)
{
    switch (e)
    {
    case 0:
        return 3;
    case 3:
        return 0;
    case 1:
        return 2;
    case 2:
        return 1;
    default:
        return kNoEdge;
    }
}

int World::ComposeDirections(int j, int i)
{
    if (i < 0 || i > 7 || j < 0 || j > 7)
        return kNoDirection;
    const int dc = kSlotColumn[i] + kSlotColumn[j];
    const int dr = kSlotRow[i] + kSlotRow[j];
    for (int d = 0; d < 8; ++d)
        if (kSlotColumn[d] == dc && kSlotRow[d] == dr)
            return d;
    return kNoDirection;
}

// Writes both levels at once, so neighbour slots and edge states agree from either side. A
// diagonal pair gets its slots but no edge state. When just one of the two areas allows
// connections, the pair is still recorded as neighbours, but its edge is closed and the false
// result tells callers not to merge the two.
bool World::ConnectPair(Level* a, Level* b, int kind)
{
    if (!a || !b || a == b)
        return false;
    bool result = true;
    const bool allowedA = !a->area || a->area->ConnectionsAllowed;
    const bool allowedB = !b->area || b->area->ConnectionsAllowed;
    if (allowedA != allowedB)
    {
        kind = leveledge::kClosed;
        result = false;
    }
    const int d = RelativeDirection(a, b);
    // Only grid neighbours can be linked; anything else would write past the eight slots.
    if (d == kNoDirection)
        return false;
    a->neighbors[d] = b->index;
    b->neighbors[OppositeDirection(d)] = a->index;
    const int e = DirectionToEdge(d);
    if (e == kNoEdge)
        return result;
    const int f = OppositeEdge(e);
    auto setBoth = [&](int state)
    {
        a->edgeState[e] = state;
        b->edgeState[f] = state;
    };
    // Levels of one area end as joined whatever kind was asked for, unless
    // connectAllNeighborLevels is set. With it set, a kPending request skips the list below and
    // opens the edge at once.
    if ((a->area == b->area && !connectAllNeighborLevels) || kind == leveledge::kJoined)
        setBoth(leveledge::kJoined);
    else if (kind == leveledge::kPending && !connectAllNeighborLevels)
    {
        setBoth(leveledge::kPending);
        // A pair counts as listed in either order, since ConnectNeighborLevels meets a horizontal
        // pair from both of its levels. A second entry would give it double weight in
        // ResolvePendingConnections.
        const auto listed = [&](const std::pair<int, int>& p)
        {
            return (p.first == a->index && p.second == b->index) || (p.first == b->index && p.second == a->index);
        };
        if (std::none_of(connections.begin(), connections.end(), listed))
            connections.emplace_back(a->index, b->index);
    }
    else if (kind != leveledge::kOpen && kind != leveledge::kPending)
        setBoth(leveledge::kClosed);
    else
        OpenEdge(a, b, e);
    return result;
}

void World::OpenEdge(Level* a, Level* b, int e)
{
    const int f = OppositeEdge(e);
    a->edgeState[e] = b->edgeState[f] = leveledge::kOpen;
    const int blocksX = g_gameData ? g_gameData->BlocksPerLevelX : 0;
    // With 8 blocks per level a town's opening is block 8 / 2 - 1 = 3. Elsewhere it is 1 +
    // Pick(6), so 1 to 6, which keeps it off the corner blocks 0 and 7. The lower bound of 1 gives
    // Pick a usable range when a level has two blocks or fewer.
    const int opening = IsTownArea(a) || IsTownArea(b) ? blocksX / 2 - 1 : 1 + Pick(std::max(1, blocksX - 2));
    a->edgeOpening[e] = opening;
    b->edgeOpening[f] = opening;
    // This record makes ResolvePendingConnections skip the remaining pairs of the same two areas.
    if (a->area && b->area && a->area != b->area)
    {
        a->area->AddConnectedArea(b->area);
        b->area->AddConnectedArea(a->area);
    }
}

// Links each level to both sides and to the three cells of the next row; links to the previous row
// were made when that row was visited. ConnectPair drops cells that have no level.
void World::ConnectNeighborLevels(int kind)
{
    if (!levelGrid)
        return;
    const int w = levelGrid->width;
    for (int r = 0; r < levelGrid->usedRows && r < levelGrid->height; ++r)
    {
        // The candidates lie just outside the stretch to visit: with 2 on the left and 6 on the
        // right, columns 3 to 5 are walked. A side without a free column runs to the border of the
        // grid.
        const int first = levelGrid->rowLeftFree[size_t(r)] == LevelGrid::kNoFreeColumn ? 0 : GetRowLeftCandidate(r) + 1;
        const int last =
            levelGrid->rowRightFree[size_t(r)] == LevelGrid::kNoFreeColumn ? w - 1 : GetRowRightCandidate(r) - 1;
        for (int c = first; c <= last; ++c)
        {
            Level* level = levelGrid->At(c, r);
            ConnectPair(level, levelGrid->At(c - 1, r), kind);
            ConnectPair(level, levelGrid->At(c - 1, r + 1), kind);
            ConnectPair(level, levelGrid->At(c, r + 1), kind);
            ConnectPair(level, levelGrid->At(c + 1, r + 1), kind);
            ConnectPair(level, levelGrid->At(c + 1, r), kind);
        }
    }
    // Every join fills an empty neighbour slot, so the passes end.
    for (bool joined = true; joined;)
    {
        joined = false;
        for (Level* level : levels)
            if (level && level->LinkInferredNeighbors())
                joined = true;
    }
}

// The town is linked last, so its request for open edges overrides what the earlier steps set
// there. In a grid 9 columns wide it stands in column 4 of row 1.
void World::ConnectLevels()
{
    if (connectNeighborLevels)
        ConnectNeighborLevels(leveledge::kPending);
    if (partiallyConnectNeighborLevels)
        PartiallyConnectNeighborLevels();
    if (addStarLanes)
        AddStarLanes();
    if (g_gameData && g_gameData->TownIsFirstLevel && levelGrid)
    {
        const int m = levelGrid->width / 2;
        Level* town = levelGrid->At(m, 1);
        ConnectPair(town, levelGrid->At(m + 1, 1), leveledge::kOpen);
        ConnectPair(town, levelGrid->At(m - 1, 1), leveledge::kOpen);
        ConnectPair(town, levelGrid->At(m, 2), leveledge::kOpen);
    }
}

Level* World::OrthogonalNeighbor(const Level* level, int edge) const
{
    static constexpr int kColumn[4] = {0, -1, 1, 0};
    static constexpr int kRow[4] = {1, 0, 0, -1};
    if (!level || !levelGrid || edge < 0 || edge > 3)
        return nullptr;
    return levelGrid->At(level->gridColumn + kColumn[edge], level->gridRow + kRow[edge]);
}

// Picks with equal chance among the existing neighbours behind closed edges. Without one it
// returns null and draws nothing; ConnectPair refuses that null, so callers can pass it on.
Level* World::PickClosedNeighbor(Level* level)
{
    if (!level)
        return nullptr;
    Level* candidates[4];
    int n = 0;
    for (int edge = 0; edge < 4; ++edge)
    {
        Level* other = OrthogonalNeighbor(level, edge);
        if (other && level->edgeState[edge] == leveledge::kClosed)
            candidates[n++] = other;
    }
    if (n == 0)
        return nullptr;
    return candidates[Pick(n)];
}

// Every state but closed counts here, pending and joined included. Towns do not count, so a level
// linked to a town alone gives false.
bool World::HasOpenNonTownNeighbor(const Level* level) const
{
    for (int edge = 0; edge < 4; ++edge)
    {
        const Level* other = OrthogonalNeighbor(level, edge);
        if (other && level->edgeState[edge] != leveledge::kClosed && !IsTownArea(other))
            return true;
    }
    return false;
}

// Moves b's whole part into a's. With parts {0, 1} and {2}, merging levels 1 and 2 sets number[2]
// to 0, makes members[0] {0, 1, 2}, empties members[2] and lowers count by one.
void World::MergeComponents(Components& c, const Level* a, const Level* b) const
{
    if (!a || !b)
        return;
    const int ca = c.number[size_t(a->index)];
    const int cb = c.number[size_t(b->index)];
    // Without the test for equal parts the loop would append to the very list it is walking. A
    // number of -1 marks a level taken out of the merging.
    if (ca == cb || ca < 0 || cb < 0)
        return;
    for (int member : c.members[size_t(cb)])
    {
        c.number[size_t(member)] = ca;
        c.members[size_t(ca)].push_back(member);
    }
    c.members[size_t(cb)].clear();
    --c.count;
}

// Goes round the part lists and hands join one random level from each until only target parts are
// left. join has to merge through MergeComponents, because a drop in c.count is the only progress
// seen here.
template <class Join> void World::MergeUntil(Components& c, int target, const char* rule, Join join)
{
    const size_t lists = c.members.size();
    size_t idle = 0; // lists visited since the last merge
    for (size_t i = 0; c.count > target && lists > 0; i = (i + 1) % lists)
    {
        // A full round without a merge ends the loop; parts that have no way to meet would
        // otherwise keep it running forever.
        if (idle >= lists)
        {
            PrintWarning(FormatString("%s: %d parts of world %s cannot be joined; they stay apart\n", rule, c.count,
                                      name.c_str()));
            return;
        }
        ++idle;
        const std::vector<int>& list = c.members[i];
        if (list.empty())
            continue;
        const int before = c.count;
        join(GetLevel(list[size_t(Pick(int(list.size())))]));
        if (c.count < before)
            idle = 0;
    }
}

// Starts from closed edges and asks for pending links on some of them. Each level tries the closed
// edges within its own area, or else one random closed neighbour, and then perhaps one more.
// MergeUntil ties together what is still apart.
void World::PartiallyConnectNeighborLevels()
{
    ConnectNeighborLevels(leveledge::kClosed);
    Components c(levelCount);
    bool hasFake = false;
    for (Level* level : levels)
    {
        if (!level)
            continue;
        if (level->area && level->area->FakeLevel)
            hasFake = true;
        // A sub-level leaves the bookkeeping: with number -1 MergeComponents passes over it, and
        // being off the lists it is not picked by MergeUntil.
        if (level->isSubLevel)
        {
            const size_t i = size_t(level->index);
            c.members[size_t(c.number[i])].erase(
                std::remove(c.members[size_t(c.number[i])].begin(), c.members[size_t(c.number[i])].end(), level->index),
                c.members[size_t(c.number[i])].end());
            c.number[i] = -1;
            --c.count;
            continue;
        }
        bool joined = false;
        for (int edge = 0; edge < 4; ++edge)
        {
            Level* other = OrthogonalNeighbor(level, edge);
            if (level->edgeState[edge] == leveledge::kClosed && other && other->area == level->area)
            {
                ConnectPair(level, other, leveledge::kPending);
                MergeComponents(c, level, other);
                joined = true;
            }
        }
        if (!joined)
        {
            Level* other = PickClosedNeighbor(level);
            if (ConnectPair(level, other, leveledge::kPending))
                MergeComponents(c, level, other);
        }
        // Towns, and levels already linked to a neighbour that is no town, get a further link only
        // by chance. For the rest the chance is 1, so a level linked only to a town tries for
        // another way out.
        const float chance =
            IsTownArea(level) || HasOpenNonTownNeighbor(level) ? extraLevelConnectionChance : 1.0f;
        if (Draw() < chance)
        {
            Level* other = PickClosedNeighbor(level);
            if (ConnectPair(level, other, leveledge::kPending))
                MergeComponents(c, level, other);
        }
    }
    // A fake level lets two parts remain. Links are tried only between different parts, and these
    // merge only if ConnectPair accepts the link.
    MergeUntil(c, hasFake ? 2 : 1, "Connecting neighbour levels",
               [&](Level* s)
               {
                   Level* other = PickClosedNeighbor(s);
                   if (s && other && c.number[size_t(s->index)] != c.number[size_t(other->index)] &&
                       ConnectPair(s, other, leveledge::kPending))
                       MergeComponents(c, s, other);
               });
}

// The first usable pair of two areas settles them: all listed pairs between them are closed, then
// one picked at random is opened. If entries 3, 7 and 9 lie between the areas, a pick of 1 opens
// entry 7. Opening records the areas as connected, so their later entries are skipped.
void World::ResolvePendingConnections()
{
    for (size_t i = 0; i < connections.size(); ++i)
    {
        Level* a = GetLevel(connections[i].first);
        Level* b = GetLevel(connections[i].second);
        AreaDefinition* areaA = a ? a->area : nullptr;
        AreaDefinition* areaB = b ? b->area : nullptr;
        if (!areaA || !areaB)
            continue;
        // Areas of different sections are linked only where both are section ends. Other such
        // pairs stay pending, and JoinCutOffParts or OpenOutdoorPassages may still open them.
        const bool sameSection = areaA->Section == areaB->Section;
        if (areaA->IsConnectedTo(areaB) || (!sameSection && !areaA->IsSectionEnd) || areaB->IsConnectedTo(areaA) ||
            (!sameSection && !areaB->IsSectionEnd))
            continue;
        std::vector<size_t> between;
        for (size_t j = 0; j < connections.size(); ++j)
        {
            const Level* x = GetLevel(connections[j].first);
            const Level* y = GetLevel(connections[j].second);
            if (x && y && ((x->area == areaA && y->area == areaB) || (x->area == areaB && y->area == areaA)))
                between.push_back(j);
        }
        // Entry i itself is in the list, so it is not empty. Closing and opening add nothing to
        // connections, so the gathered indices stay valid.
        const size_t picked = between[size_t(Pick(int(between.size())))];
        for (size_t j : between)
            ConnectPair(GetLevel(connections[j].first), GetLevel(connections[j].second), leveledge::kClosed);
        ConnectPair(GetLevel(connections[picked].first), GetLevel(connections[picked].second), leveledge::kOpen);
    }
}

namespace
{
// Parts of the level graph: levels joined by open or joined edges and by gate records.
struct LevelParts
{
    std::vector<int> parent;

    explicit LevelParts(int count) : parent(size_t(count))
    {
        for (int i = 0; i < count; ++i)
            parent[size_t(i)] = i;
    }
    // Climbs to the root, the index that is its own parent, and shortens the path on the way. If 3
    // hangs on 2, 2 on 1 and 1 on 0, finding 3 rehangs it on 1 and returns 0.
    int Find(int i)
    {
        while (parent[size_t(i)] != i)
            i = parent[size_t(i)] = parent[size_t(parent[size_t(i)])];
        return i;
    }
    // The smaller root becomes the parent, so parents never have a higher index than their
    // children and no cycle can form. False means both were in one part already.
    bool Join(int a, int b)
    {
        a = Find(a);
        b = Find(b);
        if (a == b)
            return false;
        parent[size_t(std::max(a, b))] = std::min(a, b);
        return true;
    }
};

// The edge of a that faces b, or -1 when they are no orthogonal grid neighbours.
int EdgeTowards(const Level* a, const Level* b)
{
    const int e = World::DirectionToEdge(World::RelativeDirection(a, b));
    return e == World::kNoEdge ? -1 : e;
}
} // namespace

// Works out the parts from open and joined edges and from gates, then opens listed pairs whose
// ends lie in different parts. Pending edges count as no way through, so resolving has to come
// first. Each opened pair merges its parts at once, which leaves further pairs between them
// untouched.
void World::JoinCutOffParts()
{
    LevelParts parts(levelCount);
    for (const Level* level : levels)
    {
        if (!level)
            continue;
        for (int e = 0; e < Level::kEdges; ++e)
        {
            const int other = level->neighbors[kEdgeNeighborSlot[e]];
            if (other >= 0 && other < levelCount &&
                (level->edgeState[e] == leveledge::kOpen || level->edgeState[e] == leveledge::kJoined))
                parts.Join(level->index, other);
        }
        for (const GateRecord& gate : level->gates)
            if (gate.linkedLevel >= 0 && gate.linkedLevel < levelCount)
                parts.Join(level->index, gate.linkedLevel);
    }
    // A part is first joined within its own section (a town, made by the world, belongs to none and
    // joins whichever side comes first); only what that leaves apart is joined across sections.
    for (const bool sameSectionOnly : {true, false})
        for (const std::pair<int, int>& pair : connections)
        {
            Level* a = GetLevel(pair.first);
            Level* b = GetLevel(pair.second);
            if (!a || !b || !a->area || !b->area || a->area->FakeLevel || b->area->FakeLevel)
                continue;
            const int e = EdgeTowards(a, b);
            // Pairs that resolving closed were pending too: one passage between two areas is the rule
            // only while the areas' levels hang together.
            if (e < 0 || a->edgeState[e] == leveledge::kOpen || a->edgeState[e] == leveledge::kJoined ||
                parts.Find(a->index) == parts.Find(b->index))
                continue;
            const bool sameSection =
                a->area->Section == b->area->Section || !a->area->Section || !b->area->Section;
            if (sameSectionOnly && !sameSection)
                continue;
            if (ConnectPair(a, b, leveledge::kOpen))
                parts.Join(a->index, b->index);
        }
}

// Outdoor levels whose openings are all still -1 get one, if a joined or pending edge offers it.
// OpenEdge sets the neighbour's opening too: once level 4 opens towards level 5, level 5 is passed
// over.
void World::OpenOutdoorPassages()
{
    for (Level* level : levels)
    {
        const AreaDefinition* area = level ? level->area : nullptr;
        if (!area || area->RandomLevelGenerator != RandomGenerator::Outdoor || area->FakeLevel ||
            level->isSubLevel ||
            std::any_of(std::begin(level->edgeOpening), std::end(level->edgeOpening),
                        [](int o) { return o != -1; }))
            continue;
        // A joined border first (the levels share their area), else one left pending.
        bool opened = false;
        for (const int state : {leveledge::kJoined, leveledge::kPending})
            for (int e = 0; e < Level::kEdges && !opened; ++e)
                if (Level* other = GetLevel(level->neighbors[kEdgeNeighborSlot[e]]);
                    other && level->edgeState[e] == state)
                {
                    // Called directly because ConnectPair would set two levels of one area back to
                    // joined while connectAllNeighborLevels is off.
                    OpenEdge(level, other, e);
                    opened = true;
                }
    }
}

Level* World::NearestLevel(const Vec2& position, const Level* exclude1, const Level* exclude2) const
{
    Level* best = nullptr;
    float bestDistance = 0.0f;
    for (Level* level : levels)
    {
        if (!level || level == exclude1 || level == exclude2 || (level->area && level->area->SecretLevel))
            continue;
        const float d = (level->mapPosition - position).Length();
        if (!best || d < bestDistance)
        {
            best = level;
            bestDistance = d;
        }
    }
    return best;
}

// Unlike NearestLevel this takes secret levels too, so one that stands apart can still be tied in.
Level* World::NearestOtherComponentLevel(const Components& c, const Level* s) const
{
    Level* best = nullptr;
    float bestDistance = 0.0f;
    for (Level* level : levels)
    {
        if (!level || level == s || c.number[size_t(level->index)] == c.number[size_t(s->index)])
            continue;
        const float d = (level->mapPosition - s->mapPosition).Length();
        if (!best || d < bestDistance)
        {
            best = level;
            bestDistance = d;
        }
    }
    return best;
}

void World::AddLane(Components& c, Level* a, Level* b, int gateType)
{
    if (!a || !b || a == b || a->HasGateTo(b->index))
        return;
    // The counts are read before any gate is added, as they are the indices the new gates will
    // get. If a has 2 gates and b none, a's new gate names gate 0 of b and b's names gate 2 of a.
    const int ga = a->GetGateCount();
    const int gb = b->GetGateCount();
    Vec2 v = b->mapPosition - a->mapPosition;
    v.Normalize();
    v.Rotate(45.0f);
    v.Normalize();
    const float reach = g_gameData ? g_gameData->OutOfLevelDistance : 0.0f;
    const bool collision = g_gameData && g_gameData->UseCollision;
    // Puts the gate at 85 to 95 percent of OutOfLevelDistance from the level's centre. Each call
    // draws from stream 1, so placing b's gate before a's would change the world.
    auto gateAt = [&](const Level* level, const Vec2& direction)
    {
        const float scale = g_random ? g_random->Lerp(0.85f, 0.95f, 1) : 0.9f;
        WorldPos2 centre(level->index, g_gameData ? g_gameData->HalfLevelWidth : 0.0f,
                         g_gameData ? g_gameData->HalfLevelHeight : 0.0f);
        WorldPos2 p = WorldPos2::Offset(centre, direction * (scale * reach));
        if (collision)
            p.Normalize();
        return p;
    };
    const WorldPos2 pa = gateAt(a, v);
    const WorldPos2 pb = gateAt(b, -v);
    a->AddGate(pa, b->index, gb, false, gateType);
    b->AddGate(pb, a->index, ga, false, gateType);
    MergeComponents(c, a, b);
}

// Each level gets a lane to its nearest level and, by chance, to the second nearest and to a
// random one. AddLane ignores a random pick of the level itself and lanes that exist already, so
// mutual nearest levels share one lane.
void World::AddStarLanes()
{
    Components c(levelCount);
    for (Level* level : levels)
    {
        if (!level)
            continue;
        Level* nearest = NearestLevel(level->mapPosition, level, nullptr);
        AddLane(c, level, nearest, 2);
        if (Draw() < extraShortStarLaneChance)
            AddLane(c, level, NearestLevel(level->mapPosition, level, nearest), 2);
        if (Draw() < extraRandomStarLaneChance)
            AddLane(c, level, GetLevel(Pick(levelCount)), 3);
    }
    MergeUntil(c, 1, "Adding star lanes",
               [&](Level* s)
               {
                   if (s)
                       AddLane(c, s, NearestOtherComponentLevel(c, s), 3);
               });
}

// ---------------------------------------------------------------------------------------------------
// Map positions

void World::PlaceSystemPositions()
{
    if (galaxyWidth <= 0.0f)
        return;
    const bool edgeStart = g_gameData && g_gameData->StartingLevelOnGalaxyEdge;
    for (int i = 0; i < levelCount; ++i)
    {
        Level* level = levels[size_t(i)];
        if (!level)
            continue;
        const bool edge = edgeStart && i == 0;
        // Draws anew until the position is far enough from the levels placed before it. When the
        // tries run out the last position is kept though too close, so a crowded world still gets
        // finished.
        for (int attempt = 0; attempt < maxSystemPositionTries; ++attempt)
        {
            level->mapPosition = GenerateShapePosition(edge);
            bool apart = true;
            for (int j = 0; j < i && apart; ++j)
                if (levels[size_t(j)] &&
                    (levels[size_t(j)]->mapPosition - level->mapPosition).Length() < minDistanceBetweenSystems)
                    apart = false;
            if (apart)
                break;
        }
    }
}

std::vector<Vec2> World::ClusterCentres()
{
    // The centres follow from the world seed alone, so every call sees the same clusters.
    if (g_random)
        g_random->Seed(3, uint32_t(worldSeed));
    const int count = 3 + (g_random ? g_random->Int(4, 3) : 0);
    std::vector<Vec2> centres;
    for (int i = 0; i < count; ++i)
    {
        const float r = Draw3() * 0.85f * galaxyWidth;
        Vec2 u(2.0f * Draw3() - 1.0f, 2.0f * Draw3() - 1.0f);
        u.Normalize();
        centres.push_back(u * r);
    }
    return centres;
}

// A centre lies at most 0.85 of galaxyWidth out and the point at most 0.15 from it, so clusters
// stay within the width. ClusterCentres gives at least three centres to pick from.
Vec2 World::ClusterPoint()
{
    const std::vector<Vec2> centres = ClusterCentres();
    const Vec2 centre = centres[size_t(Pick(int(centres.size())))];
    const float r = Draw() * 0.15f * galaxyWidth;
    Vec2 u(2.0f * Draw() - 1.0f, 2.0f * Draw() - 1.0f);
    u.Normalize();
    return centre + u * r;
}

// One full sine wave across the width. With w = 100, x = -50 gives y = 100, x = 0 gives 0 and x =
// 50 gives -100, apart from rounding. An edge start takes either end.
Vec2 World::SinusoidPoint(bool edge)
{
    const float w = galaxyWidth;
    float x = 0.0f;
    if (edge)
        x = Draw() < 0.5f ? -w : w;
    else
        x = -w + Draw() * 2.0f * w;
    return Vec2(x, w * SinDegrees(x / w * 180.0f + 180.0f));
}

// The bar is 2w long and 0.2w thick: with w = 100 its short coordinate runs from -10 to 10. An
// edge start lies at one of the ends.
Vec2 World::BarPoint(bool edge, bool vertical)
{
    const float w = galaxyWidth;
    auto longCoordinate = [&]() { return edge ? (Draw() < 0.5f ? -w : w) : -w + Draw() * 2.0f * w; };
    if (vertical)
    {
        const float x = -0.1f * w + Draw() * 0.2f * w;
        return Vec2(x, longCoordinate());
    }
    const float x = longCoordinate();
    return Vec2(x, -0.1f * w + Draw() * 0.2f * w);
}

Vec2 World::GenerateShapePosition(bool edge)
{
    const float w = galaxyWidth;
    auto disc = [&]()
    {
        if (edge)
            return RandomDirection() * w;
        const float r = Draw() * w;
        return RandomDirection() * r;
    };
    switch (shape)
    {
    case WorldShape::Clusters:
    {
        if (!edge)
            return ClusterPoint();
        Vec2 farthest;
        for (const Vec2& centre : ClusterCentres())
            if (centre.Length() > farthest.Length())
                farthest = centre;
        if (farthest.Length() > 0.0f)
        {
            farthest.Normalize();
            farthest = farthest * w;
        }
        return farthest;
    }
    case WorldShape::Spiral2:
    case WorldShape::Spiral4:
    case WorldShape::Spiral8:
    {
        const float x = edge ? w : Draw() * w;
        // The angle runs from 45 to 135 degrees, which bends the arm into an arc from the middle
        // to (w, 0). With w = 100 and x = 50 the sines are 1 and 0.707, giving the point (50,
        // -29.3). The turn below then chooses one of the 2, 4 or 8 arms.
        const float a = x / w * 90.0f + 45.0f;
        Vec2 p(x, -w * (SinDegrees(a) - SinDegrees(45.0f)));
        const float u = Draw();
        float turn = 0.0f;
        if (shape == WorldShape::Spiral2)
            turn = u < 0.5f ? 180.0f : 0.0f;
        else if (shape == WorldShape::Spiral4)
            turn = u < 0.25f ? 90.0f : u < 0.5f ? 180.0f : u < 0.75f ? 270.0f : 0.0f;
        else
            for (int k = 1; k <= 7; ++k)
                if (u < float(k) / 8.0f)
                {
                    // A draw of 0.3 is first below 3/8 and turns the arm by 135 degrees. From
                    // 0.875 up nothing matches and the arm stays unturned.
                    turn = 45.0f * float(k);
                    break;
                }
        if (turn != 0.0f)
            p.Rotate(turn);
        return p;
    }
    case WorldShape::Elliptical:
    {
        Vec2 p = disc();
        if (g_random)
            g_random->Seed(3, uint32_t(worldSeed));
        // Stream 3 was just reseeded, so this draw is the same for each position and the whole
        // world is flattened along one axis.
        const bool wide = Draw3() < 0.5f;
        if (edge)
        {
            if (Draw() < 0.5f)
                return wide ? Vec2(-w, 0.0f) : Vec2(0.0f, -w);
            return wide ? Vec2(w, 0.0f) : Vec2(0.0f, w);
        }
        if (wide)
            p.y *= 0.5f;
        else
            p.x *= 0.5f;
        return p;
    }
    case WorldShape::Irregular:
    {
        if (edge)
            return RandomDirection() * w;
        const float r = Draw() * w;
        const Vec2 a = RandomDirection() * r;
        const Vec2 b = ClusterPoint();
        const Vec2 s = SinusoidPoint(false);
        return (a + b + s) * (1.0f / 3.0f);
    }
    case WorldShape::Ring:
    {
        if (edge)
            return RandomDirection() * w;
        const float r = 0.9f * w + Draw() * 0.1f * w;
        return RandomDirection() * r;
    }
    case WorldShape::Hourglass:
    {
        const float y = Draw() < 0.5f ? w : -w;
        if (edge)
            return Vec2(-w + Draw() * 2.0f * w, y);
        return g_random ? g_random->PointInTriangle(Vec2(0.0f, 0.0f), Vec2(-w, y), Vec2(w, y)) : Vec2();
    }
    case WorldShape::Sinusoid:
        return SinusoidPoint(edge);
    case WorldShape::Cross:
        return BarPoint(edge, Draw() < 0.5f);
    case WorldShape::Line:
    {
        if (g_random)
            g_random->Seed(3, uint32_t(worldSeed));
        const bool vertical = Draw3() < 0.5f;
        return BarPoint(edge, vertical);
    }
    case WorldShape::Eight:
    {
        if (edge)
            return Draw() < 0.5f ? Vec2(0.0f, -w) : Vec2(0.0f, w);
        // The two rings have radii from 0.2w to 0.3w around centres 0.25w off the middle, so they
        // overlap there by reaching up to 0.05w across it.
        const Vec2 centre = Draw() < 0.5f ? Vec2(0.0f, -0.25f * w) : Vec2(0.0f, 0.25f * w);
        const float r = 0.2f * w + Draw() * 0.1f * w;
        return centre + RandomDirection() * r;
    }
    case WorldShape::Cartwheel:
    {
        if (edge)
            return RandomDirection() * w;
        float r = 0.0f;
        // Two separate draws: 67 percent of positions land within 0.5w, 0.33 * 0.67 or about 22
        // percent on the rim beyond 0.9w, and the other 11 percent in between.
        if (Draw() < 0.67f)
            r = Draw() * 0.5f * w;
        else if (Draw() < 0.67f)
            r = g_random ? g_random->Lerp(0.9f * w, w, 1) : w;
        else
            r = g_random ? g_random->Lerp(0.5f * w, 0.9f * w, 1) : w;
        return RandomDirection() * r;
    }
    default:
        return disc();
    }
}
