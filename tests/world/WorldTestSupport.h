// Shared pieces of the world tests: a world installed as g_world with its own random streams, a
// text digest of everything generation decides about the level table, and the starter content
// with a name generator.
#pragma once

#include "content/NameGenerator.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "gamedata/StarterGameData.h"
#include "world/World.h"
#include "world/area/AreaDefinition.h"
#include "world/level/Level.h"

#include <gtest/gtest.h>

#include <string>

namespace worldtest
{
// g_world and g_random for a scope.
class ScopedWorld
{
public:
    explicit ScopedWorld(uint32_t generalSeed = 1) : m_savedWorld(g_world), m_savedRandom(g_random)
    {
        for (int s = 0; s < kRandomStreamCount; ++s)
            random.Seed(s, generalSeed + uint32_t(s) * 7919u);
        g_random = &random;
        g_world = &world;
    }
    ~ScopedWorld()
    {
        g_world = m_savedWorld;
        g_random = m_savedRandom;
    }
    ScopedWorld(const ScopedWorld&) = delete;
    ScopedWorld& operator=(const ScopedWorld&) = delete;

    // Generates as the client does, from two fixed seeds (secret levels included).
    void Generate(const std::string& worldName, const std::string& sizeName, int32_t seed, int32_t second,
                  int difficulty = 0, int extra = 0, int mask = 0)
    {
        world.worldSeed = seed;
        world.secondSeed = second;
        world.requestedWorldSizeId = -1;
        world.Generate(worldName, sizeName, difficulty, extra, mask);
        world.secretSeed = seed ^ second;
        world.CreateSecretLevels();
    }

    Random random;
    World world;

private:
    World* m_savedWorld;
    Random* m_savedRandom;
};

// One line per level: area entry, cell, depth, seed, monster level, name, neighbours, edges, openings,
// gates and map position; then the world's own results.
inline std::string Digest(World& world)
{
    std::string out;
    for (int i = 0; i < world.LevelCount(); ++i)
    {
        Level* l = world.GetLevel(i);
        if (!l)
        {
            out += "-\n";
            continue;
        }
        AppendFormat(out, "%d %s (%d,%d) d%d s%d m%d '%s' sub%d", i,
                     l->area && l->area->Entry ? l->area->Entry->Name().c_str() : "", l->gridColumn, l->gridRow,
                     l->depth, int(l->seed), l->monsterLevel, l->GetName().c_str(), int(l->isSubLevel));
        for (int n : l->neighbors)
            AppendFormat(out, " %d", n);
        for (int e = 0; e < Level::kEdges; ++e)
            AppendFormat(out, " e%d/%d", l->edgeState[e], l->edgeOpening[e]);
        for (const GateRecord& g : l->gates)
            AppendFormat(out, " g%d:%d:%d:%d@%.3f,%.3f", g.linkedLevel, g.linkedGate, int(g.leadsDown), g.gateType,
                         double(g.position.x), double(g.position.y));
        AppendFormat(out, " map%.3f,%.3f sg%d %s\n", double(l->mapPosition.x), double(l->mapPosition.y),
                     int(l->hasSpawnGate), l->planetEntry ? l->planetEntry->Name().c_str() : "");
    }
    AppendFormat(out, "difficulty %d extra %d min %d max %d secret %d %d %d size %s\n", world.difficulty,
                 world.extraDifficultyLevels, world.minMonsterLevel, world.maxMonsterLevel, world.secretLevelsBegin,
                 world.specialSecretLevelsBegin, world.specialSecretLevelCount, world.GetWorldSizeName().c_str());
    return out;
}

// The starter content with a name generator, so that level names come from the name files.
class StarterWorldTest : public StarterGameDataTest
{
protected:
    static void SetUpTestSuite()
    {
        StarterGameDataTest::SetUpTestSuite();
        s_savedNames = g_nameGenerator;
        s_names = new NameGenerator();
        g_nameGenerator = s_names;
    }
    static void TearDownTestSuite()
    {
        g_nameGenerator = s_savedNames;
        delete s_names;
        StarterGameDataTest::TearDownTestSuite();
    }

    static inline NameGenerator* s_names = nullptr;
    static inline NameGenerator* s_savedNames = nullptr;
};
} // namespace worldtest

#include "gamedata/GameDataTestSupport.h"

namespace worldtest
{
// A database of inline text and a GameData with the few rule values the world reads, set by hand:
// 64 x 64 tiles of 4 units in 8 x 8 blocks, the starter difficulty table, no collision.
class InlineWorldData
{
public:
    explicit InlineWorldData(const std::string& text) : m_database({gamedatatest::Text(text)})
    {
        g_gameData = new GameData();
        GameData& d = *g_gameData;
        d.MaxLevel = 100;
        d.DifficultyMonsterLevelStart = {1, 16, 31, 46, 61, 71, 81, 91};
        d.DifficultyMonsterLevelEnd = {50, 65, 80, 95, 100, 100, 100, 100};
        d.TileSize = d.TileWidth = d.TileHeight = 4.0f;
        d.LevelTileWidth = d.LevelTileHeight = 64;
        d.BlockTileWidth = d.BlockTileHeight = 8;
        d.BlocksPerLevelX = d.BlocksPerLevelY = 8;
        d.LevelWidth = d.LevelHeight = 256.0f;
        d.HalfLevelWidth = d.HalfLevelHeight = 128.0f;
        d.BlockWidth = d.BlockHeight = 32.0f;
        d.GridCellsPerLevelX = d.GridCellsPerLevelY = 256;
        d.MaxAiCovenants = 2;
        d.MinLevelForHigherLevelMonsters = 5;
        d.SecretLevelMonsterLevelMult = 1.0f;
    }

private:
    gamedatatest::ScopedDatabase m_database; // deletes g_gameData before the database
};

// A world size record of the given grid, made current.
inline void UseSize(World& world, int width, int height, int depth = 4)
{
    WorldSize size;
    size.name = "Standard";
    size.width = width;
    size.height = height;
    size.sectionLevelDepth = depth;
    size.sectionMinLevelsMult = 1.0f;
    world.worldSizes = {size};
    world.worldSizeIndex = 0;
}
} // namespace worldtest
