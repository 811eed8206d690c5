// The minimap's picture, markers, hover and clicks on a minimap whose world is one endless level of
// tiles of 10 units, each the same 4 x 4 ground texture, lit by (1, 0.5, 1).
#include "ui/MiniMap.h"

#include "client/player/PlayerClient.h"
#include "core/ConsoleTestEnvironment.h"
#include "support/ScopedGameClient.h"
#include "ui/UISystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Grey levels, each written to the red, green and blue of a texel; they differ so a test can tell
// an unexplored tile from one with no ground to show.
constexpr int kUnexplored = 40, kOutside = 20;

// Answers the map's questions about the world with fixed values that a test can change between
// calls. The view starts at 500, exactly on a tile border, since tiles are 10 units wide.
class TestMiniMap : public MiniMap
{
public:
    TestMiniMap()
    {
        // The 255 fill marks texels that no build has written; the test with the map switched off
        // relies on it.
        pixels.assign(std::size_t(kPixelBytes), 255);
        ground.assign(4 * 4 * 4, 0);
        for (int i = 0; i < 16; ++i)
            ground[std::size_t(i * 4)] = 200, ground[std::size_t(i * 4 + 1)] = 100, ground[std::size_t(i * 4 + 2)] = 50;
    }
    WorldPos2 view{0, 500.0f, 500.0f};
    float explored = 1.0f;
    bool hidden = false, textured = true;
    std::vector<unsigned char> ground;

protected:
    WorldPos2 ViewPosition() const override { return view; }
    float CameraZoomNow() const override { return 1.0f; }
    float TileSize() const override { return 10.0f; }
    int WrapTile(int level, int&, int&) const override { return level; }
    Vec3 TileLight(int, int, int) const override { return Vec3(1.0f, 0.5f, 1.0f); }
    const unsigned char* TilePixels(int, int, int, int side) override
    {
        // Null means the tile has no ground picture, and the map then paints the out-of-level
        // grey.
        return textured && side == 4 ? ground.data() : nullptr;
    }
    bool TileHidden(int, int, int) const override { return hidden; }
    float TileExplored(int, int, int) const override { return explored; }
    int UnexploredColour() const override { return kUnexplored; }
    int OutOfLevelColour() const override { return kOutside; }
    // World units equal screen units here, so marker positions can be worked out by hand.
    Vec2 ProjectToScreen(const WorldPos2& p) const override { return Vec2(p.x, p.y); }
    WorldPos2 WorldUnderMaskCentre() const override { return view; }
};

// The console is declared before the map, so it is built first and destroyed last; the map's three
// settings come from its vars.
struct MiniMapFixture
{
    MiniMapFixture()
    {
        map.on = console.vars.FindOrCreate("miniMapOn", "1", true);
        map.zoomVar = console.vars.FindOrCreate("miniMapZoom", "8", true);
        map.sizeVar = console.vars.FindOrCreate("miniMapSize", "128.0", true);
        map.cameraZoom = 1.0f;
    }
    // Texels lie row by row, four bytes each: row 1, column 2 starts at byte (kSide + 2) * 4.
    std::vector<int> Texel(int row, int column) const
    {
        const unsigned char* t = &map.pixels[std::size_t((row * MiniMap::kSide + column) * 4)];
        return {t[0], t[1], t[2], t[3]};
    }
    ConsoleEnvironment console;
    TestMiniMap map;
};
} // namespace

TEST(MiniMapTexture, TexelsMixTheLitGroundWithTheUnexploredGreyByHowFarTheTileIsExplored)
{
    struct Case
    {
        float explored;
        bool hidden, textured;
        std::vector<int> texel;
    };
    // Light turns the ground (200, 100, 50) into (200, 50, 50). Half explored, that mixes evenly
    // with grey 40: (200 + 40) / 2 = 120 and (50 + 40) / 2 = 45. A hidden or untextured tile
    // ignores the explored share and becomes grey 20.
    for (const Case& c : {Case{1.0f, false, true, {200, 50, 50, 255}}, Case{0.5f, false, true, {120, 45, 45, 255}},
                          Case{0.0f, false, true, {40, 40, 40, 255}}, Case{1.0f, true, true, {20, 20, 20, 255}},
                          Case{1.0f, false, false, {20, 20, 20, 255}}})
    {
        MiniMapFixture f;
        f.map.explored = c.explored;
        f.map.hidden = c.hidden;
        f.map.textured = c.textured;
        f.map.Rebuild();
        EXPECT_TRUE(f.map.built);
        EXPECT_EQ(f.Texel(0, 0), c.texel) << c.explored << c.hidden << c.textured;
        // The opposite corner must match, because all tiles share one texture and one light.
        EXPECT_EQ(f.Texel(127, 127), c.texel) << c.explored << c.hidden << c.textured;
    }
}

TEST(MiniMapTexture, OnlyZoomsEightSixteenAndThirtyTwoAreTaken)
{
    struct Case
    {
        const char* setting;
        int zoom, tiles, texels;
    };
    // The unsupported settings 12 and 0 fall back to 8. Tiles across are four times the zoom, and
    // tiles times texels per tile stays 128: 32 * 4, 64 * 2, 128 * 1.
    for (const Case& c : {Case{"8", 8, 32, 4}, Case{"12", 8, 32, 4}, Case{"16", 16, 64, 2}, Case{"32", 32, 128, 1},
                          Case{"0", 8, 32, 4}})
    {
        MiniMapFixture f;
        f.map.zoomVar.SetString(c.setting);
        f.map.Rebuild();
        EXPECT_EQ(f.map.zoom, c.zoom) << c.setting;
        EXPECT_EQ(f.map.tilesAcross, c.tiles) << c.setting;
        EXPECT_EQ(f.map.texelsPerTile, c.texels) << c.setting;
    }
}

TEST(MiniMapTexture, MovingWithinATileKeepsThePictureAndOffTurnsTheBuildOff)
{
    MiniMapFixture f;
    f.map.Rebuild();
    EXPECT_FALSE(f.map.NeedsRebuild());
    // 500 and 509 both fall in tile 50, while 510 starts tile 51 and makes the picture stale.
    f.map.view.x = 509.0f;
    EXPECT_FALSE(f.map.NeedsRebuild());
    f.map.view.x = 510.0f;
    EXPECT_TRUE(f.map.NeedsRebuild());
    // The coordinates are those of the first build, so the changed cell alone asks for a rebuild.
    f.map.view = WorldPos2(1, 500.0f, 500.0f);
    EXPECT_TRUE(f.map.NeedsRebuild());

    MiniMapFixture off;
    off.map.on.SetString("0");
    off.map.Rebuild();
    EXPECT_FALSE(off.map.built);
    // Rebuild returned without touching the pixels, so the constructor's fill is still there.
    EXPECT_EQ(off.Texel(0, 0), (std::vector<int>{255, 255, 255, 255}));
}

TEST(MiniMapMarkers, MarkersFartherThanSeventyFiveZoomStepsAreDropped)
{
    MiniMapFixture f;
    f.map.zoomVar.SetString("16");
    f.map.Rebuild();
    // At zoom 16 the limit is 75 * 16 = 1200 units. A marker exactly at the limit stays and one at
    // 1201 goes, to the east as well as towards negative y.
    const float edge = 75.0f * 16.0f;
    for (const Vec2& offset : {Vec2(edge, 0.0f), Vec2(edge + 1.0f, 0.0f), Vec2(0.0f, -edge), Vec2(0.0f, -edge - 1.0f)})
    {
        MapMarker m;
        m.position = WorldPos2(0, 500.0f + offset.x, 500.0f + offset.y);
        f.map.AddMarkerInRange(m);
    }
    ASSERT_EQ(f.map.markers.size(), 2u);
    EXPECT_FLOAT_EQ(f.map.markers[0].position.x, 500.0f + edge);
    EXPECT_FLOAT_EQ(f.map.markers[1].position.y, 500.0f - edge);
}

TEST(MiniMapMarkers, AMarkerSitsAtItsScaledOffsetFromTheQuadCorner)
{
    MiniMapFixture f;
    f.map.Rebuild(); // zoom 8, 4 texels a tile, quad 128 at camera zoom 1
    // A marker on the view itself is not drawn exactly there: 1.5 * 4 + 64 - 68 puts its centre 2
    // units to the right.
    const WorldPos2 c0 = f.map.GetMarkerCentre(WorldPos2(0, 500.0f, 500.0f));
    // 80 units at zoom 8 are 10 steps, which come to about 30.55 on screen.
    const WorldPos2 c1 = f.map.GetMarkerCentre(WorldPos2(0, 580.0f, 500.0f));
    // 80 units east: 10 zoom steps, 128 / 128 per texel, 48 / 10 for the tile, over the slope, 0.9.
    EXPECT_NEAR(c1.x - c0.x, 10.0f * 4.8f / 1.41421356f * 0.9f, 1e-3f);
    EXPECT_FLOAT_EQ(c1.y, c0.y);
    // The quad's corner lies k = 128 / 32 + 64 below the view; the centre adds 1.5 texels a tile and 64.
    EXPECT_NEAR(c0.x - 500.0f, 1.5f * 4.0f + 64.0f - 68.0f, 1e-3f);
}

TEST(MiniMapMarkers, TheStrictlyNearestMarkerGrowsFourfoldUpToThirtyTwo)
{
    MiniMapFixture f;
    f.map.Rebuild();
    const auto marker = [](float x, float size, int kind, const std::string& text)
    {
        MapMarker m;
        m.position = m.anchor = WorldPos2(0, x, 500.0f);
        m.size = size;
        m.kind = kind;
        m.text = text;
        return m;
    };
    f.map.markers = {marker(500.0f, 4.0f, MapMarkerKind::Self, "me"), marker(500.0f, 12.0f, MapMarkerKind::WayPoint, "wp"),
                     marker(900.0f, 12.0f, MapMarkerKind::WayPoint, "far")};
    // Taken before any hover, this is the shared screen position of the first two markers, as both
    // stand at x = 500.
    const Vec2 s = f.map.GetMarkerScreenPosition(f.map.markers[0].position);
    // An offset of (3, 4) is a distance of 5 from both near markers, so only their order in the
    // list can decide.
    f.map.PickHovered(s.x + 3.0f, s.y + 4.0f);
    EXPECT_EQ(f.map.hovered, 0); // equal distance: the earlier, the player's own
    EXPECT_FLOAT_EQ(f.map.markers[0].size, 16.0f);
    EXPECT_EQ(f.map.tooltip, "me");
    EXPECT_FLOAT_EQ(f.map.tooltipW, 8.0f);
    // The tooltip is centred on the marker: half its width of 8 is 4.
    EXPECT_FLOAT_EQ(f.map.tooltipX, s.x - 4.0f);

    // With the player's marker gone, the waypoint moves to index 0. Its size of 12 would grow to
    // 48, so this pick reaches the cap.
    f.map.markers.erase(f.map.markers.begin());
    f.map.PickHovered(s.x, s.y);
    EXPECT_EQ(f.map.hovered, 0);
    EXPECT_FLOAT_EQ(f.map.markers[0].size, 32.0f); // 48 capped

    // Ten units away is out of reach, and a miss must also clear the tooltip left by the previous
    // pick.
    f.map.PickHovered(s.x + 10.0f, s.y);
    EXPECT_EQ(f.map.hovered, -1);
    EXPECT_TRUE(f.map.tooltip.empty());
}

TEST(MiniMapClicks, ARightClickOnAWaypointRemovesItAndNothingElseActs)
{
    MiniMapFixture f;
    ScopedGameClient clients;
    UISystem ui;
    ui.drawUI = f.console.vars.FindOrCreate("drawUI", "1", true);
    g_uiSystem = &ui;
    PlayerClient player;
    player.slotEntries.resize(1);
    // The entry shares the waypoint marker's position, so the click can be traced from the marker
    // to slot 0.
    player.slotEntries[0].position = WorldPos2(0, 520.0f, 500.0f);
    clients.client.m_localPlayer = &player;

    MapMarker plain;
    MapMarker waypoint;
    waypoint.kind = MapMarkerKind::WayPoint;
    waypoint.position = waypoint.anchor = WorldPos2(0, 520.0f, 500.0f);
    f.map.markers = {plain, waypoint};
    // Four clicks must be refused: no marker hovered, a marker that is no waypoint, the left
    // button, and a release. The entry's cell is still 0 after them.
    f.map.hovered = -1;
    EXPECT_FALSE(f.map.OnMouseButton(1, true, 0, 0));
    f.map.hovered = 0;
    EXPECT_FALSE(f.map.OnMouseButton(1, true, 0, 0));
    f.map.hovered = 1;
    EXPECT_FALSE(f.map.OnMouseButton(0, true, 0, 0));
    EXPECT_FALSE(f.map.OnMouseButton(1, false, 0, 0));
    EXPECT_EQ(player.GetSlotEntryPosition(0).cell, 0);
    EXPECT_TRUE(f.map.OnMouseButton(1, true, 0, 0));
    // A cell of -1 marks the entry as removed.
    EXPECT_EQ(player.GetSlotEntryPosition(0).cell, -1);

    // The player and the UI system are locals, so both global pointers are cleared before those
    // objects are destroyed. The checks above are EXPECTs, which let a failing test still get
    // here.
    clients.client.m_localPlayer = nullptr;
    g_uiSystem = nullptr;
}

TEST(MiniMapMarkers, AnotherPlayerOfANetworkGameShowsWithinRangeWhileItsEntityIsAway)
{
    MiniMapFixture f;
    ScopedGameClient clients;
    f.map.Rebuild(); // zoom 8: 600 units each way
    ServerPlayerList::Slot joiner;
    joiner.entityId = 7;
    joiner.name = "Joiner";
    joiner.level = 0;
    joiner.y = 500.0f;
    clients.client.m_connection.m_serverPlayers.slots = {joiner};
    clients.client.m_socketNetworked = true;
    clients.client.m_connection.m_state = 1;
    struct Case
    {
        float x;
        bool entityHere;
        std::size_t markers;
    };
    // The limit is 75 * 8 = 600 units from x = 500, so 1100 is kept and 1101 dropped. The case
    // with the entity present comes last because the added entity stays in the client for the rest
    // of the loop.
    for (const Case& c :
         {Case{520.0f, false, 1}, Case{1100.0f, false, 1}, Case{1101.0f, false, 0}, Case{520.0f, true, 0}})
    {
        clients.client.m_connection.m_serverPlayers.slots[0].x = c.x;
        if (c.entityHere)
            clients.Add(7, c.x, 500.0f);
        // Emptied by hand so that each case counts only the markers it added itself.
        f.map.markers.clear();
        f.map.AddServerPlayerMarkers();
        // An ASSERT, because the lines below index the first marker.
        ASSERT_EQ(f.map.markers.size(), c.markers) << c.x << c.entityHere;
        if (c.markers == 0)
            continue;
        const MapMarker& m = f.map.markers[0];
        // Another player's marker has the same kind as the player's own, so the name in its text
        // is what tells them apart.
        EXPECT_EQ(m.kind, MapMarkerKind::Self);
        EXPECT_FLOAT_EQ(m.size, 4.0f);
        EXPECT_EQ(m.text, "Joiner");
        EXPECT_FLOAT_EQ(m.position.x, c.x);
    }
}
