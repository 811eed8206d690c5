// The outdoor builder: a path of open blocks joins the border openings, nothing unreached stays
// open, and the block sources blend the neighbours' areas only where both sides allow it.
#include "world/AreaTextSupport.h"
#include "world/LayoutTestSupport.h"

#include <gtest/gtest.h>

#include <map>

using namespace worldtest;

namespace
{
constexpr const char* kGround = "Levels/Ground.ara";

struct OutdoorFixture
{
    // The members are built in the order they are declared: definitions, environment, then world.
    // The seed goes to the world's streams, not to the level.
    explicit OutdoorFixture(uint32_t randomSeed = 1) : data(""), env(kTileShaders), scoped(randomSeed)
    {
        // The ground text is stored under the same constant that MakeArea uses as its file name,
        // so the own area and those of the neighbours all read the same blocks.
        env.texts[kGround] = GroundAreaText();
        own = MakeArea(false);
    }
    AreaDefinition* MakeArea(bool canOverlap)
    {
        // Areas are held by pointer because levels and the own member keep raw addresses. Those
        // stay valid when the vector grows, as it does once per neighbour.
        areas.push_back(std::make_unique<AreaDefinition>());
        AreaDefinition* a = areas.back().get();
        a->AreaFileName = kGround;
        a->RandomLevelGenerator = RandomGenerator::Outdoor;
        a->MinBlocks = 6;
        a->MaxBlockFailures = 4;
        a->MaxLevelFailures = 4;
        a->CanOverlap = canOverlap;
        return a;
    }
    // A level with open edges at the given openings, and eight neighbours of their own areas.
    Level* MakeLevel(int32_t seed, const std::map<int, int>& openings, bool neighbours = false)
    {
        Level* level = AddLayoutLevel(scoped.world, own, seed);
        // Edges that are not in the map keep the state of a new level. The map holds one opening
        // per edge.
        for (auto [edge, at] : openings)
        {
            level->edgeState[edge] = leveledge::kOpen;
            level->edgeOpening[edge] = at;
        }
        // Each neighbour gets its own area, which allows overlap, and its own seed: for level seed
        // 99 they start at 99 * 31 = 3069 and go up by one per slot. The level stores the
        // neighbours by index.
        if (neighbours)
            for (int s = 0; s < Level::kNeighborSlots; ++s)
                level->neighbors[s] = AddLayoutLevel(scoped.world, MakeArea(true), seed * 31 + s)->index;
        return level;
    }

    InlineLayoutData data;
    LayoutEnvironment env;
    ScopedWorld scoped;
    std::vector<std::unique_ptr<AreaDefinition>> areas;
    AreaDefinition* own = nullptr;
};

void Build(Level& level)
{
    level.Acquire(-1);
    level.CompleteLayout();
}

// Writes one number per cell: -1 for the level's own area, otherwise the slot of the neighbour
// that the block was taken from.
std::string Sources(const Level& level)
{
    std::string out;
    for (int s : level.Layout()->blockSources)
        AppendFormat(out, "%d ", s);
    return out;
}
} // namespace

TEST(LevelOutdoorTest, OpeningsAreJoinedAndNothingUnreachedStaysOpen)
{
    // Each entry maps an edge to the position of its opening, from one opening up to all four. The
    // second case, for example, needs a path from the bottom edge at column 2 to the top edge at
    // column 5.
    const std::vector<std::map<int, int>> cases = {
        {{3, 2}}, {{3, 2}, {0, 5}}, {{3, 6}, {0, 1}, {1, 4}}, {{0, 3}, {1, 6}, {2, 1}, {3, 4}}};
    for (const auto& openings : cases)
        for (int32_t seed = 1; seed <= 12; ++seed)
        {
            OutdoorFixture f{uint32_t(seed)};
            Level* level = f.MakeLevel(seed * 977, openings);
            Build(*level);
            ASSERT_TRUE(level->IsLayoutGenerated());
            const AreaResource* file = level->GetSlotArea(LevelLayout::kOwnSlot);
            ASSERT_NE(file, nullptr);
            SCOPED_TRACE(testing::Message() << openings.size() << " openings, seed " << seed);
            for (auto [edge, at] : openings)
            {
                // The cell is a column and row pair on the border: the bottom edge at 2 gives 2,
                // 0. Being reached is not enough, as its block must also show the bottleneck kind
                // on the side facing out.
                const Level::BlockCell c = level->GetOpeningCell(edge);
                EXPECT_TRUE(level->IsBlockReached(c.first, c.second)) << "edge " << edge;
                EXPECT_EQ(file->GetBlock(level->GetBlock(c.first, c.second))->edges[edge],
                          file->levelBottleneck);
                (void)at;
            }
            for (int row = 0; row < 8; ++row)
                for (int column = 0; column < 8; ++column)
                {
                    // Outdoor layouts fill the whole grid, so unreached cells are looked up as
                    // well and must hold a block.
                    const AreaBlock* b = file->GetBlock(level->GetBlock(column, row));
                    ASSERT_NE(b, nullptr) << column << " " << row; // every cell ends with a block
                    if (!level->IsBlockReached(column, row))
                    {
                        // The lower four bits are the four edges. All of them must be clear, so an
                        // unreached cell offers no way in from any side.
                        EXPECT_EQ(b->openEdges & 15, 0) << column << " " << row;
                    }
                }
        }
}

TEST(LevelOutdoorTest, SameSeedsGiveTheSameLayout)
{
    std::string first;
    // The level's seed is fixed while the world's differs. The first round stores its digest and
    // the second is compared with it.
    for (uint32_t random : {1u, 77u})
    {
        OutdoorFixture f(random);
        // Overlap is turned on and neighbours are added so that the choice of sources takes part
        // too, since without it every source would be -1.
        f.own->CanOverlap = true;
        Level* level = f.MakeLevel(4242, {{3, 2}, {0, 6}}, true);
        Build(*level);
        // The sources go into the text as well, so a cell that takes its block from another
        // neighbour shows up as a difference.
        const std::string digest = Sources(*level) + LayoutDigest(*level);
        if (first.empty())
            first = digest;
        EXPECT_EQ(digest, first) << random;
    }
}

TEST(LevelOutdoorTest, SourcesBlendOnlyBetweenAreasThatOverlap)
{
    for (bool ownOverlaps : {false, true})
    {
        OutdoorFixture f;
        // The neighbours all allow overlap, so the own area's flag alone decides the outcome. It
        // must be set before Build, where the sources are chosen.
        f.own->CanOverlap = ownOverlaps;
        Level* level = f.MakeLevel(99, {{3, 2}}, true);
        Build(*level);
        int fromNeighbours = 0;
        for (int s : level->Layout()->blockSources)
        {
            // Values from -1 to one below the slot count are valid: -1 is the own area and the
            // rest are neighbour slots.
            EXPECT_GE(s, -1);
            EXPECT_LT(s, Level::kNeighborSlots);
            fromNeighbours += s >= 0 ? 1 : 0;
        }
        if (ownOverlaps)
        {
            EXPECT_GT(fromNeighbours, 0);
        }
        else
        {
            EXPECT_EQ(fromNeighbours, 0); // nothing drawn: every cell keeps the own area
        }
    }
}

TEST(LevelOutdoorTest, ALevelWithoutOpeningsIsBuiltLikeAFakeLevel)
{
    OutdoorFixture f;
    f.own->Name = "Bare Heath";
    Level* level = f.MakeLevel(5, {});
    // The capture surrounds the build alone and is ended before the checks, so their own messages
    // still reach the console.
    testing::internal::CaptureStderr();
    Build(*level);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(
        log.find(FormatString("No open edges when building level Bare Heath (level %d)!", level->index)),
        std::string::npos)
        << log;
    ASSERT_TRUE(level->IsLayoutGenerated());
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column)
            EXPECT_GE(level->GetBlock(column, row), 0);
}

TEST(LevelOutdoorTest, OpeningsBeyondTheGridStayOnIt)
{
    OutdoorFixture f;
    // Positions run from 0 to 7, so 40 is pulled back to 7 and -7 up to 0. On the left edge the
    // position is a row, giving 0, 7, and on the right edge it gives 7, 0.
    Level* level = f.MakeLevel(6, {{1, 40}, {2, -7}});
    EXPECT_EQ(level->GetOpeningCell(1), Level::BlockCell(0, 7));
    EXPECT_EQ(level->GetOpeningCell(2), Level::BlockCell(7, 0));
    // The build runs with the same out-of-range values, so it too must work from cells on the grid
    // instead of the raw positions.
    Build(*level);
    EXPECT_TRUE(level->IsLayoutGenerated());
}
