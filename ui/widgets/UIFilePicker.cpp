/*
 * Lets the user pick a file or folder, listed from disk below a base directory or supplied by a
 * list provider. Setup creates or finds the child widgets in the menu, and Rebuild fills the rows
 * whenever the menu is shown or the folder changes. Clicks and the labels' commands act on the
 * same selection and subfolder. A confirmed choice passes through Succeed, which stores the
 * result, runs the success command, resets the state and hides the menu. With a text box, a
 * temporary user var links the typed name to the selected row.
 */
#include "ui/widgets/UIFilePicker.h"

#include "content/FileSystem.h"
#include "core/CommandSystem.h"
#include "core/InputSystem.h"
#include "core/LogSystem.h"
#include "core/Strings.h"
#include "core/TimerSystem.h"
#include "core/Tokenizer.h"
#include "core/UserVarSystem.h"
#include "gamedata/GameData.h"
#include "render/GraphicsSystem.h"
#include "ui/UIGameView.h"
#include "ui/UIMenu.h"
#include "ui/UIScrollBar.h"
#include "ui/UISystem.h"
#include "ui/widgets/UITextInput.h"
#include "ui/widgets/WidgetKeyTable.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace
{
// Indices handed to UIColor. Where several apply to a row, Draw prefers selected, then hovered,
// then folder.
constexpr int kPlainColour = 0;
constexpr int kSelectedColour = 1;
constexpr int kHoverColour = 2;
constexpr int kFolderColour = 5;

bool Ready(const UserVarRef& var)
{
    return !var.IsEmpty() && g_userVarSystem && g_userVarSystem->IsReady() && var.IsValid(false);
}

GameTime Now()
{
    return g_timerSystem ? g_timerSystem->Uptime() : GameTime();
}

// The part after the first dot of the path's last element.
std::string ExtensionOf(const std::string& path)
{
    // Folders are cut off first, so a dot in a folder's name does not count. "maps.v2/readme"
    // gives an empty text, and "a.tar.gz" gives "tar.gz".
    size_t slash = path.find_last_of("/\\");
    std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = last.find('.');
    return dot == std::string::npos ? std::string() : last.substr(dot + 1);
}

using PickerKeyReader = void (*)(UIFilePicker& p, Tokenizer& t);
using PickerKey = WidgetOwnKey<UIFilePicker>;

// clang-format off
const PickerKey kPickerKeys[] = {
    {"baseDirectory", [](UIFilePicker& p, Tokenizer& t) { p.baseDirectory = t.ReadString(false); }},
    {"addExtension", [](UIFilePicker& p, Tokenizer& t) { p.extensions.push_back(t.ReadString(false)); }},
    {"pickingFile", [](UIFilePicker& p, Tokenizer& t) { p.pickingFile = t.ReadBoolValue(); }},
    {"successCommand", [](UIFilePicker& p, Tokenizer& t) { p.successCommand = t.ReadString(false); }},
    {"tempUserVar", [](UIFilePicker& p, Tokenizer& t) {
         std::string name = t.ReadString(false);
         // The variable is created if missing. Without the user var system the reference stays
         // empty, and Ready then makes the text box features do nothing.
         p.tempUserVar = g_userVarSystem ? UserVarRef(g_userVarSystem->FindOrCreate(name, "")) : UserVarRef();
     }},
    {"textBox", [](UIFilePicker& p, Tokenizer& t) { p.textBox = t.ReadBoolValue(); }},
    {"infoProc", [](UIFilePicker& p, Tokenizer& t) { p.infoProc = t.ReadString(false); }},
    {"useIdentifier", [](UIFilePicker& p, Tokenizer&) { p.useIdentifier = true; }},
};
// clang-format on
static_assert(std::size(kPickerKeys) == 8, "the file picker's keys");
} // namespace

UIFilePicker::UIFilePicker()
{
    // MakeCommandLabel builds this name into the labels' commands, so it has to be settled before
    // Setup runs.
    internalName = "FilePicker";
    canClick = true;
    if (g_graphicsSystem)
        backgroundImage = g_graphicsSystem->GetDefaultTextureSlot(kDefaultSlotUIBlack);
}

// Copies the settings but not the rows, selection, subfolder or child pointers, so the copy shares
// no child with its source. A new setting must be added to this list or clones lose it.
UIFilePicker::UIFilePicker(const UIFilePicker& other)
    : UIWidget(other), directorySelector(other.directorySelector), baseDirectory(other.baseDirectory),
      extensions(other.extensions), backgroundImage(other.backgroundImage), pickingFile(other.pickingFile),
      successCommand(other.successCommand), infoProc(other.infoProc), textBox(other.textBox),
      tempUserVar(other.tempUserVar), useIdentifier(other.useIdentifier)
{
    // The copy's Setup finds the copies of the children in its own menu.
}

UIFilePicker::~UIFilePicker() = default;

// The guard for names that get joined to a path. "map.txt" passes; an empty name, "sub/map" and
// "a..b" do not, as two dots in a row are refused anywhere.
bool UIFilePicker::IsPlainName(const std::string& name)
{
    if (name.empty() || name.find("..") != std::string::npos)
        return false;
    // The bytes are read as unsigned. Where char is signed, bytes from 0x80 up would be negative,
    // fall below 0x20 and make names in UTF-8 fail.
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F)
            return false;
    return true;
}

bool UIFilePicker::ReadParameter(const std::string& key, Tokenizer& tokenizer)
{
    if (ReadWidgetOwnKey(*this, kPickerKeys, key, tokenizer))
        return false;
    return UIWidget::ReadParameter(key, tokenizer);
}

UIWidget* UIFilePicker::AdoptChild(const std::string& command) const
{
    // A child is known by its parent and its last command, which MakeCommandLabel sets as the
    // label's identity. The menu must not be null; Setup checks that before any label is made.
    for (UIWidget* widget : menu->widgets)
        if (widget->parentWidget == this && !widget->commands.empty() && widget->commands.back() == command)
            return widget;
    return nullptr;
}

UIWidget* UIFilePicker::MakeCommandLabel(float x, float y, const std::string& label,
                                         const std::string& argument)
{
    // For a menu named Load and the argument ok this gives "widgetCommand Load::FilePicker ok".
    // The same string is searched for and stored, so a repeated Setup finds the label instead of
    // adding another.
    const std::string command =
        FormatString("widgetCommand %s::%s %s", menu->name.c_str(), internalName.c_str(), argument.c_str());
    if (UIWidget* existing = AdoptChild(command))
        return existing;
    auto* widget = new UIWidget;
    widget->position = Vec2(x, y);
    widget->size = Vec2(50.0f, 15.0f);
    widget->SetText(label);
    widget->commands.push_back(command);
    widget->canClick = true;
    widget->hoverColor = UIColor(kHoverColour);
    widget->hasHoverColor = true;
    if (g_gameData)
        widget->SetClickSound(g_gameData->GetSystemString("SoundNameUISelect"));
    widget->drawOrder = drawOrder + 1.0f;
    // The parent link is what AdoptChild looks for later, so a label without it would be made
    // again by the next Setup.
    widget->parentWidget = this;
    widget->menu = menu;
    menu->AddWidget(widget);
    widget->Setup();
    return widget;
}

void UIFilePicker::Setup()
{
    if (!menu)
        return;
    const float x = position.x, y = position.y;
    const Vec2 s = GetSize();
    if (textBox)
    {
        bool haveLabel = false;
        for (UIWidget* widget : menu->widgets)
            if (widget->parentWidget == this)
            {
                // Takes over children the menu already has, such as those of a copied menu. The
                // caption has no command to be known by, so its text is compared and must stay the
                // same as the one set below.
                if (auto* input = dynamic_cast<UITextInput*>(widget))
                    textInput = input;
                else if (widget->text == "$$FileName$$:")
                    haveLabel = true;
            }
        if (!haveLabel)
        {
            auto* label = new UIWidget;
            label->position = Vec2(x + 10.0f, y + s.y - 30.0f);
            label->size = Vec2(50.0f, 15.0f);
            label->SetText("$$FileName$$:");
            label->drawOrder = drawOrder + 1.0f;
            label->parentWidget = this;
            label->menu = menu;
            menu->AddWidget(label);
            label->Setup();
        }
        if (!textInput)
        {
            textInput = new UITextInput;
            textInput->position = Vec2(x + 80.0f, y + s.y - 30.0f);
            textInput->size = Vec2(50.0f, 20.0f);
            // Binding the input to the temporary variable is what brings the typed text to
            // TypedName, HasChoice and Update.
            if (!tempUserVar.IsEmpty() && g_userVarSystem && g_userVarSystem->IsReady())
                textInput->BindUserVar(tempUserVar.GetName(), "");
            textInput->drawOrder = drawOrder + 1.0f;
            textInput->parentWidget = this;
            textInput->menu = menu;
            menu->AddWidget(textInput);
            textInput->Setup();
        }
    }
    // A provider's list has no folders to climb out of, so the back label exists for disk listings
    // only.
    if (infoProc.empty())
        backWidget = MakeCommandLabel(x + 10.0f, y + s.y - 15.0f, "$$Back$$", "back");
    cancelWidget = MakeCommandLabel(x + 80.0f, y + s.y - 15.0f, "$$Cancel$$", "cancel");
    okWidget = MakeCommandLabel(x + 150.0f, y + s.y - 15.0f, "$$Ok$$", "ok");

    UIScrollBar* bar = UIScrollBar::FindOwnedBy(menu, this);
    // True if the menu already had the bar; only a new one is added below.
    const bool added = bar != nullptr;
    if (!bar)
        bar = new UIScrollBar;
    bar->position = Vec2(x + s.x - UIScrollBar::kThickness, y);
    bar->size = Vec2(UIScrollBar::kThickness, s.y);
    bar->drawOrder = drawOrder + 1.0f;
    bar->hideIfNotNeeded = true;
    bar->parentWidget = this;
    bar->menu = menu;
    if (!added)
        menu->AddWidget(bar);
    bar->Setup();
    scrollBar = bar;
}

void UIFilePicker::OnMenuShown(bool firstTime)
{
    UIWidget::OnMenuShown(firstTime);
    Rebuild();
}

void UIFilePicker::Rebuild()
{
    // The old rows go first, so a missing provider or file system leaves an empty list. Row
    // indices lose their meaning here, which is why EnterDirectory and the back command clear the
    // selection afterwards.
    entries.clear();
    if (!infoProc.empty())
    {
        std::vector<ListProviderEntry> list;
        if (g_commandSystem)
            g_commandSystem->GetList(list, infoProc);
        for (ListProviderEntry& e : list)
            entries.push_back({std::move(e.text), std::move(e.value), false});
    }
    else if (g_fileSystem)
    {
        const std::string path = baseDirectory + currentSubdirectory;
        std::vector<std::string> folders;
        g_fileSystem->ListDirectories(path, folders, directorySelector);
        // Folders are sorted and added before the files are listed, which keeps them at the top
        // whatever their names.
        std::sort(folders.begin(), folders.end());
        for (std::string& folder : folders)
            entries.push_back({std::move(folder), std::string(), true});
        std::vector<std::string> files;
        for (const std::string& extension : extensions)
            g_fileSystem->ListFiles(path, extension, files, directorySelector, false, false, true);
        // One sort after the loop covers the files of all extensions, so the rows run by name and
        // not by extension.
        std::stable_sort(files.begin(), files.end());
        for (std::string& file : files)
            entries.push_back({std::move(file), std::string(), false});
    }
    if (scrollBar)
        scrollBar->SetRange(int(entries.size()), VisibleRows());
}

int UIFilePicker::VisibleRows() const
{
    const int rows = int((GetSize().y - TopOffset() - kFooterHeight) / kRowHeight);
    // A picker too low for its header and footer would give a negative count; it shows no rows
    // instead.
    return std::max(rows, 0);
}

int UIFilePicker::ScrollPosition() const
{
    return scrollBar ? scrollBar->scrollPosition : 0;
}

int UIFilePicker::RowUnderY(float y) const
{
    const float d = y - (GetScreenPosition(false).y + TopOffset());
    // Tested before the conversion, because int cuts toward zero and a point just above the rows,
    // such as d = -0.5, would count as row 0.
    if (d < 0.0f)
        return -1;
    const int r = int(d / kRowHeight);
    if (r >= VisibleRows())
        return -1;
    const int row = r + ScrollPosition();
    // The space below the last entry gives -1, so a click there clears the selection.
    return row < int(entries.size()) ? row : -1;
}

std::string UIFilePicker::TypedName() const
{
    return Ready(tempUserVar) ? tempUserVar.GetString() : std::string();
}

bool UIFilePicker::HasChoice() const
{
    if (textBox)
    {
        // A typed name must stay a file of the folder shown: no path of its own.
        const std::string typed = TypedName();
        if (IsPlainName(typed))
        {
            // With "txt" allowed, "save.TXT" is accepted, as case is ignored. A typed name that
            // fails does not end the search: the selected row is tested next.
            const std::string extension = ExtensionOf(typed);
            for (const std::string& allowed : extensions)
                if (CompareNoCase(extension, allowed) == 0)
                    return true;
        }
    }
    return selectedIndex >= 0 && selectedIndex < int(entries.size()) &&
           !entries[size_t(selectedIndex)].isDirectory;
}

// Returns a path relative to baseDirectory, or an empty text if there is no usable name. With a
// text box the typed name counts and the selected row is not consulted; an empty name is passed
// over silently, a refused one is logged.
std::string UIFilePicker::SelectedPath() const
{
    const bool hasRow = selectedIndex >= 0 && selectedIndex < int(entries.size());
    std::string leaf;
    if (textBox)
    {
        leaf = TypedName();
        if (!IsPlainName(leaf))
        {
            if (!leaf.empty())
                PrintError("File name \"" + leaf + "\" is not a plain file name\n");
            return std::string();
        }
    }
    else
    {
        if (!hasRow || entries[size_t(selectedIndex)].isDirectory)
            return std::string();
        const UIFilePickerEntry& row = entries[size_t(selectedIndex)];
        leaf = useIdentifier ? row.value : row.name;
    }
    // The subfolder already starts with a slash: "/maps" and "a.txt" give "/maps/a.txt". In the
    // base directory itself the result is just "a.txt".
    std::string path = currentSubdirectory;
    if (!path.empty())
        path += "/";
    return path + leaf;
}

void UIFilePicker::Accept()
{
    if (!Ready(userVar))
        return;
    // When folders are picked the result is the folder shown, which is an empty text at the base.
    userVar.SetString(pickingFile ? SelectedPath() : currentSubdirectory);
}

void UIFilePicker::ResetState()
{
    selectedIndex = -1;
    lastClickTime = GameTime();
    // Brings the picker back to the base directory. The rows are not rebuilt here; OnMenuShown
    // does that at the next opening.
    currentSubdirectory.clear();
}

void UIFilePicker::EnterDirectory(const std::string& folderName)
{
    // Folder rows come from the listing; a name that would climb out of the base is never entered.
    if (!IsPlainName(folderName))
        return;
    if (currentSubdirectory.empty() || currentSubdirectory.back() != '/')
        currentSubdirectory += "/";
    // Callers pass a name that lives in entries. It has to be used before Rebuild clears them, and
    // must not be touched after that.
    currentSubdirectory += folderName;
    Rebuild();
    selectedIndex = -1;
    lastClickTime = GameTime();
    if (okWidget)
        okWidget->SetText("$$Ok$$");
}

void UIFilePicker::Succeed()
{
    // The order matters: Accept reads the selection and subfolder that ResetState clears, and the
    // success command can already read the stored result.
    Accept();
    if (!successCommand.empty())
        ExecuteCommand(successCommand);
    ResetState();
    ExecuteCommand("menuCommand hide");
}

void UIFilePicker::Ok()
{
    // A selected folder opens first: the label reads "Open" then, also while a file must be chosen.
    if (selectedIndex >= 0 && selectedIndex < int(entries.size()) &&
        entries[size_t(selectedIndex)].isDirectory)
    {
        EnterDirectory(entries[size_t(selectedIndex)].name);
        selectedIndex = -1;
        return;
    }
    // Only a file needs a choice. When folders are picked, Ok without a selected row accepts the
    // folder shown.
    if (pickingFile && !HasChoice())
    {
        GetUIGameView().ShowNotice("$$NothingSelected$$");
        return;
    }
    Succeed();
}

void UIFilePicker::ExecuteCommand(const std::string& line)
{
    std::string name;
    CommandArguments arguments;
    CommandSystem::Tokenize(line, name, arguments, false);
    // Other commands, including this class's own "menuCommand hide", go to the base class. A
    // widgetCommand with an unknown word does nothing.
    if (name != "widgetCommand")
    {
        UIWidget::ExecuteCommand(line);
        return;
    }
    const std::string what = arguments.empty() ? std::string() : arguments[0];
    if (what == "back")
    {
        // Trailing slashes go first, or rfind would find one of them and remove no folder.
        // "/maps/night" becomes "/maps", then an empty text; at the base there is no slash left,
        // so back cannot climb higher.
        while (!currentSubdirectory.empty() && currentSubdirectory.back() == '/')
            currentSubdirectory.pop_back();
        size_t slash = currentSubdirectory.rfind('/');
        if (slash != std::string::npos)
            currentSubdirectory.erase(slash);
        Rebuild();
        selectedIndex = -1;
        lastClickTime = GameTime();
    }
    else if (what == "cancel")
    {
        // Neither the user var nor the success command is touched, so the earlier value stays.
        ResetState();
        ExecuteCommand("menuCommand hide");
    }
    else if (what == "ok")
        Ok();
}

void UIFilePicker::OnClicked(int button, bool down, int x, int y)
{
    (void)x;
    if (button != 0 || !down)
        return;
    const int r = RowUnderY(float(y));
    const GameTime now = Now();
    bool clearClickTime = false;
    // Both clicks must hit the same row, since two quick clicks on different rows are two
    // selections.
    if (r >= 0 && r == selectedIndex && g_uiSystem && g_uiSystem->IsDoubleClick(lastClickTime, now))
    {
        const UIFilePickerEntry& row = entries[size_t(r)];
        if (row.isDirectory)
        {
            EnterDirectory(row.name);
            // Must return at once: the row reference died with the rebuilt entries, and the code
            // below would select a row of the new folder.
            return;
        }
        if (pickingFile)
        {
            Succeed();
            return;
        }
        // A double click on a file does nothing more while folders are picked. The click time is
        // cleared at the end, after the normal selection has set it.
        clearClickTime = true;
    }
    selectedIndex = r;
    lastClickTime = now;
    if (textBox && r >= 0 && Ready(tempUserVar))
        tempUserVar.SetString(entries[size_t(r)].name);
    if (r >= 0 && entries[size_t(r)].isDirectory && okWidget)
        okWidget->SetText("Open");
    if (clearClickTime)
        lastClickTime = GameTime();
}

void UIFilePicker::Update(float dt)
{
    UIWidget::Update(dt);
    // Once the typed text differs from the selected row's name the row no longer stands for the
    // choice, so it is deselected.
    if (textBox && selectedIndex >= 0 && selectedIndex < int(entries.size()) && Ready(tempUserVar) &&
        entries[size_t(selectedIndex)].name != tempUserVar.GetString())
    {
        selectedIndex = -1;
        lastClickTime = GameTime();
    }
}

void UIFilePicker::Draw()
{
    if (!g_graphicsSystem)
        return;
    const Vec2 p = GetScreenPosition(false);
    const Vec2 s = GetSize();
    DrawImage(backgroundImage, p.x, p.y, p.x + s.x, p.y + s.y, UIColor(kPlainColour), 1.0f);
    if (infoProc.empty())
        DrawText(p, baseDirectory + currentSubdirectory, UIColor(kPlainColour), false, 0.0f);
    const float mouseY = g_inputSystem ? float(g_inputSystem->MouseY()) : -1.0f;
    const float mouseX = g_inputSystem ? float(g_inputSystem->MouseX()) : -1.0f;
    const int hovered = ContainsPoint(mouseX, mouseY) ? RowUnderY(mouseY) : -1;
    const int first = ScrollPosition();
    // An exclusive end, unlike a last row index. Scrolled to 4 with 10 visible rows and 9 entries,
    // the loop draws entries 4 to 8.
    const int last = std::min(first + VisibleRows(), int(entries.size()));
    for (int i = first; i < last; ++i)
    {
        const UIFilePickerEntry& row = entries[size_t(i)];
        int colour = kPlainColour;
        if (i == selectedIndex)
            colour = kSelectedColour;
        else if (i == hovered)
            colour = kHoverColour;
        else if (row.isDirectory)
            colour = kFolderColour;
        // The offset counts from the first visible row with the same top and row height as
        // RowUnderY, so clicks land on the row drawn there. Change both together.
        DrawText(Vec2(p.x, p.y + TopOffset() + kRowHeight * float(i - first)), row.name, UIColor(colour),
                 false, 0.0f);
    }
}
