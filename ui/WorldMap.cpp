// The world map's model: the per-level records, the world's identity and the icons.
#include "ui/WorldMap.h"

#include "client/EntityClient.h"
#include "content/ShaderHandles.h"
#include "core/LogSystem.h"
#include "core/Strings.h"
#include "core/UserVarSystem.h"
#include "gamedata/GameData.h"
#include "render/GraphicsSystem.h"
#include "ui/MiniMap.h"
#include "ui/UISystem.h"
#include "world/World.h"

// Keeps one record per level, each pairing an RGBA picture with the texture uploaded from it, and
// creates a record the first time a caller asks with create set. ReadSettings must succeed before
// that, because tileCount sizes the pixels and a count of 0 makes GetLevelRecord refuse.
// CheckWorld compares the generated world's identity with the stored one and drops the records
// when it differs. Init connects the map to user vars, icons, commands and the gate callback,
// skipping a system that is absent.
WorldMap* g_worldMap = nullptr;

namespace
{
// Built-in texture slots of the graphics system the map draws with.
constexpr int kCircleSlot = 4;
constexpr int kXSlot = 6;
constexpr int kPlusSlot = 7;
// Shader kinds of interface icons and of full-screen backgrounds.
constexpr int kIconKind = 6;
constexpr int kBackgroundKind = 7;
} // namespace

// The record deletes its own texture, so dropping it from levelRecords is enough; copying is
// disabled to keep one owner per texture. The test skips -1, which stands for no texture, and 0,
// which GL does not use as a texture name.
LevelMapRecord::~LevelMapRecord()
{
    if (texture > 0 && g_graphicsSystem)
        g_graphicsSystem->DeleteTexture(texture);
}

// A gate outside the current list is ignored; the list does not grow here, so it must be sized
// beforehand.
void LevelMapRecord::SetGatePosition(int gate, const WorldPos2& p)
{
    if (gate >= 0 && gate < int(gatePositions.size()))
        gatePositions[std::size_t(gate)] = p;
}

WorldPos2 LevelMapRecord::GetGatePosition(int gate) const
{
    WorldPos2 p(-1, 0.0f, 0.0f);
    if (gate >= 0 && gate < int(gatePositions.size()))
        p = gatePositions[std::size_t(gate)];
    // Set even for an unknown gate, so callers have to recognise that case by the -1 the position
    // was built with, not by valid.
    p.valid = true;
    return p;
}

WorldMap::WorldMap()
{
    Reset();
}

WorldMap::~WorldMap()
{
    // The callback is shared by all maps, so only the map that is the global one clears it.
    if (g_worldMap == this)
        EntityClient::onGateRecord = nullptr;
    Reset();
}

bool WorldMap::ReadSettings()
{
    settingsOk = false;
    if (!g_gameData)
        return false;
    const GameData& d = *g_gameData;
    tileCount = d.LevelTileWidth;
    levelTileHeight = d.LevelTileHeight;
    tileSize = d.TileSize;
    levelWidth = d.LevelWidth;
    levelHeight = d.LevelHeight;
    // Clamped to what one byte of a texel can hold: 300 becomes 255 and -5 becomes 0.
    unexploredColour = std::clamp(d.UnexploredMapColor, 0, 255);
    outOfLevelColour = std::clamp(d.OutOfLevelMapColor, 0, 255);
    circleMaps = d.CircleMaps;
    // The explored image is square, one texel per tile: levels that are not cannot be mapped.
    if (tileCount <= 0 || tileCount != levelTileHeight || tileSize <= 0.0f)
    {
        PrintError(FormatString("The world map needs square levels of tiles: \"LevelTileWidth\" %d, "
                                "\"LevelTileHeight\" %d, \"TileSize\" %g; the map stays empty\n",
                                tileCount, levelTileHeight, double(tileSize)));
        // With no tiles GetLevelRecord creates nothing, so a failed read leaves the map without
        // new records.
        tileCount = 0;
        return false;
    }
    settingsOk = true;
    // The blank image depends on the tile count and colours just read, so it no longer counts as
    // made.
    blankMade = false;
    return true;
}

void WorldMap::Init()
{
    if (g_userVarSystem)
    {
        UserVarSystem& v = *g_userVarSystem;
        drawWorldMap = v.FindOrCreate("drawWorldMap", "0", true);
        showZoneNames = v.FindOrCreate("wm_showZoneNames", "1", true);
        showStoredNames = v.FindOrCreate("wm_showStoredNames", "1", true);
        npcLocations = v.FindOrCreate("wm_npcLocations", "0", true);
        npcFriends = v.FindOrCreate("wm_npcFriends", "0", true);
        npcEnemies = v.FindOrCreate("wm_npcEnemies", "0", true);
    }
    FindMenuAndScrollBars();
    if (g_graphicsSystem)
    {
        defaultIcon = g_graphicsSystem->GetDefaultTextureSlot(kCircleSlot);
        keySquareIcon = g_graphicsSystem->GetDefaultTextureSlot(kXSlot);
        covenantIcon = g_graphicsSystem->GetDefaultTextureSlot(kPlusSlot);
    }
    if (g_shaderHandles)
    {
        ShaderHandles& s = *g_shaderHandles;
        s.SetShaderHandle("Textures/UI/stairsUp.tga", stairsUpIcon, kIconKind);
        s.SetShaderHandle("Textures/UI/stairsDown.tga", stairsDownIcon, kIconKind);
        // The lane and hole slots have no image of their own.
        s.SetShaderHandle("", laneIcon, kIconKind);
        s.SetShaderHandle("", holeIcon, kIconKind);
        s.SetShaderHandle("Textures/Icons/Objects/waypoint.tga", wayPointIcon, kIconKind);
        s.SetShaderHandle("Textures/Icons/Objects/gate.tga", gateIcon, kIconKind);
        s.SetShaderHandle("Textures/UI/mapDynamicDialogAvailable.tga", dialogIcon, kIconKind);
        s.SetShaderHandle("Textures/UI/mapNpcLocation.tga", npcIcon, kIconKind);
        s.SetShaderHandle("Textures/UI/mapGuardLocation.tga", guardIcon, kIconKind);
        s.SetShaderHandle("Textures/UI/mapQuestAvailable.tga", questAvailableIcon, kIconKind);
        s.SetShaderHandle("Textures/UI/mapQuestCompleted.tga", questCompletedIcon, kIconKind);
        s.SetShaderHandle("Textures/UI/mapLevelInfo.tga", levelInfoIcon, kIconKind);
        s.SetShaderHandle("Textures/UI/black.tga", backgroundIcon, kBackgroundKind);
    }
    if (g_resourceManager && g_uiSystem && !g_uiSystem->WorldMapKeyFontName.empty())
        g_resourceManager->Request(g_uiSystem->WorldMapKeyFontName, keyFont);
    // The result is not needed here: commands and the gate callback are registered even when the
    // level geometry is refused.
    ReadSettings();
    RegisterCommands();
    // The lambda captures nothing and looks up g_worldMap on each call, so gate updates are
    // dropped while no global map is set.
    EntityClient::onGateRecord = [](EntityClient* entity, const WorldPos2& destination)
    {
        if (g_worldMap)
            g_worldMap->OnGateEntityUpdate(entity, destination);
    };
}

// Clears what belongs to one world and its view, but keeps the settings, icons and user vars.
// Clearing levelRecords destroys the records and their textures, so pointers from GetLevelRecord
// or GetLevelPixels are invalid afterwards.
void WorldMap::Reset()
{
    worldSizeEntryId = -1;
    worldSeedA = worldSeedB = 0;
    levelRecords.clear();
    rangeV = rangeH = 0;
    recentre = true;
    hovered = -1;
    lastLevel.clear();
    lastTileX.clear();
    lastTileY.clear();
    galaxyZoom = 1.0f;
    showOffset = 0;
    levelZoom = kLevelZoom;
    galaxyShown = false;
    selectedNpc = -1;
}

bool WorldMap::IsWorldKnown() const
{
    return g_world && g_world->generated;
}

void WorldMap::CheckWorld()
{
    // IsWorldKnown can be overridden to answer true without a world, so the pointer is tested as
    // well.
    if (!IsWorldKnown() || !g_world)
        return;
    const int sizeId = g_world->GetWorldSizeEntryId();
    const auto seedA = uint32_t(g_world->worldSeed), seedB = uint32_t(g_world->secondSeed);
    if (sizeId == worldSizeEntryId && seedA == worldSeedA && seedB == worldSeedB)
        return;
    Reset();
    // A new world: the minimap's picture shows the old one until it is rebuilt.
    if (g_miniMap)
        g_miniMap->Invalidate();
    // Stored only after Reset, which sets the identity back to -1, 0, 0; stored earlier, it would
    // be lost and the map would be reset again on the next check.
    worldSizeEntryId = sizeId;
    worldSeedA = seedA;
    worldSeedB = seedB;
}

LevelMapRecord* WorldMap::GetLevelRecord(int level, bool create)
{
    if (level < 0)
        return nullptr;
    if (level < int(levelRecords.size()) && levelRecords[std::size_t(level)])
        return levelRecords[std::size_t(level)].get();
    if (!create || tileCount <= 0)
        return nullptr;
    // Levels skipped over get null slots: asking for level 5 with two slots grows the list to six
    // and leaves 2 to 4 empty. LevelRecordCount therefore counts slots, not records.
    if (level >= int(levelRecords.size()))
        levelRecords.resize(std::size_t(level) + 1);
    auto record = std::make_unique<LevelMapRecord>();
    record->entryPosition = WorldPos2(-1, 0.0f, 0.0f);
    // Four bytes per tile: 64 tiles a side would need 64 x 64 x 4 = 16384 bytes.
    record->pixels.assign(std::size_t(tileCount) * std::size_t(tileCount) * 4, 0);
    FillBlankImage(tileCount, record->pixels.data());
    record->texture = CreateTexture(record->pixels.data());
    levelRecords[std::size_t(level)] = std::move(record);
    // Growing the list later moves only the unique_ptrs, so this pointer stays good until the
    // record itself is dropped.
    return levelRecords[std::size_t(level)].get();
}

// The parameters are in the opposite order to GetLevelRecord's, and int and bool convert silently,
// so a swapped call still compiles.
unsigned char* WorldMap::GetLevelPixels(bool create, int level)
{
    LevelMapRecord* record = GetLevelRecord(level, create);
    return record && !record->pixels.empty() ? record->pixels.data() : nullptr;
}

bool WorldMap::HasLevelRecord(int level) const
{
    return level >= 0 && level < int(levelRecords.size()) && levelRecords[std::size_t(level)];
}

// The buffer must hold tileCount x tileCount RGBA texels, since the current tileCount gives both
// sides. Without a graphics system the result is -1, which the deleting code skips.
int WorldMap::CreateTexture(const unsigned char* pixels) const
{
    if (!g_graphicsSystem)
        return -1;
    return g_graphicsSystem->CreateTexture(kIconKind, pixels, tileCount, tileCount, GL_RGBA, 1);
}

void WorldMap::DeleteTexture(int texture) const
{
    if (texture > 0 && g_graphicsSystem)
        g_graphicsSystem->DeleteTexture(texture);
}

// Uploads the stored pixels again, so exploration survives the loss of the textures. The pixels
// must have been sized with the present tileCount.
void WorldMap::RecreateTextures()
{
    for (auto& record : levelRecords)
        if (record && !record->pixels.empty())
            record->texture = CreateTexture(record->pixels.data());
}
