// The working grid of world generation: the level in each cell and, per row, the free columns left
// and right of the levels entered and the columns that sections placed levels in.
#pragma once

#include <cstddef>
#include <vector>

class Level;

struct LevelGrid
{
    // Free-column markers of a row.
    static constexpr int kEmptyRow = -1;
    static constexpr int kNoFreeColumn = -2; // the free column would leave the grid; stays so

    LevelGrid(int width_, int height_);

    bool Contains(int column, int row) const { return column >= 0 && column < width && row >= 0 && row < height; }
    Level* At(int column, int row) const { return Contains(column, row) ? cells[std::size_t(row * width + column)] : nullptr; }
    void Set(int column, int row, Level* level);
    // Widens the row's free columns (and with sectionFlag its section columns) to hold the column.
    void Enter(int column, int row, bool sectionFlag);
    // The free column as a candidate: an empty row's middle column; kNoFreeColumn stays.
    int LeftCandidate(int row) const;
    int RightCandidate(int row) const;

    int width = 0;
    int height = 0;
    int usedRows = 1;
    std::vector<Level*> cells; // row-major, not owned
    std::vector<int> rowLeftFree;
    std::vector<int> rowRightFree;
    std::vector<int> rowMinColumn;
    std::vector<int> rowMaxColumn;
};
