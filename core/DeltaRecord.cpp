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
    // Its full room at once: records come back in bursts, and a steady game must not grow it.
    static std::vector<DeltaRecord*>* pool = []
    {
        auto* records = new std::vector<DeltaRecord*>();
        records->reserve(DeltaRecord::kMaxPooledRecords);
        return records;
    }();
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
    ints.clear();
    doubles.clear();
    strings.clear();
    boolLists.clear();
    if (!children.empty())
    {
        std::vector<DeltaRecord*> released;
        released.swap(children);
        for (DeltaRecord* child : released)
        {
            ReleaseToPool(child);
        }
    }
    openChild = nullptr;
    noneChanged = false;
    baseline = nullptr;
    treeAllowed = true;
    budget = nullptr;
    treeMask = false;
    lastFromStream = false;
    fullState = false;
    settledWord = 0;
    settledChangedWord = 0;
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

bool DeltaRecord::JudgeChange(size_t i, const DeltaField* b)
{
    DeltaField& f = fields[i];
    if (baseline && !b)
    {
        f.changeStamp = stamp; // the baseline has no such field: always sent
        return true;
    }
    bool c = Differs(static_cast<int>(i), b);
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
    return c;
}

// Compares the entry just recorded (a value that is complete as it is recorded: not an Object or
// Array) with the baseline, as MarkChanged would, so that MarkChanged only gathers its flag.
void DeltaRecord::SettleLast()
{
    const size_t i = fields.size() - 1;
    DeltaField& f = fields[i];
    const bool c = JudgeChange(i, baseline && i < baseline->fields.size() ? &baseline->fields[i] : nullptr);
    f.settled = true;
    f.settledChanged = c;
    if (i < 64)
    {
        settledWord |= uint64_t(1) << i;
        settledChangedWord |= uint64_t(c ? 1 : 0) << i;
    }
}

void DeltaRecord::AddDouble(double value, bool reliable)
{
    DeltaRecord* r = Innermost();
    r->Append(DeltaFieldType::Double, static_cast<int>(r->doubles.size()), 64, true, reliable);
    r->doubles.push_back(value);
    r->SettleLast();
}

void DeltaRecord::AddString(const std::string& value, bool reliable)
{
    DeltaRecord* r = Innermost();
    r->Append(DeltaFieldType::String, static_cast<int>(r->strings.size()), 8, false, reliable);
    r->strings.push_back(value);
    r->SettleLast();
}

void DeltaRecord::AddStrings(const std::vector<std::string>& list, bool reliable)
{
    DeltaRecord* r = Innermost();
    DeltaField& f =
        r->Append(DeltaFieldType::Strings, static_cast<int>(r->strings.size()), 8, false, reliable);
    f.count = static_cast<int>(list.size());
    r->strings.insert(r->strings.end(), list.begin(), list.end());
    r->SettleLast();
}

void DeltaRecord::AddInts(const std::vector<int>& list, bool reliable)
{
    DeltaRecord* r = Innermost();
    DeltaField& f = r->Append(DeltaFieldType::Ints, static_cast<int>(r->ints.size()), 32, true, reliable);
    f.count = static_cast<int>(list.size());
    r->ints.insert(r->ints.end(), list.begin(), list.end());
    r->SettleLast();
}

void DeltaRecord::AddBools(const std::vector<bool>& vector, bool reliable)
{
    DeltaRecord* r = Innermost();
    r->Append(DeltaFieldType::Bools, static_cast<int>(r->boolLists.size()), 1, false, reliable);
    r->boolLists.push_back(vector);
    r->SettleLast();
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

template <typename StreamRead>
uint32_t DeltaRecord::ReadSingle(DeltaFieldType type, int bits, bool isSigned, StreamRead streamRead)
{
    DeltaRecord* r = Innermost();
    int i = r->EntryCount();
    uint32_t value = 0;
    r->lastFromStream = r->IsMarked(i);
    if (r->lastFromStream)
    {
        if (r->owner)
        {
            StreamAccess access(r->owner);
            value = streamRead(*r->owner);
        }
    }
    else if (const DeltaField* b = r->BaselineEntry(i, type))
    {
        value = b->value;
    }
    r->Append(type, 0, bits, isSigned, false).value = value;
    return value;
}

namespace
{
uint32_t FloatBits(float value)
{
    uint32_t raw;
    std::memcpy(&raw, &value, 4);
    return raw;
}

float FloatFromBits(uint32_t raw)
{
    float value;
    std::memcpy(&value, &raw, 4);
    return value;
}
} // namespace

int DeltaRecord::ReadInt(int bits, bool isSigned)
{
    return static_cast<int>(ReadSingle(DeltaFieldType::Int, bits, isSigned, [&](MessageBuffer& m) {
        return static_cast<uint32_t>(isSigned ? m.ReadInt(bits) : static_cast<int>(m.ReadUInt(bits)));
    }));
}

float DeltaRecord::ReadFloat()
{
    return FloatFromBits(ReadSingle(DeltaFieldType::Float, 32, true,
                                    [](MessageBuffer& m) { return FloatBits(m.ReadFloat()); }));
}

bool DeltaRecord::ReadBool()
{
    return ReadSingle(DeltaFieldType::Bool, 1, false,
                      [](MessageBuffer& m) { return m.ReadBool() ? 1u : 0u; }) != 0;
}

// A single value kept in one of the value stores (a double, a text).
template <typename T, typename StreamRead>
T DeltaRecord::ReadStored(DeltaFieldType type, std::vector<T> DeltaRecord::*values, int bits, bool isSigned,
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

double DeltaRecord::ReadDouble()
{
    return ReadStored(DeltaFieldType::Double, &DeltaRecord::doubles, 64, true,
                      [](MessageBuffer& m) { return m.ReadDouble(); });
}

std::string DeltaRecord::ReadString()
{
    return ReadStored(DeltaFieldType::String, &DeltaRecord::strings, 8, false,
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
        return SingleDiffers<DeltaFieldType::Int>(f.value, b ? b->value : 0u);
    case DeltaFieldType::Float:
        return SingleDiffers<DeltaFieldType::Float>(f.value, b ? b->value : 0u);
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
        return SingleDiffers<DeltaFieldType::Bool>(f.value, b ? b->value : 0u);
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
            child->settledWord = 0;
            child->settledChangedWord = 0;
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
        case DeltaFieldType::Bool:
            return f.value != b->value;
        case DeltaFieldType::Float:
            return SingleDiffers<DeltaFieldType::Float>(f.value, b->value);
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
    if (n != 0 && n <= 64)
    {
        // The usual record: every entry settled as it was recorded, the flags are the settled word.
        const uint64_t valid = n == 64 ? ~uint64_t(0) : (uint64_t(1) << n) - 1u;
        if ((settledWord & valid) == valid)
        {
            changed.AssignWord(n, settledChangedWord);
            return;
        }
    }
    const size_t words = (n + 63) / 64;
    const size_t baseCount = baseline ? baseline->fields.size() : 0;
    // Records up to 64 entries (every entity record of a tick) need no heap for the words.
    constexpr size_t kInlineWords = 4;
    uint64_t inlineWords[kInlineWords];
    std::vector<uint64_t> largeWords;
    uint64_t* changedWords = inlineWords;
    if (words > kInlineWords)
    {
        largeWords.assign(words, 0);
        changedWords = largeWords.data();
    }
    for (size_t w = 0; w < words; ++w)
    {
        const size_t first = 64 * w;
        const size_t count = n - first < 64 ? n - first : 64;
        // The entries settled as they were recorded, 64 at a time, then the others one by one.
        const uint64_t valid = count == 64 ? ~uint64_t(0) : (uint64_t(1) << count) - 1u;
        uint64_t settledBits = 0;
        uint64_t changedBits = 0;
        if (w == 0)
        {
            // Kept as the entries were recorded.
            settledBits = settledWord & valid;
            changedBits = settledChangedWord;
        }
        else
        {
            const DeltaField* run = fields.data() + first;
            for (size_t k = 0; k < count; ++k)
            {
                settledBits |= uint64_t(run[k].settled ? 1 : 0) << k;
                changedBits |= uint64_t(run[k].settledChanged ? 1 : 0) << k;
            }
        }
        changedBits &= settledBits;
        for (uint64_t open = ~settledBits & valid; open != 0; open &= open - 1)
        {
            const size_t i = first + static_cast<size_t>(std::countr_zero(open));
            if (JudgeChange(i, i < baseCount ? &baseline->fields[i] : nullptr))
            {
                changedBits |= uint64_t(1) << (i - first);
            }
        }
        changedWords[w] = changedBits;
    }
    changed.AssignWords(n, changedWords);
}

size_t DeltaChangedFlags::Count() const
{
    size_t n = 0;
    for (uint64_t w : m_words)
    {
        n += static_cast<size_t>(std::popcount(w));
    }
    return n;
}

int DeltaRecord::CountChanged() const
{
    if (noneChanged)
    {
        return 0;
    }
    return static_cast<int>(changed.Count());
}

void DeltaRecord::WriteChangedFlags()
{
    if (!owner)
    {
        return;
    }
    StreamAccess access(owner);
    RecordWriter writer(*owner);
    WriteChangedFlagsTo(writer);
}

namespace
{
// The changed flags packed 64 to a word, so the range test of a tree node is a few masked words.
class ChangedBits
{
public:
    explicit ChangedBits(const DeltaChangedFlags& changed)
        : m_words(changed.Words()), m_count(static_cast<int>(changed.size()))
    {
    }
    ChangedBits(const ChangedBits&) = delete;
    ChangedBits& operator=(const ChangedBits&) = delete;

    // Any flag set in lo..hi; positions outside the flags count as unchanged.
    bool Any(int lo, int hi) const
    {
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

private:
    const uint64_t* m_words;
    int m_count;
};

// The tree of a range of up to 8 leaves, for every pattern of their flags: its bits in stream order
// (bit 0 first) in the low 16 bits, their number above. Built at compile time by the tree's own rule.
struct SmallTrees
{
    static constexpr int kMaxLeaves = 8;
    uint32_t tree[kMaxLeaves + 1][256] = {};

    constexpr SmallTrees()
    {
        for (int size = 1; size <= kMaxLeaves; ++size)
        {
            for (int mask = 0; mask < (1 << size); ++mask)
            {
                uint32_t bits = 0;
                uint32_t count = 0;
                Walk(static_cast<uint32_t>(mask), 0, size - 1, bits, count);
                tree[size][mask] = bits | count << 16;
            }
        }
    }
    static constexpr void Walk(uint32_t mask, int lo, int hi, uint32_t& bits, uint32_t& count)
    {
        const uint32_t range = ((1u << (hi + 1)) - 1u) & ~((1u << lo) - 1u);
        const bool any = (mask & range) != 0;
        bits |= uint32_t(any ? 1 : 0) << count;
        ++count;
        if (!any || lo == hi)
        {
            return;
        }
        const int mid = lo + (hi - lo) / 2;
        Walk(mask, lo, mid, bits, count);
        Walk(mask, mid + 1, hi, bits, count);
    }
};
constexpr SmallTrees kSmallTrees;

// The bits of a tree gathered 64 to a word before they go out.
class TreeBits
{
public:
    explicit TreeBits(RecordWriter& out) : m_out(out) {}
    [[gnu::always_inline]] void Put(uint64_t bits, unsigned n)
    {
        m_bits |= bits << m_count;
        m_count += n;
        if (m_count >= 32)
        {
            m_out.Bits(static_cast<uint32_t>(m_bits), 32);
            m_bits >>= 32;
            m_count -= 32;
        }
    }
    void Flush()
    {
        if (m_count > 0)
        {
            m_out.Bits(static_cast<uint32_t>(m_bits), static_cast<int>(m_count));
        }
        m_bits = 0;
        m_count = 0;
    }

private:
    RecordWriter& m_out;
    uint64_t m_bits = 0;
    unsigned m_count = 0;
};

// The tree over n leaves whose flags are the low n bits of m, for n 1 to 16: a range of up to 8
// leaves from the table, one of up to 16 as its node bit and its two halves from the table (lo..mid
// with mid = lo + (hi - lo) / 2, then mid+1..hi).
[[gnu::always_inline]] inline void PutSmallTree(uint64_t m, unsigned n, TreeBits& out)
{
    if (n <= SmallTrees::kMaxLeaves)
    {
        const uint32_t t = kSmallTrees.tree[n][m];
        out.Put(t & 0xFFFFu, t >> 16);
        return;
    }
    if (m == 0)
    {
        out.Put(0, 1);
        return;
    }
    const unsigned left = (n + 1) / 2;
    const uint32_t a = kSmallTrees.tree[left][m & ((1u << left) - 1u)];
    const uint32_t b = kSmallTrees.tree[n - left][m >> left];
    const unsigned lengthA = a >> 16;
    out.Put(1u | (uint64_t(a & 0xFFFFu) << 1) | (uint64_t(b & 0xFFFFu) << (1 + lengthA)), 1 + lengthA + (b >> 16));
}

// The same for n up to 32: above 16 leaves the node bit, then the halves.
[[gnu::always_inline]] inline void PutTree32(uint64_t m, unsigned n, TreeBits& out)
{
    if (n <= 2 * SmallTrees::kMaxLeaves)
    {
        PutSmallTree(m, n, out);
        return;
    }
    if (m == 0)
    {
        out.Put(0, 1);
        return;
    }
    out.Put(1, 1);
    const unsigned left = (n + 1) / 2;
    PutSmallTree(m & ((uint64_t(1) << left) - 1u), left, out);
    PutSmallTree(m >> left, n - left, out);
}

// The tree over size leaves whose flags are the low bits of flags (size 1 to 64), written as the
// general walk below writes it, its levels unrolled.
[[gnu::always_inline]] inline void PutTreeOfWord(uint64_t flags, unsigned size, TreeBits& out)
{
    const uint64_t m = size == 64 ? flags : flags & ((uint64_t(1) << size) - 1u);
    if (size <= 4 * SmallTrees::kMaxLeaves)
    {
        PutTree32(m, size, out);
        return;
    }
    if (m == 0)
    {
        out.Put(0, 1);
        return;
    }
    out.Put(1, 1);
    const unsigned left = (size + 1) / 2;
    PutTree32(m & ((uint64_t(1) << left) - 1u), left, out);
    PutTree32(m >> left, size - left, out);
}

// The tree in stream order: a node's bit is set when a field in lo..hi changed; then, above a leaf,
// the two halves follow. Walked with a stack of ranges rather than a call per node, the bits gathered
// 32 to a write (a byte-mode buffer takes each as its Bool).
void PutChangedTree(const ChangedBits& changed, int lo, int hi, RecordWriter& out, bool packed)
{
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

void DeltaRecord::WriteChangedFlagsTo(RecordWriter& out)
{
    if (baseline && treeAllowed && useTree)
    {
        // The reader sizes the tree by its baseline; entries past the baseline's are always sent.
        int n = baseline->EntryCount();
        if (n != EntryCount() && s_shapeMismatchCount.fetch_add(1) == 0)
        {
            PrintError(FormatString("A delta record of %d entries was sent against a baseline of %d\n",
                                    EntryCount(), n));
        }
        WriteChangedTreeTo(out, 0, n - 1);
        return;
    }
    if (CountChanged() == 0)
    {
        out.Bool(false);
        return;
    }
    // As WriteBoolVector: the count, then the flags.
    out.Bool(true);
    out.Count(static_cast<int>(changed.size()));
    for (size_t i = 0; i < changed.size(); ++i)
    {
        out.Bool(changed[i]);
    }
}

void DeltaRecord::WriteChangedTreeTo(RecordWriter& out, int lo, int hi)
{
    const bool packed = owner->bitPacked;
    // The usual record: the whole range inside the first word of the flags, and flags that end inside
    // it (positions past the flags count as unchanged).
    if (packed && lo == 0 && hi >= 0 && hi < 64 && changed.size() <= 64)
    {
        const uint64_t flags = changed.empty() ? 0 : changed.Word(0);
        TreeBits bits(out);
        PutTreeOfWord(flags, static_cast<unsigned>(hi + 1), bits);
        bits.Flush();
        return;
    }
    ChangedBits bits(changed);
    PutChangedTree(bits, lo, hi, out, packed);
}

void DeltaRecord::WriteChangedTree(int lo, int hi)
{
    if (!owner)
    {
        return;
    }
    StreamAccess access(owner);
    RecordWriter writer(*owner);
    WriteChangedTreeTo(writer, lo, hi);
}

void DeltaRecord::ReadChangedFlags()
{
    if (!owner || fullState)
    {
        return;
    }
    StreamAccess access(owner);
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
        // As ReadBoolVector (resizing): a count bounded by the remaining bits, then the flags, read
        // into the kept words (a record read every frame takes nothing from the heap). Entries past
        // its end read as unchanged.
        const size_t count = static_cast<size_t>(owner->ReadCountBounded(owner->bitPacked ? 1 : 32));
        changed.assign(count, false);
        for (size_t i = 0; i < count; ++i)
        {
            if (owner->ReadBool())
            {
                changed.Set(i);
            }
        }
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
            changed.Set(static_cast<size_t>(lo));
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

namespace
{
// A single Int, Float or Bool from its entry; false for every other kind.
[[gnu::always_inline]] inline bool WriteSingleTo(RecordWriter& w, const DeltaField& f)
{
    switch (f.type)
    {
    case DeltaFieldType::Int:
        if (f.isSigned)
        {
            w.Int(f.IntValue(), f.bits);
        }
        else
        {
            w.UInt(f.value, f.bits);
        }
        return true;
    case DeltaFieldType::Float:
        w.Float(f.FloatValue());
        return true;
    case DeltaFieldType::Bool:
        w.Bool(f.BoolValue());
        return true;
    default:
        return false;
    }
}
} // namespace

void DeltaRecord::WriteFieldTo(RecordWriter& w, int i)
{
    const DeltaField& f = fields[static_cast<size_t>(i)];
    if (WriteSingleTo(w, f))
    {
        return;
    }
    size_t at = static_cast<size_t>(f.index);
    switch (f.type)
    {
    case DeltaFieldType::Double:
        w.Buffer().WriteDouble(InRange(doubles, f.index) ? doubles[at] : 0.0);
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
    default:
        break; // the single values, above
    }
}

void DeltaRecord::WriteFields()
{
    if (!owner)
    {
        return;
    }
    StreamAccess access(owner);
    RecordWriter writer(*owner);
    if (fullState)
    {
        changed.assign(fields.size(), true);
        for (int i = 0; i < EntryCount(); ++i)
        {
            WriteFieldTo(writer, i);
        }
        return;
    }
    MarkChanged();
    WriteChangedFlagsTo(writer);
    // Only the changed entries are visited, 64 flags at a time; the single values in place.
    for (size_t w = 0; w < changed.WordCount(); ++w)
    {
        for (uint64_t set = changed.Word(w); set != 0; set &= set - 1)
        {
            const int i = static_cast<int>(64 * w) + std::countr_zero(set);
            if (!WriteSingleTo(writer, fields[static_cast<size_t>(i)]))
            {
                WriteFieldTo(writer, i);
            }
        }
    }
}
