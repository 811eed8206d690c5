/*
 * Drives the level editor the way the game does: through console commands, user vars, key and
 * mouse calls, and Update or Draw for a frame. The fixture builds a small level geometry,
 * registers the editor and starts an empty area; tests then compare the area's blocks with the
 * vars that mirror them. Many vars are read only when Update runs, so a test sets them and then
 * runs a frame. The last test loads the real menu files and checks how the editor finds and uses
 * them.
 */
#include "tools/Editor.h"

#include "client/Client.h"
#include "content/ModelResourceTypes.h"
#include "content/ShaderBlocking.h"
#include "core/CommandSystem.h"
#include "core/InputSystem.h"
#include "core/UserVarSystem.h"
#include "gamedata/GameData.h"
#include "render/GraphicsSystem.h"
#include "render/LightingSystem.h"
#include "ui/WidgetInputSupport.h"
#include "world/area/AreaResource.h"
#include "world/level/Level.h"

#include "support/RenderTestEnvironment.h"
#include "ui/UITestSupport.h"
#include "ui/widgets/UITextureList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace
{
// 3 x 3 blocks of 4 x 4 tiles of 4 units, two grid cells per tile.
class EditorTest : public ::testing::Test
{
protected:
    EditorTest()
    {
        g_gameData = new GameData();
        GameData& d = *g_gameData;
        // The sizes must agree with each other: 3 blocks of 4 tiles give 12 tiles a side, and at 4
        // units a tile that is 48 units a level and 16 a block.
        d.TileSize = d.TileWidth = d.TileHeight = 4.0f;
        d.GridSize = 2.0f;
        d.BlockTileWidth = d.BlockTileHeight = 4;
        d.BlocksPerLevelX = d.BlocksPerLevelY = 3;
        d.LevelTileWidth = d.LevelTileHeight = 12;
        d.LevelWidth = d.LevelHeight = 48.0f;
        d.BlockWidth = d.BlockHeight = 16.0f;
        g_shaderBlocking = &blocking;
        blocking.LoadShaderFiles();
        env.resources.RegisterType(AreaResource::Create, AreaResource::CreateMissing, "ara",
                                   kResourceMemoryGeneral, true, "", true);
        RegisterModelResourceTypes();
        graphics.Init();
        g_graphicsSystem = &graphics;
        // Registration adds the console commands the tests run, and NewArea gives Area() something
        // to return; both need the game data and resource types set up above.
        editor.Register();
        editor.NewArea();
        env.shaders.SetShaderHandle("Tiles/grass", grass, 1);
        env.shaders.SetShaderHandle("Tiles/dirt", dirt, 1);
    }
    ~EditorTest() override
    {
        // The textures are given back while the globals are still set. The editor and the other
        // members are destroyed after this body, when those globals are already null.
        grass.Release();
        dirt.Release();
        g_graphicsSystem = nullptr;
        g_shaderBlocking = nullptr;
        delete g_gameData;
        g_gameData = nullptr;
    }

    std::string Var(const char* name) { return env.vars.GetString(name); }
    void Set(const char* name, const std::string& value) { env.Set(name, value); }
    void Run(const std::string& line) { env.commands.Execute(line, CommandSource::Console); }
    AreaResource& Area() { return *editor.GetArea(); }
    // A block stores each edge as an index into the area's connection names; this turns it back
    // into the name.
    std::string Edge(const AreaBlock& block, int edge) { return Area().GetEdgeKindName(block.edges[edge]); }
    // Reads the blocks through the same list provider a menu would use, as "name=index" in list
    // order.
    std::vector<std::string> BlockNames()
    {
        std::vector<ListProviderEntry> entries;
        env.commands.GetList(entries, "EditorGetBlocks");
        std::vector<std::string> names;
        for (const ListProviderEntry& e : entries)
            names.push_back(e.text + "=" + e.value);
        return names;
    }
    // Tiles of the block that hold the texture.
    int Painted(int block, const ResourceHandle& texture)
    {
        // The bounds are the fixture's block size, so this does not suit a test that changes it.
        // Textures are compared by resource index.
        int n = 0;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                n += Area().GetBlockTileTexture(block, x, y).Index() == texture.Index() ? 1 : 0;
        return n;
    }
    void FullLevel()
    {
        // Setting the var does not build the level; the Update after it does.
        Set("EditorFullLevel", "1");
        editor.Update();
    }

    RenderTestEnvironment env;
    ShaderBlockingTable blocking;
    GraphicsSystem graphics;
    Editor editor;
    ResourceHandle grass, dirt;
};

TEST_F(EditorTest, ANewAreaAndItsFirstBlock)
{
    // The order matters: other tests store edges as numbers, with "open" at 0, "levelEdgeClosed"
    // at 1, "levelBottleneck" at 2 and "levelEdgeOpen" at 3.
    EXPECT_EQ(Area().edgeKinds,
              (std::vector<std::string>{"open", "levelEdgeClosed", "levelBottleneck", "levelEdgeOpen"}));
    EXPECT_TRUE(editor.saved);
    EXPECT_EQ(editor.GetCurrentBlock(), nullptr);
    EXPECT_TRUE(BlockNames().empty());

    Run("EditorNewBlock");
    ASSERT_NE(editor.GetCurrentBlock(), nullptr);
    EXPECT_EQ(Var("EditorBlockName"), "unnamed");
    EXPECT_EQ(Var("EditorBlockOpenEdges"), "1111");
    EXPECT_EQ(Var("EditorBlockWeight"), "1.000");
    for (const char* edge :
         {"EditorTopConnection", "EditorLeftConnection", "EditorRightConnection", "EditorBottomConnection"})
        EXPECT_EQ(Var(edge), "open") << edge;
    EXPECT_FALSE(editor.saved);
    EXPECT_EQ(BlockNames(), (std::vector<std::string>{"unnamed=0"}));

    // "EditorNew 1" asks only while changes are unsaved; "EditorNew 0" drops them.
    Run("EditorNew 0");
    EXPECT_TRUE(BlockNames().empty());
    EXPECT_TRUE(editor.saved);
}

TEST_F(EditorTest, TheFullLevelOfAnEmptyAreaIsAGridOfBlocksJoinedByNumberedConnections)
{
    FullLevel();
    // Names are column-row counted from 1, and indexes run along a row first: "3-2" is column 2,
    // row 1 counted from 0, so 1 * 3 + 2 = 5.
    EXPECT_EQ(BlockNames(), (std::vector<std::string>{"1-1=0", "2-1=1", "3-1=2", "1-2=3", "2-2=4", "3-2=5",
                                                      "1-3=6", "2-3=7", "3-3=8"}));
    const AreaBlock& middle = *Area().GetBlock(4);
    // A connection is numbered by the seam it crosses: the seam between the first and second
    // column or row is "1", the next is "2". The two blocks at a seam share the name, which is
    // what lets them join. Top has the higher number because y grows upwards.
    EXPECT_EQ(Edge(middle, Editor::kTop), "2");
    EXPECT_EQ(Edge(middle, Editor::kLeft), "1");
    EXPECT_EQ(Edge(middle, Editor::kRight), "2");
    EXPECT_EQ(Edge(middle, Editor::kBottom), "1");
    const AreaBlock& corner = *Area().GetBlock(0);
    // Sides on the rim of the level have no neighbour and get the closed edge.
    EXPECT_EQ(Edge(corner, Editor::kLeft), "levelEdgeClosed");
    EXPECT_EQ(Edge(corner, Editor::kBottom), "levelEdgeClosed");
    EXPECT_EQ(Edge(corner, Editor::kRight), "1");
    EXPECT_EQ(Edge(*Area().GetBlock(8), Editor::kTop), "levelEdgeClosed");
    // The block made last stays the current one.
    EXPECT_EQ(editor.currentBlock, 8);
    EXPECT_TRUE(editor.fullLevelBuilt);
    // Each block cell of the level holds the block made for it.
    EXPECT_EQ(editor.editLevel->GetBlock(1, 1), 4);
    EXPECT_EQ(editor.editLevel->GetBlock(2, 0), 2);
}

TEST_F(EditorTest, FourTurnsRestoreABlockAndEachTurnsItsEdgesAndObjects)
{
    Run("EditorNewBlock");
    AreaBlock& block = *editor.GetCurrentBlock();
    Area().SetBlockTileTexture(0, 0, 0, grass); // bottom-left
    Area().SetBlockTileTexture(0, 3, 0, dirt);  // bottom-right
    ResourceHandle chest;
    env.resources.Request("Models/Chest/chest.mdl", chest);
    Area().SetBlockTileObject(0, 1, 0, chest, 7);
    // Appended after the four default names, so it gets index 4, used for the bottom edge below.
    Area().AddConnectionName("closed");
    // Four different values, so that an edge landing on the wrong side shows up.
    block.edges[Editor::kTop] = 1;
    block.edges[Editor::kLeft] = 2;
    block.edges[Editor::kRight] = 3;
    block.edges[Editor::kBottom] = 4;
    block.openEdges = 0b0011; // top and left
    // A copy to compare with after four turns; `block` is a reference and follows the changes made
    // in place.
    const AreaBlock before = block;

    Run("EditorRotateBlock");
    // A quarter turn clockwise: (x, y) goes to (y, 3 - x); the left edge comes to the top.
    EXPECT_EQ(Area().GetBlockTileTexture(0, 0, 3).Index(), grass.Index());
    EXPECT_EQ(Area().GetBlockTileTexture(0, 0, 0).Index(), dirt.Index());
    int facing = -1;
    EXPECT_EQ(Area().GetBlockTileObject(0, 0, 2, facing).Index(), chest.Index());
    EXPECT_EQ(facing, 1); // 7 + 2, a quarter turn clockwise
    // The stored rows start at the top, so tile (1, 0) in the bottom row is row 3, column 1.
    EXPECT_EQ(block.tileObjects[3 * 4 + 1],
              std::make_pair(-1, AreaBlock::kDefaultFacing)); // the cell it left
    EXPECT_EQ(Edge(block, Editor::kTop), "levelBottleneck");
    EXPECT_EQ(Edge(block, Editor::kRight), "levelEdgeClosed");
    EXPECT_EQ(Var("EditorTopConnection"), "levelBottleneck");
    // Bits 0 to 3 stand for top, left, right and bottom, and the text lists them in that order:
    // 0b0101 has bits 0 and 2 set and reads "1010".
    EXPECT_EQ(block.openEdges, 0b0101); // the open left and top edges are now top and right
    EXPECT_EQ(Var("EditorBlockOpenEdges"), "1010");

    // Three more turns after the one above make a full circle. The chest's facing goes 7, 1, 3, 5
    // and back to 7.
    for (int i = 0; i < 3; ++i)
        Run("EditorRotateBlock");
    EXPECT_EQ(block.tiles, before.tiles);
    EXPECT_EQ(block.tileObjects, before.tileObjects);
    EXPECT_EQ(std::vector<int>(block.edges, block.edges + 4),
              std::vector<int>(before.edges, before.edges + 4));
    EXPECT_EQ(block.openEdges, before.openEdges);
}

TEST_F(EditorTest, ObjectRotationWrapsAndTheBrushPaintsItsSquareInsideTheView)
{
    // Facings run from 0 to 7: one step back from 0 gives 7, and eight steps forward from 7 return
    // to it.
    editor.objectRotation = 0;
    Run("EditorObjectsRotateCCW");
    EXPECT_EQ(editor.objectRotation, 7);
    for (int i = 0; i < 8; ++i)
        Run("EditorObjectsRotateCW");
    EXPECT_EQ(editor.objectRotation, 7);

    FullLevel();
    Run("EditorBrushSize 2");
    EXPECT_EQ(editor.brushSize, 2);
    editor.Paint(6, 6, Editor::Tool::Texture,
                 grass); // level tiles 4-8: all of block 2-2 and rims of the rest
    int total = 0;
    for (int b = 0; b < 9; ++b)
        total += Painted(b, grass);
    // A brush of size 2 reaches two tiles each way, so 5 x 5 = 25 tiles. The middle block holds 4
    // to 7 in both directions, which is 16; the other 9 lie in column 8 or row 8.
    EXPECT_EQ(total, 25);
    EXPECT_EQ(Painted(4, grass), 16);
    EXPECT_EQ(editor.editLevel->GetTileResource(8, 8).Index(), grass.Index());
    EXPECT_FALSE(editor.saved);

    // Single-block view: a size-1 brush at the block's corner paints the four tiles inside it.
    Set("EditorFullLevel", "0");
    Set("EditorBlockIndex", "0");
    Run("EditorChangeBlock");
    Run("EditorBrushSize 1");
    editor.Paint(0, 0, Editor::Tool::Texture, dirt);
    // Size 1 covers -1 to 1 in both directions, nine tiles, of which (0, 0) to (1, 1) lie in the
    // block. Dirt is used because nothing has painted it so far.
    EXPECT_EQ(Painted(0, dirt), 4);

    // A negative or missing size paints nothing or one tile; a huge one is held to the level.
    const std::pair<const char*, int> sizes[] = {
        {"EditorBrushSize -5", -1}, {"EditorBrushSize", 0}, {"EditorBrushSize 2000000000", 12}};
    for (const auto& [line, size] : sizes)
    {
        Run(line);
        EXPECT_EQ(editor.brushSize, size) << line;
    }
    Run("EditorBrushSize -1");
    editor.Paint(2, 2, Editor::Tool::Texture, dirt);
    // Size -1 makes an empty span, so the count is still the 4 from before.
    EXPECT_EQ(Painted(0, dirt), 4);
}

TEST_F(EditorTest, TheBlockVarsAreWrittenIntoTheBlockEveryFrame)
{
    Run("EditorNewBlock");
    AreaBlock& block = *editor.GetCurrentBlock();
    const struct
    {
        const char* var;
        const char* value;
        // The expected value after the frame. It starts at 15, all four edges open. "1010" sets
        // bits 0 and 2, giving 5; in "0x01" the x counts as closed and the last character sets bit
        // 3, giving 8.
        int openEdges;
    } cases[] = {
        {"EditorBlockOpenEdges", "101", 15}, // not four characters: unchanged
        {"EditorBlockOpenEdges", "1010", 5},
        {"EditorBlockOpenEdges", "0x01", 8},
    };
    for (const auto& c : cases)
    {
        Set(c.var, c.value);
        editor.Update();
        EXPECT_EQ(block.openEdges, c.openEdges) << c.value;
    }
    // These vars reach the block together in the single Update that follows.
    Set("EditorBlockName", "yard");
    Set("EditorBlockWeight", "0.25");
    Set("EditorBlockHasHouse", "1");
    Set("EditorLeftConnection", "levelEdgeOpen");
    editor.Update();
    EXPECT_EQ(block.name, "yard");
    EXPECT_FLOAT_EQ(block.weight, 0.25f);
    EXPECT_TRUE(block.hasHouse);
    EXPECT_EQ(Edge(block, Editor::kLeft), "levelEdgeOpen");

    // A name not in the list changes nothing but stays unsaved every frame.
    Set("EditorTopConnection", "nowhere");
    // Set by hand so that the false read afterwards can only come from this Update.
    editor.saved = true;
    editor.Update();
    EXPECT_FALSE(editor.saved);
    EXPECT_EQ(Edge(block, Editor::kTop), "open");

    // Automatic naming follows the four connections.
    Area().AddConnectionName("1");
    Set("EditorBlockAutoNaming", "1");
    editor.SetConnection(Editor::kTop, "levelEdgeClosed");
    editor.SetConnection(Editor::kLeft, "1");
    editor.SetConnection(Editor::kRight, "open");
    editor.SetConnection(Editor::kBottom, "levelEdgeOpen");
    // The abbreviations are joined as top, left, right, bottom: "e", "1", "o", "EO". No frame runs
    // in between, so SetConnection itself renames the block and refreshes the var.
    EXPECT_EQ(block.name, "e1oEO");
    EXPECT_EQ(Var("EditorBlockName"), "e1oEO");
}

TEST_F(EditorTest, BlocksAreSteppedDuplicatedAndDeleted)
{
    // The frame after each name writes it into the current block before the next block takes over
    // the vars.
    for (int i = 0; i < 5; ++i)
    {
        Run("EditorNewBlock");
        Set("EditorBlockName", "b" + std::to_string(i));
        editor.Update();
    }
    // Index 4 is the last of the five blocks, so stepping on wraps to 0 and stepping back wraps to
    // 4 again.
    Set("EditorBlockIndex", "4");
    Run("EditorNextBlock");
    EXPECT_EQ(editor.currentBlock, 0);
    Run("EditorPrevBlock");
    EXPECT_EQ(editor.currentBlock, 4);
    EXPECT_EQ(Var("EditorBlockIndex"), "4");
    EXPECT_EQ(Var("EditorBlockName"), "b4");

    Set("EditorBlockIndex", "2");
    Run("EditorChangeBlock");
    Run("EditorDeleteBlock");
    // Deleting leaves no block selected and empties the connection vars. The blocks behind it move
    // down one, so b3 now has index 2.
    EXPECT_EQ(editor.currentBlock, -1);
    EXPECT_EQ(Var("EditorTopConnection"), "");
    EXPECT_EQ(Area().GetBlock(2)->name, "b3");

    Set("EditorBlockIndex", "1");
    Run("EditorChangeBlock");
    // Gives the block a painted tile, so the comparison below is not between two empty blocks.
    Area().SetBlockTileTexture(1, 2, 2, grass);
    Run("EditorDuplicateBlock");
    // Four blocks were left after the deletion, so the copy is appended at index 4 and becomes the
    // current block.
    EXPECT_EQ(editor.currentBlock, 4);
    EXPECT_EQ(Var("EditorBlockName"), "b1-dup");
    EXPECT_EQ(editor.GetCurrentBlock()->tiles, Area().GetBlock(1)->tiles);
}

TEST_F(EditorTest, FixingOpenEdgesReadsTheConnectionNames)
{
    for (const char* name : {"closed", "secretDoor"})
        Area().AddConnectionName(name);
    Run("EditorNewBlock");
    AreaBlock& block = *editor.GetCurrentBlock();
    const struct
    {
        const char* top;
        const char* left;
        const char* right;
        const char* bottom;
        // The expected flags in the order top, left, right, bottom. "levelEdgeClosed" and "closed"
        // shut an edge; the other names used here, even "secretDoor", leave it open.
        const char* text;
    } cases[] = {
        {"levelEdgeOpen", "levelBottleneck", "secretDoor", "open", "1111"},
        {"levelEdgeClosed", "closed", "open", "levelEdgeClosed", "0010"},
    };
    for (const auto& c : cases)
    {
        const char* names[] = {c.top, c.left, c.right, c.bottom};
        for (int e = 0; e < 4; ++e)
            editor.SetConnection(e, names[e]);
        // Set after the connections are changed, so that the flag read at the end reflects the
        // command and not SetConnection.
        editor.saved = true;
        Run("EditorFixOpenEdges");
        EXPECT_EQ(AreaResource::OpenEdgesToText(block.openEdges), c.text);
        EXPECT_EQ(Var("EditorBlockOpenEdges"), c.text);
    }
    EXPECT_FALSE(editor.saved); // the second case closed three edges
}

TEST_F(EditorTest, KeysMoveTheCameraInsideTheLevelAndTheWheelZoomsOutToThree)
{
    // An inactive editor declines keys, as the last check of this test shows.
    editor.active = true;
    EXPECT_TRUE(editor.OnKey(Editor::kKeyUp, false)); // releases are consumed
    EXPECT_FALSE(editor.OnKey(Editor::kKeyS, true));  // S alone goes on
    EXPECT_FALSE(editor.OnKey(30, true));
    EXPECT_TRUE(editor.OnKey(Editor::kKeyEnd, true));
    // End goes to the top of the level, 48 units up, which makes the Up key that follows a test of
    // the limit.
    EXPECT_FLOAT_EQ(editor.cameraTarget.y, 48.0f);
    EXPECT_TRUE(editor.OnKey(Editor::kKeyUp, true)); // already at the top
    EXPECT_FLOAT_EQ(editor.cameraTarget.y, 48.0f);
    EXPECT_TRUE(editor.OnKey(Editor::kKeyLeft, true));
    EXPECT_FLOAT_EQ(editor.cameraTarget.x, 44.0f);
    EXPECT_TRUE(editor.OnKey(Editor::kKeyHome, true));
    // Half a block, 4 tiles * 4 units * 0.5 = 8, plus fixed offsets: x is 13 and y is 68. The y
    // lies beyond the 48-unit level, so Home is not held to the limit that stops Up.
    EXPECT_FLOAT_EQ(editor.cameraTarget.x, 4 * 4 * 0.5f + 5.0f);
    EXPECT_FLOAT_EQ(editor.cameraTarget.y, 4 * 4 * 0.5f + 60.0f);
    EXPECT_EQ(editor.cameraTarget.cell, -1);
    // The eye must have moved along with the target, keeping the default offset between them.
    const Vec3 eye(editor.cameraEye.x - editor.cameraTarget.x, editor.cameraEye.y - editor.cameraTarget.y,
                   editor.cameraEye.z - editor.cameraTarget.z);
    EXPECT_NEAR((eye - graphics.defaultEyeOffset).Length(), 0.0f, 1e-3f);

    // The game's own limit is set well below the editor's. Zooming out from 2.95 stops at 3.0, and
    // the var still reads 1.4, so the editor goes past the limit without changing it.
    Set("zoomMax", "1.4");
    graphics.SetZoom(2.95f, true);
    EXPECT_TRUE(editor.OnMouseWheel(false));
    EXPECT_FLOAT_EQ(graphics.Zoom(), 3.0f);
    EXPECT_FLOAT_EQ(env.vars.GetFloat("zoomMax"), 1.4f);

    editor.active = false;
    EXPECT_FALSE(editor.OnKey(Editor::kKeyUp, false));
}

TEST_F(EditorTest, ButtonsPaintPlaceRemoveAndPickUnderTheMouse)
{
    Client client;
    uitest::PointerScope pointer;
    uitest::PointerInput& input = pointer.input;
    // A button press puts its hook on the global client, so one must exist before the first press.
    g_client = &client;
    Run("EditorNewBlock");
    ResourceHandle chest;
    env.resources.Request("Models/Chest/chest.mdl", chest);
    Area().SetBlockTileObject(0, 2, 2, chest, 4);
    editor.active = true;
    // At 4 units a tile, 9 / 4 = 2.25 falls in tile 2 on both axes.
    editor.cameraTarget.x = editor.cameraTarget.y = 9.0f; // over tile (2, 2) of the block
    editor.UpdateEye();
    graphics.SetCamera(editor.cameraEye, editor.cameraTarget, 1.0f, true);
    int x = -1, y = -1;
    // The point (320, 240) shows the camera target, so later clicks there land on tile (2, 2).
    editor.ScreenToTile(320, 240, x, y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(2, 2));
    editor.ScreenToTile(0, 0, x, y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(-1, -1)); // off the block

    // Object mode without a model: the left button is declined, the right one still removes.
    EXPECT_FALSE(editor.OnMouseButton(0, true, 320, 240));
    EXPECT_FALSE(editor.painting);
    EXPECT_TRUE(editor.OnMouseButton(1, true, 320, 240));
    int facing = 0;
    // The chest is gone on the press itself, before the button is released.
    EXPECT_FALSE(Area().GetBlockTileObject(0, 2, 2, facing).IsValid());
    EXPECT_TRUE(editor.painting);
    EXPECT_EQ(client.m_mouseHook, &Editor::ButtonHook); // the release comes back whatever is under it
    // Released far from where it was pressed, and the stroke still ends and the hook is taken off.
    EXPECT_TRUE(editor.OnMouseButton(1, false, 600, 20));
    EXPECT_FALSE(editor.painting);
    EXPECT_EQ(client.m_mouseHook, nullptr);
    EXPECT_FALSE(editor.OnMouseButton(2, true, 320, 240)); // the middle button is not the editor's

    // Texture mode paints the left texture; Ctrl picks the name under the mouse into the button's var.
    Run("EditorBrushSize 0");
    editor.textureMode = true;
    Set("EditorTexture", grass.GetName());
    EXPECT_TRUE(editor.OnMouseButton(0, true, 320, 240));
    EXPECT_EQ(Area().GetBlockTileTexture(0, 2, 2).Index(), grass.Index());
    EXPECT_TRUE(editor.OnMouseButton(0, false, 320, 240));
    // Written by hand because no frame has run to fill it; picking copies this var, not the tile
    // itself.
    Set("EditorHighlightInfo", "Tiles/dirt.sdr");
    input.Hold(Editor::kKeyLeftControl, true);
    EXPECT_TRUE(editor.OnMouseButton(1, true, 320, 240));
    // The var depends on button and mode: the right button in texture mode fills the alternate
    // texture, and the left button in object mode fills the object.
    EXPECT_EQ(Var("EditorTextureAlt"), "Tiles/dirt.sdr");
    editor.textureMode = false;
    EXPECT_TRUE(editor.OnMouseButton(0, true, 320, 240));
    EXPECT_EQ(Var("EditorObject"), "Tiles/dirt.sdr");
    EXPECT_TRUE(editor.OnKey(Editor::kKeyS, true)); // Ctrl+S is the editor's, and does nothing
    input.Hold(Editor::kKeyLeftControl, false);

    // Each frame names what is under the mouse, and nothing off the block.
    editor.textureMode = true;
    input.MoveMouse(320, 240);
    editor.Update();
    EXPECT_EQ(Var("EditorHighlightInfo"), grass.GetName());
    // Equal to tile (2, 2) times the 4-unit tile size.
    EXPECT_EQ(Var("EditorTileLocation"), "8 8");
    input.MoveMouse(0, 0);
    editor.Update();
    EXPECT_EQ(Var("EditorHighlightInfo"), "");
    EXPECT_EQ(Var("EditorTileLocation"), "");

    // The handle and the global pointer are given up before the local client is destroyed.
    chest.Release();
    g_client = nullptr;
}

TEST_F(EditorTest, TheViewKeepsTheGamesLightsAndDrawsEveryTileOfTheLevel)
{
    LightingSystem lights;
    g_lightingSystem = &lights;
    lights.SetMaxLights(8);
    WorldPos3 torch;
    // An unusual cell number serves as a mark: finding it again after Draw shows that the same
    // light is in the list.
    torch.cell = 3;
    lights.AddLight(torch, Vec3(1.0f, 0.5f, 0.0f), 100.0f, 0, true, 0.5f);
    ASSERT_EQ(lights.Count(), 1);
    // With blending off, each tile adds one entry to the draw list, which the count at the end
    // relies on.
    Set("blendedTiles", "0");
    editor.active = true;

    editor.Draw(); // the single-block view without a block draws nothing
    EXPECT_EQ(lights.Count(), 1);
    EXPECT_EQ(lights.Light(0).position.cell, 3);
    EXPECT_TRUE(graphics.DrawList().empty());

    // Fill gives the empty tiles of the level the texture and leaves painted ones alone.
    FullLevel();
    // Painted before the fill, so that a fill that overwrote tiles would be noticed at (0, 0).
    editor.Paint(0, 0, Editor::Tool::Texture, dirt);
    editor.saved = true;
    Set("EditorTexture", grass.GetName());
    Run("EditorFill");
    EXPECT_EQ(editor.editLevel->GetTileResource(0, 0).Index(), dirt.Index());
    EXPECT_EQ(editor.editLevel->GetTileResource(11, 5).Index(), grass.Index());
    EXPECT_TRUE(editor.saved);
    // The middle of the 48-unit level.
    editor.cameraTarget.x = editor.cameraTarget.y = 24.0f;
    editor.UpdateEye();
    editor.Draw();
    EXPECT_EQ(graphics.DrawList().size(), 12u * 12u);
    EXPECT_EQ(lights.Count(), 1);
    EXPECT_EQ(lights.Light(0).position.cell, 3);
    g_lightingSystem = nullptr;
}

TEST_F(EditorTest, EditorCommandsNeverRunFromAServerLine)
{
    std::vector<std::string> deferred;
    // Tried as a local and as a remote server line; neither may create a block.
    for (bool remote : {false, true})
        env.commands.RunServerLine("EditorNewBlock", deferred, remote);
    EXPECT_EQ(Area().BlockCount(), 0);
    // The same line from the console does work, so the refusal above was due to the source and not
    // to an unknown command.
    Run("EditorNewBlock");
    EXPECT_EQ(Area().BlockCount(), 1);
}

TEST_F(EditorTest, AreaFilesLoadOnlyFromBelowLevels)
{
    // The starter content's blocks are 8 x 8 tiles.
    g_gameData->BlockTileWidth = g_gameData->BlockTileHeight = 8;
    // Three blocks of 8 tiles make 24; the level size has to follow the new block size.
    g_gameData->LevelTileWidth = g_gameData->LevelTileHeight = 24;
    // Gives the edited area one block, so that a refused load that still replaced the area would
    // change the count.
    Run("EditorNewBlock");
    // Each name is refused for its form: climbing out with "..", also from inside a subfolder, a
    // drive letter, a backslash, and no name at all.
    for (const char* name : {"../Database/items.gdb", "Sub/../../x.ara", "C:/x.ara", "..\\x.ara", ""})
    {
        Set("EditorAreaFileName", name);
        Run("EditorLoadArea");
        EXPECT_FALSE(editor.areaFromFile) << name;
        EXPECT_EQ(Area().BlockCount(), 1) << name; // the edited area stays
    }
    Set("EditorAreaFileName", "EditorSample.ara");
    Run("EditorVerifyFileName");
    // The name typed in is turned into a path below Levels, which the load then uses.
    EXPECT_EQ(editor.areaPath, "Levels/EditorSample.ara");
    Run("EditorLoadArea");
    ASSERT_TRUE(editor.areaFromFile);
    EXPECT_EQ(BlockNames(), (std::vector<std::string>{"yard=0", "meadow=1"}));
    EXPECT_TRUE(editor.saved);

    // The yard's walls block walking: the overlay shows red cells, the grass inside does not.
    Set("EditorBlockIndex", "0");
    Run("EditorChangeBlock");
    editor.active = true;
    // Puts the block into the level the grid is read from; no Update runs here to do it.
    editor.editLevel->ShowAreaBlock(editor.GetArea(), 0);
    editor.DrawCollisionGrid(false);
    // Eight tiles with two grid cells each give 16 cells a side.
    EXPECT_EQ(editor.lastGridCells, 16 * 16);
    EXPECT_GT(editor.lastGridBlocked, 0);
    EXPECT_LT(editor.lastGridBlocked, 16 * 16);
    EXPECT_TRUE(editor.editLevel->IsGridCellWalkBlocked(0, 0));  // the wall's corner
    // Cell 7 belongs to tile 3, since two cells make a tile.
    EXPECT_FALSE(editor.editLevel->IsGridCellWalkBlocked(7, 0)); // the gap in the bottom wall
    EXPECT_FALSE(editor.editLevel->IsGridCellWalkBlocked(8, 8)); // the middle
}

TEST(EditorNamesTest, ConnectionAbbreviations)
{
    // Case is ignored. "levelEdgeOpen" and "bottomOpen" get two capitals, which keeps them apart
    // from "e" and "b" inside a joined block name. Numbers and names without a rule of their own
    // give their first character, and an empty name stays empty.
    const std::pair<const char*, const char*> cases[] = {
        {"open", "o"},
        {"LEVELEDGECLOSED", "e"},
        {"levelBottleneck", "b"},
        {"levelEdgeOpen", "EO"},
        {"middleOpen", "m"},
        {"bottomOpen", "BO"},
        {"closed", "c"},
        {"7", "7"},
        {"secretDoor", "s"},
        {"", ""},
    };
    for (const auto& [name, abbreviation] : cases)
        EXPECT_EQ(Editor::ConnectionAbbreviation(name), abbreviation) << name;
}
} // namespace

namespace
{
// Opened in binary mode so that line ends arrive as stored. A file that cannot be opened gives an
// empty string instead of an error.
std::string ReadAsset(const std::string& path)
{
    std::ifstream in(LIFESTONE_SOURCE_DIR "/Assets/" + path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(EditorMenusTest, TheStarterMenusReadCleanlyAndGiveTheEditorItsListsAndFirstArea)
{
    uitest::UIEnvironment env;
    GameData data;
    data.BlockTileWidth = data.BlockTileHeight = 8;
    g_gameData = &data;
    // Marks the log here, so that the lines looked at below are those written while the menus
    // load.
    const size_t mark = env.Mark();
    for (const char* name : {"Editor", "EditorPickArea", "EditorSaveAs", "EditorPickBlock", "EditorTextures",
                             "EditorPickObjectDir", "EditorNewConnection", "EditorDeleteConnection",
                             "EditorExitConfirm", "EditorNewConfirm", "EditorOpenConfirm"})
        EXPECT_NE(env.Load(name, ReadAsset(std::string("UI/") + name + ".mnu")), nullptr) << name;
    // Key names come with the translations, which this test has not loaded.
    for (const std::string& line : env.console.LinesSince(mark))
        if (line.find("Unknown") != std::string::npos && line.find("hot key name") == std::string::npos)
            ADD_FAILURE() << line;
    {
        // Made after the menus are loaded, because Register looks up its menu and its two lists
        // among them. The inner scope ends the editor before the game data pointer is cleared.
        Editor editor;
        editor.Register();
        ASSERT_NE(editor.editorMenu, nullptr);
        ASSERT_NE(editor.textureList, nullptr);
        ASSERT_NE(editor.objectList, nullptr);
        ASSERT_NE(editor.GetArea(), nullptr); // the first area, made at registration
        EXPECT_FALSE(editor.textureMode);
        env.console.commands.Execute("EditorTextureMode", CommandSource::Console);
        // One command changes the mode and swaps the lists: the textures are shown and the objects
        // hidden.
        EXPECT_TRUE(editor.textureMode);
        EXPECT_TRUE(editor.textureList->shown);
        EXPECT_FALSE(editor.objectList->shown);
        editor.Activate();
        editor.Activate(); // twice: one push
        EXPECT_TRUE(editor.IsActive());
        EXPECT_EQ(std::count(env.ui.menuStack.begin(), env.ui.menuStack.end(), editor.editorMenu), 1);
        // Unsaved changes: leaving asks first and keeps the editor on; "editorExit" always leaves.
        editor.saved = false;
        env.console.commands.Execute("editor 0", CommandSource::Console);
        EXPECT_TRUE(editor.IsActive());
        // The question is a menu of its own on the stack; the editor stays active beneath it until
        // "editorExit".
        EXPECT_NE(
            std::find(env.ui.menuStack.begin(), env.ui.menuStack.end(), env.ui.FindMenu("EditorExitConfirm")),
            env.ui.menuStack.end());
        env.console.commands.Execute("editorExit", CommandSource::Console);
        EXPECT_FALSE(editor.IsActive());
    }
    // The game data is a local here, so the global is cleared before it goes out of scope.
    g_gameData = nullptr;
}
} // namespace
