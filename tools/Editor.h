// The area editor: a top-down view of one block or a whole level laid out from an area file's
// blocks, where the blocks, their edge connections, tile textures and tile objects are edited in
// memory. Menus drive it through its user vars and console commands; nothing writes the area back.
#pragma once

#include "content/ResourceManager.h"
#include "core/UserVar.h"
#include "core/WorldPos.h"

#include <string>

class AreaResource;
class Level;
class UIMenu;
class UITextureList;
struct AreaBlock;

// The editor's user vars in the order the menus and the block sync rely on: member, name, default.
// clang-format off
#define LIFESTONE_EDITOR_USER_VARS(X) \
    X(textureVar, "EditorTexture", "") \
    X(textureAltVar, "EditorTextureAlt", "") \
    X(objectVar, "EditorObject", "") \
    X(areaFileNameVar, "EditorAreaFileName", "") \
    X(blockNameVar, "EditorBlockName", "") \
    X(blockIndexVar, "EditorBlockIndex", "") \
    X(blockWeightVar, "EditorBlockWeight", "") \
    X(blockMaxUseVar, "EditorBlockMaxUse", "") \
    X(blockOpenEdgesVar, "EditorBlockOpenEdges", "") \
    X(blockTypeIndexVar, "EditorBlockTypeIndex", "") \
    X(blockAlwaysHasMonstersVar, "EditorBlockAlwaysHasMonsters", "") \
    X(blockAlwaysHasChestVar, "EditorBlockAlwaysHasChest", "") \
    X(blockIsSpecialRoomVar, "EditorBlockIsSpecialRoom", "") \
    X(blockHasHouseVar, "EditorBlockHasHouse", "") \
    X(topConnectionVar, "EditorTopConnection", "") \
    X(leftConnectionVar, "EditorLeftConnection", "") \
    X(rightConnectionVar, "EditorRightConnection", "") \
    X(bottomConnectionVar, "EditorBottomConnection", "") \
    X(connectionNameVar, "EditorConnectionName", "") \
    X(connectionToDeleteVar, "EditorConnectionToDelete", "") \
    X(highlightInfoVar, "EditorHighlightInfo", "") \
    X(tileLocationVar, "EditorTileLocation", "") \
    X(fullLevelVar, "EditorFullLevel", "0") \
    X(randomRotationVar, "EditorRandomRotation", "0") \
    X(blockAutoNamingVar, "EditorBlockAutoNaming", "0")
// clang-format on

class Editor
{
public:
    // Block edges in the order of AreaBlock::edges.
    enum Edge
    {
        kTop,
        kLeft,
        kRight,
        kBottom,
        kEdgeCount,
    };
    // What a brush stroke does to its tiles.
    enum class Tool
    {
        Texture,
        Place,
        Remove,
    };

    static constexpr int kDefaultObjectRotation = 4;
    static constexpr int kDirections = 8;
    // Placed objects and the texture cache use shader kind 1 (tiles); the outline is an interface image.
    static constexpr int kTileShaderKind = 1;
    static constexpr int kOutlineShaderKind = 6;
    // The view's light: the sun at mid-morning, lighting fully enough to judge textures.
    static constexpr float kSunHour = 10.0f;
    static constexpr float kSunValue = 0.38f;
    static constexpr uint32_t kSunLightType = 1;
    // The wheel may zoom the editor out further than a player's own "zoomMax" allows.
    static constexpr float kWheelZoomMax = 4.0f;
    // Collision squares: half their side and their height above the ground, in world units.
    static constexpr float kGridMarkHalfSize = 2.0f;
    static constexpr float kGridMarkHeight = 2.0f;
    // Flat shadows under objects in the single-block view.
    static constexpr float kFlatShadowSize = 32.0f;
    static constexpr int kFlatShadowColor = 10;
    static constexpr float kFlatShadowAlpha = 0.5f;
    // Keyboard codes the camera answers.
    static constexpr int kKeyS = 31;
    static constexpr int kKeyHome = 199;
    static constexpr int kKeyUp = 200;
    static constexpr int kKeyLeft = 203;
    static constexpr int kKeyRight = 205;
    static constexpr int kKeyEnd = 207;
    static constexpr int kKeyDown = 208;
    static constexpr int kKeyLeftControl = 29;
    static constexpr int kKeyRightControl = 157;

    Editor();
    virtual ~Editor();
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    // Registers the editor's user vars, commands and lists and makes its first area.
    void Register();
    void FindMenus();
    void Activate();
    void Deactivate();
    bool IsActive() const { return active; }
    AreaResource* GetArea() const;
    AreaBlock* GetCurrentBlock() const;
    bool IsFullLevel() const;

    // The area and its blocks.
    void ReleaseArea();
    void NewArea();
    // "EditorLoadArea": the file "EditorAreaFileName" names under "Levels/", read again.
    void CmdEditorLoadArea();
    void LoadArea() { CmdEditorLoadArea(); }
    void NewBlock();
    void DuplicateBlock();
    void RotateBlock();
    void DeleteBlock();
    void ChangeBlock();
    void CmdEditorPrevBlock();
    void CmdEditorNextBlock();
    void WriteBlockVars();
    void ShowConnections();
    std::string GetConnectionName(int edge) const;
    void SetConnection(int edge, const std::string& name);
    void AutoNameBlock(AreaBlock& block);
    void CmdEditorFixOpenEdges();
    void SyncBlockFromVars();
    // The abbreviation automatic block names use for a connection name.
    static std::string ConnectionAbbreviation(const std::string& name);

    // Painting.
    void UpdateTextures();
    ResourceHandle UpdateObject();
    void Paint(int tileX, int tileY, Tool tool, const ResourceHandle& texture);
    void Fill(const ResourceHandle& texture);
    void SetBrushSize(int size);

    // The full-level layout.
    void RebuildFullLevel();
    void CreateBlockGrid();

    // The view.
    void ResetCamera();
    void UpdateEye();
    bool OnKey(int key, bool down);
    static bool KeyHook(int key, bool down, bool repeat);
    static bool ButtonHook(int button, bool down, int x, int y);
    bool OnMouseWheel(bool up);
    // The tile under a point of the 640 x 480 screen (-1, -1 for the mouse); (-1, -1) off the view's tiles.
    void ScreenToTile(int screenX, int screenY, int& tileX, int& tileY) const;
    bool OnMouseButton(int button, bool down, int x, int y);
    void Update();
    void Draw();
    void DrawCollisionGrid(bool sight);

    // An area file name the editor may read: relative, below "Levels/", without "..".
    static bool IsSafeAreaFileName(const std::string& name);

    bool active = false;
    Level* editLevel = nullptr; // owned
    bool fullLevelBuilt = false;
    ResourceHandle areaHandle;
    AreaResource* newArea = nullptr; // owned
    bool areaFromFile = false;
    int currentBlock = -1;
    WorldPos3 homeTarget;
    WorldPos3 cameraTarget;
    WorldPos3 cameraEye;
    ResourceHandle emptyTileTexture;
    ResourceHandle outlineTexture;
    ResourceHandle paintTexture;
    std::string paintTextureName;
    ResourceHandle altPaintTexture;
    std::string altPaintTextureName;
    ResourceHandle objectModel;
    std::string objectModelName;
#define LIFESTONE_EDITOR_USER_VAR_MEMBER(member, name, text) UserVarRef member;
    LIFESTONE_EDITOR_USER_VARS(LIFESTONE_EDITOR_USER_VAR_MEMBER)
#undef LIFESTONE_EDITOR_USER_VAR_MEMBER
    UITextureList* textureList = nullptr;
    UITextureList* objectList = nullptr;
    bool painting = false;
    UIMenu* editorMenu = nullptr;
    bool textureMode = false;
    int objectRotation = kDefaultObjectRotation;
    bool saved = true;
    std::string areaPath;
    int brushSize = 0;
    float savedZoom = 1.0f;
    // What the last collision overlay showed: its cells and the blocked ones among them.
    int lastGridCells = 0;
    int lastGridBlocked = 0;

private:
    void RegisterCommands();
    // "EditorAreaFileName" below "Levels/" (a picker's leading "/" dropped); empty and logged when unsafe.
    std::string AreaFileNameFromVar() const;
    void ClearConnectionVars();
    void RefreshWidgets();
    void SetObjectRotation(int rotation);
    void PickFromView(int button);
    // Steps 4 and 5 of a press: false when declined.
    bool PaintAt(int button, int x, int y);
    bool CtrlHeld() const;
    // The level's block cell of a level tile, its block and the tile inside it; false outside.
    bool LevelTileToBlock(int x, int y, int& block, int& localX, int& localY) const;
    void DrawTile(float x, float y, const ResourceHandle& texture, int levelX, int levelY);
    void DrawObject(float x, float y, const ResourceHandle& model, int direction, bool shadow);

    int m_menusListener = -1;
    bool m_hookedWheel = false;
    const void* m_hookedGraphics = nullptr;
    std::string m_lastFullLevelText;
    bool m_fullLevelSeen = false;
};

extern Editor* g_editor;
