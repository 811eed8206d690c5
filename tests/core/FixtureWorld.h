// A small world for the position tests: a grid of columns x rows levels (index = row x columns +
// column, rows growing toward +y), plus levels off the grid (hanging below another), installed as
// g_worldLayout with a level size for the scope.
#pragma once

#include "core/WorldPos.h"
#include "core/WorldLayout.h"

#include <array>
#include <string>
#include <vector>

// Answers level queries by arithmetic on the level number and from two arrays that a test fills
// through SetSecret and SetStart. The constructor puts the object and its level size into the
// globals and the destructor puts back what was there, so nested instances must end in reverse
// order of creation. Levels from columns x rows up to the count have no cell and no neighbours,
// but they do have a secret flag and a start position.
class FixtureWorld : public WorldLayout
{
public:
    // The initialiser list saves both globals before the body overwrites them.
    FixtureWorld(int columns, int rows, int offGridLevels, float levelWidth, float levelHeight)
        : m_columns(columns), m_rows(rows), m_count(columns * rows + offGridLevels), m_savedWorld(g_worldLayout),
          m_savedSize(g_worldLevelSize)
    {
        g_worldLayout = this;
        g_worldLevelSize.width = levelWidth;
        g_worldLevelSize.height = levelHeight;
        m_secret.assign(size_t(m_count), false);
        m_start.assign(size_t(m_count), std::array<float, 2>{0.0f, 0.0f});
    }
    ~FixtureWorld() override
    {
        g_worldLayout = m_savedWorld;
        g_worldLevelSize = m_savedSize;
    }
    FixtureWorld(const FixtureWorld&) = delete;
    FixtureWorld& operator=(const FixtureWorld&) = delete;

    int LevelCount() const override { return m_count; }

    int GetLevelNeighbor(int level, int direction) const override
    {
        // Directions 0 to 7 go round the cell from (-1, +1) by way of (+1, 0) at 3 to (-1, 0) at
        // 7.
        static constexpr int kColumnStep[8] = {-1, 0, 1, 1, 1, 0, -1, -1};
        static constexpr int kRowStep[8] = {1, 1, 1, 0, -1, -1, -1, 0};
        if (!OnGrid(level) || direction < 0 || direction > 7)
            return -1;
        const int column = level % m_columns + kColumnStep[direction];
        const int row = level / m_columns + kRowStep[direction];
        // The column needs its own check: with 3 columns, level 2 in direction 3 would otherwise
        // become level 3, the start of the next row.
        if (column < 0 || column >= m_columns || row < 0 || row >= m_rows)
            return -1;
        return row * m_columns + column;
    }

    // As the real world: column and row 0 (section untouched) at or beyond the count.
    void GetLevelGridPosition(int level, LevelGridPosition& out) const override
    {
        if (level >= m_count)
        {
            out.column = 0;
            out.row = 0;
            return;
        }
        out.column = OnGrid(level) ? level % m_columns : -1;
        out.row = OnGrid(level) ? level / m_columns : -1;
        out.sectionLevel = 0;
    }

    // Differs from GetLevelGridPosition at or beyond the count: the cell is -1, -1 there, not 0,
    // 0.
    void GetLevelGridCell(int level, int& column, int& row) const override
    {
        column = OnGrid(level) ? level % m_columns : -1;
        row = OnGrid(level) ? level / m_columns : -1;
    }

    void GetLevelAreaStartPosition(int level, const std::string& name, float& x, float& y) const override
    {
        (void)name;
        const bool inside = level >= 0 && level < m_count;
        x = inside ? m_start[size_t(level)][0] : 0.0f;
        y = inside ? m_start[size_t(level)][1] : 0.0f;
    }

    bool IsSecretLevel(int level) const override
    {
        return level >= 0 && level < m_count && m_secret[size_t(level)];
    }

    // Neither setter checks its range, so the level must lie in 0 to LevelCount() - 1.
    void SetSecret(int level) { m_secret[size_t(level)] = true; }
    void SetStart(int level, float x, float y) { m_start[size_t(level)] = {x, y}; }

private:
    bool OnGrid(int level) const { return level >= 0 && level < m_columns * m_rows; }

    int m_columns;
    int m_rows;
    int m_count;
    std::vector<bool> m_secret;
    std::vector<std::array<float, 2>> m_start;
    WorldLayout* m_savedWorld;
    WorldLevelSize m_savedSize;
};
