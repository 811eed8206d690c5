/*
 * Sets up the area editor inside the running client and connects it to the console, menus, input
 * and drawing. Register binds the user variables first, since later steps read and write them,
 * then adds the commands, finds the menus and installs the client and graphics hooks. Activate and
 * Deactivate switch the editor on and off, while the commands act on the area that GetArea picks.
 * The saved flag links them: edits clear it, and leaving, opening or starting anew consults it
 * before work is dropped. The destructor takes the hooks out again, because they hold a pointer to
 * the editor.
 */
#include "tools/Editor.h"

#include "client/Client.h"
#include "content/ShaderHandles.h"
#include "core/CommandSystem.h"
#include "core/LogSystem.h"
#include "core/Strings.h"
#include "core/UserVarSystem.h"
#include "gamedata/GameData.h"
#include "render/GraphicsSystem.h"
#include "tools/editor/EditorVars.h"
#include "ui/UIMenu.h"
#include "ui/UISystem.h"
#include "ui/widgets/UITextureList.h"
#include "world/area/AreaResource.h"
#include "world/level/Level.h"

#include <algorithm>

// The constructor, Register and the destructor leave this pointer alone, so whoever creates and
// deletes the editor has to keep it in step.
Editor* g_editor = nullptr;

using namespace editorvars;

// Creates the level that the editor owns and the destructor deletes. Nothing global is touched
// yet; that is left to Register.
Editor::Editor() : editLevel(new Level())
{
    homeTarget.cell = -1;
    cameraTarget.cell = -1;
    cameraEye.cell = -1;
}

Editor::~Editor()
{
    // The slot is emptied, not erased: m_menusListener is a position in the list, and erasing
    // would shift the listeners behind it and spoil any positions kept for them. The size test
    // covers a list that has become shorter since.
    if (g_uiSystem && m_menusListener >= 0 &&
        size_t(m_menusListener) < g_uiSystem->menusLoadedListeners.size())
        g_uiSystem->menusLoadedListeners[size_t(m_menusListener)] = nullptr;
    if (g_client)
    {
        // The hook is cleared only while it is still the editor's, so one that has since been
        // installed by other code stays in place.
        if (g_client->m_keyHook == &Editor::KeyHook)
            g_client->m_keyHook = nullptr;
        if (g_client->m_mouseHook == &Editor::ButtonHook)
            g_client->m_mouseHook = nullptr;
        g_client->onAreaEditorKey = nullptr;
        g_client->onAreaEditorButton = nullptr;
        // Unlike the key and button handlers, this one is cleared only if Register installed it,
        // because it may otherwise be somebody else's.
        if (m_hookedWheel)
            g_client->onEditorWheel = nullptr;
    }
    // The chained view holds this editor: it goes with it (only at shutdown).
    if (g_graphicsSystem && m_hookedGraphics == g_graphicsSystem)
        g_graphicsSystem->drawEditors = nullptr;
    ReleaseArea();
    delete editLevel;
    editLevel = nullptr;
    emptyTileTexture.Release();
    outlineTexture.Release();
    paintTexture.Release();
    altPaintTexture.Release();
    objectModel.Release();
}

void Editor::Register()
{
    // Without a user variable system each reference is made from null, so the members are still
    // assigned.
    auto make = [](const char* name, const char* text)
    { return UserVarRef(g_userVarSystem ? g_userVarSystem->FindOrCreate(name, text) : nullptr); };
// Expands to one assignment for each entry in the variable list, so a variable added to that list
// is bound here without further code.
#define LIFESTONE_EDITOR_USER_VAR_MAKE(member, name, text) member = make(name, text).Get();
    LIFESTONE_EDITOR_USER_VARS(LIFESTONE_EDITOR_USER_VAR_MAKE)
#undef LIFESTONE_EDITOR_USER_VAR_MAKE
    RegisterCommands();

    homeTarget = WorldPos3();
    // Starting from a fresh position clears whatever an earlier call left, and cell has to be set
    // to -1 again after it.
    homeTarget.cell = -1;
    if (g_gameData)
    {
        const float t = g_gameData->TileSize;
        // Half the block's size in world units plus a fixed offset. A block 20 tiles wide with a
        // tile size of 10 gives x = 100 + 5 = 105, and the same height gives y = 100 + 60 = 160.
        // Without game data x and y keep their defaults.
        homeTarget.x = float(g_gameData->BlockTileWidth) * t * 0.5f + 5.0f;
        homeTarget.y = float(g_gameData->BlockTileHeight) * t * 0.5f + 60.0f;
    }
    homeTarget.z = 0.0f;
    // Called once homeTarget has its final values.
    ResetCamera();
    if (g_graphicsSystem)
        emptyTileTexture = g_graphicsSystem->GetDefaultTextureSlot(kEmptyTileSlot);
    if (g_shaderHandles)
        g_shaderHandles->SetShaderHandle("Textures/EditorOutline.tga", outlineTexture, kOutlineShaderKind);
    FindMenus();
    // The test keeps a second call from adding a second listener. The index is the list's size
    // before the push, so with 3 listeners present the new one is number 3. The listener looks the
    // menus up again because a reload can replace the objects the pointers refer to.
    if (g_uiSystem && m_menusListener < 0)
    {
        m_menusListener = int(g_uiSystem->menusLoadedListeners.size());
        g_uiSystem->menusLoadedListeners.push_back([this] { FindMenus(); });
    }
    currentBlock = -1;
    ClearConnectionVars();
    editLevel->InvalidateCollision();
    m_lastFullLevelText = VarText(fullLevelVar);

    // The client routes keys, buttons and the wheel to the editor after its menus.
    if (g_client)
    {
        g_client->onAreaEditorKey = [this](int key, bool down) { return OnKey(key, down); };
        g_client->onAreaEditorButton = [this](int button, bool down, int x, int y)
        { return OnMouseButton(button, down, x, y); };
        m_hookedWheel = true;
        // The earlier handler is kept inside the new one. While the editor is active it takes the
        // wheel; otherwise the earlier handler gets it, and false is returned if there was none.
        auto wheel = std::move(g_client->onEditorWheel);
        g_client->onEditorWheel = [this, wheel](bool up)
        {
            if (active)
                return OnMouseWheel(up);
            return wheel ? wheel(up) : false;
        };
    }
    if (g_graphicsSystem)
    {
        m_hookedGraphics = g_graphicsSystem;
        // Drawing is chained too, but here both run: the earlier drawing first, then the editor's,
        // so the editor's comes on top where they overlap.
        auto drawOthers = std::move(g_graphicsSystem->drawEditors);
        g_graphicsSystem->drawEditors = [this, drawOthers]
        {
            if (drawOthers)
                drawOthers();
            Draw();
        };
    }

    // The editor starts in object mode with a new area. This comes last, when the variables,
    // camera and widget pointers are ready.
    if (editorMenu)
    {
        textureMode = false;
        if (textureList && objectList)
        {
            textureList->SetShown(false);
            objectList->SetShown(true);
        }
        NewArea();
    }
}

void Editor::RegisterCommands()
{
    if (!g_commandSystem)
        return;
    CommandSystem& c = *g_commandSystem;
    // The editor edits local files: none of its commands runs from a server's line.
    const unsigned checked = kCommandLocalOnly;
    const unsigned unchecked = kCommandLocalOnly | kCommandNoArgumentChecks;
    // Helper for commands that ignore their arguments. The action is moved into the stored
    // command, so what it captures has to stay valid as long as the command can run; here that is
    // mainly the editor itself.
    auto add = [&](const char* name, const char* help, std::function<void()> action)
    {
        c.AddCommand([action = std::move(action)](const CommandArguments&) { action(); }, "", name, "", help,
                     false, unchecked);
    };
    auto push = [](const char* menu)
    {
        if (g_uiSystem)
            g_uiSystem->PushMenu(menu);
    };
    // Unchecked numbers read their leading digits; a missing argument reads 0.
    auto number = [](const CommandArguments& a) { return a.empty() ? 0 : StringToInt(a[0]); };

    c.AddCommand(
        [this, number, push](const CommandArguments& a)
        {
            // A value other than 0 enters the editor. 0 or no argument leaves it, directly when
            // nothing is unsaved and otherwise through the confirmation menu.
            if (number(a) != 0)
                Activate();
            else if (saved)
                Deactivate();
            else
                push("EditorExitConfirm");
        },
        "d", "editor", "run", "Go into editor mode", false, checked);
    c.AddCommand([this](const CommandArguments&) { Deactivate(); }, "", "editorExit", "",
                 "Exits the editor with saving checks", false, checked);
    c.AddCommand(
        [this, number, push](const CommandArguments& a)
        {
            // The argument asks for the save check: 0 or none creates the area at once, while 1
            // with unsaved changes opens the confirmation menu instead.
            if (number(a) == 0 || saved)
                NewArea();
            else
                push("EditorNewConfirm");
        },
        "b", "EditorNew", "needsSaveCheck", "Creates a new area", false, unchecked);
    c.AddCommand([this, number, push](const CommandArguments& a)
                 { push(number(a) == 0 || saved ? "EditorPickArea" : "EditorOpenConfirm"); },
                 "b", "EditorOpen", "needsSaveCheck", "Opens an area", false, unchecked);
    add("EditorSave", "Saves the current area", [] {});
    add("EditorSaveAs", "Saves the current area", [push] { push("EditorSaveAs"); });
    add("EditorLoadArea", "Loads an area", [this] { CmdEditorLoadArea(); });
    add("EditorVerifyFileName", "Verifies that can write to file",
        [this]
        {
            // An accepted name becomes areaPath below Levels/. A refused one comes back empty, its
            // error already printed, and the earlier areaPath stays.
            const std::string name = AreaFileNameFromVar();
            if (!name.empty())
                areaPath = "Levels/" + name;
        });
    add("EditorNewBlock", "Creates a new block",
        [this]
        {
            NewBlock();
            // Clearing the flag after an edit is what brings up the confirmation menus of the
            // editor, EditorNew and EditorOpen commands.
            saved = false;
        });
    add("EditorDuplicateBlock", "Duplicates the current block",
        [this]
        {
            DuplicateBlock();
            saved = false;
        });
    add("EditorRotateBlock", "Rotates the current block",
        [this]
        {
            RotateBlock();
            saved = false;
        });
    add("EditorSelectBlock", "Selects a current block", [push] { push("EditorPickBlock"); });
    add("EditorChangeBlock", "Changes the current block", [this] { ChangeBlock(); });
    add("EditorDeleteBlock", "Deletes the current block",
        [this]
        {
            DeleteBlock();
            saved = false;
        });
    add("EditorChangeTextureDir", "Change to a different texture directory",
        [push] { push("EditorTextures"); });
    add("EditorChangeObjectDir", "Change to a different object directory",
        [push] { push("EditorPickObjectDir"); });
    add("EditorNewConnection", "Creates a new connection", [push] { push("EditorNewConnection"); });
    add("EditorPickConnectionToDelete", "Deletes a connection", [push] { push("EditorDeleteConnection"); });
    add("EditorCreateNewConnection", "Creates a new connection",
        [this]
        {
            if (AreaResource* area = GetArea())
                area->AddConnectionName(VarText(connectionNameVar));
            // The area's connection names have changed, so the editor menu's widgets are refreshed
            // to take up the new list.
            RefreshWidgets();
            saved = false;
        });
    add("EditorDeleteConnection", "Creates a new connection",
        [this]
        {
            if (AreaResource* area = GetArea())
                area->DeleteConnectionName(VarText(connectionToDeleteVar));
            RefreshWidgets();
            saved = false;
        });
    add("EditorTextureMode", "Goes into texture mode",
        [this]
        {
            // Both lists are needed. If either is missing nothing changes, so textureMode keeps
            // agreeing with the list that is shown.
            if (!textureList || !objectList)
                return;
            textureList->SetShown(true);
            objectList->SetShown(false);
            textureMode = true;
        });
    add("EditorObjectMode", "Goes into texture mode",
        [this]
        {
            if (!textureList || !objectList)
                return;
            textureList->SetShown(false);
            objectList->SetShown(true);
            textureMode = false;
        });
    // Rotation wraps at both ends and stays within 0 to kDirections - 1: counter-clockwise from 0
    // goes to the last direction, and clockwise from the last goes back to 0.
    add("EditorObjectsRotateCCW", "Rotates the objects CCW",
        [this] { SetObjectRotation(objectRotation == 0 ? kDirections - 1 : objectRotation - 1); });
    add("EditorObjectsRotateCW", "Rotates the objects CW",
        [this] { SetObjectRotation(objectRotation == kDirections - 1 ? 0 : objectRotation + 1); });
    add("EditorPrevBlock", "Go to previous block", [this] { CmdEditorPrevBlock(); });
    add("EditorNextBlock", "Go to next block", [this] { CmdEditorNextBlock(); });
    c.AddCommand([this, number](const CommandArguments& a) { SetBrushSize(number(a)); }, "d",
                 "EditorBrushSize", "brushSize", "Change the texture brush size ", false, unchecked);
    add("EditorFill", "Fills in the entire level with the current texture",
        [this]
        {
            // The textures are brought up to date first, so that Fill works with the refreshed
            // paintTexture.
            UpdateTextures();
            Fill(paintTexture);
        });
    add("EditorFixOpenEdges", "Fixes the open edges in the current level",
        [this] { CmdEditorFixOpenEdges(); });

    c.AddEntryListProvider("EditorGetBlocks",
                           [this](std::vector<ListProviderEntry>& entries)
                           {
                               const AreaResource* area = GetArea();
                               if (!area)
                                   return;
                               for (int i = 0; i < area->BlockCount(); ++i)
                                   if (const AreaBlock* block = area->GetBlock(i))
                                   {
                                       ListProviderEntry entry;
                                       entry.text = block->name;
                                       // The value is the block's index in the area, not its row
                                       // in the list. If block 1 is null, the rows for blocks 0
                                       // and 2 still carry "0" and "2".
                                       entry.value = FormatString("%d", i);
                                       entries.push_back(entry);
                                   }
                           });
    c.AddEntryListProvider("getConnectionNames",
                           [this](std::vector<ListProviderEntry>& entries)
                           {
                               const AreaResource* area = GetArea();
                               if (!area)
                                   return;
                               for (const std::string& name : area->edgeKinds)
                               {
                                   ListProviderEntry entry;
                                   entry.text = name;
                                   entries.push_back(entry);
                               }
                           });
}

// Leaves null for a menu or list that is not there, or for a widget of another class, since
// dynamic_cast of null is null. Code that uses these pointers has to test them.
void Editor::FindMenus()
{
    editorMenu = g_uiSystem ? g_uiSystem->FindMenu("Editor") : nullptr;
    textureList =
        g_uiSystem ? dynamic_cast<UITextureList*>(g_uiSystem->FindWidget("Editor::TextureList")) : nullptr;
    objectList =
        g_uiSystem ? dynamic_cast<UITextureList*>(g_uiSystem->FindWidget("Editor::ObjectList")) : nullptr;
}

void Editor::Activate()
{
    // A second call must not get past here: it would push the menu again and overwrite savedZoom
    // with the zoom in use while editing.
    if (active)
        return;
    if (editorMenu && g_uiSystem)
        g_uiSystem->PushMenuObject(editorMenu, false);
    active = true;
    savedZoom = g_graphicsSystem ? g_graphicsSystem->Zoom() : 1.0f;
    if (g_client)
    {
        g_client->m_keyHook = &Editor::KeyHook;
        g_client->m_levelEditorActive = true;
    }
}

// Undoes Activate and does nothing when the editor is not active. It does not look at the saved
// flag; the editor command does that before calling.
void Editor::Deactivate()
{
    if (!active)
        return;
    if (editorMenu && g_uiSystem)
        g_uiSystem->PopMenu(editorMenu, false);
    active = false;
    if (g_graphicsSystem)
        g_graphicsSystem->SetZoom(savedZoom, false);
    if (g_client)
    {
        if (g_client->m_keyHook == &Editor::KeyHook)
            g_client->m_keyHook = nullptr;
        // Activate does not set this hook, but it must not outlast the editing session if it was
        // installed meanwhile.
        if (g_client->m_mouseHook == &Editor::ButtonHook)
            g_client->m_mouseHook = nullptr;
        g_client->m_levelEditorActive = false;
    }
    // Ends a brush stroke that was still under way, so it does not carry on at the next
    // activation.
    painting = false;
}

// areaFromFile decides which of two sources holds the area: the resource handle or the newArea
// pointer. The result can be null, for instance when the handle is invalid or holds another kind
// of resource, so callers test it.
AreaResource* Editor::GetArea() const
{
    if (areaFromFile)
        return areaHandle.IsValid() ? dynamic_cast<AreaResource*>(areaHandle.Get()) : nullptr;
    return newArea;
}

// Register sets currentBlock to -1, so the index may name no block, and callers have to expect
// null.
AreaBlock* Editor::GetCurrentBlock() const
{
    const AreaResource* area = GetArea();
    return area ? area->GetBlock(currentBlock) : nullptr;
}

bool Editor::IsFullLevel() const
{
    return VarBool(fullLevelVar);
}

// Accepts relative names with forward slashes, such as "town/inn.ara". Two dots in a row are
// refused wherever they stand, so "a..b" fails too, as does any colon or backslash.
bool Editor::IsSafeAreaFileName(const std::string& name)
{
    if (name.empty() || name.front() == '/' || name.front() == '\\')
        return false;
    if (name.find("..") != std::string::npos || name.find(':') != std::string::npos)
        return false;
    return name.find('\\') == std::string::npos;
}

std::string Editor::AreaFileNameFromVar() const
{
    std::string name = VarText(areaFileNameVar);
    // Leading slashes are dropped, so "//town.ara" becomes "town.ara". A name made of slashes
    // alone finds no other character, is erased whole and is then refused as empty.
    name.erase(0, name.find_first_not_of('/'));
    if (IsSafeAreaFileName(name))
        return name;
    PrintError(FormatString("EditorAreaFileName \"%s\" refused: not a file name below Levels/\n",
                            VarText(areaFileNameVar).c_str()));
    return std::string();
}

void Editor::ClearConnectionVars()
{
    // The list holds pointers so that the loop works on the members themselves and not on copies.
    for (const UserVarRef* var :
         {&topConnectionVar, &leftConnectionVar, &rightConnectionVar, &bottomConnectionVar})
        SetVar(*var, "");
}

void Editor::RefreshWidgets()
{
    if (editorMenu)
        editorMenu->RefreshWidgets();
}

// The rotation is kept in the editor even without a list; with one, its models are turned to the
// same direction.
void Editor::SetObjectRotation(int rotation)
{
    objectRotation = rotation;
    if (objectList)
        objectList->modelDirection = rotation;
}

void Editor::SetBrushSize(int size)
{
    // Wider than the level paints nothing more; below -1 a brush already paints nothing.
    const int widest = g_gameData ? std::max(g_gameData->LevelTileWidth, g_gameData->LevelTileHeight) : 0;
    // The inner max keeps the upper bound at 0 or more, because std::clamp needs its bounds in
    // order. For a level of 40 by 30 tiles, 100 becomes 40 and -5 becomes -1; without game data
    // the range is -1 to 0.
    brushSize = std::clamp(size, -1, std::max(0, widest));
}
