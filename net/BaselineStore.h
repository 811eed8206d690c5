// The baselines of one connection's replicated records: the last version of each (kind, index) that
// a delta record is written or read against. Index -1 marks the records that exist once per
// connection (the own player, the player covenant, the game state, the client input, the player list).
#pragma once

#include <memory>
#include <vector>

class DeltaRecord;

class BaselineStore
{
public:
    // RemoveBaseline's wildcard kind: the entity is gone whatever its kind.
    static constexpr int kAnyKind = 8;

    BaselineStore() = default;
    BaselineStore(BaselineStore&&) noexcept = default;
    BaselineStore& operator=(BaselineStore&&) noexcept = default;

    // The baseline of (kind, index); null when there is none.
    const DeltaRecord* Find(int kind, int index) const;
    // Replaces the baseline of (kind, index) with record (taken; null stores an empty record).
    void Store(DeltaRecord* record, int kind, int index);
    // Deletes the first baseline of (kind, index); kAnyKind matches any kind of the index, but never
    // index -1.
    bool Remove(int kind, int index);
    bool HasIndex(int index) const;
    // Deletes every baseline whose index is not -1 and for which keep is false; calls removed with
    // each index deleted.
    template <class Keep, class Removed> void RemoveEntitiesUnless(Keep keep, Removed removed);
    void Clear() { m_entries.clear(); }
    size_t Size() const { return m_entries.size(); }

private:
    struct Release
    {
        void operator()(DeltaRecord* record) const;
    };
    struct Entry
    {
        int kind = 0;
        int index = -1;
        std::unique_ptr<DeltaRecord, Release> record;
    };
    std::vector<Entry> m_entries; // at most one per (kind, index), in the order stored
};

template <class Keep, class Removed> void BaselineStore::RemoveEntitiesUnless(Keep keep, Removed removed)
{
    for (size_t i = 0; i < m_entries.size();)
    {
        const int index = m_entries[i].index;
        if (index == -1 || keep(index))
        {
            ++i;
            continue;
        }
        m_entries.erase(m_entries.begin() + std::ptrdiff_t(i));
        removed(index);
    }
}
