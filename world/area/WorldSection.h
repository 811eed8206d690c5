// One stretch of the world ("Section" entry): a start area, middle areas, an end area and dungeons,
// laid out on the world's level grid below the sections before it. A main path of areas runs down
// the middle column, side areas are attached left and right until the section has enough levels, and
// the holes between them are filled. Every draw is on stream 1 and happens exactly where written, so
// that server and client build the same world from the same seed.
#pragma once

#include <string>
#include <vector>

class AreaDefinition;
class DatabaseEntry;
class Level;
class World;

class WorldSection
{
public:
    explicit WorldSection(World& world) : m_world(world) {}
    ~WorldSection();
    WorldSection(const WorldSection&) = delete;
    WorldSection& operator=(const WorldSection&) = delete;

    void Load(int mapRequirementMask, DatabaseEntry* entry);
    // A new area read from the named entry; none for an empty or unknown name or one the map
    // requirement excludes.
    AreaDefinition* CreateArea(const std::string& name);
    void Generate();
    void PlaceSpawnGates();
    void AssignMonsterLevels(int start);

    int lockedSize = 0;
    int baseSize = 0;
    int levelCount = 0;
    int startRow = -1;
    int endRow = -1;
    AreaDefinition* startArea = nullptr; // owned
    AreaDefinition* endArea = nullptr;   // owned
    std::vector<AreaDefinition*> areas;  // owned
    int remainingAreas = 0;
    std::vector<AreaDefinition*> dungeons; // owned
    int remainingDungeons = 0;
    float monsterLevelsFromDepth = 0.0f;
    float monsterLevelsFromWidth = 0.0f;
    float monsterLevelsFromLength = 0.0f;
    int minMonsterLevel = 0;
    int maxMonsterLevel = 0;
    int minLevels = 0;
    bool needExtraStartArea = false;
    int mapRequirementMask = 0;
    bool uniqueAreas = false;
    float areaExtensionChance = 0.0f;

private:
    AreaDefinition* PickArea(bool dungeon);
    void ChooseNextRowPlacement(int width, int& column, int& row);
    bool FindSidePlacement(int width, int height, int& column, int& row);
    bool RectFits(int row, int column, int width, int height) const;
    bool IsFillable(int column, int row) const;
    int CountFillCells() const;
    bool FindFillRect(int& column, int& row, int& width, int& height) const;
    bool IsFillableRect(int column, int row, int width, int height) const;
    void GrowFillRect(int column, int row, int& width, int& height) const;
    AreaDefinition* PickExtensionArea(AreaDefinition* area, int row, int column, int width, int height);
    void PlaceArea(int row, AreaDefinition* area, int width, int height, int column, bool sectionFlag);
    void AttachLinkedAreas(Level* level);
    void AddNeighborArea(int rowOffset, int columnOffset, const std::string& name, Level* level);
    bool AddDungeon(Level* level);
    // A chain of count sub-levels of the area below the level; the last one made, or none.
    Level* MakeSubLevelChain(Level* host, AreaDefinition* area, int count, bool onGrid);
    void PropagateMonsterLevel(Level* level, float monsterLevel, int from, std::vector<int>& visited);
    // The extension draw of a placement; the area to place.
    AreaDefinition* MaybeExtend(AreaDefinition* area, int row, int column, int width, int height);
    int LeftBound(int row) const;
    int RightBound(int row) const;

    World& m_world;
    std::vector<AreaDefinition*> m_linkedAreas; // owned: areas made for linked and down levels
};
