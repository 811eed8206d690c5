/*
 * Implements the part of a level record that works without generated ground: naming, random
 * positions, gates, the host chain, inferred neighbours, monster lists and spawn tables. Random
 * choices go through a numbered stream, and an added, dropped or reordered draw shifts what later
 * draws on that stream return. The monster level comes first: SetMonsterLevel rounds and caps it
 * and fills the monster lists once, and ReadSpawnTables then filters its tables by it. Weighted
 * picks compare a running sum with a draw scaled by a stored total, so code that changes a weight
 * must change the total too.
 */
#include "world/level/Level.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "content/NameGenerator.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "gamedata/GameData.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "world/World.h"
#include "world/area/AreaDefinition.h"

#include <algorithm>
#include <cmath>

namespace
{
// Without a generator the draw is 0, which makes a weighted pick land on the first row with a
// positive chance.
float Draw(int stream)
{
    return g_random ? g_random->Float(stream) : 0.0f;
}

Vec2 RandomDirection(int stream)
{
    return g_random ? g_random->Direction2(stream) : Vec2(1.0f, 0.0f);
}

bool Contains(const std::vector<MonsterType*>& list, const MonsterType* type)
{
    return std::find(list.begin(), list.end(), type) != list.end();
}

bool UseCollision()
{
    return g_gameData && g_gameData->UseCollision;
}

// A table with no weight returns before the draw, so it uses up no number of the stream.
DatabaseEntry* PickEntry(int stream, const SpawnTable& table)
{
    if (table.total <= 0.0f)
        return nullptr;
    const int row = PickFromSpawnTable(stream, table);
    return row < 0 ? nullptr : table.rows[size_t(row)].entry;
}

// Unknown names and entries whose MinLevel lies above the monster level are left out of both rows
// and total. A name listed twice gives two rows and so twice the weight.
void ReadTable(const DatabaseEntry* areaEntry, const char* key, int monsterLevel, SpawnTable& table)
{
    table.Clear();
    std::vector<std::string> names;
    DatabaseEntry::GetStrings(areaEntry, key, names);
    for (const std::string& entryName : names)
    {
        DatabaseEntry* spawn = g_database ? g_database->FindEntry(entryName) : nullptr;
        if (!spawn || DatabaseEntry::GetInt(spawn, "MinLevel") > monsterLevel)
            continue;
        const float chance = DatabaseEntry::GetFloat(spawn, "SpawnChance");
        table.rows.push_back({chance, spawn});
        table.total += chance;
    }
}
} // namespace

void SpawnTable::ScaleEntry(const DatabaseEntry* entry, float factor)
{
    if (!entry)
        return;
    for (Row& row : rows)
        if (row.entry == entry)
        {
            // The total takes the difference while the row still holds its old chance, so this
            // must precede the multiplication. With total 10, chance 4 and factor 1.5, the total
            // becomes 12 and the row 6.
            total += row.chance * factor - row.chance;
            row.chance *= factor;
        }
}

// Chances 1 and 3 with a draw of 0.5 give r = 2: the sum 1 does not pass it, the sum 4 does, so
// row 1 is returned. The strict comparison keeps a row of chance 0 from being picked when r is 0.
int PickFromSpawnTable(int stream, const SpawnTable& table)
{
    if (table.rows.empty())
        return -1;
    const float r = Draw(stream) * table.total;
    float sum = 0.0f;
    for (size_t i = 0; i < table.rows.size(); ++i)
    {
        if (!table.rows[i].entry)
            continue;
        sum += table.rows[i].chance;
        if (sum > r)
            return int(i);
    }
    return -1;
}

// The cached planet name was generated from the old seed, so it must go before GetName can make a
// new one. The stored name is left as it is.
void Level::SetSeed(int32_t newSeed)
{
    if (newSeed != seed)
        randomName.clear();
    seed = newSeed;
}

// A stored name wins over everything, prefix and suffix included. A level with a planetEntry
// returns its random name, cached on first use, and ignores prefix, suffix and store.
std::string Level::GetName(const std::string& prefix, const std::string& suffix, bool store)
{
    if (!name.empty())
        return name;
    if (!area)
        return "";
    if (planetEntry)
    {
        if (randomName.empty() && g_database)
        {
            const DatabaseEntry* archetype =
                g_database->FindEntry(DatabaseEntry::GetString(planetEntry, "Archetype"));
            if (archetype && g_nameGenerator)
                g_nameGenerator->Generate(randomName, DatabaseEntry::GetString(archetype, "RandomNameFile"), seed);
        }
        return randomName;
    }
    std::string result;
    if (!prefix.empty())
        result = prefix + " ";
    // The root seed gives stacked levels of one area the same generated name; the depth added
    // below tells them apart.
    result += area->GenerateName(GetAreaRootSeed());
    if (!suffix.empty())
        result += " " + suffix;
    if (depth > 0)
        result += FormatString(" $$LevelAbrev$$ %d", depth);
    else if (area->Levels.size() > 1 && !isSubLevel && !area->TownLevel && owner)
        result += FormatString(" %d", area->IndexOfLevel(*owner, index) + 1);
    if (store)
        name = result;
    return result;
}

WorldPos2 Level::Centre() const
{
    const float hx = g_gameData ? g_gameData->HalfLevelWidth : 0.0f;
    const float hy = g_gameData ? g_gameData->HalfLevelHeight : 0.0f;
    return WorldPos2(index, hx, hy);
}

WorldPos2 Level::AroundCentre(const Vec2& v, float d) const
{
    WorldPos2 p = Centre();
    p.x += v.x * d;
    p.y += v.y * d;
    return p;
}

// The callable must draw afresh on each call, since a rejected position is simply asked for again.
// Each redraw uses up further numbers of the stream.
template <class DrawPosition> WorldPos2 Level::DrawInside(DrawPosition draw, bool reachedOnly) const
{
    for (int attempt = 0; attempt < kMaxPositionRedraws; ++attempt)
    {
        WorldPos2 p = draw();
        // Without collision the position keeps the cell it was made with, so the cell test below
        // passes.
        if (UseCollision())
            p.Normalize();
        if (p.cell != index)
            continue;
        // The size checks guard the divisions. Rounding down puts x = 25 with a block width of 10
        // in column 2, and a slightly negative x in column -1 instead of 0.
        if (reachedOnly && IsLayoutGenerated() && g_gameData && g_gameData->BlockWidth > 0.0f &&
            g_gameData->BlockHeight > 0.0f &&
            !IsBlockReached(int(std::floor(p.x / g_gameData->BlockWidth)),
                            int(std::floor(p.y / g_gameData->BlockHeight))))
            continue;
        return p;
    }
    // No draw landed on reached ground of this level: the centre stands in.
    return Centre();
}

WorldPos2 Level::GetRandomPosition()
{
    const float r = g_gameData ? g_gameData->OutOfLevelDistance : 0.0f;
    return DrawInside(
        [&]()
        {
            // A positive r also proves that g_gameData exists. The position falls in a ring: with
            // an inner distance of 20, r = 100 and a draw of 0.5 it lies 60 from the centre.
            if (r > 0.0f)
            {
                const Vec2 v = RandomDirection(1);
                const float star = g_gameData->OutOfStarDistance;
                return AroundCentre(v, star + Draw(1) * (r - star));
            }
            float width = g_gameData ? g_gameData->LevelWidth : 0.0f;
            float height = g_gameData ? g_gameData->LevelHeight : 0.0f;
            if (area && area->MaxBlockWidth >= 1 && g_gameData)
                width = float(area->MaxBlockWidth) * g_gameData->BlockWidth;
            if (area && area->MaxBlockHeight >= 1 && g_gameData)
                height = float(area->MaxBlockHeight) * g_gameData->BlockHeight;
            // x and y are drawn in separate statements because C++ leaves the evaluation order of
            // function arguments open; drawn inside the call, they could swap between builds and
            // the same seed would give another position.
            const float x = Draw(1) * width;
            const float y = Draw(1) * height;
            return WorldPos2(index, x, y);
        },
        true);
}

// Block size is tile size times tiles per block: tiles 2 wide, 8 to a block, make 16, so column 3
// with a draw of 0.25 gives x = 52. Whether the block is reached is not tested.
WorldPos2 Level::GetRandomPositionInBlock(int column, int row)
{
    const float blockWidth = g_gameData ? g_gameData->TileWidth * float(g_gameData->BlockTileWidth) : 0.0f;
    const float blockHeight = g_gameData ? g_gameData->TileHeight * float(g_gameData->BlockTileHeight) : 0.0f;
    return DrawInside(
        [&]()
        {
            const float x = float(column) * blockWidth + Draw(0) * blockWidth;
            const float y = float(row) * blockHeight + Draw(0) * blockHeight;
            return WorldPos2(index, x, y);
        },
        false);
}

// A DownPosition of (0, 0) counts as not set and falls back to a random position, which draws on
// stream 1; a set position draws nothing. GetUpPosition follows the same rule.
WorldPos2 Level::GetDownPosition()
{
    if (area && (area->DownPosition.x != 0.0f || area->DownPosition.y != 0.0f))
        return WorldPos2(index, area->DownPosition.x, area->DownPosition.y);
    return GetRandomPosition();
}

WorldPos2 Level::GetUpPosition()
{
    if (area && (area->UpPosition.x != 0.0f || area->UpPosition.y != 0.0f))
        return WorldPos2(index, area->UpPosition.x, area->UpPosition.y);
    return GetRandomPosition();
}

void Level::PlaceSpawnGate()
{
    const float r = g_gameData ? g_gameData->OutOfLevelDistance : 0.0f;
    if (r > 0.0f)
    {
        const Vec2 v = RandomDirection(1);
        // The gate stands between 0.1 and 0.8 of r from the centre: with r = 100 and a draw of
        // 0.5, at 45. This position does not pass through DrawInside, so it is not redrawn.
        spawnGatePosition = AroundCentre(v, 0.1f * r + Draw(1) * (0.8f * r - 0.1f * r));
    }
    else
        spawnGatePosition = GetRandomPosition();
    hasSpawnGate = true;
}

// Adds this level's side alone; the partner record is a separate call on the linked level.
// Partners refer to each other by index, so removing or reordering records would break those
// links.
void Level::AddGate(const WorldPos2& position, int linkedLevel, int linkedGate, bool leadsDown, int gateType)
{
    gates.push_back({position, linkedLevel, linkedGate, leadsDown, gateType});
}

bool Level::GetGateRecord(int n, WorldPos2& position, int& linkedLevel, int& linkedGate) const
{
    int gateType = 0;
    return GetGateInfo(n, position, linkedLevel, linkedGate, gateType);
}

// On false the output arguments keep their previous values.
bool Level::GetGateInfo(int n, WorldPos2& position, int& linkedLevel, int& linkedGate, int& gateType) const
{
    if (n < 0 || n >= int(gates.size()))
        return false;
    const GateRecord& gate = gates[size_t(n)];
    position = gate.position;
    linkedLevel = gate.linkedLevel;
    linkedGate = gate.linkedGate;
    gateType = gate.gateType;
    return true;
}

bool Level::HasGateTo(int level) const
{
    return std::any_of(gates.begin(), gates.end(), [level](const GateRecord& g) { return g.linkedLevel == level; });
}

int Level::GetDownLevel() const
{
    for (const GateRecord& gate : gates)
        if (gate.leadsDown)
            return gate.linkedLevel;
    return -1;
}

// The first record not marked leadsDown counts, whatever its gate type, so the order of the gates
// decides.
int Level::GetUpLevel() const
{
    for (const GateRecord& gate : gates)
        if (!gate.leadsDown)
            return gate.linkedLevel;
    return -1;
}

Level* Level::GetRootLevel()
{
    Level* level = this;
    while (level->host)
        level = level->host;
    return level;
}

// The walk starts at the host, so a level is not below itself, and null gives false. Like the
// other host walks, it ends only if the chain has no cycle.
bool Level::IsBelow(const Level* level) const
{
    for (const Level* h = host; h; h = h->host)
        if (h == level)
            return true;
    return false;
}

// The walk stops below the first host of another area: three stacked levels of one area under a
// field of another all return the seed of the topmost of the three.
int32_t Level::GetAreaRootSeed() const
{
    const Level* level = this;
    while (level->host && level->host->area == area)
        level = level->host;
    return level->seed;
}

int Level::GetWidthInBlocks() const
{
    if (area && area->MaxBlockWidth != 0)
        return area->MaxBlockWidth;
    return g_gameData ? g_gameData->BlocksPerLevelX : 0;
}

int Level::GetHeightInBlocks() const
{
    if (area && area->MaxBlockHeight != 0)
        return area->MaxBlockHeight;
    return g_gameData ? g_gameData->BlocksPerLevelY : 0;
}

void Level::SetNeighbor(Level* self, Level* other, int slot)
{
    if (other && slot >= 0 && slot < kNeighborSlots)
        other->neighbors[slot] = self ? self->index : -1;
}

// Looks two steps away: p is the neighbour in slot i, q is p's neighbour in direction j, and s is
// the slot q would take here. If p lies towards row + 1 and q towards column + 1 from p, q is this
// level's diagonal neighbour.
bool Level::LinkInferredNeighbors()
{
    if (!owner)
        return false;
    bool joined = false;
    for (int i = 0; i < kNeighborSlots; ++i)
    {
        for (int j = 0; j < kNeighborSlots; ++j)
        {
            // kNoDirection has to be ruled out before s is used as an index.
            const int s = World::ComposeDirections(j, i);
            if (s == World::kNoDirection || neighbors[s] != -1)
                continue;
            // Slots 1, 3, 5 and 7 are the ones across an edge, so p has an edge state towards q to
            // hand on.
            if (j != 1 && j != 7 && j != 3 && j != 5)
                continue;
            Level* p = owner->GetLevel(neighbors[i]);
            if (!p)
                continue;
            Level* q = owner->GetLevel(p->neighbors[j]);
            if (!q || q == this)
                continue;
            owner->ConnectPair(this, q, p->edgeState[World::DirectionToEdge(j)]);
            // Only a link that was made counts, so a pair the world cannot link does not repeat forever.
            if (neighbors[s] != -1)
                joined = true;
        }
    }
    return joined;
}

// Halves round up: 4.5 becomes 5 and 4.4 becomes 4. The cap is applied before the candidate list
// is built, so the list matches the stored level. Later calls change the level but not the lists;
// a call without an area leaves them open for a later one.
void Level::SetMonsterLevel(float level)
{
    monsterLevel = int(std::floor(level + 0.5f));
    if (monsterLevel <= 0)
        monsterLevel = 1;
    StoreMonsterLevel(monsterLevel);
    if (monsterListsBuilt || !area)
        return;
    area->BuildMonsterTypeList(monsterLevel, candidateMonsterTypes);
    for (int i = 0; i < area->NumMonsterTypesToUse; ++i)
        if (MonsterType* type = PickCandidateMonsterType())
            AddMonsterType(type);
    monsterListsBuilt = true;
}

// An end of 0 or less means no cap; with an end of 30, level 42 is stored as 30.
void Level::StoreMonsterLevel(int level)
{
    monsterLevel = level <= 0 ? 1 : level;
    if (!g_gameData || !owner || owner->difficulty < 0 || owner->difficulty >= DifficultyConstants::kWorldLevels)
        return;
    const int end = g_gameData->DifficultyMonsterLevelEnd[size_t(owner->difficulty)];
    if (end > 0 && end < monsterLevel)
        monsterLevel = end;
}

// Draws without replacement: the taken slot is set to null and weighs 0 from then on, which is why
// the total is summed anew on each call. An InitChance of 10, a place multiplier of 0.5 and a
// desired multiplier of 3 weigh 15.
MonsterType* Level::PickCandidateMonsterType()
{
    auto weight = [this](const MonsterType* type)
    {
        if (!type || !type->Archetype)
            return 0.0f;
        const MonsterArchetype* a = type->Archetype;
        float w = a->InitChance * (isSubLevel ? a->InitChanceDungeonMult : a->InitChanceAboveGroundMult);
        if (area && area->IsDesiredArchetype(a))
            w *= area->DesiredChanceMult;
        return w;
    };
    float total = 0.0f;
    for (const MonsterType* type : candidateMonsterTypes)
        total += weight(type);
    const float r = Draw(0) * total;
    float sum = 0.0f;
    for (MonsterType*& slot : candidateMonsterTypes)
    {
        sum += weight(slot);
        if (slot && sum > r)
        {
            MonsterType* taken = slot;
            slot = nullptr;
            return taken;
        }
    }
    return nullptr;
}

// Brings in a type's whole family, parents by recursion and children by the loop. Each type is
// listed before its relatives are followed, so the Contains test ends the cycle between parent and
// child. A type of non-zero Rarity stops the walk there, leaving out what lies beyond it.
void Level::AddMonsterType(MonsterType* type)
{
    while (type && type->Rarity == 0 && !Contains(monsterTypes, type))
    {
        monsterTypes.push_back(type);
        // PickMonsterType scales its draw by this total, so the weight added here must agree with
        // MonsterWeight.
        if (type->SpawnChance > 0.0f)
            monsterChanceTotal += type->SpawnChance;
        else if (type->Archetype)
            monsterChanceTotal += type->Archetype->GetSpawnChance(isSubLevel);
        if (type->ParentMonsterType)
            AddMonsterType(type->ParentMonsterType);
        type = type->ChildMonsterType;
    }
}

float Level::MonsterWeight(const MonsterType* type) const
{
    if (type->SpawnChance > 0.0f)
        return type->SpawnChance;
    if (!type->Archetype)
        return 0.0f;
    const MonsterArchetype* a = type->Archetype;
    return a->SpawnChance * (isSubLevel ? a->SpawnChanceDungeonMult : a->SpawnChanceAboveGroundMult);
}

// The first draw chooses between the regular types and the extra spawns, the second picks within
// that list. With totals 6 and 2, a first draw of 0.8 gives 6.4 and selects the extra spawns. If
// both totals are zero or less, nothing is drawn.
MonsterType* Level::PickMonsterType()
{
    if (monsterChanceTotal <= 0.0f && spawnChanceTotal <= 0.0f)
        return nullptr;
    float r = Draw(0) * (spawnChanceTotal + monsterChanceTotal);
    float sum = 0.0f;
    if (r < monsterChanceTotal)
    {
        r = Draw(0) * monsterChanceTotal;
        for (MonsterType* type : monsterTypes)
        {
            sum += MonsterWeight(type);
            if (sum > r)
                return type;
        }
        return nullptr;
    }
    r = Draw(0) * spawnChanceTotal;
    for (const SpawnEntry& spawn : spawnEntries)
    {
        if (!spawn.type)
            continue;
        sum += spawn.chance;
        if (sum > r)
            return spawn.type;
    }
    return nullptr;
}

// Call this once the monster level is final, as the tables are not filtered again when it changes.
// The star table must be filled before the star is picked; when none is picked, planetEntry is
// null and GetName uses the area's name.
void Level::ReadSpawnTables()
{
    const DatabaseEntry* areaEntry = area ? area->Entry : nullptr;
    ReadTable(areaEntry, "ChestSpawn", monsterLevel, chestSpawn);
    ReadTable(areaEntry, "TrapSpawn", monsterLevel, trapSpawn);
    ReadTable(areaEntry, "ObjectSpawn", monsterLevel, objectSpawn);
    ReadTable(areaEntry, "StarSpawn", monsterLevel, starSpawn);
    ReadTable(areaEntry, "PlanetSpawn", monsterLevel, planetSpawn);
    planetEntry = PickStar();
}

// The pick leaves the table unchanged, so the same entry can come up again, unlike in
// PickCandidateMonsterType.
DatabaseEntry* Level::PickChest()
{
    return PickEntry(0, chestSpawn);
}

DatabaseEntry* Level::PickTrap()
{
    return PickEntry(0, trapSpawn);
}

DatabaseEntry* Level::PickObject()
{
    return PickEntry(0, objectSpawn);
}

const char* Level::PickRandomObjectName()
{
    const DatabaseEntry* entry = PickObject();
    return entry ? entry->Name().c_str() : nullptr;
}

DatabaseEntry* Level::PickPlanet()
{
    return PickEntry(0, planetSpawn);
}

DatabaseEntry* Level::PickStar()
{
    return PickEntry(1, starSpawn);
}
