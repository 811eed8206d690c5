/*
 * Sorts entity ids by gridPosition into square buckets per level and answers box queries by
 * walking the few buckets a box touches. Tick rebuilds the one shared occupancy and then publishes
 * it through g_occupancyGame and the position listener; its destructor withdraws both. Each later
 * change ends in Refresh, which takes the id out of its list and files it again, either in a
 * bucket or among the strays that every completed query adds. Candidates gives a superset and
 * fills a Square, which TimesReturned then needs to count how often the trees would return an id.
 */
#include "server/game/EntityOccupancy.h"

#include "core/WorldLayout.h"
#include "gamedata/GridPositionListener.h"
#include "server/Game.h"
#include "server/game/Entity.h"
#include "server/game/LevelState.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{
constexpr int kLevelDirections = 8;
constexpr int kMaxBucketsPerSide = 4096; // a level this many buckets wide finds everything as strays

// One tick runs at a time: one occupancy serves whichever game is in its tick, and the game needs no
// member for it.
EntityOccupancy g_occupancy;
Game* g_occupancyGame = nullptr;

// Compares representations, not values: 0.0f and -0.0f differ, while a NaN equals a NaN of the
// same bits.
bool SameBits(float a, float b)
{
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

void OnGridPositionSet(EntityBase& entity)
{
    NoteOccupancyChange(entity);
}
} // namespace

EntityOccupancy* EntityOccupancy::For(const Game& game)
{
    return g_occupancyGame == &game ? &g_occupancy : nullptr;
}

EntityOccupancy::Tick::Tick(Game& game)
{
    // A Tick inside another leaves m_started false, so its destructor does not end the outer one's
    // occupancy.
    if (g_occupancyGame)
        return;
    // The rebuild comes before publishing: until g_occupancyGame is set, For gives null and
    // NoteOccupancyChange does nothing.
    g_occupancy.Rebuild(game);
    g_occupancyGame = &game;
    g_gridPositionListener = &OnGridPositionSet;
    m_started = true;
}

EntityOccupancy::Tick::~Tick()
{
    if (m_started)
        g_occupancy.Stop();
}

void EntityOccupancy::Stop()
{
    // Only the occupancy that is published may withdraw the globals. A second call finds both
    // pointers null and changes nothing, so Tick's destructor may follow an earlier Stop. The
    // records and buckets stay filled until the next Rebuild.
    if (g_occupancyGame != m_game)
        return;
    g_occupancyGame = nullptr;
    g_gridPositionListener = nullptr;
    m_game = nullptr;
}

void EntityOccupancy::Rebuild(Game& game)
{
    // Last tick's records say which buckets hold ids, so only those are cleared and the vectors
    // keep their memory. This has to run before any LevelBuckets is replaced below, while
    // record.level and record.bucket still index the old layout.
    for (Record& record : m_records)
    {
        if (record.placed && record.level >= 0)
            m_levels[std::size_t(record.level)].buckets[std::size_t(record.bucket)].clear();
        record.entries.clear();
        record.placed = false;
        record.level = -1;
    }
    m_records.resize(std::size_t(Game::kEntitySlots));
    m_strays.clear();
    // Reset only here; Place can only raise it. After an entity shrinks or goes, it may be too
    // large for the rest of the tick, but not too small for the placed ids.
    m_maxRadius = 0.0f;
    m_game = &game;

    const int levels = int(game.levelStates.size());
    if (int(m_levels.size()) < levels)
        m_levels.resize(std::size_t(levels));
    // Runs over m_levels, which never shrinks, and not just over this game's levels, so buckets
    // kept from a game with more levels are checked too.
    for (int level = 0; level < int(m_levels.size()); ++level)
    {
        LevelBuckets& buckets = m_levels[std::size_t(level)];
        const LevelState* state = game.GetLevelState(level);
        // A level made anew with other bounds gets new buckets.
        if (buckets.made && (!state || !SameBits(buckets.minX, state->quadTree.MinX()) ||
                             !SameBits(buckets.minY, state->quadTree.MinY()) ||
                             !SameBits(buckets.maxX, state->quadTree.MaxX()) ||
                             !SameBits(buckets.maxY, state->quadTree.MaxY())))
            buckets = LevelBuckets{};
        if (!state)
            continue;
        m_scratch.clear();
        state->quadTree.CollectEntries(m_scratch);
        for (const QuadTreeEntry& entry : m_scratch)
            if (entry.id >= 0 && entry.id < Game::kEntitySlots)
                m_records[std::size_t(entry.id)].entries.push_back(Entry{level, entry.x, entry.y});
    }
    // A separate pass, because Place needs the id's entries from all levels to tell whether it is
    // a stray.
    for (int id = 0; id < Game::kEntitySlots; ++id)
        Place(id);
}

// Makes a level's buckets on first use. Null means no such level or a size that cannot be
// bucketed, and Place then files the id as a stray. May resize m_levels, which invalidates
// pointers from earlier calls.
EntityOccupancy::LevelBuckets* EntityOccupancy::BucketsOf(int level)
{
    const LevelState* state = m_game ? m_game->GetLevelState(level) : nullptr;
    if (!state)
        return nullptr;
    if (level >= int(m_levels.size()))
        m_levels.resize(std::size_t(level) + 1);
    LevelBuckets& b = m_levels[std::size_t(level)];
    if (!b.made)
    {
        // Set before the size is judged, so a level with unusable bounds keeps zero columns and is
        // not tried again.
        b.made = true;
        b.minX = state->quadTree.MinX();
        b.minY = state->quadTree.MinY();
        b.maxX = state->quadTree.MaxX();
        b.maxY = state->quadTree.MaxY();
        // A part bucket at the far edge counts as a whole one: a width of 1000 gives 1000 / 64 =
        // 15.6, so 16 columns.
        const float columns = std::ceil((b.maxX - b.minX) / kBucketSize);
        const float rows = std::ceil((b.maxY - b.minY) / kBucketSize);
        // Checked as floats before the conversion to int. A NaN fails the comparisons and an
        // infinity exceeds the limit, so neither is converted.
        if (columns >= 1.0f && rows >= 1.0f && columns <= float(kMaxBucketsPerSide) &&
            rows <= float(kMaxBucketsPerSide))
        {
            b.columns = int(columns);
            b.rows = int(rows);
            b.buckets.assign(std::size_t(b.columns) * std::size_t(b.rows), {});
        }
    }
    return b.columns > 0 ? &b : nullptr;
}

// The id must not be placed already: nothing here checks, and a second call would list it twice.
// Refresh calls Unplace first, and Rebuild starts with all records unplaced.
void EntityOccupancy::Place(int id)
{
    Record& record = m_records[std::size_t(id)];
    const Entity* entity = m_game->GetEntity(id);
    if (record.entries.empty() || !entity)
        return;
    record.placed = true;
    m_maxRadius = std::max(m_maxRadius, entity->radius);
    const WorldPos2& at = entity->gridPosition;
    // One entry on another level makes the id a stray. A query may meet that entry's tree without
    // meeting the destination's level, and would then never walk the bucket.
    const bool oneLevel = std::all_of(record.entries.begin(), record.entries.end(),
                                      [&](const Entry& e) { return e.level == at.cell; });
    const LevelBuckets* b = oneLevel ? BucketsOf(at.cell) : nullptr;
    // The minimum side belongs to the level and the maximum does not. A NaN coordinate fails the
    // test and leads to the strays.
    if (b && at.x >= b->minX && at.x < b->maxX && at.y >= b->minY && at.y < b->maxY)
    {
        // With minX 0, x = 130 gives 130 / 64 = 2.03, so column 2; in row 1 of a level 16 columns
        // wide that is bucket 1 * 16 + 2 = 18. The min keeps a quotient rounded up at the far edge
        // inside the last column.
        const int column = std::min(int((at.x - b->minX) / kBucketSize), b->columns - 1);
        const int row = std::min(int((at.y - b->minY) / kBucketSize), b->rows - 1);
        std::vector<int>& bucket = m_levels[std::size_t(at.cell)].buckets[std::size_t(row * b->columns + column)];
        record.level = at.cell;
        record.bucket = row * b->columns + column;
        record.slot = int(bucket.size());
        bucket.push_back(id);
        return;
    }
    record.level = -1;
    record.slot = int(m_strays.size());
    m_strays.push_back(id);
}

// Finds the id by what its record stored, not by the entity, so it works after the entity has
// moved or left the table.
void EntityOccupancy::Unplace(int id)
{
    Record& record = m_records[std::size_t(id)];
    if (!record.placed)
        return;
    std::vector<int>& list =
        record.level >= 0 ? m_levels[std::size_t(record.level)].buckets[std::size_t(record.bucket)] : m_strays;
    // The last id fills the gap, so removal takes constant time but changes the order. Taking 5
    // out of {5, 8, 9} gives {9, 8}, and the record of 9 must get slot 0 or its own removal would
    // hit the wrong place.
    const int last = list.back();
    list[std::size_t(record.slot)] = last;
    m_records[std::size_t(last)].slot = record.slot;
    list.pop_back();
    record.placed = false;
    record.level = -1;
}

// Safe to call when nothing changed. An id whose entity or last entry is gone stays unplaced.
void EntityOccupancy::Refresh(int id)
{
    if (!m_game || id < 0 || id >= Game::kEntitySlots)
        return;
    Unplace(id);
    Place(id);
}

void EntityOccupancy::EntryAdded(int level, const QuadTreeEntry& entry)
{
    if (!m_game || entry.id < 0 || entry.id >= Game::kEntitySlots)
        return;
    m_records[std::size_t(entry.id)].entries.push_back(Entry{level, entry.x, entry.y});
    // A further entry can change where the id belongs: the first one places it, and one on another
    // level turns it into a stray.
    Refresh(entry.id);
}

void EntityOccupancy::EntryRemoved(int level, const QuadTreeEntry& entry)
{
    if (!m_game || entry.id < 0 || entry.id >= Game::kEntitySlots)
        return;
    std::vector<Entry>& entries = m_records[std::size_t(entry.id)].entries;
    // The tree took one entry of the id at that point; any one of equal entries is the same.
    const auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) {
        return e.level == level && SameBits(e.x, entry.x) && SameBits(e.y, entry.y);
    });
    // Order among the entries does not matter, so the last one fills the hole. Without a match the
    // mirror stays as it is.
    if (it != entries.end())
    {
        *it = entries.back();
        entries.pop_back();
    }
    Refresh(entry.id);
}

// On false, out and square may be partly filled and must not be used.
bool EntityOccupancy::Candidates(const WorldPos2& centre, float hx, float hy, float halfSide, bool insideOnly,
                                 Square& square, std::vector<int>& out) const
{
    out.clear();
    square = Square{};
    square.halfSide = halfSide;
    square.insideOnly = insideOnly;
    if (!m_game || !std::isfinite(centre.x) || !std::isfinite(centre.y) || !std::isfinite(hx) ||
        !std::isfinite(hy) || !m_game->GetLevelState(centre.cell))
        return false;
    for (int query = 0; query < Square::kTrees; ++query)
    {
        // As QueryLevelIndex: the own level, then the neighbours; the centre in each level's frame is
        // the one a distance or box test of a destination there takes too.
        const int level = query == 0 ? centre.cell
                                     : (g_worldLayout ? g_worldLayout->GetLevelNeighbor(centre.cell, query - 1) : -1);
        const LevelState* state = m_game->GetLevelState(level);
        if (!state)
            continue;
        if (state->levelIndex != level)
            return false;
        WorldPos2 local = centre;
        if (local.cell != state->levelIndex)
            local.ChangeCell(state->levelIndex);
        // A tree clear of the square would return nothing, so neither the tree nor its buckets
        // join the query.
        if (!state->quadTree.MeetsSquare(local.x, local.y, halfSide))
            continue;
        // A level met twice takes two places here, so TimesReturned counts its entries once per
        // query, as asking the tree twice would.
        const int at = square.count++;
        // A bare pointer into the game's level state: the square is usable only as long as that
        // tree exists.
        square.tree[at] = &state->quadTree;
        square.level[at] = level;
        square.x[at] = local.x;
        square.y[at] = local.y;
        // One frame per level: a level asked twice gives its candidates once.
        if (std::find(square.level, square.level + at, level) != square.level + at)
            continue;
        // No buckets were made for this level, so any destinations on it are among the strays
        // added at the end.
        if (level >= int(m_levels.size()) || m_levels[std::size_t(level)].columns <= 0)
            continue;
        const LevelBuckets& b = m_levels[std::size_t(level)];
        if (!std::isfinite(local.x) || !std::isfinite(local.y))
            return false;
        // The bucket of a coordinate, as Place takes it, is monotonic in it: the clamped range holds
        // every bucket between the two sides.
        const auto index = [](float v, float min, float max, int count) {
            // Values beyond the bounds, infinities included, go to the first or last bucket and
            // are never converted to int. A box wholly outside thus still walks an edge bucket,
            // which only adds candidates.
            if (!(v >= min))
                return 0;
            if (v >= max)
                return count - 1;
            return std::min(int((v - min) / kBucketSize), count - 1);
        };
        // With minX 0, local.x = 100 and hx = 40, the sides 60 and 140 fall in columns 0 and 2, so
        // columns 0 to 2 are walked.
        const int x0 = index(local.x - hx, b.minX, b.maxX, b.columns);
        const int x1 = index(local.x + hx, b.minX, b.maxX, b.columns);
        const int y0 = index(local.y - hy, b.minY, b.maxY, b.rows);
        const int y1 = index(local.y + hy, b.minY, b.maxY, b.rows);
        for (int row = y0; row <= y1; ++row)
            for (int column = x0; column <= x1; ++column)
            {
                const std::vector<int>& bucket = b.buckets[std::size_t(row * b.columns + column)];
                out.insert(out.end(), bucket.begin(), bucket.end());
            }
    }
    // An id is in one bucket or in the strays, never both, so no id appears twice in out.
    out.insert(out.end(), m_strays.begin(), m_strays.end());
    return true;
}

int EntityOccupancy::TimesReturned(int id, const Square& square) const
{
    if (id < 0 || id >= Game::kEntitySlots || id >= int(m_records.size()))
        return 0;
    const float half = square.halfSide;
    int times = 0;
    // Counts pairs of entry and query: two entries on a level that the square holds twice can give
    // 4. Zero means the trees would not return the id at all.
    for (const Entry& e : m_records[std::size_t(id)].entries)
        for (int query = 0; query < square.count; ++query)
        {
            if (e.level != square.level[query])
                continue;
            const float x = square.x[query];
            const float y = square.y[query];
            // All four sides are inclusive: an entry exactly at x + half passes.
            if (square.insideOnly && !(e.x >= x - half && e.x <= x + half && e.y >= y - half && e.y <= y + half))
                continue;
            if (square.tree[query]->ReachesLeafOf(e.x, e.y, x, y, half))
                ++times;
        }
    return times;
}

void NoteOccupancyChange(const EntityBase& entity)
{
    EntityOccupancy* occupancy = g_occupancyGame ? EntityOccupancy::For(*g_occupancyGame) : nullptr;
    if (!occupancy || entity.entityId < 0 || entity.entityId >= Game::kEntitySlots)
        return;
    // Only the object that the game's table holds under this id counts; a copy carrying the same
    // entityId is ignored.
    if (static_cast<const EntityBase*>(g_occupancyGame->GetEntity(entity.entityId)) == &entity)
        occupancy->Refresh(entity.entityId);
}

#ifndef NDEBUG
void CheckSameCandidates(const char* query, std::vector<Entity*>& occupancy, std::vector<Entity*>& tree)
{
    // Sorting by pointer makes the order irrelevant but keeps repeats: {a, b, a} equals {a, a, b}
    // and differs from {a, b}.
    std::sort(occupancy.begin(), occupancy.end());
    std::sort(tree.begin(), tree.end());
    if (occupancy == tree)
        return;
    std::fprintf(stderr, "%s: the occupancy found %zu candidates, the level index %zu\n", query, occupancy.size(),
                 tree.size());
    std::abort();
}

// Compares only the yes or no, so answers that agree for different reasons pass.
void CheckSameAnswer(const char* query, bool occupancy, bool tree)
{
    if (occupancy == tree)
        return;
    std::fprintf(stderr, "%s: the occupancy answered %d, the level index %d\n", query, int(occupancy), int(tree));
    std::abort();
}
#endif
