// Level-weighted tables of spawnable database entries: items, magic modifiers, monster enhancements,
// traps and special rooms. An entry's weight is its full chance at its first level and falls linearly
// towards its last; a level's weight is the sum over the entries that hold it.
#pragma once

#include <array>
#include <memory>
#include <vector>

class DatabaseEntry;

namespace spawn
{
constexpr int kMaxLevel = 105; // the monster levels the tables cover; index 0 stays unused

// One spawnable entry in one table; each table owns its own records.
struct SpawnEntry
{
    DatabaseEntry* entry = nullptr; // not owned
    int minLevel = 0;
    int maxLevel = 0;
    float chance = 0.0f; // the weight at the first level ("SpawnChance")

    bool Holds(int level) const { return level >= minLevel && level <= maxLevel; }
    // The faded weight at a level of the range: the one formula that both the level sums and the
    // picks use, so that a pick's running sum meets the level's weight exactly.
    float ChanceAt(int level) const;
};

class SpawnTable
{
public:
    SpawnTable() = default;
    SpawnTable(const SpawnTable&) = delete;
    SpawnTable& operator=(const SpawnTable&) = delete;

    // Clamps the entry's range into 1..105 (written back), adds its weights and takes it.
    void AddEntry(std::unique_ptr<SpawnEntry> entry);
    void AddEntry(DatabaseEntry* entry, int minLevel, int maxLevel, float chance);
    // An entry by weight at the level (clamped into 1..105); none when the level weighs nothing.
    // Entries of no weight at the level are never picked.
    SpawnEntry* PickRandom(int level) const;
    // a or b in proportion to their weights at the level (1..105, not clamped).
    static SpawnTable* PickBetween(int level, SpawnTable* a, SpawnTable* b);
    bool IsEmpty() const { return entries.empty(); }
    float WeightAt(int level) const;
    // Entries deleted, weights zeroed.
    void Clear();
    // Of the entries derived from base that start at or below the level, the one that starts
    // highest (the first on a tie); none without a base.
    DatabaseEntry* FindBestDerived(int level, const DatabaseEntry* base) const;
    // Of the entries derived from base, not excluded, that start at or above the level, the one that
    // starts lowest (the first on a tie).
    DatabaseEntry* FindNextDerived(const std::vector<DatabaseEntry*>& excluded, int level,
                                   const DatabaseEntry* base) const;

    std::vector<std::unique_ptr<SpawnEntry>> entries; // in the order added
    std::array<float, kMaxLevel + 1> weights{};
    const DatabaseEntry* key = nullptr; // the base entry of a derived table
};

int ClampLevel(int level);
// The number of objects a spawn point yields: the minimum, plus one for each of the extra objects
// that a roll at 0.5 + percent / 200 grants; extra players raise both bounds.
int RollSpawnCount(int minimum, int maximum, int percent);
} // namespace spawn
