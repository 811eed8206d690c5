// The level geometry of the game constants in the units the layout code counts in: blocks, tiles
// and collision grid cells (B per tile side, B = floor(TileSize / GridSize + 0.5)).
#pragma once

struct LevelGeometry
{
    int blocksX = 0;
    int blocksY = 0;
    int blockTilesX = 1;
    int blockTilesY = 1;
    int tilesX = 0;
    int tilesY = 0;
    int cellsPerTile = 1;
    int cellsX = 0;
    int cellsY = 0;
    int blockCellsX = 1;
    int blockCellsY = 1;
};

// From g_gameData; all 0 (one cell per tile) without it.
LevelGeometry CurrentLevelGeometry();

struct WorldPos2;

// The block cell under a position of its level: floor(x / block width), floor(y / block height) and
// the block index column + row x BlocksX; false (index -1) for a position beyond the level's blocks.
bool BlockCellAt(const WorldPos2& position, int& column, int& row, int& index);
