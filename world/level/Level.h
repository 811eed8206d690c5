// One place of the world: a grid cell, a sub-level below another level, a secret level, a town or a
// fake border level. The record holds what every side needs without the level's ground: area, seed,
// neighbours, edge states, gates, spawn gate, names, monster level, monster lists and spawn tables.
// Its index in the world's level table is its identity everywhere.
#pragma once

#include "content/ResourceManager.h"
#include "core/WorldPos.h"
#include "core/math/Vec2.h"
#include "core/math/Vec3.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class AreaDefinition;
class AreaResource;
class DatabaseEntry;
struct LevelLayout;
struct TileObjectPlacement;
struct TileRenderRecord;
class MonsterType;
class MonsterArchetype;
class World;
struct AreaBlock;
class WorldSection;

// A gate of a level: where it stands and the partner record it leads to.
struct GateRecord
{
    WorldPos2 position;
    int linkedLevel = -1;
    int linkedGate = -1; // index of the partner in the linked level's gates
    bool leadsDown = false;
    int gateType = 0; // GateType: 2 Dungeon for a host and sub-level pair, 3 Dungeon2 for wormholes
};

// A weighted list of database entries (chests, traps, objects, stars, planets).
struct SpawnTable
{
    struct Row
    {
        float chance = 0.0f;
        DatabaseEntry* entry = nullptr;
    };
    std::vector<Row> rows;
    float total = 0.0f;

    void Clear()
    {
        rows.clear();
        total = 0.0f;
    }
    // Multiplies the weight of every row of the entry (a world modifier's object chance) and keeps the
    // total in step.
    void ScaleEntry(const DatabaseEntry* entry, float factor);
};

// An extra monster spawn that world modifiers and quests add to a level; a free slot has no type.
struct SpawnEntry
{
    float chance = 0.0f;
    MonsterType* type = nullptr;
    const void* source = nullptr;
};

namespace leveledge
{
// Edge states of a level edge.
constexpr int kOpen = 0;
constexpr int kClosed = 1;
constexpr int kJoined = 2;
constexpr int kPending = 3;
} // namespace leveledge

// The sides of a level and of a block; opposite sides add up to 3.
enum LevelEdge : int
{
    kEdgeRowAfter = 0,     // towards row + 1
    kEdgeColumnBefore = 1, // towards column - 1
    kEdgeColumnAfter = 2,  // towards column + 1
    kEdgeRowBefore = 3,    // towards row - 1
};
// The neighbour slot of the level across each edge.
inline constexpr int kEdgeNeighborSlot[4] = {1, 7, 3, 5};

class Level
{
public:
    static constexpr int kNeighborSlots = 8;
    static constexpr int kEdges = 4;
    // A random position inside the used part of the level is redrawn at most this often when it lands
    // in another level; the last draw stands afterwards, so a level that has no inside point still ends.
    static constexpr int kMaxPositionRedraws = 1000;

    Level() = default;
    ~Level();
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

    // The display name: the stored name, else a planet name from planetEntry, else the area's name for
    // the root seed with prefix, suffix and the depth or place in the area; store keeps the result.
    std::string GetName(const std::string& prefix = "", const std::string& suffix = "", bool store = false);

    // Positions (stream 1 for the level, stream 0 for a block). Without a layout every block counts
    // as reached; a draw off reached ground is redrawn, at most kMaxPositionRedraws times.
    WorldPos2 GetRandomPosition();
    WorldPos2 GetRandomPositionInBlock(int column, int row);
    WorldPos2 GetDownPosition();
    WorldPos2 GetUpPosition();
    // Chooses spawnGatePosition (stream 1) and sets hasSpawnGate.
    void PlaceSpawnGate();

    // Gates.
    void AddGate(const WorldPos2& position, int linkedLevel, int linkedGate, bool leadsDown, int gateType);
    int GetGateCount() const { return int(gates.size()); }
    // False for a record outside the list.
    bool GetGateRecord(int n, WorldPos2& position, int& linkedLevel, int& linkedGate) const;
    bool GetGateInfo(int n, WorldPos2& position, int& linkedLevel, int& linkedGate, int& gateType) const;
    bool HasGateTo(int level) const;
    int GetDownLevel() const;
    int GetUpLevel() const;

    // The host chain.
    Level* GetRootLevel();
    // True when level lies in this level's host chain.
    bool IsBelow(const Level* level) const;
    // The seed of the topmost level reached through hosts of the same area.
    int32_t GetAreaRootSeed() const;

    // Block grid of the used part of the area ("MaxBlockWidth" / "MaxBlockHeight" when set).
    int GetWidthInBlocks() const;
    int GetHeightInBlocks() const;

    // Neighbours: other's neighbour in slot := this level's index (-1 when this is null).
    static void SetNeighbor(Level* self, Level* other, int slot);
    // Joins this level to the neighbours its neighbours imply; true when a pair was joined.
    bool LinkInferredNeighbors();

    // Monster level and lists.
    void SetMonsterLevel(float level);
    void StoreMonsterLevel(int level);
    MonsterType* PickCandidateMonsterType();
    void AddMonsterType(MonsterType* type);
    MonsterType* PickMonsterType();

    // Spawn tables from the area's entry, then planetEntry := PickStar.
    void ReadSpawnTables();
    DatabaseEntry* PickChest();
    DatabaseEntry* PickTrap();
    DatabaseEntry* PickObject();
    DatabaseEntry* PickChestEntry() { return PickChest(); }
    DatabaseEntry* PickTrapEntry() { return PickTrap(); }
    // The picked object's entry name; null when the list is empty.
    const char* PickRandomObjectName();
    DatabaseEntry* PickPlanet();
    DatabaseEntry* PickStar(); // stream 1: it is drawn while the world is generated

    // Layout lifecycle; a negative key is an active user (the local player, an observer).
    void Acquire(int key);
    void Release(int key);
    void CompleteLayout();
    void EnsureLayout();
    bool AreAreasLoaded() const;
    void ActivateLayout();
    void DeactivateLayout();
    // The level editor: a preview of one block of an area file, or a layout generated from it.
    void SetEditorArea(AreaResource* area, int block);
    // The layout made when missing, then that one block of the area alone at block cell 0; the
    // preview counts as generated, so its collision grid can be read.
    void ShowAreaBlock(AreaResource* area, int block);
    void GenerateFromArea(AreaResource* area);
    // The level editor's whole-level view: block cell k holds block k of the area (none past its
    // blocks), row 0 first, so that the cells follow the blocks' order in the file.
    void BuildFromArea(AreaResource* area);
    bool IsLayoutGenerated() const;
    bool IsLayoutPending() const;

    // Layout generation (stream 2 seeded with the level seed).
    void GenerateLayout();
    void BuildNormalLayout();
    void BuildFromBlocks();
    void GetEdgeRequirements(int column, int row, int out[4]) const;
    int GetBlockEdgeKind(const AreaResource* area, int column, int row, int edge) const;
    int GetBorderRequirement(int edge, int position) const;
    bool EnqueueNeighborCell(int column, int row, const AreaResource* area, int edge, bool flood,
                             std::vector<std::pair<int, int>>& queue) const;
    void ResetBlocks();
    void ClearBlockSources();

    // The outdoor builder: block sources blended from the neighbours' areas (stream 3), then a path
    // of open blocks between the border openings and a fill around it (stream 2).
    using BlockCell = std::pair<int, int>;             // column, row
    using OutdoorAreas = std::array<AreaResource*, 9>; // by source slot, 8 the level's own
    void AssignBlockSources();
    int PickSource(int c0, int c1, int c2, int c3) const;
    void BuildWithEdges(int attempt, bool tightLimit, BlockCell point);
    int FinishOutdoorLayout(const OutdoorAreas& areas, BlockCell point);
    void GetOutdoorEdgeRequirements(const OutdoorAreas& areas, int column, int row, int out[4]) const;
    AreaResource* GetSourceArea(const OutdoorAreas& areas, int column, int row) const;
    BlockCell GetOpeningCell(int edge) const;
    void CarvePath(std::vector<bool>& path, BlockCell a, BlockCell b) const;
    BlockCell PickJunction(const std::vector<bool>& path, BlockCell a, BlockCell b) const;
    WorldPos2 GetEdgeOpeningPosition(int edge) const;

    // Blocks and areas.
    bool IsBlockInLayout(int column, int row) const;
    bool IsBlockEmpty(int column, int row) const;
    bool IsBlockReached(int column, int row) const;
    int GetBlock(int column, int row) const;
    AreaResource* GetSlotArea(int slot) const;
    AreaResource* GetTileAreaResource(int blockIndex) const;

    // Light at an hour (0 to 24): colour and sun position from the day and night colours, and the
    // area's ambient share; at a position, the light of the level whose area gave its block.
    void GetLight(float hour, Vec3& color, Vec3& sunPosition, float& ambient) const;
    void GetLightAt(const WorldPos2& position, float hour, Vec3& color, Vec3& sunPosition, float& ambient) const;

    // Tiles and collision (grid cells of this level).
    static void TileToBlock(int column, int row, int& blockColumn, int& blockRow, int& inColumn, int& inRow);
    ResourceHandle GetTileResource(int column, int row, const std::vector<bool>* burned = nullptr);
    const std::string& GetTileShaderName(int column, int row) const;
    ResourceHandle GetMapTileShader(int column, int row);
    int GetTileObject(int column, int row, ResourceHandle& handle, int& facing);
    const TileObjectPlacement* GetTileObjectPlacement(int column, int row, int facing);
    const TileRenderRecord* GetTileRenderRecord(int column, int row);
    // The blend of a tile into its neighbours (the record its blended-tile surface draws).
    const TileRenderRecord* GetBlendedTile(int column, int row) { return GetTileRenderRecord(column, row); }
    void InvalidateTileRender(int column, int row, bool singleTile);
    // A tile's texture changed: it and the eight around it blend again.
    void InvalidateBlendedTiles(int column, int row) { InvalidateTileRender(column, row, false); }
    // Every blended tile is built again.
    void ClearBlendedTiles();
    void ResetGroundDetail();
    bool IsWalkBlocked(int x, int y);
    // A grid cell outside the level or on a block cell without a block counts as blocked.
    bool IsGridCellWalkBlocked(int x, int y) { return IsWalkBlocked(x, y); }
    bool IsSightBlocked(int x, int y);
    bool IsGridCellSightBlocked(int x, int y) { return IsSightBlocked(x, y); }
    void BuildBlockCollision(int column, int row);
    void InvalidateCollision();
    LevelLayout* Layout() const { return layout; }

    // Contents per block and the extra spawns of modifiers and quests.
    int RollBlockMonsterCount(int blockIndex, bool always, float scale);
    int RollBlockChestCount(int blockIndex, float scale);
    bool IsChestBlock(int blockIndex);
    bool IsSpecialRoomBlock(int blockIndex);
    bool IsHouseBlock(int blockIndex);
    SpawnEntry* AddSpawnEntry(MonsterType* type, float mult, const void* source);
    void RemoveSpawnEntries(const void* source);
    // The archetype's monster types join the extra spawns at their chance times mult, marked with the
    // source; the removal zeroes the source's entries and takes them off the total.
    void AddModifierMonsters(const MonsterArchetype* archetype, float mult, const void* source);
    void RemoveModifierMonsters(const void* source) { RemoveSpawnEntries(source); }
    bool HasMonsterType(const MonsterType* type) const;
    void AddMonsterSpawn(MonsterType* type, float mult, const void* source, bool checkLevelRange);
    void AddMonsterSpawnsFromList(const std::vector<MonsterType*>& types, const void* source, float mult);
    DatabaseEntry* RollEnhancements() const;
    void CreateBackground();
    void FreeBackground();
    void CopyModelChanges();
    bool IsScreenLayerForeground(int layer) const;
    float GetScreenLayerSize(int layer) const;
    float GetScreenLayerAlpha(int layer) const;
    float GetScreenLayerScrollSpeed(int layer) const;

    // Record (initial values as a fresh level has them).
    bool generationPending = false;
    LevelLayout* layout = nullptr; // owned, while somebody uses the level
    int neighbors[kNeighborSlots] = {-1, -1, -1, -1, -1, -1, -1, -1};
    int edgeState[kEdges] = {leveledge::kClosed, leveledge::kClosed, leveledge::kClosed, leveledge::kClosed};
    int edgeOpening[kEdges] = {-1, -1, -1, -1};
    int32_t seed = 0;
    AreaDefinition* area = nullptr;
    WorldSection* section = nullptr;
    int index = -1;
    int gridColumn = -1;
    int gridRow = -1;
    int depth = 0;
    Vec2 mapPosition;
    int monsterLevel = 1;
    bool monsterListsBuilt = false;
    std::vector<MonsterType*> candidateMonsterTypes;
    std::vector<MonsterType*> monsterTypes;
    float monsterChanceTotal = 0.0f;
    float spawnChanceTotal = 0.0f;
    std::vector<SpawnEntry> spawnEntries;
    bool hasSpawnGate = false;
    WorldPos2 spawnGatePosition;
    std::vector<GateRecord> gates;
    bool isSubLevel = false;
    Level* host = nullptr;
    std::string name;
    Vec3 dayColor;
    Vec3 nightColor;
    SpawnTable chestSpawn;
    SpawnTable trapSpawn;
    SpawnTable objectSpawn;
    SpawnTable starSpawn;
    SpawnTable planetSpawn;
    DatabaseEntry* planetEntry = nullptr;
    std::string randomName;
    int areaWidth = 1;
    int areaHeight = 1;
    int areaColumn = 0;
    int areaRow = 0;
    // The world whose table holds the level (difficulty, neighbours, geometry); set at creation.
    World* owner = nullptr;

    // Takes a new seed; a changed seed drops the cached random name.
    void SetSeed(int32_t seed);

private:
    WorldPos2 Centre() const;
    void FreeLayout();
    // The walk or sight bit of a grid cell, building its block's collision first; blocked where no
    // generated, reached, used block cell lies.
    bool CollisionBit(int x, int y, bool sight);
    const AreaBlock* BlockAt(int blockIndex) const;
    // The outward assembly from a start cell in row 0; a restart counts as a further pass.
    void AssembleFromStart(const AreaResource* area, int& startColumn, int& pass);
    int FloodFrom(const AreaResource* area, int startColumn);
    // A position d from the level centre in direction v, in this level.
    WorldPos2 AroundCentre(const Vec2& v, float d) const;
    float MonsterWeight(const MonsterType* type) const;
    // Positions from draw until one lies in this level (normalised with collision) and, with
    // reachedOnly, on a reached block of a generated layout; the centre after kMaxPositionRedraws.
    template <class DrawPosition> WorldPos2 DrawInside(DrawPosition draw, bool reachedOnly) const;
    // The dead-end rule of the block builders after a block went into a cell taken from the queue:
    // the cell's neighbours are queued; a cell that queues none while too few blocks stand is tried
    // again (RetryCell) until its failures run out, then reported (DeadEnd, counted as placed).
    enum class Placement
    {
        Placed,
        RetryCell,
        DeadEnd,
    };
    Placement QueueAfterPlacement(const AreaResource* a, int column, int row,
                                  std::vector<std::pair<int, int>>& queue, size_t front, int minBlocks,
                                  int maxBlockFailures, int& failures, int& placed);
    // One try of the outdoor builder; false when it asks for another with the updated arguments.
    bool TryOutdoorLayout(const OutdoorAreas& areas, int& attempt, bool& tightLimit, BlockCell& point);
    bool IsOpenableBorder(int edge, int position) const;
    int32_t SlotSeed(int slot) const;
};

// The name of an edge requirement: the edge kind for a code of the file, else the code's own name.
std::string EdgeRequirementName(int code, const AreaResource* area);

// The developer log line of a cell that no block fits.
void LogAddedClosedBlock(const int requirements[4], const AreaResource* area);

// The index of the row drawn from the table (stream s), -1 for none.
int PickFromSpawnTable(int stream, const SpawnTable& table);
