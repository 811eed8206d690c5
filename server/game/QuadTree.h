// The spatial index of one level: a quadtree of entity ids at local positions. Leaves split when they
// fill; queries test only leaves and leave exact distances to the caller.
#pragma once

#include <array>
#include <vector>

struct QuadTreeEntry
{
    int id = -1;
    float x = 0.0f;
    float y = 0.0f;
};

class QuadTreeNode
{
public:
    static constexpr int kCapacity = 10; // a leaf holds at most capacity - 1 entries above the deepest level
    static constexpr int kMaxDepth = 4;  // entries at one point stop splitting here

    QuadTreeNode(float minX, float minY, float maxX, float maxY, int capacity = kCapacity, int depth = 0,
                 int maxDepth = kMaxDepth);
    ~QuadTreeNode();
    QuadTreeNode(const QuadTreeNode&) = delete;
    QuadTreeNode& operator=(const QuadTreeNode&) = delete;

    void Insert(const QuadTreeEntry& entry);
    // 0 = upper left, 1 = upper right, 2 = lower left, 3 = lower right; midlines go up and right.
    int ChildIndexFor(float x, float y) const;
    void Split();
    void Redistribute();
    // Takes out the entry of the id, found by descending towards x, y, and copies it to taken when
    // given; false when not found.
    bool Remove(float x, float y, int id, QuadTreeEntry* taken = nullptr);
    // Takes the entry out of the old tree (a new one when it is missing) and puts it into the new tree.
    static void Move(float oldX, float oldY, QuadTreeNode& oldTree, float newX, float newY, QuadTreeNode& newTree,
                     int id);
    // Appends the ids of every entry held by a leaf that meets the square around x, y; with insideOnly
    // only those whose own point lies in the square (a query by positions, which can never take the others).
    void QuerySquare(float x, float y, float halfSide, std::vector<int>& out, bool insideOnly = false) const;
    void CollectEntityIds(std::vector<int>& out) const;
    void CollectEntries(std::vector<QuadTreeEntry>& out) const;
    // Whether QuerySquare looks into this node at all.
    bool MeetsSquare(float x, float y, float halfSide) const
    {
        return !(x + halfSide < minX || x - halfSide > maxX || y + halfSide < minY || y - halfSide > maxY);
    }
    // Whether QuerySquare reaches the leaf that holds an entry at ex, ey: the nodes on its way down all
    // meet the square.
    bool ReachesLeafOf(float ex, float ey, float x, float y, float halfSide) const;
    float MinX() const { return minX; }
    float MinY() const { return minY; }
    float MaxX() const { return maxX; }
    float MaxY() const { return maxY; }
    void Destroy();

    bool IsLeaf() const { return !children[0]; }
    int GetCount() const { return int(entries.size()); }
    int GetDepth() const { return depth; }
    const QuadTreeNode* GetChild(int index) const { return children[std::size_t(index)]; }

private:
    float minX, minY, maxX, maxY;
    std::array<QuadTreeNode*, 4> children{};
    std::vector<QuadTreeEntry> entries; // by value: a query walks them without chasing pointers
    int capacity;
    int depth;
    int maxDepth;
};
