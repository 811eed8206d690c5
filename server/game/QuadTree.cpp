#include "server/game/QuadTree.h"

#include <algorithm>

QuadTreeNode::QuadTreeNode(float minX_, float minY_, float maxX_, float maxY_, int capacity_, int depth_,
                           int maxDepth_)
    : minX(minX_), minY(minY_), maxX(maxX_), maxY(maxY_), capacity(capacity_), depth(depth_), maxDepth(maxDepth_)
{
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
    for (QuadTreeEntry* entry : entries)
        delete entry;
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
    std::vector<QuadTreeEntry*> moving;
    moving.swap(entries);
    for (QuadTreeEntry* entry : moving)
        children[std::size_t(ChildIndexFor(entry->x, entry->y))]->Insert(entry);
}

void QuadTreeNode::Insert(QuadTreeEntry* entry)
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
    children[std::size_t(ChildIndexFor(entry->x, entry->y))]->Insert(entry);
    if (!entries.empty())
        Redistribute();
}

QuadTreeEntry* QuadTreeNode::Remove(float x, float y, int id, bool deleteEntry)
{
    QuadTreeNode* node = this;
    while (node->entries.empty() && !node->IsLeaf())
        node = node->children[std::size_t(node->ChildIndexFor(x, y))];
    auto it = std::find_if(node->entries.begin(), node->entries.end(),
                           [id](const QuadTreeEntry* e) { return e->id == id; });
    if (it == node->entries.end())
        return nullptr;
    QuadTreeEntry* entry = *it;
    node->entries.erase(it);
    if (deleteEntry)
    {
        delete entry;
        return nullptr;
    }
    return entry;
}

void QuadTreeNode::Move(float oldX, float oldY, QuadTreeNode& oldTree, float newX, float newY, QuadTreeNode& newTree,
                        int id)
{
    QuadTreeEntry* entry = oldTree.Remove(oldX, oldY, id, false);
    if (!entry)
    {
        entry = new QuadTreeEntry;
        entry->id = id;
    }
    entry->x = newX;
    entry->y = newY;
    newTree.Insert(entry);
}

void QuadTreeNode::QuerySquare(float x, float y, float halfSide, std::vector<int>& out) const
{
    if (!IsLeaf())
    {
        for (const QuadTreeNode* child : children)
            child->QuerySquare(x, y, halfSide, out);
        return;
    }
    if (x + halfSide < minX || x - halfSide > maxX || y + halfSide < minY || y - halfSide > maxY)
        return;
    for (const QuadTreeEntry* entry : entries)
        out.push_back(entry->id);
}

void QuadTreeNode::CollectEntityIds(std::vector<int>& out) const
{
    for (const QuadTreeEntry* entry : entries)
        out.push_back(entry->id);
    if (!IsLeaf())
        for (const QuadTreeNode* child : children)
            child->CollectEntityIds(out);
}
