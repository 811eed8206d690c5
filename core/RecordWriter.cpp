/*
 * Hands a held cursor back to its buffer or delta record, and records the fields that the writer's
 * inline code does not take. Cursors arrive as plain integers: a fill above kNotHeld is the
 * address of the next DeltaField, and kNotHeld means no cursor. In delta mode entries are first
 * written past the record's size and count only once CommitEntries has run, so it must run before
 * the record appends anything itself. The Put functions return the fill for the next field, which
 * the writer has to store in place of the old one.
 */
#include "core/RecordWriter.h"

// The whole 8-byte accumulator is stored even when few bits are in use; it fits because out never
// passes limit, which is 8 bytes below the capacity. With out 8 and fill 13, the size becomes 10,
// position 9 and bitPosition 5.
void RecordWriter::Commit(MessageBuffer& b, unsigned char* base, uint64_t out, uint64_t acc, uint64_t fill,
                          uint64_t startBits)
{
    *reinterpret_cast<Unaligned64*>(base + out) = acc;
    // A partly filled byte counts towards the size. Open takes the cursor again only if position,
    // plus one for a started byte, equals this size.
    b.data.SetSizeWritten(out + (fill + 7) / 8);
    b.position = static_cast<int>(out + fill / 8);
    b.bitPosition = static_cast<int>(fill % 8);
    // Only bits added since the cursor was taken: with startBits 3, out 8 and fill 13 that is 64 +
    // 13 - 3 = 74.
    b.bitCount += static_cast<int>(8 * out + fill - startBits);
}

void RecordWriter::Grow(MessageBuffer& b, uint64_t room)
{
    // Open reads the data pointer and the capacity after this call, since growing can move the
    // storage.
    b.data.EnsureRoom(room);
}

namespace
{
// A single value's kind as Describe packs it above its 32 bits.
struct FieldKind
{
    DeltaFieldType type;
    int bits;
    bool isSigned;
    bool reliable;
};
FieldKind KindOf(uint64_t rawAndKind)
{
    // The layout is the one Describe builds: type in bits 0 to 7, width in 8 to 15, signed at 16,
    // reliable at 17.
    const uint32_t kind = static_cast<uint32_t>(rawAndKind >> 32);
    return {static_cast<DeltaFieldType>(kind & 0xFFu), static_cast<int>((kind >> 8) & 0xFFu),
            (kind & (1u << 16)) != 0, (kind & (1u << 17)) != 0};
}

// The change and the stamp of a reliable field, as the record's own comparison settles them: resent in
// every message until one carrying the change has been acknowledged.
bool ReliableChange(const DeltaRecord& r, const DeltaField& b, bool changed, int& changeStamp)
{
    changeStamp = changed ? r.stamp : b.changeStamp;
    // With ackStamp 10, an unchanged field whose baseline stamp is 11 still counts as changed; at
    // stamp 10 it does not.
    return changed || changeStamp > r.ackStamp;
}

// The entry at's bit among the record's settled flags, set.
void MarkSettledChanged(DeltaRecord& r, const DeltaField* at)
{
    const size_t i = static_cast<size_t>(at - r.fields.data());
    // The word has one bit for each of the first 64 entries, and a shift by 64 or more would be
    // undefined. Later entries carry the flag only in themselves.
    if (i < 64)
    {
        r.settledChangedWord |= uint64_t(1) << i;
    }
}
} // namespace

void RecordWriter::NoteChanged(DeltaRecord* r, DeltaField* at)
{
    // Single stores the entry's words without this flag, so it has to be set after that store,
    // which would overwrite it.
    at->settledChanged = true;
    MarkSettledChanged(*r, at);
}

RecordWriter::DeltaCursor RecordWriter::OpenEntries(DeltaRecord* r)
{
    DeltaCursor c;
    const size_t n = r->fields.size();
    // The empty cursor returned here has at equal to end, which callers read as not held.
    if (!r->baseline || r->budget || n >= r->baseline->fields.size())
    {
        return c;
    }
    const size_t left = r->baseline->fields.size() - n;
    // With 70 entries recorded and 100 in the baseline, room is 30; with 10 recorded it is capped
    // at 64.
    const size_t room = left < kDeltaRoom ? left : kDeltaRoom;
    c.at = r->fields.Spare(room);
    c.end = c.at + room;
    // The subtraction is unsigned and may wrap when the baseline lies lower in memory; adding it
    // to an entry's address wraps back. Both arrays advance by the same entry size, so one
    // distance serves the whole run.
    c.toBaseline =
        reinterpret_cast<uintptr_t>(r->baseline->fields.data() + n) - reinterpret_cast<uintptr_t>(c.at);
    return c;
}

void RecordWriter::CommitEntries(DeltaRecord* r, DeltaField* at)
{
    // The size still excludes the entries written in place, so it marks the first new one.
    const size_t from = r->fields.size();
    const size_t to = static_cast<size_t>(at - r->fields.data());
    r->fields.SetSize(to);
    if (from < 64)
    {
        // Going from 3 entries to 6 gives the mask 0b111111, cut to 0b111000 by the next line. A
        // full word needs its own case because a shift by 64 is undefined, and with no new entries
        // the result is zero.
        const uint64_t upTo = to >= 64 ? ~uint64_t(0) : (uint64_t(1) << to) - 1u;
        r->settledWord |= upTo & (~uint64_t(0) << from);
    }
}

void RecordWriter::AddToRecord(DeltaRecord* r, DeltaFieldType type, uint32_t raw, int bits, bool isSigned,
                               bool reliable)
{
    // Turns the run-time type into a template argument. Entries held in place must be committed
    // before this call, or the record would not know of them.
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

RecordWriter::DeltaHold RecordWriter::OpenHeld(DeltaRecord* r)
{
    DeltaHold h;
    const DeltaCursor c = OpenEntries(r);
    // Without a cursor fill must be kNotHeld, not 0: Put would take 0 for an empty accumulator and
    // accept bits that belong to no buffer.
    h.fill = c.at == c.end ? kNotHeld : reinterpret_cast<uint64_t>(c.at);
    h.limits.end = reinterpret_cast<uint64_t>(c.end);
    h.limits.toBaseline = c.toBaseline;
    return h;
}

RecordWriter::DeltaHold RecordWriter::PutAside(DeltaRecord* r, uint64_t fill, uint64_t end,
                                               uint64_t toBaseline, uint64_t rawAndKind)
{
    DeltaHold h;
    h.limits.end = end;
    h.limits.toBaseline = toBaseline;
    // A cursor that still has room skips this block and goes straight to PutEntry.
    if (fill <= kNotHeld || fill >= end)
    {
        // At kNotHeld fill is no address and nothing is pending, so there is nothing to commit.
        if (fill > kNotHeld)
        {
            CommitEntries(r, reinterpret_cast<DeltaField*>(fill));
        }
        const DeltaCursor c = OpenEntries(r);
        if (c.at == c.end)
        {
            const FieldKind k = KindOf(rawAndKind);
            AddToRecord(r, k.type, static_cast<uint32_t>(rawAndKind), k.bits, k.isSigned, k.reliable);
            // The limits returned with this fill are the old ones; they are read only while a
            // cursor is held.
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
    return TakeInline(b, reserve);
}

void RecordWriter::OtherValue(MessageBuffer& b, uint64_t rawAndKind)
{
    // Other has called Finish by now, so the buffer's own position is current when its writers
    // append.
    const uint32_t raw = static_cast<uint32_t>(rawAndKind);
    const FieldKind k = KindOf(rawAndKind);
    switch (k.type)
    {
    case DeltaFieldType::Float:
    {
        // The raw word is the float's bit pattern, so it is copied back rather than converted.
        float value;
        std::memcpy(&value, &raw, 4);
        b.WriteFloat(value, k.reliable);
        break;
    }
    case DeltaFieldType::Bool:
        b.WriteBool(raw != 0, k.reliable);
        break;
    default:
        if (k.isSigned)
        {
            b.WriteInt(static_cast<int>(raw), k.bits, k.reliable);
        }
        else
        {
            b.WriteUInt(raw, k.bits, k.reliable);
        }
        break;
    }
}

uint64_t RecordWriter::PutEntry(uint64_t fill, uint64_t end, uint64_t toBaseline, DeltaRecord* r,
                                uint64_t rawAndKind)
{
    const uint32_t raw = static_cast<uint32_t>(rawAndKind);
    const FieldKind k = KindOf(rawAndKind);
    DeltaField* at = reinterpret_cast<DeltaField*>(fill);
    // The room or the baseline's entries are used up. The next single value finds no cursor and
    // goes through PutAside, which tries to open a new one.
    if (fill >= end)
    {
        CommitEntries(r, at);
        AddToRecord(r, k.type, raw, k.bits, k.isSigned, k.reliable);
        return kNotHeld;
    }
    const DeltaField* b = reinterpret_cast<const DeltaField*>(fill + toBaseline);
    bool changed = DeltaRecord::SingleChanged(k.type, raw, *b);
    int changeStamp = -1;
    if (k.reliable)
    {
        // An unchanged value can come out as changed here, while its earlier change is still
        // unacknowledged.
        changed = ReliableChange(*r, *b, changed, changeStamp);
    }
    StoreEntryWords(at, SettledEntryWords(k.type, k.bits, k.isSigned, k.reliable, changed, changeStamp, raw));
    if (changed)
    {
        MarkSettledChanged(*r, at);
    }
    return fill + sizeof(DeltaField);
}

namespace
{
// The entry words of a text or a list recorded in place: its kind, settled, whether it changed, its
// change stamp, its place in the value store and its element count.
DeltaEntryWords StoredEntryWords(DeltaFieldType type, int bits, bool isSigned, bool reliable, bool changed,
                                 int changeStamp, int index, int count)
{
    typedef DeltaEntryWords::Word Word;
    DeltaEntryWords w;
    w.head = SettledEntryHead(type, bits, isSigned, reliable, changed);
    // Going through uint32_t keeps a stamp of -1 from sign-extending over the index: -1 with index
    // 3 gives 0x00000003FFFFFFFF.
    w.stamp = Word(static_cast<uint32_t>(changeStamp)) | Word(static_cast<uint32_t>(index)) << 32;
    w.value = Word(static_cast<uint32_t>(count));
    return w;
}

// Whether the first and the last words of n bytes (at least one word, at most two) are the same at x
// and y: the words overlap when n is under two words.
template <class Word>
[[gnu::always_inline]] inline bool SameEnds(const unsigned char* x, const unsigned char* y, size_t n)
{
    Word a0, a1, b0, b1;
    std::memcpy(&a0, x, sizeof(Word));
    std::memcpy(&b0, y, sizeof(Word));
    // For 11 bytes and 8-byte words this load covers bytes 3 to 10, the first one bytes 0 to 7.
    std::memcpy(&a1, x + n - sizeof(Word), sizeof(Word));
    std::memcpy(&b1, y + n - sizeof(Word), sizeof(Word));
    return ((a0 ^ b0) | (a1 ^ b1)) == 0;
}

// Whether n bytes at a and b are the same; the short runs of a record's texts and lists without a call.
[[gnu::always_inline]] inline bool SameBytes(const void* a, const void* b, size_t n)
{
    const unsigned char* x = static_cast<const unsigned char*>(a);
    const unsigned char* y = static_cast<const unsigned char*>(b);
    if (n > 16)
    {
        return std::memcmp(x, y, n) == 0;
    }
    if (n >= 8)
    {
        return SameEnds<uint64_t>(x, y, n);
    }
    if (n >= 4)
    {
        return SameEnds<uint32_t>(x, y, n);
    }
    // At most three bytes are left; for n 0 nothing is read and the runs count as the same.
    for (size_t k = 0; k < n; ++k)
    {
        if (x[k] != y[k])
        {
            return false;
        }
    }
    return true;
}

} // namespace

uint64_t RecordWriter::PutText(uint64_t fill, uint64_t end, uint64_t toBaseline, DeltaRecord* r,
                               const std::string& value, bool reliable)
{
    DeltaField* at = reinterpret_cast<DeltaField*>(fill);
    const DeltaField* b = reinterpret_cast<const DeltaField*>(fill + toBaseline);
    const std::vector<std::string>& old = r->baseline->strings;
    // The order matters: b may point past the baseline's entries when fill has reached end, so it
    // is read only after that test.
    if (fill >= end || b->type != DeltaFieldType::String || b->index < 0 ||
        static_cast<size_t>(b->index) >= old.size())
    {
        CommitEntries(r, at);
        r->AddString(value, reliable);
        return kNotHeld;
    }
    const std::string& before = old[static_cast<size_t>(b->index)];
    // Sizes are compared first, so the byte comparison cannot run past the shorter text.
    bool changed = value.size() != before.size() || !SameBytes(value.data(), before.data(), value.size());
    int changeStamp = -1;
    if (reliable)
    {
        changed = ReliableChange(*r, *b, changed, changeStamp);
    }
    // Taken before the append, so it names the element about to be added.
    const int index = static_cast<int>(r->strings.size());
    r->strings.push_back(value);
    StoreEntryWords(at, StoredEntryWords(DeltaFieldType::String, 8, false, reliable, changed, changeStamp, index, 0));
    if (changed)
    {
        MarkSettledChanged(*r, at);
    }
    return fill + sizeof(DeltaField);
}

uint64_t RecordWriter::PutList(uint64_t fill, uint64_t end, uint64_t toBaseline, DeltaRecord* r,
                               const std::vector<int>& list, bool reliable)
{
    DeltaField* at = reinterpret_cast<DeltaField*>(fill);
    const DeltaField* b = reinterpret_cast<const DeltaField*>(fill + toBaseline);
    if (fill >= end || b->type != DeltaFieldType::Ints)
    {
        CommitEntries(r, at);
        r->AddInts(list, reliable);
        return kNotHeld;
    }
    // The baseline's list is a slice of this shared store. Its bytes are read only once the counts
    // match and the slice fits: index 5 with count 3 needs at least 8 stored ints. An empty list
    // matches a baseline count of 0.
    const std::vector<int>& old = r->baseline->ints;
    const int count = static_cast<int>(list.size());
    // As the record compares: another count, or a slice outside the baseline's store, differs.
    bool changed = count != b->count || b->index < 0 || count < 0 ||
                   static_cast<size_t>(b->index) + static_cast<size_t>(count) > old.size() ||
                   !SameBytes(list.data(), old.data() + b->index, sizeof(int) * list.size());
    int changeStamp = -1;
    if (reliable)
    {
        changed = ReliableChange(*r, *b, changed, changeStamp);
    }
    // The slice starts at the store's old end: with 5 ints stored, a list of 3 gets index 5, and
    // the next list index 8.
    const int index = static_cast<int>(r->ints.size());
    if (list.size() <= 8)
    {
        for (int v : list)
        {
            r->ints.push_back(v); // a few elements: no call to copy them
        }
    }
    else
    {
        r->ints.insert(r->ints.end(), list.begin(), list.end());
    }
    StoreEntryWords(at, StoredEntryWords(DeltaFieldType::Ints, 32, true, reliable, changed, changeStamp, index, count));
    if (changed)
    {
        MarkSettledChanged(*r, at);
    }
    return fill + sizeof(DeltaField);
}
