// The world map: per level of the current world what the party has explored (one RGBA texel per
// tile), where it entered the level, which gates and remembered objects it saw; drawn full screen
// instead of the scene while "drawWorldMap" is on, and saved with the character as "chars/<name>.map".
#pragma once

#include "content/ResourceManager.h"
#include "core/UserVar.h"
#include "core/WorldLayout.h"
#include "core/WorldPos.h"
#include "core/math/Vec2.h"
#include "core/math/Vec3.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class DatabaseEntry;
class EntityClient;
class MessageBuffer;
class UIMenu;
class UIScrollBar;
enum class SavedFileOrigin;

// What a map marker stands for: picks its icon when it has none of its own and what a click does.
enum MapMarkerKind : int32_t
{
    Plain = 0,
    JumpGate = 1,
    CovenantLocation = 2,
    LevelConnection = 3,
    TownGate = 4,
    Self = 5,
    StairsUp = 6,
    StairsDown = 7,
    QuestAvailable = 8,
    QuestCompleted = 9,
    StoredObject = 10,
    LevelGate = 11,
    OtherGate = 12,
    WayPoint = 13,
    DynamicDialog = 14,
    CovenantMember = 15,
    CovenantGuard = 16,
    PotentialNpcLocation = 17,
};

// One icon on a map. The texture handle counts its references, so copies share the icon safely.
struct MapMarker
{
    WorldPos2 anchor;
    WorldPos2 position;
    Vec3 colour{1.0f, 1.0f, 1.0f};
    int32_t kind = MapMarkerKind::Plain;
    float size = 8.0f;
    std::string text;
    int32_t value = -1;
    ResourceHandle texture;
    bool onTop = false;
    // The text is the entity's (value) tool tip, made only when the marker is hovered: building every
    // entity's tool tip each frame would cost the minimap a string per marker.
    bool entityText = false;
    // A level connection's text names this level and the one it leads to, made only when hovered.
    int32_t connectionTo = -1;
};

// What the map knows of one level.
struct LevelMapRecord
{
    LevelMapRecord() = default;
    ~LevelMapRecord();
    LevelMapRecord(const LevelMapRecord&) = delete;
    LevelMapRecord& operator=(const LevelMapRecord&) = delete;

    std::vector<unsigned char> pixels; // tileCount x tileCount RGBA, row by row
    int texture = -1;                  // GL texture made from pixels
    bool visited = false;
    WorldPos2 entryPosition{-1, 0.0f, 0.0f};
    std::vector<WorldPos2> gatePositions;
    std::vector<WorldPos2> storedPositions;
    std::vector<std::string> storedNames;
    std::vector<DatabaseEntry*> storedEntries; // not owned
    std::vector<ResourceHandle> storedIcons;
    std::vector<float> storedSizes;

    void SetGatePosition(int gate, const WorldPos2& p);
    WorldPos2 GetGatePosition(int gate) const;
    int GateCount() const { return int(gatePositions.size()); }
    int StoredCount() const { return int(storedPositions.size()); }
};

class WorldMap
{
public:
    static constexpr int kFileVersion = 194;
    // Exploring reaches this far around a player (world units); nearer than kFullSight is seen whole.
    static constexpr float kSightRange = 400.0f;
    static constexpr float kFullSight = 240.0f;
    // The mouse position is scaled by this for dragging (virtual screen units to map units).
    static constexpr float kDragScale = 0.46511626f;
    static constexpr float kMinZoom = 0.5f, kMaxZoom = 3.0f, kZoomStep = 0.1f;
    static constexpr float kLevelZoom = 0.8f;
    // Map units per level side.
    static constexpr float kLevelMapSize = 256.0f;
    // A stored object seen again within this many world units updates its entry.
    static constexpr float kSameObjectRange = 0.5f;
    // No record of a saved map can describe more gates or objects than a level can hold; a larger
    // count is damage.
    static constexpr int kMaxSavedGates = 4096;
    static constexpr int kMaxSavedObjects = 65536;
    static constexpr int kEntitySlots = 4000;
    // No world has more levels than this; a level index beyond it in a file is damage.
    static constexpr int kMaxMapLevels = 4096;

    WorldMap();
    virtual ~WorldMap();
    WorldMap(const WorldMap&) = delete;
    WorldMap& operator=(const WorldMap&) = delete;

    // --- model ---
    // Registers the map's user vars, icons and commands.
    virtual void Init();
    void Reset();
    // A world of another identity resets the map.
    void CheckWorld();
    // The game data's tile geometry and map colours; false (with an error in the log) when the
    // explored image could not be square (tiles across and down differ) or has no size.
    bool ReadSettings();
    LevelMapRecord* GetLevelRecord(int level, bool create);
    unsigned char* GetLevelPixels(bool create, int level);
    bool HasLevelRecord(int level) const;
    void RecreateTextures();
    int LevelRecordCount() const { return int(levelRecords.size()); }

    // --- exploration ---
    void Update();
    int ExploreAround(int playerIndex);
    // Exploring around one position; local: the local player (line of sight by its own test).
    void ExploreFrom(const WorldPos2& p, bool local);
    void UpdateTexel(int level, int x, int y, int alpha, unsigned char* pixels);
    void FillBlankImage(int size, unsigned char* pixels);
    float GetExploredAlpha(int level, int x, int y, bool alreadyWrapped) const;
    float GetExploredSmoothed(int level, int x, int y) const;
    float GetExploredAt(const WorldPos2& p) const;
    bool HasFixedColour(int level, int x, int y) const;
    void RevealLevel(int level);
    void ClearShownLevel();
    void OnGateEntityUpdate(EntityClient* entity, const WorldPos2& destination);
    void StoreVisibleObjects();
    void AddStoredObject(LevelMapRecord* record, EntityClient* entity);
    void AddStoredObject(LevelMapRecord* record, const WorldPos2& p, const std::string& text, DatabaseEntry* entry);
    WorldPos2 GetEntryPosition(int level) const;
    WorldPos2 GetGatePosition(int level, int gate) const;
    // The explored alpha from 0 to 255 of the texel.
    static float ExploredAlphaAt(float distance);

    // --- the file ---
    static std::string MapFileName(const std::string& name);
    void Save(const std::string& name) const;
    void Load(const std::string& name);
    void WriteTo(MessageBuffer& buffer) const;
    // The whole file; false when it is refused (a newer or damaged version). A damaged record stops
    // the reading with a warning and keeps the records read before it.
    bool ReadFrom(MessageBuffer& buffer, const std::string& path, SavedFileOrigin origin);
    void WriteLevelRecord(const LevelMapRecord& record, MessageBuffer& buffer) const;
    bool ReadLevelRecord(LevelMapRecord& record, MessageBuffer& buffer, int version);

    // --- control ---
    bool IsShown() const;
    bool IsGateMapMode() const;
    bool IsNpcLocationMode() const;
    bool IsGalaxyView() const;
    virtual int GetShownLevel() const;
    virtual int GetSelectedNpc() const { return selectedNpc; }
    virtual bool IsGalaxyMapShown() const { return galaxyShown; }
    void FindMenuAndScrollBars();
    void RegisterCommands();
    void ShowMapAbove();
    void ShowMapBelow();
    void Zoom(float step);
    void GoToLevel(int level);
    void GoToQuestLocation(const std::string& userVarName, const std::string& absoluteIndex);
    // "goToMapLocationEscort": the destination of the escort quest of the entity the player talks to.
    void GoToEscortLocation();
    // "showGalaxyMap": refused in a world without a galaxy.
    void ShowGalaxy();
    virtual bool OnMouseButton(int button, bool down, int x, int y);
    bool OnKey(int key, bool down);
    WorldPos2 ScreenToWorld(float x, float y) const;
    bool IsDragging() const { return dragging; }

    // --- the level view ---
    void Draw();
    void UpdateScrollOffsets();
    Vec2 LevelToMap(int level, const Vec2& local, bool centred, bool project) const;
    bool IsLevelOnShownSection(int level) const;
    static Vec2 IsoOffset(const Vec2& point, int a, int b);
    void DrawMarkerIcon(const WorldPos2& position, const ResourceHandle& texture, const Vec3& colour, float size);
    void DrawKey();
    void DrawRelationLines();
    // The colour-table entry of the line between two members by their relations each way; -1 for none.
    static constexpr float kQuarrelRelation = 40.0f; // below it either way: red
    static constexpr float kCoolRelation = 45.0f;    // below it either way: yellow
    static constexpr float kFriendRelation = 60.0f;  // above it both ways: green
    static constexpr float kNeutralRelation = 50.0f; // a member's relation to one it has no record of
    static constexpr int kRelationRed = 1, kRelationYellow = 5, kRelationGreen = 2;
    static int RelationLineColour(float relation, float returned);
    // Markers of the frame, by the builders below in their order; later ones are drawn over earlier.
    void BuildMarkers(int shownLevel);
    void AddLevelInfoMarker(int level);
    void AddNpcLocationMarkers();
    void AddEntityMarker(EntityClient* entity, int kind, bool onTop);
    void AddEntityMarkers();
    void AddCovenantMarkers();
    void AddGateMarkers();
    void AddConnectionMarkers();
    void AddTownNpcMarkers();
    void AddOtherPlayerMarkers();
    void AddStoredObjectMarkers();
    void AddWayPointMarkers();
    int EntityMarkerKind(const EntityClient& entity) const;
    static std::string EntityMapText(const EntityClient& entity);
    // The level's name in the colours of the known covenants present there.
    static std::string ColouredLevelName(int level);
    // The level's name with the player's (else the game's) quest markers in front.
    std::string QuestPrefixedName(int level) const;
    // "To <type> <destination>"; value: the destination, -1 when the map has no record of it.
    std::string GateDestinationText(int gateKind, int destination, int& value) const;
    // The tile and world point of a level edge's opening; false without one.
    bool EdgePoint(int edge, int opening, int& tileX, int& tileY, Vec2& point) const;
    // The nearest marker within reach of the mouse becomes the hovered one, twice its size.
    void PickHovered(float mouseX, float mouseY);
    virtual Vec2 MarkerScreenPosition(const MapMarker& marker) const;

    // --- the galaxy view ---
    void DrawGalaxy();
    Vec2 GalaxyPosition(int level) const;
    // A galaxy point on the 640 x 480 screen: 400 units across at zoom 1, centred, y up.
    Vec2 GalaxyToScreen(const Vec2& galaxy) const;
    bool IsLevelOnGalaxy(int level) const;
    // The bound gate, quest and first-waypoint markers put in front of a level's name.
    std::string AppendLevelTags(int level) const;
    // The cost in thousands, in the warning colour when the money does not cover it.
    static std::string JumpCostText(int cost, int money);
    virtual int GetJumpCost(int level) const;
    // The star nearest the mouse, within reach, as a jump-gate marker with its tooltip.
    void HoverStar(float mouseX, float mouseY);
    virtual float GalaxyWidth() const;
    const ResourceHandle& IconFor(const MapMarker& marker, bool secondPass) const;

    // Fields.
    int worldSizeEntryId = -1;
    uint32_t worldSeedA = 0, worldSeedB = 0;
    std::vector<std::unique_ptr<LevelMapRecord>> levelRecords;
    UserVarRef drawWorldMap, showZoneNames, showStoredNames, npcLocations, npcFriends, npcEnemies;
    UIMenu* menu = nullptr;
    int rangeV = 0, rangeH = 0;
    UIScrollBar* levelScrollV = nullptr;
    UIScrollBar* levelScrollH = nullptr;
    UIScrollBar* areaScrollV = nullptr;
    UIScrollBar* areaScrollH = nullptr;
    bool recentre = true;
    int originCol = 0, originRow = 0, originSection = 0;
    int levelOffsetV = 0, levelOffsetH = 0, areaOffsetV = 0, areaOffsetH = 0;
    ResourceHandle defaultIcon, covenantIcon, keySquareIcon, stairsUpIcon, stairsDownIcon, laneIcon, holeIcon,
        wayPointIcon, gateIcon, dialogIcon, npcIcon, guardIcon, questAvailableIcon, questCompletedIcon,
        levelInfoIcon, keyFont, backgroundIcon;
    std::vector<MapMarker> markers;
    std::string tooltip;
    float hoverSizeX = 0.0f, hoverSizeY = 0.0f, hoverX = 0.0f, hoverY = 0.0f;
    int hovered = -1;
    int tileCount = 0;
    bool dragging = false;
    float dragX = 0.0f, dragY = 0.0f;
    std::vector<int> lastLevel, lastTileX, lastTileY;
    bool singleLevel = false;
    int showOffset = 0;
    bool galaxyShown = false;
    float galaxyZoom = 1.0f;
    float levelZoom = kLevelZoom;
    std::vector<unsigned char> blankImage;
    bool blankMade = false;
    int selectedNpc = -1;

    // The game data's values the map works with (copied by ReadSettings so the map stays consistent).
    int levelTileHeight = 0;
    float tileSize = 0.0f;
    float levelWidth = 0.0f, levelHeight = 0.0f;
    int unexploredColour = 0, outOfLevelColour = 0;
    bool circleMaps = false;
    bool settingsOk = false;

protected:
    // The world's answers, overridable so the map can be exercised without a generated world.
    virtual bool IsWorldKnown() const;
    virtual bool IsLevelGenerated(int level) const;
    // The tile's lit colour: false when the tile has none; fromObject when an object lies on it.
    virtual bool GetTileColour(int level, int x, int y, unsigned char rgb[3], bool& fromObject) const;
    virtual Vec3 GetLightColour(int level, int x, int y) const;
    // 0 (hidden) to 1 (in sight) from p to q.
    virtual float GetSightFactor(const WorldPos2& from, const WorldPos2& to, bool local) const;
    virtual int WrapTile(int level, int& x, int& y) const;
    // The level's grid place (column and row 0, section 0 for none) and whether the world joins
    // neighbouring levels, so that a section is shown as one mosaic.
    virtual LevelGridPosition GetLevelGrid(int level) const;
    virtual bool AreLevelsJoined() const;
    virtual int CreateTexture(const unsigned char* pixels) const;
    virtual void DeleteTexture(int texture) const;
};

extern WorldMap* g_worldMap;

// The world map shows the galaxy, or the local player is in the gate map mode.
bool IsGalaxyMapCondition();
// The world places its levels in a galaxy, so the map has a galaxy view to offer.
bool HasGalaxyCondition();
