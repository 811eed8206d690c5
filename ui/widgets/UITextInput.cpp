/*
 * Edits one line of 8-bit text by keys, mouse and paste, and keeps it in step with a user var. The
 * caret is held as a distance from the end of the text, and CaretIndex turns it into an index.
 * Update takes the var's value into editText and builds the shown text with the caret in it;
 * OnFocusedKey changes editText and writes it back, or the next Update would replace the edit with
 * the var's old value. Since the var can shorten the text at any update, the caret is cut to the
 * text's length before it is used.
 */
#include "ui/widgets/UITextInput.h"

#include "core/InputSystem.h"
#include "core/PlatformSystem.h"
#include "core/Strings.h"
#include "core/Tokenizer.h"
#include "core/UserVarSystem.h"
#include "render/GraphicsSystem.h"
#include "ui/UISystem.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kCaretBlinkSeconds = 0.5f;
constexpr const char* kCaretLit = "|";
constexpr const char* kCaretDark = "^c010|^c145";

bool CtrlHeld()
{
    return g_inputSystem && (g_inputSystem->IsKeyDown(UITextInput::kLeftCtrl, false) ||
                             g_inputSystem->IsKeyDown(UITextInput::kRightCtrl, false));
}
} // namespace

UITextInput::UITextInput()
{
    ignoreRepeatedKeys = false;
    canClick = true;
    if (g_uiSystem)
        hoverColor = g_uiSystem->DefaultHoverColor;
    hasHoverColor = true;
}

UITextInput::~UITextInput() = default;

bool UITextInput::ReadParameter(const std::string& key, Tokenizer& tokenizer)
{
    if (CompareNoCase(key, "onlyAllowNumbers") == 0)
        onlyAllowNumbers = tokenizer.ReadBoolValue();
    else if (CompareNoCase(key, "allowTabs") == 0)
        allowTabs = tokenizer.ReadBoolValue();
    else if (CompareNoCase(key, "enterRedirect") == 0)
        enterRedirect = tokenizer.ReadString(false);
    else if (CompareNoCase(key, "tabRedirect") == 0)
        tabRedirect = tokenizer.ReadString(false);
    else if (CompareNoCase(key, "maxCharacters") == 0)
        maxCharacters = tokenizer.ReadIntOrZero(false);
    else
        return UIWidget::ReadParameter(key, tokenizer);
    return false;
}

size_t UITextInput::CaretIndex() const
{
    // In "hello" a distance of 2 gives index 3, between the two l's. The minimum keeps the
    // unsigned subtraction from wrapping when the text has become shorter.
    return editText.size() - std::min<size_t>(caretFromEnd, editText.size());
}

void UITextInput::Update(float dt)
{
    (void)dt;
    if (!userVar.IsEmpty() && g_userVarSystem && g_userVarSystem->IsReady())
        editText = userVar.GetString();
    caretFromEnd = uint32_t(std::min<size_t>(caretFromEnd, editText.size()));
    std::string shown = editText;
    if (IsFocused())
    {
        // Something is inserted in both blink phases; only the string used for the caret differs.
        bool lit = !g_uiSystem || g_uiSystem->BlinkPhase(kCaretBlinkSeconds);
        shown.insert(CaretIndex(), lit ? kCaretLit : kCaretDark);
    }
    // Works on the shown copy, so editText keeps its escapes as typed and the caret goes on
    // counting those characters.
    UnescapeNewlines(shown);
    text = shown;
}

void UITextInput::OnClicked(int button, bool down, int x, int y)
{
    (void)down;
    if (button == 0 && g_uiSystem)
        g_uiSystem->focusedWidget = this;
    caretFromEnd = uint32_t(std::min<size_t>(caretFromEnd, editText.size()));
    if (!g_graphicsSystem)
        return;
    const size_t length = editText.size();
    const size_t caret = CaretIndex();
    std::string measured = editText;
    // The bar is measured only when text follows it, where it pushes that text to the right; at
    // the end it moves no character.
    if (caretFromEnd != 0)
        measured.insert(measured.begin() + std::ptrdiff_t(caret), '|');
    TextSize size = g_graphicsSystem->MeasureText(measured, font);
    Vec2 origin = PlaceText(GetScreenPosition(false), Vec2(size.width, size.height));
    float fx = float(x), fy = float(y);
    // A click above or below the text has already taken the focus but leaves the caret where it
    // was.
    if (fy < origin.y || fy > origin.y + size.height)
        return;
    if (fx <= origin.x)
    {
        caretFromEnd = uint32_t(length);
        return;
    }
    if (fx >= origin.x + size.width)
    {
        caretFromEnd = 0;
        return;
    }
    // The nearest boundary between characters of the shown text; past the bar the text is one shorter.
    float along = fx - origin.x;
    float best = std::fabs(along);
    for (size_t i = 1; i < measured.size(); ++i)
    {
        // Going right, the distance to the click falls and then grows. The first growth means the
        // boundary before this one was the nearest; of two equally near, the later is taken.
        float d = std::fabs(along - g_graphicsSystem->MeasureText(measured.substr(0, i), font).width);
        if (d > best)
        {
            size_t k = i - 1;
            // Removes the bar from the count. With "abcd" and the caret at 2 the measured text is
            // "ab|cd": boundary 4 there is index 3 in the text, so the caret ends up 1 from the
            // end.
            size_t t = k <= caret ? k : k - 1;
            caretFromEnd = uint32_t(length - std::min(t, length));
            return;
        }
        best = d;
    }
    float d = std::fabs(along - size.width);
    // The loop stops short of the full width, so the last boundary is compared here: the caret
    // goes before the last character or to the end.
    caretFromEnd = (d > best && !measured.empty()) ? 1u : 0u;
}

bool UITextInput::Accepts(char c) const
{
    if (c == '\t' && !allowTabs)
        return false;
    // Digits only: a sign, a decimal point and a tab are refused as well, whatever allowTabs says.
    if (onlyAllowNumbers && (c < '0' || c > '9'))
        return false;
    // A maxCharacters of zero or less sets no limit.
    return !(maxCharacters > 0 && int(editText.size()) >= maxCharacters);
}

void UITextInput::InsertAtCaret(char c)
{
    // The distance from the end stays the same, which leaves the caret just after the new
    // character.
    editText.insert(CaretIndex(), 1, c);
}

void UITextInput::Paste()
{
    std::string pasted;
    if (!g_platformSystem || !g_platformSystem->GetClipboardText(
                                 g_graphicsSystem ? g_graphicsSystem->GetWindow() : nullptr, pasted))
        return;
    // Character by character through the typing rules, so a paste cannot pass the limit or the digits
    // rule; control characters (line breaks, escapes) have no place in one line.
    for (char c : pasted)
    {
        unsigned char u = static_cast<unsigned char>(c);
        if ((u < 0x20 && c != '\t') || u == 0x7F)
            continue;
        // Asked anew for each character, as the text grows with each insert: with a limit of 8 and
        // 6 characters present, pasting "12345" adds "12".
        if (Accepts(c))
            InsertAtCaret(c);
    }
}

bool UITextInput::OnFocusedKey(int key, bool down)
{
    if (!down)
        return true;
    if (key == kEscape || key == kGrave)
        return false;
    caretFromEnd = uint32_t(std::min<size_t>(caretFromEnd, editText.size()));
    const size_t length = editText.size();
    const size_t caret = CaretIndex();
    switch (key)
    {
    case kBackspace:
        // The part after the caret is untouched, so the distance from the end needs no change.
        if (caret >= 1)
            editText.erase(caret - 1, 1);
        break;
    case kDelete:
        if (caret < length)
        {
            editText.erase(caret, 1);
            // The part after the caret lost a character. The distance is at least 1 here because
            // the caret stood before the end.
            --caretFromEnd;
        }
        break;
    case kHome:
        caretFromEnd = uint32_t(length);
        break;
    case kEnd:
        caretFromEnd = 0;
        break;
    case kLeft:
        caretFromEnd = uint32_t(std::min(length, size_t(caretFromEnd) + 1));
        break;
    case kRight:
        if (caretFromEnd > 0)
            --caretFromEnd;
        break;
    default:
    {
        // The redirect comes before allowTabs: a field with one inserts no tab, even if the named
        // widget isn't found.
        if (key == kTab && !tabRedirect.empty())
        {
            if (UIWidget* target = g_uiSystem ? g_uiSystem->FindWidget(tabRedirect) : nullptr)
                g_uiSystem->focusedWidget = target;
            break;
        }
        if ((key == kEnter || key == kKeypadEnter) && !enterRedirect.empty())
        {
            if (UIWidget* target = g_uiSystem ? g_uiSystem->FindWidget(enterRedirect) : nullptr)
            {
                // Press and release together make a full click on the target, as if the mouse had
                // done it.
                target->ClickAtCentre(0, true);
                target->ClickAtCentre(0, false);
            }
            break;
        }
        // Without Ctrl the key falls through and types its letter.
        if (key == kV && CtrlHeld())
        {
            Paste();
            break;
        }
        char16_t wide = g_inputSystem ? g_inputSystem->KeyToChar(key) : 0;
        // The field holds 8-bit text: a character beyond it cannot be typed.
        if (wide == 0 || wide > 0xFF)
            break;
        char c = char(wide);
        if ((key == kTab && !allowTabs) || !Accepts(c))
            return true; // refused: nothing changes, the user var is not written
        InsertAtCaret(c);
        break;
    }
    }
    // Keys that only move the caret come here too and write the text back unchanged.
    SetUserVarValue(editText);
    return true;
}
