/*
 * Stores the text fields of a database entry and answers reads of them through the entries linked
 * to it. Single-value reads go through FindField and stop at the first match among overriding
 * entries, own fields and bases, while list reads go through CollectList, also take in adding
 * entries and gather matches level by level. Both carry an ActiveSet down their recursion, so
 * links that lead back to an entry being read end there. Making, deleting or adding to an entry
 * moves a shared stamp that tells readers their kept values are old.
 */
#include "content/DatabaseEntry.h"

#include "content/Database.h"
#include "content/DefaultContentServices.h"
#include "core/LogSystem.h"
#include "core/Strings.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <unordered_set>

namespace
{

// The leading decimal integer of the text (0 without one), clamped to the int range.
int LeadingInt(const std::string& text)
{
    errno = 0;
    long value = strtol(text.c_str(), nullptr, 10);
    // strtol stops at the first character that is no digit, so "12abc" gives 12 and "abc" gives 0.
    // Where long is wider than int, 3000000000 arrives here whole and is cut to INT_MAX; a plain
    // cast would change its value.
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return int(value);
}

float LeadingFloat(const std::string& text) { return strtof(text.c_str(), nullptr); }
// Short chains stay in the list; past this many entries the set keeps membership tests constant, so
// a read down a chain of any depth costs time linear in it.
constexpr size_t kLinearActiveEntries = 16;

// CompareNoCase(stored, key) == 0 without building a string of the key: both end at a zero byte.
bool SameKey(const std::string& stored, std::string_view key)
{
    return EqualsNoCase(TextBeforeZero(stored), TextBeforeZero(key));
}
} // namespace

// The entries on the path of one read, used as a stack. An entry must not be pushed twice: PopTo
// erases it from m_set at the first pop, and the copy still on the stack would then count as
// absent.
class DatabaseEntry::ActiveSet
{
public:
    bool Contains(const DatabaseEntry* entry) const
    {
        if (!m_set.empty())
            return m_set.count(entry) != 0;
        const DatabaseEntry* const* end = m_list + std::min(m_size, kLinearActiveEntries);
        return std::find(m_list, end, entry) != end ||
               std::find(m_more.begin(), m_more.end(), entry) != m_more.end();
    }
    void Push(const DatabaseEntry* entry)
    {
        if (m_size < kLinearActiveEntries)
            m_list[m_size] = entry;
        else
            m_more.push_back(entry);
        ++m_size;
        // The 17th push fills the set with the 16 listed entries and the one in m_more; later
        // pushes add just their own. From then on the set holds all active entries until the last
        // is popped, even when the size drops below 17 again.
        if (!m_set.empty())
            m_set.insert(entry);
        else if (m_size > kLinearActiveEntries)
        {
            m_set.insert(m_list, m_list + kLinearActiveEntries);
            m_set.insert(m_more.begin(), m_more.end());
        }
    }
    size_t Size() const { return m_size; }
    void PopTo(size_t size)
    {
        while (m_size > size)
        {
            const DatabaseEntry* last = m_size > kLinearActiveEntries ? m_more.back() : m_list[m_size - 1];
            if (!m_set.empty())
                m_set.erase(last);
            if (m_size > kLinearActiveEntries)
                m_more.pop_back();
            --m_size;
        }
    }

private:
    // A read's short chains stay in place: reads of entries with overriders take nothing from the heap.
    const DatabaseEntry* m_list[kLinearActiveEntries] = {};
    size_t m_size = 0;
    std::vector<const DatabaseEntry*> m_more; // past the first kLinearActiveEntries
    std::unordered_set<const DatabaseEntry*> m_set;
};

DatabaseEntry::DatabaseEntry(const std::string& name, bool createdAtRunTime, Database* database)
    : m_name(name), m_nameHash(StringHashNoCase(name)), m_createdAtRunTime(createdAtRunTime), m_database(database)
{
    InstallContentServices();
    NoteChange();
}

// A deleted entry's address may be reused by the next one made.
DatabaseEntry::~DatabaseEntry() { NoteChange(); }

namespace
{
std::atomic<uint64_t> g_entryChangeStamp{0};
} // namespace

// Relaxed order is enough for a number that is only compared, but it publishes nothing else: a
// changed stamp does not by itself make another thread's field changes visible.
uint64_t DatabaseEntry::ChangeStamp() { return g_entryChangeStamp.load(std::memory_order_relaxed); }

void DatabaseEntry::NoteChange() { g_entryChangeStamp.fetch_add(1, std::memory_order_relaxed); }

Database* DatabaseEntry::Owner() const { return m_database ? m_database : g_database; }

void DatabaseEntry::AddField(DatabaseEntry* entry, const std::string& key, const std::string& value)
{
    if (!entry)
        return;
    NoteChange();
    Database* database = entry->Owner();
    // The three special keys match by exact case, while stored keys are looked up without regard
    // to case: "base" becomes an ordinary field and links nothing.
    if (key == "Base")
    {
        // A name that is not found clears a base set earlier, and the entry then reads as one
        // without a base.
        entry->m_base = database ? database->FindEntryExcept(value, entry) : nullptr;
        if (!entry->m_base)
        {
            std::string where = database ? database->ParseLocation() : std::string();
            PrintError(FormatString("Couldn't find base %s referenced in %s%s\n", value.c_str(), entry->m_name.c_str(),
                                    where.c_str()));
        }
        return;
    }
    if (key == "Type")
    {
        entry->m_type = database ? database->TypeIndex(value) : 0;
        return;
    }
    if (key == "BaseOnly")
    {
        entry->m_baseOnly = LeadingInt(value) != 0;
        return;
    }
    // A key given twice is kept twice: FindField answers with the first, the list reads return
    // both. Growing the vector can move the fields, so a DatabaseField pointer got before is not
    // to be used after this.
    entry->m_fields.push_back({key, value, StringHashNoCase(key)});
}

// Say Patch overrides Unit and also has Unit as its base. A read of Unit makes Unit active and
// goes to Patch; when Patch has no such field, its chain comes back to Unit, finds it active and
// stops. The outer call then looks at Unit's own fields and goes on to its bases.
const DatabaseField* DatabaseEntry::FindFieldIn(const DatabaseEntry* entry, std::string_view key, int keyHash,
                                                bool inherit, ActiveSet& active)
{
    // Down the base chain in a loop: the depth of a chain costs neither stack nor more than linear
    // time. Base chains have no circles (a base exists before the entry naming it), so only a level
    // with overriding entries can be met again, through one of them: only those stay active.
    const size_t before = active.Size();
    const DatabaseField* found = nullptr;
    for (const DatabaseEntry* level = entry; level && !found; level = inherit ? level->m_base : nullptr)
    {
        if (!level->m_overriding.empty())
        {
            if (level != entry && active.Contains(level))
                break;
            active.Push(level);
        }
        // An overrider is read with its whole base chain even when inherit is false, which limits
        // just the entry asked for. The first one with an answer wins over the later ones and over
        // the level's own fields.
        for (const DatabaseEntry* overrider : level->m_overriding)
            if (!active.Contains(overrider) && (found = FindFieldIn(overrider, key, keyHash, true, active)))
                break;
        if (found)
            break;
        for (const DatabaseField& field : level->m_fields)
            if (field.keyHash == keyHash && SameKey(field.key, key))
            {
                found = &field;
                break;
            }
    }
    // Leaves the set as it was found, so an entry passed on one overrider's path can be read again
    // on the next one's.
    active.PopTo(before);
    return found;
}

const DatabaseField* DatabaseEntry::FindField(const DatabaseEntry* entry, std::string_view key, int keyHash,
                                              bool inherit)
{
    if (!entry)
        return nullptr;
    ActiveSet active;
    // A key whose hash happens to be 0 is just hashed again.
    return FindFieldIn(entry, key, keyHash ? keyHash : StringHashNoCase(key), inherit, active);
}

std::string DatabaseEntry::GetStringEx(const DatabaseEntry* entry, std::string_view key, bool inherit)
{
    const DatabaseField* field = FindField(entry, key, 0, inherit);
    return field ? field->value : std::string();
}

std::string DatabaseEntry::GetString(const DatabaseEntry* entry, std::string_view key)
{
    return GetStringEx(entry, key, true);
}

int DatabaseEntry::GetInt(const DatabaseEntry* entry, std::string_view key, int defaultValue, bool inherit)
{
    const DatabaseField* field = FindField(entry, key, 0, inherit);
    // The nearest field decides even when it is empty: with "" in the entry, "5" in its base and a
    // default of 3, the result is 3.
    if (!field || field->value.empty())
        return defaultValue;
    return LeadingInt(field->value);
}

float DatabaseEntry::GetFloat(const DatabaseEntry* entry, std::string_view key, float defaultValue)
{
    const DatabaseField* field = FindField(entry, key, 0, true);
    if (!field || field->value.empty())
        return defaultValue;
    return LeadingFloat(field->value);
}

bool DatabaseEntry::GetBool(const DatabaseEntry* entry, std::string_view key, bool inherit)
{
    // Any number but 0 is true, also -1; a word such as "yes" reads as 0 and so as false.
    return GetInt(entry, key, 0, inherit) != 0;
}

template <class T, class Convert>
void DatabaseEntry::Collect(const DatabaseEntry* entry, std::string_view key, int keyHash, std::vector<T>& out,
                            bool stopAtFirstLevel, bool textRule, Convert convert, ActiveSet& active)
{
    const size_t pushed = active.Size();
    // Every level is made active here, not just those with overriders, because an adding entry can
    // lead back to a level too.
    for (const DatabaseEntry* level = entry; level && !active.Contains(level); level = level->m_base)
    {
        active.Push(level);
        // Marks where this level's values start. With textRule an overrider must have added
        // something past this mark to hide the rest; without it anything already in out will do.
        // Take one value from the entry itself and a base whose overrider gives none: text goes on
        // to the base's own values, numbers stop before them.
        size_t before = out.size();
        for (const DatabaseEntry* overrider : level->m_overriding)
            if (!active.Contains(overrider))
                Collect(overrider, key, keyHash, out, stopAtFirstLevel, textRule, convert, active);
        // An overriding entry that answers hides everything else of this key.
        if (!level->m_overriding.empty() && (textRule ? out.size() > before : !out.empty()))
            break;
        for (const DatabaseEntry* adder : level->m_adding)
            if (!active.Contains(adder))
                Collect(adder, key, keyHash, out, stopAtFirstLevel, textRule, convert, active);
        for (const DatabaseField& field : level->m_fields)
            if (field.keyHash == keyHash && SameKey(field.key, key))
                out.push_back(convert(field.value));
        if (stopAtFirstLevel && !out.empty())
            break;
    }
    active.PopTo(pushed);
}

template <class T, class Convert>
void DatabaseEntry::CollectList(const DatabaseEntry* entry, std::string_view key, std::vector<T>& out, bool clear,
                                bool stopAtFirstLevel, bool textRule, Convert convert)
{
    // Cleared before the check for no entry, so a reader given none gets an empty list, not the
    // values of an earlier read.
    if (clear)
        out.clear();
    if (!entry)
        return;
    ActiveSet active;
    Collect(entry, key, StringHashNoCase(key), out, stopAtFirstLevel, textRule, convert, active);
}

void DatabaseEntry::GetStrings(const DatabaseEntry* entry, std::string_view key, std::vector<std::string>& out,
                               bool clear, bool stopAtFirstLevel)
{
    CollectList(entry, key, out, clear, stopAtFirstLevel, true, [](const std::string& value) { return value; });
}

void DatabaseEntry::GetInts(const DatabaseEntry* entry, std::string_view key, std::vector<int>& out, bool clear,
                            bool stopAtFirstLevel)
{
    CollectList(entry, key, out, clear, stopAtFirstLevel, false,
                [](const std::string& value) { return LeadingInt(value); });
}

void DatabaseEntry::GetFloats(const DatabaseEntry* entry, std::string_view key, std::vector<float>& out, bool clear,
                              bool stopAtFirstLevel)
{
    CollectList(entry, key, out, clear, stopAtFirstLevel, false,
                [](const std::string& value) { return LeadingFloat(value); });
}

void DatabaseEntry::GetBools(const DatabaseEntry* entry, std::string_view key, std::vector<bool>& out, bool clear,
                             bool stopAtFirstLevel)
{
    CollectList(entry, key, out, clear, stopAtFirstLevel, false,
                [](const std::string& value) { return LeadingInt(value) != 0; });
}

void DatabaseEntry::GetEntries(const DatabaseEntry* entry, std::string_view key, std::vector<DatabaseEntry*>& out)
{
    out.clear();
    if (!entry)
        return;
    Database* database = entry->Owner();
    if (!database)
        return;
    std::vector<std::string> names;
    GetStrings(entry, key, names, true, false);
    for (const std::string& name : names)
        if (DatabaseEntry* found = database->FindEntry(name))
            out.push_back(found);
}

int DatabaseEntry::GetTypeId(const DatabaseEntry* entry)
{
    for (const DatabaseEntry* level = entry; level; level = level->m_base)
        if (level->m_type != 0)
            return level->m_type;
    return 0;
}

bool DatabaseEntry::DerivesFrom(const DatabaseEntry* entry, const DatabaseEntry* ancestor)
{
    if (!entry || !ancestor)
        return false;
    for (const DatabaseEntry* level = entry->m_base; level; level = level->m_base)
        if (level == ancestor)
            return true;
    return false;
}

const DatabaseEntry* DatabaseEntry::TopBelow(const DatabaseEntry* entry, const DatabaseEntry* root)
{
    const DatabaseEntry* level = entry;
    // With Tank based on Vehicle and Vehicle on Unit, TopBelow(Tank, Unit) is Vehicle. If root is
    // null or not above entry, the climb ends at the top of the chain.
    while (level && level->m_base && level->m_base != root)
        level = level->m_base;
    return level;
}

bool DatabaseEntry::SameBranch(const DatabaseEntry* first, const DatabaseEntry* root, const DatabaseEntry* second)
{
    if (!first || !second)
        return false;
    return TopBelow(first, root) == TopBelow(second, root);
}

const DatabaseEntry* DatabaseEntry::ResolveTightGroup(const DatabaseEntry* entry, bool compareGroupIndex)
{
    if (!entry)
        return nullptr;
    Database* database = entry->Owner();
    const DatabaseEntry* level = entry;
    while (level->m_base && database && database->InRelatedSubDatabases(level, level->m_base))
    {
        // The index is read with inheritance, so a level without one of its own takes its base's
        // and matches; with none anywhere both read 0 and match too.
        if (compareGroupIndex &&
            GetInt(level->m_base, "TightGroupIndex", 0, true) != GetInt(level, "TightGroupIndex", 0, true))
            break;
        level = level->m_base;
    }
    return level;
}
