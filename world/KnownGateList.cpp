/*
 * Keeps gate flags looked up by level and difficulty, and turns them into a save form and a
 * message form and back. Discovering, reading, merging and flag writing first fill the list from
 * g_world through EnsureInitialised; from then on Set changes a record in place or appends one, so
 * positions hold until Clear. The message form depends on those positions, while the save form and
 * merging match records by their two keys.
 */
#include "world/KnownGateList.h"

#include <utility>

#include "core/DeltaRecord.h"
#include "core/MessageBuffer.h"
#include "world/World.h"
#include "world/level/Level.h"

#include <cstdint>

namespace
{
// A stored record: level and difficulty as 32-bit ints and the flag as a 32-bit bool.
constexpr int64_t kStoredRecordBits = 3 * 32;
} // namespace

void KnownGateList::Clear()
{
    m_records.clear();
    m_initialised = false;
}

void KnownGateList::InitFromWorld()
{
    Clear();
    if (!g_world)
        return;
    const int difficulty = g_world->difficulty;
    for (int i = 0; i < g_world->LevelCount(); ++i)
    {
        const Level* level = g_world->GetLevel(i);
        if (!level || !level->hasSpawnGate)
            continue;
        m_records.push_back(
            std::make_unique<KnownGateRecord>(KnownGateRecord{level->index, false, difficulty}));
        m_initialised = true;
    }
}

// While the flag is unset this starts from a cleared list, so records that Set added before are
// dropped.
void KnownGateList::EnsureInitialised()
{
    if (!m_initialised)
        InitFromWorld();
}

KnownGateRecord* KnownGateList::Find(int level, int difficulty)
{
    return const_cast<KnownGateRecord*>(std::as_const(*this).Find(level, difficulty));
}

const KnownGateRecord* KnownGateList::Find(int level, int difficulty) const
{
    for (const auto& record : m_records)
        if (record->level == level && record->difficulty == difficulty)
            return record.get();
    return nullptr;
}

void KnownGateList::Discover(int level, int difficulty)
{
    // Filled first: filling it later would start from a cleared list and forget the find.
    EnsureInitialised();
    Set(level, difficulty, true);
}

// Records are held by pointer, so the returned address stays valid while later calls grow the
// vector; Clear ends it.
KnownGateRecord* KnownGateList::Set(int level, int difficulty, bool known)
{
    if (KnownGateRecord* record = Find(level, difficulty))
    {
        record->known = known;
        return record;
    }
    m_records.push_back(std::make_unique<KnownGateRecord>(KnownGateRecord{level, known, difficulty}));
    return m_records.back().get();
}

void KnownGateList::Write(MessageBuffer& buffer) const
{
    buffer.WriteInt(int(m_records.size()), 32);
    for (const auto& record : m_records)
    {
        buffer.WriteInt(record->level, 32);
        buffer.WriteInt(record->difficulty, 32);
        buffer.WriteBool(record->known);
    }
}

bool KnownGateList::Read(MessageBuffer& buffer)
{
    EnsureInitialised();
    const int count = buffer.ReadInt(32);
    // The product is taken in 64 bits, so a huge count cannot overflow it. Three records need 3 *
    // 96 = 288 bits; with 287 left, none is read.
    if (count < 0 || int64_t(count) * kStoredRecordBits > buffer.RemainingBits())
        return false;
    for (int i = 0; i < count; ++i)
    {
        const int level = buffer.ReadInt(32);
        const int difficulty = buffer.ReadInt(32);
        const bool known = buffer.ReadBool();
        // When the data holds the same level and difficulty twice, the later flag wins.
        Set(level, difficulty, known);
    }
    return true;
}

void KnownGateList::WriteKnownFlags(MessageBuffer& buffer)
{
    EnsureInitialised();
    const bool delta = buffer.DeltaActive();
    // Outside delta mode no count is written, so the reader has to rely on the length of its own
    // list.
    if (delta)
        buffer.delta->BeginArrayWrite(int(m_records.size()));
    for (const auto& record : m_records)
        buffer.WriteBool(record->known);
    if (delta)
        buffer.delta->EndNested();
}

void KnownGateList::ReadKnownFlags(MessageBuffer& buffer)
{
    EnsureInitialised();
    const bool delta = buffer.DeltaActive();
    // The delta record bounds its array counts by what the message holds.
    const int count = delta ? buffer.delta->BeginArrayRead() : int(m_records.size());
    for (int i = 0; i < count; ++i)
    {
        const bool known = buffer.ReadBool();
        // With 5 flags for 3 records the last two are still taken off the buffer, so what follows
        // is read from the right place.
        if (i < int(m_records.size()))
            m_records[size_t(i)]->known = known;
    }
    if (delta)
        buffer.delta->EndNested();
}

void KnownGateList::MergeKnownFlags(const std::vector<std::unique_ptr<KnownGateRecord>>& other)
{
    EnsureInitialised();
    // Matching by key lets the two lists differ in order and length. A false flag overwrites a
    // true one.
    for (const auto& o : other)
        if (KnownGateRecord* record = Find(o->level, o->difficulty))
            record->known = o->known;
}
