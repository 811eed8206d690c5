// The world map's model, exploring, file and control on a map whose world answers are fixed: one
// level 0 of 64 x 64 tiles of 10 units, every tile grey, seen in full light.
#include "ui/WorldMap.h"

#include "core/ConsoleTestEnvironment.h"
#include "client/QuestClient.h"
#include "core/MessageBuffer.h"
#include "gamedata/GameEnums.h"
#include "support/ScopedGameClient.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Level 0 is 640 units wide, which leaves room to walk from tile (5, 5) past the 400 units where
// exploring ends.
constexpr int kTiles = 64;
constexpr float kTile = 10.0f;

// Replaces each question the map would put to the world with a fixed answer. What then appears in
// the pixels depends only on distance, on the sight value a test sets and on what was explored
// before.
class TestMap : public WorldMap
{
public:
    explicit TestMap(int tiles = kTiles)
    {
        tileCount = levelTileHeight = tiles;
        tileSize = kTile;
        levelWidth = levelHeight = float(tiles) * kTile;
        settingsOk = true;
    }
    bool known = true;
    // Scales how well each tile is seen: 1 is a clear view, 0 hides the tile, and values between
    // weaken its alpha.
    float sight = 1.0f;
    float galaxy = 0.0f;
    float GalaxyWidth() const override { return galaxy; }

protected:
    bool IsWorldKnown() const override { return known; }
    bool IsLevelGenerated(int level) const override { return level == 0; }
    bool GetTileColour(int, int, int, unsigned char rgb[3], bool& fromObject) const override
    {
        rgb[0] = rgb[1] = rgb[2] = 100;
        fromObject = false;
        return true;
    }
    Vec3 GetLightColour(int, int, int) const override { return Vec3(); }
    float GetSightFactor(const WorldPos2&, const WorldPos2&, bool) const override { return sight; }
    // This level has edges and doesn't wrap: a tile outside gives -1, one inside gives its own
    // level, and x and y are left as they came. One limit serves both axes because the map is
    // square.
    int WrapTile(int level, int& x, int& y) const override
    {
        return x >= 0 && y >= 0 && x < tileCount && y < tileCount ? level : -1;
    }
    int CreateTexture(const unsigned char*) const override { return -1; }
};

// Texels run row by row with four bytes each, alpha last, so tile (29, 5) on 64 tiles reads byte
// (5 * 64 + 29) * 4 + 3 = 1399. A level without a record gives -1, which no stored alpha can
// equal.
int Alpha(WorldMap& map, int level, int x, int y)
{
    const unsigned char* p = map.GetLevelPixels(false, level);
    return p ? p[(y * map.tileCount + x) * 4 + 3] : -1;
}

// Asks for the pixels with creation allowed, so it also works on a new map that has no record of
// level 0.
void SetAlpha(WorldMap& map, int x, int y, int alpha)
{
    map.GetLevelPixels(true, 0)[(y * map.tileCount + x) * 4 + 3] = (unsigned char)alpha;
}

// The centre of tile (x, y) of level 0.
WorldPos2 TileCentre(int x, int y)
{
    // Half a tile is added on both axes, so tile (5, 5) is at (55, 55) and two centres in one row
    // are a whole multiple of 10 units apart.
    return WorldPos2(0, (float(x) + 0.5f) * kTile, (float(y) + 0.5f) * kTile);
}
} // namespace

TEST(WorldMapModel, RecordsGrowOnDemandWithTheBlankImage)
{
    TestMap map;
    map.unexploredColour = 40;
    // Without the create flag a missing level gives null and adds nothing. A negative level gives
    // null even with the flag.
    EXPECT_EQ(map.GetLevelRecord(7, false), nullptr);
    EXPECT_EQ(map.GetLevelRecord(-1, true), nullptr);
    LevelMapRecord* record = map.GetLevelRecord(7, true);
    ASSERT_NE(record, nullptr);
    // Records are indexed by level, so asking for level 7 grows the list to 8 entries. The gaps 0
    // to 6 must not pass for known levels.
    ASSERT_EQ(map.LevelRecordCount(), 8);
    for (int i = 0; i < 7; ++i)
        EXPECT_FALSE(map.HasLevelRecord(i)) << i;
    EXPECT_EQ(record->entryPosition.cell, -1);
    EXPECT_FALSE(record->visited);
    std::vector<unsigned char> blank(std::size_t(kTiles * kTiles * 4));
    map.FillBlankImage(kTiles, blank.data());
    EXPECT_EQ(record->pixels, blank);
    EXPECT_EQ(record->pixels[0], 40);
    // Asking again returns the record already there, so what has been explored in it isn't
    // replaced by a blank one.
    EXPECT_EQ(map.GetLevelRecord(7, true), record);
}

// Each field is first moved off its resting value, so a field that Reset skipped would show. The
// level view goes back to zoom 0.8 and the galaxy view to 1.0.
TEST(WorldMapModel, ResetForgetsTheWorldAndTheView)
{
    TestMap map;
    map.GetLevelRecord(2, true);
    map.showOffset = 3;
    map.levelZoom = 2.0f;
    map.galaxyZoom = 2.5f;
    map.worldSeedA = 9;
    map.Reset();
    EXPECT_EQ(map.LevelRecordCount(), 0);
    EXPECT_EQ(map.showOffset, 0);
    EXPECT_FLOAT_EQ(map.levelZoom, 0.8f);
    EXPECT_FLOAT_EQ(map.galaxyZoom, 1.0f);
    EXPECT_EQ(map.worldSeedA, 0u);
    EXPECT_EQ(map.worldSizeEntryId, -1);
}

// Alpha is full up to 240 units, then falls in a straight line to 0 at 400, with fractions cut
// off. At 300 units (400 - 300) / 160 * 255 = 159.4 gives 159, and at 399 units 1.6 gives 1.
TEST(WorldMapExplore, AlphaFallsWithDistance)
{
    struct Case
    {
        float distance;
        int alpha;
    };
    for (const Case& c : {Case{0.0f, 255}, Case{240.0f, 255}, Case{300.0f, 159}, Case{399.0f, 1},
                          Case{400.0f, 0}, Case{500.0f, 0}})
        EXPECT_EQ(int(WorldMap::ExploredAlphaAt(c.distance)), c.alpha) << c.distance;
}

TEST(WorldMapExplore, ExploringMarksTilesByDistanceAndNeverLowersThem)
{
    TestMap map;
    // From tile (5, 5): 24 tiles on is 240 units, 30 tiles 300 and 40 tiles 400.
    SetAlpha(map, 5, 50, 200);
    map.ExploreFrom(TileCentre(5, 5), true);
    EXPECT_EQ(Alpha(map, 0, 5, 5), 255);
    EXPECT_EQ(Alpha(map, 0, 29, 5), 255);
    EXPECT_EQ(Alpha(map, 0, 35, 5), 159);
    EXPECT_EQ(Alpha(map, 0, 45, 5), 0);
    // The texel takes the tile's colour.
    EXPECT_EQ(map.GetLevelPixels(false, 0)[(5 * kTiles + 29) * 4], 100);

    // 45 tiles down is 450 units: not reached, and a weaker sighting later does not lower 200.
    EXPECT_EQ(Alpha(map, 0, 5, 50), 200);
    map.ExploreFrom(TileCentre(5, 17), true); // 330 units from (5, 50): alpha 111
    EXPECT_EQ(Alpha(map, 0, 5, 50), 200);
    // This tile was 420 units from the first viewpoint and so still blank; from the second it is
    // 300 units away and gets 159. That proves the second call did write, and left the 200 alone
    // by comparing.
    EXPECT_EQ(Alpha(map, 0, 5, 47), 159);
}

TEST(WorldMapExplore, HiddenTilesStayUnexplored)
{
    TestMap map;
    map.sight = 0.0f;
    map.ExploreFrom(TileCentre(10, 10), false);
    // The helper gives -1 if no record was made and 0 for a blank texel, and either is right for a
    // hidden tile.
    EXPECT_LE(Alpha(map, 0, 10, 12), 0); // no record made, or an unexplored texel
    map.sight = 0.5f;
    map.ExploreFrom(TileCentre(10, 10), false);
    // The tile is 20 units away, well within full alpha, so only the sight factor counts: 255 *
    // 0.5 = 127.5 comes out as 128.
    EXPECT_EQ(Alpha(map, 0, 10, 12), 128);
}

// With three equal neighbours, the tile and its quadrant count half each: 204 is 0.8 of full, so
// (1 + 0.8) / 2 = 0.9. For 245 that sum would be 0.98, yet 1 is expected, because a nearly full
// result is taken as full.
TEST(WorldMapExplore, SmoothingTakesTheBestQuadrant)
{
    struct Case
    {
        const char* name;
        int neighbour; // alpha of the three tiles of one quadrant
        float expected;
    };
    for (const Case& c : {Case{"alone", 0, 0.5f}, Case{"0.8", 204, 0.9f}, Case{"0.96 rounds up", 245, 1.0f},
                          Case{"full", 255, 1.0f}})
    {
        TestMap map;
        SetAlpha(map, 10, 10, 255);
        // Only the quadrant towards larger x and y is filled. The other three stay at 0 and must
        // not pull the result down, since the best one is used.
        for (auto [x, y] : {std::pair{11, 10}, std::pair{11, 11}, std::pair{10, 11}})
            SetAlpha(map, x, y, c.neighbour);
        EXPECT_NEAR(map.GetExploredSmoothed(0, 10, 10), c.expected, 1e-3f) << c.name;
    }
}

// A texel outside the circle has alpha 254 and its own colour; one inside starts at alpha 0 in the
// unexplored colour. The value 254 thus works as a mark, and HasFixedColour tells such texels from
// tiles that can be explored.
TEST(WorldMapExplore, CircleMapsMarkTheOutsideFixed)
{
    TestMap map;
    map.circleMaps = true;
    map.unexploredColour = 30;
    map.outOfLevelColour = 90;
    std::vector<unsigned char> image(std::size_t(kTiles * kTiles * 4));
    map.FillBlankImage(kTiles, image.data());
    EXPECT_EQ(image[3], 254);
    EXPECT_EQ(image[0], 90);
    const std::size_t centre = (32 * kTiles + 32) * 4;
    EXPECT_EQ(image[centre + 3], 0);
    EXPECT_EQ(image[centre], 30);
    // The record copies the blank image when it is made, so the circle setting and the colours
    // have to be in place before this call.
    map.GetLevelRecord(0, true);
    EXPECT_TRUE(map.HasFixedColour(0, 0, 0));
    EXPECT_FALSE(map.HasFixedColour(0, 32, 32));
}

TEST(WorldMapExplore, RevealFillsTheLevelAndAStoredObjectSeenAgainIsUpdated)
{
    TestMap map;
    map.RevealLevel(0);
    for (auto [x, y] : {std::pair{0, 0}, std::pair{63, 63}, std::pair{20, 40}})
        EXPECT_EQ(Alpha(map, 0, x, y), 255);
    LevelMapRecord* record = map.GetLevelRecord(0, true);
    map.AddStoredObject(record, WorldPos2(0, 10.0f, 10.0f), "Chest", nullptr);
    // This object is 0.3 units from the first and counts as the same one seen again, so its name
    // replaces the old name. The next one is 20 units away and gets an entry of its own.
    map.AddStoredObject(record, WorldPos2(0, 10.3f, 10.0f), "Open chest", nullptr);
    map.AddStoredObject(record, WorldPos2(0, 30.0f, 10.0f), "Well", nullptr);
    ASSERT_EQ(record->StoredCount(), 2);
    EXPECT_EQ(record->storedNames[0], "Open chest");
}

// --- the file ---

namespace
{
// A map file written byte by byte, independent of the writer: identity, then records of a 2 x 2 map.
struct MapFileBytes
{
    std::vector<unsigned char> bytes;
    // Lowest byte first, whatever the machine's own order, so 194 becomes C2 00 00 00.
    void Int(int32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back((unsigned char)(uint32_t(v) >> (8 * i)));
    }
    // Copies the bit pattern instead of converting the value, so the float's four bytes reach the
    // file exactly.
    void Float(float f)
    {
        int32_t v;
        std::memcpy(&v, &f, 4);
        Int(v);
    }
    // Text has no length in front; a zero byte ends it.
    void String(const std::string& s)
    {
        bytes.insert(bytes.end(), s.begin(), s.end());
        bytes.push_back(0);
    }
    // The leading 1 says that a record follows, and a 0 in its place ends the file. A position is
    // a level and two floats, and each list has its count in front. This order must match the
    // reader's field for field, as nothing in the file names a field.
    void Record(int level, bool withVisited, bool visited)
    {
        Int(1);
        Int(level);
        // Four texels suit only a map of 2 by 2 tiles, so readers of these files are built with
        // TestMap(2). The first is 0x11223344, stored as 44 33 22 11, which makes its red 0x44 and
        // its alpha 0x11.
        for (int t = 0; t < 4; ++t)
            Int(int32_t(0x11223344u + uint32_t(t)));
        Int(level); // entry position
        Float(5.0f);
        Float(6.0f);
        Int(1); // one gate
        Int(level);
        Float(1.5f);
        Float(2.5f);
        Int(1); // one stored object
        Int(level);
        Float(7.0f);
        Float(8.0f);
        String("Well");
        String("");
        if (withVisited)
            Int(visited ? 1 : 0);
    }
    // The header is the version, the world size entry and the two seeds. With end set to false the
    // closing 0 is left out, so a test can stop there or append a damaged record by hand.
    static MapFileBytes Make(int version, std::initializer_list<int> levels, bool withVisited, bool end = true)
    {
        MapFileBytes f;
        f.Int(version);
        f.Int(12);
        f.Int(int32_t(0xDEADBEEFu));
        f.Int(77);
        for (int level : levels)
            f.Record(level, withVisited, false);
        if (end)
            f.Int(0);
        return f;
    }
    void Into(MessageBuffer& b) const { b.WriteBytes(bytes.data(), int(bytes.size())); }
};

// The path is only a name here, since the bytes come from memory; it turns up in the message for a
// refused file.
bool Read(WorldMap& map, const MapFileBytes& file)
{
    MessageBuffer b;
    file.Into(b);
    return map.ReadFrom(b, "chars/Test.map", SavedFileOrigin::ReadAtStartUp);
}
} // namespace

TEST(WorldMapFile, TheFileNameDropsUnsafeCharacters)
{
    EXPECT_EQ(WorldMap::MapFileName("A:b/c"), "chars/Abc.map");
    // The dots go as well as the slash, so a player's name can't lead out of the chars folder.
    EXPECT_EQ(WorldMap::MapFileName("../x"), "chars/x.map");
}

TEST(WorldMapFile, Version194ReadsBackAndWritesTheSameBytes)
{
    ConsoleEnvironment console;
    TestMap map(2);
    const MapFileBytes file = MapFileBytes::Make(194, {0, 3}, true);
    ASSERT_TRUE(Read(map, file));
    EXPECT_EQ(map.worldSizeEntryId, 12);
    EXPECT_EQ(map.worldSeedA, 0xDEADBEEFu);
    EXPECT_EQ(map.worldSeedB, 77u);
    // Levels 0 and 3 make four entries, and 1 and 2 are gaps.
    ASSERT_EQ(map.LevelRecordCount(), 4);
    EXPECT_FALSE(map.HasLevelRecord(1));
    const LevelMapRecord* r = map.GetLevelRecord(3, false);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->pixels[0], 0x44); // R is the lowest byte
    EXPECT_EQ(r->pixels[3], 0x11);
    EXPECT_EQ(r->entryPosition.cell, 3);
    EXPECT_FLOAT_EQ(r->GetGatePosition(0).y, 2.5f);
    ASSERT_EQ(r->StoredCount(), 1);
    EXPECT_EQ(r->storedNames[0], "Well");
    EXPECT_EQ(r->storedEntries[0], nullptr);
    EXPECT_FALSE(r->visited);

    MessageBuffer out;
    map.WriteTo(out);
    // Equal length and bytes show that the writer skips the gaps, keeps the level order and adds
    // the closing 0.
    ASSERT_EQ(out.Size(), int(file.bytes.size()));
    EXPECT_EQ(std::memcmp(out.Data(), file.bytes.data(), file.bytes.size()), 0);
}

TEST(WorldMapFile, OlderFilesAreVisitedAndNewerOnesRefused)
{
    ConsoleEnvironment console;
    TestMap map(2);
    // Version 193 has no visited field. The reader must not expect those four bytes, or all that
    // follows would shift, and it takes such levels as visited.
    ASSERT_TRUE(Read(map, MapFileBytes::Make(193, {1}, false)));
    ASSERT_NE(map.GetLevelRecord(1, false), nullptr);
    EXPECT_TRUE(map.GetLevelRecord(1, false)->visited);

    // Remembers how much was printed so far, so that the search below sees only what the refused
    // file caused.
    const size_t mark = console.debug.Lines().size();
    TestMap newer(2);
    EXPECT_FALSE(Read(newer, MapFileBytes::Make(kSavedFileVersion + 1, {1}, true)));
    EXPECT_EQ(newer.LevelRecordCount(), 0);
    // The console wraps long lines: look for the text with the breaks taken out.
    std::string joined;
    for (const std::string& line : console.LinesSince(mark))
        for (char ch : line)
            if (ch != ' ' && ch != '\n')
                joined += ch;
    // The loop above also removes the spaces, so the expected text is written without them.
    EXPECT_NE(joined.find("Savegameiseithercorruptorfromanewerversionthanthegame:chars/Test.map"), std::string::npos);
}

// Damage isn't a refusal: reading still succeeds and keeps each record that was complete. A
// half-read record must leave no trace, not even a longer list.
TEST(WorldMapFile, DamagedFilesKeepTheWholeRecordsBeforeTheDamage)
{
    ConsoleEnvironment console;
    struct Case
    {
        const char* name;
        MapFileBytes file;
        int records; // whole records kept
    };
    MapFileBytes truncated = MapFileBytes::Make(194, {0, 2}, true);
    // Ten bytes take away the closing 0 and reach six bytes into level 2's record, so that record
    // is incomplete and only level 0 is kept.
    truncated.bytes.resize(truncated.bytes.size() - 10);
    MapFileBytes noEnd = MapFileBytes::Make(194, {0}, true, false);
    MapFileBytes negative = MapFileBytes::Make(194, {0, -4}, true);
    MapFileBytes hugeCount = MapFileBytes::Make(194, {0}, true, false);
    // A record of level 1 written by hand up to its gate count. The count has to be checked
    // against the bytes left before anything is reserved for it.
    hugeCount.Int(1);
    hugeCount.Int(1);
    for (int t = 0; t < 4; ++t)
        hugeCount.Int(0);
    hugeCount.Int(1);
    hugeCount.Float(0.0f);
    hugeCount.Float(0.0f);
    hugeCount.Int(0x7FFFFFFF); // gate count far beyond the bytes left
    // The list grows to the level's number plus one, so accepting 1 << 20 would make over a
    // million blank records from a few bytes.
    MapFileBytes farLevel = MapFileBytes::Make(194, {0, 1 << 20}, true);
    for (const Case& c : {Case{"truncated", truncated, 1}, Case{"no end marker", noEnd, 1},
                          Case{"negative level", negative, 1}, Case{"huge gate count", hugeCount, 1},
                          Case{"level past every world", farLevel, 1}})
    {
        TestMap map(2);
        EXPECT_TRUE(Read(map, c.file)) << c.name;
        int records = 0;
        for (int i = 0; i < map.LevelRecordCount(); ++i)
            records += map.HasLevelRecord(i) ? 1 : 0;
        EXPECT_EQ(records, c.records) << c.name;
        // Levels -4, 2 and 1 << 20 must be turned down before the list grows; level 2 alone would
        // already make it 3 long.
        EXPECT_LE(map.LevelRecordCount(), 2) << c.name;
        ASSERT_NE(map.GetLevelRecord(0, false), nullptr) << c.name;
        EXPECT_EQ(map.GetLevelRecord(0, false)->StoredCount(), 1) << c.name;
    }
}

TEST(WorldMapFile, SaveAndLoadGoThroughTheUserFolder)
{
    ConsoleEnvironment console;
    TestMap map(4);
    map.worldSizeEntryId = 5;
    map.ExploreFrom(TileCentre(1, 1), true);
    map.Save("");
    EXPECT_FALSE(std::filesystem::exists(console.userDir + "/chars"));
    map.Save("A:b/c");
    const std::string bytes = ConsoleEnvironment::ReadFile(console.userDir + "/chars/Abc.map");
    ASSERT_GE(bytes.size(), 4u);
    // The length is given because the text holds zero bytes and would otherwise end after the
    // first character.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\xC2\0\0\0", 4)); // 194

    TestMap loaded(4);
    loaded.Load("A:b/c");
    EXPECT_EQ(loaded.worldSizeEntryId, 5);
    ASSERT_NE(loaded.GetLevelRecord(0, false), nullptr);
    EXPECT_EQ(loaded.GetLevelRecord(0, false)->pixels, map.GetLevelRecord(0, false)->pixels);
    EXPECT_TRUE(loaded.GetLevelRecord(0, false)->visited == map.GetLevelRecord(0, false)->visited);

    TestMap missing(4);
    missing.GetLevelRecord(2, true);
    // Loading a file that doesn't exist leaves the map as it was, so the record made above is
    // still there.
    missing.Load("Nobody");
    EXPECT_TRUE(missing.HasLevelRecord(2));
}

// --- control ---

namespace
{
struct ControlFixture
{
    ControlFixture()
    {
        map.drawWorldMap = console.vars.FindOrCreate("drawWorldMap", "0", true);
        map.npcLocations = console.vars.FindOrCreate("wm_npcLocations", "0", true);
        g_worldMap = &map;
        map.RegisterCommands();
    }
    // Runs before the members are destroyed, so the global never points at a dead map.
    ~ControlFixture() { g_worldMap = nullptr; }
    // The global holds the address of this fixture's own map. A copy would clear it on destruction
    // while the first fixture is still in use.
    ControlFixture(const ControlFixture&) = delete;
    ControlFixture& operator=(const ControlFixture&) = delete;

    // Sets the hover directly, so a control test needs neither screen positions nor a mouse move.
    void Hover(int kind, int value)
    {
        MapMarker m;
        m.kind = kind;
        m.value = value;
        map.markers = {m};
        map.hovered = 0;
    }
    std::vector<std::string> Sent() const { return clients.client.m_connection.m_commands.Lines(); }

    // Members are destroyed in reverse order, so the map, which holds console variables, goes
    // before the console that made them.
    ConsoleEnvironment console;
    ScopedGameClient clients;
    TestMap map;
};
} // namespace

// Zooming in lowers the value and stops at 0.5 however often it is repeated. Zooming out raises
// it, and a step from 2.95 ends at the upper limit of 3.0.
TEST(WorldMapControl, ZoomStaysInsideItsLimits)
{
    ControlFixture f;
    for (int i = 0; i < 5; ++i)
        f.console.commands.Execute("ZoomInMap", CommandSource::Console);
    EXPECT_FLOAT_EQ(f.map.levelZoom, 0.5f);
    f.map.levelZoom = 2.95f;
    f.console.commands.Execute("ZoomOutMap", CommandSource::Console);
    EXPECT_FLOAT_EQ(f.map.levelZoom, 3.0f);
}

TEST(WorldMapControl, ClicksAndKeysNeedTheMapShown)
{
    ControlFixture f;
    // While the map is closed it must turn input down, so that clicks and keys are left for others
    // to handle.
    EXPECT_FALSE(f.map.OnMouseButton(1, true, 10, 10));
    EXPECT_FALSE(f.map.OnKey(30, false));
    f.map.drawWorldMap.SetString("1");
    EXPECT_TRUE(f.map.OnKey(30, false)); // every release is the map's
    EXPECT_FALSE(f.map.OnKey(30, true)); // no waypoint under the mouse
    EXPECT_TRUE(f.map.OnMouseButton(0, true, 100, 100));
    EXPECT_TRUE(f.map.IsDragging());
    EXPECT_TRUE(f.map.OnMouseButton(0, false, 100, 100));
    EXPECT_FALSE(f.map.IsDragging());
    // Dragging must leave no mouse hook behind, or mouse input would still go to the map after the
    // button is up.
    EXPECT_EQ(f.clients.client.m_mouseHook, nullptr);
}

// Moving takes two clicks: one on an NPC to pick it, then one on a location. The order matters, so
// a location clicked first sends nothing.
TEST(WorldMapControl, NpcLocationClicksMoveTheNpc)
{
    ControlFixture f;
    f.map.drawWorldMap.SetString("1");
    f.map.npcLocations.SetString("1");
    f.Hover(MapMarkerKind::PotentialNpcLocation, 3);
    f.map.OnMouseButton(1, true, 0, 0); // no NPC picked yet
    EXPECT_TRUE(f.Sent().empty());
    f.Hover(MapMarkerKind::CovenantMember, 12);
    f.map.OnMouseButton(1, true, 0, 0);
    EXPECT_EQ(f.map.GetSelectedNpc(), 12);
    f.Hover(MapMarkerKind::PotentialNpcLocation, 3);
    f.map.OnMouseButton(1, true, 0, 0);
    // The command names the NPC first and the location second. The pick is then dropped to -1, so
    // another click on a location can't move the same NPC again.
    EXPECT_EQ(f.Sent(), std::vector<std::string>{"changeNpcLocation 12 3"});
    EXPECT_EQ(f.map.GetSelectedNpc(), -1);
}

TEST(WorldMapControl, ClearMapNeverRunsFromTheServer)
{
    ControlFixture f;
    const ConsoleCommand* command = f.console.commands.Find("clearMap");
    ASSERT_NE(command, nullptr);
    // Tests the one bit and not the whole value, since a command may carry other flags too.
    EXPECT_NE(command->flags & kCommandLocalOnly, 0u);
    for (const char* name : {"showMapAbove", "ZoomInMap", "goToMapLocationQuest"})
        EXPECT_NE(f.console.commands.Find(name)->flags & kCommandLocalOnly, 0u) << name;
}

// A world without a galaxy refuses its view: the map stays on the level view it was showing.
TEST(WorldMapControl, TheGalaxyViewNeedsAGalaxy)
{
    ControlFixture f;
    // The fixture's galaxy width is 0 at this point, so the command must change nothing.
    f.console.commands.Execute("showGalaxyMap", CommandSource::Console);
    EXPECT_FALSE(f.map.IsGalaxyView());
    f.map.galaxy = 1000.0f;
    f.console.commands.Execute("showGalaxyMap", CommandSource::Console);
    EXPECT_TRUE(f.map.IsGalaxyView());
}

// The escort quest named by the entity the player talks to opens the map on its destination; an
// entity in no escort quest, or none at all, leaves the map closed.
TEST(WorldMapControl, TheEscortLocationIsTheEscortQuestsDestination)
{
    ControlFixture f;
    // Quest 0 is a delivery to level 3 and quest 1 an escort to level 6. The different levels show
    // which quest was used.
    for (int index : {0, 1})
    {
        auto quest = std::make_unique<QuestClient>();
        quest->questType = int(index == 0 ? QuestType::Delivery : QuestType::Escort);
        quest->targetLevel = index == 0 ? 3 : 6;
        f.clients.game->SetQuest(index, std::move(quest));
    }
    EntityClient* escorted = f.clients.Add(20, 10.0f, 10.0f);
    EntityClient* other = f.clients.Add(21, 10.0f, 10.0f);
    // The delivery stands first in the list, so the search has to go past it and can't simply take
    // the first quest.
    escorted->record.quests = {0, 1};
    other->record.quests = {0};
    EntityClient* talking = nullptr;
    // Captured by reference, so each later assignment to talking changes whom the player is
    // speaking to without setting the hook again.
    f.clients.client.interactionEntity = [&talking] { return talking; };
    for (EntityClient* e : {static_cast<EntityClient*>(nullptr), other})
    {
        talking = e;
        f.console.commands.Execute("goToMapLocationEscort", CommandSource::Console);
        EXPECT_EQ(f.map.drawWorldMap.GetInt(), 0);
    }
    talking = escorted;
    f.console.commands.Execute("goToMapLocationEscort", CommandSource::Console);
    EXPECT_EQ(f.map.drawWorldMap.GetInt(), 1);
    EXPECT_EQ(f.map.showOffset, 6);
    EXPECT_NE(f.console.commands.Find("goToMapLocationEscort")->flags & kCommandLocalOnly, 0u);
}

// Red under 40 either way, yellow under 45 either way, green over 60 both ways; between, no line.
TEST(WorldMapDraw, RelationLinesTakeTheirColourFromBothRelations)
{
    struct Case
    {
        float relation, returned;
        int colour;
    };
    // Red is decided before yellow: 39.9 is also under 45 but gives 1. The limits themselves don't
    // count, so 40 is yellow and no longer red, 45 is no longer yellow, and 60.0 on one side keeps
    // the line from being green.
    for (const Case& c : {Case{39.9f, 80.0f, 1}, Case{80.0f, 39.9f, 1}, Case{40.0f, 80.0f, 5}, Case{80.0f, 44.9f, 5},
                          Case{45.0f, 45.0f, -1}, Case{50.0f, 50.0f, -1}, Case{60.0f, 80.0f, -1},
                          Case{60.1f, 60.1f, 2}, Case{90.0f, 70.0f, 2}})
        EXPECT_EQ(WorldMap::RelationLineColour(c.relation, c.returned), c.colour) << c.relation << " " << c.returned;
}
