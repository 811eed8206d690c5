// The area editor's editing: the area, its blocks and their settings, edge connections, painting
// and the whole-level layout.
#include "tools/Editor.h"

#include "content/ShaderHandles.h"
#include "core/LogSystem.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "gamedata/GameData.h"
#include "tools/editor/EditorVars.h"
#include "world/area/AreaResource.h"
#include "world/level/Level.h"
#include "world/level/LevelLayout.h"

#include <algorithm>
#include <cstdlib>

using namespace editorvars;

namespace
{
struct Geometry
{
    int blockW = 1, blockH = 1;   // tiles per block
    int levelW = 0, levelH = 0;   // tiles per level
    int blocksX = 0, blocksY = 0; // blocks per level
};

Geometry Geo()
{
    Geometry g;
    if (!g_gameData)
        return g;
    g.blockW = std::max(1, g_gameData->BlockTileWidth);
    g.blockH = std::max(1, g_gameData->BlockTileHeight);
    g.levelW = std::max(0, g_gameData->LevelTileWidth);
    g.levelH = std::max(0, g_gameData->LevelTileHeight);
    g.blocksX = std::max(0, g_gameData->BlocksPerLevelX);
    g.blocksY = std::max(0, g_gameData->BlocksPerLevelY);
    return g;
}

std::string FormatWeight(float weight)
{
    return FormatString("%.3f", weight);
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// The area

void Editor::ReleaseArea()
{
    if (areaFromFile)
    {
        if (AreaResource* area = GetArea())
            area->ReleaseResources();
        areaHandle.Release();
        areaFromFile = false;
    }
    else
    {
        delete newArea;
        newArea = nullptr;
    }
    // The level must not keep pointing at the area it laid out.
    if (editLevel && editLevel->Layout())
    {
        editLevel->Layout()->fixedArea = nullptr;
        editLevel->Layout()->blocks.clear();
        editLevel->ClearBlendedTiles();
    }
}

void Editor::NewArea()
{
    ReleaseArea();
    newArea = new AreaResource();
    areaFromFile = false;
    SetVar(areaFileNameVar, "");
    currentBlock = -1;
    ClearConnectionVars();
    editLevel->InvalidateCollision();
    RefreshWidgets();
    for (const char* name : {"open", "levelEdgeClosed", "levelBottleneck", "levelEdgeOpen"})
        newArea->AddConnectionName(name);
    if (active)
        RebuildFullLevel();
    saved = true;
    areaPath.clear();
}

void Editor::CmdEditorLoadArea()
{
    const std::string name = AreaFileNameFromVar();
    if (name.empty())
        return;
    ReleaseArea();
    currentBlock = -1;
    ClearConnectionVars();
    editLevel->InvalidateCollision();
    if (g_resourceManager)
        g_resourceManager->Reload("Levels/" + name, areaHandle);
    areaFromFile = true;
    if (AreaResource* area = GetArea())
        area->AcquireResources();
    RebuildFullLevel();
    RefreshWidgets();
    editLevel->ClearBlendedTiles();
    saved = true;
    areaPath = "Levels/" + name;
}

// ---------------------------------------------------------------------------------------------------
// Blocks

void Editor::NewBlock()
{
    AreaResource* area = GetArea();
    if (!area)
        return;
    AreaBlock* block = area->AddBlock();
    block->name = "unnamed";
    currentBlock = area->BlockCount() - 1;
    WriteBlockVars();
    ShowConnections();
    editLevel->InvalidateCollision();
}

void Editor::DuplicateBlock()
{
    AreaResource* area = GetArea();
    const AreaBlock* current = GetCurrentBlock();
    if (!area || !current)
        return;
    const AreaBlock copy = *current;
    AreaBlock* block = area->AddBlock();
    *block = copy;
    block->name += "-dup";
    SetVar(blockNameVar, block->name);
    currentBlock = area->BlockCount() - 1;
    ShowConnections();
    editLevel->InvalidateCollision();
}

void Editor::RotateBlock()
{
    AreaBlock* block = GetCurrentBlock();
    const Geometry g = Geo();
    // A quarter turn keeps the block's shape only when it is square.
    if (!block || g.blockW != g.blockH)
        return;
    const int n = g.blockW;
    const int* e = block->edges;
    const int turned[kEdgeCount] = {e[kLeft], e[kBottom], e[kTop], e[kRight]};
    std::copy(turned, turned + kEdgeCount, block->edges);
    // The open edges turn with the connections.
    const int m = block->openEdges;
    auto bit = [m](int edge) { return (m >> edge) & 1; };
    block->openEdges = (bit(kLeft) << kTop) | (bit(kBottom) << kLeft) | (bit(kTop) << kRight) |
                       (bit(kRight) << kBottom) | (m & ~15);

    const std::vector<int> tiles = block->tiles;
    const std::vector<std::pair<int, int>> objects = block->tileObjects;
    std::fill(block->tileObjects.begin(), block->tileObjects.end(),
              std::pair<int, int>(-1, AreaBlock::kDefaultFacing));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
        {
            const size_t to = size_t(i * n + j);
            const size_t from = size_t((n - 1 - j) * n + i);
            block->tiles[to] = tiles[from];
            if (objects[from].first >= 0)
                block->tileObjects[to] = {objects[from].first, (objects[from].second + 2) % kDirections};
        }
    SetVar(blockOpenEdgesVar, AreaResource::OpenEdgesToText(block->openEdges));
    ShowConnections();
    editLevel->InvalidateCollision();
    editLevel->ClearBlendedTiles();
}

void Editor::DeleteBlock()
{
    AreaResource* area = GetArea();
    if (!area || !GetCurrentBlock())
        return;
    delete area->blocks[size_t(currentBlock)];
    area->blocks.erase(area->blocks.begin() + currentBlock);
    currentBlock = -1;
    ClearConnectionVars();
    editLevel->InvalidateCollision();
    // A laid-out level holds block indices: the ones past the deleted block moved.
    if (fullLevelBuilt && IsFullLevel())
        editLevel->BuildFromArea(area);
}

void Editor::ChangeBlock()
{
    const AreaResource* area = GetArea();
    const int i = VarInt(blockIndexVar);
    if (area && i >= 0 && i < area->BlockCount() && area->GetBlock(i))
    {
        currentBlock = i;
        ShowConnections();
        editLevel->InvalidateCollision();
    }
    if (GetCurrentBlock())
        WriteBlockVars();
}

void Editor::WriteBlockVars()
{
    const AreaBlock* block = GetCurrentBlock();
    if (!block)
        return;
    SetVar(blockNameVar, block->name);
    SetVar(blockWeightVar, FormatWeight(block->weight));
    SetVar(blockMaxUseVar, FormatString("%d", block->maxUse));
    SetVar(blockOpenEdgesVar, AreaResource::OpenEdgesToText(block->openEdges));
    SetVar(blockTypeIndexVar, FormatString("%d", block->typeIndex));
    SetVar(blockAlwaysHasMonstersVar, FormatString("%d", block->alwaysHasMonsters ? 1 : 0));
    SetVar(blockAlwaysHasChestVar, FormatString("%d", block->alwaysHasChest ? 1 : 0));
    SetVar(blockIsSpecialRoomVar, FormatString("%d", block->isSpecialRoom ? 1 : 0));
    SetVar(blockHasHouseVar, FormatString("%d", block->hasHouse ? 1 : 0));
}

void Editor::CmdEditorPrevBlock()
{
    const AreaResource* area = GetArea();
    if (!area || area->BlockCount() < 1)
        return;
    const int v = VarInt(blockIndexVar) - 1;
    SetVar(blockIndexVar, FormatString("%d", v < 0 ? area->BlockCount() - 1 : v));
    ChangeBlock();
}

void Editor::CmdEditorNextBlock()
{
    const AreaResource* area = GetArea();
    if (!area || area->BlockCount() < 1)
        return;
    const int v = VarInt(blockIndexVar) + 1;
    SetVar(blockIndexVar, FormatString("%d", v >= area->BlockCount() ? 0 : v));
    ChangeBlock();
}

void Editor::ShowConnections()
{
    const UserVarRef* vars[kEdgeCount] = {&topConnectionVar, &leftConnectionVar, &rightConnectionVar,
                                          &bottomConnectionVar};
    for (int edge = 0; edge < kEdgeCount; ++edge)
        SetVar(*vars[edge], GetConnectionName(edge));
}

// ---------------------------------------------------------------------------------------------------
// Connections

std::string Editor::GetConnectionName(int edge) const
{
    const AreaBlock* block = GetCurrentBlock();
    const AreaResource* area = GetArea();
    if (!block || !area || edge < 0 || edge >= kEdgeCount)
        return std::string();
    return area->GetEdgeKindName(block->edges[edge]);
}

void Editor::SetConnection(int edge, const std::string& name)
{
    AreaBlock* block = GetCurrentBlock();
    const AreaResource* area = GetArea();
    if (!block || !area || edge < 0 || edge >= kEdgeCount)
        return;
    const auto at = std::find(area->edgeKinds.begin(), area->edgeKinds.end(), name);
    if (at == area->edgeKinds.end())
        return;
    block->edges[edge] = int(at - area->edgeKinds.begin());
    if (VarBool(blockAutoNamingVar))
        AutoNameBlock(*block);
}

std::string Editor::ConnectionAbbreviation(const std::string& name)
{
    static const char* const kAbbreviations[][2] = {
        {"open", "o"},        {"levelEdgeClosed", "e"}, {"levelBottleneck", "b"}, {"levelEdgeOpen", "EO"},
        {"middleOpen", "m"},  {"leftOpen", "l"},        {"rightOpen", "r"},       {"topOpen", "t"},
        {"bottomOpen", "BO"}, {"closed", "c"},
    };
    for (const auto& row : kAbbreviations)
        if (CompareNoCaseCStr(name, row[0]) == 0)
            return row[1];
    return name.empty() ? std::string() : name.substr(0, 1);
}

void Editor::AutoNameBlock(AreaBlock& block)
{
    const AreaResource* area = GetArea();
    if (!area)
        return;
    std::string name;
    for (int edge = 0; edge < kEdgeCount; ++edge)
        name += ConnectionAbbreviation(area->GetEdgeKindName(block.edges[edge]));
    block.name = name;
    SetVar(blockNameVar, name);
}

void Editor::CmdEditorFixOpenEdges()
{
    AreaResource* area = GetArea();
    if (!area)
        return;
    for (int i = 0; i < area->BlockCount(); ++i)
    {
        AreaBlock* block = area->GetBlock(i);
        if (!block)
            continue;
        const std::string before = AreaResource::OpenEdgesToText(block->openEdges);
        block->ComputeOpenEdges(*area);
        const std::string after = AreaResource::OpenEdgesToText(block->openEdges);
        if (i == currentBlock)
            SetVar(blockOpenEdgesVar, after);
        if (CompareNoCase(before, after) != 0)
            saved = false;
    }
}

void Editor::SyncBlockFromVars()
{
    AreaBlock* block = GetCurrentBlock();
    if (!block)
        return;
    auto changed = [this]() { saved = false; };
    if (VarText(blockNameVar) != block->name)
    {
        block->name = VarText(blockNameVar);
        changed();
    }
    if (VarFloat(blockWeightVar) != block->weight)
    {
        block->weight = VarFloat(blockWeightVar);
        changed();
    }
    if (VarInt(blockMaxUseVar) != block->maxUse)
    {
        block->maxUse = VarInt(blockMaxUseVar);
        changed();
    }
    const std::pair<const UserVarRef*, bool*> flags[] = {
        {&blockAlwaysHasMonstersVar, &block->alwaysHasMonsters},
        {&blockAlwaysHasChestVar, &block->alwaysHasChest},
        {&blockIsSpecialRoomVar, &block->isSpecialRoom},
        {&blockHasHouseVar, &block->hasHouse},
    };
    for (const auto& [var, flag] : flags)
        if (VarBool(*var) != *flag)
        {
            *flag = VarBool(*var);
            changed();
        }
    const std::string edges = VarText(blockOpenEdgesVar);
    if (edges != AreaResource::OpenEdgesToText(block->openEdges))
    {
        block->openEdges = AreaResource::OpenEdgesFromText(edges, block->openEdges);
        changed();
    }
    if (VarInt(blockTypeIndexVar) != block->typeIndex)
    {
        block->typeIndex = VarInt(blockTypeIndexVar);
        changed();
    }
    const UserVarRef* vars[kEdgeCount] = {&topConnectionVar, &leftConnectionVar, &rightConnectionVar,
                                          &bottomConnectionVar};
    for (int edge = 0; edge < kEdgeCount; ++edge)
    {
        const std::string name = VarText(*vars[edge]);
        if (name != GetConnectionName(edge))
        {
            SetConnection(edge, name);
            changed();
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Painting

void Editor::UpdateTextures()
{
    auto update = [](const UserVarRef& var, std::string& name, ResourceHandle& handle)
    {
        const std::string wanted = VarText(var);
        if (wanted == name)
            return;
        name = wanted;
        if (g_shaderHandles)
            g_shaderHandles->SetShaderHandle(name, handle, kTileShaderKind);
        else if (name.empty())
            handle.Release();
    };
    update(textureVar, paintTextureName, paintTexture);
    update(textureAltVar, altPaintTextureName, altPaintTexture);
}

ResourceHandle Editor::UpdateObject()
{
    const std::string wanted = VarText(objectVar);
    if (wanted != objectModelName)
    {
        objectModelName = wanted;
        if (objectModelName.empty() || !g_resourceManager)
            objectModel.Release();
        else
            g_resourceManager->Request(objectModelName, objectModel);
    }
    return objectModel;
}

bool Editor::LevelTileToBlock(int x, int y, int& block, int& localX, int& localY) const
{
    const Geometry g = Geo();
    block = -1;
    if (x < 0 || y < 0 || x >= g.levelW || y >= g.levelH)
        return false;
    const int cell = x / g.blockW + (y / g.blockH) * g.blocksX;
    const LevelLayout* layout = editLevel->Layout();
    if (cell >= g.blocksX * g.blocksY || !layout || cell >= int(layout->blocks.size()))
        return false;
    block = layout->blocks[size_t(cell)];
    localX = x % g.blockW;
    localY = y % g.blockH;
    return block >= 0;
}

void Editor::Paint(int tileX, int tileY, Tool tool, const ResourceHandle& texture)
{
    AreaResource* area = GetArea();
    if (!area)
        return;
    const Geometry g = Geo();
    const bool fullLevel = IsFullLevel();
    const int r = tool == Tool::Texture ? brushSize : 0;
    for (int i = -r; i <= r; ++i)
        for (int j = -r; j <= r; ++j)
        {
            const int x = tileX + i;
            const int y = tileY + j;
            int block = currentBlock, localX = x, localY = y;
            if (fullLevel)
            {
                if (!LevelTileToBlock(x, y, block, localX, localY))
                    continue;
            }
            else if (x < 0 || y < 0 || x >= g.blockW || y >= g.blockH || !area->GetBlock(block))
                continue;
            switch (tool)
            {
            case Tool::Texture:
                area->SetBlockTileTexture(block, localX, localY, texture);
                editLevel->InvalidateBlendedTiles(x, y);
                break;
            case Tool::Place:
                area->SetBlockTileObject(block, localX, localY, objectModel,
                                         VarBool(randomRotationVar) ? RandomDirectionIndex()
                                                                    : objectRotation);
                break;
            case Tool::Remove:
                area->ClearBlockTileObject(block, localX, localY);
                break;
            }
        }
    saved = false;
    editLevel->InvalidateCollision();
}

void Editor::Fill(const ResourceHandle& texture)
{
    AreaResource* area = GetArea();
    if (!texture.IsValid() || !IsFullLevel() || !area)
        return;
    const Geometry g = Geo();
    for (int x = 0; x < g.levelW; ++x)
        for (int y = 0; y < g.levelH; ++y)
        {
            if (editLevel->GetTileResource(x, y).IsValid())
                continue;
            int block = -1, localX = 0, localY = 0;
            if (LevelTileToBlock(x, y, block, localX, localY))
                area->SetBlockTileTexture(block, localX, localY, texture);
        }
    editLevel->ClearBlendedTiles();
}

// ---------------------------------------------------------------------------------------------------
// The full-level layout

void Editor::RebuildFullLevel()
{
    AreaResource* area = GetArea();
    if (!IsFullLevel() || !area)
        return;
    if (area->BlockCount() == 0)
        CreateBlockGrid();
    editLevel->BuildFromArea(area);
    fullLevelBuilt = true;
}

void Editor::CreateBlockGrid()
{
    AreaResource* area = GetArea();
    if (!area)
        return;
    const Geometry g = Geo();
    // Inner edges take numbered connections shared by both sides; enough names for either direction.
    const int names = std::max(g.blocksX, g.blocksY);
    for (int k = 1; k < names; ++k)
        area->AddConnectionName(FormatString("%d", k));
    auto index = [area](int k)
    {
        const auto at = std::find(area->edgeKinds.begin(), area->edgeKinds.end(), FormatString("%d", k));
        return at == area->edgeKinds.end() ? 0 : int(at - area->edgeKinds.begin());
    };
    const int closed = std::max(0, area->levelEdgeClosed);
    for (int c = 0; c < g.blocksY; ++c)
        for (int h = 0; h < g.blocksX; ++h)
        {
            NewBlock();
            AreaBlock* block = GetCurrentBlock();
            if (!block)
                return;
            block->name = FormatString("%d-%d", h + 1, c + 1);
            SetVar(blockNameVar, block->name);
            // Row c's top edge and row c+1's bottom edge share the name c+1; columns alike.
            block->edges[kTop] = c == g.blocksY - 1 ? closed : index(c + 1);
            block->edges[kBottom] = c == 0 ? closed : index(c);
            block->edges[kLeft] = h == 0 ? closed : index(h);
            block->edges[kRight] = h == g.blocksX - 1 ? closed : index(h + 1);
        }
    ShowConnections();
}
