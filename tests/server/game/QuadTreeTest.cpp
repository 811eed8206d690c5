/*
 * Drives QuadTreeNode through its public calls over square bounds. Entries go in at the root, sink
 * to the leaf their point routes to, and come out by id, by square query, or by a move to a second
 * tree. Together the tests fix three rules: a node splits at its tenth entry, equal points pile up
 * at the depth limit, and a query works by whole leaves unless told to keep to its square. The
 * last test checks QuerySquare against ReachesLeafOf, so the two must change together.
 */
#include "server/game/QuadTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
QuadTreeEntry At(int id, float x, float y)
{
    return QuadTreeEntry{id, x, y};
}

// The deepest node on the way to a point.
const QuadTreeNode* LeafAt(const QuadTreeNode& root, float x, float y)
{
    const QuadTreeNode* node = &root;
    // ChildIndexFor picks a quadrant by the node's own midlines, and a leaf has no children to
    // ask, so the walk stops there.
    while (!node->IsLeaf())
        node = node->GetChild(node->ChildIndexFor(x, y));
    return node;
}
} // namespace

TEST(QuadTreeTest, TheTenthInsertSplitsTheRootAndMovesEveryEntryIntoItsChildren)
{
    QuadTreeNode root(0.0f, 0.0f, 100.0f, 100.0f);
    const float points[10][2] = {{10, 10}, {60, 10}, {10, 60}, {60, 60}, {20, 20},
                                 {70, 20}, {20, 70}, {70, 70}, {30, 30}, {80, 80}};
    // Nine entries still fit in one leaf; the tenth, added below, is what splits it.
    for (int i = 0; i < 9; ++i)
        root.Insert(At(i, points[i][0], points[i][1]));
    EXPECT_TRUE(root.IsLeaf());
    EXPECT_EQ(root.GetCount(), 9);

    root.Insert(At(9, points[9][0], points[9][1]));
    ASSERT_FALSE(root.IsLeaf());
    // GetCount covers a node's own entries and not its subtree: the split root reports 0 while its
    // children hold all 10.
    EXPECT_EQ(root.GetCount(), 0);
    int held = 0;
    for (int c = 0; c < 4; ++c)
        held += root.GetChild(c)->GetCount();
    EXPECT_EQ(held, 10);
    // Quadrants: 0 upper left, 1 upper right, 2 lower left, 3 lower right; midlines go up and right.
    EXPECT_EQ(root.GetChild(2)->GetCount(), 3);
    EXPECT_EQ(root.ChildIndexFor(50.0f, 50.0f), 1);
    EXPECT_EQ(root.ChildIndexFor(49.0f, 50.0f), 0);
    EXPECT_EQ(root.ChildIndexFor(50.0f, 49.0f), 3);
}

TEST(QuadTreeTest, EntriesAtOnePointGatherAtTheDeepestLevelAndStillComeOut)
{
    QuadTreeNode root(0.0f, 0.0f, 100.0f, 100.0f);
    // Splitting can't part equal points, since all of them route to the same child, so kMaxDepth
    // ends the descent and that leaf grows past nine.
    for (int i = 0; i < 14; ++i)
        root.Insert(At(i, 10.0f, 10.0f));
    // This pointer is read again after the removal below, so Remove has to leave the leaf in
    // place.
    const QuadTreeNode* leaf = LeafAt(root, 10.0f, 10.0f);
    EXPECT_EQ(leaf->GetDepth(), QuadTreeNode::kMaxDepth);
    EXPECT_EQ(leaf->GetCount(), 14);

    std::vector<int> ids;
    root.CollectEntityIds(ids);
    EXPECT_EQ(ids.size(), 14u);

    // The point alone isn't enough: the id must match too, though 14 entries lie here.
    EXPECT_FALSE(root.Remove(10.0f, 10.0f, 99)); // not there
    QuadTreeEntry taken;
    ASSERT_TRUE(root.Remove(10.0f, 10.0f, 3, &taken));
    EXPECT_EQ(taken.id, 3);
    EXPECT_EQ(leaf->GetCount(), 13);
}

TEST(QuadTreeTest, ASquareQueryTakesWholeLeavesItMeetsAndMoveCarriesAnEntryBetweenTrees)
{
    QuadTreeNode first(0.0f, 0.0f, 100.0f, 100.0f);
    QuadTreeNode second(0.0f, 0.0f, 100.0f, 100.0f);
    for (int i = 0; i < 10; ++i)
        first.Insert(At(i, 5.0f + float(i), 5.0f)); // all in the lower left
    first.Insert(At(20, 90.0f, 90.0f));
    std::vector<int> ids;
    // The square spans 93 to 97 and misses the entry at (90, 90), which is returned because its
    // leaf is met.
    first.QuerySquare(95.0f, 95.0f, 2.0f, ids);
    EXPECT_EQ(ids, std::vector<int>{20});

    QuadTreeNode::Move(90.0f, 90.0f, first, 10.0f, 10.0f, second, 20);
    ids.clear();
    first.QuerySquare(95.0f, 95.0f, 2.0f, ids);
    EXPECT_TRUE(ids.empty());
    second.QuerySquare(10.0f, 10.0f, 1.0f, ids);
    EXPECT_EQ(ids, std::vector<int>{20});
    // An entry the old tree never had is made anew.
    QuadTreeNode::Move(1.0f, 1.0f, first, 20.0f, 20.0f, second, 21);
    ids.clear();
    second.CollectEntityIds(ids);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int>{20, 21}));
}

TEST(QuadTreeTest, AnEntryIsReachedExactlyWhenASquareQueryReturnsIt)
{
    // A crowd deep enough to reach the deepest leaves, entries outside the bounds (routed to the
    // nearest leaves) and duplicates at one point.
    QuadTreeNode root(0.0f, 0.0f, 256.0f, 256.0f);
    int id = 0;
    // 576 entries, spanning x 20 to 89 and y 30 to 87.5.
    for (int i = 0; i < 24; ++i)
        for (int j = 0; j < 24; ++j)
            root.Insert(At(id++, 20.0f + 3.0f * float(i), 30.0f + 2.5f * float(j)));
    for (const auto& p : {std::pair{-40.0f, 10.0f}, {300.0f, 300.0f}, {128.0f, -5.0f}, {200.0f, 200.0f}})
        root.Insert(At(id++, p.first, p.second));
    root.Insert(At(id++, 200.0f, 200.0f));
    std::vector<QuadTreeEntry> entries;
    root.CollectEntries(entries);
    ASSERT_EQ(int(entries.size()), id);

    struct Square
    {
        float x, y, half;
    } squares[] = {{50.0f, 50.0f, 10.0f}, {0.0f, 0.0f, 4.0f},   {-30.0f, 12.0f, 15.0f}, {128.0f, 128.0f, 0.0f},
                   {260.0f, 260.0f, 50.0f}, {60.0f, 80.0f, 64.0f}, {128.0f, -20.0f, 16.0f}, {400.0f, 10.0f, 5.0f}};
    for (const Square& s : squares)
        for (const bool insideOnly : {false, true})
        {
            std::vector<int> returned;
            root.QuerySquare(s.x, s.y, s.half, returned, insideOnly);
            std::vector<int> reached;
            // The expected ids are worked out per entry. With insideOnly the entry must also lie
            // in the square, edges included: half 10 around 50 takes 40 and 60.
            for (const QuadTreeEntry& e : entries)
                if ((!insideOnly || (e.x >= s.x - s.half && e.x <= s.x + s.half && e.y >= s.y - s.half &&
                                     e.y <= s.y + s.half)) &&
                    root.ReachesLeafOf(e.x, e.y, s.x, s.y, s.half))
                    reached.push_back(e.id);
            // Both lists are sorted because the tree's visiting order is no part of the promise.
            std::sort(returned.begin(), returned.end());
            std::sort(reached.begin(), reached.end());
            EXPECT_EQ(reached, returned) << s.x << "," << s.y << " half " << s.half << " inside " << insideOnly;
        }
}
