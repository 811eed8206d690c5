/*
 * Checks the texture list widget from three sides. Its static helpers are called directly with
 * literal input, the live widget is loaded from inline menu text, and menus from the source tree
 * are read to see that they parse. In the live test the console variable textureFolder drives the
 * list's folder, both when the menu is shown and on a later Update, while the entries are put in
 * by hand so that row lookup needs no real textures.
 */
#include "ui/widgets/UITextureList.h"

#include "ui/widgets/UIFilePicker.h"
#include "ui/widgets/UIModelWidget.h"

#include "ui/UIScrollBar.h"
#include "ui/UITestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{
TEST(UITextureListTest, ListsOneEntryPerTextureWithoutItsNormalAndSpecularMaps)
{
    // The files of the folder, then the shader definitions in it (their names with ".tga").
    std::vector<std::string> names = {"b.ctx", "a_n.ctx", "a.ctx", "rock_s.ctx", "a.tga", "B.tga", "Z.ctx"};
    // The list is edited in place. Of names whose stems match without regard to case, the first in
    // byte order stays, not the first given: "B.tga" sorts before "b.ctx", and "a.ctx" before
    // "a.tga".
    UITextureList::SelectTextureNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"B.tga", "Z.ctx", "a.ctx"})); // b.ctx: the stem of B.tga
    EXPECT_TRUE(HasNormalMapSuffix("wall_n.tga"));
    EXPECT_FALSE(HasNormalMapSuffix("wall_N.tga")); // the suffix is lower case
    EXPECT_TRUE(HasSpecularMapSuffix("wall_s.ctx"));
    EXPECT_FALSE(HasNormalMapSuffix("n.ctx"));
}

TEST(UITextureListTest, ScalesLargeModelsDownToTheAutoSize)
{
    struct Case
    {
        float autoSize, radius, scale;
    };
    // The scale is autoSize / radius, but never above 1: 20 / 40 gives 0.5, while radius 10 stays
    // at 1. An autoSize of 0 turns scaling off instead of giving 0.
    for (const Case& c : {Case{20.0f, 40.0f, 0.5f}, Case{20.0f, 10.0f, 1.0f}, Case{0.0f, 40.0f, 1.0f},
                          Case{20.0f, 30.0f, 20.0f / 30.0f}})
        EXPECT_FLOAT_EQ(UITextureList::ModelScale(c.autoSize, c.radius), c.scale)
            << c.autoSize << " " << c.radius;
}

TEST(UITextureListTest, TheFolderVarNamesOnlyFoldersBelowTheTopOne)
{
    for (const char* good : {"", "/", "/Items", "/Items/", "/Items/Weapons"})
        EXPECT_TRUE(UITextureList::IsSafeSubfolder(good)) << good;
    // A missing leading slash, a ".." part, an empty part, a backslash and a control character are
    // each refused.
    for (const char* bad : {"Items", "/..", "/Items/../../User", "//Items", "/a\\b", "/a\nb", "/Items//x"})
        EXPECT_FALSE(UITextureList::IsSafeSubfolder(bad)) << bad;
}

TEST(UITextureListTest, ShowsTheRowsItsHeightHoldsAndFindsTheRowUnderAPoint)
{
    uitest::UIEnvironment env;
    UIMenu* menu =
        env.Load("Textures", "name Textures\nTextureList\n{\n internalName T\n position 100 50\n"
                             " size 80 200\n elementSize 60 60\n userVar textureFolder \"/Nowhere\"\n"
                             " textureUserVar picked\n drawOrder 3\n}\n");
    ASSERT_NE(menu, nullptr);
    auto* list = dynamic_cast<UITextureList*>(menu->FindWidget("T"));
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->scrollBar, nullptr);
    EXPECT_FLOAT_EQ(list->scrollBar->position.x, 180.0f); // just right of the list
    EXPECT_FLOAT_EQ(list->scrollBar->drawOrder, 2.0f);
    EXPECT_EQ(list->VisibleRows(), 3); // 200 / 64
    env.console.vars.SetString("textureFolder", "/Nowhere");
    menu->SetVisible(true, true);
    EXPECT_EQ(list->folder, "Textures/Nowhere");
    // Five entries are more than the three visible rows, so the -1 for row 3 below comes from the
    // visible limit and not from the end of the list.
    for (int i = 0; i < 5; ++i)
        list->entries.push_back(NamedResource{ResourceHandle(), "e" + std::to_string(i)});
    EXPECT_EQ(list->RowAtY(49.0f), -1);
    EXPECT_EQ(list->RowAtY(50.0f), 0);
    EXPECT_EQ(list->RowAtY(50.0f + 64.0f * 2 + 1.0f), 2);
    EXPECT_EQ(list->RowAtY(50.0f + 64.0f * 3 + 1.0f), -1);
    list->entries.resize(1);
    EXPECT_EQ(list->RowAtY(50.0f + 64.0f + 1.0f), -1); // below the last entry

    // A folder var that climbs out lists the top folder and says so.
    size_t mark = env.Mark();
    env.console.vars.SetString("textureFolder", "/../User");
    // Update alone picks up the changed variable; the menu need not be shown again.
    list->Update(0.0f);
    EXPECT_EQ(list->folder, "Textures");
    EXPECT_EQ(env.CountLines(mark, "is not a folder below"), 1);
}
} // namespace

namespace
{
// The starter menus that hold the new widgets read without a key their widgets do not know.
TEST(UITextureListTest, TheStarterPreviewMenusReadCleanly)
{
    uitest::UIEnvironment env;
    for (const char* name : {"NewCharacter", "ModelPreview", "ModelFolders"})
    {
        SCOPED_TRACE(name);
        std::ifstream in(std::string(LIFESTONE_SOURCE_DIR "/Assets/UI/") + name + ".mnu", std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A file that cannot be opened also reads as empty text, so a wrong path stops here.
        ASSERT_FALSE(text.empty());
        const size_t mark = env.Mark();
        UIMenu* menu = env.Load(name, text);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(env.CountLines(mark, " parm "), 0); // hot key names need the key table the game loads
    }
    EXPECT_NE(dynamic_cast<UITextureList*>(env.ui.FindWidget("ModelPreview::Models")), nullptr);
    auto* preview = dynamic_cast<UIModelWidget*>(env.ui.FindWidget("NewCharacter::Preview"));
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->attachmentTags[0], "HandPrimary");
    EXPECT_NE(dynamic_cast<UIFilePicker*>(env.ui.FindWidget("ModelFolders::Picker")), nullptr);
}
} // namespace
