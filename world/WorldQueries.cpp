// The World's queries by level index, its routes between levels and its town positions.
#include "world/World.h"

#include "content/DatabaseEntry.h"
#include "core/Random.h"
#include "core/UserVarSystem.h"
#include "gamedata/GameData.h"
#include "gamedata/LevelNameAffixes.h"
#include "gamedata/MonsterType.h"
#include "world/PathFinder.h"
#include "world/area/AreaDefinition.h"
#include "world/level/Level.h"

#include <algorithm>

// Answers questions about the world by level index: a level's properties, the way from one level
// to another, and positions in town. Most lookups resolve the index through GetLevel, which
// returns null for an index out of range and can do so for an empty slot, so a bad index ends in a
// fallback such as -1 or an empty string. Area properties need a second check, because a level's
// area can be null too. Route queries share the nextHop table: GetNextHop reads it and fills it,
// partly through CacheRoute, and GetLevelDistance and GetRouteStep build on single hops.
Level* World::GetLevel(int index) const
{
    if (index < 0 || index >= levelCount)
        return nullptr;
    return levels[size_t(index)];
}

int World::GetLevelMonsterLevel(int index) const
{
    const Level* level = GetLevel(index);
    // A missing level counts as monster level 1, which is also the floor that
    // PickLevelForMonsterLevel puts under its level bounds.
    return level ? level->monsterLevel : 1;
}

int32_t World::GetStoredLevelSeed(int index) const
{
    const Level* level = GetLevel(index);
    return level ? level->seed : 0;
}

int World::GetLevelNeighbor(int index, int slot) const
{
    const Level* level = GetLevel(index);
    // The slot is checked before the array is read, so any slot number may be passed. BlendFog and
    // WrapIntoNeighbor hand the result on as a level index, where -1 again means no level.
    if (!level || slot < 0 || slot >= Level::kNeighborSlots)
        return -1;
    return level->neighbors[slot];
}

void World::GetLevelGridPosition(int index, LevelGridPosition& out) const
{
    if (index >= levelCount || index < 0)
    {
        out.column = 0;
        out.row = 0;
        return;
    }
    const Level* level = GetLevel(index);
    if (!level)
        return;
    out.column = level->gridColumn;
    out.row = level->gridRow;
    out.sectionLevel = level->depth;
}

void World::GetLevelGridCell(int index, int& column, int& row) const
{
    const Level* level = GetLevel(index);
    // Both outputs are written in either case; -1, -1 tells the caller that there is no such
    // level, since 0, 0 could be a real cell.
    column = level ? level->gridColumn : -1;
    row = level ? level->gridRow : -1;
}

void World::GetLevelAreaStartPosition(int index, const std::string& positionName, float& x, float& y) const
{
    const Level* level = GetLevel(index);
    const Vec2 p = level && level->area ? level->area->GetStartPosition(positionName) : Vec2();
    x = p.x;
    y = p.y;
}

bool World::IsSecretLevel(int index) const
{
    const Level* level = GetLevel(index);
    return level && level->area && level->area->SecretLevel;
}

bool World::IsTownLevel(int index) const
{
    const Level* level = GetLevel(index);
    return level && level->area && level->area->TownLevel;
}

bool World::IsFakeLevel(int index) const
{
    const Level* level = GetLevel(index);
    return level && level->area && level->area->FakeLevel;
}

bool World::IsSubLevel(int index) const
{
    const Level* level = GetLevel(index);
    return level && level->isSubLevel;
}

int World::GetRootLevel(int index) const
{
    Level* level = GetLevel(index);
    return level ? level->GetRootLevel()->index : -1;
}

bool World::IsLevelBelow(int a, int b) const
{
    const Level* first = GetLevel(a);
    const Level* second = GetLevel(b);
    return first && second && first->IsBelow(second);
}

void World::CollectSubLevels(int index, std::vector<int>& out) const
{
    // Cleared before the index is checked, so a missing level gives an empty list and not the
    // caller's old contents.
    out.clear();
    const Level* level = GetLevel(index);
    if (!level)
        return;
    for (const Level* other : levels)
        if (other && other->IsBelow(level))
            out.push_back(other->index);
}

int World::GetDownLevel(int index) const
{
    const Level* level = GetLevel(index);
    return level ? level->GetDownLevel() : -1;
}

bool World::LevelHasSpawnGate(int index) const
{
    const Level* level = GetLevel(index);
    return level && level->hasSpawnGate;
}

WorldPos2 World::GetSpawnGatePosition(int index) const
{
    const Level* level = GetLevel(index);
    // Cell -1 marks a position that does not exist, here and in the other position queries. A
    // level without a spawn gate still returns its stored position, so ask LevelHasSpawnGate
    // first.
    return level ? level->spawnGatePosition : WorldPos2(-1, 0.0f, 0.0f);
}

WorldPos2 World::GetRandomPositionInLevel(int index) const
{
    Level* level = GetLevel(index);
    return level ? level->GetRandomPosition() : WorldPos2(-1, 0.0f, 0.0f);
}

WorldPos2 World::GetRandomPositionInBlock(int index, int column, int row) const
{
    Level* level = GetLevel(index);
    return level ? level->GetRandomPositionInBlock(column, row) : WorldPos2(-1, 0.0f, 0.0f);
}

std::string World::GetLevelName(int index, const GameBase* game) const
{
    Level* level = GetLevel(index);
    if (!level)
        return "";
    std::string prefix;
    std::string suffix;
    // Without a game both affixes stay empty and the level builds its name from its own data.
    if (game)
        CollectLevelNameAffixes(game, index, prefix, suffix);
    return level->GetName(prefix, suffix, false);
}

uint32_t World::GetLevelNameSeed(int index) const
{
    const Level* level = GetLevel(index);
    // The conversion keeps the bits of a negative seed: -1 becomes 4294967295. A result of 0 can
    // mean a missing level or a seed of 0.
    return level ? uint32_t(level->seed) : 0u;
}

MonsterType* World::PickMonsterTypeForLevel(int index, int& monsterLevelOut) const
{
    Level* level = GetLevel(index);
    if (!level)
        return nullptr;
    // Written only when the level exists, and before the pick, so it is set even if the pick
    // returns null. Callers must not read it after a failed lookup unless they gave it a value.
    monsterLevelOut = level->monsterLevel;
    return level->PickMonsterType();
}

DatabaseEntry* World::GetLevelChestEntry(int index) const
{
    Level* level = GetLevel(index);
    return level ? level->PickChest() : nullptr;
}

bool World::LevelHasMonsterType(int index, const MonsterType* type) const
{
    const Level* level = GetLevel(index);
    return level && level->HasMonsterType(type);
}

void World::AddLevelMonsterType(int index, MonsterType* type, float chance, const void* key)
{
    // Only a type the level's own lists offer (its base for a variant) is added.
    if (Level* level = GetLevel(index))
        level->AddMonsterSpawn(type, chance, key, false);
}

void World::GetLevelFog(int index, const WorldPos2& position, Vec3& color, float& distance) const
{
    const Level* level = GetLevel(index);
    if (!level || !level->area)
    {
        color = Vec3();
        distance = 0.0f;
        return;
    }
    // The weight is measured from the middle of the level named by index, which need not be the
    // level that position lies in: BlendFog asks for the fog of neighbours from the same position.
    const WorldPos2 centre(index, g_gameData ? g_gameData->HalfLevelWidth : 0.0f,
                           g_gameData ? g_gameData->HalfLevelHeight : 0.0f);
    color = level->area->FogColor;
    // Despite its name, distance receives a blend weight, worked out from the area's stop and
    // full-effect distances. BlendFog passes it on as the weight of this level's colour.
    distance =
        GetBlendWeight(position, centre, level->area->FogStopDistance, level->area->FogFullEffectDistance);
}

bool World::BlendFog(const WorldPos2& position, Vec3& color, float& distance) const
{
    // Off only when the renderer's setting says so; without one the fog is on, as its default.
    const UserVar* fog = g_userVarSystem ? g_userVarSystem->Find("r_fog") : nullptr;
    // On this return color and distance keep the caller's values, so they may be used only after a
    // true result.
    if (fog && fog->GetInt() == 0)
        return false;
    Vec3 accumulated;
    float weight = 0.0f;
    // Accumulates one level's fog into the running colour and weight. A missing level or area goes
    // in with a default colour and weight 0, so empty neighbour slots need no test of their own.
    auto fold = [&](int level)
    {
        Vec3 c;
        float d = 0.0f;
        GetLevelFog(level, position, c, d);
        BlendWeightedDirection(c, accumulated, weight, d);
    };
    // The level at the position goes first, then its neighbours by slot. The accumulator carries
    // over from one call to the next, so keep this order when changing the loop.
    fold(position.cell);
    for (int slot = 0; slot < Level::kNeighborSlots; ++slot)
        fold(GetLevelNeighbor(position.cell, slot));
    color = accumulated;
    distance = weight;
    return true;
}

const std::string& World::GetLevelMusic(int index) const
{
    const Level* level = GetLevel(index);
    // An area without music of its own falls back to the world's musicName. The result refers to a
    // string held by the area or the world, so it must not outlive them.
    if (level && level->area && !level->area->MusicName.empty())
        return level->area->MusicName;
    return musicName;
}

const std::string& World::GetLevelSoundBankName(int index) const
{
    // Static, because the function returns a reference and a local string would be gone when the
    // caller reads it.
    static const std::string kNone;
    const Level* level = GetLevel(index);
    return level && level->area ? level->area->SoundFileName : kNone;
}

int World::FindLevelByAreaEntry(const DatabaseEntry* areaEntry) const
{
    // Entries are compared by pointer, not by name. If several levels use areas with this entry,
    // the first in level order is returned.
    for (const Level* level : levels)
        if (level && level->area && level->area->Entry == areaEntry)
            return level->index;
    return -1;
}

const std::string& World::GetBeginningQuest(int n) const
{
    static const std::string kNone;
    return n >= 0 && n < int(beginningQuests.size()) ? beginningQuests[size_t(n)] : kNone;
}

std::string World::GetBeginningQuestCovenant(int n) const
{
    return n >= 0 && n < int(beginningQuestsCovenant.size()) ? beginningQuestsCovenant[size_t(n)] : "";
}

const std::string& World::GetPlayerStatusEffect(int n) const
{
    static const std::string kNone;
    return n >= 0 && n < int(playerStatusEffects.size()) ? playerStatusEffects[size_t(n)] : kNone;
}

// The caller picks the factor by pointer to member, so one lookup serves all of the area's float
// multipliers. A missing level or area gives 1, which leaves a product unchanged.
float World::GetAreaMult(int index, float AreaDefinition::*member) const
{
    const Level* level = GetLevel(index);
    return level && level->area ? level->area->*member : 1.0f;
}

int World::RollAreaTrapCount(int index, float mult) const
{
    const Level* level = GetLevel(index);
    return level && level->area ? level->area->RollTrapCount(mult) : 0;
}

int World::RollAreaObjectCount(int index, float mult) const
{
    const Level* level = GetLevel(index);
    return level && level->area ? level->area->RollObjectCount(mult) : 0;
}

float World::GetAreaMonsterChance(int index, int rarity, bool night) const
{
    const Level* level = GetLevel(index);
    return level && level->area ? level->area->GetMonsterChance(rarity, night) : 0.0f;
}

// ---------------------------------------------------------------------------------------------------
// Routes

void World::EnsureRouteCache()
{
    // Levels made after the cache was built (towns, levels made on demand) get a fresh cache.
    if (nextHopSize == levelCount && !nextHop.empty())
        return;
    // The table is square: the hop for a pair is at from * levelCount + to, so with 5 levels the
    // pair 2, 4 is cell 14. A new level count moves the cells, which is why old contents are
    // dropped instead of extended. -1 means not known yet.
    nextHopSize = levelCount;
    nextHop.assign(size_t(levelCount) * size_t(levelCount), -1);
}

int World::GetNextHop(int from, int to)
{
    Level* start = GetLevel(from);
    if (!start || !GetLevel(to))
        return -1;
    EnsureRouteCache();
    // EnsureRouteCache has to run before this reference is taken, since its assign can move the
    // table. Both indices were checked above, so the cell lies inside it.
    int& cached = nextHop[size_t(from) * size_t(levelCount) + size_t(to)];
    if (cached != -1)
        return cached;
    // A direct gate wins over any longer route and spares the search. Only this direction is
    // stored; the way back is resolved when it is asked for.
    if (start->HasGateTo(to))
    {
        cached = to;
        return cached;
    }
    LevelRoute route;
    // A failed search is not recorded, so the cell stays -1 and the next call searches again. That
    // lets a route opened later be found, at the cost of repeated searches for unreachable pairs.
    if (!g_pathFinder ||
        !g_pathFinder->FindLevelRoute(WorldPos2(from, 0.0f, 0.0f), WorldPos2(to, 0.0f, 0.0f), &route) ||
        route.levels.empty())
        return -1;
    const int first = route.levels.front();
    CacheRoute(from, to, route.levels);
    return first;
}

void World::CacheRoute(int from, int to, const std::vector<int>& route)
{
    EnsureRouteCache();
    // Each level on the path learns its next hop towards each later one. For the path 3, 5, 9 this
    // stores 5 for 3 to 5 and for 3 to 9, and 9 for 5 to 9, so one search answers several later
    // queries.
    auto store = [this](const std::vector<int>& path)
    {
        for (size_t i = 0; i + 1 < path.size(); ++i)
            for (size_t j = i + 1; j < path.size(); ++j)
                if (GetLevel(path[i]) && GetLevel(path[j]))
                    nextHop[size_t(path[i]) * size_t(levelCount) + size_t(path[j])] = path[i + 1];
    };
    // The route may leave out its end points. They are added so that store sees the whole path;
    // after the first insertion the list cannot be empty, which makes the call to back valid.
    std::vector<int> forward = route;
    if (forward.empty() || forward.front() != from)
        forward.insert(forward.begin(), from);
    if (forward.back() != to)
        forward.push_back(to);
    store(forward);
    // The path is taken to work in both directions. Reversed, 9, 5, 3 stores 5 for 9 to 3 and 3
    // for 5 to 3.
    std::reverse(forward.begin(), forward.end());
    store(forward);
}

int World::GetLevelDistance(int from, int to)
{
    int current = from;
    // Counts hops: going 3, 5, 9 returns 2, and equal indices return 0 without a lookup. An
    // unreachable target returns kMaxRouteSteps, as does one too far away, and the limit also ends
    // the walk if the cached hops form a loop.
    for (int steps = 0; steps < kMaxRouteSteps; ++steps)
    {
        if (current == to)
            return steps;
        current = GetNextHop(current, to);
        if (current == -1)
            return kMaxRouteSteps;
    }
    return kMaxRouteSteps;
}

const GateRecord* World::FirstGateTo(int from, int to) const
{
    const Level* level = GetLevel(from);
    // With several gates to the same level the first in the list is used. The pointer refers into
    // level->gates, so it is invalid once that list changes.
    if (level)
        for (const GateRecord& gate : level->gates)
            if (gate.linkedLevel == to)
                return &gate;
    return nullptr;
}

WorldPos2 World::FindGateTo(int from, int to) const
{
    const GateRecord* gate = FirstGateTo(from, to);
    return gate ? gate->position : WorldPos2(-1, 0.0f, 0.0f);
}

int World::GetGateTypeTo(int from, int to) const
{
    const GateRecord* gate = FirstGateTo(from, to);
    return gate ? gate->gateType : 0;
}

void World::GetRouteStep(const WorldPos2& position, int targetLevel, WorldPos2& exit, WorldPos2& entry)
{
    // Already on the target level: the exit is the position itself, and entry is left as the
    // caller set it.
    if (position.cell == targetLevel)
    {
        exit = position;
        return;
    }
    const int next = GetNextHop(position.cell, targetLevel);
    // Both gates belong to the next hop, not to the final target: exit is the gate on the current
    // level, entry the gate on the next level that leads back here.
    exit = FindGateTo(position.cell, next);
    entry = FindGateTo(next, position.cell);
}

bool World::FindNearestGate(const WorldPos2& position, WorldPos2& gate, WorldPos2& farSide) const
{
    const Level* level = GetLevel(position.cell);
    const GateRecord* best = nullptr;
    float bestDistance = 0.0f;
    if (level)
        for (const GateRecord& record : level->gates)
        {
            // Gates that lead to no existing level are skipped. This also guarantees that the
            // level looked up for the chosen gate below is not null.
            if (!GetLevel(record.linkedLevel))
                continue;
            const float d = WorldPos2::Distance(position, record.position);
            // The strict comparison keeps the earlier gate when two are equally near.
            if (!best || d < bestDistance)
            {
                best = &record;
                bestDistance = d;
            }
        }
    if (!best)
        return false;
    gate = best->position;
    const Level* other = GetLevel(best->linkedLevel);
    // farSide is written only if the link names an existing gate on the other level. The function
    // still returns true without it, so callers should set farSide beforehand.
    if (best->linkedGate >= 0 && best->linkedGate < other->GetGateCount())
        farSide = other->gates[size_t(best->linkedGate)].position;
    return true;
}

int World::GetGateKind(int destination, const WorldPos2& at) const
{
    const GateRecord* gate = FirstGateTo(at.cell, destination);
    return gate ? gate->gateType : 0;
}

int World::PickLevelForMonsterLevel(int monsterLevel, float fraction, bool skipSubLevels, int fromLevel,
                                    int maxDistance)
{
    const int threshold = g_gameData ? g_gameData->MinLevelForHigherLevelMonsters : 0;
    std::vector<int> all;
    std::vector<int> exact;
    for (Level* level : levels)
    {
        const AreaDefinition* area = level ? level->area : nullptr;
        if (!area || area->MonsterChancePerBlock <= 0.0f || (skipSubLevels && level->isSubLevel) ||
            area->SecretLevel || area->TownLevel)
            continue;
        // Turns an area offset into a level bound, never below 1. A level of 10 with offsets -2
        // and 3 accepts monster levels 8 to 13; below the threshold a positive offset is ignored,
        // so the upper bound would be 10.
        auto bound = [&](int offset)
        {
            if (offset > 0 && level->monsterLevel < threshold)
                return std::max(1, level->monsterLevel);
            return std::max(1, level->monsterLevel + offset);
        };
        if (monsterLevel < bound(area->MinMonsterLevelOffset) || monsterLevel > bound(area->MaxMonsterLevelOffset))
            continue;
        // Tested last because it may start a route search. An unreachable level counts as
        // kMaxRouteSteps away, so it is dropped while maxDistance is below that. The test is off
        // when maxDistance is 0 or less or fromLevel is negative.
        if (maxDistance > 0 && fromLevel >= 0 && GetLevelDistance(fromLevel, level->index) > maxDistance)
            continue;
        all.push_back(level->index);
        if (level->monsterLevel == monsterLevel)
            exact.push_back(level->index);
    }
    // Levels whose own monster level matches exactly take precedence; the wider list serves only
    // when there are none.
    const std::vector<int>& list = exact.empty() ? all : exact;
    if (list.empty())
        return -1;
    const int n = int(list.size());
    // The fraction selects a place in the list, so the same fraction gives the same level for the
    // same list. With 5 candidates 0.5 gives index 2, and 1.0 gives 5, which is clamped to 4.
    const int i = std::clamp(int(float(n) * fraction), 0, n - 1);
    return list[size_t(i)];
}

int World::PickRandomNormalLevel() const
{
    std::vector<int> candidates;
    // Only secret and fake levels are left out; town levels and sub levels stay in the draw.
    for (const Level* level : levels)
        if (level && level->area && !level->area->SecretLevel && !level->area->FakeLevel)
            candidates.push_back(level->index);
    if (candidates.empty() || !g_random)
        return -1;
    return candidates[size_t(g_random->Int(int(candidates.size()), 0))];
}

std::string World::GetGateObjectName(int gateType, int targetLevel, int levelIndex, bool thisSide) const
{
    // These three gate types have fixed object names and need no level, so they are settled before
    // the lookup. The other types take their name from the area.
    if (gateType == 1)
        return "ObjectGate";
    if (gateType == 4)
        return "ObjectSecretGate";
    if (gateType == 3)
        return "ObjectWormhole";
    const Level* level = GetLevel(levelIndex);
    if (!level || !level->area)
        return "";
    if (!thisSide)
        return level->area->UpGateName;
    const Level* target = GetLevel(targetLevel);
    // A gate that stays within one area uses its down gate; one that leads into another area, or
    // to no level, uses the entrance gate. Areas are compared by pointer.
    return target && target->area == level->area ? level->area->DownGateName : level->area->EntranceGateName;
}

// ---------------------------------------------------------------------------------------------------
// Town positions

WorldPos2 World::GetTownGatePosition(int n) const
{
    // An unknown gate number gives the town centre, so callers get a position in place of the cell
    // -1 marker.
    if (n < 0 || n >= int(townGatePositions.size()))
        return townCenterPosition;
    return townGatePositions[size_t(n)];
}

bool World::HasNpcPosition(int n) const
{
    // An index within range is not enough: the list can hold entries with cell -1, which
    // GetTownNpcPosition returns as they are.
    return n >= 0 && n < int(npcPositions.size()) && npcPositions[size_t(n)].cell != -1;
}

WorldPos2 World::GetTownNpcPosition(int n) const
{
    if (n < 0 || n >= int(npcPositions.size()))
        return WorldPos2(-1, 0.0f, 0.0f);
    return npcPositions[size_t(n)];
}

bool World::IsInTownOuterRing(const WorldPos2& position) const
{
    if (!IsTownLevel(position.cell) || !g_gameData)
        return false;
    const float bw = g_gameData->BlockWidth;
    const float bh = g_gameData->BlockHeight;
    // The ring is one block wide along all four edges. With blocks of 10 in a level 100 wide, x
    // below 10 or above 90 is inside it, while exactly 10 or 90 is not.
    return position.x < bw || position.x > g_gameData->LevelWidth - bw || position.y < bh ||
           position.y > g_gameData->LevelHeight - bh;
}

// ---------------------------------------------------------------------------------------------------
// Wrapping

namespace
{
// Finds the level that holds a cell lying past the edge of level index, and rewrites column and
// row to that level's own coordinates. It shifts by one level size at most, so the input must be
// less than one level outside. The coordinates change even when the result is -1.
int WrapIntoNeighbor(const World& world, int index, int& column, int& row, int w, int h)
{
    int slot = -1;
    if (column < 0)
    {
        // Slots run around the level: 0, 1, 2 along the high rows, 3 beside the high columns, 4,
        // 5, 6 along the low rows and 7 beside the low columns. With w and h of 32, column -1 and
        // row 5 give slot 7 and column 31.
        slot = row < 0 ? 6 : (row >= h ? 0 : 7);
        column += w;
    }
    else if (column < w)
    {
        if (row >= h)
            slot = 1;
        else if (row < 0)
            slot = 5;
        else
            return world.GetLevel(index) ? index : -1;
    }
    else
    {
        slot = row < 0 ? 4 : (row < h ? 3 : 2);
        column -= w;
    }
    // Rows are shifted only after the slot is chosen, because the choice needs the original row.
    if (row < 0)
        row += h;
    else if (row >= h)
        row -= h;
    return world.GetLevelNeighbor(index, slot);
}
} // namespace

int World::WrapTileToNeighbor(int index, int& column, int& row) const
{
    const int w = g_gameData ? g_gameData->LevelTileWidth : 0;
    const int h = g_gameData ? g_gameData->LevelTileHeight : 0;
    return WrapIntoNeighbor(*this, index, column, row, w, h);
}

int World::WrapGridCellToNeighbor(int index, int& column, int& row) const
{
    const int w = g_gameData ? g_gameData->GridCellsPerLevelX : 0;
    const int h = g_gameData ? g_gameData->GridCellsPerLevelY : 0;
    return WrapIntoNeighbor(*this, index, column, row, w, h);
}
