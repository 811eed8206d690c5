// The scale of the world: tiles, the movement grid, units per foot, and the level and block sizes
// derived from them.
#pragma once

class GameSystemReader;

struct LevelGeometryConstants
{
    float TileSize = 0.0f;
    float TileWidth = 0.0f;
    float TileHeight = 0.0f;
    float GridSize = 0.0f;
    float GridWidth = 0.0f;
    float GridHeight = 0.0f;
    float GridDiagonal = 0.0f;
    float InverseGridSize = 0.0f; // 0 (and an error in the log) unless the data gives a positive grid size
    float HalfGridWidth = 0.0f;
    float HalfGridHeight = 0.0f;
    float HalfGridDiagonal = 0.0f;
    float GridOffset = 0.0f;
    float GridOffsetX = 0.0f;
    float GridOffsetY = 0.0f;
    float UnitsPerFoot = 0.0f;

    int LevelTileWidth = 0;
    int LevelTileHeight = 0;
    int BlockTileWidth = 0;
    int BlockTileHeight = 0;
    int BlocksPerLevelX = 0; // 0 (and an error in the log) when a block size is 0
    int BlocksPerLevelY = 0;
    int BlocksPerLevel = 0;
    float LevelWidth = 0.0f;
    float LevelHeight = 0.0f;
    float BlockWidth = 0.0f;
    float BlockHeight = 0.0f;
    float HalfLevelWidth = 0.0f;
    float HalfLevelHeight = 0.0f;
    int GridCellsPerTile = 0; // tiles are made of whole grid cells
    int GridCellsPerBlockX = 0;
    int GridCellsPerBlockY = 0;
    int GridCellsPerLevelX = 0;
    int GridCellsPerLevelY = 0;

    void Read(const GameSystemReader& reader);
    // The level and block sizes from "LevelTileWidth", "LevelTileHeight", "BlockTileWidth" and
    // "BlockTileHeight" and the tile and grid sizes already read.
    void ReadLevelGeometry(const GameSystemReader& reader);
};
