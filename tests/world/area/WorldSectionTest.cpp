// Laying sections out on the level grid, with the edge cases and the faults the layout must survive.
#include "world/WorldTestSupport.h"

#include "content/Database.h"
#include "world/LevelGrid.h"
#include "world/area/WorldSection.h"

#include <gtest/gtest.h>

#include <chrono>

using worldtest::InlineWorldData;
using worldtest::ScopedWorld;

namespace
{
// A world "W" of one size and the named sections, with areas a test can combine.
std::string WorldText(const std::string& sections, int width = 9, int height = 12, int depth = 5,
                      const std::string& extra = "")
{
    // The arguments must follow the order of the placeholders: width, height, depth, then the
    // section lines, which land inside the body of W.
    std::string text = FormatString(R"(
SizeOne
{
	Type Info
	Name Standard
	Width %d
	Height %d
	SectionLevelDepth %d
	SectionMinLevelsMult 1
	ExtensionChangeMult 1
	DepthMult 1.5
}
W
{
	Type Adventure
	WorldSize SizeOne
	ConnectNeighborLevels 1
%s
}
)",
                                    width, height, depth, sections.c_str());
    // The extra text is joined on after formatting, so percent signs in it are left alone. It
    // holds whole definitions, such as the sections that W names. Most areas below take their 1 x
    // 1 size from AreaSmall through Base and change just what their test needs.
    return text + extra + R"(
AreaTall
{
	Type Area
	Name Tall
	MinWidth 1
	MaxWidth 1
	MinHeight 3
	MaxHeight 3
	SpawnChance 1
}
AreaSmall
{
	Type Area
	Name Small
	MinWidth 1
	MaxWidth 1
	MinHeight 1
	MaxHeight 1
	SpawnChance 1
}
AreaOther
{
	Base AreaSmall
	Name Other
}
AreaNeedsMap
{
	Base AreaSmall
	Name Mapped
	MapRequirement 2
}
AreaDeep
{
	Base AreaSmall
	Name Deep
	MinDepth 1
	MaxDepth 1
}
AreaDungeonHost
{
	Base AreaSmall
	Name Host
	DungeonChance 1
	MaxDungeons 2
}
AreaNoDown
{
	Base AreaSmall
	Name NoDown
	AreaDown AreaZeroDepth
}
AreaZeroDepth
{
	Base AreaSmall
	MinDepth 0
	MaxDepth 0
}
AreaSizeless
{
	Type Area
	Name Sizeless
	SpawnChance 1
}
AreaLoopNorth
{
	Base AreaSmall
	AreaNorth AreaLoopSouth
	AreaDown AreaLoopNorth
	MinDepth 1
	MaxDepth 1
}
AreaLoopSouth
{
	Base AreaSmall
	AreaSouth AreaLoopNorth
}
)";
}

struct Generated
{
    // The data member is declared before the world, so the definitions are loaded before the world
    // is built and are released after it.
    explicit Generated(const std::string& text, int mask = 0) : data(text)
    {
        // The clock starts once the text is loaded, so the time covers generation and the capture
        // of its log but not the parsing.
        const auto start = std::chrono::steady_clock::now();
        testing::internal::CaptureStderr();
        scoped.Generate("W", "", 11, 12, 0, 0, mask);
        log = testing::internal::GetCapturedStderr();
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    World& world() { return scoped.world; }
    // Counts levels, not placed areas, so one AreaTall would count as three. The match is on the
    // Name field, "Small", not on the definition's key, "AreaSmall". Levels without an area are
    // skipped.
    int CountArea(const std::string& areaName)
    {
        int n = 0;
        for (int i = 0; i < world().LevelCount(); ++i)
            if (world().GetLevel(i)->area && world().GetLevel(i)->area->Name == areaName)
                ++n;
        return n;
    }

    InlineWorldData data;
    ScopedWorld scoped;
    std::string log;
    double seconds = 0.0;
};

std::string Section(const std::string& name, const std::string& body)
{
    // The closing brace follows the body directly, so each body has to end with its own line
    // break.
    return name + "\n{\n\tType Info\n" + body + "}\n";
}
} // namespace

TEST(WorldSectionTest, StartAreaAloneEndsTheMainPath)
{
    Generated g(WorldText("\tSection S", 9, 12, 5, Section("S", "\tStartArea AreaTall\n")));
    ASSERT_EQ(g.world().sections.size(), 1u);
    const WorldSection& s = *g.world().sections[0];
    // AreaTall is one level wide and three high, so a single placed area gives three levels in
    // rows 1 to 3. The section lists no other area to continue with.
    EXPECT_EQ(s.levelCount, 3);
    EXPECT_EQ(s.startRow, 1);
    EXPECT_EQ(s.endRow, 3);
    // Columns count from 0, so in a grid 9 wide the middle is 9 / 2 = 4.
    EXPECT_EQ(g.world().GetLevel(0)->gridColumn, 4) << "the middle column";
}

TEST(WorldSectionTest, LockedSizeFixesDepthAndLevels)
{
    // The locked size wins over both the section depth of 5 and the minimum of 20 levels: four
    // rows of 1 x 1 areas make 4 levels.
    Generated g(WorldText("\tSection S", 9, 12, 5, Section("S", "\tLockedSize 4\n\tArea AreaSmall\n\tMinLevels 20\n")));
    const WorldSection& s = *g.world().sections[0];
    EXPECT_EQ(s.endRow - s.startRow + 1, 4);
    EXPECT_EQ(s.levelCount, 4);
}

TEST(WorldSectionTest, UniqueAreasArePickedOnce)
{
    // Ten levels are asked for but two unique 1 x 1 areas can give only two. The section must stop
    // when its areas run out instead of repeating one or looping.
    Generated g(WorldText("\tSection S", 9, 12, 5,
                          Section("S", "\tUniqueAreas 1\n\tArea AreaSmall\n\tArea AreaOther\n\tMinLevels 10\n")));
    EXPECT_EQ(g.CountArea("Small"), 1);
    EXPECT_EQ(g.CountArea("Other"), 1);
    EXPECT_EQ(g.world().sections[0]->remainingAreas, 0);
}

TEST(WorldSectionTest, MapRequirementAdmitsAreasByMask)
{
    const std::string text = WorldText("\tSection S", 9, 12, 5, Section("S", "\tStartArea AreaNeedsMap\n"));
    // The area asks for 2, which is bit 1 of the mask. Masks 0 and 1 lack that bit, while 2 and 3
    // (2 + 1) have it, so extra bits do no harm.
    for (const auto& [mask, count] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{2, 1}, std::pair{3, 1}})
    {
        Generated g(text, mask);
        EXPECT_EQ(g.CountArea("Mapped"), count) << "mask " << mask;
    }
}

TEST(WorldSectionTest, DungeonsHangBelowTheirLevel)
{
    // A locked size of 1 leaves the host alone on the main path as level 0. Its dungeon chance is
    // 1 and its limit is 2, so both Dungeon lines are used, even though they name the same area.
    Generated g(WorldText("\tSection S", 9, 12, 5,
                          Section("S", "\tStartArea AreaDungeonHost\n\tLockedSize 1\n\tDungeon AreaDeep\n"
                                       "\tDungeon AreaDeep\n") +
                              "\nAreaNoDownHost\n{\n\tType Info\n}\n"));
    Level* host = g.world().GetLevel(0);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->area->Name, "Host");
    int chains = 0;
    // The host may have other gates, so only those leading down are counted as the start of a
    // chain.
    for (const GateRecord& gate : host->gates)
        if (gate.leadsDown)
        {
            ++chains;
            // ceil(1 x 1.5) = 2 levels per chain.
            const Level* first = g.world().GetLevel(gate.linkedLevel);
            ASSERT_NE(first, nullptr);
            EXPECT_EQ(first->depth, 1);
            // The chain is followed by level index from its first level to the next, and depth
            // grows by one at each step: 1, then 2.
            ASSERT_NE(g.world().GetLevel(first->GetDownLevel()), nullptr);
            EXPECT_EQ(g.world().GetLevel(first->GetDownLevel())->depth, 2);
        }
    EXPECT_EQ(chains, 2);
}

TEST(WorldSectionTest, AreaDownOfDepthZeroMakesNoSubLevel)
{
    Generated g(WorldText("\tSection S", 9, 12, 5, Section("S", "\tStartArea AreaNoDown\n\tLockedSize 1\n")));
    // A depth of 0 gives 0 x 1.5 = 0 levels, so there is nothing for a gate to lead to. The locked
    // size of 1 leaves no second level on the path that could add one.
    EXPECT_TRUE(g.world().GetLevel(0)->gates.empty());
}

// Each fixture below once ran without end or wrote outside the grid.
TEST(WorldSectionTest, BrokenLayoutsEndQuickly)
{
    struct Case
    {
        const char* what;
        std::string text;
        const char* logged;
    };
    // The cases in order: an area without width or height; ten rows of path in a grid of three; an
    // area whose northern neighbour names it back and which also names itself below; a section
    // depth of 0 with monster levels taken from length; and two sections with no town area for the
    // world to use.
    const Case cases[] = {
        {"areas of no size", WorldText("\tSection S", 9, 12, 5, Section("S", "\tArea AreaSizeless\n\tMinLevels 5\n")), ""},
        {"a main path below the grid", WorldText("\tSection S", 5, 3, 10, Section("S", "\tArea AreaSmall\n")), ""},
        {"linked areas naming each other",
         WorldText("\tSection S", 9, 12, 5, Section("S", "\tStartArea AreaLoopNorth\n\tLockedSize 1\n")), ""},
        {"no section depth", WorldText("\tSection S", 9, 12, 0,
                                       Section("S", "\tArea AreaSmall\n\tMinLevels 3\n\tMonsterLevelsFromLength 10\n")),
         ""},
        {"no town areas", WorldText("\tSection S\n\tSection T", 9, 12, 3,
                                    Section("S", "\tArea AreaSmall\n\tMinLevels 6\n") +
                                        Section("T", "\tArea AreaSmall\n\tMinLevels 6\n")),
         "lists no Town areas"},
    };
    for (const Case& c : cases)
    {
        Generated g(c.text);
        // The time is read after Generate returns. This check therefore catches slow runs, while
        // one without end would hang the test.
        EXPECT_LT(g.seconds, 1.0) << c.what;
        EXPECT_NE(g.log.find(c.logged), std::string::npos) << c.what << "\n" << g.log;
        for (int i = 0; i < g.world().LevelCount(); ++i)
        {
            const Level* l = g.world().GetLevel(i);
            ASSERT_NE(l, nullptr) << c.what;
            EXPECT_LT(l->gridRow, g.world().GetWorldHeight()) << c.what;
            EXPECT_GE(l->monsterLevel, 1) << c.what;
        }
    }
}

// A cycle of gates (which generation itself never makes) must not send the monster levels round it.
TEST(WorldSectionTest, MonsterLevelsFollowGatesOnceEach)
{
    // W has no sections and is not generated here. The levels and gates are put together by hand
    // to get a shape that generation does not produce.
    InlineWorldData data(WorldText(""));
    ScopedWorld scoped;
    World& world = scoped.world;
    // The order matters: the size is set, the grid is built for it, and then a level can be
    // entered on it.
    worldtest::UseSize(world, 5, 5);
    world.BuildLevelGrid();
    Level* a = world.NewLevel();
    // Only this level is on the grid, at column 2, row 1. The other two can be reached through
    // gates alone.
    world.EnterGridLevel(a, 2, 1, true);
    world.AppendLevel(a);
    Level* b = world.NewLevel();
    world.AppendLevel(b);
    Level* c = world.NewLevel();
    world.AppendLevel(c);
    // Gates name their target by level index, so the three levels are appended before they are
    // linked. The links run from a to b to c and back to a.
    a->AddGate(WorldPos2(), b->index, 0, true, 2);
    b->AddGate(WorldPos2(), c->index, 0, true, 2);
    c->AddGate(WorldPos2(), a->index, 0, true, 2);
    WorldSection section(world);
    // The section has not been laid out, so its rows are set by hand. Start and end are both row
    // 1, where the first level stands.
    section.startRow = 1;
    section.endRow = 1;
    section.monsterLevelsFromDepth = 3.0f;
    section.AssignMonsterLevels(10);
    EXPECT_EQ(a->monsterLevel, 10);
    EXPECT_EQ(b->monsterLevel, 10);
    // The last level gets the base plus the depth bonus, 10 + 3 = 13. Its gate leads back to the
    // first level, which still holds 10, so the walk did not visit it again.
    EXPECT_EQ(c->monsterLevel, 13);
}
