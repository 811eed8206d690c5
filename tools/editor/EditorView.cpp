// The area editor's view: its camera and keys, the wheel zoom, the mouse buttons that paint, place
// and pick, the per-frame update and the drawing of the block or level with its collision overlays.
#include "tools/Editor.h"

#include "client/Client.h"
#include "content/ModelResource.h"
#include "core/ColorTable.h"
#include "core/InputSystem.h"
#include "core/Strings.h"
#include "core/UserVarSystem.h"
#include "core/math/Angles.h"
#include "core/math/Matrix3.h"
#include "gamedata/GameData.h"
#include "render/GraphicsSystem.h"
#include "render/LightingSystem.h"
#include "render/RenderSurface.h"
#include "tools/ModelEditor.h"
#include "tools/editor/EditorVars.h"
#include "world/area/AreaResource.h"
#include "world/level/Level.h"
#include "world/level/LevelLayout.h"

#include <cmath>
#include <deque>

using namespace editorvars;

namespace
{
// The renderer's standard camera offset, for a view without a graphics system.
const Vec3 kFallbackEyeOffset(577.35f, -577.35f, 577.35f);

// Blend records of the frame's blended tiles: surfaces point at them until they are drawn.
std::deque<TileBlendData> g_frameBlends;
size_t g_frameBlendsUsed = 0;

float TileSize()
{
    return g_gameData ? g_gameData->TileSize : 0.0f;
}

float LevelWidth()
{
    return g_gameData ? float(g_gameData->LevelTileWidth) * g_gameData->TileSize : 0.0f;
}

float LevelHeight()
{
    return g_gameData ? float(g_gameData->LevelTileHeight) * g_gameData->TileSize : 0.0f;
}

Vec3 ColorOf(int index)
{
    const Color c = g_colorTable ? g_colorTable->Get(index) : Color();
    return Vec3(c.r, c.g, c.b);
}

bool BlendOf(Level& level, int x, int y, TileBlendData& blend)
{
    const TileRenderRecord* record = level.GetBlendedTile(x, y);
    if (!record || !record->shader.IsValid())
        return false;
    blend.shader = record->shader;
    for (int k = 0; k < TileBlendData::kVertices; ++k)
    {
        blend.vertexBytes[0][k] = record->weights[k];
        blend.vertexBytes[1][k] = record->shares[k];
    }
    return true;
}
} // namespace

void Editor::ResetCamera()
{
    cameraTarget = homeTarget;
    UpdateEye();
}

void Editor::UpdateEye()
{
    const Vec3 offset = g_graphicsSystem ? g_graphicsSystem->defaultEyeOffset : kFallbackEyeOffset;
    cameraEye = WorldPos3::Add(cameraTarget, offset);
    cameraEye.Normalize();
}

bool Editor::CtrlHeld() const
{
    return g_inputSystem && (g_inputSystem->IsKeyDown(kKeyLeftControl, false) ||
                             g_inputSystem->IsKeyDown(kKeyRightControl, false));
}

bool Editor::OnKey(int key, bool down)
{
    if (!active)
        return false;
    if (!down)
        return true;
    const float t = TileSize();
    const WorldPos3 before = cameraTarget;
    auto move = [&](float dx, float dy)
    {
        cameraTarget.x += dx;
        cameraTarget.y += dy;
        if (cameraTarget.x < 0.0f || cameraTarget.y < 0.0f || cameraTarget.x > LevelWidth() ||
            cameraTarget.y > LevelHeight())
            cameraTarget = before;
        else
            UpdateEye();
    };
    switch (key)
    {
    case kKeyS:
        return CtrlHeld();
    case kKeyHome:
        ResetCamera();
        return true;
    case kKeyUp:
        move(0.0f, t);
        return true;
    case kKeyLeft:
        move(-t, 0.0f);
        return true;
    case kKeyRight:
        move(t, 0.0f);
        return true;
    case kKeyDown:
        move(0.0f, -t);
        return true;
    case kKeyEnd:
        cameraTarget = WorldPos3();
        cameraTarget.cell = -1;
        cameraTarget.x = LevelWidth();
        cameraTarget.y = LevelHeight();
        cameraTarget.z = 0.0f;
        UpdateEye();
        return true;
    default:
        return false;
    }
}

bool Editor::KeyHook(int key, bool down, bool)
{
    return g_editor && g_editor->OnKey(key, down);
}

bool Editor::ButtonHook(int button, bool down, int x, int y)
{
    return g_editor && g_editor->OnMouseButton(button, down, x, y);
}

bool Editor::OnMouseWheel(bool up)
{
    UserVar* zoomMax = g_userVarSystem ? g_userVarSystem->Find("zoomMax") : nullptr;
    const std::string before = zoomMax ? zoomMax->GetString() : std::string();
    if (zoomMax)
        zoomMax->SetString(FormatString("%f", kWheelZoomMax), true);
    if (g_graphicsSystem)
        up ? g_graphicsSystem->ZoomIn() : g_graphicsSystem->ZoomOut();
    if (zoomMax)
        zoomMax->SetString(before, true);
    return true;
}

void Editor::ScreenToTile(int screenX, int screenY, int& tileX, int& tileY) const
{
    tileX = tileY = -1;
    if (screenX == -1 || screenY == -1)
    {
        screenX = g_inputSystem ? g_inputSystem->MouseX() : 0;
        screenY = g_inputSystem ? g_inputSystem->MouseY() : 0;
    }
    const float t = TileSize();
    if (!g_client || t <= 0.0f)
        return;
    const WorldPos2 ground =
        g_client->ScreenToWorldFrom(WorldPos2::FromPos3(cameraTarget), float(screenX), float(screenY));
    // Floored: the tiles left of and below the origin are outside, not tile 0.
    const int x = int(std::floor(ground.x / t));
    const int y = int(std::floor(ground.y / t));
    const bool full = IsFullLevel();
    const int w = g_gameData ? (full ? g_gameData->LevelTileWidth : g_gameData->BlockTileWidth) : 0;
    const int h = g_gameData ? (full ? g_gameData->LevelTileHeight : g_gameData->BlockTileHeight) : 0;
    if (x < 0 || y < 0 || x >= w || y >= h)
        return;
    tileX = x;
    tileY = y;
}

void Editor::PickFromView(int button)
{
    const std::string name = VarText(highlightInfoVar);
    if (!textureMode)
        SetVar(objectVar, name);
    else
        SetVar(button == 0 ? textureVar : textureAltVar, name);
}

bool Editor::PaintAt(int button, int x, int y)
{
    ResourceHandle texture;
    if (textureMode)
    {
        UpdateTextures();
        texture = button == 0 ? paintTexture : altPaintTexture;
    }
    UpdateObject();
    if (textureMode && !texture.IsValid())
        return false;
    if (!textureMode && button == 0 && !objectModel.IsValid())
        return false;
    if (!IsFullLevel() && !GetCurrentBlock())
        return false;
    int tileX = -1, tileY = -1;
    ScreenToTile(x, y, tileX, tileY);
    const Tool tool = textureMode ? Tool::Texture : (button == 0 ? Tool::Place : Tool::Remove);
    Paint(tileX, tileY, tool, texture);
    return true;
}

bool Editor::OnMouseButton(int button, bool down, int x, int y)
{
    if (!active || (button != 0 && button != 1))
        return false;
    if (!down)
    {
        if (painting)
        {
            painting = false;
            if (g_client && g_client->m_mouseHook == &Editor::ButtonHook)
                g_client->m_mouseHook = nullptr;
        }
        return true;
    }
    if (CtrlHeld())
    {
        PickFromView(button);
        return true;
    }
    if (!PaintAt(button, x, y))
        return false;
    if (!painting)
    {
        painting = true;
        if (g_client)
            g_client->m_mouseHook = &Editor::ButtonHook;
    }
    return true;
}

void Editor::Update()
{
    if (g_client && !g_client->m_keyHook)
        g_client->m_keyHook = &Editor::KeyHook;
    if (painting && g_inputSystem)
    {
        if (g_inputSystem->IsMouseButtonDown(0, false))
        {
            if (CtrlHeld())
                PickFromView(0);
            else
                PaintAt(0, -1, -1);
        }
        if (g_inputSystem->IsMouseButtonDown(1, false))
            OnMouseButton(1, true, g_inputSystem->MouseX(), g_inputSystem->MouseY());
    }
    const std::string fullLevelText = VarText(fullLevelVar);
    if (fullLevelText != m_lastFullLevelText)
    {
        m_lastFullLevelText = fullLevelText;
        RebuildFullLevel();
    }
    if (GetCurrentBlock())
        SyncBlockFromVars();

    int tileX = -1, tileY = -1;
    ScreenToTile(-1, -1, tileX, tileY);
    SetVar(highlightInfoVar, "");
    SetVar(tileLocationVar, "");
    if (tileX < 0)
        return;
    const bool full = IsFullLevel();
    const AreaResource* area = GetArea();
    ResourceHandle handle;
    int facing = 0;
    if (textureMode)
    {
        if (full && fullLevelBuilt)
            handle = editLevel->GetTileResource(tileX, tileY);
        else if (!full && area)
            handle = area->GetBlockTileTexture(currentBlock, tileX, tileY);
    }
    else
    {
        if (full && fullLevelBuilt)
            editLevel->GetTileObject(tileX, tileY, handle, facing);
        else if (!full && area)
            handle = area->GetBlockTileObject(currentBlock, tileX, tileY, facing);
    }
    SetVar(highlightInfoVar, handle.IsValid() ? handle.GetName() : std::string());
    const float t = TileSize();
    SetVar(tileLocationVar, FormatString("%.0f %.0f", float(tileX) * t, float(tileY) * t));
}

void Editor::DrawTile(float x, float y, const ResourceHandle& texture, int levelX, int levelY)
{
    GraphicsSystem& g = *g_graphicsSystem;
    const float t = TileSize();
    const Vec3 a(x * t, y * t, 0.0f);
    const Vec3 d((x + 1.0f) * t, (y + 1.0f) * t, 0.0f);
    const Vec3 white(1.0f, 1.0f, 1.0f);
    if (SettingOn(g.blendedTiles))
    {
        if (g_frameBlendsUsed == g_frameBlends.size())
            g_frameBlends.emplace_back();
        TileBlendData& blend = g_frameBlends[g_frameBlendsUsed];
        blend.shader.Release();
        if (BlendOf(*editLevel, levelX, levelY, blend))
        {
            ++g_frameBlendsUsed;
            g.AddBlendedTileSurface(a, Vec3(d.x, a.y, 0.0f), Vec3(a.x, d.y, 0.0f), d, &blend, false);
            return;
        }
        // No blend (the single block's preview has none): the tile's own texture, so paint shows.
    }
    g.AddTileSurface(texture.IsValid() ? texture : emptyTileTexture, a, d, false, true, white, 1.0f);
}

void Editor::DrawObject(float x, float y, const ResourceHandle& model, int direction, bool shadow)
{
    if (!model.IsValid())
        return;
    GraphicsSystem& g = *g_graphicsSystem;
    const float t = TileSize();
    GraphicsSystem::ModelInstanceRequest request;
    request.model = model;
    request.position = WorldPos3();
    request.position.cell = -1;
    request.position.x = (x + 0.5f) * t;
    request.position.y = (y + 0.5f) * t;
    request.position.z = 0.0f;
    request.facing = direction < kDirections ? DirectionToAngle(direction) : 0.0f;
    request.rotation = Matrix3::FromYaw(request.facing);
    request.alpha = 1.0f;
    const ModelResource* m = dynamic_cast<const ModelResource*>(model.Get());
    if (m)
        request.scale = m->m_hasRandomScale ? (m->m_randomScaleMin + m->m_randomScaleMax) * 0.5f : m->m_scale;
    g.AddModelSurfaces(request);
    if (!shadow || (g_modelEditor && g_modelEditor->active))
        return;
    const int mode = g.r_shadows.IsValid(false) ? g.r_shadows.GetInt() : 0;
    if (mode == 1)
    {
        const float half = kFlatShadowSize * 0.5f;
        const Vec3 centre(request.position.x, request.position.y, 1.0f);
        g.AddTileSurface(g.GetDefaultTextureSlot(kShadowSlot), Vec3(centre.x - half, centre.y - half, 1.0f),
                         Vec3(centre.x + half, centre.y + half, 1.0f), true, true, ColorOf(kFlatShadowColor),
                         kFlatShadowAlpha);
    }
    else if (mode >= 2 && mode <= 6 && g_lightingSystem)
    {
        request.projectedShadow = true;
        request.lightPosition = g_lightingSystem->GetStarLightPosition();
        g.AddModelSurfaces(request);
    }
}

void Editor::Draw()
{
    if (!active)
        return;
    GraphicsSystem* g = g_graphicsSystem;
    // The scene before the editor set the game's camera: the mouse is read against the editor's.
    if (g)
        g->SetCamera(cameraEye, cameraTarget, g->Zoom(), true);
    Update();
    if (!g)
        return;
    g->SetCamera(cameraEye, cameraTarget, g->Zoom(), true);
    // The editor's own background, blue, so the level's edges stand out; black again for the rest.
    if (g->IsInitialised())
        glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    g->ClearBuffers(true);
    if (g->IsInitialised())
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    g->ResetRenderSurfaces();
    g_frameBlendsUsed = 0;
    if (g_lightingSystem)
    {
        g_lightingSystem->SaveLights();
        g_lightingSystem->ClearLights();
        Vec3 colour(1.0f, 1.0f, 1.0f), sun;
        const Vec3 white(1.0f, 1.0f, 1.0f);
        if (g_gameData)
            g_gameData->GetSunState(white, white, kSunHour, false, colour, sun);
        WorldPos3 position;
        position.cell = -1;
        position.x = sun.x;
        position.y = sun.y;
        position.z = sun.z;
        g_lightingSystem->AddLight(position, colour, g_gameData ? g_gameData->SunDistance : 0.0f,
                                   kSunLightType, true, kSunValue);
    }
    AreaResource* area = GetArea();
    const bool full = IsFullLevel();
    if (!area || (!full && !GetCurrentBlock()))
    {
        if (g_lightingSystem)
            g_lightingSystem->RestoreLights();
        return;
    }
    int hx = -1, hy = -1;
    ScreenToTile(-1, -1, hx, hy);
    const Vec3 white(1.0f, 1.0f, 1.0f);
    const float t = TileSize();
    auto outline = [&](int x, int y)
    {
        if (x == hx && y == hy)
            g->AddTileSurface(outlineTexture, Vec3(float(x) * t, float(y) * t, 0.0f),
                              Vec3(float(x + 1) * t, float(y + 1) * t, 0.0f), true, true, white, 1.0f);
    };
    if (full && g_gameData)
    {
        if (!fullLevelBuilt)
            RebuildFullLevel();
        for (int y = g_gameData->LevelTileHeight - 1; y >= 0; --y)
            for (int x = 0; x < g_gameData->LevelTileWidth; ++x)
            {
                DrawTile(float(x), float(y), editLevel->GetTileResource(x, y), x, y);
                ResourceHandle model;
                int facing = 0;
                if (editLevel->GetTileObject(x, y, model, facing) >= 0)
                    DrawObject(float(x), float(y), model, facing, false);
                outline(x, y);
            }
    }
    else if (g_gameData)
    {
        editLevel->ShowAreaBlock(area, currentBlock);
        for (int y = g_gameData->BlockTileHeight - 1; y >= 0; --y)
            for (int x = 0; x < g_gameData->BlockTileWidth; ++x)
            {
                DrawTile(float(x), float(y), area->GetBlockTileTexture(currentBlock, x, y), x, y);
                int facing = 0;
                DrawObject(float(x), float(y), area->GetBlockTileObject(currentBlock, x, y, facing), facing,
                           true);
                outline(x, y);
            }
    }
    g->RenderQueuedMeshes(true);
    if (SettingOn(g->showCollisionGrid))
        DrawCollisionGrid(false);
    if (SettingOn(g->showSightCollisionGrid))
        DrawCollisionGrid(true);
    if (g_lightingSystem)
        g_lightingSystem->RestoreLights();
}

void Editor::DrawCollisionGrid(bool sight)
{
    GraphicsSystem* g = g_graphicsSystem;
    if (!g || !g_gameData || g_gameData->GridSize <= 0.0f)
        return;
    const float grid = g_gameData->GridSize;
    const int c = std::max(1, int(std::floor(g_gameData->TileSize / grid + 0.5f)));
    const int gridW = g_gameData->LevelTileWidth * c;
    const int gridH = g_gameData->LevelTileHeight * c;
    int x0 = 0, y0 = 0, x1 = g_gameData->BlockTileWidth * c, y1 = g_gameData->BlockTileHeight * c;
    if (IsFullLevel())
    {
        const int tx = int(cameraTarget.x / grid), ty = int(cameraTarget.y / grid);
        const int bw = g_gameData->BlockTileWidth * c, bh = g_gameData->BlockTileHeight * c;
        x0 = std::clamp(tx - bw, 0, std::max(0, gridW - 1));
        x1 = std::clamp(tx + bw, 0, std::max(0, gridW - 1));
        y0 = std::clamp(ty - bh, 0, std::max(0, gridH - 1));
        y1 = std::clamp(ty + bh, 0, std::max(0, gridH - 1));
    }
    // The squares go through the surface queue of their own after the scene: unlit, in plain colours.
    g->ResetRenderSurfaces();
    const ResourceHandle& white = g->GetDefaultTextureSlot(kWhiteSlot);
    const Vec3 red = ColorOf(1), plain = ColorOf(0);
    lastGridBlocked = 0;
    lastGridCells = 0;
    for (int j = y0; j < y1; ++j)
        for (int i = x0; i < x1; ++i)
        {
            const bool blocked =
                sight ? editLevel->IsGridCellSightBlocked(i, j) : editLevel->IsGridCellWalkBlocked(i, j);
            lastGridBlocked += blocked ? 1 : 0;
            ++lastGridCells;
            const float cx = float(i) * grid, cy = float(j) * grid;
            g->AddTileSurface(white, Vec3(cx - kGridMarkHalfSize, cy - kGridMarkHalfSize, kGridMarkHeight),
                              Vec3(cx + kGridMarkHalfSize, cy + kGridMarkHalfSize, kGridMarkHeight), true,
                              true, blocked ? red : plain, 1.0f);
        }
    g->RenderQueuedMeshes(false);
}
