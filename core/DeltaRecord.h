// Delta encoding of replicated state. A serializer writes every field of an object into a bit-packed
// MessageBuffer in delta mode; the fields collect in a DeltaRecord, and the flush sends a changed-field mask
// and only the fields that differ from a baseline record. The reader runs the same serializer in read
// order: a field comes from the stream when the mask marks it, else from its copy of the same baseline.
// Both ends keep the new record as a later baseline. A field is known only by its position.
//
// Writing:  buffer.BeginDeltaWrite(baseline); serializer(buffer); DeltaRecord* r = buffer.EndDeltaWrite();
// Reading:  buffer.BeginDeltaRead(baseline);  serializer(buffer); DeltaRecord* r = buffer.EndDeltaRead();
// Keep r as a baseline (it must not change while others compare against it), then ReleaseToPool it.
//
// Nested sub-objects and arrays: the serializer calls BeginObjectWrite / BeginArrayWrite (or the Read forms)
// on the buffer's record, writes the fields or the elements, then EndNested.
//
// Full state (the start-up baselines): every field of the tree goes, with no changed-field flags, and
// the reader takes every field from the stream. BeginFullStateWrite / BeginFullStateRead open such a
// record on a bit-packed buffer; EndDeltaWrite / EndDeltaRead close it as usual.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

class MessageBuffer;
class RecordWriter;

// Shared by every record of one tree being read: how many more entries and child records the tree
// may make. A hostile message can name huge counts, nested arrays multiply them, and a default
// baseline can be reused by every element, so every record of the tree draws on one budget.
struct DeltaReadBudget
{
    int64_t remaining = 0;
};

enum class DeltaFieldType : uint8_t
{
    Int = 0,
    Float = 1,
    Double = 2,
    Bool = 3,
    String = 4,
    Strings = 5,
    Ints = 6,
    Bools = 7, // a bool vector
    Object = 8,
    Array = 9,
};

// One entry, 24 bytes: a single Int, Float or Bool keeps its value in the entry itself, so that
// recording, comparing and writing it touch only the entry (the game records every field of every
// replicated entity in every tick).
struct DeltaField
{
    DeltaFieldType type = DeltaFieldType::Int;
    uint8_t bits = 32; // ints: the width (8 for bytes); 32 floats, 64 doubles, 1 bools
    bool isSigned = true;
    bool reliable = false;
    bool present = false; // Object: the sub-object exists
    // Writing side: a single value compared with the baseline as it was recorded (settled), and the
    // result; MarkChanged compares only the other entries.
    bool settled = false;
    bool settledChanged = false;
    int changeStamp = -1; // stamp of the message in which the value last changed
    // Position in the value store of its type (strings, lists, doubles); Object and Array: position
    // in children. A single Int, Float or Bool has none (0).
    int index = 0;
    int count = 0; // elements of Strings and Ints; element count of an Array
    // A single Int (as its 32 bits), Float (its IEEE-754 bits) or Bool (0 or 1).
    uint32_t value = 0;

    int IntValue() const { return static_cast<int>(value); }
    float FloatValue() const
    {
        float f;
        std::memcpy(&f, &value, 4);
        return f;
    }
    bool BoolValue() const { return value != 0; }

    // A width as an entry keeps it: every width a field can be written with, and for the others one
    // that writes the same bits (none below 0; past 33 the 32 raw bits, as for 33).
    static uint8_t StoredBits(int bits)
    {
        return static_cast<uint8_t>(bits < 0 ? 0 : (bits > 64 ? 33 : bits));
    }
};

// A settled single entry as its three words, stored whole by StoreEntryWords below.
struct DeltaEntryWords
{
    typedef unsigned long long Word;
    Word head;
    Word stamp;
    Word value;
};
static_assert(sizeof(DeltaField) == 24, "entries are three words");
static_assert(offsetof(DeltaField, type) == 0 && offsetof(DeltaField, bits) == 1 &&
                  offsetof(DeltaField, isSigned) == 2 && offsetof(DeltaField, reliable) == 3 &&
                  offsetof(DeltaField, present) == 4 && offsetof(DeltaField, settled) == 5 &&
                  offsetof(DeltaField, settledChanged) == 6 && offsetof(DeltaField, changeStamp) == 8 &&
                  offsetof(DeltaField, index) == 12 && offsetof(DeltaField, count) == 16 &&
                  offsetof(DeltaField, value) == 20,
              "the word layout of DeltaEntryWords");

// The first word of a settled entry: type, width, signedness, reliability, settled, whether it changed
// (present 0).
[[gnu::always_inline]] inline DeltaEntryWords::Word SettledEntryHead(DeltaFieldType type, int bits, bool isSigned,
                                                                     bool reliable, bool changed)
{
    typedef DeltaEntryWords::Word Word;
    return Word(static_cast<uint8_t>(type)) | Word(DeltaField::StoredBits(bits)) << 8 |
           Word(isSigned ? 1 : 0) << 16 | Word(reliable ? 1 : 0) << 24 | Word(1) << 40 |
           Word(changed ? 1 : 0) << 48;
}

// The words of a settled single entry (its head, its change stamp, its value); index and count 0.
[[gnu::always_inline]] inline DeltaEntryWords SettledEntryWords(DeltaFieldType type, int bits, bool isSigned,
                                                                bool reliable, bool changed, int changeStamp,
                                                                uint32_t raw)
{
    typedef DeltaEntryWords::Word Word;
    DeltaEntryWords w;
    w.head = SettledEntryHead(type, bits, isSigned, reliable, changed);
    w.stamp = Word(static_cast<uint32_t>(changeStamp));
    w.value = Word(raw) << 32;
    return w;
}

// Stores the words over the entry at p (any previous content).
[[gnu::always_inline]] inline void StoreEntryWords(DeltaField* p, const DeltaEntryWords& w)
{
    typedef DeltaEntryWords::Word Word __attribute__((may_alias));
    Word* out = reinterpret_cast<Word*>(p);
    out[0] = w.head;
    out[1] = w.stamp;
    out[2] = w.value;
}

// The entries of a record: a vector whose storage past its size is allocated, so that the record
// writer can build entries in place and then move the size.
class DeltaFieldList
{
public:
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    size_t capacity() const { return m_store.size(); }
    DeltaField* data() { return m_store.data(); }
    const DeltaField* data() const { return m_store.data(); }
    DeltaField* begin() { return m_store.data(); }
    DeltaField* end() { return m_store.data() + m_size; }
    const DeltaField* begin() const { return m_store.data(); }
    const DeltaField* end() const { return m_store.data() + m_size; }
    DeltaField& operator[](size_t i) { return m_store[i]; }
    const DeltaField& operator[](size_t i) const { return m_store[i]; }
    DeltaField& back() { return m_store[m_size - 1]; }
    const DeltaField& back() const { return m_store[m_size - 1]; }
    void clear() { m_size = 0; }
    void reserve(size_t n)
    {
        if (n > m_store.size())
            m_store.resize(n);
    }
    void push_back(const DeltaField& f)
    {
        if (m_size == m_store.size()) [[unlikely]]
            Grow(m_size + 1);
        m_store[m_size++] = f;
    }
    // Room for n more entries past the size; the first of them.
    DeltaField* Spare(size_t n)
    {
        if (m_store.size() - m_size < n) [[unlikely]]
            Grow(m_size + n);
        return m_store.data() + m_size;
    }
    // The entries up to n (n at most the capacity) are the list; those past the old size were built in
    // place.
    void SetSize(size_t n) { m_size = n; }

private:
    void Grow(size_t atLeast)
    {
        size_t n = m_store.size() < 32 ? 32 : 2 * m_store.size();
        m_store.resize(n < atLeast ? atLeast : n);
    }
    std::vector<DeltaField> m_store;
    size_t m_size = 0;
};

// The changed-field flags of a record, one per entry, kept 64 to a word (flag i is bit i % 64 of word
// i / 64) so that the comparison, the tree mask and the output work on whole words. Reads like a
// std::vector<bool> and compares equal to one with the same flags.
class DeltaChangedFlags
{
public:
    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = bool;
        using difference_type = ptrdiff_t;
        using pointer = const bool*;
        using reference = bool;
        const_iterator(const DeltaChangedFlags* flags, size_t i) : m_flags(flags), m_i(i) {}
        bool operator*() const { return (*m_flags)[m_i]; }
        const_iterator& operator++()
        {
            ++m_i;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator old = *this;
            ++m_i;
            return old;
        }
        bool operator==(const const_iterator& o) const { return m_i == o.m_i; }
        bool operator!=(const const_iterator& o) const { return m_i != o.m_i; }

    private:
        const DeltaChangedFlags* m_flags;
        size_t m_i;
    };
    using iterator = const_iterator;
    using value_type = bool;
    using size_type = size_t;

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    void reserve(size_t n) { m_words.reserve((n + 63) / 64); }
    void clear()
    {
        m_size = 0;
        m_words.clear();
    }
    // n flags, all of them value.
    void assign(size_t n, bool value)
    {
        m_size = n;
        m_words.assign((n + 63) / 64, value ? ~uint64_t(0) : 0u);
        TrimLast();
    }
    // n flags from words (bit i of word i / 64 is flag i); bits past n are ignored.
    void AssignWords(size_t n, const uint64_t* words)
    {
        m_size = n;
        m_words.assign(words, words + (n + 63) / 64);
        TrimLast();
    }
    // n flags (1 to 64) from one word.
    void AssignWord(size_t n, uint64_t word)
    {
        m_size = n;
        m_words.resize(1);
        m_words[0] = word;
        TrimLast();
    }
    bool operator[](size_t i) const { return (m_words[i / 64] >> (i % 64) & 1u) != 0; }
    void Set(size_t i) { m_words[i / 64] |= uint64_t(1) << (i % 64); }
    size_t WordCount() const { return m_words.size(); }
    uint64_t Word(size_t w) const { return m_words[w]; }
    const uint64_t* Words() const { return m_words.data(); }
    size_t Count() const;
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, m_size); }

    friend bool operator==(const DeltaChangedFlags& a, const DeltaChangedFlags& b)
    {
        return a.m_size == b.m_size && a.m_words == b.m_words;
    }
    friend bool operator==(const DeltaChangedFlags& a, const std::vector<bool>& b)
    {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < b.size(); ++i)
            if (a[i] != b[i])
                return false;
        return true;
    }

private:
    void TrimLast()
    {
        if (m_size % 64 != 0)
            m_words.back() &= (uint64_t(1) << (m_size % 64)) - 1u;
    }
    std::vector<uint64_t> m_words;
    size_t m_size = 0;
};

class DeltaRecord
{
public:
    // Records with this many entries or more are deleted on release instead of pooled: room for the
    // game's entity records (a base of about 35 entries and a part of up to about 50), which every tick
    // makes and releases by the thousand, while a pool full of them stays under about 20 MB.
    static constexpr int kMaxPooledEntries = 128;
    // An array count read from a stream never exceeds this: far above any replicated list, low enough
    // that a damaged count cannot make the reader build millions of entries.
    static constexpr int kMaxStreamArrayCount = 65536;
    // Free records the pool keeps: far more than the records of the objects of a few messages, so a
    // burst of big trees cannot leave memory parked in the pool for good.
    static constexpr int kMaxPooledRecords = 4096;
    // Entries a read tree may make beyond one per message bit and one per baseline entry: room for
    // the few fixed fields a serializer reads after its arrays were cut.
    static constexpr int kReadBudgetSlack = 256;

    // The flags have room for every pooled record's entries, so a pooled record never grows them.
    DeltaRecord() { changed.reserve(kMaxPooledEntries); }
    ~DeltaRecord();
    DeltaRecord(const DeltaRecord&) = delete;
    DeltaRecord& operator=(const DeltaRecord&) = delete;

    // Opens a full-state record on the buffer (nothing on a byte-mode buffer), against no baseline.
    static void BeginFullStateWrite(MessageBuffer& buffer);
    static void BeginFullStateRead(MessageBuffer& buffer);

    // Pool and lifetime. Acquire takes a cleared record from the pool, or makes one.
    static DeltaRecord* Acquire();
    static void ReleaseToPool(DeltaRecord* record);
    static void Delete(DeltaRecord* record);
    // Empties the fields and stores and releases the children; stamp, ackStamp and useTree stay.
    void Clear();
    // A root about to read a message of this many bits against its baseline: sets the tree's budget.
    void StartReadBudget(int64_t messageBits);
    // Entries of the record and of all its children.
    static int64_t TreeEntryCount(const DeltaRecord* record);
    // How often a read tree cut a count to its budget, and how often a tree-form mask was written for
    // a record whose entry count differs from its baseline's (each logged only the first time).
    static int CutCount();
    static int ShapeMismatchCount();

    // Recording (typed writers in delta mode); each appends to the innermost open record. The single
    // values are inline: a replicated tick records every field of every entity.
    void AddInt(int value, int bits, bool isSigned, bool reliable)
    {
        Innermost()->AddSingle<DeltaFieldType::Int>(static_cast<uint32_t>(value), bits, isSigned, reliable);
    }
    void AddFloat(float value, bool reliable)
    {
        uint32_t raw;
        std::memcpy(&raw, &value, 4);
        Innermost()->AddSingle<DeltaFieldType::Float>(raw, 32, true, reliable);
    }
    void AddDouble(double value, bool reliable);
    void AddBool(bool value, bool reliable)
    {
        Innermost()->AddSingle<DeltaFieldType::Bool>(value ? 1u : 0u, 1, false, reliable);
    }
    void AddString(const std::string& value, bool reliable);
    void AddStrings(const std::vector<std::string>& list, bool reliable);
    void AddInts(const std::vector<int>& list, bool reliable);
    void AddBools(const std::vector<bool>& vector, bool reliable);

    // Reading (typed readers in delta mode), on the innermost open record.
    int ReadInt(int bits, bool isSigned);
    float ReadFloat();
    double ReadDouble();
    bool ReadBool();
    std::string ReadString();
    void ReadStrings(std::vector<std::string>& list);
    void ReadInts(std::vector<int>& list);
    void ReadBools(std::vector<bool>& vector, bool resize);

    // Nesting. The sub-object's own fields are written whether it is present or not; they are sent only
    // when it is. defaultBaseline serves when the baseline has no present sub-object at this place.
    void BeginObjectWrite(bool present, const DeltaRecord* defaultBaseline);
    bool BeginObjectRead(const DeltaRecord* defaultBaseline);
    void BeginArrayWrite(int count);
    int BeginArrayRead();
    void EndNested();

    // Comparison and output.
    void MarkChanged();
    int CountChanged() const;
    void WriteChangedFlags();
    void ReadChangedFlags();
    void WriteChangedTree(int lo, int hi);
    void ReadChangedTree(int lo, int hi);
    void WriteField(int i);
    void WriteFields();

    // The record that receives typed writes and reads: the end of the openChild chain.
    DeltaRecord* Innermost()
    {
        DeltaRecord* r = this;
        while (r->openChild)
            r = r->openChild;
        return r;
    }
    int EntryCount() const { return static_cast<int>(fields.size()); }

    DeltaFieldList fields;
    DeltaChangedFlags changed;
    bool noneChanged = false; // reading side: the message said nothing changed
    bool treeAllowed = true;  // cleared for array elements, which always send a flat mask
    // The value stores of the entries that do not keep their value inline: the elements of Ints lists,
    // doubles, texts and lists of texts, bool vectors.
    std::vector<int> ints;
    std::vector<double> doubles;
    std::vector<std::string> strings;
    std::vector<std::vector<bool>> boolLists;
    std::vector<DeltaRecord*> children; // owned
    MessageBuffer* owner = nullptr;
    const DeltaRecord* baseline = nullptr; // not owned
    DeltaRecord* openChild = nullptr;
    DeltaReadBudget* budget = nullptr; // the root's ownBudget while a tree is read; none when writing
    DeltaReadBudget ownBudget;
    bool treeMask = false;     // reading side: the mask came as a tree over the baseline's entries
    bool lastFromStream = false; // reading side: the last single value came from the stream
    int stamp = -1;
    int ackStamp = -1;
    bool useTree = true;
    bool fullState = false; // every field, no flags (children inherit it)

    // Writing side: the entries among the first 64 that settled as they were recorded, and those of
    // them that changed (bit i for entry i).
    uint64_t settledWord = 0;
    uint64_t settledChangedWord = 0;

private:
    friend class RecordWriter; // records single values straight from the record code
    DeltaField& Append(DeltaFieldType type, int index, int bits, bool isSigned, bool reliable)
    {
        Spend(1);
        fields.push_back(Entry(type, index, bits, isSigned, reliable));
        return fields.back();
    }
    // An entry built whole, to be stored at once: stores of its single-byte members one by one could
    // alias anything, the vectors' own pointers included.
    static DeltaField Entry(DeltaFieldType type, int index, int bits, bool isSigned, bool reliable)
    {
        DeltaField f;
        f.type = type;
        f.index = index;
        f.bits = DeltaField::StoredBits(bits);
        f.isSigned = isSigned;
        f.reliable = reliable;
        return f;
    }
    static float FloatOf(uint32_t raw)
    {
        float f;
        std::memcpy(&f, &raw, 4);
        return f;
    }
    // Whether a single value differs from another of its type: floats compare as numbers (a NaN always
    // differs, -0.0 equals 0.0), ints and bools by their bits. The common case of floats (the same
    // bits, not a NaN) comes first.
    template <DeltaFieldType kType> [[gnu::always_inline]] static bool SingleDiffers(uint32_t a, uint32_t b)
    {
        if constexpr (kType == DeltaFieldType::Float)
        {
            if (a == b) [[likely]]
                return (a & 0x7FFFFFFFu) > 0x7F800000u;
            return !(FloatOf(a) == FloatOf(b));
        }
        else
            return a != b;
    }
    // Whether a single value of the given type differs from the baseline's entry b at its position
    // (an entry of another type always does).
    [[gnu::always_inline]] static bool SingleChanged(DeltaFieldType type, uint32_t raw, const DeltaField& b)
    {
        return b.type != type || (type == DeltaFieldType::Float ? SingleDiffers<DeltaFieldType::Float>(raw, b.value)
                                                                : raw != b.value);
    }
    // Whether a single value changed against the baseline's entry at position i, as MarkChanged would
    // judge it, and the entry's change stamp.
    template <DeltaFieldType kType>
    [[gnu::always_inline]] bool SettleSingle(size_t i, uint32_t raw, bool reliable, int& changeStamp) const
    {
        bool c;
        changeStamp = -1;
        if (!baseline)
        {
            c = SingleDiffers<kType>(raw, 0u);
            if (reliable && c)
                changeStamp = stamp;
        }
        else if (i >= baseline->fields.size())
        {
            c = true; // a field past the baseline's always goes
            changeStamp = stamp;
        }
        else
        {
            const DeltaField& b = baseline->fields[i];
            c = b.type != kType || SingleDiffers<kType>(raw, b.value);
            if (reliable)
            {
                // Resent in every message until one carrying the change has been acknowledged.
                changeStamp = c ? stamp : b.changeStamp;
                c = c || changeStamp > ackStamp;
            }
        }
        return c;
    }
    // Records a single value and compares it with the baseline's entry at the same place, as
    // MarkChanged would (with the stamp of a reliable field), so that MarkChanged skips it. Every
    // tick records every field of every replicated entity, so the entry is built whole and stored once.
    template <DeltaFieldType kType>
    [[gnu::always_inline]] void AddSingle(uint32_t raw, int bits, bool isSigned, bool reliable)
    {
        Spend(1);
        const size_t i = fields.size();
        int changeStamp;
        const bool c = SettleSingle<kType>(i, raw, reliable, changeStamp);
        StoreEntryWords(fields.Spare(1),
                        SettledEntryWords(kType, bits, isSigned, reliable, c, changeStamp, raw));
        fields.SetSize(i + 1);
        if (i < 64)
        {
            settledWord |= uint64_t(1) << i;
            settledChangedWord |= uint64_t(c ? 1 : 0) << i;
        }
    }
    // Whether entry i (a single Int, Float or Bool in place, anything else through EntryChanged) differs
    // from the baseline's entry b.
    bool Differs(int i, const DeltaField* b);
    void SettleLast();
    // Whether entry i (its baseline entry b, or none) goes out, its change stamp set on the way.
    bool JudgeChange(size_t i, const DeltaField* b);
    void WriteFieldTo(RecordWriter& writer, int i);
    void WriteChangedFlagsTo(RecordWriter& writer);
    void WriteChangedTreeTo(RecordWriter& writer, int lo, int hi);
    bool IsMarked(int i) const;
    // The baseline's entry i when it exists and has this type.
    const DeltaField* BaselineEntry(int i, DeltaFieldType type) const;
    // Reads the next single Int, Float or Bool (as its 32 bits): from the stream when marked changed,
    // else from the baseline.
    template <typename StreamRead>
    uint32_t ReadSingle(DeltaFieldType type, int bits, bool isSigned, StreamRead streamRead);
    // The same for a single value kept in one of the value stores (a double, a text).
    template <typename T, typename StreamRead>
    T ReadStored(DeltaFieldType type, std::vector<T> DeltaRecord::*values, int bits, bool isSigned,
                 StreamRead streamRead);
    // The same for a counted list stored flat in one of the value vectors.
    template <typename T, typename StreamRead>
    void ReadList(DeltaFieldType type, std::vector<T> DeltaRecord::*values, int bits, bool isSigned,
                  std::vector<T>& list, StreamRead streamRead);
    DeltaRecord* OpenChild(const DeltaRecord* childBaseline, bool treeAllowedInChild);
    bool EntryChanged(int i, const DeltaField* b);
    void ReadChangedTreeFrom(int lo, int hi, int depth);
    static int BoundedArrayCount(int count, int baselineCount, const DeltaRecord& child);
    // Takes n from the tree's budget (nothing when there is none).
    void Spend(int64_t n)
    {
        if (budget)
            budget->remaining -= n;
    }
    // count cut to what the budget still allows.
    int WithinBudget(int count);
};

// The pool of released records (main thread only).
std::vector<DeltaRecord*>& DeltaRecordPool();

// Deletes every record of the list and empties it.
void DeleteDeltaRecords(std::vector<DeltaRecord*>& list);

// Deletes every record of a keyed table (any map whose values are DeltaRecord*) and empties it.
template <class Map> void DeleteDeltaRecordMap(Map& map)
{
    for (auto& entry : map)
    {
        DeltaRecord::Delete(entry.second);
        entry.second = nullptr;
    }
    map.clear();
}
