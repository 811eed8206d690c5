// Area file texts for the layout tests, in the starter files' two families: rooms (edge kinds
// "closed" and "middleOpen", walls round each block with a two-tile gap where an edge opens) and
// open ground ("open" inside, border kinds on the border), 8 x 8 tiles per block.
#pragma once

#include "core/Strings.h"

#include <string>

namespace worldtest
{
// One block: floor tile 0, wall tile 1 on the walled edges, gaps on the open ones; the tile at
// (column, row from the top) extra gets tile 2 when set.
inline std::string BlockText(const std::string& name, float weight, int openMask, const int edges[4],
                             bool walls, int extraColumn = -1, int extraRow = -1, int extraTile = 2)
{
    std::string out = FormatString("block %s %g %d 0 0 0 0 0 0\n{\n", name.c_str(), double(weight), openMask);
    for (int r = 0; r < 8; ++r)
    {
        for (int c = 0; c < 8; ++c)
        {
            int tile = 0;
            const bool gapCol = c == 3 || c == 4;
            const bool gapRow = r == 3 || r == 4;
            if (walls && ((r == 0 && !(edges[0] && gapCol)) || (r == 7 && !(edges[3] && gapCol)) ||
                          (c == 0 && !(edges[1] && gapRow)) || (c == 7 && !(edges[2] && gapRow))))
                tile = 1;
            if (c == extraColumn && r == extraRow)
                tile = extraTile;
            AppendFormat(out, "%d ", tile);
        }
        out += "\n";
    }
    AppendFormat(out, "%d %d %d %d\n}\n", edges[0], edges[1], edges[2], edges[3]);
    return out;
}

// Sixteen room blocks, one per set of open edges; more openings weigh more. With onlyClosed, just
// the all-closed one.
inline std::string RoomAreaText(bool onlyClosed = false)
{
    std::string out = "3 Tiles/floor Tiles/wall Tiles/water\n2 closed middleOpen\n0\n";
    for (int bits = 0; bits < (onlyClosed ? 1 : 16); ++bits)
    {
        const int edges[4] = {bits & 1, bits >> 1 & 1, bits >> 2 & 1, bits >> 3 & 1};
        const float weights[5] = {0.2f, 0.6f, 1.0f, 1.5f, 2.0f};
        out += BlockText(FormatString("room%d", bits), weights[edges[0] + edges[1] + edges[2] + edges[3]], bits,
                         edges, true);
    }
    return out;
}

// One plain floor block whose four edges are "closed" (kind 0, so it fits inside and at a closed
// border), with a wall tile at (1, 1) and water at (2, 1) counted from the bottom-left.
inline std::string PlainAreaText()
{
    std::string out = "3 Tiles/floor Tiles/wall Tiles/water\n1 closed\n0\n";
    const int edges[4] = {0, 0, 0, 0};
    std::string block = BlockText("plain", 1.0f, 15, edges, false, 1, 6, 1);
    // The water tile: row 6 from the top is row 1 from the bottom.
    size_t rowStart = 0;
    for (int line = 0; line < 2 + 6; ++line)
        rowStart = block.find('\n', rowStart) + 1;
    block[rowStart + 4] = '2';
    out += block;
    return out;
}

// Open ground as the starter files have it: kinds "open" inside, "levelEdgeClosed" on a closed
// border, "levelBottleneck" at a border opening and "closed"; per axis no border, a closed border or
// an opening on one side (25 blocks, a wall row along each border edge with a two-tile gap at an
// opening), and one solid closed block of no weight.
inline std::string GroundAreaText()
{
    std::string out =
        "3 Tiles/floor Tiles/wall Tiles/water\n4 open levelEdgeClosed levelBottleneck closed\n0\n";
    const int axis[5][2] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {0, 2}};
    for (const auto& lr : axis)
        for (const auto& tb : axis)
        {
            const int k[4] = {tb[0], lr[0], lr[1], tb[1]};
            int mask = 0;
            for (int e = 0; e < 4; ++e)
                mask |= k[e] != 1 ? 1 << e : 0;
            AppendFormat(out, "block ground_%d%d%d%d 1 %d 0 0 0 0 0 0\n{\n", k[0], k[1], k[2], k[3], mask);
            for (int r = 0; r < 8; ++r)
            {
                for (int c = 0; c < 8; ++c)
                {
                    const bool gapCol = c == 3 || c == 4;
                    const bool gapRow = r == 3 || r == 4;
                    const bool wall = (r == 0 && k[0] && !(k[0] == 2 && gapCol)) ||
                                      (r == 7 && k[3] && !(k[3] == 2 && gapCol)) ||
                                      (c == 0 && k[1] && !(k[1] == 2 && gapRow)) ||
                                      (c == 7 && k[2] && !(k[2] == 2 && gapRow));
                    out += wall ? "1 " : "0 ";
                }
                out += "\n";
            }
            AppendFormat(out, "%d %d %d %d\n}\n", k[0], k[1], k[2], k[3]);
        }
    out += "block ground_closed 0 0 0 0 0 0 0 0\n{\n";
    for (int r = 0; r < 8; ++r)
        out += "1 1 1 1 1 1 1 1\n";
    return out + "3 3 3 3\n}\n";
}

inline const char* const kTileShaders = R"(
Tiles/floor { sort Tiles { texture Textures/Tiles/floor } }
Tiles/wall { sort Tiles BlocksCollision BlocksSight { texture Textures/Tiles/wall } }
Tiles/water { sort Tiles BlocksCollision { texture Textures/Tiles/water } }
)";
} // namespace worldtest
