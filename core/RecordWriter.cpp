#include "core/RecordWriter.h"

void RecordWriter::Commit(MessageBuffer& b, unsigned char* base, uint64_t out, uint64_t acc, uint64_t fill,
                          uint64_t startBits)
{
    *reinterpret_cast<Unaligned64*>(base + out) = acc;
    b.data.SetSizeWritten(out + (fill + 7) / 8);
    b.position = static_cast<int>(out + fill / 8);
    b.bitPosition = static_cast<int>(fill % 8);
    b.bitCount += static_cast<int>(8 * out + fill - startBits);
}

RecordWriter::Cursor RecordWriter::Open(MessageBuffer& b, uint64_t room)
{
    Cursor c;
    if (!b.bitPacked || b.DeltaActive() || b.position < 0 || b.bitPosition < 0 || b.bitPosition > 7 ||
        static_cast<uint64_t>(b.position) + (b.bitPosition != 0 ? 1u : 0u) != b.data.size())
    {
        return c;
    }
    b.data.EnsureRoom(room + 8);
    c.base = b.data.data();
    c.out = static_cast<uint64_t>(b.position);
    c.fill = static_cast<uint64_t>(b.bitPosition);
    c.limit = b.data.capacity() - 8;
    c.acc = c.fill != 0 ? (c.base[c.out] & ((1u << c.fill) - 1u)) : 0u;
    c.startBits = 8 * c.out + c.fill;
    return c;
}
