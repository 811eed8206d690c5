#include "core/DeltaRecord.h"

#include "core/LogSystem.h"
#include "core/MessageBuffer.h"
#include "core/RecordWriter.h"
#include "core/Strings.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>

namespace
{
// While the record reads or writes the stream itself, the buffer's typed operations reach the bits.
class StreamAccess
{
public:
    explicit StreamAccess(MessageBuffer* buffer)
        : m_buffer(buffer), m_old(buffer ? buffer->deltaSuppressed : false)
    {
        if (m_buffer)
        {
            m_buffer->deltaSuppressed = true;
        }
    }
    ~StreamAccess()
    {
        if (m_buffer)
        {
            m_buffer->deltaSuppressed = m_old;
        }
    }
    StreamAccess(const StreamAccess&) = delete;
    StreamAccess& operator=(const StreamAccess&) = delete;

private:
    MessageBuffer* m_buffer;
    bool m_old;
};

template <class T> bool InRange(const std::vector<T>& store, int index, int count = 1)
{
    return index >= 0 && count >= 0 &&
           static_cast<size_t>(index) + static_cast<size_t>(count) <= store.size();
}

template <class T> bool SameSlice(const std::vector<T>& a, int ia, const std::vector<T>& b, int ib, int count)
{
    if (!InRange(a, ia, count) || !InRange(b, ib, count))
    {
        return false;
    }
    for (int k = 0; k < count; ++k)
    {
        if (!(a[static_cast<size_t>(ia + k)] == b[static_cast<size_t>(ib + k)]))
        {
            return false;
        }
    }
    return true;
}
std::atomic<int> s_cutCount{0};
std::atomic<int> s_shapeMismatchCount{0};

// Entries of a list field: its elements, which the reader copies as it copies entries.
int64_t ListEntries(const DeltaRecord& record, const DeltaField& f)
{
    if (f.type == DeltaFieldType::Strings || f.type == DeltaFieldType::Ints)
    {
        return f.count > 0 ? f.count : 0;
    }
    if (f.type == DeltaFieldType::Bools && InRange(record.boolLists, f.index))
    {
        return static_cast<int64_t>(record.boolLists[static_cast<size_t>(f.index)].size());
    }
    return 0;
}
} // namespace

int DeltaRecord::CutCount()
{
    return s_cutCount.load();
}

int DeltaRecord::ShapeMismatchCount()
{
    return s_shapeMismatchCount.load();
}

int64_t DeltaRecord::TreeEntryCount(const DeltaRecord* record)
{
    if (!record)
    {
        return 0;
    }
    int64_t n = record->EntryCount() + static_cast<int64_t>(record->children.size());
    for (const DeltaField& f : record->fields)
    {
        n += ListEntries(*record, f);
    }
    for (const DeltaRecord* child : record->children)
    {
        n += TreeEntryCount(child);
    }
    return n;
}

void DeltaRecord::StartReadBudget(int64_t messageBits)
{
    ownBudget.remaining = (messageBits > 0 ? messageBits : 0) + TreeEntryCount(baseline) + kReadBudgetSlack;
    budget = &ownBudget;
}

int DeltaRecord::WithinBudget(int count)
{
    if (!budget || count <= budget->remaining)
    {
        return count;
    }
    int cut = budget->remaining > 0 ? static_cast<int>(budget->remaining) : 0;
    if (s_cutCount.fetch_add(1) == 0)
    {
        PrintWarning(FormatString("A delta message's array of %d elements was cut to %d: the message and its "
                                  "baseline cannot hold more\n",
                                  count, cut));
    }
    return cut;
}

std::vector<DeltaRecord*>& DeltaRecordPool()
{
    // Never destroyed, so records released during static destruction still have somewhere to go.
    static std::vector<DeltaRecord*>* pool = new std::vector<DeltaRecord*>();
    return *pool;
}

void DeleteDeltaRecords(std::vector<DeltaRecord*>& list)
{
    // Deleting a record releases its children to the pool, which may be this very list.
    while (!list.empty())
    {
        std::vector<DeltaRecord*> batch;
        batch.swap(list);
        for (DeltaRecord* record : batch)
        {
            delete record;
        }
    }
}

DeltaRecord::~DeltaRecord()
{
    for (DeltaRecord* child : children)
    {
        ReleaseToPool(child);
    }
}

DeltaRecord* DeltaRecord::Acquire()
{
    std::vector<DeltaRecord*>& pool = DeltaRecordPool();
    if (pool.empty())
    {
        return new DeltaRecord();
    }
    DeltaRecord* record = pool.back();
    pool.pop_back();
    return record;
}

void DeltaRecord::ReleaseToPool(DeltaRecord* record)
{
    if (!record)
    {
        return;
    }
    if (record->EntryCount() >= kMaxPooledEntries ||
        DeltaRecordPool().size() >= static_cast<size_t>(kMaxPooledRecords))
    {
        delete record;
        return;
    }
    record->Clear();
    record->owner = nullptr;
    DeltaRecordPool().push_back(record);
}

void DeltaRecord::Delete(DeltaRecord* record)
{
    delete record;
}

void DeltaRecord::Clear()
{
    // Everything is emptied even without entries: a mask read for a record that then got no fields
    // must not survive into its next use.
    fields.clear();
    changed.clear();
    changedWords.clear();
    ints.clear();
    floats.clear();
    doubles.clear();
    bools.clear();
    strings.clear();
    boolLists.clear();
    std::vector<DeltaRecord*> released;
    released.swap(children);
    for (DeltaRecord* child : released)
    {
        ReleaseToPool(child);
    }
    openChild = nullptr;
    noneChanged = false;
    baseline = nullptr;
    treeAllowed = true;
    budget = nullptr;
    treeMask = false;
    lastFromStream = false;
    fullState = false;
}

void DeltaRecord::BeginFullStateWrite(MessageBuffer& buffer)
{
    buffer.BeginDeltaWrite(nullptr);
    if (buffer.deltaMode && buffer.delta)
    {
        buffer.delta->fullState = true;
    }
}

void DeltaRecord::BeginFullStateRead(MessageBuffer& buffer)
{
    if (!buffer.bitPacked)
    {
        return;
    }
    buffer.BeginDelta(nullptr);
    buffer.delta->fullState = true;
    buffer.delta->StartReadBudget(buffer.RemainingBits());
}

// ---- recording ----

void DeltaRecord::AddString(const std::string& value, bool reliable)
{
    DeltaRecord* r = Innermost();
    r->Append(DeltaFieldType::String, static_cast<int>(r->strings.size()), 8, false, reliable);
    r->strings.push_back(value);
}

void DeltaRecord::AddStrings(const std::vector<std::string>& list, bool reliable)
{
    DeltaRecord* r = Innermost();
    DeltaField& f =
        r->Append(DeltaFieldType::Strings, static_cast<int>(r->strings.size()), 8, false, reliable);
    f.count = static_cast<int>(list.size());
    r->strings.insert(r->strings.end(), list.begin(), list.end());
}

void DeltaRecord::AddInts(const std::vector<int>& list, bool reliable)
{
    DeltaRecord* r = Innermost();
    DeltaField& f = r->Append(DeltaFieldType::Ints, static_cast<int>(r->ints.size()), 32, true, reliable);
    f.count = static_cast<int>(list.size());
    r->ints.insert(r->ints.end(), list.begin(), list.end());
}

void DeltaRecord::AddBools(const std::vector<bool>& vector, bool reliable)
{
    DeltaRecord* r = Innermost();
    r->Append(DeltaFieldType::Bools, static_cast<int>(r->boolLists.size()), 1, false, reliable);
    r->boolLists.push_back(vector);
}

// ---- reading ----

bool DeltaRecord::IsMarked(int i) const
{
    if (fullState)
    {
        return i >= 0;
    }
    if (noneChanged || i < 0)
    {
        return false;
    }
    if (static_cast<size_t>(i) < changed.size())
    {
        return changed[static_cast<size_t>(i)];
    }
    // A tree covers the baseline's entries; the writer sends every entry past them.
    return treeMask;
}

const DeltaField* DeltaRecord::BaselineEntry(int i, DeltaFieldType type) const
{
    if (!baseline || i < 0 || static_cast<size_t>(i) >= baseline->fields.size())
    {
        return nullptr;
    }
    const DeltaField& b = baseline->fields[static_cast<size_t>(i)];
    return b.type == type ? &b : nullptr;
}

template <typename T, typename StreamRead>
T DeltaRecord::ReadSingle(DeltaFieldType type, std::vector<T> DeltaRecord::*values, int bits, bool isSigned,
                          StreamRead streamRead)
{
    DeltaRecord* r = Innermost();
    int i = r->EntryCount();
    T value{};
    r->lastFromStream = r->IsMarked(i);
    if (r->lastFromStream)
    {
        if (r->owner)
        {
            StreamAccess access(r->owner);
            value = streamRead(*r->owner);
        }
    }
    else if (const DeltaField* b = r->BaselineEntry(i, type); b && InRange(r->baseline->*values, b->index))
    {
        value = (r->baseline->*values)[static_cast<size_t>(b->index)];
    }
    r->Append(type, static_cast<int>((r->*values).size()), bits, isSigned, false);
    (r->*values).push_back(value);
    return value;
}

int DeltaRecord::ReadInt(int bits, bool isSigned)
{
    return ReadSingle(DeltaFieldType::Int, &DeltaRecord::ints, bits, isSigned, [&](MessageBuffer& m) {
        return isSigned ? m.ReadInt(bits) : static_cast<int>(m.ReadUInt(bits));
    });
}

float DeltaRecord::ReadFloat()
{
    return ReadSingle(DeltaFieldType::Float, &DeltaRecord::floats, 32, true,
                      [](MessageBuffer& m) { return m.ReadFloat(); });
}

double DeltaRecord::ReadDouble()
{
    return ReadSingle(DeltaFieldType::Double, &DeltaRecord::doubles, 64, true,
                      [](MessageBuffer& m) { return m.ReadDouble(); });
}

bool DeltaRecord::ReadBool()
{
    return ReadSingle(DeltaFieldType::Bool, &DeltaRecord::bools, 1, false,
                      [](MessageBuffer& m) { return m.ReadBool(); });
}

std::string DeltaRecord::ReadString()
{
    return ReadSingle(DeltaFieldType::String, &DeltaRecord::strings, 8, false,
                      [](MessageBuffer& m) { return m.ReadString(); });
}

template <typename T, typename StreamRead>
void DeltaRecord::ReadList(DeltaFieldType type, std::vector<T> DeltaRecord::*values, int bits, bool isSigned,
                           std::vector<T>& list, StreamRead streamRead)
{
    DeltaRecord* r = Innermost();
    int i = r->EntryCount();
    list.clear();
    if (r->IsMarked(i))
    {
        if (r->owner)
        {
            StreamAccess access(r->owner);
            streamRead(*r->owner, list);
        }
    }
    else if (const DeltaField* b = r->BaselineEntry(i, type); b && InRange(r->baseline->*values, b->index, b->count))
    {
        auto first = (r->baseline->*values).begin() + b->index;
        list.assign(first, first + b->count);
    }
    DeltaField& f = r->Append(type, static_cast<int>((r->*values).size()), bits, isSigned, false);
    f.count = static_cast<int>(list.size());
    r->Spend(f.count);
    (r->*values).insert((r->*values).end(), list.begin(), list.end());
}

void DeltaRecord::ReadStrings(std::vector<std::string>& list)
{
    ReadList(DeltaFieldType::Strings, &DeltaRecord::strings, 8, false, list,
             [](MessageBuffer& m, std::vector<std::string>& out) { m.ReadStrings(out); });
}

void DeltaRecord::ReadInts(std::vector<int>& list)
{
    ReadList(DeltaFieldType::Ints, &DeltaRecord::ints, 32, true, list,
             [](MessageBuffer& m, std::vector<int>& out) { m.ReadInts(out); });
}

void DeltaRecord::ReadBools(std::vector<bool>& vector, bool resize)
{
    DeltaRecord* r = Innermost();
    int i = r->EntryCount();
    if (r->IsMarked(i) && r->owner)
    {
        StreamAccess access(r->owner);
        r->owner->ReadBoolVector(vector, resize);
    }
    else
    {
        // The baseline's vector (or an empty one) applied as the stream's would be.
        static const std::vector<bool> kEmpty;
        const std::vector<bool>* source = &kEmpty;
        if (const DeltaField* b = r->BaselineEntry(i, DeltaFieldType::Bools);
            b && !r->IsMarked(i) && InRange(r->baseline->boolLists, b->index))
        {
            source = &r->baseline->boolLists[static_cast<size_t>(b->index)];
        }
        if (resize)
        {
            vector = *source;
        }
        else
        {
            for (size_t k = 0; k < vector.size(); ++k)
            {
                vector[k] = k < source->size() ? (*source)[k] : false;
            }
        }
    }
    r->Append(DeltaFieldType::Bools, static_cast<int>(r->boolLists.size()), 1, false, false);
    r->Spend(static_cast<int64_t>(vector.size()));
    r->boolLists.push_back(vector);
}

// ---- nesting ----

DeltaRecord* DeltaRecord::OpenChild(const DeltaRecord* childBaseline, bool treeAllowedInChild)
{
    DeltaRecord* child = Acquire();
    child->owner = owner;
    child->baseline = childBaseline;
    child->stamp = stamp;
    child->ackStamp = ackStamp;
    // Both ends use the default (tree) for nested records, whatever the root chose.
    child->useTree = true;
    child->treeAllowed = treeAllowedInChild;
    child->noneChanged = false;
    child->budget = budget;
    child->fullState = fullState;
    Spend(1);
    children.push_back(child);
    openChild = child;
    return child;
}

void DeltaRecord::BeginObjectWrite(bool present, const DeltaRecord* defaultBaseline)
{
    DeltaRecord* r = Innermost();
    int i = r->EntryCount();
    int childIndex = static_cast<int>(r->children.size());
    DeltaField& f = r->Append(DeltaFieldType::Object, childIndex, 1, false, true);
    f.present = present;
    const DeltaRecord* childBaseline = defaultBaseline;
    if (const DeltaField* b = r->BaselineEntry(i, DeltaFieldType::Object);
        b && b->present && InRange(r->baseline->children, childIndex))
    {
        childBaseline = r->baseline->children[static_cast<size_t>(childIndex)];
    }
    r->OpenChild(childBaseline, true);
}

bool DeltaRecord::BeginObjectRead(const DeltaRecord* defaultBaseline)
{
    DeltaRecord* r = Innermost();
    int i = r->EntryCount();
    bool present = false;
    bool fromStream = false;
    const DeltaField* b = r->BaselineEntry(i, DeltaFieldType::Object);
    if (r->IsMarked(i))
    {
        fromStream = true;
        if (r->owner)
        {
            StreamAccess access(r->owner);
            present = r->owner->ReadBool();
        }
    }
    else if (b)
    {
        present = b->present;
    }
    int childIndex = static_cast<int>(r->children.size());
    DeltaField& f = r->Append(DeltaFieldType::Object, childIndex, 1, false, true);
    f.present = present;
    const DeltaRecord* childBaseline = defaultBaseline;
    if (b && b->present && InRange(r->baseline->children, childIndex))
    {
        childBaseline = r->baseline->children[static_cast<size_t>(childIndex)];
    }
    else if (present && defaultBaseline && r->budget)
    {
        // Every present sub-object may copy the whole default, which no message bit pays for.
        r->budget->remaining += TreeEntryCount(defaultBaseline);
    }
    DeltaRecord* child = r->OpenChild(childBaseline, true);
    if (!present)
    {
        child->fullState = false; // an absent object's fields never travel
    }
    if (present && fromStream)
    {
        child->ReadChangedFlags();
    }
    else if (present)
    {
        child->noneChanged = true;
    }
    return present;
}

void DeltaRecord::BeginArrayWrite(int count)
{
    DeltaRecord* r = Innermost();
    int childIndex = static_cast<int>(r->children.size());
    DeltaField& f = r->Append(DeltaFieldType::Array, childIndex, 32, true, true);
    f.count = count;
    const DeltaRecord* childBaseline = nullptr;
    if (r->baseline && InRange(r->baseline->children, childIndex))
    {
        childBaseline = r->baseline->children[static_cast<size_t>(childIndex)];
    }
    r->OpenChild(childBaseline, false);
}

int DeltaRecord::BeginArrayRead()
{
    DeltaRecord* r = Innermost();
    int i = r->EntryCount();
    int count = 0;
    bool fromStream = false;
    const DeltaField* b = r->BaselineEntry(i, DeltaFieldType::Array);
    if (r->IsMarked(i))
    {
        fromStream = true;
        if (r->owner)
        {
            StreamAccess access(r->owner);
            count = r->owner->ReadInt(32);
        }
    }
    else if (b)
    {
        count = b->count;
    }
    int childIndex = static_cast<int>(r->children.size());
    r->Append(DeltaFieldType::Array, childIndex, 32, true, true);
    const DeltaRecord* childBaseline = nullptr;
    if (r->baseline && InRange(r->baseline->children, childIndex))
    {
        childBaseline = r->baseline->children[static_cast<size_t>(childIndex)];
    }
    DeltaRecord* child = r->OpenChild(childBaseline, false);
    if (fromStream)
    {
        child->ReadChangedFlags();
        count = BoundedArrayCount(count, b ? b->count : 0, *child);
    }
    else if (childBaseline)
    {
        child->noneChanged = true;
    }
    // Each element makes at least one entry, wherever its count came from.
    count = r->WithinBudget(count < 0 ? 0 : count);
    r->fields[static_cast<size_t>(i)].count = count;
    return count;
}

// The serializer loops over a count read from the stream. Every element owns at least one entry of
// the child record, and the child's flat mask has one flag per entry; without a mask (nothing changed)
// the entries are no more than the child's baseline has. Only an array with neither a mask nor a
// baseline (all of its elements zero) is limited by the fixed cap alone.
int DeltaRecord::BoundedArrayCount(int count, int baselineCount, const DeltaRecord& child)
{
    if (count <= 0)
    {
        return 0;
    }
    int64_t limit = kMaxStreamArrayCount;
    if (child.fullState)
    {
        // No mask to bound it: every element's entries come from the stream, which the budget pays.
        return count > limit ? static_cast<int>(limit) : count;
    }
    if (!child.noneChanged)
    {
        limit = static_cast<int64_t>(child.changed.size());
    }
    else if (child.baseline)
    {
        limit = child.baseline->EntryCount();
    }
    if (limit < baselineCount)
    {
        limit = baselineCount;
    }
    if (limit > kMaxStreamArrayCount)
    {
        limit = kMaxStreamArrayCount;
    }
    return count > limit ? static_cast<int>(limit) : count;
}

void DeltaRecord::EndNested()
{
    DeltaRecord* r = this;
    if (!r->openChild)
    {
        return;
    }
    while (r->openChild->openChild)
    {
        r = r->openChild;
    }
    r->openChild = nullptr;
}

// ---- comparison ----

bool DeltaRecord::EntryChanged(int i, const DeltaField* b)
{
    const DeltaField& f = fields[static_cast<size_t>(i)];
    if (b && b->type != f.type)
    {
        return true; // the shapes differ here: send it
    }
    const DeltaRecord* base = baseline;
    switch (f.type)
    {
    case DeltaFieldType::Int:
    {
        int v = InRange(ints, f.index) ? ints[static_cast<size_t>(f.index)] : 0;
        if (!b)
        {
            return v != 0;
        }
        return !InRange(base->ints, b->index) || v != base->ints[static_cast<size_t>(b->index)];
    }
    case DeltaFieldType::Float:
    {
        float v = InRange(floats, f.index) ? floats[static_cast<size_t>(f.index)] : 0.0f;
        if (!b)
        {
            return v != 0.0f;
        }
        return !InRange(base->floats, b->index) || !(v == base->floats[static_cast<size_t>(b->index)]);
    }
    case DeltaFieldType::Double:
    {
        double v = InRange(doubles, f.index) ? doubles[static_cast<size_t>(f.index)] : 0.0;
        if (!b)
        {
            return v != 0.0;
        }
        return !InRange(base->doubles, b->index) || !(v == base->doubles[static_cast<size_t>(b->index)]);
    }
    case DeltaFieldType::Bool:
    {
        bool v = InRange(bools, f.index) ? bools[static_cast<size_t>(f.index)] : false;
        if (!b)
        {
            return v;
        }
        return !InRange(base->bools, b->index) || v != base->bools[static_cast<size_t>(b->index)];
    }
    case DeltaFieldType::String:
    {
        const std::string empty;
        const std::string& v = InRange(strings, f.index) ? strings[static_cast<size_t>(f.index)] : empty;
        if (!b)
        {
            return !v.empty();
        }
        return !InRange(base->strings, b->index) || v != base->strings[static_cast<size_t>(b->index)];
    }
    case DeltaFieldType::Strings:
        if (!b)
        {
            return f.count > 0;
        }
        return f.count != b->count || !SameSlice(strings, f.index, base->strings, b->index, f.count);
    case DeltaFieldType::Ints:
        if (!b)
        {
            return f.count > 0;
        }
        return f.count != b->count || !SameSlice(ints, f.index, base->ints, b->index, f.count);
    case DeltaFieldType::Bools:
    {
        static const std::vector<bool> kEmpty;
        const std::vector<bool>& v =
            InRange(boolLists, f.index) ? boolLists[static_cast<size_t>(f.index)] : kEmpty;
        if (!b)
        {
            return !v.empty();
        }
        return !InRange(base->boolLists, b->index) || v != base->boolLists[static_cast<size_t>(b->index)];
    }
    case DeltaFieldType::Object:
    {
        if (!b)
        {
            return f.present;
        }
        if (f.present != b->present)
        {
            return true;
        }
        if (!f.present || !InRange(children, f.index))
        {
            return false;
        }
        DeltaRecord* child = children[static_cast<size_t>(f.index)];
        child->MarkChanged();
        return child->CountChanged() > 0;
    }
    case DeltaFieldType::Array:
    {
        if (!b)
        {
            return f.count > 0;
        }
        if (f.count != b->count)
        {
            return true;
        }
        if (!InRange(children, f.index))
        {
            return false;
        }
        DeltaRecord* child = children[static_cast<size_t>(f.index)];
        const DeltaRecord* elementBaseline =
            InRange(base->children, b->index) ? base->children[static_cast<size_t>(b->index)] : nullptr;
        if (child->baseline != elementBaseline)
        {
            // What was settled against the other baseline no longer holds.
            for (DeltaField& entry : child->fields)
            {
                entry.settled = false;
            }
            child->changedWords.clear();
            child->baseline = elementBaseline;
        }
        child->MarkChanged();
        return child->CountChanged() > 0;
    }
    }
    return true;
}

// The common single values compared in place; everything else through EntryChanged.
bool DeltaRecord::Differs(int i, const DeltaField* b)
{
    const DeltaField& f = fields[static_cast<size_t>(i)];
    if (b && b->type == f.type)
    {
        switch (f.type)
        {
        case DeltaFieldType::Int:
            if (InRange(ints, f.index) && InRange(baseline->ints, b->index))
            {
                return ints[static_cast<size_t>(f.index)] != baseline->ints[static_cast<size_t>(b->index)];
            }
            break;
        case DeltaFieldType::Float:
            if (InRange(floats, f.index) && InRange(baseline->floats, b->index))
            {
                return !(floats[static_cast<size_t>(f.index)] ==
                         baseline->floats[static_cast<size_t>(b->index)]);
            }
            break;
        case DeltaFieldType::Bool:
            if (InRange(bools, f.index) && InRange(baseline->bools, b->index))
            {
                return bools[static_cast<size_t>(f.index)] != baseline->bools[static_cast<size_t>(b->index)];
            }
            break;
        default:
            break;
        }
    }
    return EntryChanged(i, b);
}

void DeltaRecord::MarkChanged()
{
    if (!changed.empty())
    {
        return; // already compared
    }
    const size_t n = fields.size();
    const size_t words = (n + 63) / 64;
    const size_t baseCount = baseline ? baseline->fields.size() : 0;
    changedWords.assign(words, 0);
    for (size_t w = 0; w < words; ++w)
    {
        const size_t first = 64 * w;
        const size_t count = n - first < 64 ? n - first : 64;
        // The entries settled as they were recorded, 64 at a time, then the others one by one.
        uint64_t settledBits = 0;
        uint64_t changedBits = 0;
        const DeltaField* run = fields.data() + first;
        for (size_t k = 0; k < count; ++k)
        {
            settledBits |= uint64_t(run[k].settled ? 1 : 0) << k;
            changedBits |= uint64_t(run[k].settledChanged ? 1 : 0) << k;
        }
        changedBits &= settledBits;
        const uint64_t valid = count == 64 ? ~uint64_t(0) : (uint64_t(1) << count) - 1u;
        for (uint64_t open = ~settledBits & valid; open != 0; open &= open - 1)
        {
            const size_t i = first + static_cast<size_t>(std::countr_zero(open));
            DeltaField& f = fields[i];
            const DeltaField* b = i < baseCount ? &baseline->fields[i] : nullptr;
            bool c = true;
            if (baseline && !b)
            {
                f.changeStamp = stamp; // the baseline has no such field: always sent
            }
            else
            {
                c = Differs(static_cast<int>(i), b);
                if (f.reliable)
                {
                    if (c)
                    {
                        f.changeStamp = stamp;
                    }
                    else if (b)
                    {
                        // Resent in every message until one carrying the change has been acknowledged.
                        f.changeStamp = b->changeStamp;
                        c = f.changeStamp > ackStamp;
                    }
                }
            }
            if (c)
            {
                changedBits |= uint64_t(1) << (i - first);
            }
        }
        changedWords[w] = changedBits;
    }
    changed.assign(n, false);
    for (size_t w = 0; w < words; ++w)
    {
        for (uint64_t set = changedWords[w]; set != 0; set &= set - 1)
        {
            changed[64 * w + static_cast<size_t>(std::countr_zero(set))] = true;
        }
    }
}

int DeltaRecord::CountChanged() const
{
    if (noneChanged)
    {
        return 0;
    }
    int n = 0;
    for (bool c : changed)
    {
        n += c ? 1 : 0;
    }
    return n;
}

void DeltaRecord::WriteChangedFlags()
{
    if (!owner)
    {
        return;
    }
    StreamAccess access(owner);
    if (baseline && treeAllowed && useTree)
    {
        // The reader sizes the tree by its baseline; entries past the baseline's are always sent.
        int n = baseline->EntryCount();
        if (n != EntryCount() && s_shapeMismatchCount.fetch_add(1) == 0)
        {
            PrintError(FormatString("A delta record of %d entries was sent against a baseline of %d\n",
                                    EntryCount(), n));
        }
        WriteChangedTree(0, n - 1);
        return;
    }
    if (CountChanged() == 0)
    {
        owner->WriteBool(false);
        return;
    }
    owner->WriteBool(true);
    owner->WriteBoolVector(changed);
}

namespace
{
// The changed flags packed 64 to a word, so the range test of a tree node is a few masked words.
class ChangedBits
{
public:
    // From the words MarkChanged left when they describe the flags, else from the flags.
    ChangedBits(const std::vector<bool>& changed, const std::vector<uint64_t>& words)
        : m_count(static_cast<int>(changed.size()))
    {
        const size_t count = (changed.size() + 63) / 64;
        if (words.size() == count)
        {
            m_words = words.data();
            return;
        }
        uint64_t* own = m_inline;
        if (count > kInlineWords)
        {
            m_large.assign(count, 0);
            own = m_large.data();
        }
        std::fill(own, own + count, uint64_t(0));
        for (size_t i = 0; i < changed.size(); ++i)
        {
            if (changed[i])
            {
                own[i / 64] |= uint64_t(1) << (i % 64);
            }
        }
        m_words = own;
    }
    ChangedBits(const ChangedBits&) = delete;
    ChangedBits& operator=(const ChangedBits&) = delete;

    // Any flag set in lo..hi; positions outside the flags count as unchanged.
    bool Any(int lo, int hi) const
    {
        if (m_count <= 64 && lo >= 0 && lo <= hi && hi < m_count)
        {
            // One word, the usual record: the range as a mask.
            const uint64_t below = ~uint64_t(0) << lo;
            const uint64_t upTo = ~uint64_t(0) >> (63 - hi);
            return (m_words[0] & below & upTo) != 0;
        }
        if (lo < 0)
        {
            lo = 0;
        }
        if (hi >= m_count)
        {
            hi = m_count - 1;
        }
        if (hi < lo)
        {
            return false;
        }
        const int first = lo / 64;
        const int last = hi / 64;
        for (int w = first; w <= last; ++w)
        {
            uint64_t word = m_words[w];
            if (w == first)
            {
                word &= ~uint64_t(0) << (lo % 64);
            }
            if (w == last && hi % 64 != 63)
            {
                word &= (uint64_t(1) << (hi % 64 + 1)) - 1;
            }
            if (word != 0)
            {
                return true;
            }
        }
        return false;
    }

    // The flags of lo..hi as one word when they all lie in the first (the usual record); else false.
    bool OneWord(int lo, int hi, uint64_t& word) const
    {
        if (m_count > 64 || lo < 0 || lo > hi || hi >= m_count)
        {
            return false;
        }
        word = m_words[0];
        return true;
    }

private:
    // Only for flags that came without their words: records of up to 1,024 fields need no heap.
    static constexpr size_t kInlineWords = 16;
    uint64_t m_inline[kInlineWords];
    std::vector<uint64_t> m_large;
    const uint64_t* m_words = nullptr;
    int m_count;
};

// The tree in stream order: a node's bit is set when a field in lo..hi changed; then, above a leaf,
// the two halves follow. Walked with a stack of ranges rather than a call per node, the bits gathered
// 32 to a write (a byte-mode buffer takes each as its Bool).
// The same walk over flags that fit one word (lo..hi inside 0..63): a node's range is a mask, a waiting
// range one packed word, and the nodes' bits gather 64 at a time.
void PutChangedTreeOfWord(uint64_t flags, int lo, int hi, RecordWriter& out)
{
    constexpr int kStack = 72;
    uint64_t waiting[kStack];
    int top = 0;
    uint64_t bits = 0;
    unsigned count = 0;
    uint64_t l = static_cast<uint64_t>(lo);
    uint64_t h = static_cast<uint64_t>(hi);
    for (;;)
    {
        const uint64_t range = (~uint64_t(0) >> (63 - h)) & (~uint64_t(0) << l);
        const bool any = (flags & range) != 0;
        bits |= uint64_t(any ? 1 : 0) << count;
        if (++count == 64)
        {
            out.Bits(static_cast<uint32_t>(bits), 32);
            out.Bits(static_cast<uint32_t>(bits >> 32), 32);
            bits = 0;
            count = 0;
        }
        if (any && l != h)
        {
            const uint64_t mid = (l + h) / 2;
            waiting[top++] = (h << 32) | (mid + 1);
            h = mid;
            continue;
        }
        if (top == 0)
        {
            break;
        }
        const uint64_t next = waiting[--top];
        l = next & 0xFFFFFFFFu;
        h = next >> 32;
    }
    if (count > 32)
    {
        out.Bits(static_cast<uint32_t>(bits), 32);
        out.Bits(static_cast<uint32_t>(bits >> 32), static_cast<int>(count - 32));
    }
    else if (count > 0)
    {
        out.Bits(static_cast<uint32_t>(bits), static_cast<int>(count));
    }
}

void PutChangedTree(const ChangedBits& changed, int lo, int hi, MessageBuffer& buffer)
{
    RecordWriter out(buffer);
    const bool packed = buffer.bitPacked;
    if (uint64_t word = 0; packed && changed.OneWord(lo, hi, word))
    {
        PutChangedTreeOfWord(word, lo, hi, out);
        return;
    }
    // Halving an int range nests at most 32 deep, and each level leaves at most one range waiting.
    constexpr int kStack = 72;
    int los[kStack];
    int his[kStack];
    int top = 0;
    uint32_t bits = 0;
    int count = 0;
    int l = lo;
    int h = hi;
    for (;;)
    {
        const bool any = h >= l && changed.Any(l, h);
        if (!packed)
        {
            out.Bool(any);
        }
        else
        {
            bits |= uint32_t(any ? 1 : 0) << count;
            if (++count == 32)
            {
                out.Bits(bits, 32);
                bits = 0;
                count = 0;
            }
        }
        if (any && l != h)
        {
            // The lower half comes next; the upper one waits.
            const int mid = l + (h - l) / 2;
            los[top] = mid + 1;
            his[top] = h;
            ++top;
            h = mid;
            continue;
        }
        if (top == 0)
        {
            break;
        }
        --top;
        l = los[top];
        h = his[top];
    }
    if (count > 0)
    {
        out.Bits(bits, count);
    }
}
} // namespace

void DeltaRecord::WriteChangedTree(int lo, int hi)
{
    if (!owner)
    {
        return;
    }
    StreamAccess access(owner);
    ChangedBits bits(changed, changedWords);
    PutChangedTree(bits, lo, hi, *owner);
}

void DeltaRecord::ReadChangedFlags()
{
    if (!owner || fullState)
    {
        return;
    }
    StreamAccess access(owner);
    changedWords.clear();
    if (baseline && treeAllowed && useTree)
    {
        int n = baseline->EntryCount();
        changed.assign(static_cast<size_t>(n), false);
        treeMask = true;
        ReadChangedTree(0, n - 1);
        return;
    }
    if (owner->ReadBool())
    {
        // Bounded by the remaining bits; entries past its end read as unchanged.
        owner->ReadBoolVector(changed, true);
    }
    else
    {
        noneChanged = true;
    }
}

void DeltaRecord::ReadChangedTree(int lo, int hi)
{
    if (!owner)
    {
        return;
    }
    StreamAccess access(owner);
    ReadChangedTreeFrom(lo, hi, 0);
}

void DeltaRecord::ReadChangedTreeFrom(int lo, int hi, int depth)
{
    // Halving keeps the depth near log2 of the entries; the cap guards a range handed in by mistake.
    if (depth > 64 || !owner->ReadBool() || hi < lo)
    {
        return;
    }
    if (lo == hi)
    {
        if (lo >= 0 && static_cast<size_t>(lo) < changed.size())
        {
            changed[static_cast<size_t>(lo)] = true;
        }
        return;
    }
    int mid = lo + (hi - lo) / 2;
    ReadChangedTreeFrom(lo, mid, depth + 1);
    ReadChangedTreeFrom(mid + 1, hi, depth + 1);
}

void DeltaRecord::WriteField(int i)
{
    if (!owner || i < 0 || i >= EntryCount())
    {
        return;
    }
    StreamAccess access(owner);
    RecordWriter writer(*owner);
    WriteFieldTo(writer, i);
}

void DeltaRecord::WriteFieldTo(RecordWriter& w, int i)
{
    const DeltaField& f = fields[static_cast<size_t>(i)];
    size_t at = static_cast<size_t>(f.index);
    switch (f.type)
    {
    case DeltaFieldType::Int:
    {
        int v = InRange(ints, f.index) ? ints[at] : 0;
        if (f.isSigned)
        {
            w.Int(v, f.bits);
        }
        else
        {
            w.UInt(static_cast<uint32_t>(v), f.bits);
        }
        break;
    }
    case DeltaFieldType::Float:
        w.Float(InRange(floats, f.index) ? floats[at] : 0.0f);
        break;
    case DeltaFieldType::Double:
        w.Buffer().WriteDouble(InRange(doubles, f.index) ? doubles[at] : 0.0);
        break;
    case DeltaFieldType::Bool:
        w.Bool(InRange(bools, f.index) ? bools[at] : false);
        break;
    case DeltaFieldType::String:
    {
        static const std::string kEmpty;
        w.String(InRange(strings, f.index) ? strings[at] : kEmpty);
        break;
    }
    case DeltaFieldType::Strings:
    {
        int count = InRange(strings, f.index, f.count) ? f.count : 0;
        w.Count(count);
        for (int k = 0; k < count; ++k)
        {
            w.String(strings[at + static_cast<size_t>(k)]);
        }
        break;
    }
    case DeltaFieldType::Ints:
    {
        int count = InRange(ints, f.index, f.count) ? f.count : 0;
        w.Count(count);
        for (int k = 0; k < count; ++k)
        {
            w.Int(ints[at + static_cast<size_t>(k)], 32);
        }
        break;
    }
    case DeltaFieldType::Bools:
    {
        static const std::vector<bool> kEmpty;
        w.BoolVector(InRange(boolLists, f.index) ? boolLists[at] : kEmpty);
        break;
    }
    case DeltaFieldType::Object:
        w.Bool(f.present);
        if (f.present && InRange(children, f.index))
        {
            w.Buffer();
            children[at]->WriteFields();
        }
        break;
    case DeltaFieldType::Array:
        w.Int(f.count, 32);
        if (InRange(children, f.index))
        {
            w.Buffer();
            children[at]->WriteFields();
        }
        break;
    }
}

void DeltaRecord::WriteFields()
{
    if (!owner)
    {
        return;
    }
    StreamAccess access(owner);
    if (fullState)
    {
        changed.assign(fields.size(), true);
        changedWords.clear();
        RecordWriter writer(*owner);
        for (int i = 0; i < EntryCount(); ++i)
        {
            WriteFieldTo(writer, i);
        }
        return;
    }
    MarkChanged();
    WriteChangedFlags();
    RecordWriter writer(*owner);
    if (changedWords.size() == (changed.size() + 63) / 64)
    {
        // The flags 64 to a word, as MarkChanged left them: only the changed entries are visited.
        for (size_t w = 0; w < changedWords.size(); ++w)
        {
            for (uint64_t set = changedWords[w]; set != 0; set &= set - 1)
            {
                WriteFieldTo(writer, static_cast<int>(64 * w) + std::countr_zero(set));
            }
        }
        return;
    }
    for (int i = 0; i < EntryCount(); ++i)
    {
        if (changed[static_cast<size_t>(i)])
        {
            WriteFieldTo(writer, i);
        }
    }
}
