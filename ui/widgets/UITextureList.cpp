/*
 * Fills a column of cells with the textures or models of one folder and turns mouse positions into
 * resource names written to user vars. Rebuild lists the folder into entries, asks for a handle
 * for each row and gives the scroll bar its range; Update runs it again when the widget's own var
 * names another folder. Drawing, hovering and clicking all go through FirstRow and LastRow, so the
 * row under the mouse is the one drawn there. Setup needs the menu to be set, because the menu
 * owns the scroll bar that this list only points to.
 */
#include "ui/widgets/UITextureList.h"

#include "content/AnimationResource.h"
#include "content/FileSystem.h"
#include "content/ModelAnimation.h"
#include "content/ModelResource.h"
#include "content/ShaderHandles.h"
#include "core/InputSystem.h"
#include "core/LogSystem.h"
#include "core/Strings.h"
#include "core/Tokenizer.h"
#include "core/UserVarSystem.h"
#include "core/math/Angles.h"
#include "render/GraphicsSystem.h"
#include "render/ShaderSystem.h"
#include "ui/UIMenu.h"
#include "ui/UIScrollBar.h"
#include "ui/UISystem.h"
#include "ui/widgets/UIFilePicker.h"
#include "ui/widgets/WidgetKeyTable.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace
{
constexpr int kPlainColour = 0;
constexpr int kHoverColour = 2;
// The request value of the list's textures (mip-mapped world textures).
constexpr int kTextureKind = 1;
constexpr int kHighlightImageKind = 6;
// No model direction above this: the previews then face 0 degrees.
constexpr int kLastCompassDirection = 7;

bool Ready(const UserVarRef& var)
{
    return !var.IsEmpty() && g_userVarSystem && g_userVarSystem->IsReady() && var.IsValid(false);
}

// Without a user var system the field gets a default reference, and the code that writes it asks
// Ready first.
UserVarRef FindOrCreateVar(const std::string& varName)
{
    return g_userVarSystem ? UserVarRef(g_userVarSystem->FindOrCreate(varName, "")) : UserVarRef();
}

// Cuts at the last dot only: "wall.old.ctx" gives "wall.old", and a name without a dot comes back
// unchanged.
std::string Stem(const std::string& name)
{
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

using TextureListKeyReader = void (*)(UITextureList& l, Tokenizer& t);
using TextureListKey = WidgetOwnKey<UITextureList>;

// clang-format off
const TextureListKey kTextureListKeys[] = {
    {"elementSize", [](UITextureList& l, Tokenizer& t) { l.elementSize = t.ReadVec2(); }},
    {"textureUserVar", [](UITextureList& l, Tokenizer& t) { l.textureUserVar = FindOrCreateVar(t.ReadString(false)); }},
    {"textureUserVarAlt", [](UITextureList& l, Tokenizer& t) { l.textureUserVarAlt = FindOrCreateVar(t.ReadString(false)); }},
    {"highlightUserVar", [](UITextureList& l, Tokenizer& t) { l.highlightUserVar = FindOrCreateVar(t.ReadString(false)); }},
    {"useModels", [](UITextureList& l, Tokenizer& t) { l.useModels = t.ReadBoolValue(); }},
    {"autoScaleModelSize", [](UITextureList& l, Tokenizer& t) { l.autoScaleModelSize = t.ReadFloatOrZero(false); }},
};
// clang-format on
static_assert(std::size(kTextureListKeys) == 6, "the texture list's keys");
} // namespace

UITextureList::UITextureList()
{
    canClick = true;
    if (g_shaderHandles)
        g_shaderHandles->SetShaderHandle("Textures/skillOutline.tga", highlightImage, kHighlightImageKind);
}

// Copies the members by hand, so a new setting must be added here too. entries, folder, subfolder
// and scrollBar are left out on purpose: the bar's parentWidget is the original list, and a copied
// pointer would make two lists scroll with one bar.
UITextureList::UITextureList(const UITextureList& other)
    : UIWidget(other), elementSize(other.elementSize), textureUserVar(other.textureUserVar),
      textureUserVarAlt(other.textureUserVarAlt), highlightUserVar(other.highlightUserVar),
      useModels(other.useModels), modelDirection(other.modelDirection), highlightImage(other.highlightImage),
      autoScaleModelSize(other.autoScaleModelSize)
{
    // The copy reads its own list when its menu shows, and its Setup finds the copy of the bar.
}

UITextureList::~UITextureList() = default;

bool UITextureList::ReadParameter(const std::string& key, Tokenizer& tokenizer)
{
    // A key found in the table is used up here and answered with false; other keys go on to the
    // base widget.
    if (ReadWidgetOwnKey(*this, kTextureListKeys, key, tokenizer))
        return false;
    return UIWidget::ReadParameter(key, tokenizer);
}

void UITextureList::Setup()
{
    if (!menu)
        return;
    // Looks for a bar from an earlier Setup first, so that running Setup again moves that bar
    // instead of adding a second one.
    UIScrollBar* bar = UIScrollBar::FindOwnedBy(menu, this);
    const bool added = bar != nullptr;
    if (!bar)
        bar = new UIScrollBar;
    bar->PlaceAlongEdge(position, GetSize(), false);
    bar->drawOrder = drawOrder - 1.0f;
    bar->hideIfNotNeeded = true;
    bar->parentWidget = this;
    bar->menu = menu;
    // Only a new bar is handed to the menu, which owns it from then on; a found one is there
    // already.
    if (!added)
        menu->AddWidget(bar);
    bar->Setup();
    scrollBar = bar;
}

// The bar is a widget of the menu in its own right, so the flag has to be passed on to it. It is
// null until Setup has run.
void UITextureList::SetShown(bool value)
{
    shown = value;
    if (scrollBar)
        scrollBar->SetShown(value);
}

void UITextureList::OnMenuShown(bool firstTime)
{
    (void)firstTime;
    // Lists the folder at each showing, not just the first, so the rows follow what the folder
    // holds now.
    Rebuild();
}

// Takes the value apart at its slashes: "/a/b/" loses the first and the last slash, then "a" and
// "b" must each pass IsPlainName. "" and "/" pass and mean the top folder itself; "a/b" fails
// because it lacks the leading slash.
bool UITextureList::IsSafeSubfolder(const std::string& value)
{
    if (value.empty())
        return true;
    if (value[0] != '/')
        return false;
    std::string rest = value.substr(1);
    if (!rest.empty() && rest.back() == '/')
        rest.pop_back(); // one trailing slash is dropped anyway
    if (rest.empty())
        return true;
    size_t start = 0;
    for (;;)
    {
        size_t end = rest.find('/', start);
        // For the last part there is no further slash, and a count of npos makes substr run to the
        // end.
        if (!UIFilePicker::IsPlainName(rest.substr(start, end == std::string::npos ? end : end - start)))
            return false;
        if (end == std::string::npos)
            return true;
        start = end + 1;
    }
}

// Sorting comes first because the first name of a stem wins. Stems are compared without case but
// sorted by bytes, so of "wall.ctx" and "Wall.tga" the list keeps "Wall.tga", as 'W' sorts before
// 'w'.
void UITextureList::SelectTextureNames(std::vector<std::string>& names)
{
    std::sort(names.begin(), names.end());
    std::vector<std::string> kept;
    for (const std::string& name : names)
    {
        if (HasNormalMapSuffix(name) || HasSpecularMapSuffix(name))
            continue;
        const std::string stem = Stem(name);
        if (std::any_of(kept.begin(), kept.end(),
                        [&stem](const std::string& k) { return CompareNoCase(Stem(k), stem) == 0; }))
            continue;
        kept.push_back(name);
    }
    names.swap(kept);
}

void UITextureList::Rebuild()
{
    entries.clear();
    // Remembered even when it is refused below; otherwise Update would see a difference each frame
    // and rebuild and print the error again and again.
    subfolder = GetUserVarText();
    folder = useModels ? "Models" : "Textures";
    // A refused value adds nothing to folder, so the list then shows the top folder.
    if (IsSafeSubfolder(subfolder))
        folder += subfolder;
    else
        PrintError("Texture list folder \"" + subfolder + "\" is not a folder below " + folder + "\n");
    // With "/" the folder would be "Textures/", and the paths built below would have two slashes.
    if (!folder.empty() && folder.back() == '/')
        folder.pop_back();

    std::vector<std::string> names;
    if (g_fileSystem)
        g_fileSystem->ListFiles(folder, useModels ? "mdl" : "ctx", names, kAssetDir, false, false, true);
    // Shader definitions go into the same vector as the files, so a texture present as both ends
    // up as one row after SelectTextureNames.
    if (!useModels)
        if (auto* shaders = dynamic_cast<ShaderSystem*>(g_shaderHandles))
            shaders->ListDefinitionsInFolder(folder, names);
    if (!useModels)
        SelectTextureNames(names);
    else
        std::sort(names.begin(), names.end());
    for (const std::string& name : names)
    {
        const std::string path = folder + "/" + name;
        // An entry is added even if no handle could be asked for, so each name in the sorted list
        // keeps its row.
        NamedResource entry;
        entry.name = name;
        if (useModels)
        {
            if (g_resourceManager)
                g_resourceManager->Request(path, entry.handle);
        }
        else if (g_shaderHandles)
            g_shaderHandles->SetShaderHandle(path, entry.handle, kTextureKind);
        entries.push_back(std::move(entry));
    }
    const int rows = elementSize.y > 0.0f ? int(size.y / (elementSize.y + kCellGap)) : 0;
    if (scrollBar)
        scrollBar->SetRange(int(entries.size()), rows);
}

// Counts whole cells, each with its gap: a height of 200 with cells of 46 gives 200 / 50 = 4 rows.
// The gap after the last cell counts too, so a height of 196 gives 3. A cell height of zero gives
// no rows instead of a division by a bare gap.
int UITextureList::VisibleRows() const
{
    const float h = elementSize.y;
    return h > 0.0f ? int(GetSize().y / (h + kCellGap)) : 0;
}

int UITextureList::FirstRow() const
{
    return scrollBar ? scrollBar->scrollPosition : 0;
}

// The last row drawn, counted within entries: with first row 3, 4 visible rows and 5 entries it is
// min(6, 4) = 4. An empty list gives -1, which stops the loop in Draw and makes RowAtY find
// nothing.
int UITextureList::LastRow() const
{
    if (entries.empty())
        return -1;
    return std::min(FirstRow() + VisibleRows() - 1, int(entries.size()) - 1);
}

int UITextureList::RowAtY(float y) const
{
    const float d = y - GetScreenPosition(false).y;
    // A negative distance must be caught before the cast: int() cuts toward zero, so a point just
    // above the list would count as its first row.
    if (d < 0.0f || elementSize.y <= 0.0f)
        return -1;
    // The gap below a cell belongs to that cell. With cells of 46, a distance of 48 is still the
    // first visible row and 52 is the second.
    const int row = FirstRow() + int(d / (elementSize.y + kCellGap));
    return row <= LastRow() ? row : -1;
}

int UITextureList::HoveredRow() const
{
    if (!g_inputSystem)
        return -1;
    const float mx = float(g_inputSystem->MouseX()), my = float(g_inputSystem->MouseY());
    // RowAtY looks at y alone, so ContainsPoint has to rule out a mouse beside the list.
    return ContainsPoint(mx, my) ? RowAtY(my) : -1;
}

void UITextureList::Update(float dt)
{
    (void)dt;
    // Rebuilding comes before the hover test, so the row found below is an index into the new
    // entries.
    if (GetUserVarText() != subfolder)
        Rebuild();
    if (Ready(highlightUserVar) && IsVisible(false))
    {
        const int row = HoveredRow();
        // Written each frame while a row is hovered. Nothing is written when the mouse leaves, so
        // the var keeps the last name.
        if (row >= 0)
            highlightUserVar.SetString(entries[size_t(row)].handle.GetName());
    }
}

void UITextureList::OnClicked(int button, bool down, int x, int y)
{
    (void)x;
    if (!down || !IsVisible(false))
        return;
    const int row = RowAtY(float(y));
    if (row < 0)
        return;
    // Because one branch makes a new UserVarRef, the whole expression is a temporary, which the
    // const reference keeps alive until the end of the method. Other buttons get a default
    // reference, left to Ready to turn down.
    const UserVarRef& var = button == 0 ? textureUserVar : button == 1 ? textureUserVarAlt : UserVarRef();
    if (Ready(var))
        var.SetString(entries[size_t(row)].handle.GetName());
}

// Shrinks but does not enlarge: size 50 with radius 200 gives 0.25, with radius 40 it gives 1. A
// radius of zero also gives 1, so nothing is divided by it.
float UITextureList::ModelScale(float autoSize, float radius)
{
    if (autoSize <= 0.0f)
        return 1.0f;
    return autoSize < radius ? autoSize / radius : 1.0f;
}

float UITextureList::ModelScale(const NamedResource& entry) const
{
    // A model that is not loaded yet is drawn at scale 1; the scale is worked out anew at each
    // draw, so it settles once the model is there.
    if (autoScaleModelSize <= 0.0f || !entry.handle.IsValid() || !g_resourceManager ||
        !g_resourceManager->IsLoaded(entry.handle.Index()))
        return 1.0f;
    auto* model = dynamic_cast<ModelResource*>(entry.handle.Get());
    ModelAnimation* animation = model ? model->GetAnimationByIndex(0) : nullptr;
    if (!animation)
        return 1.0f;
    AnimationResource* frames = animation->GetAnimationResource();
    // The size is judged by the first frame of the first animation, or by the default radius if
    // that animation has no frames resource.
    const float radius = frames ? frames->GetFrameRadius(0) : AnimationResource::kDefaultRadius;
    return ModelScale(autoScaleModelSize, radius);
}

void UITextureList::Draw()
{
    GraphicsSystem* graphics = g_graphicsSystem;
    if (!IsVisible(false) || !graphics)
        return;
    const Vec2 p = GetScreenPosition(false);
    float x = p.x, y = p.y;
    const float w = elementSize.x, h = elementSize.y;
    const int hovered = HoveredRow();
    const Color white(1.0f, 1.0f, 1.0f);
    const int last = LastRow();
    // The test for row >= 0 keeps a negative scroll position from becoming a huge index.
    for (int row = FirstRow(); row <= last && row >= 0; ++row)
    {
        const NamedResource& entry = entries[size_t(row)];
        if (!useModels)
        {
            DrawImage(entry.handle, x, y, x + w, y + h, white, 1.0f);
            // Drawn after the picture so that it lies on top. Models show hovering by the colour
            // of their name instead.
            if (row == hovered)
                DrawImage(highlightImage, x, y, x + w, y + h, white, 1.0f);
        }
        else
        {
            Vec2 corner(x, y);
            // Moves the corner toward the fixed centre at 320: with an aspect factor of 1.25, x =
            // 0 becomes -320 / 1.25 + 320 = 64. Only the model gets this corner; the name below is
            // drawn at the plain x.
            if (g_uiSystem && g_uiSystem->IsWidescreenCentered())
                corner.x = (x - 320.0f) / graphics->GetAspectFactor() + 320.0f;
            const float angle =
                modelDirection > kLastCompassDirection ? 0.0f : DirectionToAngle(modelDirection);
            graphics->DrawModelAt(elementSize, entry.handle, corner, angle, ModelScale(entry));
            DrawText(Vec2(x, y), entry.name, UIColor(row == hovered ? kHoverColour : kPlainColour), false,
                     0.0f);
        }
        // This step must stay equal to the divisor in RowAtY, or clicks would hit other rows than
        // those drawn.
        y += h + kCellGap;
    }
}
