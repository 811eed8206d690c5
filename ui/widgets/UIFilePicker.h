// A file picker ("FilePicker"): the folders and files under a base directory of the asset tree, with
// extension filters, or the entries of a list provider. Its Back, Cancel and Ok labels (and an optional
// file-name field) are children it makes in Setup; they send "widgetCommand Menu::Picker back|cancel|ok"
// lines back to it. On success the chosen path goes into its user var, its success command runs and
// its menu hides.
#pragma once

#include "core/GameTime.h"
#include "ui/UIWidget.h"

#include <string>
#include <vector>

class UIScrollBar;
class UITextInput;

struct UIFilePickerEntry
{
    std::string name;
    std::string value;
    bool isDirectory = false;
};

class UIFilePicker : public UIWidget
{
public:
    static constexpr float kRowHeight = 15.0f;
    // Room under the rows for the Back, Cancel and Ok labels (and over them for the path line).
    static constexpr float kFooterHeight = 30.0f;
    static constexpr float kHeaderHeight = 30.0f;

    UIFilePicker();
    UIFilePicker(const UIFilePicker& other);
    UIFilePicker& operator=(const UIFilePicker&) = delete;
    ~UIFilePicker() override;
    UIWidget* Clone() const override { return new UIFilePicker(*this); }

    void Draw() override;
    void Update(float dt) override;
    void OnClicked(int button, bool down, int x, int y) override;
    void OnMenuShown(bool firstTime) override;
    void Setup() override;
    bool ReadParameter(const std::string& key, Tokenizer& tokenizer) override;
    void ExecuteCommand(const std::string& line) override;

    void Rebuild();
    void EnterDirectory(const std::string& folderName);
    // The row at a screen y, or -1.
    int RowUnderY(float y) const;
    int VisibleRows() const;
    bool HasChoice() const;
    // The chosen file below baseDirectory ("" for none); a typed name that is not a plain file name
    // gives "" too, so nothing outside baseDirectory is ever chosen.
    std::string SelectedPath() const;
    void Accept();
    void ResetState();

    // A name that may become one element of a path: no separators, no "..", no control characters.
    static bool IsPlainName(const std::string& name);

    int directorySelector = 0;
    std::string baseDirectory;
    std::string currentSubdirectory;
    std::vector<std::string> extensions;
    ResourceHandle backgroundImage;
    std::vector<UIFilePickerEntry> entries;
    int selectedIndex = -1;
    GameTime lastClickTime;
    UIWidget* cancelWidget = nullptr; // children owned by the menu
    UIWidget* okWidget = nullptr;
    UIWidget* backWidget = nullptr;
    UITextInput* textInput = nullptr;
    UIScrollBar* scrollBar = nullptr;
    bool pickingFile = true;
    std::string successCommand;
    std::string infoProc;
    bool textBox = false;
    UserVarRef tempUserVar;
    bool useIdentifier = false;

private:
    float TopOffset() const { return infoProc.empty() ? kHeaderHeight : 0.0f; }
    int ScrollPosition() const;
    std::string TypedName() const;
    void Ok();
    void Succeed();
    // A child of this picker already in the menu (a copied menu holds copies of them).
    UIWidget* AdoptChild(const std::string& command) const;
    UIWidget* MakeCommandLabel(float x, float y, const std::string& label, const std::string& argument);
};
