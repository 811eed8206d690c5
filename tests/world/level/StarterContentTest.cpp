// The starter content as a new player meets it: every area's levels have walls and one walkable
// region that joins their border openings, their gates and the town's fixed places, and the entries
// the code looks up by name are there.
#include "world/LayoutTestSupport.h"

#include "content/Database.h"
#include "content/ResourceManager.h"
#include "world/area/AreaResource.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

using namespace worldtest;

namespace
{
constexpr int kCellsPerTile = 4;    // "TileSize" 40 over "GridSize" 10
constexpr int kCellsPerBlock = 32;  // 8 tiles of 4 cells
constexpr int kGridCells = 256;     // 64 tiles of 4 cells
constexpr int kFreeCellRings = 5;   // a gate end takes the first free cell this near (the game's own search)
constexpr float kMinBlockedShare = 0.1f;

class StarterContentTest : public StarterWorldTest
{
protected:
    StarterContentTest() : m_savedManager(g_resourceManager) { g_resourceManager = &manager; }
    ~StarterContentTest() override
    {
        manager.Stop();
        g_resourceManager = m_savedManager;
    }
    ResourceManager manager;

private:
    ResourceManager* m_savedManager;
};

// The walkable cells of a generated level and the region of the first one.
struct WalkMap
{
    explicit WalkMap(Level& level) : open(kGridCells * kGridCells, false), region(open.size(), false)
    {
        for (int y = 0; y < kGridCells; ++y)
            for (int x = 0; x < kGridCells; ++x)
                open[Index(x, y)] = !level.IsWalkBlocked(x, y);
        const auto first = std::find(open.begin(), open.end(), true);
        if (first == open.end())
            return;
        std::vector<int> todo{int(first - open.begin())};
        region[size_t(todo.back())] = true;
        while (!todo.empty())
        {
            const int i = todo.back();
            todo.pop_back();
            const int x = i % kGridCells, y = i / kGridCells;
            const int next[4][2] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
            for (const auto& n : next)
                if (n[0] >= 0 && n[1] >= 0 && n[0] < kGridCells && n[1] < kGridCells &&
                    open[Index(n[0], n[1])] && !region[Index(n[0], n[1])])
                {
                    region[Index(n[0], n[1])] = true;
                    todo.push_back(int(Index(n[0], n[1])));
                }
        }
    }
    static size_t Index(int x, int y) { return size_t(x + y * kGridCells); }
    bool InRegion(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < kGridCells && y < kGridCells && region[Index(x, y)];
    }
    // The position's cell, or the first free one within the rings a gate end searches.
    bool Reaches(float px, float py, int rings) const
    {
        const int cx = int(px / 10.0f), cy = int(py / 10.0f);
        for (int r = 0; r <= rings; ++r)
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx)
                    if (InRegion(cx + dx, cy + dy))
                        return true;
        return false;
    }
    std::vector<bool> open, region;
};

std::string Cell(const Level& level, float x, float y)
{
    std::ostringstream out;
    out << (level.area ? level.area->AreaFileName : std::string("?")) << " level " << level.index << " cell "
        << int(x / 10.0f) << " " << int(y / 10.0f) << " (tile " << int(x / 40.0f) << " " << int(y / 40.0f) << ")";
    return out.str();
}
} // namespace

// Every level of the starter world: one walkable region, reaching each border opening and each gate,
// at least a tenth of the cells of its blocks walls; the town's start, gates, stashes and townsfolk
// stand in that region.
TEST_F(StarterContentTest, EveryLevelIsOneRegionWithWallsThatJoinsItsOpeningsAndGates)
{
    ScopedWorld scoped;
    World& world = scoped.world;
    world.RegisterAreaResourceType();
    scoped.Generate("World", "Standard", 11, 22);
    std::set<std::string> areas;
    int outsideFlood = 0;
    for (int i = 0; i < world.LevelCount(); ++i)
    {
        Level* level = world.GetLevel(i);
        if (!level || !level->area || world.IsFakeLevel(i))
            continue;
        SCOPED_TRACE(level->area->AreaFileName + " level " + std::to_string(i));
        world.SetActorLevel(1000 + i, i);
        world.UpdateLevels();
        ASSERT_TRUE(world.IsLevelGenerated(i));
        areas.insert(level->area->Entry->Name());
        const WalkMap map(*level);

        int walkable = 0, inRegion = 0, blocked = 0, cells = 0;
        for (int by = 0; by < kGridCells / kCellsPerBlock; ++by)
            for (int bx = 0; bx < kGridCells / kCellsPerBlock; ++bx)
            {
                if (!level->IsBlockReached(bx, by))
                    continue;
                for (int y = by * kCellsPerBlock; y < (by + 1) * kCellsPerBlock; ++y)
                    for (int x = bx * kCellsPerBlock; x < (bx + 1) * kCellsPerBlock; ++x)
                    {
                        ++cells;
                        blocked += map.open[WalkMap::Index(x, y)] ? 0 : 1;
                    }
            }
        for (size_t c = 0; c < map.open.size(); ++c)
        {
            walkable += map.open[c] ? 1 : 0;
            inRegion += map.region[c] ? 1 : 0;
        }
        ASSERT_GT(walkable, 0);
        EXPECT_EQ(inRegion, walkable) << "walkable cells apart from the first region in " << level->area->AreaFileName;
        EXPECT_GE(float(blocked), kMinBlockedShare * float(cells)) << blocked << " of " << cells;

        // Border openings: some cell along the opening's stretch of the border lies in the region. The
        // layout answers for the openings of the blocks it built; an opening whose block the level's
        // flood left out is the world generator's (counted below).
        for (int e = 0; e < 4; ++e)
        {
            const int at = level->edgeOpening[e];
            if (at < 0 || level->edgeState[e] == leveledge::kClosed)
                continue;
            // 0 top (last row), 1 left (column 0), 2 right (last column), 3 bottom (row 0).
            const int lastBlock = kGridCells / kCellsPerBlock - 1;
            if (!level->IsBlockReached(e == 1 ? 0 : e == 2 ? lastBlock : at, e == 0 ? lastBlock : e == 3 ? 0 : at))
            {
                ++outsideFlood;
                continue;
            }
            bool reached = false;
            for (int k = at * kCellsPerBlock; k < (at + 1) * kCellsPerBlock && !reached; ++k)
            {
                const int x = e == 1 ? 0 : e == 2 ? kGridCells - 1 : k;
                const int y = e == 0 ? kGridCells - 1 : e == 3 ? 0 : k;
                reached = map.InRegion(x, y);
            }
            EXPECT_TRUE(reached) << "opening of edge " << e << " at block " << at;
        }
        // Gates: the cell, or the first free one the gate end searches, lies in the region. A gate on the
        // border stands in the neighbour's ground; one in a block the flood left out was placed before
        // the layout existed (counted below).
        auto gateReaches = [&](const WorldPos2& p, const std::string& what) {
            if (p.cell != i || p.x < 0.0f || p.y < 0.0f || p.x >= kGridCells * 10.0f || p.y >= kGridCells * 10.0f)
                return;
            if (!level->IsBlockReached(int(p.x) / (kCellsPerBlock * 10), int(p.y) / (kCellsPerBlock * 10)))
            {
                ++outsideFlood;
                return;
            }
            EXPECT_TRUE(map.Reaches(p.x, p.y, kFreeCellRings)) << what << " at " << Cell(*level, p.x, p.y);
        };
        for (int n = 0; n < level->GetGateCount(); ++n)
        {
            WorldPos2 p;
            int linked = -1, partner = -1;
            ASSERT_TRUE(level->GetGateRecord(n, p, linked, partner));
            gateReaches(p, "gate to level " + std::to_string(linked));
        }
        if (level->hasSpawnGate)
            gateReaches(level->spawnGatePosition, "spawn gate");
        if (i == 0)
        {
            std::vector<WorldPos2> fixed = world.townGatePositions;
            for (const WorldPos2& p : {world.playerGatePosition, world.playerStashPosition, world.sharedStashPosition,
                                       world.townCenterPosition, world.townFrontGatePosition})
                fixed.push_back(p);
            fixed.insert(fixed.end(), world.npcPositions.begin(), world.npcPositions.end());
            const Vec2 start = level->area->StartPosition;
            fixed.push_back(WorldPos2(0, start.x, start.y));
            for (const WorldPos2& p : fixed)
                if (p.x > 0.0f && p.y > 0.0f)
                    EXPECT_TRUE(map.InRegion(int(p.x / 10.0f), int(p.y / 10.0f))) << "town place at " << Cell(*level, p.x, p.y);
        }
        world.RemoveLevelUser(1000 + i);
    }
    EXPECT_GE(areas.size(), 8u);
    // Gates and openings in blocks the flood left out: the world places them before any layout exists.
    // Known and left to the world generator; the count tells when it changes.
    RecordProperty("OutsideFlood", outsideFlood);
}

// Entries the code finds by their names, not through another entry's key.
TEST_F(StarterContentTest, EntriesLookedUpByNameExist)
{
    for (const char* name : {"Beam", "BaseItemDoor", "ActivityBrag", "ClassPlayer", "GameSystem",
                             "CombatSystem", "SpawnSystem", "FactionSystem", "UISystem", "Money", "ObjectGate",
                             "ObjectGateMain", "ObjectTownGate", "ObjectSecretGate", "ObjectSecretGateReturn",
                             "BaseShield", "BaseCape", "ChestRewardMedium", "MonsterAttributesNpcBase", "Weather",
                             "HelpTopics", "BaseWorld", "BaseSystem", "ObjectCovenantLifestone"})
        EXPECT_NE(g_database->FindEntry(name), nullptr) << name;
}

// Loot lies on the ground as the picture of its kind, and each kind of place has its own music and
// ambience: every file named exists, and the kinds a player tells apart name different ones.
TEST_F(StarterContentTest, GroundItemsAndLevelSoundsNameFilesOfTheirKind)
{
    const auto exists = [](const std::string& path)
    { return std::filesystem::exists(std::string(LIFESTONE_SOURCE_DIR) + "/Assets/" + path); };
    const int item = g_database->TypeIndex("Item");
    for (DatabaseEntry* entry = g_database->FirstEntryOfType(item); entry; entry = g_database->NextEntryOfType(entry))
    {
        const std::string model = DatabaseEntry::GetString(entry, "ModelName");
        if (!model.empty())
            EXPECT_TRUE(exists("Models/" + model)) << entry->Name() << ": " << model;
    }
    std::set<std::string> models;
    const char* kinds[] = {"ItemSword",     "ItemHuntingBow",  "ItemGreatAxe", "ItemRoundShield", "ItemChainShirt",
                           "ItemLeatherCap", "ItemBoots",      "ItemRing",     "ItemAmulet",      "ItemHealthPotion",
                           "ItemManaPotion", "ItemKeyBasic",   "ItemPouch",    "ItemRuby",        "Money"};
    for (const char* name : kinds)
    {
        const DatabaseEntry* entry = g_database->FindEntry(name);
        ASSERT_NE(entry, nullptr) << name;
        const std::string model = DatabaseEntry::GetString(entry, "ModelName");
        EXPECT_FALSE(model.empty()) << name << " lies on the ground unseen";
        EXPECT_TRUE(models.insert(model).second) << name << " looks like another kind: " << model;
    }

    std::set<std::string> music;
    for (const char* name : {"AreaHomeTown", "AreaForest", "AreaCaves", "AreaCrypt"})
    {
        const DatabaseEntry* area = g_database->FindEntry(name);
        ASSERT_NE(area, nullptr) << name;
        const std::string track = DatabaseEntry::GetString(area, "MusicName");
        const std::string bank = DatabaseEntry::GetString(area, "SoundFileName");
        EXPECT_TRUE(!track.empty() && exists(track)) << name << ": music " << track;
        EXPECT_TRUE(!bank.empty() && exists(bank)) << name << ": ambience " << bank;
        music.insert(track);
    }
    EXPECT_EQ(music.size(), 3u) << "the town, the wild and below ground each have a tune; caves and crypts share one";
}
