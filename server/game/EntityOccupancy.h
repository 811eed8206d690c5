// The entities of the level index by destination, in buckets, for the two crowd queries of a tick: the
// obstacles of a path search and the free-place test. Both test destinations (and the obstacles'
// places too), yet the tree finds candidates by indexed place; the buckets find the few whose
// destination can pass, and a mirror of the tree's entries keeps only those the tree query would
// return, as often as it would return them. So the answers are the tree's.
//
// It lives for one Game::Update: rebuilt at its start from the trees and the entity table, kept up to
// date by every change of the trees, of a destination or of a radius, and not asked outside a tick
// (tests and set-up write destinations directly between ticks).
#pragma once

#include "core/WorldPos.h"
#include "server/game/QuadTree.h"

#include <vector>

class EntityBase;
class Game;

inline constexpr float kEdgeSearchMargin = 64.0f; // an edge query's room for the candidates' own radii

class EntityOccupancy
{
public:
    static constexpr float kBucketSize = 64.0f; // about a crowd's spacing: a free-place test walks a few
    static constexpr float kSlack = 1.0f;       // added to a reach or a box's side, for the rounding of a difference

    // The occupancy of the game under way, or null (outside its tick, or while another game's runs).
    static EntityOccupancy* For(const Game& game);

    // The trees a query of QueryLevelIndex asks (the centre's level, then its neighbours in turn), each
    // with the centre in its own coordinates, and the square.
    struct Square
    {
        static constexpr int kTrees = 9;
        const QuadTreeNode* tree[kTrees] = {};
        int level[kTrees] = {};
        float x[kTrees] = {};
        float y[kTrees] = {};
        int count = 0;
        float halfSide = 0.0f;
        bool insideOnly = false;
    };
    // Fills out with the candidates of the query of the square around centre (halfSide, insideOnly, as
    // QueryLevelIndex takes them) whose destinations can lie within hx, hy of centre, each once, and
    // the square with the trees it meets. False when it cannot tell: the caller asks the trees.
    bool Candidates(const WorldPos2& centre, float hx, float hy, float halfSide, bool insideOnly, Square& square,
                    std::vector<int>& out) const;
    // How often the query would return the id: its entries that the trees' queries reach.
    int TimesReturned(int id, const Square& square) const;
    // The largest radius of an entity found by destination.
    float MaxRadius() const { return m_maxRadius; }

    // The level index's changes.
    void EntryAdded(int level, const QuadTreeEntry& entry);
    void EntryRemoved(int level, const QuadTreeEntry& entry);
    // The id's entity, destination or radius may have changed.
    void Refresh(int id);
    // The trees were replaced: the rest of the tick asks the trees.
    void Stop();

    // Rebuilds it for the tick of the game and ends it when the tick ends.
    class Tick
    {
    public:
        explicit Tick(Game& game);
        ~Tick();
        Tick(const Tick&) = delete;
        Tick& operator=(const Tick&) = delete;

    private:
        bool m_started = false;
    };

private:
    struct Entry
    {
        int level = -1;
        float x = 0.0f;
        float y = 0.0f;
    };
    struct Record
    {
        std::vector<Entry> entries; // the id's entries in the trees, in any order
        int level = -1;             // the buckets' level, -1 for a stray
        int bucket = -1;
        int slot = -1; // in the bucket, or in the strays
        bool placed = false;
    };
    struct LevelBuckets
    {
        bool made = false;
        float minX = 0.0f;
        float minY = 0.0f;
        float maxX = 0.0f;
        float maxY = 0.0f;
        int columns = 0;
        int rows = 0;
        std::vector<std::vector<int>> buckets;
    };

    void Rebuild(Game& game);
    LevelBuckets* BucketsOf(int level);
    void Place(int id);
    void Unplace(int id);

    Game* m_game = nullptr;
    std::vector<Record> m_records; // by id
    std::vector<LevelBuckets> m_levels;
    // Found on every query: a destination outside its level's bounds, or on another level than some
    // entry of the id.
    std::vector<int> m_strays;
    float m_maxRadius = 0.0f;
    std::vector<QuadTreeEntry> m_scratch;
};

// A destination or radius written directly: tells the occupancy of the tick under way.
void NoteOccupancyChange(const EntityBase& entity);

#ifndef NDEBUG
class Entity;
// The checks of every answer against the tree's, in builds with assertions: a difference ends the
// program with both answers in the log. Both lists are sorted in place.
void CheckSameCandidates(const char* query, std::vector<Entity*>& occupancy, std::vector<Entity*>& tree);
void CheckSameAnswer(const char* query, bool occupancy, bool tree);
#endif
