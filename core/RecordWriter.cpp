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

void RecordWriter::Grow(MessageBuffer& b, uint64_t room)
{
    b.data.EnsureRoom(room);
}

void RecordWriter::OtherInt(MessageBuffer& b, DeltaRecord* delta, int value, int bits, bool isSigned,
                            bool reliable)
{
    if (delta)
        delta->AddSingle(DeltaFieldType::Int, &DeltaRecord::ints, value, bits, isSigned, reliable);
    else if (isSigned)
        b.WriteInt(value, bits, reliable);
    else
        b.WriteUInt(static_cast<uint32_t>(value), bits, reliable);
}

void RecordWriter::OtherFloat(MessageBuffer& b, DeltaRecord* delta, float value, bool reliable)
{
    if (delta)
        delta->AddSingle(DeltaFieldType::Float, &DeltaRecord::floats, value, 32, true, reliable);
    else
        b.WriteFloat(value, reliable);
}

void RecordWriter::OtherBool(MessageBuffer& b, DeltaRecord* delta, bool value, bool reliable)
{
    if (delta)
        delta->AddSingle(DeltaFieldType::Bool, &DeltaRecord::bools, value, 1, false, reliable);
    else
        b.WriteBool(value, reliable);
}
