// A texture or model list ("TextureList"): the textures (or models) of one folder under "Textures"
// (or "Models") as a scrolling column of cells, pictures or small 3-D previews. A left click writes the
// entry's resource name into one user var, a right click into another, hovering into a third. The
// widget's own user var names the folder below the top one ("" or "/sub/folder").
#pragma once

#include "ui/UIWidget.h"

#include <string>
#include <vector>

class UIScrollBar;

struct NamedResource
{
    ResourceHandle handle;
    std::string name;
};

// Normal and specular maps: the renderer's naming rule (a stem ending in "_n" or "_s").
bool HasNormalMapSuffix(const std::string& name);
bool HasSpecularMapSuffix(const std::string& name);

class UITextureList : public UIWidget
{
public:
    // Space between two cells.
    static constexpr float kCellGap = 4.0f;
    // The compass direction the model previews face (south-west).
    static constexpr int kDefaultModelDirection = 4;

    UITextureList();
    UITextureList(const UITextureList& other);
    UITextureList& operator=(const UITextureList&) = delete;
    ~UITextureList() override;
    UIWidget* Clone() const override { return new UITextureList(*this); }

    void Draw() override;
    void Update(float dt) override;
    void SetShown(bool value) override;
    void OnClicked(int button, bool down, int x, int y) override;
    void OnMenuShown(bool firstTime) override;
    void Setup() override;
    bool ReadParameter(const std::string& key, Tokenizer& tokenizer) override;

    void Rebuild();
    int VisibleRows() const;
    int FirstRow() const;
    int LastRow() const;
    // The row at a screen y, or -1.
    int RowAtY(float y) const;
    float ModelScale(const NamedResource& entry) const;
    // autoSize / radius when the model is bigger than autoSize, else 1 (and 1 without auto-scaling).
    static float ModelScale(float autoSize, float radius);
    // Texture file names in row order: sorted by bytes, without normal and specular maps, one per stem.
    static void SelectTextureNames(std::vector<std::string>& names);
    // A folder below the top one: "" or "/a/b", each part a plain name.
    static bool IsSafeSubfolder(const std::string& value);

    std::string folder;
    std::string subfolder;
    std::vector<NamedResource> entries;
    Vec2 elementSize;
    UserVarRef textureUserVar;
    UserVarRef textureUserVarAlt;
    UserVarRef highlightUserVar;
    UIScrollBar* scrollBar = nullptr; // owned by the menu
    bool useModels = false;
    int modelDirection = kDefaultModelDirection;
    ResourceHandle highlightImage;
    float autoScaleModelSize = 0.0f;

private:
    int HoveredRow() const;
};
