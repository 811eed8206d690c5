// What a level derives from its blocks on demand: tile shaders, tile objects and their placement,
// map tiles, tile render records and the collision grid of walk and sight blocking.
#include "content/ModelResource.h"
#include "content/ShaderBlocking.h"
#include "content/ShaderHandles.h"
#include "core/Random.h"
#include "core/UserVar.h"
#include "core/UserVarSystem.h"
#include "gamedata/GameData.h"
#include "world/World.h"
#include "world/area/AreaDefinition.h"
#include "world/area/AreaResource.h"
#include "world/level/Level.h"
#include "world/level/LevelGeometry.h"
#include "world/level/LevelLayout.h"

#include <algorithm>
#include <cmath>

namespace
{
using Geometry = LevelGeometry;

Geometry Geo()
{
    return CurrentLevelGeometry();
}

// Rounds to the nearest byte and clamps, so 0.25 gives 64, 0.5 gives 128 and 1.0 gives 255.
uint8_t ToByte(float x)
{
    return uint8_t(std::clamp(int(std::floor(x * 255.0f + 0.5f)), 0, 255));
}
} // namespace

// Recomputed from the game data at each call, so nothing here has to be refreshed when that data
// changes. Without game data the result is a default LevelGeometry.
LevelGeometry CurrentLevelGeometry()
{
    LevelGeometry g;
    if (!g_gameData)
        return g;
    const GameData& d = *g_gameData;
    g.blocksX = std::max(0, d.BlocksPerLevelX);
    g.blocksY = std::max(0, d.BlocksPerLevelY);
    // Tiles per block are kept at 1 or more because TileToBlock and CollisionBit divide by them;
    // the level's own counts may be 0, which makes every range check fail.
    g.blockTilesX = std::max(1, d.BlockTileWidth);
    g.blockTilesY = std::max(1, d.BlockTileHeight);
    g.tilesX = std::max(0, d.LevelTileWidth);
    g.tilesY = std::max(0, d.LevelTileHeight);
    // The quotient is rounded, not truncated, so a float result just below a whole number still
    // counts in full: a tile size of 10 with a grid size of 2.5 gives 4 cells.
    g.cellsPerTile = d.GridSize > 0.0f ? std::max(1, int(std::floor(d.TileSize / d.GridSize + 0.5f))) : 1;
    g.cellsX = g.tilesX * g.cellsPerTile;
    g.cellsY = g.tilesY * g.cellsPerTile;
    g.blockCellsX = g.blockTilesX * g.cellsPerTile;
    g.blockCellsY = g.blockTilesY * g.cellsPerTile;
    return g;
}

// Returns false for a position outside the level, but column and row then still hold the computed
// cell; only index stays -1. They remain 0 when there is no game data or a block has no size.
bool BlockCellAt(const WorldPos2& position, int& column, int& row, int& index)
{
    column = row = 0;
    index = -1;
    if (!g_gameData || g_gameData->BlockWidth <= 0.0f || g_gameData->BlockHeight <= 0.0f)
        return false;
    // Floor sends a position just below zero to column -1, which the range check rejects;
    // truncation would put it in column 0.
    column = int(std::floor(position.x / g_gameData->BlockWidth));
    row = int(std::floor(position.y / g_gameData->BlockHeight));
    const LevelGeometry g = CurrentLevelGeometry();
    if (column < 0 || row < 0 || column >= g.blocksX || row >= g.blocksY)
        return false;
    index = g_gameData->GetBlockIndex(position);
    return true;
}

// Turns one corner's four votes into two sets of bytes. A share is the layer's part of all four
// votes; a weight is its part of the votes counted so far, so laying each layer over the previous
// ones by its weight ends in the right shares. Votes {2, 1, 1} give weights 255, 85, 64 and shares
// 128, 64, 64.
void ComputeCornerBlend(const std::vector<int>& votes, std::vector<uint8_t>& weights, std::vector<uint8_t>& shares)
{
    weights.assign(votes.size(), 0);
    shares.assign(votes.size(), 0);
    int upTo = 0;
    for (size_t k = 0; k < votes.size(); ++k)
    {
        upTo += votes[k];
        shares[k] = ToByte(float(votes[k]) / 4.0f);
        // A layer without votes keeps weight 0, and the skip also avoids dividing by zero while no
        // vote has been counted.
        if (votes[k] <= 0)
            continue;
        weights[k] = k == 0 ? 255 : ToByte(float(votes[k]) / float(upTo));
    }
}

// Splits a level tile into its block and the tile within that block. Floor keeps the inner part
// non-negative for negative input: with 8 tiles per block, column -1 is block -1, inner column 7.
void Level::TileToBlock(int column, int row, int& blockColumn, int& blockRow, int& inColumn, int& inRow)
{
    const Geometry g = Geo();
    blockColumn = int(std::floor(float(column) / float(g.blockTilesX)));
    blockRow = int(std::floor(float(row) / float(g.blockTilesY)));
    inColumn = column - blockColumn * g.blockTilesX;
    inRow = row - blockRow * g.blockTilesY;
}

// Resolves the tile through its block's area. The burned list is indexed by the level-wide tile,
// so that index is passed along with the position inside the block.
ResourceHandle Level::GetTileResource(int column, int row, const std::vector<bool>* burned)
{
    EnsureLayout();
    const Geometry g = Geo();
    if (!IsLayoutGenerated() || column < 0 || row < 0 || column >= g.tilesX || row >= g.tilesY)
        return ResourceHandle();
    int bc, br, ic, ir;
    TileToBlock(column, row, bc, br, ic, ir);
    const AreaResource* a = GetTileAreaResource(bc + br * g.blocksX);
    if (!a)
        return ResourceHandle();
    return a->GetTileShader(GetBlock(bc, br), ic, ir, burned, column + row * g.tilesX);
}

// Being const, this does not call EnsureLayout: before the layout is generated it returns the
// empty name. The name is returned by reference, hence the static empty string.
const std::string& Level::GetTileShaderName(int column, int row) const
{
    static const std::string kNone;
    const Geometry g = Geo();
    if (!IsLayoutGenerated() || column < 0 || row < 0 || column >= g.tilesX || row >= g.tilesY)
        return kNone;
    int bc, br, ic, ir;
    TileToBlock(column, row, bc, br, ic, ir);
    const int cell = bc + br * g.blocksX;
    // A fixed area that was not generated shows the same fixedBlock in every block cell, the same
    // choice BuildBlockCollision makes.
    const AreaResource* a = layout->fixedArea && !layout->fixedAreaGenerated ? layout->fixedArea
                                                                            : GetTileAreaResource(cell);
    const int block = layout->fixedArea && !layout->fixedAreaGenerated ? layout->fixedBlock : GetBlock(bc, br);
    return a ? a->GetTileShaderName(block, ic, ir) : kNone;
}

// Returns the object's index within the area of the tile's block, or -1 for none. The early exits
// leave facing untouched, so callers set it beforehand.
int Level::GetTileObject(int column, int row, ResourceHandle& handle, int& facing)
{
    // Released before any check, so a handle from an earlier call can't survive a -1 result.
    handle.Release();
    EnsureLayout();
    const Geometry g = Geo();
    if (!IsLayoutGenerated() || column < 0 || row < 0 || column >= g.tilesX || row >= g.tilesY)
        return -1;
    int bc, br, ic, ir;
    TileToBlock(column, row, bc, br, ic, ir);
    const AreaResource* a = GetTileAreaResource(bc + br * g.blocksX);
    return a ? a->GetTileObject(GetBlock(bc, br), ic, ir, &layout->modelChanges, handle, facing) : -1;
}

// Rolls a tile object's rotation and scale on the first request and keeps them in the layout, so
// the object doesn't change between calls; later calls return the stored values whatever facing
// they pass. The pointer refers into the layout's vector. A tile without an object gives null.
const TileObjectPlacement* Level::GetTileObjectPlacement(int column, int row, int facing)
{
    ResourceHandle model;
    int objectFacing = 0;
    if (GetTileObject(column, row, model, objectFacing) < 0)
        return nullptr;
    const Geometry g = Geo();
    if (layout->tileObjectPlacement.empty())
        layout->tileObjectPlacement.assign(size_t(g.tilesX * g.tilesY), TileObjectPlacement());
    TileObjectPlacement& p = layout->tileObjectPlacement[size_t(column + row * g.tilesX)];
    if (p.done)
        return &p;
    p.done = true;
    const ModelResource* m = model.IsValid() ? model.As<ModelResource>() : nullptr;
    // A draw of 0.6 gives 4.8 and so rotation 4; the min keeps a draw of 1.0 from yielding 8.
    if (m && m->m_randomRotation)
        p.rotation = std::min(7, int(g_random->Float(0) * 8.0f));
    else
        p.rotation = facing;
    p.scale = 1.0f;
    if (m)
        p.scale = m->m_hasRandomScale
                      ? m->m_randomScaleMin + g_random->Float(0) * (m->m_randomScaleMax - m->m_randomScaleMin)
                      : m->m_scale;
    p.unit = 1.0f;
    return &p;
}

// A walk-blocked tile shows the default map shader if its block was not reached, otherwise the map
// shader of the object covering it. Everything else falls through to the ground shader.
ResourceHandle Level::GetMapTileShader(int column, int row)
{
    const Geometry g = Geo();
    // The collision query comes first because it may build the block, which fills mapObject as a
    // side effect. It also answers true when no layout exists, so the second test is needed before
    // the layout is read.
    if (IsWalkBlocked(column * g.cellsPerTile + 1, row * g.cellsPerTile + 1) && IsLayoutGenerated())
    {
        int bc, br, ic, ir;
        TileToBlock(column, row, bc, br, ic, ir);
        if (!layout->blockReached.empty() && !IsBlockReached(bc, br))
            return area ? area->DefaultMapShader : ResourceHandle();
        const size_t tile = size_t(column + row * g.tilesX);
        if (tile < layout->mapObject.size() && layout->mapObject[tile] >= 0)
        {
            // The object index only has meaning in the area of the block that placed it, and a
            // model can reach into a neighbouring block, so that block is looked up rather than
            // the tile's own.
            const AreaResource* a = GetTileAreaResource(layout->mapObjectBlock[tile]);
            ResourceHandle model = a ? a->GetObjectHandle(layout->mapObject[tile]) : ResourceHandle();
            if (const ModelResource* m = model.IsValid() ? model.As<ModelResource>() : nullptr)
            {
                ResourceHandle shader = m->m_useDefaultMapShader && area ? area->DefaultMapShader : m->m_mapShader;
                if (shader.IsValid())
                    return shader;
            }
        }
    }
    // A missing variable counts as switched on.
    const UserVar* draw = g_userVarSystem ? g_userVarSystem->Find("r_drawTiles") : nullptr;
    if (!draw || draw->GetInt() != 0)
        return GetTileResource(column, row);
    return ResourceHandle(); // the graphics system draws its default texture for none
}

// Builds the tile's ground blend on first use and caches it. The pointer refers into the layout's
// tileRender: InvalidateTileRender resets the record behind it and ResetGroundDetail destroys it.
const TileRenderRecord* Level::GetTileRenderRecord(int column, int row)
{
    EnsureLayout();
    const Geometry g = Geo();
    if (!IsLayoutGenerated() || column < 0 || row < 0 || column >= g.tilesX || row >= g.tilesY)
        return nullptr;
    if (layout->tileRender.empty())
        layout->tileRender.resize(size_t(g.tilesX * g.tilesY));
    TileRenderRecord& record = layout->tileRender[size_t(column + row * g.tilesX)];
    if (record.built)
        return &record;

    // The nine ground shaders around the tile, row + 1 first; the own one is position 4.
    ResourceHandle around[9];
    for (int dy = 1, n = 0; dy >= -1; --dy)
        for (int dx = -1; dx <= 1; ++dx, ++n)
        {
            const int c = column + dx;
            const int r = row + dy;
            // The owner can also supply tiles beyond this level's edges, so blending continues
            // there. In the other branch, tiles outside the level stay empty handles.
            if (!layout->fixedArea && owner)
                owner->GetWrappedTileResource(index, c, r, around[n], true, false);
            else if (c >= 0 && r >= 0 && c < g.tilesX && r < g.tilesY)
                around[n] = layout->fixedAreaGenerated ? GetTileResource(c, r) : ResourceHandle();
        }
    const ResourceHandle& own = around[4];
    const ShaderBlockingFlags* ownFlags = g_shaderBlocking ? g_shaderBlocking->Find(own.GetName()) : nullptr;
    int layerOf[9];
    std::vector<int> layers;
    for (int n = 0; n < 9; ++n)
    {
        // A neighbour counts as the tile's own shader unless the test below finds that both allow
        // blending and that they differ in group or name.
        int h = own.Index();
        const ShaderBlockingFlags* f =
            around[n].IsValid() && g_shaderBlocking ? g_shaderBlocking->Find(around[n].GetName()) : nullptr;
        if (n != 4 && f && ownFlags && f->blendingAllowed && ownFlags->blendingAllowed &&
            !(f->blendGroup == ownFlags->blendGroup && around[n].GetName() == own.GetName()))
            h = around[n].Index();
        layerOf[n] = h;
        if (std::find(layers.begin(), layers.end(), h) == layers.end())
            layers.push_back(h);
    }
    // Sorting makes the order independent of where the neighbours lie; the swap then puts the own
    // shader at the bottom. Indices {3, 5, 9} with 9 as the own one become {9, 5, 3}. The own
    // index is always found, because position 4 adds it.
    std::sort(layers.begin(), layers.end());
    auto ownAt = std::find(layers.begin(), layers.end(), own.Index());
    std::iter_swap(layers.begin(), ownAt);
    // From here layerOf holds positions in layers instead of resource indices, so it can index the
    // votes.
    for (int& l : layerOf)
        l = int(std::find(layers.begin(), layers.end(), l) - layers.begin());
    // One layer: the own shader, with as many layers as it has textures; several: their blend.
    size_t layerCount = layers.size();
    if (layers.size() == 1)
    {
        record.shader = own;
        layerCount = own.IsValid() && ownFlags ? size_t(std::max(1, ownFlags->textureLayers)) : 1;
    }
    else
    {
        // The components must keep the order of layers, since weights and shares are stored by
        // that position.
        std::vector<ResourceHandle> components(layers.size());
        for (size_t i = 0; i < layers.size(); ++i)
            for (const ResourceHandle& h : around)
                if (h.Index() == layers[i])
                    components[i] = h;
        ShaderHandles::RequestBlendShader(components, record.shader);
    }
    // Corner c meets the tile, its column neighbour, its row neighbour and the diagonal one.
    static const int kCornerTiles[TileRenderRecord::kCorners][4] = {
        {4, 3, 1, 0}, {4, 5, 1, 2}, {4, 5, 7, 8}, {4, 3, 7, 6}};
    for (int c = 0; c < TileRenderRecord::kCorners; ++c)
    {
        // Each corner's four tiles include the own one, so layer 0 always has a vote and weight
        // 255. Two own and two foreign tiles give votes {2, 2}, weights 255 and 128. With a single
        // shader all four votes go to layer 0 and its further texture layers get 0.
        std::vector<int> votes(layerCount, 0);
        for (int n : kCornerTiles[c])
            votes[size_t(layerOf[n])] += 1;
        ComputeCornerBlend(votes, record.weights[c], record.shares[c]);
    }
    record.built = true;
    return &record;
}

// A record depends on the eight tiles around it, so a changed ground tile must reset the 3 by 3
// square; singleTile limits this to the tile itself. Tiles outside the level are skipped.
void Level::InvalidateTileRender(int column, int row, bool singleTile)
{
    const Geometry g = Geo();
    if (!layout || layout->tileRender.empty())
        return;
    for (int r = row - (singleTile ? 0 : 1); r <= row + (singleTile ? 0 : 1); ++r)
        for (int c = column - (singleTile ? 0 : 1); c <= column + (singleTile ? 0 : 1); ++c)
            if (c >= 0 && r >= 0 && c < g.tilesX && r < g.tilesY)
                layout->tileRender[size_t(c + r * g.tilesX)] = TileRenderRecord();
}

// Drops all render records, to be rebuilt on request, and has the own slot's area apply its ground
// detail again.
void Level::ResetGroundDetail()
{
    if (!layout)
        return;
    layout->tileRender.clear();
    if (AreaResource* a = GetSlotArea(LevelLayout::kOwnSlot))
        a->ApplyGroundDetail();
}

// ---------------------------------------------------------------------------------------------------
// Collision

bool Level::IsWalkBlocked(int x, int y)
{
    return CollisionBit(x, y, false);
}

bool Level::IsSightBlocked(int x, int y)
{
    return CollisionBit(x, y, true);
}

// Takes cell coordinates, not tiles, and builds a block's collision the first time one of its
// cells is asked for. It does not generate the layout; until that exists, everything is blocked.
bool Level::CollisionBit(int x, int y, bool sight)
{
    const Geometry g = Geo();
    // Outside the grid there is no bit to read: sight blocks there as walking does.
    if (!IsLayoutGenerated() || x < 0 || y < 0 || x >= g.cellsX || y >= g.cellsY)
        return true;
    const int bc = x / g.blockCellsX;
    const int br = y / g.blockCellsY;
    if (!IsBlockInLayout(bc, br))
        return true;
    // An empty blockReached list means that reachability doesn't restrict anything.
    if (!layout->blockReached.empty() && !IsBlockReached(bc, br))
        return true;
    if (!sight && layout->fixedArea && !layout->fixedAreaGenerated && (bc != 0 || br != 0))
        return true; // the editor previews one block
    if (!layout->blockCollisionBuilt[size_t(bc + br * g.blocksX)])
        BuildBlockCollision(bc, br);
    const size_t i = size_t(x + y * g.cellsX);
    return sight ? layout->sightBlocked[i] : layout->walkBlocked[i];
}

// Adds the blocking of one block from three sources: closed level edges, object models and ground
// shaders. It only sets bits and never clears them, so a rebuild needs InvalidateCollision first.
void Level::BuildBlockCollision(int c, int r)
{
    const Geometry g = Geo();
    if (!layout || c < 0 || r < 0 || c >= g.blocksX || r >= g.blocksY)
        return;
    const int cell = c + r * g.blocksX;
    const int B = g.cellsPerTile;
    const int x0 = c * g.blockTilesX * B;
    const int y0 = r * g.blockTilesY * B;
    const int w = g.blockTilesX * B;
    const int h = g.blockTilesY * B;
    // Bounds are those of the level, not the block, so a model may mark cells in a neighbouring
    // block.
    auto mark = [&](int x, int y, bool walk, bool sight)
    {
        if (x < 0 || y < 0 || x >= g.cellsX || y >= g.cellsY)
            return;
        const size_t i = size_t(x + y * g.cellsX);
        if (walk)
            layout->walkBlocked[i] = true;
        if (sight)
            layout->sightBlocked[i] = true;
    };

    const AreaResource* a;
    int block;
    if (layout->fixedAreaGenerated)
    {
        a = layout->fixedArea;
        block = GetBlock(c, r);
    }
    else if (layout->fixedArea)
    {
        a = layout->fixedArea;
        block = layout->fixedBlock;
    }
    else
    {
        a = GetTileAreaResource(cell);
        block = GetBlock(c, r);
    }

    // Closes the outer border with a line one cell thick, except where an edge is joined or at the
    // one block given by edgeOpening. Edges are numbered 1 for the first column, 2 for the last
    // column, 3 for the first row and 0 for the last. With edgeOpening[1] at 2, block row 2 stays
    // open in the first column.
    if (!layout->fixedArea && !(area && area->CanOpenEdges))
    {
        const int lastColumn = GetWidthInBlocks() - 1;
        const int lastRow = GetHeightInBlocks() - 1;
        auto walled = [&](int edge, int along)
        { return edgeState[edge] != leveledge::kJoined && along != edgeOpening[edge]; };
        if (c == 0 && walled(1, r))
            for (int y = y0; y < y0 + h; ++y)
                mark(x0, y, true, true);
        if (c == lastColumn && walled(2, r))
            for (int y = y0; y < y0 + h; ++y)
                mark(x0 + w - 1, y, true, true);
        if (r == 0 && walled(3, c))
            for (int x = x0; x < x0 + w; ++x)
                mark(x, y0, true, true);
        if (r == lastRow && walled(0, c))
            for (int x = x0; x < x0 + w; ++x)
                mark(x, y0 + h - 1, true, true);
    }

    if (a)
        for (int ty = 0; ty < g.blockTilesY; ++ty)
            for (int tx = 0; tx < g.blockTilesX; ++tx)
            {
                ResourceHandle model;
                int facing = 0;
                const int object = a->GetTileObject(block, tx, ty, &layout->modelChanges, model, facing);
                const ModelResource* m = object >= 0 && model.IsValid() ? model.As<ModelResource>() : nullptr;
                if (m && !m->m_collisionGrid.empty())
                {
                    // A collision size below 1 stands for one whole tile.
                    int fw = m->m_collisionWidth >= 1 ? m->m_collisionWidth : B;
                    int fh = m->m_collisionHeight >= 1 ? m->m_collisionHeight : B;
                    int ox = m->m_collisionGridOffset[0];
                    int oy = m->m_collisionGridOffset[1];
                    // At these facings the footprint lies on its side, so a 4 by 2 grid covers 2
                    // by 4 cells and its offsets trade places too.
                    if (facing == 2 || facing == 6)
                    {
                        std::swap(fw, fh);
                        std::swap(ox, oy);
                    }
                    const bool map = !layout->fixedArea && (m->m_mapShader.IsValid() || m->m_useDefaultMapShader);
                    for (int fy = 0; fy < fh; ++fy)
                        for (int fx = 0; fx < fw; ++fx)
                        {
                            if (!m->IsCollisionCell(facing, fx, fy))
                                continue;
                            const int gx = x0 + tx * B + ox + fx;
                            const int gy = y0 + ty * B + oy + fy;
                            // Checked here as well as in mark, because the tile index below would
                            // be wrong for a cell outside the grid.
                            if (gx < 0 || gy < 0 || gx >= g.cellsX || gy >= g.cellsY)
                                continue;
                            mark(gx, gy, true, m->m_blocksSight);
                            if (map)
                            {
                                // The tile under the cell, which need not be the object's own:
                                // with 4 cells per tile and 32 tiles per row, cell (9, 5) is tile
                                // 2 + 1 * 32 = 34. If several objects cover a tile, the last one
                                // written stays.
                                const size_t tile = size_t(gx / B + (gy / B) * g.tilesX);
                                if (tile < layout->mapObject.size())
                                {
                                    layout->mapObject[tile] = object;
                                    layout->mapObjectBlock[tile] = cell;
                                }
                            }
                        }
                }
                const std::string& shaderName = a->GetTileShaderName(block, tx, ty);
                const ShaderBlockingFlags* f =
                    shaderName.empty() || !g_shaderBlocking ? nullptr : g_shaderBlocking->Find(shaderName);
                // A blocking ground shader covers all cells of its tile, in addition to whatever
                // the object marked.
                if (f && (f->blocksCollision || f->blocksSight))
                    for (int gy = 0; gy < B; ++gy)
                        for (int gx = 0; gx < B; ++gx)
                            mark(x0 + tx * B + gx, y0 + ty * B + gy, f->blocksCollision, f->blocksSight);
            }
    // Set even when the block has no area, so CollisionBit doesn't build it again on each query.
    layout->blockCollisionBuilt[size_t(cell)] = true;
}

// Clears the whole level at once: models can mark cells across block borders, so wiping a single
// block could lose marks made by a neighbour that still counts as built.
void Level::InvalidateCollision()
{
    if (!layout)
        return;
    std::fill(layout->blockCollisionBuilt.begin(), layout->blockCollisionBuilt.end(), false);
    std::fill(layout->walkBlocked.begin(), layout->walkBlocked.end(), false);
    std::fill(layout->sightBlocked.begin(), layout->sightBlocked.end(), false);
}
