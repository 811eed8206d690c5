// The four modes a record travels in (network bits, network bytes, network delta, saved file), a
// buffer of raw bytes ready to read in a mode, and a record written in a mode and handed over as
// received. Shared by the fuzz inputs of the item and quest records and their sanitizer tests.
#pragma once

#include "core/DeltaRecord.h"
#include "core/MessageBuffer.h"

#include <cstddef>
#include <cstdint>

namespace fuzz
{
enum RecordMode
{
    kBits,
    kBytes,
    kDelta,
    kFile,
};

inline MessageBuffer RecordBuffer(const uint8_t* data, size_t size, int mode)
{
    MessageBuffer b;
    b.data.assign(data, data + size);
    b.bitPacked = mode == kBits || mode == kDelta;
    b.bitCount = int(size * 8);
    return b;
}

// Anything with Write (buffer, by name): an item, a quest.
template <class Record> MessageBuffer Written(const Record& record, int mode)
{
    MessageBuffer sent;
    sent.bitPacked = mode == kBits || mode == kDelta;
    if (mode == kDelta)
        sent.BeginDeltaWrite(nullptr);
    record.Write(sent, mode == kFile);
    if (mode == kDelta)
        DeltaRecord::Delete(sent.EndDeltaWrite());
    MessageBuffer received;
    received.bitPacked = sent.bitPacked;
    received.data = sent.data;
    received.bitCount = sent.bitCount;
    return received;
}
} // namespace fuzz
