// Shared pieces of the layout tests: a resource manager without a loader thread whose "ara" files
// come from inline texts, the inline rule values of a level with a one-unit collision grid, and
// helpers that place levels by hand.
#pragma once

#include "world/WorldTestSupport.h"

#include "content/ResourceManager.h"
#include "content/ShaderBlocking.h"
#include "core/Tokenizer.h"
#include "world/area/AreaResource.h"
#include "world/level/LevelLayout.h"

#include <map>
#include <string>

namespace worldtest
{
// Area files by name from texts (an unknown name gives an empty catalogue), a manager that loads on
// the calling thread, and the shader blocking table of the given shader text.
class LayoutEnvironment
{
public:
    explicit LayoutEnvironment(const std::string& shaderText = "")
        : m_savedManager(g_resourceManager), m_savedShaders(g_shaderBlocking)
    {
        g_resourceManager = &manager;
        g_shaderBlocking = &shaders;
        shaders.Parse(shaderText.data(), int(shaderText.size()));
        manager.RegisterType(
            [this](const std::string& name, char*, int, int) -> Resource*
            {
                AreaResource* area = new AreaResource();
                auto it = texts.find(name);
                if (it != texts.end())
                {
                    Tokenizer t(it->second.data(), int(it->second.size()));
                    area->Parse(t);
                }
                return area;
            },
            nullptr, "ara", kResourceMemoryGeneral, false, "", false);
    }
    ~LayoutEnvironment()
    {
        manager.Stop();
        g_shaderBlocking = m_savedShaders;
        g_resourceManager = m_savedManager;
    }
    LayoutEnvironment(const LayoutEnvironment&) = delete;
    LayoutEnvironment& operator=(const LayoutEnvironment&) = delete;

    std::map<std::string, std::string> texts;
    ShaderBlockingTable shaders;
    ResourceManager manager;

private:
    ResourceManager* m_savedManager;
    ShaderBlockingTable* m_savedShaders;
};

// The inline world data with a collision grid of one unit per cell, grid points half a cell in
// (4 x 4 cells per tile, 256 x 256 per level), collision on and the level size positions use.
class InlineLayoutData : public InlineWorldData
{
public:
    explicit InlineLayoutData(const std::string& text, float gridSize = 1.0f)
        : InlineWorldData(text), m_savedSize(g_worldLevelSize)
    {
        g_worldLevelSize = {256.0f, 256.0f};
        GameData& d = *g_gameData;
        d.GridSize = d.GridWidth = d.GridHeight = gridSize;
        d.GridOffset = d.GridOffsetX = d.GridOffsetY = gridSize / 2.0f;
        d.GridCellsPerTile = int(4.0f / gridSize + 0.5f);
        d.GridCellsPerLevelX = d.GridCellsPerLevelY = 64 * d.GridCellsPerTile;
        d.UseCollision = true;
    }
    ~InlineLayoutData() { g_worldLevelSize = m_savedSize; }
    InlineLayoutData(const InlineLayoutData&) = delete;
    InlineLayoutData& operator=(const InlineLayoutData&) = delete;

private:
    WorldLevelSize m_savedSize;
};

// A level of the world with the given area, appended to its table.
inline Level* AddLayoutLevel(World& world, AreaDefinition* area, int32_t seed)
{
    Level* level = world.NewLevel();
    level->area = area;
    level->seed = seed;
    world.AppendLevel(level);
    area->AddLevel(level);
    return level;
}

// The blocks and the walk bits of every grid cell of a level's layout as text.
inline std::string LayoutDigest(Level& level)
{
    std::string out;
    if (!level.Layout())
        return "none";
    for (int b : level.Layout()->blocks)
        AppendFormat(out, "%d ", b);
    out += "|";
    for (size_t i = 0; i < level.Layout()->blockReached.size(); ++i)
        out += level.Layout()->blockReached[i] ? '1' : '0';
    out += "|";
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            out += level.IsWalkBlocked(x, y) ? '#' : '.';
    return out;
}
} // namespace worldtest
