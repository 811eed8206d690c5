// The world map's markers: every frame the level view empties the list and refills it from what the
// client knows, in a fixed order (later markers are drawn over earlier ones), then picks the one under
// the mouse for the tooltip.
#include "ui/WorldMap.h"

#include "client/Client.h"
#include "client/EntityClient.h"
#include "client/GameClient.h"
#include "client/player/PlayerClient.h"
#include "client/player/RecruitClient.h"
#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/ColorTable.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "core/UserVarSystem.h"
#include "gamedata/CovenantBase.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "ui/UISystem.h"
#include "world/World.h"
#include "world/level/Level.h"

#include <cmath>

namespace
{
// Colour-table entries of the markers.
constexpr int kWhite = 0, kRed = 1, kGreen = 2, kBlue = 3, kPurple = 7, kCyan = 8;
// Valid indices run from 0 to 154; TableColour checks against this before it reads the table.
constexpr int kColorTableSize = 155;
// The mouse must be nearer than this (virtual screen units) to hover a marker.
constexpr float kHoverRange = 10.0f;
// The neighbour direction of each level edge, in the world's neighbour order.
constexpr int kEdgeNeighbour[4] = {1, 7, 3, 5};

Vec3 TableColour(int index)
{
    // Covenant and way point colours come from outside this file, so an index such as -1 or 155
    // falls back to white instead of reaching the table.
    if (index < 0 || index >= kColorTableSize)
        index = kWhite;
    Color c(1.0f, 1.0f, 1.0f);
    GetColorInto(index, c);
    return Vec3(c.r, c.g, c.b);
}

PlayerClient* LocalPlayer()
{
    // Null without a client, and also while the client has no player yet, so callers that use the
    // player directly have to test the result.
    return g_client ? g_client->m_localPlayer : nullptr;
}

std::string LevelName(int level)
{
    // Gives an empty name when there is no world. The level number is passed on as it is, without
    // the range check that LevelExists makes.
    return g_world ? g_world->GetLevelName(level, g_gameClient) : std::string();
}

bool LevelExists(int level)
{
    // The order matters: the range is tested before GetLevel sees the number, so callers may pass
    // -1 for "no destination". A number in range can still have no level object, which also counts
    // as not existing.
    return g_world && level >= 0 && level < g_world->LevelCount() && g_world->GetLevel(level);
}

bool ClientVarOn(const char* name)
{
    // A missing variable system and a variable that was never set both read as off.
    const UserVar* v = g_userVarSystem ? g_userVarSystem->Find(name) : nullptr;
    return v && v->GetInt() != 0;
}
} // namespace

std::string WorldMap::ColouredLevelName(int level)
{
    const std::string name = LevelName(level);
    // The level number, not the name, tells the game client how to colour the text; without a game
    // client the plain name is used.
    return g_gameClient ? g_gameClient->ColorizeCovenantText(level, name) : name;
}

std::string WorldMap::QuestPrefixedName(int level) const
{
    std::string inLevel, below;
    // Fills both strings by reference. The markers for below are put first, then those for the
    // level itself, then the name.
    PlayerClient::GetLevelQuestMarkers(LocalPlayer(), level, inLevel, below);
    return below + inLevel + ColouredLevelName(level);
}

std::string WorldMap::EntityMapText(const EntityClient& entity)
{
    std::string text;
    entity.GetTooltipText(text, true, true, true, false, true);
    return text;
}

// Returns the gate's tooltip line and, through value, the level that the marker leads to.
// PickHovered adds the level's description and quests only when that value is not -1.
std::string WorldMap::GateDestinationText(int gateKind, int destination, int& value) const
{
    const std::string type = gateKind == 2 ? "$$GateTypeDungeon$$" : "$$GateTypeDungeon2$$";
    std::string name = "?";
    // These defaults stand for a destination the map has no record of: the text then shows "?" and
    // the marker carries no level.
    value = -1;
    // A destination the map never saw has no name to give and no level to open on a click.
    if (destination >= 0 && HasLevelRecord(destination))
    {
        name = QuestPrefixedName(destination);
        value = destination;
    }
    std::string text;
    // Level 0 has a sentence of its own, and every other destination, including an unknown -1,
    // uses the general one. Both get the same two arguments, the gate type and then the name.
    MakeTextKey(text, destination == 0 ? "GateToHome" : "WorldMapTo", "%s %s", type.c_str(), name.c_str());
    return text;
}

// Puts one marker at the middle of the level. It sets no text: PickHovered builds the whole
// tooltip from the level number in value.
void WorldMap::AddLevelInfoMarker(int level)
{
    MapMarker m;
    m.kind = MapMarkerKind::LevelGate;
    m.position = WorldPos2(level, levelWidth * 0.5f, levelHeight * 0.5f);
    m.texture = levelInfoIcon;
    m.colour = TableColour(kWhite);
    m.size = 8.0f;
    m.value = level;
    markers.push_back(m);
}

// Works only in NPC location mode and adds two groups for the shown level: the possible town
// positions, then the house blocks, coloured by whether the house is burned.
void WorldMap::AddNpcLocationMarkers()
{
    if (!IsNpcLocationMode() || !g_world)
        return;
    const int shown = GetShownLevel();
    for (int i = 0; i < int(g_world->npcPositions.size()); ++i)
    {
        // A cell of -1 means that this slot has no position, so it gets no marker.
        const WorldPos2 p = g_world->GetTownNpcPosition(i);
        if (p.cell == -1)
            continue;
        MapMarker m;
        m.kind = MapMarkerKind::PotentialNpcLocation;
        // Only x and y are taken from the town position; the cell is replaced by the shown level,
        // so the marker lands on the level being viewed.
        m.position = m.anchor = WorldPos2(shown, p.x, p.y);
        m.colour = TableColour(kBlue);
        m.size = 4.0f;
        m.text = "$$PotentialNpcLocation$$";
        // The index into the world's NPC positions, which still fits when slots before it were
        // skipped.
        m.value = i;
        markers.push_back(m);
    }
    Level* level = LevelExists(shown) ? g_world->GetLevel(shown) : nullptr;
    // The block loop divides by BlocksPerLevelX, so zero has to stop here. The town positions
    // added above stay in the list.
    if (!g_gameData || !level || g_gameData->BlocksPerLevelX <= 0)
        return;
    const GameData& d = *g_gameData;
    for (int b = 0; b < d.BlocksPerLevel; ++b)
    {
        if (!level->IsHouseBlock(b))
            continue;
        // Blocks are numbered row by row. With 10 blocks per row, block 23 is column 23 % 10 = 3
        // and row 23 / 10 = 2; the tile sizes turn that into the block's corner, and half a block
        // is added to reach its middle.
        WorldPos2 p(shown, float(b % d.BlocksPerLevelX) * d.BlockTileWidth * d.TileSize + d.BlockWidth * 0.5f,
                    float(b / d.BlocksPerLevelX) * d.BlockTileHeight * d.TileSize + d.BlockHeight * 0.5f);
        // The shift of three quarters of a tile changes the coordinates after this call, so the
        // point is normalised a second time before the marker takes it.
        p.Normalize();
        p.x += 0.75f * d.TileSize;
        p.y += 0.75f * d.TileSize;
        p.Normalize();
        MapMarker m;
        m.kind = MapMarkerKind::Plain;
        m.position = p;
        m.size = 4.0f;
        // Without a game client nothing counts as burned and the house is drawn green.
        const bool burned = g_gameClient && g_gameClient->IsHouseBurned(shown, b);
        m.colour = TableColour(burned ? kRed : kGreen);
        m.text = burned ? "$$NpcLocationHouseBurned$$" : "$$NpcLocationHouse$$";
        markers.push_back(m);
    }
}

// Adds at most one marker. The kind comes from EntityMarkerKind, or is Self for the player's own
// entity. NPC location mode filters more strictly, and there it also overrides the position and
// onTop. A null entity is ignored, so BuildMarkers can pass the player's entity unchecked.
void WorldMap::AddEntityMarker(EntityClient* entity, int kind, bool onTop)
{
    if (!entity)
        return;
    const bool npcMode = IsNpcLocationMode();
    MapMarker m;
    m.position = entity->position;
    // Looked up only in NPC location mode and null otherwise. The filter below drops every entity
    // without a record, which is what allows member to be dereferenced after it.
    const RecruitClient* member =
        npcMode && g_gameClient ? g_gameClient->GetPartyMemberRecord(entity) : nullptr;
    if (npcMode)
    {
        // In this mode only NPCs and the player's own character remain.
        if (!entity->isNpc && kind != MapMarkerKind::Self)
            return;
        // An NPC needs the member flag as well as a party record; the player's own character needs
        // just the record.
        if ((entity->isNpc && !entity->HasMemberFlag()) || !member)
            return;
        onTop = true;
        // Where the member was placed: its post, while it has one.
        if (member->guardPost.cell >= 0)
            m.position = member->guardPost;
    }
    m.kind = kind;
    m.onTop = onTop;
    m.size = 8.0f;
    m.text = EntityMapText(*entity);
    // The class information is added for NPCs in this mode only, and two user variables decide
    // whether friends and enemies are included. It follows the normal text on a new line.
    if (npcMode && entity->isNpc)
    {
        std::string classInfo;
        entity->GetClassInfoText(classInfo, false, false, false, ClientVarOn("wm_npcFriends"),
                                 ClientVarOn("wm_npcEnemies"));
        m.text += "\n" + classInfo;
    }
    m.value = entity->entityId;
    m.texture = entity->mapIcon;
    // An icon brings its own size and is coloured white. Red entities get it half as large again,
    // so an icon size of 16 becomes 24.
    if (m.texture.IsValid())
    {
        m.colour = TableColour(kWhite);
        m.size = entity->mapIconSize;
        if (entity->GetColorIndex() == kRed)
            m.size *= 1.5f;
    }
    else if (kind == MapMarkerKind::QuestAvailable || kind == MapMarkerKind::QuestCompleted ||
             kind == MapMarkerKind::DynamicDialog || kind == MapMarkerKind::CovenantMember ||
             kind == MapMarkerKind::CovenantGuard)
        m.colour = TableColour(kWhite);
    else
    {
        // This black is only an initial value for the call. When GetColor reports no colour, c is
        // not used, and the marker turns green for another player's character and black for
        // anything else.
        Color c(0.0f, 0.0f, 0.0f);
        if (entity->GetColor(c))
            m.colour = Vec3(c.r, c.g, c.b);
        else // another player's character has no colour of its own: green, as the listed players
            m.colour = entity->IsOtherPlayerCharacter() ? TableColour(kGreen) : Vec3(0.0f, 0.0f, 0.0f);
    }
    markers.push_back(m);
}

// The first match wins, so the order of the tests is the priority. A covenant NPC with a quest
// marker is a QuestCompleted marker normally, but a CovenantMember in NPC location mode, where
// membership is tested first.
int WorldMap::EntityMarkerKind(const EntityClient& e) const
{
    // A bulletin board can be an NPC of the own covenant too; it is left out here so that it falls
    // through to the quest, guard or plain kinds.
    const bool covenantNpc = e.isNpc && e.IsOwnCovenantMember() && !e.IsBulletinBoard();
    if (IsNpcLocationMode() && covenantNpc)
        return MapMarkerKind::CovenantMember;
    if (e.HasQuestMarker())
        return MapMarkerKind::QuestCompleted;
    if (e.HasNewQuestForPlayer())
        return MapMarkerKind::QuestAvailable;
    // Skipped in NPC location mode, so an entity with such a dialog is judged by the later tests
    // there.
    if (e.record.dynamicDialog && !IsNpcLocationMode())
        return MapMarkerKind::DynamicDialog;
    // Tested before membership, because a guard who is also a covenant NPC would otherwise be
    // shown as an ordinary member.
    if (e.IsPlayerCovenantGuard())
        return MapMarkerKind::CovenantGuard;
    if (covenantNpc)
        return MapMarkerKind::CovenantMember;
    return MapMarkerKind::Plain;
}

void WorldMap::AddEntityMarkers()
{
    if (!g_gameClient)
        return;
    const EntityClient* own = g_client ? g_client->GetPlayerEntity() : nullptr;
    for (int i = 0; i < kEntitySlots; ++i)
    {
        EntityClient* e = g_gameClient->GetEntity(i);
        // The player's own entity is skipped because BuildMarkers has already added it as Self;
        // without this test it would get a second marker.
        if (!e || e == own || !e->IsShownOnMap(true))
            continue;
        // The entity's map priority is passed as onTop, which decides between markers at the same
        // distance in PickHovered.
        AddEntityMarker(e, EntityMarkerKind(*e), e->mapPriority);
    }
}

void WorldMap::AddCovenantMarkers()
{
    // The game data can switch these markers off altogether.
    if (!g_gameData || !g_gameData->ShowCovenantLocations || !g_gameClient)
        return;
    for (int i = 0; i < g_gameClient->GetCovenantCount(); ++i)
    {
        const CovenantBase* c = g_gameClient->GetCovenant(i);
        if (!c || c->eliminated)
            continue;
        MapMarker m;
        m.kind = MapMarkerKind::CovenantLocation;
        m.position = c->home;
        m.colour = TableColour(c->GetColorIndex());
        m.size = 8.0f;
        FormatStringAssign(m.text, "%s $$WorldMapCovenantLocation$$", c->GetName().c_str());
        // The covenant's index in the game client's list, not its place among the markers, since
        // eliminated covenants are skipped.
        m.value = i;
        markers.push_back(m);
    }
}

// Adds, in this order, the player's own gate, the known gates, the gates between levels, the town
// gates and the covenant gate. Nothing is added in NPC location mode. The parts have different
// conditions: the first two work without a world, the others need one.
void WorldMap::AddGateMarkers()
{
    PlayerClient* player = LocalPlayer();
    if (IsNpcLocationMode() || !player)
        return;
    // Returns the marker instead of adding it, so that each part can still set its texture or
    // colour before the push.
    const auto gate = [&](const WorldPos2& p, int kind, float size, const std::string& text, int value)
    {
        MapMarker m;
        m.kind = kind;
        m.position = p;
        m.colour = TableColour(kWhite);
        m.size = size;
        m.text = text;
        m.value = value;
        return m;
    };
    // A negative cell means that the player has no gate standing.
    if (player->playerGatePosition.cell >= 0)
    {
        MapMarker m = gate(player->playerGatePosition, MapMarkerKind::JumpGate, 12.0f, "$$WorldMapPlayersGate$$", -1);
        m.texture = gateIcon;
        markers.push_back(m);
    }
    if (player->knownGates)
    {
        const auto& records = player->knownGates->Records();
        for (int i = 0; i < player->GetKnownGateCount(); ++i)
        {
            const KnownGateRecord* r = records[std::size_t(i)].get();
            // A record can outlive its use: it must still be known and belong to the world's
            // present difficulty. Without a world the difficulty is not compared.
            if (!r || !player->IsGateKnown(r->level) || (g_world && r->difficulty != g_world->difficulty))
                continue;
            std::string text;
            MakeTextKey(text, "JumpGate", "%s", LevelName(r->level).c_str());
            // The value is the record's index, so skipped records do not shift it. The marker is
            // placed at the level's entry position.
            MapMarker m = gate(GetEntryPosition(r->level), MapMarkerKind::JumpGate, 16.0f, text, i);
            m.texture = gateIcon;
            markers.push_back(m);
        }
    }
    if (g_gameData && g_gameData->SpawnConnectingGates && g_world)
        for (int x = 0; x < int(levelRecords.size()); ++x)
        {
            // The loop runs over the map's records, whose number need not match the world's
            // levels, so each number is checked against the world first.
            const Level* level = LevelExists(x) ? g_world->GetLevel(x) : nullptr;
            if (!level)
                continue;
            for (int j = 0; j < level->GetGateCount(); ++j)
            {
                WorldPos2 at;
                int destination = -1, linkedGate = -1, gateKind = 0;
                if (!level->GetGateInfo(j, at, destination, linkedGate, gateKind))
                    continue;
                const WorldPos2 p = GetGatePosition(x, j);
                // Turns the position into a tile for the exploration test: with a tile size of 32,
                // x = 100 gives tile 3. A tile size of zero or less is replaced by 1 to avoid
                // dividing by zero.
                const int tx = int(p.x / (tileSize > 0.0f ? tileSize : 1.0f)), ty = int(p.y / (tileSize > 0.0f ? tileSize : 1.0f));
                // A gate appears once its tile is more than a quarter explored, earlier than a
                // level connection, which needs more than half.
                if (GetExploredSmoothed(p.cell, tx, ty) <= 0.25f)
                    continue;
                int kind = gateKind == 2 ? MapMarkerKind::LevelGate : MapMarkerKind::OtherGate;
                // A sub-level at either end turns the gate into stairs, and the level numbers give
                // the direction: from 3 to 7 is down, from 7 to 3 is up. A sub-level's gate with
                // destination -1 therefore counts as up.
                if (g_world->IsSubLevel(x) || (LevelExists(destination) && g_world->IsSubLevel(destination)))
                    kind = x < destination ? MapMarkerKind::StairsDown : MapMarkerKind::StairsUp;
                int value = -1;
                const std::string text = GateDestinationText(gateKind, destination, value);
                markers.push_back(gate(p, kind, 12.0f, text, value));
            }
        }
    if (!g_world)
        return;
    for (int j = 0; j < int(g_world->townGatePositions.size()); ++j)
    {
        MapMarker m = gate(g_world->GetTownGatePosition(j), MapMarkerKind::TownGate, 8.0f, "$$WorldMapTownGate$$", j);
        m.colour = TableColour(kCyan);
        markers.push_back(m);
    }
    const WorldPos2& home = g_world->playerGatePosition;
    // Both coordinates must be above zero; a position at zero is taken as no covenant gate.
    if (home.x > 0.0f && home.y > 0.0f)
    {
        MapMarker m = gate(home, MapMarkerKind::TownGate, 8.0f, "$$CovenantGate$$", -1);
        m.colour = TableColour(kCyan);
        markers.push_back(m);
    }
}

// Finds the middle of an edge's opening, both as the tile whose exploration is tested and as the
// point where the marker is drawn. On false the outputs are left untouched, so the caller must not
// use them.
bool WorldMap::EdgePoint(int edge, int opening, int& tileX, int& tileY, Vec2& point) const
{
    if (!g_gameData || opening < 0)
        return false;
    const GameData& d = *g_gameData;
    const float t = d.TileSize;
    // The opening is counted in blocks along the edge. With blocks 20 tiles wide, opening 2 gives
    // tile 2 * 20 + 10 = 50, and the point adds half a tile to reach that tile's middle.
    const int alongX = opening * d.BlockTileWidth + d.BlockTileWidth / 2;
    const int alongY = opening * d.BlockTileHeight + d.BlockTileHeight / 2;
    switch (edge)
    {
    // The tile must lie inside the level, so it is the last row, while the point sits on the
    // border itself: with 80 rows, tile 79 but y = LevelHeight. Edge 2 does the same for the
    // columns.
    case 0: tileX = alongX, tileY = d.LevelTileHeight - 1, point = Vec2(float(alongX) * t + t * 0.5f, d.LevelHeight); break;
    case 1: tileX = 0, tileY = alongY, point = Vec2(0.0f, float(alongY) * t + t * 0.5f); break;
    case 2: tileX = d.LevelTileWidth - 1, tileY = alongY, point = Vec2(d.LevelWidth, float(alongY) * t + t * 0.5f); break;
    case 3: tileX = alongX, tileY = 0, point = Vec2(float(alongX) * t + t * 0.5f, 0.0f); break;
    default: return false;
    }
    return true;
}

void WorldMap::AddConnectionMarkers()
{
    if (!g_world)
        return;
    for (int i = 0; i < int(levelRecords.size()); ++i)
    {
        const Level* level = LevelExists(i) ? g_world->GetLevel(i) : nullptr;
        if (!level)
            continue;
        // The same number selects the opening and, through kEdgeNeighbour, the neighbour's
        // direction, so the two orders must stay matched: edge 0 looks at direction 1.
        for (int e = 0; e < 4; ++e)
        {
            const int neighbour = g_world->GetLevelNeighbor(i, kEdgeNeighbour[e]);
            int tx = 0, ty = 0;
            Vec2 point;
            // An edge without a neighbour, or with a negative opening, has no way through and gets
            // no marker.
            if (neighbour == -1 || !EdgePoint(e, level->edgeOpening[e], tx, ty, point))
                continue;
            if (GetExploredSmoothed(i, tx, ty) <= 0.5f)
                continue;
            MapMarker m;
            m.kind = MapMarkerKind::LevelConnection;
            m.position = WorldPos2(i, point.x, point.y);
            m.colour = TableColour(kPurple);
            m.size = 8.0f;
            // Names this level first. The neighbour's own pass can add a marker for the same
            // passage with the names the other way round.
            MakeTextKey(m.text, "WorldMapConnectionFromXToY", "%s %s", LevelName(i).c_str(),
                        LevelName(neighbour).c_str());
            markers.push_back(m);
        }
    }
}

void WorldMap::AddTownNpcMarkers()
{
    if (!g_gameClient || !g_world)
        return;
    const std::vector<TownNpcSlot>& slots = g_gameClient->m_state.townNpcs;
    for (int i = 0; i < int(slots.size()); ++i)
    {
        const int type = slots[std::size_t(i)].type;
        // An ordinary townsman has nothing to offer worth a marker.
        if (type < 0 || type >= kNpcTypeCount || type == NpcType::None || type == NpcType::Normal)
            continue;
        // The slot index is shared: slot i in the game client's list stands at position i in the
        // world's list.
        const WorldPos2 p = g_world->GetTownNpcPosition(i);
        if (p.cell == -1)
            continue;
        const bool vendor = type == NpcType::VendorBasic || type == NpcType::VendorWeapon ||
                            type == NpcType::VendorArmor || type == NpcType::VendorGuard;
        MapMarker m;
        m.kind = MapMarkerKind::Plain;
        m.position = p;
        // The four vendor kinds are cyan and every other kind that gets this far is blue.
        m.colour = TableColour(vendor ? kCyan : kBlue);
        m.size = 8.0f;
        // The type's name becomes part of the text key. The range check above also keeps this
        // array access within bounds.
        FormatStringAssign(m.text, "$$NpcType%s$$ $$WorldMapArea$$", kNpcTypeNames[type]);
        markers.push_back(m);
    }
}

void WorldMap::AddOtherPlayerMarkers()
{
    // Needed only in a networked game, since the list comes from the server.
    if (!g_client || !g_gameClient || !g_client->m_socketNetworked)
        return;
    const ServerPlayerList& list = g_client->ServerPlayers();
    if (list.CountPlayers() <= 0)
        return;
    for (int i = 0; i < int(list.slots.size()); ++i)
    {
        const ServerPlayerList::Slot& slot = list.slots[std::size_t(i)];
        // A slot with entity -1 is empty. A player whose entity this client already has is left to
        // the entity markers, so nobody is marked twice.
        if (slot.entityId == -1 || g_gameClient->GetEntity(slot.entityId))
            continue;
        MapMarker m;
        m.kind = MapMarkerKind::Plain;
        m.position = g_client->GetServerPlayerPosition(i);
        m.colour = TableColour(kGreen);
        m.size = 8.0f;
        m.text = g_client->GetServerPlayerName(i);
        m.onTop = true;
        markers.push_back(m);
    }
}

void WorldMap::AddStoredObjectMarkers()
{
    // Only the shown level's record is read, and only after the level is known to be valid and
    // recorded.
    const LevelMapRecord* r = GetShownLevel() >= 0 && HasLevelRecord(GetShownLevel())
                                  ? levelRecords[std::size_t(GetShownLevel())].get()
                                  : nullptr;
    if (!r)
        return;
    for (int s = 0; s < r->StoredCount(); ++s)
    {
        MapMarker m;
        m.kind = MapMarkerKind::StoredObject;
        // Positions, sizes, names and icons are parallel lists; each must hold an element for
        // every index below StoredCount.
        m.position = r->storedPositions[std::size_t(s)];
        m.colour = TableColour(kWhite);
        const float size = r->storedSizes[std::size_t(s)];
        // A size that was not recorded, zero or less, becomes the usual 8.
        m.size = size > 0.0f ? size : 8.0f;
        m.text = r->storedNames[std::size_t(s)];
        m.texture = r->storedIcons[std::size_t(s)];
        markers.push_back(m);
    }
}

void WorldMap::AddWayPointMarkers()
{
    const PlayerClient* player = LocalPlayer();
    if (!player)
        return;
    for (int i = 0; i < int(player->slotEntries.size()); ++i)
    {
        const WorldPos2 p = player->GetSlotEntryPosition(i);
        // A negative cell marks a slot without a way point. The loop goes on, because later slots
        // may be in use.
        if (p.cell < 0)
            continue;
        MapMarker m;
        m.kind = MapMarkerKind::WayPoint;
        m.position = m.anchor = p;
        m.colour = TableColour(PlayerClient::GetWayPointColorIndex(player->GetSlotEntryColor(i)));
        m.size = 16.0f;
        m.text = player->GetSlotEntryColorCode(i) + "$$WayPointName$$^c145\n";
        const std::string name = player->GetSlotEntryName(i);
        // The name has a line of its own, left out when empty so that the tooltip shows no blank
        // line.
        if (!name.empty())
            m.text += name + "\n";
        m.text += "$$WayPointDesc$$";
        m.value = i;
        markers.push_back(m);
    }
}

// Only appends, so the list has to be empty beforehand. Otherwise old markers would stay,
// including the one that PickHovered had enlarged. The calls below set the drawing order; moving
// one changes which markers cover others.
void WorldMap::BuildMarkers(int shownLevel)
{
    (void)shownLevel;
    for (std::size_t i = 0; i < levelRecords.size(); ++i)
    {
        const LevelMapRecord* r = levelRecords[i].get();
        // Only visited levels on the shown section count, and the world's fake levels are left
        // out.
        if (r && r->visited && IsLevelOnShownSection(int(i)) && !(g_world && g_world->IsFakeLevel(int(i))))
            AddLevelInfoMarker(int(i));
    }
    AddNpcLocationMarkers();
    if (g_client)
        AddEntityMarker(g_client->GetPlayerEntity(), MapMarkerKind::Self, true);
    AddEntityMarkers();
    AddCovenantMarkers();
    AddGateMarkers();
    AddConnectionMarkers();
    AddTownNpcMarkers();
    AddOtherPlayerMarkers();
    AddStoredObjectMarkers();
    AddWayPointMarkers();
}

// Finds the nearest marker, enlarges it, and fills the tooltip and the hover rectangle. It has to
// run after BuildMarkers, because hovered is an index into the finished list.
void WorldMap::PickHovered(float mouseX, float mouseY)
{
    int best = -1;
    float bestDistance = 0.0f;
    Vec2 bestScreen;
    for (int i = 0; i < int(markers.size()); ++i)
    {
        const MapMarker& m = markers[std::size_t(i)];
        if (!IsLevelOnShownSection(m.position.cell))
            continue;
        const Vec2 s = MarkerScreenPosition(m);
        const float d = std::hypot(s.x - mouseX, s.y - mouseY);
        // At equal distance the earlier marker stays unless only the later one is onTop. Two
        // markers at distance 4 therefore give the first, or the second if it alone has the flag.
        const bool better = best < 0 || d < bestDistance ||
                            (d == bestDistance && !markers[std::size_t(best)].onTop && m.onTop);
        if (!better)
            continue;
        best = i;
        bestDistance = d;
        bestScreen = s;
    }
    // Exactly 10 units away is already too far. Tooltip and index are cleared so that the last
    // hover does not linger.
    if (best < 0 || bestDistance >= kHoverRange)
    {
        tooltip.clear();
        hovered = -1;
        return;
    }
    MapMarker& m = markers[std::size_t(best)];
    // Changes the marker in the list, so it is also drawn larger. This must come before the
    // rectangle below is computed: a size of 8 becomes 16, and the rectangle starts 8 left of and
    // above the centre.
    m.size *= 2.0f;
    tooltip = m.text;
    const int k = m.kind;
    // Only for these four kinds is value a level number. Elsewhere it can be an index of a way
    // point, covenant or known gate, which must not be looked up as a level.
    const bool levelKind = k == MapMarkerKind::LevelGate || k == MapMarkerKind::OtherGate ||
                           k == MapMarkerKind::StairsDown || k == MapMarkerKind::StairsUp;
    if (levelKind && m.value != -1)
    {
        const std::string name = LevelName(m.value);
        if (k == MapMarkerKind::LevelGate)
            tooltip += name;
        std::string desc;
        MakeTextKey(desc, "WorldMapStarDesc", "%s", name.c_str());
        tooltip += "\n\n" + desc + "\n\n$$AvailableQuestsIn$$ " + QuestPrefixedName(m.value) + ":\n";
        if (g_gameClient)
            tooltip += g_gameClient->GetLevelQuestTitle(m.value, "  ");
    }
    hoverSizeX = hoverSizeY = m.size;
    hoverX = bestScreen.x - m.size * 0.5f;
    hoverY = bestScreen.y - m.size * 0.5f;
    hovered = best;
}

Vec2 WorldMap::MarkerScreenPosition(const MapMarker& m) const
{
    return LevelToMap(m.position.cell, Vec2(m.position.x, m.position.y), false, true);
}
