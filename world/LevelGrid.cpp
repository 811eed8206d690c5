/*
 * Stores level pointers by cell and tracks for each row the nearest free column on either side of
 * what was entered. Set fills cells and Enter updates the row data; neither calls the other, so a
 * caller that needs both makes both calls.
 */
#include "world/LevelGrid.h"

#include <algorithm>

LevelGrid::LevelGrid(int width_, int height_)
    : width(std::max(0, width_)), height(std::max(0, height_)), cells(size_t(width) * size_t(height), nullptr),
      rowLeftFree(size_t(height), kEmptyRow), rowRightFree(size_t(height), kEmptyRow),
      rowMinColumn(size_t(height), -1), rowMaxColumn(size_t(height), -1)
{
}

void LevelGrid::Set(int column, int row, Level* level)
{
    if (Contains(column, row))
        cells[size_t(row * width + column)] = level;
}

void LevelGrid::Enter(int column, int row, bool sectionFlag)
{
    if (row < 0 || row >= height)
        return;
    const size_t r = size_t(row);
    usedRows = std::max(usedRows, row + 1);
    int& left = rowLeftFree[r];
    // In a row 10 wide, entering column 5 gives left 4 and right 6; entering 4 next moves left to
    // 3 and leaves right at 6. Column 0 needs its own marker, since 0 - 1 would equal kEmptyRow.
    if (left != kNoFreeColumn && (left == kEmptyRow || left >= column))
        left = column - 1 < 0 ? kNoFreeColumn : column - 1;
    int& right = rowRightFree[r];
    if (right != kNoFreeColumn && (right == kEmptyRow || right <= column))
        right = column + 1 >= width ? kNoFreeColumn : column + 1;
    if (sectionFlag)
    {
        rowMinColumn[r] = rowMinColumn[r] == -1 ? column : std::min(rowMinColumn[r], column);
        rowMaxColumn[r] = rowMaxColumn[r] == -1 ? column : std::max(rowMaxColumn[r], column);
    }
}

int LevelGrid::LeftCandidate(int row) const
{
    if (row < 0 || row >= height)
        return kNoFreeColumn;
    const int v = rowLeftFree[size_t(row)];
    return v == kEmptyRow ? width / 2 : v;
}

int LevelGrid::RightCandidate(int row) const
{
    if (row < 0 || row >= height)
        return kNoFreeColumn;
    const int v = rowRightFree[size_t(row)];
    return v == kEmptyRow ? width / 2 : v;
}
