// An area layout file (".ara") as loaded: the catalogue of tile shaders, edge kinds, tile objects and
// blocks that the levels of an area are assembled from. One catalogue is shared by every level that
// uses the file; its shaders and models are requested only while some level has it acquired. The
// level editor changes a catalogue in memory through the editing operations.
#pragma once

#include "content/ResourceManager.h"

#include <string>
#include <utility>
#include <vector>

class AreaResource;
class Tokenizer;
struct ModelChange;

// The first of the changes whose model to replace is the named one (case aside); null for none.
const ModelChange* FindModelChange(const std::vector<ModelChange>& changes, const std::string& name);

namespace edgereq
{
// Edge requirements handed to PickBlock; kinds 0 and up name an edge kind a block edge must fit.
constexpr int kAny = -1;
constexpr int kEdgeOpen = -2;
constexpr int kEdgeClosed = -3;
constexpr int kBottleneck = -4;
constexpr int kAnyOpen = -5;
constexpr int kOpenOrClosed = -6;
} // namespace edgereq

struct TileDef
{
    std::string name; // a shader name
    ResourceHandle shader;
    ResourceHandle renderShader; // what levels draw: shader, unless ground detail replaces it
    std::string renderName;      // the name of the shader behind renderShader (collision reads it)
};

struct ObjectDef
{
    std::string name; // a model or object resource name
    ResourceHandle handle;
};

struct AreaBlock
{
    static constexpr int kDefaultFacing = 4;

    // Edge i is open when its connection's name says so ("open", "secret", "bottleneck").
    void ComputeOpenEdges(const AreaResource& area);

    std::vector<int> tiles;                         // width x height, row 0 the top row; -1 none
    std::vector<std::pair<int, int>> tileObjects;   // (object, facing), same order; object -1 none
    int edges[4] = {0, 0, 0, 0};                    // kinds, in level edge order
    std::string name;
    float weight = 1.0f;
    int maxUse = 0; // 0 or below: no limit
    bool alwaysHasMonsters = false;
    bool alwaysHasChest = false;
    bool hasHouse = false;
    bool isSpecialRoom = false;
    int openEdges = 15; // bit e: a walker can cross edge e
    int typeIndex = 0;
};

class AreaResource : public Resource
{
public:
    AreaResource();
    ~AreaResource() override;

    // The resource type's factory: an empty catalogue parsed from the file's text.
    static Resource* Create(const std::string& name, char* data, int size, int userValue);
    // A missing file gives an empty catalogue (levels of it stay empty) and an error in the log.
    static Resource* CreateMissing(const std::string& name);

    void Parse(Tokenizer& t);
    void IndexEdgeKinds();

    AreaBlock* GetBlock(int index) const;
    int BlockCount() const { return int(blocks.size()); }
    bool EdgeMatches(int requirement, int kind) const;
    // A fitting block drawn on stream 2 by weight (uses counts placements per block), -1 when none
    // fits; nothing is drawn then.
    int PickBlock(const int requirements[4], std::vector<int>& uses, bool allowLimited,
                  const std::vector<float>& typeMults) const;
    int PickClosedBlock() const;
    bool IsEdgePassable(int block, int edge) const;

    void AcquireResources();
    void ReleaseResources();
    // The render shaders by "r_groundDetail" and the "GroundDetail..." entry of this file.
    void ApplyGroundDetail();

    // Column and row are the block's tiles with row 0 at the bottom (level coordinates).
    int GetTileIndex(int block, int column, int row) const;
    // The render shader of a tile with a new reference; none (-1) for no tile. A set burned flag of
    // the tile number selects the shader's burned variant when it has one.
    ResourceHandle GetTileShader(int block, int column, int row, const std::vector<bool>* burned = nullptr,
                                 int tileNumber = -1) const;
    // The name of the shader collision reads for a tile ("" for none).
    const std::string& GetTileShaderName(int block, int column, int row) const;
    // The object index of a tile (-1 none); handle gets the model (a model change's target first).
    int GetTileObject(int block, int column, int row, const std::vector<ModelChange>* changes,
                      ResourceHandle& handle, int& facing) const;
    ResourceHandle GetObjectHandle(int object) const;
    std::string GetEdgeKindName(int kind) const;
    std::string GetTileName(int index) const;
    std::string GetObjectName(int index) const;
    // The open-edge mask the edge kinds' names imply ("open", "secret", "bottleneck").
    void ComputeOpenEdgeMask(AreaBlock& block) const;

    static int OpenEdgesFromText(const std::string& text, int mask);
    static std::string OpenEdgesToText(int mask);

    // Editing (column and row in level tile coordinates, y upwards).
    AreaBlock* AddBlock();
    void SetTile(AreaBlock& block, int column, int row, const ResourceHandle& shader);
    void SetTileObject(AreaBlock& block, int column, int row, const ResourceHandle& model, int facing);
    void ClearTileObject(AreaBlock& block, int column, int row);
    void AddEdgeKind(const std::string& name);
    void RemoveEdgeKind(const std::string& name);
    // The editor's names for the same operations (block by index; a missing block changes nothing).
    void AddConnectionName(const std::string& name) { AddEdgeKind(name); }
    void DeleteConnectionName(const std::string& name) { RemoveEdgeKind(name); }
    void SetBlockTileTexture(int block, int column, int row, const ResourceHandle& shader);
    void SetBlockTileObject(int block, int column, int row, const ResourceHandle& model, int facing);
    void ClearBlockTileObject(int block, int column, int row);
    // The texture and model of a block's tile with a new reference; none for an empty tile.
    ResourceHandle GetBlockTileTexture(int block, int column, int row) const;
    ResourceHandle GetBlockTileObject(int block, int column, int row, int& facing) const;

    int BlockWidth() const { return m_blockWidth; }
    int BlockHeight() const { return m_blockHeight; }

    bool loaded = false;
    int users = 0;
    std::vector<TileDef> tiles;
    std::vector<ObjectDef> objects;
    std::vector<std::string> edgeKinds;
    int levelEdgeClosed = -1;
    int levelEdgeOpen = -1;
    int levelBottleneck = -1;
    int closed = -1;
    int middleOpen = -1;
    int open = -1;
    int door = -1;
    int wall = -1;
    int bottomOpen = -1;
    int leftOpen = -1;
    int cornerOnly = -1;
    std::vector<int> openEdgeKinds;
    std::vector<AreaBlock*> blocks; // owned
    std::vector<int> closedBlocks;

private:
    // The block's array index of a tile given in level coordinates; -1 outside the block.
    int TileSlot(int column, int row) const;
    bool IsOpenKind(int kind) const;
    float CandidateWeight(const AreaBlock& block, const std::vector<int>& uses, int index, bool allowLimited,
                          const std::vector<float>& typeMults) const;

    // Taken from the game constants when the catalogue is made; each block is this many tiles.
    int m_blockWidth = 1;
    int m_blockHeight = 1;
};
