// The headless reader of the shader files' blocking keys, and the starter shaders' textures.
#include "content/ShaderBlocking.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

// The sample mixes what the parser must tell apart: braces inside a comment, a nested stage, keys
// in odd letter case, a block on one line, a repeated name and a block that is never closed.
TEST(ShaderBlockingTest, ReadsTheBlockingKeysAndSkipsEverythingElse)
{
    const std::string text = R"(
// A comment { that } holds braces
Tiles/wall
{
	sort Tiles
	blocksCollision
	{
		texture Textures/Tiles/wall
		BlocksCollision
		anim 10 a b c
	}
	BLOCKSSIGHT
	burnedShader Tiles/burnt
}
Tiles/water { BlocksCollision dontBlend }
Tiles/grass { blendGroup ground { texture x } }
Tiles/plain { }
Tiles/wall { }
Tiles/open {
	BlocksSight
)";
    ShaderBlockingTable table;
    table.Parse(text.data(), int(text.size()));
    // Wall, water, grass, plain and open make five; the second Tiles/wall adds no entry.
    EXPECT_EQ(table.Count(), 5);
    // Lookup ignores letter case and the extension, so tiles/WALL.tga reaches the entry written as
    // Tiles/wall.
    const ShaderBlockingFlags* wall = table.Find("tiles/WALL.tga");
    ASSERT_NE(wall, nullptr);
    EXPECT_TRUE(wall->blocksCollision);
    EXPECT_TRUE(wall->blocksSight) << "the first definition of a name counts";
    EXPECT_EQ(wall->burnedShader, "Tiles/burnt");
    // With no blendGroup key, a shader that has a stage is grouped under its own name plus .sdr.
    EXPECT_EQ(wall->blendGroup, "Tiles/wall.sdr");
    const ShaderBlockingFlags* water = table.Find("Tiles/water");
    ASSERT_NE(water, nullptr);
    EXPECT_TRUE(water->blocksCollision);
    EXPECT_FALSE(water->blocksSight);
    EXPECT_FALSE(water->blendingAllowed);
    EXPECT_EQ(water->blendGroup, "") << "no stage, no group";
    EXPECT_EQ(table.Find("Tiles/grass")->blendGroup, "ground");
    EXPECT_FALSE(table.Find("Tiles/plain")->blocksCollision);
    EXPECT_TRUE(table.Find("Tiles/open")->blocksSight) << "a block left open at the end still counts";
    EXPECT_EQ(table.Find("Tiles/none"), nullptr);
    EXPECT_EQ(wall->textureLayers, 1) << "one stage, one texture layer";
    EXPECT_EQ(water->textureLayers, 0);
}

// Every texture a starter shader file names is there, so no tile is drawn with the default texture.
TEST(ShaderBlockingTest, TheTexturesOfTheStarterShadersExist)
{
    const std::filesystem::path assets = std::filesystem::path(LIFESTONE_SOURCE_DIR) / "Assets";
    int named = 0;
    for (const auto& file : std::filesystem::directory_iterator(assets / "Shaders"))
    {
        if (file.path().extension() != ".sdr")
            continue;
        std::ifstream in(file.path());
        std::string word;
        while (in >> word)
        {
            // The second read replaces the key with the path that follows it, so a path is not
            // itself tested as a key.
            if (word != "texture" || !(in >> word))
                continue;
            ++named;
            std::filesystem::path texture = assets / word;
            // A name without an extension means a .tga file: Textures/Tiles/wall is looked up as
            // Textures/Tiles/wall.tga.
            if (!texture.has_extension())
                texture += ".tga";
            EXPECT_TRUE(std::filesystem::exists(texture)) << file.path().filename() << " names " << word;
        }
    }
    // The lower bound keeps the test from passing when the loop found nothing to check.
    EXPECT_GE(named, 17) << "the tile shaders alone name 17 textures";
}
