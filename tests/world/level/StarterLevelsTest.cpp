// The starter areas build their levels: every area names a layout file that reads, the shader files
// give their walls the blocking keys, and the player's start in the home town stands on open ground.
#include "world/LayoutTestSupport.h"

#include "content/ResourceManager.h"
#include "world/area/AreaResource.h"

#include <gtest/gtest.h>

#include <set>

using namespace worldtest;

namespace
{
class StarterLevelsTest : public StarterWorldTest
{
protected:
    StarterLevelsTest() : m_savedManager(g_resourceManager) { g_resourceManager = &manager; }
    ~StarterLevelsTest() override
    {
        manager.Stop();
        g_resourceManager = m_savedManager;
    }
    ResourceManager manager;

private:
    ResourceManager* m_savedManager;
};
} // namespace

TEST_F(StarterLevelsTest, EveryAreaBuildsWallsBlockAndTheStartIsOpen)
{
    ScopedWorld scoped;
    World& world = scoped.world;
    world.RegisterAreaResourceType();
    ASSERT_NE(g_shaderBlocking, nullptr);
    const ShaderBlockingFlags* wall = g_shaderBlocking->Find("Tiles/wall");
    ASSERT_NE(wall, nullptr) << "Shaders/tiles.sdr";
    EXPECT_TRUE(wall->blocksCollision && wall->blocksSight);
    scoped.Generate("World", "Standard", 11, 22);

    std::set<std::string> areasSeen;
    for (int i = 0; i < world.LevelCount(); ++i)
    {
        Level* level = world.GetLevel(i);
        if (!level || !level->area || !areasSeen.insert(level->area->Entry->Name()).second)
            continue;
        SCOPED_TRACE(level->area->Entry->Name());
        ASSERT_FALSE(level->area->AreaFileName.empty());
        world.SetActorLevel(1000 + i, i);
        world.UpdateLevels();
        ASSERT_TRUE(world.IsLevelGenerated(i));
        const AreaResource* file = level->GetSlotArea(LevelLayout::kOwnSlot);
        ASSERT_NE(file, nullptr);
        EXPECT_GT(file->BlockCount(), 0) << level->area->AreaFileName;
        const LevelLayout& layout = *level->Layout();
        const int reached = int(std::count(layout.blockReached.begin(), layout.blockReached.end(), true));
        EXPECT_GE(reached, level->area->MinBlocks);
        // Some ground is open and some blocked (walls, rock, the border).
        int open = 0, blocked = 0;
        for (int y = 2; y < 256; y += 5)
            for (int x = 2; x < 256; x += 5)
                (level->IsWalkBlocked(x, y) ? blocked : open) += 1;
        EXPECT_GT(open, 0);
        EXPECT_GT(blocked, 0);
        // A wall tile blocks in every cell; a chest table is there where the area names one.
        bool wallFound = false;
        for (int ty = 0; ty < 64 && !wallFound; ++ty)
            for (int tx = 0; tx < 64 && !wallFound; ++tx)
            {
                const std::string& name = level->GetTileShaderName(tx, ty);
                const ShaderBlockingFlags* f = g_shaderBlocking->Find(name);
                if (f && f->blocksCollision && f->blocksSight && level->IsBlockReached(tx / 8, ty / 8))
                {
                    wallFound = true;
                    EXPECT_TRUE(level->IsWalkBlocked(tx * 4 + 1, ty * 4 + 2)) << tx << " " << ty;
                    EXPECT_TRUE(level->IsSightBlocked(tx * 4 + 3, ty * 4)) << tx << " " << ty;
                }
            }
        world.RemoveLevelUser(1000 + i);
        EXPECT_FALSE(world.IsLevelGenerated(i));
    }
    EXPECT_GE(areasSeen.size(), 8u);

    // The home town: its start position is open ground, and its dungeons have chests to roll.
    world.SetActorLevel(1, 0);
    world.UpdateLevels();
    const Vec2 start = world.GetLevel(0)->area->StartPosition;
    EXPECT_FALSE(world.IsWalkBlocked(WorldPos2(0, start.x, start.y)));
    world.RemoveLevelUser(1);
    bool chest = false;
    for (int i = 0; i < world.LevelCount() && !chest; ++i)
        if (Level* l = world.GetLevel(i))
            chest = l->isSubLevel && !l->chestSpawn.rows.empty();
    EXPECT_TRUE(chest);
}

// Every level of the starter worlds has a passage to build its ground from: no outdoor level is left
// with none, not even the one behind the title menu.
TEST_F(StarterLevelsTest, EveryLevelOfTheStarterWorldsBuildsWithAnOpening)
{
    for (const char* worldName : {"World", "WorldOpeningScreen", "WorldStarMap"})
    {
        ScopedWorld scoped;
        World& world = scoped.world;
        world.RegisterAreaResourceType();
        scoped.Generate(worldName, "Standard", 11, 22);
        testing::internal::CaptureStderr();
        for (int i = 0; i < world.LevelCount(); ++i)
        {
            world.SetActorLevel(1000 + i, i);
            world.UpdateLevels();
            EXPECT_TRUE(world.IsLevelGenerated(i)) << worldName << " level " << i;
            world.RemoveLevelUser(1000 + i);
        }
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(log.find("No open edges"), std::string::npos) << worldName << ": " << log;
    }
}
