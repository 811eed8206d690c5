// The world map's markers, their hover and tooltips, and the galaxy view's screen placement, on a map
// whose markers lie on the screen where their local position says.
#include "ui/WorldMap.h"

#include "client/player/PlayerClient.h"
#include "core/ColorTable.h"
#include "core/TextKeys.h"
#include "gamedata/GameDataTestSupport.h"
#include "gamedata/GameEnums.h"
#include "support/ScopedGameClient.h"
#include "ui/UISystem.h"
#include "world/World.h"

#include <gtest/gtest.h>

namespace
{
// Stands in for the real map with an 8 by 8 level 0 of 10-unit tiles, and maps a marker's local
// position straight to the screen. A test can therefore give mouse coordinates in the same numbers
// as marker positions. No texture is made, so no drawing device is needed.
class MarkerMap : public WorldMap
{
public:
    MarkerMap()
    {
        // The three sizes must agree, since nothing here derives one from another: 8 tiles of 10
        // units make the 80 units of width and height.
        tileCount = levelTileHeight = 8;
        tileSize = 10.0f;
        levelWidth = levelHeight = 80.0f;
        settingsOk = true;
    }
    int GetShownLevel() const override { return 0; }
    Vec2 MarkerScreenPosition(const MapMarker& m) const override { return Vec2(m.position.x, m.position.y); }
    float GalaxyWidth() const override { return galaxyWidth; }
    // Open to the tests, which set it to zero or below to stand for a world that has no galaxy.
    float galaxyWidth = 100.0f;

protected:
    int CreateTexture(const unsigned char*) const override { return -1; }
};

MapMarker At(float x, float y, bool onTop, const std::string& text)
{
    MapMarker m;
    m.position = WorldPos2(0, x, y);
    m.onTop = onTop;
    m.size = 8.0f;
    m.text = text;
    return m;
}
} // namespace

TEST(WorldMapMarkers, TheNearestMarkerWithinTenIsHoveredAndTiesGoToAnOnTopLaterOne)
{
    struct Case
    {
        bool firstOnTop, secondOnTop;
        float mouseX;
        int hovered;
    };
    for (const Case& c : {Case{false, true, 50.0f, 1}, Case{false, false, 50.0f, 0}, Case{true, true, 50.0f, 0},
                          Case{true, false, 50.0f, 0}, Case{false, true, 60.0f, -1}, Case{false, true, 59.9f, 1}})
    {
        MarkerMap map;
        map.markers = {At(50.0f, 50.0f, c.firstOnTop, "first"), At(50.0f, 50.0f, c.secondOnTop, "second")};
        map.PickHovered(c.mouseX, 50.0f);
        EXPECT_EQ(map.hovered, c.hovered) << c.firstOnTop << c.secondOnTop << c.mouseX;
        if (c.hovered < 0)
        {
            EXPECT_TRUE(map.tooltip.empty());
            continue;
        }
        EXPECT_EQ(map.tooltip, c.hovered == 0 ? "first" : "second");
        // Hovering doubles the marker's own size from 8 to 16, and hoverX is the centre less half
        // of that: 50 - 8 = 42.
        EXPECT_FLOAT_EQ(map.markers[std::size_t(c.hovered)].size, 16.0f);
        EXPECT_FLOAT_EQ(map.hoverSizeX, 16.0f);
        EXPECT_FLOAT_EQ(map.hoverX, 42.0f);
    }
}

// The function returns the text and also writes the destination level to its last argument, with
// -1 standing for a destination the map can't name.
TEST(WorldMapMarkers, GatesNameTheirDestinationOnlyWhenTheMapHasARecordOfIt)
{
    MarkerMap map;
    // Makes level 3 known but not level 5, which the first call asks for.
    map.GetLevelRecord(3, true);
    // Starts at a value no call should leave, so that the -1 below proves the function wrote to
    // it.
    int value = 7;
    const std::string unknown = map.GateDestinationText(2, 5, value);
    EXPECT_EQ(value, -1);
    std::string expected;
    MakeTextKey(expected, "WorldMapTo", "%s %s", "$$GateTypeDungeon$$", "?");
    EXPECT_EQ(unknown, expected);
    map.GateDestinationText(1, 3, value);
    EXPECT_EQ(value, 3);
    map.GetLevelRecord(0, true);
    const std::string home = map.GateDestinationText(1, 0, value);
    EXPECT_EQ(home.rfind("$$GateToHome", 0), 0u) << home;
    EXPECT_EQ(value, 0);
    // A destination of -1 must not be taken for home, even though level 0 has a record by now.
    EXPECT_EQ(map.GateDestinationText(1, -1, value).find("$$GateToHome"), std::string::npos);
    EXPECT_EQ(value, -1);
}

// The entry's index and its colour slot differ on purpose. Entry 2 with colour slot 0 must take
// wayPointColors[0], which is 20, and not the 60 found at its own index; the marker's value still
// holds the index 2.
TEST(WorldMapMarkers, AWaypointIsTintedAndTitledByItsColourSlotNotItsPlace)
{
    ScopedGameClient clients;
    ColorTable colours;
    g_colorTable = &colours;
    UISystem ui;
    ui.wayPointColors = {20, 40, 60};
    g_uiSystem = &ui;
    PlayerClient player;
    player.slotEntries.resize(3);
    player.slotEntries[1].position = WorldPos2(-1, 0.0f, 0.0f); // unset: no marker
    player.slotEntries[2].position = WorldPos2(0, 30.0f, 40.0f);
    player.slotEntries[2].colourSlot = 0;
    player.slotEntries[2].name = "Camp";
    clients.client.m_localPlayer = &player;

    MarkerMap map;
    map.AddWayPointMarkers();
    // The globals point at objects on this test's stack. They are cleared before the first
    // assertion because a failing ASSERT returns at once and would leave them dangling for the
    // next test.
    clients.client.m_localPlayer = nullptr;
    g_uiSystem = nullptr;
    g_colorTable = nullptr;

    std::vector<const MapMarker*> waypoints;
    for (const MapMarker& m : map.markers)
        waypoints.push_back(&m);
    ASSERT_EQ(waypoints.size(), 1u);
    const MapMarker& m = *waypoints[0];
    EXPECT_EQ(m.kind, MapMarkerKind::WayPoint);
    EXPECT_EQ(m.value, 2);
    EXPECT_FLOAT_EQ(m.size, 16.0f);
    EXPECT_TRUE(WorldPos2::Equals(m.anchor, m.position));
    const Color tint = colours.Get(20);
    EXPECT_EQ(Vec3(tint.r, tint.g, tint.b), m.colour);
    // A colour code is ^c and three digits, so the slot's colour 20 appears as ^c020. The title is
    // tinted and the name and description follow on lines of their own.
    EXPECT_EQ(m.text, "^c020$$WayPointName$$^c145\nCamp\n$$WayPointDesc$$");
}

// A stored size of 0 means none was recorded and falls back to 8; a size of 20 is kept as it is.
TEST(WorldMapMarkers, StoredObjectsWithoutASizeAreDrawnAtEight)
{
    ScopedGameClient clients;
    PlayerClient player;
    clients.client.m_localPlayer = &player;
    MarkerMap map;
    LevelMapRecord* r = map.GetLevelRecord(0, true);
    for (float size : {0.0f, 20.0f})
    {
        // A stored object is spread over five parallel lists sharing one index, so each pass must
        // append to all of them or the later entries would no longer match.
        r->storedPositions.push_back(WorldPos2(0, 5.0f, 5.0f));
        r->storedNames.push_back("Chest");
        r->storedEntries.push_back(nullptr);
        r->storedIcons.emplace_back();
        r->storedSizes.push_back(size);
    }
    map.AddStoredObjectMarkers();
    clients.client.m_localPlayer = nullptr;
    ASSERT_EQ(map.markers.size(), 2u);
    EXPECT_FLOAT_EQ(map.markers[0].size, 8.0f);
    EXPECT_FLOAT_EQ(map.markers[1].size, 20.0f);
    EXPECT_EQ(map.markers[0].kind, MapMarkerKind::StoredObject);
}

// With these settings the results fit a centre of (320, 240) and two pixels a unit, divided by the
// zoom. At zoom 1 the point (50, 25) gives 320 + 100 = 420 and 240 - 50 = 190; at zoom 2 it gives
// 320 + 50 = 370 and 240 - 25 = 215.
TEST(WorldMapGalaxy, GalaxyPointsAreCentredWithYUpAndShrinkWithTheZoom)
{
    MarkerMap map;
    EXPECT_EQ(map.GalaxyToScreen(Vec2(50.0f, 25.0f)), Vec2(420.0f, 190.0f));
    map.galaxyZoom = 2.0f;
    EXPECT_EQ(map.GalaxyToScreen(Vec2(50.0f, 25.0f)), Vec2(370.0f, 215.0f));
    map.galaxyZoom = 1.0f;
    map.areaOffsetH = 2;
    map.areaOffsetV = 1;
    // The galaxy's origin would be at (320, 240). Two steps of areaOffsetH move it 8 pixels left
    // and one step of areaOffsetV moves it 4 down, so a step is 4 pixels.
    EXPECT_EQ(map.GalaxyToScreen(Vec2(0.0f, 0.0f)), Vec2(312.0f, 244.0f));
}

TEST(WorldMapGalaxy, AWorldWithoutAGalaxyDrawsNothingAndClearsTheHover)
{
    ScopedGameClient clients;
    PlayerClient player;
    clients.client.m_localPlayer = &player;
    MarkerMap map;
    map.galaxyWidth = 0.0f;
    // Leftovers of an earlier frame are planted here, because an early return that skipped the
    // clearing would leave a stale tooltip and an index into old markers.
    map.markers = {At(1.0f, 1.0f, false, "old")};
    map.tooltip = "old";
    map.hovered = 0;
    map.DrawGalaxy();
    clients.client.m_localPlayer = nullptr;
    EXPECT_TRUE(map.markers.empty());
    EXPECT_TRUE(map.tooltip.empty());
    EXPECT_EQ(map.hovered, -1);
}

// The cost comes first and the funds second. Funds equal to the cost are enough, as the 0 and 0
// case shows; one short, 1499 against 1500, adds the colour. In ^c0011,500 the code ends after 001
// and the number 1,500 follows.
TEST(WorldMapGalaxy, AnUnaffordableJumpShowsItsCostInTheWarningColour)
{
    EXPECT_EQ(WorldMap::JumpCostText(1500, 2000), "1,500");
    EXPECT_EQ(WorldMap::JumpCostText(1500, 1499), "^c0011,500^c145");
    EXPECT_EQ(WorldMap::JumpCostText(0, 0), "0");
}

// The map's galaxy button shows only in a world that has a galaxy to show.
TEST(WorldMapConditions, AGalaxyExistsOnlyWhereTheWorldIsWide)
{
    // The condition reads the global map, so it has to answer false while that is still null.
    EXPECT_FALSE(HasGalaxyCondition()) << "no map";
    MarkerMap map;
    g_worldMap = &map;
    for (const auto& [width, expected] : {std::pair{100.0f, true}, {0.0f, false}, {-5.0f, false}})
    {
        map.galaxyWidth = width;
        EXPECT_EQ(HasGalaxyCondition(), expected) << width;
    }
    g_worldMap = nullptr;
}

TEST(WorldMapConditions, TheOtherSidesFinalizeCountsOnlyForTheCurrentOffer)
{
    PlayerClient player;
    // A new player has no offer yet, and two untouched numbers must not pass for an agreement.
    EXPECT_FALSE(player.IsTradeFinalizedByOtherSide());
    player.tradeOfferNumber = 3;
    // The partner accepted offer 2, but offer 3 has replaced it. Only an acceptance carrying the
    // current number counts, so changing an offer voids the earlier consent.
    player.partnerAcceptedOfferNumber = 2;
    EXPECT_FALSE(player.IsTradeFinalizedByOtherSide());
    player.partnerAcceptedOfferNumber = 3;
    EXPECT_TRUE(player.IsTradeFinalizedByOtherSide());

    MarkerMap map;
    g_worldMap = &map;
    EXPECT_FALSE(IsGalaxyMapCondition());
    map.galaxyShown = true;
    EXPECT_TRUE(IsGalaxyMapCondition());
    g_worldMap = nullptr;
}

TEST(WorldMapMarkers, TownNpcsAreMarkedByTheirTradeAndOrdinaryTownsfolkNotAtAll)
{
    ScopedGameClient clients;
    ColorTable colours;
    g_colorTable = &colours;
    World world;
    g_world = &world;
    // Positions and slots are paired by index. Slot 0 is an ordinary townsman, slot 3 is empty and
    // slot 4 has a trade but cell -1, which means no place; only slots 1 and 2 are left to mark.
    world.npcPositions = {WorldPos2(0, 10.0f, 10.0f), WorldPos2(0, 20.0f, 10.0f), WorldPos2(0, 30.0f, 10.0f),
                          WorldPos2(0, 40.0f, 10.0f), WorldPos2(-1, 0.0f, 0.0f)};
    auto& slots = clients.game->m_state.townNpcs;
    slots.resize(5);
    const int types[] = {NpcType::Normal, NpcType::VendorArmor, NpcType::Tutor, NpcType::None,
                         NpcType::Gambler};
    for (int i = 0; i < 5; ++i)
        slots[std::size_t(i)].type = types[i];
    MarkerMap map;
    map.AddTownNpcMarkers();
    g_world = nullptr;
    g_colorTable = nullptr;

    ASSERT_EQ(map.markers.size(), 2u)
        << "no marker for an ordinary townsman, an empty slot or one without a place";
    const auto colour = [&](int index)
    {
        const Color c = colours.Get(index);
        return Vec3(c.r, c.g, c.b);
    };
    EXPECT_FLOAT_EQ(map.markers[0].position.x, 20.0f);
    EXPECT_EQ(map.markers[0].colour, colour(8)) << "vendors are cyan";
    EXPECT_EQ(map.markers[0].text, "$$NpcTypeVendorArmor$$ $$WorldMapArea$$");
    EXPECT_EQ(map.markers[1].colour, colour(3)) << "other trades blue";
    EXPECT_EQ(map.markers[1].text, "$$NpcTypeTutor$$ $$WorldMapArea$$");
    EXPECT_FLOAT_EQ(map.markers[1].size, 8.0f);
}

TEST(WorldMapMarkers, TheHomeGateIsMarkedOnlyWhereTheWorldPlacedIt)
{
    ScopedGameClient clients;
    PlayerClient player;
    clients.client.m_localPlayer = &player;
    World world;
    g_world = &world;
    world.townGatePositions = {WorldPos2(0, 5.0f, 6.0f)};
    struct Case
    {
        WorldPos2 home;
        std::vector<std::string> texts;
    };
    // Home at (0, 30) counts as not placed and gets no marker, while (30, 40) gets one after the
    // town gate's.
    for (const Case& c : {Case{WorldPos2(0, 0.0f, 30.0f), {"$$WorldMapTownGate$$"}},
                          Case{WorldPos2(0, 30.0f, 40.0f), {"$$WorldMapTownGate$$", "$$CovenantGate$$"}}})
    {
        world.playerGatePosition = c.home;
        MarkerMap map;
        map.AddGateMarkers();
        std::vector<std::string> texts;
        for (const MapMarker& m : map.markers)
            texts.push_back(m.text);
        EXPECT_EQ(texts, c.texts) << c.home.x;
        EXPECT_EQ(map.markers.back().kind, MapMarkerKind::TownGate);
        // Both gates share one kind and are told apart by value: a town gate carries its index,
        // here 0, and the home gate carries -1.
        EXPECT_EQ(map.markers.back().value, c.texts.size() == 1 ? 0 : -1);
    }
    g_world = nullptr;
    clients.client.m_localPlayer = nullptr;
}

TEST(WorldMapMarkers, AnotherPlayerOfANetworkGameIsMarkedWhereTheServerSaysWhileItsEntityIsAway)
{
    ScopedGameClient clients;
    ColorTable colours;
    g_colorTable = &colours;
    ServerPlayerList::Slot joiner;
    joiner.entityId = 7;
    joiner.name = "Joiner";
    joiner.level = 0;
    joiner.x = 30.0f, joiner.y = 40.0f;
    clients.client.m_connection.m_serverPlayers.slots = {ServerPlayerList::Slot(), joiner};
    // Each call builds a new map, so markers can't pile up between the steps, and hands its list
    // back by value because the map ends with the call.
    const auto marked = [&]
    {
        MarkerMap map;
        map.AddOtherPlayerMarkers();
        return map.markers;
    };
    EXPECT_TRUE(marked().empty()) << "a game on this machine alone lists no one";
    clients.client.m_socketNetworked = true;
    std::vector<MapMarker> markers = marked();
    ASSERT_EQ(markers.size(), 1u);
    const Color green = colours.Get(2);
    EXPECT_EQ(markers[0].colour, Vec3(green.r, green.g, green.b));
    EXPECT_EQ(markers[0].text, "Joiner");
    EXPECT_TRUE(markers[0].onTop);
    EXPECT_TRUE(WorldPos2::Equals(markers[0].position, WorldPos2(0, 30.0f, 40.0f)));

    clients.client.m_connection.m_serverPlayers.slots[1].x = 45.0f; // the joiner walked
    markers = marked();
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_FLOAT_EQ(markers[0].position.x, 45.0f);

    // The entity's id 7 equals the joiner's entityId, which is how the two are matched; without
    // that match the player would be marked twice.
    clients.Add(7, 45.0f, 40.0f); // its entity came into view: the entity's own marker stands for it
    EXPECT_TRUE(marked().empty());
    g_colorTable = nullptr;
}

// The player is in covenant 2. A fighter of the same covenant is a guard, an NPC of it a member,
// and a waiting dialog outranks both the guard's role and a plain marker.
TEST(WorldMapMarkers, AnEntitysMarkerKindFollowsItsRoleForThePlayer)
{
    gamedatatest::ScopedDatabase db{
        gamedatatest::Text("Wolf\n{\n Type MonsterType\n}\nCrate\n{\n Type Object\n}\n")};
    ScopedGameClient clients;
    EntityClient* me = clients.Add(0, 0.0f, 0.0f);
    me->covenantIndex = 2;
    clients.SetPlayer(me);
    struct Case
    {
        const char* what;
        const char* entry;
        int covenant;
        bool npc, dialog;
        int kind;
    };
    const Case cases[] = {
        {"a guard of the player's covenant", "Wolf", 2, false, false, MapMarkerKind::CovenantGuard},
        {"a member NPC", "Wolf", 2, true, false, MapMarkerKind::CovenantMember},
        {"another covenant's fighter", "Wolf", 3, false, false, MapMarkerKind::Plain},
        {"an object of the covenant", "Crate", 2, false, false, MapMarkerKind::Plain},
        {"a dialog before the guard", "Wolf", 2, false, true, MapMarkerKind::DynamicDialog},
    };
    MarkerMap map;
    // Id 0 is taken by the player's own entity, so the cases start at 1.
    int slot = 1;
    for (const Case& c : cases)
    {
        EntityClient* e = clients.Add(slot++, 10.0f, 10.0f);
        e->SetEntry(db.database.FindEntry(c.entry));
        e->covenantIndex = c.covenant;
        e->isNpc = c.npc;
        e->record.dynamicDialog = c.dialog;
        EXPECT_EQ(map.EntityMarkerKind(*e), c.kind) << c.what;
    }
}
