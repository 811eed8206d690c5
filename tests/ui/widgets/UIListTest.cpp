/*
 * Loads a UIList from menu text, drives it with clicks, keys and refreshes, and checks its
 * selection, its scroll bar and the user vars it writes. Most tests build a ListMenu, whose
 * provider produces as many lines as count says, so a test alters the contents by changing count
 * and then calling Refresh. A click names a visible row, so the line it hits also depends on the
 * scroll position. The folder test puts its own file system into g_fileSystem for its scope, and
 * the last test compares heap allocation counts around a repeated refresh.
 */
#include "ui/widgets/UIList.h"

#include "core/Memory.h"
#include "ui/UIScrollBar.h"
#include "ui/UITestSupport.h"
#include "ui/WidgetInputSupport.h"

#include <gtest/gtest.h>

namespace
{
using uitest::SetTimer;
using uitest::UIEnvironment;

// The provider captures this, so the object has to stay where it was built for as long as its list
// can refresh.
struct ListMenu
{
    explicit ListMenu(const std::string& keys, int lines = 10)
    {
        env.console.commands.AddEntryListProvider("testLines",
                                                  [this](std::vector<ListProviderEntry>& out)
                                                  {
                                                      for (int i = 0; i < count; ++i)
                                                      {
                                                          ListProviderEntry e;
                                                          e.text = "line" + std::to_string(i);
                                                          e.value = "value" + std::to_string(i);
                                                          e.highlightText = "about " + e.text;
                                                          e.enabled = i != 7;
                                                          out.push_back(e);
                                                      }
                                                  });
        // Set before the load: the list is already filled when the constructor returns, and tests
        // read its items without a Refresh.
        count = lines;
        // The keys land inside the List block right before its closing brace, so each one must end
        // with a newline. Target is there for the double click test, and its command leaves
        // "target" in env.ran.
        menu =
            env.Load("Lists", "name Lists\nList\n{\n internalName L\n position 0 0\n size 200 100\n"
                              " itemHeight 24\n canClick 1\n infoProc testLines\n userVar test_line \"\"\n" +
                                  keys +
                                  "}\nWidget\n{\n internalName Target\n position 300 300\n size 10 10\n"
                                  " canClick 1\n addCommand \"record target\"\n}\n");
        menu->SetVisible(true, true);
        list = dynamic_cast<UIList*>(menu->FindWidget("L"));
    }
    // A press on a row (of those shown), as the menu passes it on.
    void ClickRow(int row) { list->OnMouseButton(0, true, 50, row * 24 + 5); }
    std::string Line() const { return env.console.vars.GetString("test_line"); }

    UIEnvironment env;
    SetTimer timer;
    int count = 10;
    UIMenu* menu = nullptr;
    UIList* list = nullptr;
};

TEST(UIListTest, ShowsTheRowsItsHeightHoldsAndScrollsOverTheRest)
{
    ListMenu m("");
    ASSERT_NE(m.list, nullptr);
    ASSERT_NE(m.list->scrollBar, nullptr);
    EXPECT_EQ(m.list->VisibleRows(), 4); // 100 / 24
    EXPECT_EQ(m.list->items.size(), 10u);
    // The furthest scroll position is the lines less the visible rows: 10 - 4 = 6.
    EXPECT_EQ(m.list->scrollBar->ClampPosition(), 6);
    EXPECT_EQ(m.list->scrollBar->parentWidget, m.list);
    EXPECT_EQ(m.list->scrollBar->position, Vec2(184, 0));
    m.list->scrollBar->scrollPosition = 3;
    EXPECT_EQ(m.list->ItemUnderPoint(50, 30), 4);
    EXPECT_EQ(m.list->ItemUnderPoint(50, 101), -1);
    std::string text, extra;
    EXPECT_TRUE(m.list->GetHighlightText(50, 5, text, extra));
    EXPECT_EQ(text, "about line3");
}

TEST(UIListTest, ACopiedMenuKeepsOneScrollBarPerList)
{
    ListMenu m("");
    UIMenu copy;
    copy.CopyWidgetsFrom(m.menu);
    auto* list = dynamic_cast<UIList*>(copy.FindWidget("L"));
    ASSERT_NE(list, nullptr);
    int bars = 0;
    // Counts the bars among all the copy's widgets: a list that made a new bar beside the copied
    // one would give 2.
    for (UIWidget* w : copy.widgets)
        bars += dynamic_cast<UIScrollBar*>(w) != nullptr;
    EXPECT_EQ(bars, 1);
    ASSERT_NE(list->scrollBar, nullptr);
    // The copied bar has to belong to the copied list and menu; a pointer left on the source would
    // fail both checks.
    EXPECT_EQ(list->scrollBar->parentWidget, list);
    EXPECT_TRUE(copy.OwnsWidget(list->scrollBar));
}

TEST(UIListTest, ASelectionPublishesTheLineAndARefreshKeepsItInside)
{
    ListMenu m("ItemSelectedUserVar test_any\n", 8);
    m.ClickRow(3);
    EXPECT_EQ(m.list->selectedIndex, 3);
    EXPECT_EQ(m.Line(), "line3");
    EXPECT_EQ(m.env.console.vars.GetString("test_any"), "1");
    std::string name;
    EXPECT_TRUE(m.list->GetSelectedName(name));
    // The user var receives the line's text, while GetSelectedName gives its value.
    EXPECT_EQ(name, "value3");

    // From 8 lines to 5: a selection of 6 moves to the last line, 4.
    m.list->Select(6);
    m.count = 5;
    m.list->Refresh();
    EXPECT_EQ(m.list->selectedIndex, 4);
    EXPECT_EQ(m.Line(), "line4");

    m.list->ClearSelection();
    EXPECT_EQ(m.Line(), "");
    EXPECT_EQ(m.env.console.vars.GetString("test_any"), "0");
    // With nothing selected this returns false, yet GetSelectedNames still yields one entry, so
    // the size of that vector does not tell whether a line is selected.
    EXPECT_FALSE(m.list->GetSelectedName(name));
    std::vector<std::string> names;
    m.list->GetSelectedNames(names);
    EXPECT_EQ(names, std::vector<std::string>{""}); // one empty name
}

TEST(UIListTest, MultipleSelectionStopsAtItsLimit)
{
    ListMenu m("canSelectMultiple 1\nmaxSelections 2\n");
    m.ClickRow(0);
    m.ClickRow(2);
    m.ClickRow(3); // a third: refused
    EXPECT_EQ(m.list->CountSelected(), 2);
    std::vector<std::string> names;
    m.list->GetSelectedNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"value0", "value2"}));
    m.ClickRow(0); // a selected line always clears
    m.ClickRow(3);
    m.list->GetSelectedNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"value2", "value3"}));
}

TEST(UIListTest, ADoubleClickClicksItsTargetOnce)
{
    ListMenu m("doubleClickRedirect Lists::Target\n");
    m.timer.At(10.0f);
    m.ClickRow(1);
    // 0.3 seconds after the first press counts as a double click. The press at 10.5 is just as
    // quick, but the pair before it is used up, so it must not form another pair with the second
    // press.
    m.timer.At(10.3f);
    m.ClickRow(1);
    EXPECT_EQ(m.env.ran, std::vector<std::string>{"target"});
    m.timer.At(10.5f); // a third quick click does not count again
    m.ClickRow(1);
    EXPECT_EQ(m.env.ran.size(), 1u);
    m.timer.At(11.5f); // nor a slow one
    m.ClickRow(1);
    EXPECT_EQ(m.env.ran.size(), 1u);
}

TEST(UIListTest, DisabledLinesAndCommandLines)
{
    ListMenu m("");
    m.list->scrollBar->scrollPosition = 6;
    m.ClickRow(1); // line 7 is disabled
    EXPECT_EQ(m.list->selectedIndex, -1);

    ListMenu run("runCommandOnSelect 1\n");
    // The list runs the selected line's value as a console command, so the handler is registered
    // under "value2", the value of row 2. Such a line runs and is not kept as the selection.
    run.env.console.commands.AddCommand([&](const CommandArguments&) { run.env.ran.push_back("value2"); }, "",
                                        "value2", "", "test");
    run.ClickRow(2);
    EXPECT_EQ(run.env.ran, std::vector<std::string>{"value2"});
    EXPECT_EQ(run.list->selectedIndex, -1);
}

TEST(UIListTest, ArrowKeysMoveTheSelectionAndKeepItInView)
{
    ListMenu m("UseArrowKeys 1\n");
    m.list->Select(3); // the bottom row of 4
    EXPECT_TRUE(m.list->OnFocusedKey(UIList::kKeyDown, true));
    EXPECT_EQ(m.list->selectedIndex, 4);
    EXPECT_EQ(m.list->scrollBar->scrollPosition, 1); // the new line is the bottom row
    m.list->scrollBar->scrollPosition = 4;
    EXPECT_TRUE(m.list->OnFocusedKey(UIList::kKeyUp, true));
    EXPECT_EQ(m.list->selectedIndex, 3);
    EXPECT_EQ(m.list->scrollBar->scrollPosition, 3);
    EXPECT_FALSE(m.list->OnFocusedKey(UIList::kKeyUp, false));
    m.list->Select(0);
    // The key still counts as handled when the selection cannot move; a key release, or any arrow
    // key with useArrowKeys off, does not.
    EXPECT_TRUE(m.list->OnFocusedKey(UIList::kKeyUp, true)); // nothing above the first
    EXPECT_EQ(m.list->selectedIndex, 0);
    m.list->useArrowKeys = false;
    EXPECT_FALSE(m.list->OnFocusedKey(UIList::kKeyDown, true));
}

// Files of one folder, noting what was asked for.
class OneFolder : public ScratchFileSystem
{
public:
    void ListFiles(const std::string& folder, const std::string& extension, std::vector<std::string>& out,
                   DirectorySelector selector, bool, bool, bool, bool) override
    {
        asked = folder + " " + extension + " " + std::to_string(selector);
        // The second name has two dots, which shows where the list cuts: "old.save.chr" becomes
        // "old", at the first dot and not the last.
        out.insert(out.end(), {"save1.chr", "old.save.chr"});
    }
    std::string asked;
};

// Installs a file system for the scope's life, whatever check ends the test.
struct FilesScope
{
    explicit FilesScope(FileSystem* files) : saved(g_fileSystem) { g_fileSystem = files; }
    ~FilesScope() { g_fileSystem = saved; }
    // A copy would restore the saved pointer a second time, so copying is ruled out.
    FilesScope(const FilesScope&) = delete;
    FilesScope& operator=(const FilesScope&) = delete;
    FileSystem* saved;
};

TEST(UIListTest, AFolderListShowsNamesWithoutExtension)
{
    UIEnvironment env;
    OneFolder folder;
    // Declared after folder, so it is destroyed first and g_fileSystem never points at a dead
    // object.
    FilesScope installed(&folder);
    env.console.vars.FindOrCreate("test_folder", "")->SetString("Saves");
    UIMenu* menu = env.Load("Files", "name Files\nList\n{\n internalName F\n size 100 100\n directory Other\n"
                                     " directoryVar test_folder\n extension chr\n fileType user\n}\n");
    ASSERT_NE(menu, nullptr);
    auto* list = dynamic_cast<UIList*>(menu->FindWidget("F"));
    ASSERT_NE(list, nullptr);
    list->Rebuild();
    // The folder comes from test_folder, which wins over the "directory Other" key.
    EXPECT_EQ(folder.asked, "Saves chr 4");
    ASSERT_EQ(list->items.size(), 2u);
    EXPECT_EQ(list->items[0]->text, "save1");
    EXPECT_EQ(list->items[1]->text, "old");
    list->Select(0);
    // Starts as "x" so that the empty result proves the call wrote to it.
    std::string name = "x";
    EXPECT_TRUE(list->GetSelectedName(name));
    EXPECT_EQ(name, ""); // a file line has no value
}
} // namespace

// A list refreshed each frame refills the lines it has: a refresh that finds the same lines takes no
// block from the heap, and one that finds other lines still shows exactly them.
TEST(UIListTest, ARefreshThatFindsTheSameLinesAllocatesNothing)
{
    ListMenu m("refreshEachFrame 1\n", 6);
    ASSERT_NE(m.list, nullptr);
    // Brings the list to a settled state first, so that the baseline below leaves out one-time
    // allocations.
    m.list->Refresh();
    const UIListItem* first = m.list->items[0].get();
    const int64_t before = MemoryStats_ThreadAllocations();
    m.list->Refresh();
    // With refreshEachFrame set, Update refreshes as well, so both routes fall inside the measured
    // span. The provider runs there too, which is why its texts need to stay short enough for
    // std::string's inline buffer.
    m.list->Update(0.016f);
    EXPECT_EQ(MemoryStats_ThreadAllocations(), before);
    EXPECT_EQ(m.list->items[0].get(), first);

    // Shrinking to 3 and growing to 8 makes the list drop lines and then gain some. Every field is
    // compared afterwards, since a reused item could keep a value from its former line.
    m.count = 3;
    m.list->Refresh();
    ASSERT_EQ(m.list->items.size(), 3u);
    m.count = 8;
    m.list->Refresh();
    ASSERT_EQ(m.list->items.size(), 8u);
    for (int i = 0; i < 8; ++i)
    {
        const UIListItem& item = *m.list->items[size_t(i)];
        EXPECT_EQ(item.text, "line" + std::to_string(i));
        EXPECT_EQ(item.value, "value" + std::to_string(i));
        EXPECT_EQ(item.highlightText, "about line" + std::to_string(i));
        EXPECT_EQ(item.enabled, i != 7);
    }
}
