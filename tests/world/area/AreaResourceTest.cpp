// Area layout files: reading, edge matching, weighted picks and the editing operations.
#include "world/LayoutTestSupport.h"

#include "core/Random.h"
#include "core/Tokenizer.h"
#include "world/area/AreaResource.h"

#include <gtest/gtest.h>

using worldtest::InlineWorldData;

namespace
{
// A catalogue parsed from text, with blocks of width x height tiles.
struct Parsed
{
    Parsed(const std::string& text, int width, int height)
    {
        // The block size is global and goes in before Parse, because it decides how the braces are
        // split: at 2 x 2 the first four numbers are tiles, the next four are edge kinds, and the
        // rest are objects in groups of four.
        g_gameData->BlockTileWidth = width;
        g_gameData->BlockTileHeight = height;
        area = std::make_unique<AreaResource>();
        Tokenizer t(text.data(), int(text.size()));
        area->Parse(t);
    }
    std::unique_ptr<AreaResource> area;
};

// One step of a stream from a state: what the next draw returns when nothing was drawn since.
uint32_t Step(uint32_t state)
{
    // Unsigned arithmetic wraps at 2^32, which the expected values rely on. For state 5 the
    // product plus 12345 is 5517588570, which wraps to 1222621274.
    return state * 1103515245u + 12345u;
}

struct ScopedStreams
{
    // The old pointer is saved before the body replaces it, and the destructor puts it back, so a
    // test that uses this leaves the global streams as it found them.
    ScopedStreams() : saved(g_random) { g_random = &random; }
    ~ScopedStreams() { g_random = saved; }
    Random random;
    Random* saved;
};
class AreaResourceTest : public testing::Test
{
protected:
    InlineWorldData data{""};
};
} // namespace

TEST_F(AreaResourceTest, TheExampleBlockReadsBackWhole)
{
    // Each list begins with its count: one tile name, two edge kinds, one object name. After the
    // block's name come weight 2.5, open-edge mask 9, use limit 0, four flags and type index 1.
    Parsed p("1 grass\n2 closed open\n1 tree\nblock corner 2.5 9 0 0 0 0 0 1\n{ 0 0 0 -1 1 0 0 1 0 0 0 4 }\n", 2, 2);
    const AreaResource& a = *p.area;
    ASSERT_EQ(a.tiles.size(), 1u);
    EXPECT_EQ(a.tiles[0].name, "grass");
    EXPECT_EQ(a.closed, 0);
    EXPECT_EQ(a.open, 1);
    EXPECT_EQ(a.openEdgeKinds, std::vector<int>{1});
    EXPECT_EQ(a.GetObjectName(0), "tree");
    ASSERT_EQ(a.BlockCount(), 1);
    const AreaBlock& b = *a.GetBlock(0);
    EXPECT_EQ(b.name, "corner");
    EXPECT_FLOAT_EQ(b.weight, 2.5f);
    // Mask 9 is 1 + 8, bits 0 and 3, which agrees with edges 0 and 3 being of kind 1 (open) in the
    // braces.
    EXPECT_EQ(b.openEdges, 9);
    EXPECT_EQ(b.maxUse, 0);
    EXPECT_FALSE(b.alwaysHasMonsters || b.alwaysHasChest || b.isSpecialRoom || b.hasHouse);
    EXPECT_EQ(b.typeIndex, 1);
    EXPECT_EQ(b.tiles, (std::vector<int>{0, 0, 0, -1}));
    EXPECT_EQ((std::vector<int>(b.edges, b.edges + 4)), (std::vector<int>{1, 0, 0, 1}));
    // The last group, 0 0 0 4, is column 0, row 0, object 0, facing 4. The object and facing are
    // stored as a pair, and a tile without an object has -1 as its first value.
    EXPECT_EQ(b.tileObjects[0], std::make_pair(0, 4));
    EXPECT_EQ(b.tileObjects[1].first, -1);
    // Level coordinates: row 1 is the block's top row.
    EXPECT_EQ(a.GetTileIndex(0, 0, 1), 0);
    // Rows are flipped between file and level. Level row 0 is the file's second row, so column 1
    // there is file index 1 * 2 + 1 = 3, the tile written as -1.
    EXPECT_EQ(a.GetTileIndex(0, 1, 0), -1);
    EXPECT_TRUE(a.IsEdgePassable(0, 0));
    EXPECT_FALSE(a.IsEdgePassable(0, 1));
    EXPECT_FALSE(a.IsEdgePassable(-1, 0));
    EXPECT_TRUE(a.closedBlocks.empty());
}

TEST_F(AreaResourceTest, ABareBlockLineKeepsTheDefaultsAndCountsNeverRunPastTheText)
{
    Parsed bare("0\n0\n0\nblock b\n{ 1 2 3 4 0 0 0 0 }\n", 2, 2);
    const AreaBlock& b = *bare.area->GetBlock(0);
    EXPECT_FLOAT_EQ(b.weight, 1.0f);
    EXPECT_EQ(b.openEdges, 15);
    EXPECT_EQ(b.maxUse, 0);
    EXPECT_EQ(b.typeIndex, 0);
    // The tile list of this text is empty, yet indices 1 to 4 are kept as written: parsing does
    // not check them against the names.
    EXPECT_EQ(b.tiles, (std::vector<int>{1, 2, 3, 4}));

    // A count far beyond what follows reads what is there and ends.
    Parsed shortText("1000000 a b", 2, 2);
    // Both words go to the tile names. The text then ends before the edge and object lists, so
    // those and the blocks stay empty.
    EXPECT_EQ(shortText.area->tiles.size(), 2u);
    EXPECT_EQ(shortText.area->BlockCount(), 0);

    // Object indices past 127 stay whole.
    std::string text = "0\n0\n200";
    for (int i = 0; i < 200; ++i)
        text += " m" + std::to_string(i);
    // The group 1 0 150 2 puts object 150 with facing 2 at column 1 of the file's top row. In a
    // block two tiles high that is level row 1, hence the lookup at 1, 1 below.
    text += "\nblock big\n{ 0 0 0 0 0 0 0 0 1 0 150 2 }\n";
    Parsed many(text, 2, 2);
    ResourceHandle handle;
    int facing = 0;
    EXPECT_EQ(many.area->GetTileObject(0, 1, 1, nullptr, handle, facing), 150);
    EXPECT_EQ(facing, 2);
    EXPECT_EQ(many.area->GetObjectName(150), "m150");
}

TEST_F(AreaResourceTest, EdgeRequirementsMatchByTheirRules)
{
    // A kind's index is its place in this list, and the enum below repeats the same order. Adding
    // or moving a name here means changing the enum too.
    Parsed p("0\n12 levelEdgeClosed levelEdgeOpen levelBottleneck closed middleOpen open door wall bottomOpen "
             "leftOpen cornerOnly topOpen\n0\n",
             2, 2);
    const AreaResource& a = *p.area;
    enum { LEC, LEO, LB, C, MO, O, D, WALL, BO, LO, CO, TO };
    struct Case
    {
        int requirement;
        int kind;
        bool matches;
    };
    // A requirement is either an edgereq code for a group of kinds or the index of a single kind.
    // The single-kind rules are not plain equality: cornerOnly refuses itself but takes
    // bottomOpen, while open takes wall but refuses middleOpen.
    const Case cases[] = {
        {edgereq::kAny, LEO, false},        {edgereq::kAny, D, true},          {edgereq::kAny, C, true},
        {edgereq::kEdgeOpen, LEO, true},    {edgereq::kEdgeOpen, O, false},    {edgereq::kEdgeClosed, C, true},
        {edgereq::kEdgeClosed, LEC, true},  {edgereq::kBottleneck, MO, true},  {edgereq::kBottleneck, O, false},
        {edgereq::kAnyOpen, TO, true},      {edgereq::kAnyOpen, C, false},     {edgereq::kOpenOrClosed, TO, true},
        {edgereq::kOpenOrClosed, LEC, true}, {edgereq::kOpenOrClosed, D, false}, {D, LB, false},
        {WALL, O, true},                    {BO, CO, true},                    {BO, D, true},
        {BO, LO, false},                    {LO, WALL, true},                  {CO, CO, false},
        {CO, BO, true},                     {O, O, true},                      {O, WALL, true},
        {O, MO, false},                     {TO, TO, true},                    {TO, O, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(a.EdgeMatches(c.requirement, c.kind), c.matches) << c.requirement << " " << c.kind;
}

TEST_F(AreaResourceTest, PicksSkipUsedUpZeroWeightAndLimitedBlocksWithoutDrawing)
{
    ScopedStreams streams;
    // Each block is ruled out for a different reason: "once" has a use limit of 1, "never" has
    // weight 0, and "typed" has type index 2, whose multiplier below is 0.
    Parsed p("0\n1 closed\n0\n"
             "block once 1 15 1\n{ 0 0 0 0 0 0 0 0 }\n"
             "block never 0\n{ 0 0 0 0 0 0 0 0 }\n"
             "block typed 1 15 0 0 0 0 0 2\n{ 0 0 0 0 0 0 0 0 }\n",
             2, 2);
    const AreaResource& a = *p.area;
    const int any[4] = {-1, -1, -1, -1};
    const std::vector<float> typeMults = {1.0f, 1.0f, 0.0f};
    // The use counts start empty. The successful pick below leaves one count per block, so callers
    // need not size the vector first.
    std::vector<int> uses;
    streams.random.Seed(2, 77);
    // Not allowed to use limited blocks: nothing fits, no draw.
    EXPECT_EQ(a.PickBlock(any, uses, false, typeMults), -1);
    // Next returns Step(77) only if the failed pick left stream 2 at its seed. This check draws a
    // number itself, so the stream is seeded again before the next pick.
    EXPECT_EQ(streams.random.Next(2), Step(77u)) << "the stream moved";
    streams.random.Seed(2, 77);
    // With limited blocks allowed, "once" is the single candidate left, so the result is 0
    // whatever number the stream gives.
    EXPECT_EQ(a.PickBlock(any, uses, true, typeMults), 0);
    EXPECT_EQ(uses, (std::vector<int>{1, 0, 0}));
    const uint32_t after = streams.random.Next(2);
    streams.random.Seed(2, after);
    // The count for "once" is now 1, equal to its limit, so the same call finds nothing and again
    // must not draw.
    EXPECT_EQ(a.PickBlock(any, uses, true, typeMults), -1) << "used up";
    EXPECT_EQ(streams.random.Next(2), Step(after));
    // Closed blocks are found by their edge kinds, not by mask, weight or limit. All three have
    // kind 0 on four sides and are listed, although their masks say 15.
    EXPECT_EQ(a.closedBlocks, (std::vector<int>{0, 1, 2}));
}

TEST_F(AreaResourceTest, WithoutAClosedKindThereIsNoClosedBlock)
{
    ScopedStreams streams;
    Parsed p("0\n1 open\n0\nblock a\n{ 0 0 0 0 0 0 0 0 }\n", 2, 2);
    streams.random.Seed(2, 5);
    EXPECT_TRUE(p.area->closedBlocks.empty());
    // With no closed blocks the result is -1, and the check after it shows that stream 2 was not
    // used to find that out.
    EXPECT_EQ(p.area->PickClosedBlock(), -1);
    EXPECT_EQ(streams.random.Next(2), Step(5u));
}

TEST_F(AreaResourceTest, EditingKeepsEdgesAndMasksInStep)
{
    Parsed p("0\n3 closed middleOpen open\n0\nblock a\n{ 0 0 0 0 2 1 0 2 }\n", 2, 2);
    AreaResource& a = *p.area;
    a.RemoveEdgeKind("middleOpen");
    // Removing kind 1 turns edges that used it into 0 and moves higher kinds down by one, so 2 1 0
    // 2 becomes 1 0 0 1. The stored index of "open" drops from 2 to 1 in the same way.
    EXPECT_EQ((std::vector<int>(a.GetBlock(0)->edges, a.GetBlock(0)->edges + 4)), (std::vector<int>{1, 0, 0, 1}));
    EXPECT_EQ(a.open, 1);
    a.AddEdgeKind("secretDoor");
    a.AddEdgeKind("secretDoor");
    // The second call with the same name adds nothing: closed, open and secretDoor make three.
    EXPECT_EQ(a.edgeKinds.size(), 3u);
    AreaBlock& b = *a.GetBlock(0);
    // Writing an edge directly does not touch the mask, so ComputeOpenEdgeMask has to follow. Kind
    // 2 is secretDoor, which counts as open and adds bit 1, giving 1 + 2 + 8 = 11.
    b.edges[1] = 2;
    a.ComputeOpenEdgeMask(b);
    EXPECT_EQ(b.openEdges, 1 | 2 | 8);
    EXPECT_EQ(AreaResource::OpenEdgesToText(9), "1001");
    EXPECT_EQ(AreaResource::OpenEdgesFromText("0110", 15), 6);
    // Text that is not four characters long is refused as a whole, and the second argument comes
    // back as the fallback.
    EXPECT_EQ(AreaResource::OpenEdgesFromText("011", 15), 15);
}
