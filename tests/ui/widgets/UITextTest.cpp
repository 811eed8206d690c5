/*
 * Tests the text box: how it wraps, scrolls, refreshes and loads its text. LayoutText, SetText and
 * LoadTextFile fill the box's lines, and UpdateSourceText joins the ones in view, starting at the
 * scroll position, into wideText. Character and line sizes are fixed by a subclass, so the
 * expected breaks can be worked out by hand. The scroll bar takes part of the width and comes with
 * Setup in a menu, so a box wraps differently before and after that call. The last group reads its
 * texts from a zip archive.
 */
#include "ui/widgets/UIText.h"

#include "content/FileSystemTestSupport.h"
#include "ui/UIEnums.h"
#include "ui/UIScrollBar.h"
#include "ui/UITestSupport.h"

#include <gtest/gtest.h>

namespace
{
using uitest::UIEnvironment;

// Fixed metrics: every character 8 wide, lines 16 high.
class FixedText : public UIText
{
public:
    // With 8 units a character, the box width divided by 8 and rounded down is the number of
    // characters that fit: 80 gives 10.
    float MeasureWidth(const std::u16string& value) const override { return 8.0f * float(value.size()); }
    float LineHeight() const override { return 16.0f; }
};

std::vector<std::string> Lines(const UIText& box)
{
    std::vector<std::string> out;
    for (const std::u16string& line : box.lines)
        out.push_back(Narrow(line));
    return out;
}

// A box in a menu, with its scroll bar, 16 + 4 units a line.
struct TextMenu
{
    explicit TextMenu(Vec2 boxSize)
    {
        // Set before the box is laid out, because the gap counts towards the height of each line
        // and so towards how many lines are visible.
        env.ui.SpaceBetweenTextLines = 4.0f;
        menu = env.Load("Texts", "name Texts\n");
        // The box is handed to the menu by AddWidget, and the member here is only a pointer for
        // the tests to use.
        box = new FixedText;
        box->position = Vec2(10, 10);
        box->size = boxSize;
        box->keyboardControl = true;
        menu->AddWidget(box);
        // The menu has to be known before Setup, which creates the scroll bar there; a box without
        // a menu gets none.
        box->menu = menu;
        box->Setup();
        menu->SetVisible(true, true);
    }
    UIEnvironment env;
    UIMenu* menu = nullptr;
    FixedText* box = nullptr;
};

TEST(UITextTest, WrapsAtBlanksTabsAndLineFeedsAndBreaksOverlongWords)
{
    UIEnvironment env;
    FixedText box;
    box.size = Vec2(80, 100); // ten characters a line
    struct Case
    {
        const char* text;
        std::vector<std::string> lines;
    };
    // Traced for the first case: "one two " takes 8 of 10 characters, "three" would make 13, so it
    // starts a new line. A carriage return vanishes, a tab is kept inside its line, and an empty
    // text gives no lines, not one empty line.
    for (const Case& c : {
             // The blank before a word that does not fit stays at the end of the line.
             Case{"one two three fours", {"one two ", "three ", "fours"}},
             Case{"first\n\nsecond", {"first", "", "second"}},
             Case{"a\tb\r\nc", {"a\tb", "c"}},
             // A word wider than the box is cut at the box's width, with no empty lines before it.
             Case{"abcdefghijklmnopqrstuvwxy", {"abcdefghij", "klmnopqrst", "uvwxy"}},
             Case{"hi abcdefghijklm", {"hi ", "abcdefghij", "klm"}},
             Case{"", {}},
         })
    {
        box.LayoutText(Widen(c.text));
        EXPECT_EQ(Lines(box), c.lines) << c.text;
    }
    // Escaped newlines of a set text become line breaks.
    box.SetText("up\\ndown");
    EXPECT_EQ(Lines(box), (std::vector<std::string>{"up", "down"}));
}

TEST(UITextTest, ShowsTheLinesThatFitAndScrollsByKeys)
{
    TextMenu m(Vec2(200, 100));
    ASSERT_NE(m.box->scrollBar, nullptr);
    std::string twelve;
    for (int i = 0; i < 12; ++i)
        twelve += "line" + std::to_string(i) + "\n";
    m.box->LayoutText(Widen(twelve));
    EXPECT_EQ(m.box->visibleLines, 5); // 100 / (16 + 4)
    // Each line ends with a line feed, and the last one does not open a thirteenth line.
    EXPECT_EQ(m.box->lines.size(), 12u);
    m.box->UpdateSourceText();
    // Only the five visible lines are joined, each followed by a line feed.
    EXPECT_EQ(Narrow(m.box->wideText), "line0\nline1\nline2\nline3\nline4\n");
    UIScrollBar& bar = *m.box->scrollBar;
    struct Case
    {
        int from;
        int key;
        int to;
    };
    // Twelve lines with five visible leave 0 to 7 as positions. Key 207 goes to the last and 199
    // to the first; 209 moves down by 4, one less than a page, so one line stays in view. 201 from
    // 2 stops at 0, and 200 and 208 move by one line and stay put at the ends.
    for (const Case& c : {Case{0, 207, 7}, Case{0, 209, 4}, Case{2, 201, 0}, Case{6, 200, 5}, Case{7, 208, 7},
                          Case{5, 199, 0}, Case{0, 200, 0}})
    {
        bar.scrollPosition = c.from;
        // The key counts as handled even when the position is already at its end and does not
        // move.
        EXPECT_TRUE(m.box->OnFocusedKey(c.key, true)) << c.key;
        EXPECT_EQ(bar.scrollPosition, c.to) << "from " << c.from << " key " << c.key;
    }
    bar.scrollPosition = 7;
    m.box->UpdateSourceText();
    EXPECT_EQ(Narrow(m.box->wideText), "line7\nline8\nline9\nline10\nline11\n");
    // Releases, other keys and a box without keyboard control leave the position alone.
    EXPECT_FALSE(m.box->OnFocusedKey(199, false));
    EXPECT_FALSE(m.box->OnFocusedKey(30, true));
    m.box->keyboardControl = false;
    EXPECT_FALSE(m.box->OnFocusedKey(199, true));
    EXPECT_EQ(bar.scrollPosition, 7);
}

TEST(UITextTest, WrapsBesideItsScrollBarAndWorksWithoutAMenu)
{
    // 98 / 8 is 12.25, so twelve characters fit: "aaaa bbbb " takes 10, and "cccc" would make 14.
    TextMenu m(Vec2(116, 100)); // 116 less the bar's 16 and 2: 98, twelve characters
    m.box->LayoutText(u"aaaa bbbb cccc dddd");
    EXPECT_EQ(Lines(*m.box), (std::vector<std::string>{"aaaa bbbb ", "cccc dddd"}));
    // A text set before the bar exists is wrapped again beside it.
    auto* early = new FixedText;
    early->size = Vec2(116, 100);
    early->SetText("aaaa bbbb cccc dddd");
    // Before Setup the whole 116 units count, and 116 / 8 gives 14 characters. "aaaa bbbb cccc" is
    // exactly 14; the blank after it hangs over the edge and does not force a break.
    EXPECT_EQ(Lines(*early), (std::vector<std::string>{"aaaa bbbb cccc ", "dddd"}));
    m.menu->AddWidget(early);
    early->menu = m.menu;
    early->Setup();
    // Setup brings the bar and wraps the stored text again at twelve characters, with no second
    // call to SetText.
    EXPECT_EQ(Lines(*early), (std::vector<std::string>{"aaaa bbbb ", "cccc dddd"}));
    FixedText loose; // no menu, no bar: the whole width
    loose.size = Vec2(116, 40);
    loose.SetText("aaaa bbbb cccc dddd");
    loose.UpdateSourceText();
    EXPECT_EQ(Narrow(loose.wideText), "aaaa bbbb cccc \ndddd\n");
    // A height of 40 holds two lines whether or not the gap of 4 is counted: 40 / 20 is 2 and 40 /
    // 16 is 2.5.
    EXPECT_EQ(loose.visibleLines, 2);
}

TEST(UITextTest, OnlyUpdateOnShowRefreshesOncePerShowing)
{
    TextMenu m(Vec2(200, 100));
    m.env.console.vars.FindOrCreate("test_story", "")->SetString("first");
    m.box->AddTextSource(UITextSourceFromName("SpecifiedUserVar"), "test_story");
    // The first Update still fetches the text; after that the variable may change without the box
    // following it.
    m.box->onlyUpdateOnShow = true;
    m.box->Update(0.0f);
    EXPECT_EQ(Lines(*m.box), std::vector<std::string>{"first"});
    m.env.console.vars.FindOrCreate("test_story", "")->SetString("second");
    m.box->Update(0.0f);
    EXPECT_EQ(Lines(*m.box), std::vector<std::string>{"first"});
    // Being shown again allows one more fetch, so the next Update picks up "second".
    m.box->OnMenuShown(false);
    m.box->Update(0.0f);
    EXPECT_EQ(Lines(*m.box), std::vector<std::string>{"second"});
}

TEST(UITextTest, ALongTextIsCutWithAWarning)
{
    UIEnvironment env;
    FixedText box;
    box.size = Vec2(80, 100);
    // Remembers the place in the log, so that CountLines counts only the warnings that come after
    // it.
    size_t mark = env.Mark();
    box.LayoutText(std::u16string(UIText::kMaxTextLength + 50, u'x'));
    size_t total = 0;
    for (const std::u16string& line : box.lines)
        total += line.size();
    // The text has no blanks and is cut into lines of ten, so the lengths are added up. The sum
    // must be exactly the limit: no character lost at a break, none kept beyond the cut.
    EXPECT_EQ(total, UIText::kMaxTextLength);
    EXPECT_EQ(env.CountLines(mark, "longer than"), 1);
}

TEST(UITextTest, MenuKeysReachTheBox)
{
    UIEnvironment env;
    UIMenu* menu = env.Load("Story", "name Story\nText\n{\n internalName T\n position 20 30\n size 300 200\n"
                                     " keyboardControl 1\n resetOnShow 1\n onlyUpdateOnShow 1\n"
                                     " scrollBarOffset 400 30\n scrollBarSize 16 200\n}\n");
    ASSERT_NE(menu, nullptr);
    auto* box = dynamic_cast<UIText*>(menu->FindWidget("T"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->keyboardControl && box->resetOnShow && box->onlyUpdateOnShow);
    ASSERT_NE(box->scrollBar, nullptr);
    EXPECT_EQ(box->scrollBar->position, Vec2(400, 30));
    EXPECT_EQ(box->scrollBar->size, Vec2(16, 200));
    // The bar takes over the box's resetOnShow, and its place and size come from the box's
    // scrollBar keys, not from the box's own rectangle.
    EXPECT_TRUE(box->scrollBar->resetOnShow);
    EXPECT_EQ(box->scrollBar->parentWidget, box);
}
} // namespace

namespace
{
class UITextFiles : public filestest::GameFolders
{
};

TEST_F(UITextFiles, TextFilesReadAsUtf16OrEightBitAndLongOnesAreCut)
{
    // Two whole UTF-16 units followed by a single byte that cannot form a third; the byte is
    // dropped and "ab" is read.
    std::string odd = uitest::Utf16("ab", false) + std::string(1, 'c'); // an odd byte at the end
    filestest::WriteZip(assets + "/assets001.zip",
                        {{"Texts/story.txt", uitest::Utf16("one two\\nthree", false)},
                         {"Texts/odd.txt", odd},
                         {"Texts/plain.txt", "caf\xE9 au lait"},
                         {"Texts/big.txt", std::string(UIText::kMaxTextLength + 10, 'x')}});
    Install();
    FileSystem* files = g_fileSystem;
    UIEnvironment env;
    // Put back after the environment is built, so that the box reads from the folders installed
    // above, whatever the environment left in the global.
    g_fileSystem = files;
    FixedText box;
    box.size = Vec2(400, 100);
    box.LoadTextFile("Texts/story.txt");
    EXPECT_EQ(box.textFileName, "Texts/story.txt");
    // The file holds a backslash and an n, not a real line feed, so the escape is turned into a
    // break for files just as for SetText.
    EXPECT_EQ(Lines(box), (std::vector<std::string>{"one two", "three"}));
    box.LoadTextFile("Texts/odd.txt");
    EXPECT_EQ(Lines(box), std::vector<std::string>{"ab"});
    box.LoadTextFile("Texts/plain.txt");
    ASSERT_EQ(box.lines.size(), 1u);
    // Read as eight-bit text, the byte E9 becomes the character U+00E9; it is not taken as UTF-8,
    // where that byte would need others after it.
    EXPECT_EQ(box.lines[0], u"caf\u00E9 au lait");
    size_t mark = env.Mark();
    box.LoadTextFile("Texts/big.txt");
    size_t total = 0;
    for (const std::u16string& line : box.lines)
        total += line.size();
    EXPECT_EQ(total, UIText::kMaxTextLength);
    EXPECT_EQ(env.CountLines(mark, "longer than"), 1);
    // A file that is not there empties the box with an error; an empty name changes nothing.
    box.LoadTextFile("Texts/missing.txt");
    EXPECT_TRUE(box.lines.empty());
    box.LoadTextFile("");
    // The name of the missing file is kept although loading it failed, and the empty name does not
    // replace it.
    EXPECT_EQ(box.textFileName, "Texts/missing.txt");
}
} // namespace
