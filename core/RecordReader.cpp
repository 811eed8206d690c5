#include "core/RecordReader.h"

void RecordReader::Commit(MessageBuffer& b, uint64_t pos)
{
    b.position = static_cast<int>(pos >> 3);
    b.bitPosition = static_cast<int>(pos & 7u);
}

void RecordReader::Grow(MessageBuffer& b)
{
    b.data.EnsureRoom(8);
}
