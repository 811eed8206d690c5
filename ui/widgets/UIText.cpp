/*
 * Wraps a long text to the box's width and shows the run of lines its scroll bar points at.
 * SetText and LoadTextFile both translate the text, turn escaped newlines into breaks and hand it
 * to LayoutText, which fills the list of lines; UpdateSourceText then joins the visible ones into
 * the text to draw. Setup finds or makes the bar, which the menu owns. LayoutText signals new
 * content through two fields: rangeChanged, so that the bar gets the new line count, and
 * firstShownLine at -1, so that the lines are joined again.
 */
#include "ui/widgets/UIText.h"

#include "content/FileSystem.h"
#include "content/Localization.h"
#include "core/InputSystem.h"
#include "core/LogSystem.h"
#include "core/Strings.h"
#include "core/Tokenizer.h"
#include "core/UserVarSystem.h"
#include "render/GraphicsSystem.h"
#include "ui/UIEnums.h"
#include "ui/UIMenu.h"
#include "ui/UIScrollBar.h"
#include "ui/UISystem.h"

#include <algorithm>

namespace
{
constexpr int kKeyUp = 200;
constexpr int kKeyPageUp = 201;
constexpr int kKeyHome = 199;
constexpr int kKeyEnd = 207;
constexpr int kKeyDown = 208;
constexpr int kKeyPageDown = 209;

int SourceNamed(const char* name)
{
    return UITextSourceFromName(name);
}
} // namespace

UIText::UIText()
{
    useTextBackdrop = true;
    ignoreRepeatedKeys = false;
}

UIText::~UIText() = default;

bool UIText::ReadParameter(const std::string& key, Tokenizer& tokenizer)
{
    if (CompareNoCase(key, "scrollBarOffset") == 0)
    {
        scrollBarOffset.x = tokenizer.ReadFloatOrZero(false);
        scrollBarOffset.y = tokenizer.ReadFloatOrZero(false);
    }
    else if (CompareNoCase(key, "scrollBarSize") == 0)
    {
        scrollBarSize.x = tokenizer.ReadFloatOrZero(false);
        scrollBarSize.y = tokenizer.ReadFloatOrZero(false);
    }
    else if (CompareNoCase(key, "text") == 0)
        SetText(tokenizer.ReadString(false));
    else if (CompareNoCase(key, "keyboardControl") == 0)
        keyboardControl = tokenizer.ReadBoolValue();
    else if (CompareNoCase(key, "resetOnShow") == 0)
        resetOnShow = tokenizer.ReadBoolValue();
    else if (CompareNoCase(key, "onlyUpdateOnShow") == 0)
        onlyUpdateOnShow = tokenizer.ReadBoolValue();
    else
        return UIWidget::ReadParameter(key, tokenizer);
    return false;
}

void UIText::Setup()
{
    // Without a menu nothing could own a bar, so the box stays a plain wrapper with its full width
    // for text.
    if (!menu)
        return;
    // A menu copied from another already holds the copy of this box's bar.
    UIScrollBar* bar = UIScrollBar::FindOwnedBy(menu, this);
    // A bar that was found is already in the menu: it is placed and set up again but not added a
    // second time.
    bool added = bar != nullptr;
    if (!bar)
        bar = new UIScrollBar;
    // One nonzero number among the four is enough for both vectors to be used as given; only all
    // zeros place the bar along the box's edge.
    if (scrollBarOffset.x != 0.0f || scrollBarOffset.y != 0.0f || scrollBarSize.x != 0.0f ||
        scrollBarSize.y != 0.0f)
    {
        bar->position = scrollBarOffset;
        bar->size = scrollBarSize;
    }
    else
        bar->PlaceAlongEdge(position, GetSize(), true);
    bar->drawOrder = drawOrder + 1.0f;
    bar->hideIfNotNeeded = true;
    bar->parentWidget = this;
    bar->resetOnShow = resetOnShow;
    bar->menu = menu;
    if (!added)
        menu->AddWidget(bar);
    bar->Setup();
    // Must be set before the text is wrapped again below, since LayoutText narrows the width only
    // when scrollBar is set.
    scrollBar = bar;
    rangeChanged = true;
    // A "text" key's text was wrapped before the bar took its part of the width.
    if (!laidOutText.empty())
        LayoutText(std::u16string(laidOutText));
}

float UIText::MeasureWidth(const std::u16string& value) const
{
    return g_graphicsSystem ? g_graphicsSystem->MeasureTextWide(value, font).width : 0.0f;
}

// The height of one sample word stands for all lines. It is 0 without a graphics system, and
// LayoutText then counts no visible lines.
float UIText::LineHeight() const
{
    return g_graphicsSystem ? g_graphicsSystem->MeasureText("Test", font).height : 0.0f;
}

void UIText::SetText(const std::string& value)
{
    TranslateAndLayout(Widen(value));
}

void UIText::TranslateAndLayout(std::u16string value)
{
    if (g_localization)
        g_localization->Translate(value);
    // Done after the translation, so escaped newlines that come with the translated text become
    // breaks too.
    UnescapeNewlinesWide(value);
    LayoutText(value);
}

void UIText::LoadTextFile(const std::string& fileName)
{
    if (fileName.empty())
        return;
    // Kept even if the read fails: Update compares names for the story and user var sources, so a
    // file that can't be read is not tried again on each update.
    textFileName = fileName;
    std::vector<char> bytes;
    if (!g_fileSystem || g_fileSystem->ReadWholeFile(fileName, kAssetDir, bytes) <= 0)
    {
        PrintError(FormatString("Couldn't load text file %s\n", fileName.c_str()));
        LayoutText(std::u16string());
        return;
    }
    std::u16string wide;
    DecodeUtf16OrAnsi(wide, reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
    // Cut before translation; LayoutText checks the length again because a translation can make
    // the text longer.
    if (wide.size() > kMaxTextLength)
    {
        PrintWarning(FormatString("Text file %s is longer than %d characters; the rest is left out\n",
                                  fileName.c_str(), int(kMaxTextLength)));
        wide.resize(kMaxTextLength);
    }
    TranslateAndLayout(std::move(wide));
}

// Wraps greedily. Characters gather in word until a blank or newline moves them to line; when line
// and word together are too wide, line is finished and word starts the next. With room for ten
// equal characters, "hello big world" gives "hello big " and "world".
void UIText::LayoutText(const std::u16string& value)
{
    if (scrollBar)
        rangeChanged = true;
    firstShownLine = -1;
    std::u16string_view source(value);
    if (source.size() > kMaxTextLength)
    {
        PrintWarning(FormatString("Text of %s is longer than %d characters; the rest is left out\n",
                                  name.c_str(), int(kMaxTextLength)));
        source = source.substr(0, kMaxTextLength);
    }
    // Setup passes a copy of this member, so the assignment can't disturb the text that source
    // still views for the loop below.
    laidOutText.assign(source);
    Vec2 box = GetSize();
    float width = box.x;
    if (scrollBar)
        width -= scrollBar->GetSize().x + 2.0f;
    lines.clear();
    std::u16string line, word;
    for (char16_t c : source)
    {
        if (c == u' ' || c == u'\t')
        {
            // The blank stays at the end of the line and is not measured here, so trailing blanks
            // can pass the width without causing a break.
            line += word;
            line += c;
            word.clear();
        }
        else if (c == u'\r')
            continue;
        else if (c == u'\n')
        {
            // Pushed even when empty, so blank lines of the text survive. Carriage returns are
            // dropped above, which makes a CR LF pair one break.
            line += word;
            lines.push_back(line);
            line.clear();
            word.clear();
        }
        else
        {
            word += c;
            if (MeasureWidth(line + word) <= width)
                continue;
            if (!line.empty())
            {
                lines.push_back(line);
                line.clear();
            }
            // A word wider than the box on its own is broken at the box's width.
            if (word.size() > 1 && MeasureWidth(word) > width)
            {
                // The character that went over stays in word and starts the next line: room for
                // five turns "abcdefgh" into "abcde" and "fgh". The size test keeps a single
                // character wider than the box from producing empty lines.
                lines.push_back(word.substr(0, word.size() - 1));
                word.erase(0, word.size() - 1);
            }
        }
    }
    // Takes the last line when no newline ends it; a text that does end in a newline gets no extra
    // empty line.
    if (!line.empty() || !word.empty())
    {
        line += word;
        lines.push_back(line);
    }
    float lineHeight = LineHeight();
    float spacing = g_uiSystem ? g_uiSystem->SpaceBetweenTextLines : 0.0f;
    // Only whole lines count: a box 110 high with lines of 18 and a spacing of 2 shows 5.
    visibleLines = lineHeight > 0.0f ? int(box.y / (lineHeight + spacing)) : 0;
}

void UIText::Update(float dt)
{
    (void)dt;
    if (!needsUpdate)
        return;
    static const int kTextFile = SourceNamed("TextFile");
    static const int kTextFileDirect = SourceNamed("TextFileDirect");
    static const int kTextFileUserVar = SourceNamed("TextFileUserVar");
    int source = GetFirstTextSource();
    if (source == kTextFile)
    {
        // The story file is read again only when its name changes, as is the user var's file
        // below.
        if (g_uiSystem && g_uiSystem->storyTextFile != textFileName)
            LoadTextFile(g_uiSystem->storyTextFile);
    }
    else if (source == kTextFileDirect)
        LoadTextFile(GetFirstTextSourceArgument());
    else if (source == kTextFileUserVar)
    {
        if (!userVar.IsEmpty() && g_userVarSystem && g_userVarSystem->IsReady())
        {
            std::string file = userVar.GetString();
            if (file != textFileName)
                LoadTextFile(file);
        }
    }
    else if (source != UITextSource::None)
        SetText(BuildSourceText(textSource));
    // One update then serves until OnMenuShown raises needsUpdate again. Otherwise the next Update
    // asks the source anew.
    if (onlyUpdateOnShow)
        needsUpdate = false;
}

void UIText::OnMenuShown(bool firstTime)
{
    (void)firstTime;
    needsUpdate = true;
}

void UIText::UpdateSourceText()
{
    // The bar gets the new line count before its position is read, so the lines are picked by a
    // position that belongs to the new text.
    if (rangeChanged && scrollBar)
    {
        scrollBar->SetRange(int(lines.size()), visibleLines);
        rangeChanged = false;
    }
    int first = scrollBar ? scrollBar->scrollPosition : 0;
    // Nothing is joined while the same first line stays on top of the same layout.
    if (first == firstShownLine)
        return;
    std::u16string shown;
    for (int i = std::max(first, 0); i < first + visibleLines && i < int(lines.size()); ++i)
    {
        shown += lines[size_t(i)];
        shown += u'\n';
    }
    UnescapeNewlinesWide(shown);
    wideText = shown;
    firstShownLine = first;
}

void UIText::SetShown(bool value)
{
    shown = value;
    if (scrollBar)
        scrollBar->SetShown(value);
}

bool UIText::OnFocusedKey(int key, bool down)
{
    if (!keyboardControl || !down || !scrollBar)
        return false;
    // A reference to the bar's own position, so a key moves the bar itself and UpdateSourceText
    // picks the change up from there.
    int& position = scrollBar->scrollPosition;
    switch (key)
    {
    case kKeyUp:
        position -= 1;
        break;
    case kKeyDown:
        position += 1;
        break;
    case kKeyPageUp:
        // One line less than a page, so a line of the old page stays in view: with 10 visible
        // lines the text moves by 9.
        position -= visibleLines - 1;
        break;
    case kKeyPageDown:
        position += visibleLines - 1;
        break;
    case kKeyHome:
        position = 0;
        break;
    case kKeyEnd:
        // Deliberately past the last full page; ClampPosition below brings it back into range.
        position = scrollBar->lineCount;
        break;
    default:
        return false;
    }
    if (position < 0)
        position = 0;
    else
        scrollBar->ClampPosition();
    return true;
}
