/*
 * Turns a handful of size keys into the world's scale. Read takes the tile and grid sizes first,
 * derives the grid members, then calls ReadLevelGeometry, which combines those sizes with the
 * level and block tile counts. The helpers keep bad data from overflowing an int or dividing by
 * zero, so a wrong size ends as 0 or a limit value.
 */
#include "gamedata/constants/LevelGeometryConstants.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/LogSystem.h"
#include "core/Strings.h"
#include "gamedata/GameSystemReader.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace
{

// floor(ratio + 0.5), saturated: a tiny grid size must not overflow the int.
int CellsPerTile(float ratio)
{
    // Rounds halves up: a tile of 5 on a grid of 2 gives 2.5, and floor(3.0) makes 3 cells.
    const float cells = std::floor(ratio + 0.5f);
    // The negated test also catches NaN, which fails every ordered comparison and becomes 0.
    // 2147483648 is the first float above the int range, and casting it or infinity to int would
    // be undefined.
    if (!(cells < 2147483648.0f))
        return cells != cells ? 0 : 2147483647;
    return cells <= -2147483648.0f ? -2147483647 - 1 : int(cells);
}

// a x b held to the int range: sizes from the data must not overflow.
int SaturatedProduct(int a, int b)
{
    // Widening before the multiplication matters: 65536 x 65536 is 4294967296, which fits 64 bits
    // and is then cut to 2147483647.
    const int64_t p = int64_t(a) * int64_t(b);
    return int(p > INT32_MAX ? INT32_MAX : (p < INT32_MIN ? INT32_MIN : p));
}

// Also reached for a NaN grid size, since Read tests only for above 0 and equal to 0 before it.
void ReportNegativeGridSize(const GameSystemReader& reader, float gridSize)
{
    const DatabaseEntry* entry = reader.Entry();
    std::string file = "Database";
    // The entry's id divided by the ids per sub-database picks the file to name. Without an entry,
    // a database or a match, the message says just "Database".
    const SubDatabase* subDatabase =
        entry && g_database ? g_database->GetSubDatabase(entry->Id() / Database::kIdsPerSubDatabase)
                            : nullptr;
    if (subDatabase)
        file += "/" + subDatabase->fileName;
    const std::string entryName = entry ? entry->Name() : "GameSystem";
    PrintError(FormatString("%s: %s \"GridSize\" is %g; it must be above 0, values divided by it are 0\n",
                            file.c_str(), entryName.c_str(), double(gridSize)));
}

} // namespace

void LevelGeometryConstants::Read(const GameSystemReader& reader)
{
    TileSize = reader.Float("TileSize");
    TileWidth = TileSize;
    TileHeight = TileSize;

    GridSize = reader.Float("GridSize");
    const float g = GridSize;
    GridWidth = g;
    GridHeight = g;
    // Diagonal of a square cell: a grid size of 3 gives the root of 18, about 4.24.
    GridDiagonal = std::sqrt(g * g + g * g);
    // A grid size of 0 or less is a data error: the values divided by it are 0.
    InverseGridSize = 0.0f;
    // The result of Divide is dropped, so InverseGridSize keeps the 0 set above; only a positive
    // size replaces it.
    if (g > 0.0f)
        InverseGridSize = 1.0f / g;
    else if (g == 0.0f)
        reader.Divide(1.0f, g, "GridSize");
    else
        ReportNegativeGridSize(reader, g);
    HalfGridWidth = g * 0.5f;
    HalfGridHeight = g * 0.5f;
    HalfGridDiagonal = std::sqrt(HalfGridWidth * HalfGridWidth + HalfGridHeight * HalfGridHeight);
    GridOffset = reader.Float("GridOffset");
    GridOffsetX = GridOffset;
    GridOffsetY = GridOffset;

    UnitsPerFoot = reader.Float("UnitsPerFoot");
    // Must stay after the TileSize and GridSize reads, because the level sizes are computed from
    // both.
    ReadLevelGeometry(reader);
}

void LevelGeometryConstants::ReadLevelGeometry(const GameSystemReader& reader)
{
    LevelTileWidth = reader.Count("LevelTileWidth", GameSystemReader::kMaxCount);
    LevelTileHeight = reader.Count("LevelTileHeight", GameSystemReader::kMaxCount);
    BlockTileWidth = reader.Count("BlockTileWidth", GameSystemReader::kMaxCount);
    BlockTileHeight = reader.Count("BlockTileHeight", GameSystemReader::kMaxCount);

    BlocksPerLevelX = reader.DivideInt(LevelTileWidth, BlockTileWidth, "BlockTileWidth");
    BlocksPerLevelY = reader.DivideInt(LevelTileHeight, BlockTileHeight, "BlockTileHeight");
    // Both factors come from the data, so the product is saturated too.
    BlocksPerLevel = SaturatedProduct(BlocksPerLevelX, BlocksPerLevelY);
    // The count becomes a float before the multiplication, so no int product can overflow: 64
    // tiles of 2.5 are 160 units.
    LevelWidth = float(LevelTileWidth) * TileSize;
    LevelHeight = float(LevelTileHeight) * TileSize;
    BlockWidth = float(BlockTileWidth) * TileSize;
    BlockHeight = float(BlockTileHeight) * TileSize;
    HalfLevelWidth = LevelWidth * 0.5f;
    HalfLevelHeight = LevelHeight * 0.5f;

    // A grid size of 0 or less was reported with the grid members.
    GridCellsPerTile = GridSize > 0.0f ? CellsPerTile(TileSize / GridSize) : 0;
    // Built from the rounded cells per tile, not from BlockWidth / GridSize. With 3 cells per
    // tile, a block of 8 tiles has 24 cells, although 40 / 2 would give 20. When GridCellsPerTile
    // is 0, all four counts are 0.
    GridCellsPerBlockX = SaturatedProduct(BlockTileWidth, GridCellsPerTile);
    GridCellsPerBlockY = SaturatedProduct(BlockTileHeight, GridCellsPerTile);
    GridCellsPerLevelX = SaturatedProduct(LevelTileWidth, GridCellsPerTile);
    GridCellsPerLevelY = SaturatedProduct(LevelTileHeight, GridCellsPerTile);
}
