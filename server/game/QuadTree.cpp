#include "server/game/QuadTree.h"

#include <algorithm>

QuadTreeNode::QuadTreeNode(float minX_, float minY_, float maxX_, float maxY_, int capacity_, int depth_,
                           int maxDepth_)
    : minX(minX_), minY(minY_), maxX(maxX_), maxY(maxY_), capacity(capacity_), depth(depth_), maxDepth(maxDepth_)
{
    // A leaf's room from the start: entities walking from leaf to leaf never grow it (only a leaf at
    // the deepest level can hold more).
    entries.reserve(std::size_t(std::max(capacity, 1)));
}

QuadTreeNode::~QuadTreeNode()
{
    Destroy();
}

void QuadTreeNode::Destroy()
{
    for (QuadTreeNode*& child : children)
    {
        delete child;
        child = nullptr;
    }
    entries.clear();
}

int QuadTreeNode::ChildIndexFor(float x, float y) const
{
    const float mx = (minX + maxX) * 0.5f;
    const float my = (minY + maxY) * 0.5f;
    if (x < mx)
        return y < my ? 2 : 0;
    return y < my ? 3 : 1;
}

void QuadTreeNode::Split()
{
    const float mx = (minX + maxX) * 0.5f;
    const float my = (minY + maxY) * 0.5f;
    children[0] = new QuadTreeNode(minX, my, mx, maxY, capacity, depth + 1, maxDepth);
    children[1] = new QuadTreeNode(mx, my, maxX, maxY, capacity, depth + 1, maxDepth);
    children[2] = new QuadTreeNode(minX, minY, mx, my, capacity, depth + 1, maxDepth);
    children[3] = new QuadTreeNode(mx, minY, maxX, my, capacity, depth + 1, maxDepth);
}

void QuadTreeNode::Redistribute()
{
    std::vector<QuadTreeEntry> moving;
    moving.swap(entries);
    for (const QuadTreeEntry& entry : moving)
        children[std::size_t(ChildIndexFor(entry.x, entry.y))]->Insert(entry);
}

void QuadTreeNode::Insert(const QuadTreeEntry& entry)
{
    if (IsLeaf())
    {
        if (int(entries.size()) + 1 < capacity || depth >= maxDepth)
        {
            entries.push_back(entry);
            return;
        }
        Split();
    }
    children[std::size_t(ChildIndexFor(entry.x, entry.y))]->Insert(entry);
    if (!entries.empty())
        Redistribute();
}

bool QuadTreeNode::Remove(float x, float y, int id, QuadTreeEntry* taken)
{
    QuadTreeNode* node = this;
    while (node->entries.empty() && !node->IsLeaf())
        node = node->children[std::size_t(node->ChildIndexFor(x, y))];
    auto it = std::find_if(node->entries.begin(), node->entries.end(),
                           [id](const QuadTreeEntry& e) { return e.id == id; });
    if (it == node->entries.end())
        return false;
    if (taken)
        *taken = *it;
    node->entries.erase(it);
    return true;
}

void QuadTreeNode::Move(float oldX, float oldY, QuadTreeNode& oldTree, float newX, float newY, QuadTreeNode& newTree,
                        int id)
{
    // An entry the old tree lacks is made anew.
    oldTree.Remove(oldX, oldY, id);
    newTree.Insert(QuadTreeEntry{id, newX, newY});
}

void QuadTreeNode::QuerySquare(float x, float y, float halfSide, std::vector<int>& out, bool insideOnly) const
{
    // A leaf inside a node lies within the node's bounds: a node the square misses holds no leaf it
    // meets, so skipping it changes neither the ids nor their order.
    if (!MeetsSquare(x, y, halfSide))
        return;
    if (!IsLeaf())
    {
        for (const QuadTreeNode* child : children)
            child->QuerySquare(x, y, halfSide, out, insideOnly);
        return;
    }
    for (const QuadTreeEntry& entry : entries)
        if (!insideOnly ||
            (entry.x >= x - halfSide && entry.x <= x + halfSide && entry.y >= y - halfSide && entry.y <= y + halfSide))
            out.push_back(entry.id);
}

void QuadTreeNode::CollectEntityIds(std::vector<int>& out) const
{
    for (const QuadTreeEntry& entry : entries)
        out.push_back(entry.id);
    if (!IsLeaf())
        for (const QuadTreeNode* child : children)
            child->CollectEntityIds(out);
}

void QuadTreeNode::CollectEntries(std::vector<QuadTreeEntry>& out) const
{
    out.insert(out.end(), entries.begin(), entries.end());
    if (!IsLeaf())
        for (const QuadTreeNode* child : children)
            child->CollectEntries(out);
}

bool QuadTreeNode::ReachesLeafOf(float ex, float ey, float x, float y, float halfSide) const
{
    // Insert, Redistribute and Remove all go down by ChildIndexFor, so this is the leaf holding it.
    const QuadTreeNode* node = this;
    while (node->MeetsSquare(x, y, halfSide))
    {
        if (node->IsLeaf())
            return true;
        node = node->children[std::size_t(node->ChildIndexFor(ex, ey))];
    }
    return false;
}
