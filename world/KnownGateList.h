// The spawn gates a character has found. The server's player and the client's player mirror each
// keep one; the character file stores it whole (Write / Read) and the player updates carry only the
// known flags, which match by position because both sides build the list from the same world.
#pragma once

#include <memory>
#include <vector>

class MessageBuffer;

// (level, difficulty) identifies a record: a character keeps the gates of worlds of other
// difficulties it has played.
struct KnownGateRecord
{
    int level = -1;
    bool known = false;
    int difficulty = 0;
};

class KnownGateList
{
public:
    // Every operation but Clear, Find, Set and Write fills the list from the world first while it is
    // not initialised.
    void Clear();
    // One unknown record per level of the current world that has a spawn gate, in level order; a
    // world without spawn gates leaves the list uninitialised, so it is rebuilt at the next use.
    void InitFromWorld();
    KnownGateRecord* Find(int level, int difficulty);
    const KnownGateRecord* Find(int level, int difficulty) const;
    // Marks the record of (level, difficulty) known, filling the list from the world first.
    void Discover(int level, int difficulty);
    // Updates the record of (level, difficulty), or appends one.
    KnownGateRecord* Set(int level, int difficulty, bool known);

    // The character-file form (byte-aligned): the count, then level, difficulty and flag per record.
    void Write(MessageBuffer& buffer) const;
    // Stored records update the current world's records; records of other worlds are kept beside
    // them. A count that is negative or that the data left cannot hold reads no record; false then.
    bool Read(MessageBuffer& buffer);
    // The network form: the known flags in list order (a nested array in delta mode).
    void WriteKnownFlags(MessageBuffer& buffer);
    // Extra flags are read and dropped; missing ones leave their records as they are.
    void ReadKnownFlags(MessageBuffer& buffer);
    // Takes over the flags of the other list's records that match one of these.
    void MergeKnownFlags(const std::vector<std::unique_ptr<KnownGateRecord>>& other);

    const std::vector<std::unique_ptr<KnownGateRecord>>& Records() const { return m_records; }
    bool IsInitialised() const { return m_initialised; }

private:
    void EnsureInitialised();

    std::vector<std::unique_ptr<KnownGateRecord>> m_records;
    bool m_initialised = false;
};
