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

RecordWriter::DeltaCursor RecordWriter::OpenEntries(DeltaRecord* r)
{
    DeltaCursor c;
    const size_t n = r->fields.size();
    if (!r->baseline || r->budget || n >= r->baseline->fields.size())
    {
        return c;
    }
    const size_t left = r->baseline->fields.size() - n;
    const size_t room = left < kDeltaRoom ? left : kDeltaRoom;
    c.at = r->fields.Spare(room);
    c.end = c.at + room;
    c.toBaseline =
        reinterpret_cast<uintptr_t>(r->baseline->fields.data() + n) - reinterpret_cast<uintptr_t>(c.at);
    return c;
}

void RecordWriter::CommitEntries(DeltaRecord* r, DeltaField* at)
{
    const size_t from = r->fields.size();
    const size_t to = static_cast<size_t>(at - r->fields.data());
    r->fields.SetSize(to);
    if (from < 64)
    {
        const uint64_t upTo = to >= 64 ? ~uint64_t(0) : (uint64_t(1) << to) - 1u;
        r->settledWord |= upTo & (~uint64_t(0) << from);
    }
}

void RecordWriter::AddToRecord(DeltaRecord* r, DeltaFieldType type, uint32_t raw, int bits, bool isSigned,
                               bool reliable)
{
    switch (type)
    {
    case DeltaFieldType::Float:
        r->AddSingle<DeltaFieldType::Float>(raw, bits, isSigned, reliable);
        break;
    case DeltaFieldType::Bool:
        r->AddSingle<DeltaFieldType::Bool>(raw, bits, isSigned, reliable);
        break;
    default:
        r->AddSingle<DeltaFieldType::Int>(raw, bits, isSigned, reliable);
        break;
    }
}

RecordWriter::DeltaHold RecordWriter::PutAside(DeltaRecord* r, uint64_t fill, uint64_t end,
                                               uint64_t toBaseline, uint64_t rawAndKind)
{
    DeltaHold h;
    h.limits.end = end;
    h.limits.toBaseline = toBaseline;
    if (fill <= kNotHeld || fill >= end)
    {
        if (fill > kNotHeld)
        {
            CommitEntries(r, reinterpret_cast<DeltaField*>(fill));
        }
        const DeltaCursor c = OpenEntries(r);
        if (c.at == c.end)
        {
            const uint32_t kind = static_cast<uint32_t>(rawAndKind >> 32);
            AddToRecord(r, static_cast<DeltaFieldType>(kind & 0xFFu), static_cast<uint32_t>(rawAndKind),
                        static_cast<int>((kind >> 8) & 0xFFu), (kind & (1u << 16)) != 0,
                        (kind & (1u << 17)) != 0);
            h.fill = kNotHeld;
            return h;
        }
        fill = reinterpret_cast<uint64_t>(c.at);
        h.limits.end = reinterpret_cast<uint64_t>(c.end);
        h.limits.toBaseline = c.toBaseline;
    }
    h.fill = PutEntry(fill, h.limits.end, h.limits.toBaseline, r, rawAndKind);
    return h;
}

RecordWriter::Taken RecordWriter::Take(MessageBuffer& b, uint64_t reserve)
{
    Taken t;
    t.c = Open(b, reserve);
    t.forward = !t.c.base;
    t.delta = t.forward && b.DeltaActive() ? b.delta->Innermost() : nullptr;
    return t;
}

void RecordWriter::OtherValue(MessageBuffer& b, uint64_t rawAndKind)
{
    const uint32_t raw = static_cast<uint32_t>(rawAndKind);
    const uint32_t kind = static_cast<uint32_t>(rawAndKind >> 32);
    const int bits = static_cast<int>((kind >> 8) & 0xFFu);
    const bool reliable = (kind & (1u << 17)) != 0;
    switch (static_cast<DeltaFieldType>(kind & 0xFFu))
    {
    case DeltaFieldType::Float:
    {
        float value;
        std::memcpy(&value, &raw, 4);
        b.WriteFloat(value, reliable);
        break;
    }
    case DeltaFieldType::Bool:
        b.WriteBool(raw != 0, reliable);
        break;
    default:
        if ((kind & (1u << 16)) != 0)
        {
            b.WriteInt(static_cast<int>(raw), bits, reliable);
        }
        else
        {
            b.WriteUInt(raw, bits, reliable);
        }
        break;
    }
}

uint64_t RecordWriter::PutEntry(uint64_t fill, uint64_t end, uint64_t toBaseline, DeltaRecord* r,
                                uint64_t rawAndKind)
{
    const uint32_t raw = static_cast<uint32_t>(rawAndKind);
    const uint32_t kind = static_cast<uint32_t>(rawAndKind >> 32);
    const DeltaFieldType type = static_cast<DeltaFieldType>(kind & 0xFFu);
    const bool reliable = (kind & (1u << 17)) != 0;
    DeltaField* at = reinterpret_cast<DeltaField*>(fill);
    if (fill >= end)
    {
        CommitEntries(r, at);
        AddToRecord(r, type, raw, static_cast<int>((kind >> 8) & 0xFFu), (kind & (1u << 16)) != 0, reliable);
        return kNotHeld;
    }
    const DeltaField* b = reinterpret_cast<const DeltaField*>(fill + toBaseline);
    bool changed = b->type != type || (type == DeltaFieldType::Float
                                           ? Differs<DeltaFieldType::Float>(raw, b->value)
                                           : raw != b->value);
    int changeStamp = -1;
    if (reliable)
    {
        // Resent in every message until one carrying the change has been acknowledged.
        changeStamp = changed ? r->stamp : b->changeStamp;
        changed = changed || changeStamp > r->ackStamp;
    }
    typedef DeltaEntryWords::Word Word;
    DeltaEntryWords w;
    // The kind's type and width are the entry's first two bytes; then signed, reliable, settled and
    // whether it changed (DeltaField's layout).
    w.head = Word(kind & 0xFFFFu) | Word((kind >> 16) & 1u) << 16 | Word(reliable ? 1 : 0) << 24 |
             Word(1) << 40 | Word(changed ? 1 : 0) << 48;
    w.stamp = Word(static_cast<uint32_t>(changeStamp));
    w.value = Word(raw) << 32;
    StoreEntryWords(at, w);
    if (changed)
    {
        const size_t i = static_cast<size_t>(at - r->fields.data());
        if (i < 64)
        {
            r->settledChangedWord |= uint64_t(1) << i;
        }
    }
    return fill + sizeof(DeltaField);
}
