#include "client/GameClient.h"
#include "client/frontend/FrontEnd.h"
#include "gamedata/GameData.h"
#include "gamedata/GameDataTestSupport.h"
#include "gamedata/GameEnums.h"
#include "support/SourceFile.h"
#include "ui/UITestSupport.h"
#include "ui/WidgetInputSupport.h"
#include "ui/widgets/UIDropDown.h"

#include <gtest/gtest.h>


namespace
{
// The game's worlds as it reads them (the shapes' file is unlisted, so read after the listed ones)
// and the real new world's form, with the client's lists and commands.
struct ShapeForm
{
    ShapeForm() : database(std::initializer_list<gamedatatest::SubDatabaseText>{})
    {
        database.database.LoadText(14, "world.gdb", database.database.TypeIndex("Adventure"), -1,
                                   ReadSourceFile("Assets/Database/world.gdb"));
        database.database.LoadText(-1, "worldshapes.gdb", 0, -1, ReadSourceFile("Assets/Database/worldshapes.gdb"));
        env.console.vars.SetReady(true);
        g_gameData = new GameData();
        g_gameClient = new GameClient();
        RegisterClientGameCommands();
        UIMenu* menu = env.Load("NewWorld", ReadSourceFile("Assets/UI/NewWorld.mnu"));
        if (!menu)
            return;
        env.ui.ShowMenu("NewWorld", true);
        shapes = dynamic_cast<UIDropDownBox*>(menu->FindWidget("WorldShape"));
        worlds = dynamic_cast<UIDropDownBox*>(menu->FindWidget("WorldName"));
    }
    ~ShapeForm()
    {
        delete g_gameClient;
        g_gameClient = nullptr;
    }
    ShapeForm(const ShapeForm&) = delete;
    ShapeForm& operator=(const ShapeForm&) = delete;

    void Click(int x, int y)
    {
        pointer.input.MoveMouse(x, y);
        env.ui.OnMouseButton(0, true, x, y);
        env.ui.OnMouseButton(0, false, x, y);
    }
    // Opens the box with a click and clicks the row of the entry named value, as a player does.
    bool Choose(UIDropDownBox* box, const std::string& value)
    {
        const int x = int(box->position.x + box->size.x / 2);
        Click(x, int(box->position.y + box->size.y / 2));
        for (int y = int(box->position.y); y < int(box->position.y + box->maxSize.y + box->size.y); ++y)
        {
            const int row = box->RowUnderPoint(x, y);
            if (row >= 0 && box->entries[size_t(row)].value == value)
            {
                Click(x, y);
                return true;
            }
        }
        return false;
    }
    std::string Var(const char* name) const { return env.console.vars.GetString(name); }

    gamedatatest::ScopedDatabase database;
    uitest::UIEnvironment env;
    uitest::PointerScope pointer;
    UIDropDownBox* shapes = nullptr;
    UIDropDownBox* worlds = nullptr;
};

// A shape chosen on the form leaves no world name, so the start takes the world "World" + the shape,
// which the content holds in that shape; a world chosen afterwards clears the shape again.
TEST(FrontEndWorldShapesTest, TheFormsShapeReachesTheStartAsTheShapesWorld)
{
    ShapeForm form;
    ASSERT_NE(form.shapes, nullptr);
    ASSERT_NE(form.worlds, nullptr);
    EXPECT_EQ(form.Var("WorldName"), "World");
    EXPECT_EQ(form.Var("WorldShapeName"), "") << "the form opens on a named world";

    ASSERT_TRUE(form.Choose(form.shapes, "Spiral8"));
    EXPECT_EQ(form.Var("WorldShapeName"), "Spiral8");
    EXPECT_EQ(form.Var("WorldName"), "") << "the start then makes the shape's world";
    const CheckFunction* check = form.env.console.commands.FindCheck("verifyWorldName");
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE((*check)()) << form.Var("LastError");
    const DatabaseEntry* world = g_database->FindEntry("World" + form.Var("WorldShapeName"));
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(DatabaseEntry::GetString(world, "Shape"), "Spiral8");
    EXPECT_GT(DatabaseEntry::GetFloat(world, "GalaxyWidth"), 0.0f) << "without a galaxy the shape lays out nothing";

    ASSERT_TRUE(form.Choose(form.worlds, "WorldStarMap"));
    EXPECT_EQ(form.Var("WorldName"), "WorldStarMap");
    EXPECT_EQ(form.Var("WorldShapeName"), "");
}

// Every shape the list offers has its world, and "Random" draws from "World0".."World13", the
// same worlds in the shapes' order; none of them joins the official worlds or the user's own list.
TEST(FrontEndWorldShapesTest, EveryOfferedShapeHasItsWorldAndRandomItsFourteen)
{
    ShapeForm form;
    std::vector<ListProviderEntry> offered;
    form.env.console.commands.GetList(offered, "getAvailableWorldShapes");
    ASSERT_EQ(offered.size(), size_t(kWorldShapeCount));
    for (int i = 0; i + 1 < kWorldShapeCount; ++i)
    {
        const std::string shape = offered[size_t(i)].value;
        for (const std::string& name : {"World" + shape, "World" + std::to_string(i)})
        {
            const DatabaseEntry* world = g_database->FindEntry(name);
            ASSERT_NE(world, nullptr) << name;
            EXPECT_EQ(DatabaseEntry::GetString(world, "Shape"), shape) << name;
            EXPECT_EQ(DatabaseEntry::GetString(world, "Section"), "SectionHomeland") << name << " is the standard world";
            EXPECT_EQ(DatabaseEntry::GetInt(world, "OfficialAdventure"), 0) << name;
        }
    }
    EXPECT_EQ(offered.back().value, "Random");
    EXPECT_EQ(g_database->FindEntry("World14"), nullptr);
    std::vector<ListProviderEntry> own;
    form.env.console.commands.GetList(own, "getUserWorldNames");
    ASSERT_EQ(own.size(), 1u) << "the shapes' worlds stay behind their unlock";
    EXPECT_EQ(own[0].value, "WorldOpeningScreen");
}
} // namespace
