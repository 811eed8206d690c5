/*
 * Keeps one level's block records, waiting respawns and spatial index, and moves the lasting part
 * of them to and from a message buffer. The block vectors stay empty until the first block query
 * or mark, when InRange calls Init to size them and roll which blocks have burned; asking about a
 * block can therefore change the state. Save and Load must go through the same fields in the same
 * order, with the version deciding which are present. The spatial index, gate ids, last visit and
 * kill count are not written.
 */
#include "server/game/LevelState.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/LogSystem.h"
#include "core/MessageBuffer.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "server/Game.h"
#include "server/game/Entity.h"
#include "world/World.h"
#include "world/area/AreaDefinition.h"

#include <algorithm>
#include <cmath>

namespace
{
float LevelWidth()
{
    return g_gameData ? g_gameData->LevelWidth : 0.0f;
}

float LevelHeight()
{
    return g_gameData ? g_gameData->LevelHeight : 0.0f;
}

GameTime Now()
{
    return g_game ? g_game->elapsed : GameTime{};
}
// Reads a saved block vector over the sized one (bits past the level's blocks are dropped); the
// saved length is returned.
std::size_t ReadBlockBits(MessageBuffer& buffer, std::vector<bool>& bits)
{
    std::vector<bool> saved;
    buffer.ReadBoolVector(saved, true);
    // A record shorter than the level leaves the remaining bits as they were. With 100 saved bits
    // and 64 blocks, 64 are copied and 100 is returned, which lets Load tell an empty record from
    // one full of clear bits.
    for (std::size_t i = 0; i < saved.size() && i < bits.size(); ++i)
        bits[i] = saved[i];
    return saved.size();
}
} // namespace

// The tree's bounds are fixed here, so the game data must be loaded before a level state is made;
// without it the tree covers a square of size 0.
LevelState::LevelState() : quadTree(0.0f, 0.0f, LevelWidth(), LevelHeight()) {}

int LevelState::GetBlockCount() const
{
    return g_gameData ? g_gameData->BlocksPerLevel : 0;
}

int LevelState::BlockIndexAt(float x, float y)
{
    if (!g_gameData || g_gameData->BlockWidth <= 0.0f || g_gameData->BlockHeight <= 0.0f)
        return -1;
    // Rounding down matters left of the origin: a plain cast would turn -0.5 into column 0, while
    // floor gives -1, which is refused below. With blocks of 10 by 10 and 8 to a row, (25, 31) is
    // column 2, row 3, block 26.
    const int column = int(std::floor(x / g_gameData->BlockWidth));
    const int row = int(std::floor(y / g_gameData->BlockHeight));
    if (column < 0 || row < 0 || column >= g_gameData->BlocksPerLevelX || row >= g_gameData->BlocksPerLevelY)
        return -1;
    return row * g_gameData->BlocksPerLevelX + column;
}

float LevelState::FireChance(float base) const
{
    if (g_game)
        base = g_game->ApplyWorldModifiers(levelIndex, base, ModifiedChanceType::EnvironmentFireChance);
    // The area's multiplier comes on top of the modified chance; without a world it is 1 and
    // changes nothing.
    const float areaMult = g_world ? g_world->GetAreaMult(levelIndex, &AreaDefinition::EnvironmentFireChanceMult) : 1.0f;
    return base * areaMult;
}

void LevelState::SizeBlocks()
{
    const std::size_t count = std::size_t(std::max(GetBlockCount(), 0));
    // Assigning rather than resizing means a second call wipes all earlier marks as well.
    populated.assign(count, false);
    explored.assign(count, false);
    visited.assign(count, false);
    burned.assign(count, false);
    blockEntries.assign(count, nullptr);
}

void LevelState::Init()
{
    SizeBlocks();
    const std::size_t count = populated.size();
    // Must be set before any block burns: SpreadBurn goes through InRange, which would otherwise
    // call Init again without end.
    initialised = true;
    const float burnChance = FireChance(g_gameData ? g_gameData->BurnedBlockChance : 0.0f);
    const float neighbourChance = FireChance(g_gameData ? g_gameData->BurnedNeighborBlockChance : 0.0f);
    if (burnChance <= 0.0f || !g_random)
        return;
    for (int block = 0; block < int(count); ++block)
        if (burnChance > g_random->Float())
            SpreadBurn(block, neighbourChance);
}

// Sets the level up on first use, so callers must ask this before they index a block vector. With
// no blocks every index is out of range.
bool LevelState::InRange(int block)
{
    if (!initialised)
        Init();
    return block >= 0 && block < int(populated.size());
}

bool LevelState::IsPopulated(int block)
{
    return InRange(block) && populated[std::size_t(block)];
}

bool LevelState::WasExplored(int block)
{
    return InRange(block) && explored[std::size_t(block)];
}

bool LevelState::IsVisited(int block)
{
    return InRange(block) && visited[std::size_t(block)];
}

bool LevelState::IsBurned(int block)
{
    return InRange(block) && burned[std::size_t(block)];
}

DatabaseEntry* LevelState::GetBlockEntry(int block)
{
    return InRange(block) ? blockEntries[std::size_t(block)] : nullptr;
}

void LevelState::MarkExplored(int block)
{
    // A block already populated is left alone, so the count goes up once per block however often
    // it is marked.
    if (!InRange(block) || populated[std::size_t(block)])
        return;
    populated[std::size_t(block)] = true;
    explored[std::size_t(block)] = true;
    ++populatedCount;
}

void LevelState::MarkVisited(int block)
{
    if (!InRange(block))
        return;
    visited[std::size_t(block)] = true;
    // Every visit renews the time, also on a block visited before; a block outside the level does
    // not.
    lastVisit = Now();
}

void LevelState::SpreadBurn(int block, float neighbourChance)
{
    // An explicit stack: a chance of 1 reaches every block, deeper than recursion should go.
    std::vector<int> pending{block};
    const int across = g_gameData ? g_gameData->BlocksPerLevelX : 0;
    while (!pending.empty())
    {
        const int b = pending.back();
        pending.pop_back();
        // A block can be pushed by several neighbours before its turn comes. Skipping burned ones
        // makes the loop end even at a chance of 1.
        if (!InRange(b) || burned[std::size_t(b)])
            continue;
        burned[std::size_t(b)] = true;
        if (neighbourChance <= 0.0f || across <= 0 || !g_random)
            continue;
        // With 8 blocks to a row, block 26 is column 2, row 3, and its neighbours are 34, 18, 27
        // and 25.
        const int column = b % across;
        const int row = b / across;
        const int rows = int(burned.size()) / across;
        const int neighbours[4][2] = {{column, row + 1}, {column, row - 1}, {column + 1, row}, {column - 1, row}};
        std::vector<int> reached;
        // The column test keeps fire at a row's end from wrapping into the next row. The bounds
        // come before the roll, so places outside the level use up no random number.
        for (const auto& n : neighbours)
            if (n[0] >= 0 && n[0] < across && n[1] >= 0 && n[1] < rows && g_random->Chance(neighbourChance))
                reached.push_back(n[1] * across + n[0]);
        // Keep the order of the tries: the first neighbour reached spreads first.
        pending.insert(pending.end(), reached.rbegin(), reached.rend());
    }
}

void LevelState::AddRespawn(const WorldPos2& position, float delay, bool countKill)
{
    RespawnEntry entry;
    entry.position = position;
    float varied = g_random ? RandomVary(delay, kRespawnVary) : delay;
    if (g_game)
        varied = g_game->ApplyWorldModifiers(levelIndex, varied, ModifiedChanceType::RespawnTime);
    entry.timer.duration = varied;
    entry.timer.remaining = varied;
    entry.timer.armed = true;
    respawns.push_back(entry);
    if (countKill)
        ++killCounter;
}

void LevelState::RemoveRespawnNear(const WorldPos2& position)
{
    // Removes the first entry in list order within reach, not the nearest, and returns at once
    // because the iterator is no longer valid after the erase.
    for (auto it = respawns.begin(); it != respawns.end(); ++it)
        if (WorldPos2::Distance(it->position, position) <= kRespawnNearDistance)
        {
            respawns.erase(it);
            return;
        }
}

void LevelState::AddToQuadTree(const Entity* entity)
{
    if (!entity)
        return;
    quadTree.Insert(QuadTreeEntry{entity->entityId, entity->position.x, entity->position.y});
    // Gates go into both the tree and the gate list. Neither checks for an id it already has, so
    // adding an entity twice records it twice.
    if (entity->GetReplicatedKind() == ReplicatedKind::Gate)
        gateIds.push_back(entity->entityId);
}

void LevelState::RemoveGate(int entityId)
{
    // Touches the gate list only; the gate's entry in the tree stays until it is removed there.
    gateIds.erase(std::remove(gateIds.begin(), gateIds.end(), entityId), gateIds.end());
}

void LevelState::QueryQuadTree(const WorldPos2& position, float radius, std::vector<int>& out, bool insideOnly) const
{
    // The tree holds positions local to this level, so one from another level is converted first.
    // The radius is half the side of a square, and unless insideOnly is set whole leaves are
    // returned, with ids that may lie farther away.
    WorldPos2 local = position;
    if (local.cell != levelIndex)
        local.ChangeCell(levelIndex);
    quadTree.QuerySquare(local.x, local.y, radius, out, insideOnly);
}

void LevelState::Save(MessageBuffer& buffer, int version) const
{
    buffer.WriteBoolVector(populated);
    buffer.WriteInt(populatedCount);
    buffer.WriteBool(savedFlag);
    buffer.WriteInt(int(blockEntries.size()));
    // A block without an entry still writes a name, so that each name's place in the list remains
    // its block number.
    for (const DatabaseEntry* entry : blockEntries)
        buffer.WriteString(entry ? entry->Name() : std::string());
    buffer.WriteBoolVector(explored);
    buffer.WriteBoolVector(visited);
    if (version >= kVersionBurned)
        buffer.WriteBoolVector(burned);
    buffer.WriteInt(int(respawns.size()));
    for (const RespawnEntry& respawn : respawns)
    {
        buffer.WriteInt(respawn.position.cell);
        buffer.WriteFloat(respawn.position.x);
        buffer.WriteFloat(respawn.position.y);
        buffer.WriteFloat(respawn.timer.armed ? respawn.timer.remaining : 0.0f);
    }
}

bool LevelState::Load(MessageBuffer& buffer, int version)
{
    // Sized without the burn roll where the record carries its own burned blocks.
    if (version < kVersionBurned)
        Init();
    else
        SizeBlocks();
    const int blocks = int(populated.size());
    std::size_t savedBits = ReadBlockBits(buffer, populated);
    // The count is taken from the record as it stands, not recounted from the bits.
    populatedCount = buffer.ReadInt();
    savedFlag = buffer.ReadBool();
    int savedEntries = 0;
    if (version < kVersionBlockEntries)
    {
        // The old bitset is read and dropped only to bring the buffer to the next field.
        std::vector<bool> unused;
        buffer.ReadBoolVector(unused, true);
    }
    else
    {
        const int count = buffer.ReadInt();
        // The count is checked before the loop because it indexes blockEntries, and widened to 64
        // bits so that multiplying a huge value cannot overflow.
        savedEntries = count;
        // Each name takes at least its zero byte.
        if (count < 0 || count > blocks || int64_t(count) * 8 > buffer.RemainingBits())
        {
            PrintError(FormatString("Level state of level %d: %d block entries for %d blocks (byte %d)", levelIndex,
                                    count, blocks, buffer.position));
            return false;
        }
        for (int i = 0; i < count; ++i)
        {
            const std::string name = buffer.ReadString();
            blockEntries[std::size_t(i)] = name.empty() || !g_database ? nullptr : g_database->FindEntry(name);
        }
    }
    savedBits += ReadBlockBits(buffer, explored);
    if (version >= kVersionVisited)
        savedBits += ReadBlockBits(buffer, visited);
    if (version >= kVersionBurned)
        savedBits += ReadBlockBits(buffer, burned);
    // A level nobody came near was saved before it was set up: it stays so, and rolls its burned
    // blocks on first use as it would have, so that loading and saving again gives the same file.
    const bool untouched = savedBits == 0 && savedEntries == 0 && populatedCount == 0 && !savedFlag;
    initialised = !untouched;
    if (untouched)
    {
        // The vectors sized above are emptied again, or Save would write full-length clear bits
        // where the record had none.
        for (std::vector<bool>* bits : {&populated, &explored, &visited, &burned})
            bits->clear();
        blockEntries.clear();
    }
    const int count = buffer.ReadInt();
    constexpr int kRespawnBytes = 16; // level, x, y and delay
    // Each respawn takes 128 bits, so 10 of them need at least 1280 bits left in the buffer.
    if (count < 0 || int64_t(count) * kRespawnBytes * 8 > buffer.RemainingBits())
    {
        PrintError(FormatString("Level state of level %d: %d respawns do not fit the data left (byte %d)", levelIndex,
                                count, buffer.position));
        return false;
    }
    respawns.clear();
    for (int i = 0; i < count; ++i)
    {
        RespawnEntry entry;
        entry.position.cell = buffer.ReadInt();
        entry.position.x = buffer.ReadFloat();
        entry.position.y = buffer.ReadFloat();
        const float delay = buffer.ReadFloat();
        entry.timer.duration = delay;
        entry.timer.remaining = delay;
        // Save stores 0 for a timer that is not armed, and it comes back armed with no time left.
        entry.timer.armed = true;
        respawns.push_back(entry);
    }
    return true;
}
