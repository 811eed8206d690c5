/*
 * Runs the content check commands as console lines and judges them by what they log. The fixture
 * writes and mounts a small asset tree, sets the level geometry, then builds CheckSystems, which
 * points the globals at its own members and registers the commands; the database is loaded last.
 * Tests call Run, which returns the new log lines, and count the lines holding a given text. A
 * separate test without the fixture does the same over the starter content.
 */
#include "tools/ContentChecks.h"

#include "content/Database.h"
#include "content/ModelResourceTypes.h"
#include "content/ShaderBlocking.h"
#include "core/DebugSystem.h"
#include "core/UserVarSystem.h"
#include "gamedata/GameData.h"
#include "render/EffectsSystem.h"
#include "render/GraphicsSystem.h"
#include "render/ShaderSystem.h"
#include "sound/SoundSystem.h"
#include "world/area/AreaResource.h"

#include "content/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace modeltest;

namespace
{
// A scratch tree: a model whose sound events have and lack an extension, an item naming a missing
// texture, and an area whose blocks are open, split by a wall, and walled up throughout.
void WriteTree(ScratchAssets& a)
{
    a.Write("Shaders/tiles.sdr", std::string("Tiles/floor\n{\n}\nTiles/wall\n{\n\tBlocksCollision\n}\n"));
    // Tile numbers pick from the texture list on the first line: 0 is the floor, 1 the wall that
    // blocks. In "split" the wall fills the second column, so the first column is cut off from the
    // last two. "walled" has no open tile there, hence nothing to be cut off.
    a.Write("Levels/Test/test.ara", std::string("2 Tiles/floor Tiles/wall\n1 open\n0\n"
                                                "block open 1 15 0 0 0 0 0 0\n{\n"
                                                "0 0 0 0\n0 0 0 0\n0 0 0 0\n0 0 0 0\n0 0 0 0\n}\n"
                                                "block split 1 15 0 0 0 0 0 0\n{\n"
                                                "0 1 0 0\n0 1 0 0\n0 1 0 0\n0 1 0 0\n0 0 0 0\n}\n"
                                                "block walled 1 15 0 0 0 0 0 0\n{\n"
                                                "1 1 1 1\n1 1 1 1\n1 1 1 1\n1 1 1 1\n0 0 0 0\n}\n"));
    a.Write("Models/Box/box.mdl", std::string("dir Models/Box\nskeleton box.mds\nmesh box.mdm\n"
                                              "animations\n{\n idle idle.mda\n {\n  client\n  {\n"
                                              "   0 sound hit.wav\n   1 sound swing\n  }\n }\n}\n"));
    a.Write("Models/Box/box.mds", ModelWriter::WriteSkeleton(TwoBones()));
    a.Write("Models/Box/box.mdm", ModelWriter::WriteMesh(SmallMesh()));
    a.Write("Models/Box/idle.mda", ModelWriter::WriteAnimation(SmallAnimation(3, 2)));
    // Footprints of one size with one cell apart, and one of another size.
    a.Write("Models/Rock/a.mdl", std::string("collision\n{\n1 1\n1 0\n}\n"));
    a.Write("Models/Rock/b.mdl", std::string("collision\n{\n1 1\n0 0\n}\n"));
    a.Write("Models/Rock/c.mdl", std::string("collision\n{\n1 1 1\n1 1 1\n}\n"));
    a.Mount();
}

// Five entries, numbered 0 to 4 in this order; the range test counts on that number. Sword alone
// names a texture, and the tree has no such file.
const char* const kDatabase = "Sword\n{\n\tType Item\n\tTextureName Textures/missing.tga\n}\n"
                              "Shield\n{\n\tType Item\n}\nHelm\n{\n\tType Item\n}\n"
                              "Boots\n{\n\tType Item\n}\nRing\n{\n\tType Item\n}\n";

// What the checks load with: ready user vars, the console's log with developer lines, the resource
// types of models, textures, shaders, sounds and areas, and the shaders' blocking flags. Made after the
// asset tree is mounted.
struct CheckSystems
{
    CheckSystems()
    {
        g_userVarSystem = &vars;
        g_commandSystem = &commands;
        g_debugSystem = &debug;
        vars.SetReady(true);
        // SetString follows FindOrCreate so that the value is 1 even if the variable already
        // exists with another one.
        vars.FindOrCreate("developer", "1")->SetString("1");
        // Run finds new lines by how much the log has grown, so a limit that dropped old lines
        // during a check would make it return too few.
        vars.FindOrCreate("d_maxConsoleLines", "100000")->SetString("100000");
        debug.Init();
        g_resourceManager = &resources;
        g_colorTable = &colors;
        g_shaderBlocking = &blocking;
        blocking.LoadShaderFiles();
        g_shaderSystem = &shaders;
        shaders.Init();
        graphics.Init();
        sound.RegisterResourceTypes();
        sound.RegisterMusicResourceType();
        effects.RegisterResourceTypes();
        RegisterModelResourceTypes();
        resources.RegisterType(AreaResource::Create, AreaResource::CreateMissing, "ara",
                               kResourceMemoryGeneral, true, "", true);
        ClientCommandHandlers handlers;
        AddContentCheckHandlers(handlers);
        // The signature "II" lets test_checkDatabase take its two integers, start and end; the
        // other commands are registered with an empty one.
        for (auto& [name, handler] : handlers)
            commands.AddCommand(handler, CompareNoCase(name, "test_checkDatabase") == 0 ? "II" : "", name, "",
                                "");
    }
    ~CheckSystems()
    {
        // Resources stop first, while the systems and tables behind the globals can still be
        // reached. The pointers are then cleared in the reverse of the order they were set.
        resources.Stop();
        g_shaderSystem = nullptr;
        g_shaderBlocking = nullptr;
        g_colorTable = nullptr;
        g_resourceManager = nullptr;
        g_debugSystem = nullptr;
        g_commandSystem = nullptr;
        g_userVarSystem = nullptr;
    }
    CheckSystems(const CheckSystems&) = delete;
    CheckSystems& operator=(const CheckSystems&) = delete;

    // Runs a command line from the console and returns what it logged, oldest line first.
    std::vector<std::string> Run(const std::string& line)
    {
        // The log keeps its newest line at the front. With 3 lines before and 5 after, the first 2
        // are the new ones, and reversing them puts the oldest first.
        const size_t before = debug.Lines().size();
        commands.Execute(line, CommandSource::Console);
        std::vector<std::string> lines(debug.Lines().begin(),
                                       debug.Lines().begin() + (debug.Lines().size() - before));
        std::reverse(lines.begin(), lines.end());
        return lines;
    }
    bool Requested(const std::string& name) const
    {
        // Looks through the names the manager already holds, ignoring case. It requests nothing
        // itself, so asking about a sound cannot make it appear.
        for (int i = 0; i < resources.Count(); ++i)
            if (CompareNoCase(resources.GetName(i), name) == 0)
                return true;
        return false;
    }

    UserVarSystem vars;
    CommandSystem commands;
    DebugSystem debug;
    ShaderBlockingTable blocking;
    ColorTable colors;
    ResourceManager resources;
    ShaderSystem shaders;
    GraphicsSystem graphics;
    SoundSystem sound;
    EffectsSystem effects;
};

// Counts lines, not occurrences: a line holding the text twice adds one.
int CountContaining(const std::vector<std::string>& lines, const std::string& text)
{
    return int(std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

class ContentChecksTest : public ::testing::Test
{
protected:
    ContentChecksTest()
    {
        // The tree must be mounted before CheckSystems is made, since its constructor loads the
        // shader files.
        WriteTree(assets);
        g_gameData = new GameData();
        GameData& d = *g_gameData;
        // Four blocks of four tiles make the 16 tiles of a level side, and the 4 x 4 block size
        // matches the rows written in test.ara.
        d.TileSize = d.TileWidth = d.TileHeight = 4.0f;
        d.LevelTileWidth = d.LevelTileHeight = 16;
        d.BlockTileWidth = d.BlockTileHeight = 4;
        d.BlocksPerLevelX = d.BlocksPerLevelY = 4;
        systems = std::make_unique<CheckSystems>();
        database.LoadText(0, "items.gdb", 0, -1, kDatabase);
        g_database = &database;
    }
    ~ContentChecksTest() override
    {
        g_database = nullptr;
        // The systems go while the game data still exists, so stopping the resources can still
        // read it.
        systems.reset();
        delete g_gameData;
        g_gameData = nullptr;
    }

    std::vector<std::string> Run(const std::string& line) { return systems->Run(line); }
    bool Requested(const std::string& name) const { return systems->Requested(name); }

    ScopedTestPlatform platform;
    ScratchAssets assets;
    Database database;
    // A pointer, because a plain member would be constructed before the constructor body has
    // written and mounted the tree.
    std::unique_ptr<CheckSystems> systems;
};
} // namespace

TEST_F(ContentChecksTest, CheckAllReportsTheSplitBlockAndTheMissingTextureOnly)
{
    const std::vector<std::string> lines = Run("test_checkAll");
    // One report in total, and the next line ties it to "split", so "open" and "walled" gave none.
    EXPECT_EQ(CountContaining(lines, "Collision issue"), 1);
    EXPECT_EQ(CountContaining(lines, "Collision issue in area Levels/Test/test.ara block split"), 1);
    EXPECT_GE(CountContaining(lines, "Textures/missing"), 1);
    // The sound named with an extension is loaded, the one without is left alone.
    EXPECT_TRUE(Requested("Sounds/hit.wav"));
    EXPECT_FALSE(Requested("Sounds/swing"));
    EXPECT_EQ(CountContaining(lines, "Checked 5 of 5 entries"), 1);
    // The collision check gives back the areas it took.
    ResourceHandle area;
    // Requesting the area again reaches its user count; 0 means the check released every use it
    // had taken.
    g_resourceManager->Request("Levels/Test/test.ara", area);
    ASSERT_NE(dynamic_cast<AreaResource*>(area.Get()), nullptr);
    EXPECT_EQ(dynamic_cast<AreaResource*>(area.Get())->users, 0);
}

TEST_F(ContentChecksTest, DatabaseRangeAndItsEnds)
{
    struct Case
    {
        const char* line;
        const char* logged;
    };
    // The end is inclusive and the count is end - start + 1: 3 to the last entry, 4, gives 2, and
    // 3 to 1 gives -1. An end past the last entry is held to it, while a start equal to the entry
    // count is refused.
    const Case cases[] = {
        {"test_checkDatabase 3", "Checked 2 of 5 entries"},
        {"test_checkDatabase 0 99999", "Checked 5 of 5 entries"},
        {"test_checkDatabase -4 1", "Checked 2 of 5 entries"}, // a negative start counts from 0
        {"test_checkDatabase 5", "Start index out of range"},
        {"test_checkDatabase 3 1", "Checked -1 of 5 entries"},
    };
    for (const Case& c : cases)
    {
        const std::vector<std::string> lines = Run(c.line);
        EXPECT_EQ(CountContaining(lines, c.logged), 1) << c.line;
    }
}

TEST_F(ContentChecksTest, ModelChangesMustKeepTheCollisionGrid)
{
    Database areas;
    // Uneven has two sources for one target and is reported by entry name. Cells pairs footprints
    // that differ in one cell, Sizes a 2 x 2 with a 3 x 2, and Same a model with itself.
    areas.LoadText(0, "areas.gdb", 0, -1,
                   "Uneven\n{\n\tType Area\n\tModelChangeFrom Rock/a.mdl\n\tModelChangeFrom Rock/b.mdl\n"
                   "\tModelChangeTo Rock/a.mdl\n}\n"
                   "Cells\n{\n\tType Area\n\tModelChangeFrom Rock/a.mdl\n\tModelChangeTo Rock/b.mdl\n}\n"
                   "Sizes\n{\n\tType Area\n\tModelChangeFrom Rock/a.mdl\n\tModelChangeTo Rock/c.mdl\n}\n"
                   "Same\n{\n\tType Area\n\tModelChangeFrom Rock/a.mdl\n\tModelChangeTo Rock/a.mdl\n}\n");
    g_database = &areas;
    const std::vector<std::string> lines = Run("test_checkLevelModelChanges");
    // Put back at once, because `areas` is a local and the global must not outlive it.
    g_database = &database;
    EXPECT_EQ(CountContaining(lines, "ModelChangeFrom/ModelChangeTo Uneven"), 1);
    EXPECT_EQ(CountContaining(lines, "ModelChange mismatch Models/Rock/a.mdl & Models/Rock/b.mdl"), 1);
    EXPECT_EQ(CountContaining(lines, "ModelChange mismatch Models/Rock/a.mdl & Models/Rock/c.mdl"), 1);
    // Two in total: Uneven and Same add no mismatch line of their own.
    EXPECT_EQ(CountContaining(lines, "ModelChange mismatch"), 2);
}

// The starter content stays clean: every check over it logs no warning, error or rule broken.
TEST(StarterContentChecksTest, CheckAllFindsNoProblem)
{
    ScopedTestPlatform platform;
    PackedAssets assets = PackedAssets::Starter();
    ColorTable colors;
    // Gives the database load a colour table before CheckSystems exists. CheckSystems then points
    // the global at its own table and leaves it null when destroyed.
    g_colorTable = &colors;
    Database database;
    g_database = &database;
    // Whatever loading writes to stderr is captured and dropped; the test judges the lines logged
    // by the checks.
    testing::internal::CaptureStderr();
    database.Load();
    GameData::Create();
    testing::internal::GetCapturedStderr();
    {
        // The inner scope destroys the systems before the game data and database they work with
        // are taken away.
        CheckSystems systems;
        const std::vector<std::string> lines = systems.Run("test_checkAll");
        for (const std::string& line : lines)
        {
            EXPECT_EQ(line.find("^c00"), std::string::npos) << line;
            EXPECT_EQ(line.find("Collision issue"), std::string::npos) << line;
        }
        // The short text matches both kinds of report, the uneven pair count and the footprint
        // mismatch.
        EXPECT_EQ(CountContaining(systems.Run("test_checkLevelModelChanges"), "ModelChange"), 0);
    }
    delete g_gameData;
    g_gameData = nullptr;
    g_database = nullptr;
    g_colorTable = nullptr;
}
