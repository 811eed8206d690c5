/*
 * Checks how the file picker browses, accepts and refuses names, using a folder tree in memory in
 * place of the disk. PickerMenu puts that tree behind the global file system, loads a menu with
 * one picker and sends it row presses directly and ok, back or cancel through the menu's command
 * line. A result shows in the user var picked, in the recorded success command, in the notices of
 * the test view and in whether the menu is still visible. Time comes from a settable timer, which
 * lets double clicks be tested without waiting.
 */
#include "ui/widgets/UIFilePicker.h"

#include "support/TestUIGameView.h"
#include "ui/UIScrollBar.h"
#include "ui/UITestSupport.h"
#include "ui/WidgetInputSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
using uitest::SetTimer;
using uitest::UIEnvironment;

// A folder tree held in memory: folder path -> (sub-folders, files).
class TreeFileSystem : public FileSystem
{
public:
    struct Folder
    {
        std::vector<std::string> folders;
        std::vector<std::string> files;
    };
    // The previous global is kept and put back on destruction, so these objects have to be
    // destroyed in the reverse order of their creation.
    TreeFileSystem() : saved(g_fileSystem) { g_fileSystem = this; }
    ~TreeFileSystem() override { g_fileSystem = saved; }
    // A copy would restore the global a second time when it is destroyed, so copying is ruled out.
    TreeFileSystem(const TreeFileSystem&) = delete;
    TreeFileSystem& operator=(const TreeFileSystem&) = delete;

    void ListDirectories(const std::string& folder, std::vector<std::string>& out, DirectorySelector,
                         bool) override
    {
        // Names are appended and out is not cleared. A folder that is not in the tree adds
        // nothing, the same as an empty one.
        if (auto it = tree.find(folder); it != tree.end())
            out.insert(out.end(), it->second.folders.begin(), it->second.folders.end());
    }
    void ListFiles(const std::string& folder, const std::string& extension, std::vector<std::string>& out,
                   DirectorySelector, bool, bool, bool, bool) override
    {
        // The size test keeps the subtraction from wrapping below zero on short names, and it also
        // drops a name that is nothing but the extension. Case is ignored, so HERO.CHR matches
        // chr.
        if (auto it = tree.find(folder); it != tree.end())
            for (const std::string& file : it->second.files)
                if (file.size() > extension.size() &&
                    CompareNoCase(file.substr(file.size() - extension.size()), extension) == 0)
                    out.push_back(file);
    }
    void SetupDirectories(const std::string&) override {}

    std::map<std::string, Folder> tree;
    FileSystem* saved;
};

struct PickerMenu
{
    explicit PickerMenu(const std::string& keys) { Load(keys); }
    void Load(const std::string& keys)
    {
        // The names are out of order on purpose, since the lists are handed over as they stand and
        // any sorting seen in a test is the picker's. "maps" has no entry of its own and so lists
        // as empty, and notes.txt is there for the extension filter to remove.
        files.tree["Base"] = {{"saves", "maps"}, {"b.chr", "a.chr", "notes.txt"}};
        files.tree["Base/saves"] = {{}, {"hero.chr"}};
        env.console.commands.AddEntryListProvider("testHeroes",
                                                  [](std::vector<ListProviderEntry>& out)
                                                  {
                                                      ListProviderEntry e;
                                                      e.text = "Ada";
                                                      e.value = "hero-17";
                                                      out.push_back(e);
                                                  });
        // The keys land inside the picker's block, so they must end with a line break to leave the
        // closing brace on its own line.
        menu = env.Load("Files", "name Files\nFilePicker\n{\n internalName Picker\n position 0 0\n"
                                 " size 300 200\n userVar picked \"\"\n successCommand \"record done\"\n" +
                                     keys + "}\n");
        picker = menu ? dynamic_cast<UIFilePicker*>(menu->FindWidget("Picker")) : nullptr;
        if (menu)
            menu->SetVisible(true, true);
    }
    // The line a child label's command list sends, through the console command to the picker.
    void Line(const std::string& what) { menu->HandleCommand("widgetCommand Files::Picker " + what); }
    std::string Picked() const { return env.console.vars.GetString("picked"); }
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> names;
        for (const UIFilePickerEntry& e : picker->entries)
            names.push_back(e.name);
        return names;
    }
    // The result for an unknown name is -1. ClickRow would turn that into y = 20, a press on the
    // path line and not on a row.
    int RowIndex(const std::string& name) const
    {
        for (size_t i = 0; i < picker->entries.size(); ++i)
            if (picker->entries[i].name == name)
                return int(i);
        return -1;
    }
    // A press on a row, 15 units each under the 30-unit path line.
    void ClickRow(int row) { picker->OnClicked(0, true, 20, 30 + row * 15 + 5); }

    // The environment has to be declared before the tree: members are destroyed in reverse, so the
    // tree puts the earlier file system back while the environment still exists.
    UIEnvironment env;
    TreeFileSystem files; // over the environment's scratch folders
    TestUIGameView view;
    SetTimer timer;
    UIMenu* menu = nullptr;
    UIFilePicker* picker = nullptr;
};

TEST(UIFilePickerTest, BrowsesFoldersFirstThenFilesAndGoesBackToTheBase)
{
    PickerMenu m(" baseDirectory Base\n addExtension chr\n");
    ASSERT_NE(m.picker, nullptr);
    ASSERT_NE(m.picker->okWidget, nullptr);
    ASSERT_NE(m.picker->backWidget, nullptr);
    EXPECT_EQ(m.picker->okWidget->commands.back(), "widgetCommand Files::Picker ok");
    // Folders come before files, and both groups are sorted by name although the tree holds them
    // the other way round.
    EXPECT_EQ(m.Rows(), (std::vector<std::string>{"maps", "saves", "a.chr", "b.chr"}));

    m.ClickRow(m.RowIndex("saves"));
    // Selecting a folder alone changes the label, because Ok will then open it and not accept it.
    EXPECT_EQ(m.picker->okWidget->text, "Open");
    m.Line("ok"); // Ok on a folder opens it
    EXPECT_EQ(m.picker->currentSubdirectory, "/saves");
    EXPECT_EQ(m.picker->okWidget->text, "$$Ok$$");
    EXPECT_EQ(m.Rows(), (std::vector<std::string>{"hero.chr"}));
    // The old selection must not carry over, or index 1 would point past the single row of the new
    // list.
    EXPECT_EQ(m.picker->selectedIndex, -1);

    m.Line("back");
    EXPECT_EQ(m.picker->currentSubdirectory, "");
    EXPECT_EQ(m.Rows().size(), 4u);
    m.Line("back"); // at the base nothing changes
    EXPECT_EQ(m.picker->currentSubdirectory, "");
    EXPECT_TRUE(m.menu->IsVisible());

    // The clicked file, relative to the base, then the success command and the menu hidden.
    m.picker->EnterDirectory("saves");
    m.ClickRow(0);
    m.Line("ok");
    // Inside a sub-folder the result is the sub-folder, a slash and the name. At the base it is
    // the bare name.
    EXPECT_EQ(m.Picked(), "/saves/hero.chr");
    EXPECT_EQ(m.env.ran, (std::vector<std::string>{"done"}));
    EXPECT_FALSE(m.menu->IsVisible());
    EXPECT_EQ(m.picker->currentSubdirectory, ""); // a success starts over at the base
}

TEST(UIFilePickerTest, ATypedNameIsAcceptedOnlyAsAPlainFileWithAnAllowedExtension)
{
    struct Case
    {
        const char* typed;
        bool inSaves;
        const char* result; // nullptr: refused with the notice
    };
    // The second row is accepted although the base holds no hero.chr, so a typed file need not
    // exist. HERO.CHR passes with its spelling kept. The refused names hold a separator, a control
    // character or a wrong extension, or are empty.
    const Case cases[] = {
        {"hero.chr", true, "/saves/hero.chr"},
        {"hero.chr", false, "hero.chr"},
        {"HERO.CHR", false, "HERO.CHR"},
        {"../x.chr", true, nullptr},
        {"sub/x.chr", false, nullptr},
        {"sub\\x.chr", false, nullptr},
        {"x\x01.chr", false, nullptr},
        {"notes.txt", false, nullptr},
        {"", false, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        // A fresh menu for each case keeps the picked value, the notices and the visibility of one
        // case out of the next.
        PickerMenu m(" baseDirectory Base\n addExtension chr\n textBox 1\n tempUserVar pickerName\n");
        ASSERT_NE(m.picker, nullptr);
        ASSERT_NE(m.picker->textInput, nullptr);
        if (c.inSaves)
            m.picker->EnterDirectory("saves");
        m.env.console.vars.SetString("pickerName", c.typed);
        m.Line("ok");
        if (c.result)
        {
            EXPECT_EQ(m.Picked(), c.result);
            EXPECT_FALSE(m.menu->IsVisible());
            EXPECT_TRUE(m.view.notices.empty());
        }
        else
        {
            EXPECT_EQ(m.Picked(), "");
            EXPECT_TRUE(m.menu->IsVisible());
            EXPECT_EQ(m.view.notices, (std::vector<std::string>{"$$NothingSelected$$"}));
            EXPECT_TRUE(m.env.ran.empty());
        }
    }
}

TEST(UIFilePickerTest, ClickingARowFillsTheNameAndTypingAnotherDropsTheSelection)
{
    PickerMenu m(" baseDirectory Base\n addExtension chr\n textBox 1\n tempUserVar pickerName\n");
    ASSERT_NE(m.picker, nullptr);
    m.ClickRow(m.RowIndex("a.chr"));
    EXPECT_EQ(m.env.console.vars.GetString("pickerName"), "a.chr");
    m.env.console.vars.SetString("pickerName", "c.chr");
    // The var was changed behind the picker's back, so it gets an update in which to notice that
    // the name no longer matches the selected row.
    m.picker->Update(0.0f);
    EXPECT_EQ(m.picker->selectedIndex, -1);
}

TEST(UIFilePickerTest, DoubleClicksEnterFoldersAndAcceptFiles)
{
    PickerMenu m(" baseDirectory Base\n addExtension chr\n");
    ASSERT_NE(m.picker, nullptr);
    m.timer.At(10.0f);
    m.ClickRow(m.RowIndex("saves"));
    // 0.2 seconds after the first press on the same row counts as a double click.
    m.timer.At(10.2f);
    m.ClickRow(m.RowIndex("saves"));
    EXPECT_EQ(m.picker->currentSubdirectory, "/saves");

    m.timer.At(20.0f);
    m.ClickRow(0);
    m.timer.At(21.0f); // too slow: a second single click
    m.ClickRow(0);
    EXPECT_TRUE(m.menu->IsVisible());
    // This pairs with the press at 21.0, so a press that came too late for one double click can
    // still begin the next.
    m.timer.At(21.2f);
    m.ClickRow(0);
    EXPECT_EQ(m.Picked(), "/saves/hero.chr");
    EXPECT_FALSE(m.menu->IsVisible());
}

TEST(UIFilePickerTest, RowsFitTheHeightUnderThePathAndAboveTheLabels)
{
    PickerMenu folders(" baseDirectory Base\n addExtension chr\n");
    ASSERT_NE(folders.picker, nullptr);
    // 140 / 15 is 9.33, and a partly visible row does not count.
    EXPECT_EQ(folders.picker->VisibleRows(), 9); // (200 - 30 - 30) / 15
    EXPECT_EQ(folders.picker->RowUnderY(29.0f), -1);
    EXPECT_EQ(folders.picker->RowUnderY(31.0f), 0);
    EXPECT_EQ(folders.picker->RowUnderY(30.0f + 3 * 15.0f + 1.0f), 3);
    // 61 / 15 gives row 4, while the four entries end at row 3.
    EXPECT_EQ(folders.picker->RowUnderY(30.0f + 4 * 15.0f + 1.0f), -1); // below the last of 4 rows
    ASSERT_NE(folders.picker->scrollBar, nullptr);
    EXPECT_EQ(folders.picker->scrollBar->visibleLines, 9);

    PickerMenu provider(" infoProc testHeroes\n useIdentifier\n");
    ASSERT_NE(provider.picker, nullptr);
    // (200 - 30) / 15 is 11.33, rounded down.
    EXPECT_EQ(provider.picker->VisibleRows(), 11); // no path line
    EXPECT_EQ(provider.picker->backWidget, nullptr);
    EXPECT_EQ(provider.Rows(), (std::vector<std::string>{"Ada"}));
    // Without a path line the rows begin at 0, so y = 5 is row 0. ClickRow would press at 35,
    // which is row 2 here.
    provider.picker->OnClicked(0, true, 20, 5);
    provider.Line("ok");
    // With useIdentifier the entry's value is written and not the text Ada that the row shows.
    EXPECT_EQ(provider.Picked(), "hero-17");
}

TEST(UIFilePickerTest, PickingAFolderWritesTheCurrentFolderAndCancelResets)
{
    PickerMenu m(" baseDirectory Base\n pickingFile 0\n");
    ASSERT_NE(m.picker, nullptr);
    m.Line("ok");
    EXPECT_EQ(m.Picked(), "");
    EXPECT_FALSE(m.menu->IsVisible());
    // No row is selected, yet nothing is refused: when picking folders the current folder is the
    // answer, and at the base that is an empty path.
    EXPECT_TRUE(m.view.notices.empty());

    // The accepted choice hid the menu, so it has to be shown again before the next round.
    m.menu->SetVisible(true, true);
    m.picker->EnterDirectory("saves");
    m.Line("ok");
    EXPECT_EQ(m.Picked(), "/saves");

    m.menu->SetVisible(true, true);
    m.picker->EnterDirectory("maps");
    m.Line("cancel");
    EXPECT_EQ(m.picker->currentSubdirectory, "");
    EXPECT_FALSE(m.menu->IsVisible());
    // Cancel goes back to the base and hides the menu but leaves the earlier result in the var.
    EXPECT_EQ(m.Picked(), "/saves");
    // A folder name that would leave the base is never entered.
    m.picker->EnterDirectory("..");
    EXPECT_EQ(m.picker->currentSubdirectory, "");
}
} // namespace

namespace
{
// The picker's console command depends on where a line comes from: a line from the server has no
// effect, and the same line from the interface does.
TEST(UIFilePickerTest, AServerLineNeverDrivesThePicker)
{
    PickerMenu m(" baseDirectory Base\n addExtension chr\n");
    ASSERT_NE(m.picker, nullptr);
    m.picker->EnterDirectory("saves");
    std::vector<std::string> deferred;
    m.env.console.commands.RunServerLine("widgetCommand Files::Picker back", deferred);
    EXPECT_EQ(m.picker->currentSubdirectory, "/saves");
    // Repeating the identical text shows that it is a valid command, so the source alone made the
    // difference above.
    m.env.console.commands.Execute("widgetCommand Files::Picker back", CommandSource::Interface);
    EXPECT_EQ(m.picker->currentSubdirectory, "");
}
} // namespace
