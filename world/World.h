// The world: the generated level table, the world-wide settings of the world entry, the town
// positions and the route cache. Generation (World::Generate) turns a world entry, a world size and
// two seeds into the same level graph on every machine; nothing of it is saved, a loaded world is
// generated again from its seeds. Most queries check the level index (anything outside the table
// gives a fixed answer) and forward to the Level or its AreaDefinition.
#pragma once

#include "content/ResourceManager.h"
#include "content/ShaderBlocking.h"
#include "core/WorldLayout.h"
#include "core/WorldPos.h"
#include "core/math/Vec2.h"
#include "core/math/Vec3.h"
#include "gamedata/GameEnums.h"
#include "world/WorldSize.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class AreaDefinition;
class DatabaseEntry;
class GameBase;
class Level;
class MonsterType;
class WorldSection;
struct GateRecord;
struct TileRenderRecord;
struct GameTime;
struct LevelGrid;

// One thing that needs levels loaded: a player, a monster or NPC (its entity id), the client's local
// player (-1) or a start-level observer (-2, -3, ...).
struct LevelUser
{
    int positionLevel = -1;
    int acquiredLevel = -1;
    int key = 0;
    // How acquiredLevel was taken, so that removal releases the same levels.
    bool followsGates = false;
    bool followsNeighbors = false;
};

// While it exists the world answers positions' and formulas' questions about levels (g_worldLayout).
class World : public WorldLayout
{
public:
    // Neighbour slot steps: slot d leads from (column, row) to (column + kSlotColumn[d], row + kSlotRow[d]).
    static constexpr int kSlotColumn[8] = {-1, 0, 1, 1, 1, 0, -1, -1};
    static constexpr int kSlotRow[8] = {1, 1, 1, 0, -1, -1, -1, 0};
    static constexpr int kNoDirection = 9;
    static constexpr int kNoEdge = 5;
    // Renamings that make level names unique stop here; later duplicates keep their names.
    static constexpr int kMaxRenamings = 50;
    // A level whose new seed gave the same name this often has a name that does not follow its seed.
    static constexpr int kMaxUnchangedRenamings = 2;
    // Route lengths are counted up to this many steps.
    static constexpr int kMaxRouteSteps = 100;

    World();
    ~World() override;
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // A level index beyond the table is made on demand as a town level, up to this far; anything
    // farther is a bad save or message and is refused.
    static constexpr int kMaxLevelsMadeAtOnce = 64;
    using LevelCallback = std::function<void(int level)>;

    // Registers the resource type of area layout files ("ara") and reads the shaders' blocking flags.
    void RegisterAreaResourceType();
    // Completes the layouts that levels wait for; once per frame.
    void UpdateLevels();

    // Level users and activation.
    void SetLevelUser(int key, int level, bool followGates, bool withNeighbors);
    // Drops the record and releases what it held, as it acquired it.
    void RemoveLevelUser(int key);
    void AddStartLevelObserver();
    void MoveLevelUser(LevelUser& user, int newLevel, bool followGates, bool withNeighbors);
    void AcquireLevel(int index, int key, bool followGates);
    void ReleaseLevel(int index, int key, bool followGates);
    void UpdateLevelUser(int key, const WorldPos2& position, int* outLevel);
    void SetActorLevel(int key, int level);
    void MoveLocalObserver(int level);
    const LevelUser* FindLevelUser(int key) const;
    void AddLevelCallbacks(LevelCallback loaded, LevelCallback unloaded, bool activeOnly);
    void NotifyLevelLoaded(const Level* level, bool active);
    void NotifyLevelUnloaded(const Level* level, bool active);

    // Layout queries by level index and position.
    bool IsLevelGenerated(int index) const;
    bool IsLevelPending(int index) const;
    bool IsBlockInLayout(int index, int column, int row) const;
    bool IsBlockCellEmpty(int index, int column, int row) const;
    bool IsBlockCellFilled(int index, int column, int row) const;
    int RollBlockMonsterCount(int index, int block, bool force, float mult) const;
    int RollBlockChestCount(int index, int block, float mult) const;
    bool IsSpecialRoomBlock(int index, int block) const;
    bool BlockAlwaysHasChestAt(const WorldPos2& position) const;
    // The area block under the position is marked for small chests.
    bool IsSmallChestTile(const WorldPos2& position) const { return BlockAlwaysHasChestAt(position); }
    bool IsValidBlockCell(int index, int column, int row) const { return IsBlockInLayout(index, column, row); }
    bool IsInHouseBlock(const WorldPos2& position) const;
    // The tile's area block blocks (a house block: shelter from the weather).
    bool IsPositionBlocked(const WorldPos2& position) const { return IsInHouseBlock(position); }
    // The collision cell of a position: the cell of its nearest grid point (grid points lie
    // "GridOffset" into their cells), wrapped one level into a neighbour; the level, or -1.
    int PositionToGridCell(const WorldPos2& position, int& x, int& y) const;
    bool IsWalkBlocked(const WorldPos2& position) const;
    bool IsSightBlocked(const WorldPos2& position) const;
    bool IsWalkBlockedWithin(const WorldPos2& position, float radius) const;
    // The ground shader of a tile that may lie one level beyond the edge; where no level lies, the
    // area's out-of-level or in-level default.
    void GetWrappedTileResource(int index, int column, int row, ResourceHandle& out, bool outOfLevel,
                                bool inLevel) const;
    // The tile render record, tile object and map tile of the level a tile falls in (one level beyond
    // the edge at most); none, -1 and none without a level there.
    const TileRenderRecord* GetWrappedTileRender(int index, int column, int row) const;
    int GetLevelTileObject(int index, int column, int row, ResourceHandle& handle, int& facing) const;
    ResourceHandle GetTileTexture(int index, int column, int row) const;
    // Light by level index and position; a zero colour outside the table.
    void GetLight(int index, float hour, Vec3& color, Vec3& sunPosition, float& ambient) const;
    void GetLightAt(const WorldPos2& position, float hour, Vec3& color, Vec3& sunPosition, float& ambient) const;
    // The centre of a block cell of the level, normalised.
    WorldPos2 GetBlockCenter(int blockIndex, int level) const;
    static int BlockCellToIndex(int column, int row);
    static void BlockIndexToCell(int index, int& column, int& row);

    // Generation.
    void Reset();
    void Generate(const std::string& worldName, const std::string& worldSizeName, int difficultyLevel,
                  int extraLevels, int requirementMask);
    void GenerateIfChanged(const std::string& worldName, int worldSizeId, int32_t seed, int32_t second,
                           int extraLevels, int difficultyLevel, int requirementMask);
    // A world loaded from its saved values: the seeds as stored, and no size request left over from
    // an earlier world (an empty stored size name then plays "Standard", as a fresh run does).
    void GenerateFromSave(const std::string& worldName, const std::string& worldSizeName, int difficultyLevel,
                          int extraLevels, int requirementMask, int32_t seed, int32_t second);
    void CreateSecretLevels();
    void CreateLevel(int index, int column, int row, bool isTown);
    int32_t GetLevelSeed(int index);

    // The level grid of generation (only between BuildLevelGrid and the end of Generate): a new
    // empty grid of the current size.
    void BuildLevelGrid();
    void EnterGridLevel(Level* level, int column, int row, bool sectionFlag);
    void PlaceGridLevel(Level* level, int row);
    // Marks a cell as taken by a level that was placed beside the grid's row bounds.
    void MarkGridCell(Level* level, int column, int row);
    int GetRowLeftCandidate(int row) const;
    int GetRowRightCandidate(int row) const;
    Level* GetGridLevel(int column, int row) const;
    const LevelGrid* Grid() const { return levelGrid; }
    // Appends a level to the table and gives it its index.
    void AppendLevel(Level* level);
    // Appends the new level below the host with a pair of linked gates (gate type 2).
    void AttachSubLevel(Level* host, Level* newLevel);
    // A new level record owned by this world (not yet in the table).
    Level* NewLevel();
    // A new area read from the entry (the caller owns it). Each entry is read once per world; later
    // placements copy that reading and repeat its stream draws.
    AreaDefinition* ReadArea(DatabaseEntry* areaEntry);

    // World sizes.
    void AddWorldSize(const std::string& entryName);
    void SelectWorldSizeByName(const std::string& sizeName);
    void SelectWorldSizeById(int entryId);
    const WorldSize* CurrentWorldSize() const;
    int GetWorldWidth() const;
    int GetWorldHeight() const;
    int GetSectionLevelDepth() const;
    float GetDepthMult() const;
    float GetAreaSizeWeightMult() const;
    float GetSectionMinLevelsMult() const;
    float GetNumSecretLevelsMult() const;
    float GetExtensionChangeMult() const;
    int GetWorldSizeEntryId() const;
    float GetQuestTimeMult() const;
    std::string GetWorldSizeName() const;

    // Settings read from the world entry on demand.
    void ReadCovenantStartingPlanets(std::vector<std::string>& names, std::vector<int>& numbers) const;
    void ReadStartingRelations(std::vector<std::string>& first, std::vector<std::string>& second,
                               std::vector<float>& relations, std::vector<std::string>& treaties) const;
    void ReadWorldModifierNames(std::vector<std::string>& names) const;
    bool IsUnderGreatTime(const GameTime& time) const;
    bool IsUnderGoodTime(const GameTime& time) const;
    float GetTimeScoreMult(const GameTime& time) const;
    void GetTimeScoreText(const GameTime& time, std::string& out) const;
    void GetTimesText(const GameTime& time, std::string& out) const { GetTimeScoreText(time, out); }

    // Queries by level index.
    int LevelCount() const override { return levelCount; }
    Level* GetLevel(int index) const;
    int GetLevelMonsterLevel(int index) const;
    int32_t GetStoredLevelSeed(int index) const;
    // The neighbour of a level in slot 0 to 7 (0 = -x+y, 1 = +y, 2 = +x+y, 3 = +x, 4 = +x-y,
    // 5 = -y, 6 = -x-y, 7 = -x); -1 outside the world or without a neighbour.
    int GetLevelNeighbor(int index, int slot) const override;
    // Column, row and depth; column and row 0 (depth untouched) at or beyond the count.
    void GetLevelGridPosition(int index, LevelGridPosition& out) const override;
    // Column and row, or -1 and -1 outside the world.
    void GetLevelGridCell(int index, int& column, int& row) const override;
    // The named start position of the level's area; (0, 0) outside the world.
    void GetLevelAreaStartPosition(int index, const std::string& positionName, float& x, float& y) const override;
    bool IsSecretLevel(int index) const override;
    bool IsTownLevel(int index) const override;
    bool IsFakeLevel(int index) const;
    bool IsSubLevel(int index) const;
    int GetRootLevel(int index) const;
    bool IsLevelBelow(int a, int b) const;
    void CollectSubLevels(int index, std::vector<int>& out) const;
    int GetDownLevel(int index) const;
    bool LevelHasSpawnGate(int index) const;
    WorldPos2 GetSpawnGatePosition(int index) const;
    WorldPos2 GetRandomPositionInLevel(int index) const;
    WorldPos2 GetRandomPositionInBlock(int index, int column, int row) const;
    std::string GetLevelName(int index, const GameBase* game) const;
    // The seed the level's generated name comes from; 0 outside the table.
    uint32_t GetLevelNameSeed(int index) const;
    MonsterType* PickMonsterTypeForLevel(int index, int& monsterLevelOut) const;
    DatabaseEntry* GetLevelChestEntry(int index) const;
    // The type, or the type it is a variant of, is in one of the level's two monster lists.
    bool LevelHasMonsterType(int index, const MonsterType* type) const;
    // Adds a spawn entry of the type (its base for a variant) under key when the level offers it.
    void AddLevelMonsterType(int index, MonsterType* type, float chance, const void* key);
    // The level's area fog colour and its distance weighted by the position's distance from the
    // level centre; zero outside the table.
    void GetLevelFog(int index, const WorldPos2& position, Vec3& color, float& distance) const;
    // The fog at a position: its level's and the eight neighbours' folded in that order by their
    // weights; false (nothing written) while the user var "r_fog" is off.
    bool BlendFog(const WorldPos2& position, Vec3& color, float& distance) const;
    const std::string& GetLevelMusic(int index) const;
    // The level sound bank of the level's area ("SoundFileName"); empty outside the table.
    const std::string& GetLevelSoundBankName(int index) const;
    int FindLevelByAreaEntry(const DatabaseEntry* areaEntry) const;
    const std::string& GetBeginningQuest(int n) const;
    std::string GetBeginningQuestCovenant(int n) const;
    const std::string& GetPlayerStatusEffect(int n) const;
    // The area's multiplier of an activity ("HuntingMult" ...); 1 outside the table.
    float GetAreaMult(int index, float AreaDefinition::*member) const;
    // The area's per-block rolls and monster chance; 0 outside the table.
    int RollAreaTrapCount(int index, float mult) const;
    int RollAreaObjectCount(int index, float mult) const;
    // The block's trap and object counts: the level's area rolls them alike for every block.
    int RollBlockTrapCount(int index, int block, float mult) const
    {
        (void)block;
        return RollAreaTrapCount(index, mult);
    }
    int RollBlockObjectCount(int index, int block, float mult) const
    {
        (void)block;
        return RollAreaObjectCount(index, mult);
    }
    float GetAreaMonsterChance(int index, int rarity, bool night) const;

    // Routes between levels: the cache, a direct gate, else the path finder's level-route search,
    // whose route fills the cache both ways.
    int GetNextHop(int from, int to);
    void CacheRoute(int from, int to, const std::vector<int>& route);
    int GetLevelDistance(int from, int to);
    WorldPos2 FindGateTo(int from, int to) const;
    // The GateType of the first gate of level from that leads to level to; 0 when none does.
    int GetGateTypeTo(int from, int to) const;
    // The gate to leave by towards the target level and the gate arrived at; exit is the position
    // itself inside the target.
    void GetRouteStep(const WorldPos2& position, int targetLevel, WorldPos2& exit, WorldPos2& entry);
    // The nearest gate of the position's level that leads to an existing level, and its far side;
    // false without one.
    bool FindNearestGate(const WorldPos2& position, WorldPos2& gate, WorldPos2& farSide) const;
    // The kind of the gate of the position's level that leads to the destination; 0 without one.
    int GetGateKind(int destination, const WorldPos2& at) const;
    int PickLevelForMonsterLevel(int monsterLevel, float fraction, bool skipSubLevels, int fromLevel,
                                 int maxDistance);
    int PickRandomNormalLevel() const;
    std::string GetGateObjectName(int gateType, int targetLevel, int levelIndex, bool thisSide) const;

    // Town positions.
    WorldPos2 GetTownGatePosition(int n) const;
    bool HasNpcPosition(int n) const;
    WorldPos2 GetTownNpcPosition(int n) const;
    bool IsInTownOuterRing(const WorldPos2& position) const;

    // Tile wrapping one level beyond an edge: the level the tile falls in (-1 none) and the tile in it.
    int WrapTileToNeighbor(int index, int& column, int& row) const;
    int WrapGridCellToNeighbor(int index, int& column, int& row) const;
    // Drops the cached render data of one tile (wrapped into its level) so that it is built anew.
    void InvalidateTile(int index, int column, int row);

    // Connections and shapes.
    static int RelativeDirection(const Level* a, const Level* b);
    static int OppositeDirection(int d) { return (d + 4) % 8; }
    static int DirectionToEdge(int d);
    static int OppositeEdge(int e);
    static int ComposeDirections(int j, int i);
    bool ConnectPair(Level* a, Level* b, int kind);
    void ConnectLevels();
    void ConnectNeighborLevels(int kind);
    void PartiallyConnectNeighborLevels();
    void AddStarLanes();
    void ResolvePendingConnections();
    // After resolving: a part of the world that no open or joined edge and no gate reaches from the
    // rest gets one pair of `connections` opened towards it, first within its section, then across.
    void JoinCutOffParts();
    // Last of the connections: an outdoor level lays its ground out from the passages in its
    // borders, so one without any (its borders all closed, joined or pending, as the levels of a
    // larger area often are) gets its first joined border opened, else its first pending one.
    void OpenOutdoorPassages();
    // Opens the shared edge e of a (towards b) on both sides, with an opening position.
    void OpenEdge(Level* a, Level* b, int e);
    Level* PickClosedNeighbor(Level* level);
    bool HasOpenNonTownNeighbor(const Level* level) const;
    void PlaceSystemPositions();
    Vec2 GenerateShapePosition(bool edge);

    // Fields of the world, in the order the generation writes them.
    DatabaseEntry* entry = nullptr;
    bool generated = false;
    int levelCount = 0;         // always the size of the table
    std::vector<Level*> levels; // owned; entries may be empty while the table grows
    int32_t worldSeed = 0;
    int32_t secondSeed = 0;
    int32_t secretSeed = 0;
    std::string name;
    std::string epilogText;
    std::vector<WorldSection*> sections; // owned
    LevelGrid* levelGrid = nullptr;      // owned, only during generation
    std::vector<std::pair<int, int>> connections;
    std::vector<WorldSize> worldSizes;
    int worldSizeIndex = -1;
    int requestedWorldSizeId = -1;
    static inline std::atomic<std::uint64_t> s_worldsMade{0};
    bool alive = true;
    // This world's own number in the process: a new world can be made where a freed one stood, so
    // whoever keeps a world in mind keeps its number, not its address.
    const std::uint64_t serial = ++s_worldsMade;
    int secretLevelsBegin = 0;
    int numSecretLevels = 0;
    int specialSecretLevelsBegin = 0;
    int specialSecretLevelCount = 0;
    std::vector<AreaDefinition*> secretAreas; // owned
    float secretAreaWeightTotal = 0.0f;
    // difficulty (a WorldDifficultyLevel), extraDifficultyLevels and addStarLanes are WorldLayout's.
    int maxMonsterLevel = 0;
    int minMonsterLevel = 0;
    std::string textFile;
    std::vector<std::string> beginningQuests;
    std::vector<std::string> beginningQuestsCovenant;
    std::vector<std::string> playerStatusEffects;
    std::vector<std::string> unlockOnWin;
    int playerLives = 0;
    int numSecrets = 0;
    int greatTimeInSeconds = 0;
    float greatTimeScoreMult = 0.0f;
    int goodTimeInSeconds = 0;
    float goodTimeScoreMult = 0.0f;
    std::string musicName;
    std::vector<WorldPos2> townGatePositions;
    WorldPos2 playerGatePosition;
    WorldPos2 playerStashPosition;
    WorldPos2 sharedStashPosition;
    WorldPos2 townCenterPosition;
    WorldPos2 townFrontGatePosition;
    bool faceNpcsTowardsTownCenter = false;
    std::vector<WorldPos2> npcPositions;
    int mapRequirementMask = 0;
    bool connectNeighborLevels = false;
    bool partiallyConnectNeighborLevels = false;
    bool connectAllNeighborLevels = false;
    float extraShortStarLaneChance = 0.0f;
    float extraRandomStarLaneChance = 0.0f;
    float galaxyWidth = 0.0f;
    float minDistanceBetweenSystems = 0.0f;
    int maxSystemPositionTries = 0;
    std::vector<int> nextHop; // levelCount x levelCount, -1 where no route is known yet
    int nextHopSize = 0;      // the level count the cache was made for
    bool allowRandomStartingQuests = false;
    int winPlayerFlag = -1;
    std::string firstWinRewardChest;
    int shape = WorldShape::Disc;
    float extraLevelConnectionChance = 0.0f;
    bool randomlySeeded = true;
    std::vector<std::string> townAreas;
    std::vector<std::string> fakeBorderAreas;
    // Areas made for town and fake border levels: referenced only by their levels, freed with the world.
    std::vector<AreaDefinition*> levelAreas;
    std::map<int, LevelUser> levelUsers;
    std::vector<LevelCallback> onLevelLoaded;
    std::vector<LevelCallback> onLevelUnloaded;
    std::vector<LevelCallback> onLevelActivated;
    std::vector<LevelCallback> onLevelDeactivated;
    // Walk and sight blocking of the shader files (installed as g_shaderBlocking while none is).
    ShaderBlockingTable shaderBlocking;

private:
    // The first reading of each area entry in this world, owned.
    std::vector<std::pair<DatabaseEntry*, AreaDefinition*>> m_areaReadings;

    void SetWorldNameVar(const std::string& worldName);
    void ReadEntrySettings();
    void AddSecretArea(const std::string& areaName);
    void AddSection(const std::string& sectionName);
    void CreateTownLevels();
    void CreateFakeBorderLevels();
    void PlaceSpawnGates();
    void AssignDifficulty();
    void AssignMonsterLevels();
    void MakeLevelNamesUnique();
    void ReadTownPositions();
    AreaDefinition* PickSecretArea();
    void CreateSecretLevel(AreaDefinition* area);
    // A new area read from the entry of that name, owned by the world; none without an entry.
    AreaDefinition* ReadLevelArea(const std::string& areaName);

    // Components of the merging rules.
    struct Components;
    void MergeComponents(Components& c, const Level* a, const Level* b) const;
    // Runs the cyclic merge walk until target components remain; stops (with a warning) after a full
    // cycle of the lists that merged nothing.
    template <class Join> void MergeUntil(Components& c, int target, const char* rule, Join join);
    Level* NearestLevel(const Vec2& position, const Level* exclude1, const Level* exclude2) const;
    Level* NearestOtherComponentLevel(const Components& c, const Level* s) const;
    void AddLane(Components& c, Level* a, Level* b, int gateType);
    Level* OrthogonalNeighbor(const Level* level, int edge) const;
    std::vector<Vec2> ClusterCentres();
    Vec2 ClusterPoint();
    Vec2 SinusoidPoint(bool edge);
    Vec2 BarPoint(bool edge, bool vertical);
    void EnsureRouteCache();
    const GateRecord* FirstGateTo(int from, int to) const;
    template <class T> T SizeValue(T WorldSize::*field, T fallback) const;
};

extern World* g_world;
