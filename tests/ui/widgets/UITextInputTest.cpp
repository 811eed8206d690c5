/*
 * Tests a text field by sending it key presses and reading the user variable it writes. Keys go to
 * the field through HandleKey or OnFocusedKey, each edit is stored in the variable test_name, and
 * Update carries the variable back into the field and builds the shown text with its caret. The
 * Field helper sets up the menu, the key table, the focus and a stub clipboard, so a test needs
 * only its extra keys and the sequence to type.
 */
#include "ui/widgets/UITextInput.h"

#include "support/StubPlatform.h"
#include "ui/UITestSupport.h"
#include "ui/WidgetInputSupport.h"

#include <gtest/gtest.h>

namespace
{
using uitest::PointerScope;
using uitest::UIEnvironment;

constexpr int kA = 30, kB = 48, kC = 46, kX = 45, kOne = 2, kTwo = 3;

// Stands in for the system clipboard: a test sets the string, and a paste reads it from here.
class ClipboardPlatform : public StubPlatform
{
public:
    bool GetClipboardText(void*, std::string& out) override
    {
        out = clipboard;
        return true;
    }
    std::string clipboard;
};

struct Field
{
    explicit Field(const std::string& keys = "")
    {
        // Adds the characters that the tests type beyond a, b and c. Tab needs an entry too, or a
        // refused tab could not be told from a key without a character.
        pointer.input.chars.insert({{kX, u'x'}, {kOne, u'1'}, {kTwo, u'2'}, {UITextInput::kTab, u'\t'}});
        // The previous platform is kept, not assumed to be null: one test has several fields alive
        // at once, and since they are destroyed in reverse order, each puts back the one before
        // it.
        saved = g_platformSystem;
        g_platformSystem = &platform;
        // The extra keys are pasted into the block of T, so they must end with a line feed. Ok and
        // Next are the targets for the redirect test: clicking Ok records "ok", and Next only has
        // to take the focus.
        UIMenu* menu = env.Load("Fields", "name Fields\nTextInput\n{\n internalName T\n position 10 10\n"
                                          " size 200 20\n userVar test_name \"\"\n" +
                                              keys +
                                              "}\nWidget\n{\n internalName Ok\n position 300 300\n"
                                              " size 20 20\n canClick 1\n addCommand \"record ok\"\n}\n"
                                              "TextInput\n{\n internalName Next\n}\n");
        menu->SetVisible(true, true);
        field = dynamic_cast<UITextInput*>(menu->FindWidget("T"));
        env.ui.focusedWidget = field;
    }
    ~Field() { g_platformSystem = saved; }
    // Presses then releases each key, as the key dispatch sends them.
    void Type(std::initializer_list<int> keys)
    {
        for (int key : keys)
        {
            field->HandleKey(key, true, false);
            field->HandleKey(key, false, false);
        }
    }
    std::string Var() const { return env.console.vars.GetString("test_name"); }

    UIEnvironment env;
    PointerScope pointer;
    ClipboardPlatform platform;
    PlatformSystem* saved = nullptr;
    UITextInput* field = nullptr;
};

TEST(UITextInputTest, TypingInsertsAtTheCaretAndEditingKeysMoveIt)
{
    Field f;
    ASSERT_NE(f.field, nullptr);
    EXPECT_TRUE(f.field->CapturesKeyboard());
    // The caret is counted from the end of the text. After "abc" and two steps left it is 2,
    // between a and b; typing x there gives "axbc" and leaves the count at 2, which puts the caret
    // after the x.
    f.Type({kA, kB, kC, UITextInput::kLeft, UITextInput::kLeft, kX});
    EXPECT_EQ(f.Var(), "axbc");
    EXPECT_EQ(f.field->caretFromEnd, 2u); // the caret stays after the x
    struct Case
    {
        int key;
        const char* text;
        unsigned caret;
    };
    // The rows build on each other, starting from "axbc" with the caret 2 from the end. Backspace
    // removes the x before the caret and leaves the count at 2; Delete removes the b after it, so
    // the count drops to 1. Left and Right stop at the ends, 2 and 0 for "ac".
    const Case cases[] = {
        {UITextInput::kBackspace, "abc", 2}, {UITextInput::kDelete, "ac", 1}, {UITextInput::kHome, "ac", 2},
        {UITextInput::kBackspace, "ac", 2}, // at the start: nothing, but written
        {UITextInput::kEnd, "ac", 0},        {UITextInput::kDelete, "ac", 0}, // at the end: nothing
        {UITextInput::kLeft, "ac", 1},       {UITextInput::kLeft, "ac", 2},   {UITextInput::kLeft, "ac", 2},
        {UITextInput::kRight, "ac", 1},      {UITextInput::kRight, "ac", 0},  {UITextInput::kRight, "ac", 0},
    };
    for (const Case& c : cases)
    {
        f.env.console.vars.FindOrCreate("test_name", "")->SetString("stale"); // every key writes the var
        f.Type({c.key});
        EXPECT_EQ(f.Var(), c.text) << "key " << c.key;
        EXPECT_EQ(f.field->caretFromEnd, c.caret) << "key " << c.key;
    }
    // Escape and grave are not taken by the field, so they remain for whoever handles keys after
    // it.
    EXPECT_FALSE(f.field->OnFocusedKey(UITextInput::kEscape, true));
    EXPECT_FALSE(f.field->OnFocusedKey(UITextInput::kGrave, true));
    EXPECT_TRUE(f.field->OnFocusedKey(kA, false)); // a release is taken and does nothing
    EXPECT_EQ(f.Var(), "ac");
}

TEST(UITextInputTest, RulesRefuseKeysAndPasteGoesThroughThem)
{
    Field f("maxCharacters 3\n");
    f.Type({kA, kB, kC, kX});
    EXPECT_EQ(f.Var(), "abc");
    f.field->maxCharacters = 5;
    // The literal is split because the hex escape would otherwise take in the digits 345. The
    // limit is 5 and "abc" fills 3, so two characters fit: 1 and 2 go in, the line feed and the
    // escape between them use up no room, and 345 is refused.
    f.platform.clipboard = "1\n2\x1b"
                           "345";
    f.Type({UITextInput::kHome});
    f.pointer.input.Hold(UITextInput::kLeftCtrl, true);
    f.Type({UITextInput::kV});
    f.pointer.input.Hold(UITextInput::kLeftCtrl, false);
    EXPECT_EQ(f.Var(), "12abc"); // at the caret, control characters dropped, to the limit
    EXPECT_EQ(f.field->caretFromEnd, 3u);

    Field digits("onlyAllowNumbers 1\n");
    // The letter and the tab are refused, leaving "12". The paste below passes the same rule one
    // character at a time, so only the 3 of "a3b" gets in, and the right control key works like
    // the left.
    digits.Type({kA, kOne, UITextInput::kTab, kTwo});
    EXPECT_EQ(digits.Var(), "12");
    digits.platform.clipboard = "a3b";
    digits.pointer.input.Hold(UITextInput::kRightCtrl, true);
    digits.Type({UITextInput::kV});
    EXPECT_EQ(digits.Var(), "123");

    Field tabs("allowTabs 1\n");
    tabs.Type({kA, UITextInput::kTab});
    EXPECT_EQ(tabs.Var(), "a\t");
}

TEST(UITextInputTest, EnterAndTabGoToOtherWidgets)
{
    Field f("enterRedirect Fields::Ok\ntabRedirect Fields::Next\n");
    f.Type({UITextInput::kEnter});
    // Enter acts on the redirect target as a click would, running its command once for the press
    // and not again for the release; the keypad's Enter does the same.
    EXPECT_EQ(f.env.ran, std::vector<std::string>{"ok"});
    f.Type({UITextInput::kKeypadEnter});
    EXPECT_EQ(f.env.ran.size(), 2u);
    f.Type({UITextInput::kTab});
    EXPECT_EQ(f.env.ui.focusedWidget, f.env.ui.FindWidget("Fields::Next"));
    // The key that moved the focus was not typed into the field either.
    EXPECT_EQ(f.Var(), "");
}

TEST(UITextInputTest, TheFieldFollowsItsUserVarAndShowsTheCaretOnlyWhenFocused)
{
    Field f;
    f.env.console.vars.FindOrCreate("ui_canBlink", "0")->SetString("0"); // the caret always lit
    f.env.ui.CreateUserVars();
    f.Type({kA, kB, kC, UITextInput::kLeft});
    f.field->Update(0.0f);
    // The caret mark is part of the shown text only; editText and the variable never contain it.
    EXPECT_EQ(f.field->text, "ab|c");
    f.env.console.vars.FindOrCreate("test_name", "")->SetString("z"); // set from elsewhere
    f.field->Update(0.0f);
    EXPECT_EQ(f.field->editText, "z");
    EXPECT_EQ(f.field->caretFromEnd, 1u); // pulled back inside
    // One from the end of a single character is the position before it, so the mark comes first.
    EXPECT_EQ(f.field->text, "|z");
    f.env.ui.focusedWidget = nullptr;
    f.field->Update(0.0f);
    EXPECT_EQ(f.field->text, "z");
    // A click focuses the field (without a renderer the caret stays).
    f.field->OnMouseButton(0, true, 20, 15);
    // The point 20, 15 lies inside the field, which starts at 10, 10 and is 200 by 20. The focus
    // was cleared above, so it can only have come from the click.
    EXPECT_EQ(f.env.ui.focusedWidget, f.field);
}
} // namespace
