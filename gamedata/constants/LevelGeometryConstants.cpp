#include "gamedata/constants/LevelGeometryConstants.h"

#include "gamedata/GameSystemReader.h"

#include <cmath>

void LevelGeometryConstants::Read(const GameSystemReader& reader)
{
    TileSize = reader.Float("TileSize");
    TileWidth = TileSize;
    TileHeight = TileSize;

    GridSize = reader.Float("GridSize");
    const float g = GridSize;
    GridWidth = g;
    GridHeight = g;
    GridDiagonal = std::sqrt(g * g + g * g);
    InverseGridSize = reader.Divide(1.0f, g, "GridSize");
    HalfGridWidth = g * 0.5f;
    HalfGridHeight = g * 0.5f;
    HalfGridDiagonal = std::sqrt(HalfGridWidth * HalfGridWidth + HalfGridHeight * HalfGridHeight);
    GridOffset = reader.Float("GridOffset");
    GridOffsetX = GridOffset;
    GridOffsetY = GridOffset;

    UnitsPerFoot = reader.Float("UnitsPerFoot");
    ReadLevelGeometry(reader);
}

void LevelGeometryConstants::ReadLevelGeometry(const GameSystemReader& reader)
{
    LevelTileWidth = reader.Int("LevelTileWidth");
    LevelTileHeight = reader.Int("LevelTileHeight");
    BlockTileWidth = reader.Int("BlockTileWidth");
    BlockTileHeight = reader.Int("BlockTileHeight");

    BlocksPerLevelX = reader.DivideInt(LevelTileWidth, BlockTileWidth, "BlockTileWidth");
    BlocksPerLevelY = reader.DivideInt(LevelTileHeight, BlockTileHeight, "BlockTileHeight");
    BlocksPerLevel = BlocksPerLevelX * BlocksPerLevelY;
    LevelWidth = float(LevelTileWidth) * TileSize;
    LevelHeight = float(LevelTileHeight) * TileSize;
    BlockWidth = float(BlockTileWidth) * TileSize;
    BlockHeight = float(BlockTileHeight) * TileSize;
    HalfLevelWidth = LevelWidth * 0.5f;
    HalfLevelHeight = LevelHeight * 0.5f;

    // A zero grid size was reported with the grid members.
    GridCellsPerTile = GridSize != 0.0f ? int(std::floor(TileSize / GridSize + 0.5f)) : 0;
    GridCellsPerBlockX = BlockTileWidth * GridCellsPerTile;
    GridCellsPerBlockY = BlockTileHeight * GridCellsPerTile;
    GridCellsPerLevelX = LevelTileWidth * GridCellsPerTile;
    GridCellsPerLevelY = LevelTileHeight * GridCellsPerTile;
}
