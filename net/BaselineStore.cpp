/*
 * Keeps the records in one flat vector searched from the front, where each entry owns its record
 * and hands it back to the DeltaRecord pool when erased.
 */
#include "net/BaselineStore.h"

#include "core/DeltaRecord.h"

#include <algorithm>

void BaselineStore::Release::operator()(DeltaRecord* record) const
{
    DeltaRecord::ReleaseToPool(record);
}

const DeltaRecord* BaselineStore::Find(int kind, int index) const
{
    for (const Entry& entry : m_entries)
        if (entry.kind == kind && entry.index == index)
            return entry.record.get();
    return nullptr;
}

void BaselineStore::Store(DeltaRecord* record, int kind, int index)
{
    // Removing first keeps one entry per pair and releases the old record, so pointers to it from
    // Find end here.
    Remove(kind, index);
    Entry entry;
    entry.kind = kind;
    entry.index = index;
    entry.record.reset(record ? record : DeltaRecord::Acquire());
    m_entries.push_back(std::move(entry));
}

bool BaselineStore::Remove(int kind, int index)
{
    auto found = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) {
        // Index 7 with kAnyKind matches an entry of kind 3; index -1 needs the exact kind.
        return e.index == index && (e.kind == kind || (kind == kAnyKind && index != -1));
    });
    if (found == m_entries.end())
        return false;
    m_entries.erase(found);
    return true;
}

bool BaselineStore::HasIndex(int index) const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.index == index; });
}
