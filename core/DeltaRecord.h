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

#include <cstdint>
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

enum class DeltaFieldType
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

struct DeltaField
{
    DeltaFieldType type = DeltaFieldType::Int;
    int index = 0; // position in the value store of its type; Object and Array: position in children
    int bits = 32; // ints: the width (8 for bytes); 32 floats, 64 doubles, 1 bools
    bool isSigned = true;
    // Writing side: a single value compared with the baseline as it was recorded (settled), and the
    // result; MarkChanged compares only the other entries.
    bool settled = false;
    bool settledChanged = false;
    int count = 0;        // elements of Strings and Ints; element count of an Array
    bool present = false; // Object: the sub-object exists
    bool reliable = false;
    int changeStamp = -1; // stamp of the message in which the value last changed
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

    DeltaRecord() = default;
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
        Innermost()->AddSingle(DeltaFieldType::Int, &DeltaRecord::ints, value, bits, isSigned, reliable);
    }
    void AddFloat(float value, bool reliable)
    {
        Innermost()->AddSingle(DeltaFieldType::Float, &DeltaRecord::floats, value, 32, true, reliable);
    }
    void AddDouble(double value, bool reliable)
    {
        Innermost()->AddSingle(DeltaFieldType::Double, &DeltaRecord::doubles, value, 64, true, reliable);
    }
    void AddBool(bool value, bool reliable)
    {
        Innermost()->AddSingle(DeltaFieldType::Bool, &DeltaRecord::bools, value, 1, false, reliable);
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

    std::vector<DeltaField> fields;
    std::vector<bool> changed;
    // The same flags 64 to a word, as the last MarkChanged left them (the tree mask and the output read
    // them); empty when changed came from elsewhere.
    std::vector<uint64_t> changedWords;
    bool noneChanged = false; // reading side: the message said nothing changed
    bool treeAllowed = true;  // cleared for array elements, which always send a flat mask
    std::vector<int> ints;
    std::vector<float> floats;
    std::vector<double> doubles;
    std::vector<bool> bools;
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
        f.bits = bits;
        f.isSigned = isSigned;
        f.reliable = reliable;
        return f;
    }
    // Records a single value and compares it with the baseline's entry at the same place, as
    // MarkChanged would (with the stamp of a reliable field), so that MarkChanged skips it. Every
    // tick records every field of every replicated entity, so the entry is built whole and stored once.
    template <typename T>
    __attribute__((always_inline)) void AddSingle(DeltaFieldType type, std::vector<T> DeltaRecord::*member,
                                                  T value, int bits, bool isSigned, bool reliable)
    {
        Spend(1);
        std::vector<T>& values = this->*member;
        const size_t i = fields.size();
        bool c;
        int changeStamp = -1;
        if (!baseline)
        {
            c = !(value == T());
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
            const std::vector<T>& old = baseline->*member;
            c = b.type != type || static_cast<size_t>(static_cast<unsigned>(b.index)) >= old.size() ||
                !(value == old[static_cast<size_t>(b.index)]);
            if (reliable)
            {
                // Resent in every message until one carrying the change has been acknowledged.
                changeStamp = c ? stamp : b.changeStamp;
                c = c || changeStamp > ackStamp;
            }
        }
        DeltaField f = Entry(type, static_cast<int>(values.size()), bits, isSigned, reliable);
        f.settled = true;
        f.settledChanged = c;
        f.changeStamp = changeStamp;
        fields.push_back(f);
        values.push_back(value);
    }
    // Whether entry i (a single Int, Float or Bool in place, anything else through EntryChanged) differs
    // from the baseline's entry b.
    bool Differs(int i, const DeltaField* b);
    void WriteFieldTo(RecordWriter& writer, int i);
    bool IsMarked(int i) const;
    // The baseline's entry i when it exists and has this type.
    const DeltaField* BaselineEntry(int i, DeltaFieldType type) const;
    // Reads the next single value: from the stream when marked changed, else from the baseline.
    template <typename T, typename StreamRead>
    T ReadSingle(DeltaFieldType type, std::vector<T> DeltaRecord::*values, int bits, bool isSigned,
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
