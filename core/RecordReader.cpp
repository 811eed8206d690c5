#include "core/RecordReader.h"

void RecordReader::Commit(MessageBuffer& b, uint64_t pos)
{
    b.position = static_cast<int>(pos >> 3);
    b.bitPosition = static_cast<int>(pos & 7u);
}

RecordReader::Cursor RecordReader::Open(MessageBuffer& b)
{
    Cursor c;
    if (!b.bitPacked || b.DeltaActive() || b.position < 0 || b.bitPosition < 0 || b.bitPosition > 7)
    {
        return c;
    }
    // Room past the data (its size unchanged), so that a word load at its last byte stays inside.
    b.data.EnsureRoom(8);
    c.base = b.data.data();
    c.pos = 8 * static_cast<uint64_t>(b.position) + static_cast<uint64_t>(b.bitPosition);
    c.end = 8 * static_cast<uint64_t>(b.data.size());
    return c;
}
