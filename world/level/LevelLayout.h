// The ground of a level while somebody uses it: the chosen blocks with their sources and reach, the
// area files they come from, and everything derived from them on demand (collision grid, tile
// objects' placement, map tiles, tile render records) plus the display data of an activated layout
// (backgrounds, screen layers, model changes). Nothing of it is saved or sent: every side builds it
// again from the level's seed.
#pragma once

#include "content/ResourceManager.h"
#include "gamedata/BackgroundElement.h"
#include "world/area/AreaDefinition.h"

#include <cstdint>
#include <memory>
#include <vector>

class AreaResource;

struct TileObjectPlacement
{
    int rotation = 0; // 0 to 7
    float scale = 1.0f;
    float unit = 1.0f;
    bool done = false;
};

// How a tile blends into the tiles around it: one shader (a combined one where shaders meet) and per
// corner the relative weight and the share of each layer.
struct TileRenderRecord
{
    static constexpr int kCorners = 4;
    ResourceHandle shader;
    std::vector<uint8_t> weights[kCorners];
    std::vector<uint8_t> shares[kCorners];
    bool built = false;
};

struct LevelLayout
{
    static constexpr int kAreaSlots = 9; // 0-7 the neighbours' area files, 8 the level's own
    static constexpr int kOwnSlot = 8;

    bool generated = false;
    bool activated = false;
    bool activeWanted = true;
    ResourceHandle areaHandles[kAreaSlots];
    AreaResource* fixedArea = nullptr; // the level editor's
    int fixedBlock = -1;
    bool fixedAreaGenerated = false;
    std::vector<int> blocks;       // per block cell, -1 empty
    std::vector<int> blockSources; // per block cell, neighbour slot or -1 for the own area
    std::vector<bool> blockReached;
    std::vector<int> blockUses; // per block of the area file
    int users = 0;
    int activeUsers = 0;
    std::vector<TileRenderRecord> tileRender;
    // Per tile: the object whose model gives the tile its map shader and that object's block cell.
    // Wide enough for any object list or block grid (-1 none).
    std::vector<int32_t> mapObject;
    std::vector<int32_t> mapObjectBlock;
    std::vector<TileObjectPlacement> tileObjectPlacement;
    std::vector<bool> walkBlocked; // per grid cell
    std::vector<bool> sightBlocked;
    std::vector<bool> blockCollisionBuilt; // per block cell
    std::vector<std::unique_ptr<BackgroundElement>> backgrounds;
    std::vector<ResourceHandle> screenLayerTextures;
    std::vector<bool> screenLayerForeground;
    std::vector<float> screenLayerSize;
    std::vector<float> screenLayerAlpha;
    std::vector<float> screenLayerScrollSpeed;
    std::vector<ModelChange> modelChanges; // toHandle holds a reference while the layout is activated
};

// Byte weights of a tile corner from the layers' votes (four tiles meet at a corner): shares are
// votes / 4; the relative weight of layer 0 is 255 when it has votes, of layer k its votes over the
// votes of layers 0 to k.
void ComputeCornerBlend(const std::vector<int>& votes, std::vector<uint8_t>& weights, std::vector<uint8_t>& shares);
