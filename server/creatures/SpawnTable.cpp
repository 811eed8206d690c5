/*
 * Fills and queries level-weighted spawn tables. AddEntry bounds a record's level range, adds its
 * faded chance to a sum kept per level and stores the record, so a pick can read a level's total
 * without a pass over the entries. PickRandom then walks the entries in the order they were added,
 * while the searches for derived entries go by starting level and ignore chance. Entries and sums
 * must change together.
 */
#include "server/creatures/SpawnTable.h"

#include "content/DatabaseEntry.h"
#include "core/Random.h"
#include "gamedata/GameData.h"
#include "server/Game.h"

#include <algorithm>

namespace spawn
{
int ClampLevel(int level)
{
    return std::clamp(level, 1, kMaxLevel);
}

// The divisor is the number of levels in the range, so the last level keeps some weight: chance
// 100 over 10..14 gives 100 at 10, 60 at 12 and 20 at 14.
float SpawnEntry::ChanceAt(int level) const
{
    return chance * (1.0f - float(level - minLevel) / float(maxLevel - minLevel + 1));
}

void SpawnTable::AddEntry(std::unique_ptr<SpawnEntry> entry)
{
    if (!entry)
        return;
    SpawnEntry& e = *entry;
    // maxLevel is bounded first because it is the upper limit for minLevel; a reversed range of
    // 20..10 becomes 10..10.
    e.maxLevel = ClampLevel(e.maxLevel);
    e.minLevel = std::clamp(e.minLevel, 1, e.maxLevel);
    for (int level = e.minLevel; level <= e.maxLevel; ++level)
        weights[std::size_t(level)] += e.ChanceAt(level);
    entries.push_back(std::move(entry));
}

void SpawnTable::AddEntry(DatabaseEntry* entry, int minLevel, int maxLevel, float chance)
{
    auto record = std::make_unique<SpawnEntry>();
    record->entry = entry;
    record->minLevel = minLevel;
    record->maxLevel = maxLevel;
    record->chance = chance;
    AddEntry(std::move(record));
}

float SpawnTable::WeightAt(int level) const
{
    return level >= 0 && level <= kMaxLevel ? weights[std::size_t(level)] : 0.0f;
}

SpawnEntry* SpawnTable::PickRandom(int level) const
{
    level = ClampLevel(level);
    const float total = weights[std::size_t(level)];
    if (!(total > 0.0f))
        return nullptr;
    // Without a generator the draw is 0 and the first entry with weight wins.
    const float r = (g_random ? g_random->Float(0) : 0.0f) * total;
    float sum = 0.0f;
    SpawnEntry* last = nullptr;
    for (const auto& entry : entries)
    {
        if (!entry->Holds(level))
            continue;
        const float chance = entry->ChanceAt(level);
        sum += chance;
        if (!(chance > 0.0f))
            continue;
        last = entry.get();
        if (sum >= r)
            return last;
    }
    return last; // only when rounding left the sum a hair below the draw
}

SpawnTable* SpawnTable::PickBetween(int level, SpawnTable* a, SpawnTable* b)
{
    const float wa = a ? a->WeightAt(level) : 0.0f;
    const float wb = b ? b->WeightAt(level) : 0.0f;
    const float r = (g_random ? g_random->Float(0) : 0.0f) * (wa + wb);
    // When neither table weighs anything the draw is 0 and b is returned, which may be null.
    return r < wa ? a : b;
}

void SpawnTable::Clear()
{
    entries.clear();
    weights.fill(0.0f);
}

DatabaseEntry* SpawnTable::FindBestDerived(int level, const DatabaseEntry* base) const
{
    if (!base)
        return nullptr;
    const SpawnEntry* best = nullptr;
    // maxLevel is not checked, so an entry for 10..20 still qualifies at level 50.
    for (const auto& e : entries)
        if (e->minLevel <= level && DatabaseEntry::DerivesFrom(e->entry, base) &&
            (!best || e->minLevel > best->minLevel))
            best = e.get();
    return best ? best->entry : nullptr;
}

DatabaseEntry* SpawnTable::FindNextDerived(const std::vector<DatabaseEntry*>& excluded, int level,
                                           const DatabaseEntry* base) const
{
    if (!base)
        return nullptr;
    const SpawnEntry* best = nullptr;
    for (const auto& e : entries)
        if (e->minLevel >= level && DatabaseEntry::DerivesFrom(e->entry, base) &&
            std::find(excluded.begin(), excluded.end(), e->entry) == excluded.end() &&
            (!best || e->minLevel < best->minLevel))
            best = e.get();
    return best ? best->entry : nullptr;
}

int RollSpawnCount(int minimum, int maximum, int percent)
{
    const int players = g_game ? g_game->GetNumActivePlayers() : 0;
    if (players > 1 && g_random && g_gameData)
    {
        const float k = g_gameData->ExtraItemsPerExtraPlayer * float(players - 1);
        minimum += g_random->RoundProbabilistic(float(minimum) * k);
        maximum += g_random->RoundProbabilistic(float(maximum) * k);
    }
    // Percent 0 gives p 0.5, 100 gives 1 and -100 gives 0. Bounds of 2 and 6 make four rolls on
    // top of the 2.
    const float p = 0.5f + float(percent) / 200.0f;
    int result = minimum;
    for (int i = minimum; i < maximum; ++i)
        if (p > 0.0f && g_random && g_random->Float(0) < p)
            ++result;
    return result;
}
} // namespace spawn
