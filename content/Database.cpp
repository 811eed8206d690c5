/*
 * Turns definition text into entries that can be found by id, name or type. Loading registers a
 * sub-database, makes it the current one and parses the file's text into it; NumberEntry then
 * gives each entry its id and puts it in the one shared entry list and in the name index.
 * Positions in that list are what the name chains, the sub-databases and the type walks refer to,
 * so entries are appended and stay in place until the destructor deletes them. Lookups by name go
 * through Find, which remembers its last hit as the starting point of the next search. The parse
 * fields are set only while a tokenizer is alive and serve the messages alone.
 */
#include "content/Database.h"

#include "content/DefaultContentServices.h"
#include "content/FileSystem.h"
#include "core/LogSystem.h"
#include "core/PlatformSystem.h"
#include "core/Strings.h"
#include "core/Tokenizer.h"

#include <algorithm>
#include <cstdlib>

Database* g_database = nullptr;

namespace
{
// The place in this table is the type number: None is 0, Item is 1, Skill is 9. Inserting or
// moving a name renumbers the types after it, and place 0 has to stay the "no type" one because
// Find takes a hint of 0 as none.
const char* const kEntryTypeNames[] = {
    "None",         "Item",          "MagicModifier", "Actor",         "MonsterArchetype", "MonsterType",
    "MonsterEnhancement", "Stat",    "StatusEffect",  "Skill",         "SkillTree",        "Class",
    "Info",         "Projectile",    "BehaviorStack", "BehaviorData",  "Object",           "Covenant",
    "CovenantTrait", "Money",        "Chest",         "Faction",       "QuestItem",        "Quest",
    "Area",         "Trap",          "Attachment",    "NpcChat",       "Adventure",        "Unlock",
    "Music",        "WorldModifier", "SpecialRoom",   "Door",          "Personality",      "Activity",
    "Crime",        "Background",    "Hull",          "PlanetType",    "Formation",
};

// Puts the parse location in front of the message's line end.
std::string WithLocation(const char* message, const std::string& location)
{
    std::string text = message;
    if (!location.empty() && !text.empty() && text.back() == '\n')
        text.insert(text.size() - 1, location);
    return text;
}
} // namespace

Database::Database()
{
    InstallContentServices();
    int count = int(std::size(kEntryTypeNames));
    m_entryTypes.Define("DatabaseEntryType", count);
    for (int i = 0; i < count; ++i)
        m_entryTypes.SetName(i, kEntryTypeNames[i]);
}

Database::~Database()
{
    // The list holds plain pointers and owns parsed and run-time entries alike.
    for (DatabaseEntry* entry : m_entries)
        delete entry;
    m_entries.clear();
    m_subDatabases.clear();
    if (g_database == this)
        g_database = nullptr;
}

// Must not return: LoadFileList and AddSubDatabase carry on after the call as if the failed check
// had passed.
void Database::Fatal(const std::string& message)
{
    if (g_platformSystem)
        g_platformSystem->FatalError(message);
    PrintError(message);
    std::exit(1);
}

std::string Database::ParseLocation() const
{
    if (!m_parseTokenizer || !m_parseText)
        return "";
    const char* cursor = reinterpret_cast<const char*>(m_parseTokenizer->cursor);
    int line = 1 + int(std::count(m_parseText, cursor ? cursor : m_parseText, '\n'));
    return FormatString(" (%s, line %d)", m_parseFile.c_str(), line);
}

// ---------------------------------------------------------------------------------------------
// Loading

void Database::Load()
{
    std::vector<std::string> listed;
    // The listed files go first because they claim fixed indices; the unlisted ones below then
    // take the slots after the highest one in use.
    LoadFileList(kListFile, listed);

    std::vector<std::string> found;
    if (g_fileSystem)
        g_fileSystem->ListFiles(kFolder, "gdb", found, kAssetDir, false, false, false);
    // Unlisted files get their index, and with it the ids of their entries, from this order, so it
    // is made by name and not left to the folder listing.
    std::stable_sort(found.begin(), found.end(),
                     [](const std::string& a, const std::string& b) { return CompareNoCase(a, b) < 0; });
    for (const std::string& name : found)
        if (FindStringIndex(listed, name) < 0)
        {
            // Adding the name here also keeps a name that was found twice from being loaded twice.
            listed.push_back(name);
            LoadFile(-1, name, 0, -1);
        }
}

void Database::LoadFileList(const std::string& listPath, std::vector<std::string>& outFileNames)
{
    std::vector<char> bytes;
    if (!g_fileSystem || g_fileSystem->ReadWholeFile(listPath, kAssetDir, bytes) <= 0)
        Fatal(FormatString("Couldn't find %s!\n", listPath.c_str()));

    Tokenizer tokenizer;
    tokenizer.SetText8Bit(bytes.data(), int(bytes.size()));
    std::string fileName;
    while (tokenizer.ReadToken(fileName, true))
    {
        std::string typeName;
        tokenizer.ReadToken(typeName, false);
        int index = 0;
        int linkedIndex = -1;
        // Set anew for each record, because LoadFile below parses another file and leaves the
        // parse fields changed. TypeIndex and the range message read them.
        m_parseFile = listPath;
        m_parseTokenizer = &tokenizer;
        m_parseText = bytes.data();
        int type = TypeIndex(typeName);
        tokenizer.ReadInt(index, false);
        tokenizer.ReadInt(linkedIndex, false);
        // A bad index is replaced by the next free one and a bad link by none, so the file still
        // loads. An index that is too large is not caught here but ends the program in
        // AddSubDatabase.
        if (index < 0 || linkedIndex < -1)
        {
            PrintError(WithLocation(FormatString("SubDatabase %s index %d out of range!\n", fileName.c_str(),
                                                 index < 0 ? index : linkedIndex).c_str(),
                                    ParseLocation()));
            if (index < 0)
                index = SubDatabaseSlotCount();
            if (linkedIndex < -1)
                linkedIndex = -1;
        }
        // The list's location must not appear in messages about the file loaded next.
        m_parseTokenizer = nullptr;
        m_parseText = nullptr;
        LoadFile(index, fileName, type, linkedIndex);
        outFileNames.push_back(fileName);
    }
}

SubDatabase* Database::Register(int index, const std::string& fileName, int type, int linkedIndex)
{
    // The linked sub-database is created empty, with first position -1 until its first entry
    // arrives. It comes before the choice of a free index: with 5 slots, index -1 and link 8, the
    // link fills slot 8 and the file itself gets 9.
    if (linkedIndex != -1)
        AddSubDatabase(fileName, 0, linkedIndex, -1, -1);
    if (index < 0)
        index = SubDatabaseSlotCount();
    // The current list size is where the first entry of this file will land. If the file turns out
    // empty, the value may equal the list size, which Find allows for.
    SubDatabase* subDatabase = AddSubDatabase(fileName, type, index, linkedIndex, int(m_entries.size()));
    if (subDatabase)
        m_current = subDatabase;
    return subDatabase;
}

void Database::LoadFile(int index, const std::string& fileName, int type, int linkedIndex)
{
    // Without a registered sub-database the parse would put the entries into whichever one was
    // current before.
    if (!Register(index, fileName, type, linkedIndex))
        return;
    // A listed file that is missing or empty leaves its sub-database empty, without a message.
    std::vector<char> bytes;
    if (!g_fileSystem || g_fileSystem->ReadWholeFile(std::string(kFolder) + "/" + fileName, kAssetDir, bytes) <= 0)
        return;
    ParseText(bytes.data(), int(bytes.size()), fileName);
}

void Database::LoadText(int index, const std::string& fileName, int type, int linkedIndex, const std::string& text)
{
    if (Register(index, fileName, type, linkedIndex))
        ParseText(text.data(), int(text.size()), fileName);
}

void Database::ParseText(const char* text, int size, const std::string& fileName)
{
    // Text parsed before anything was registered gets a sub-database of its own, of type 0 and
    // without a link. Otherwise the entries continue the current one.
    if (!m_current)
        m_current = AddSubDatabase(fileName, 0, SubDatabaseSlotCount(), -1, int(m_entries.size()));
    if (!m_current || !text || size <= 0)
        return;
    Tokenizer tokenizer;
    tokenizer.SetText8Bit(text, size);
    m_parseFile = fileName;
    m_parseTokenizer = &tokenizer;
    m_parseText = text;
    std::string name;
    while (tokenizer.ReadToken(name, true))
        ParseEntry(tokenizer, name, fileName);
    // The tokenizer is a local and the text belongs to the caller, so neither pointer may outlive
    // the parse.
    m_parseTokenizer = nullptr;
    m_parseText = nullptr;
}

void Database::ParseEntry(Tokenizer& tokenizer, const std::string& entryName, const std::string& fileName)
{
    // An entry reads as: Name { key value key value }, or with a target, Name overrides Other {
    // key value }. At most one of the two targets is filled; both stay empty for a plain entry.
    std::string token;
    std::string overridesTarget;
    std::string addsToTarget;
    if (tokenizer.ReadToken(token, true))
    {
        bool overrides = CompareNoCase(token, "overrides") == 0;
        bool addsTo = CompareNoCase(token, "addsTo") == 0;
        if (overrides || addsTo)
        {
            tokenizer.ReadToken(overrides ? overridesTarget : addsToTarget, false);
            tokenizer.ReadToken(token, true); // the opening brace, not checked
        }
    }

    // Owned by this function until NumberEntry puts it in the entry list.
    auto* entry = new DatabaseEntry(entryName, false, this);
    std::string key;
    std::string value;
    while (true)
    {
        // When the text ends inside an entry, the fields read so far are kept and the entry is
        // still numbered below.
        if (!tokenizer.ReadToken(key, true) || key.empty())
        {
            PrintWarning(WithLocation(FormatString("Missing } in database entry %s in database %s\n",
                                                   entryName.c_str(), fileName.c_str()).c_str(),
                                      ParseLocation()));
            break;
        }
        if (key == "}")
            break;
        if (key == "{")
        {
            PrintWarning(WithLocation(FormatString("Extra { in database entry %s in database %s\n",
                                                   entryName.c_str(), fileName.c_str()).c_str(),
                                      ParseLocation()));
            break;
        }
        if (!tokenizer.ReadToken(value, false))
            break;
        DatabaseEntry::AddField(entry, key, value);
    }

    // Numbering comes before the target lookups, so the entry is already in the name index when
    // they run. On failure the list has not taken it and it is deleted here.
    if (!NumberEntry(entry, m_current))
    {
        delete entry;
        return;
    }
    // Both are kept, but a lookup by name finds one or the other depending on where the previous
    // search ended: the content must be mended. An entry that overrides or adds to its namesake
    // means to stand beside it.
    const bool joinsNamesake =
        CompareNoCase(overridesTarget, entryName) == 0 || CompareNoCase(addsToTarget, entryName) == 0;
    // The set belongs to one sub-database, so equal names in two different files give no warning
    // unless both files share one.
    std::string lowered = entryName;
    ToLower(lowered);
    // The insert stands first in the condition so that the name is recorded even when
    // joinsNamesake silences the warning.
    if (!m_current->names.insert(lowered).second && !joinsNamesake)
        PrintWarning(WithLocation(FormatString("Database %s has a second entry named %s; lookups by name may find "
                                               "either\n",
                                               fileName.c_str(), entryName.c_str()).c_str(),
                                  ParseLocation()));
    // The new entry is skipped in the search: "Sword overrides Sword" has to reach the earlier
    // Sword and not itself. The target must have been loaded before; when none is found, the entry
    // simply stands alone.
    if (!overridesTarget.empty())
        if (DatabaseEntry* target = FindEntryExcept(overridesTarget, entry))
        {
            target->m_overriding.push_back(entry);
            DatabaseEntry::NoteChange();
        }
    if (!addsToTarget.empty())
        if (DatabaseEntry* target = FindEntryExcept(addsToTarget, entry))
        {
            target->m_adding.push_back(entry);
            DatabaseEntry::NoteChange();
        }
}

SubDatabase* Database::AddSubDatabase(const std::string& fileName, int type, int index, int linkedIndex,
                                      int firstPosition)
{
    // Valid indices are 0 to 9999. The check comes before the resize below, so a huge index cannot
    // grow the table; a negative one is logged and refused without ending the program.
    if (index >= kMaxSubDatabases)
        Fatal(FormatString("SubDatabase %s index %d out of range!", fileName.c_str(), index));
    if (index < 0)
    {
        PrintError(FormatString("SubDatabase %s index %d out of range!\n", fileName.c_str(), index));
        return nullptr;
    }
    // Growing may leave gaps: index 7 with 3 slots in use makes 8 slots, of which 3 to 6 hold
    // null. Code that walks or indexes the table has to expect null.
    if (int(m_subDatabases.size()) <= index)
        m_subDatabases.resize(size_t(index) + 1);
    // The caller gets the existing record, so entries parsed next are added to it and continue its
    // ordinals.
    if (m_subDatabases[size_t(index)])
    {
        PrintError(FormatString("SubDatabase %s has a duplicate index %d!\n", fileName.c_str(), index));
        return m_subDatabases[size_t(index)].get();
    }
    auto record = std::make_unique<SubDatabase>();
    record->fileName = fileName;
    record->index = index;
    record->linkedIndex = linkedIndex;
    record->firstPosition = firstPosition;
    record->type = type;
    // The record sits in its own heap block, so m_current and other pointers to it stay valid when
    // the table is resized.
    m_subDatabases[size_t(index)] = std::move(record);
    return m_subDatabases[size_t(index)].get();
}

bool Database::NumberEntry(DatabaseEntry* entry, SubDatabase* subDatabase)
{
    if (!subDatabase)
        return false;
    // One ordinal more would run into the id range of the next sub-database.
    if (subDatabase->entryCount >= kMaxEntriesPerSubDatabase)
    {
        PrintError(WithLocation(FormatString("SubDatabase %s is full (%d entries): entry %s is dropped\n",
                                             subDatabase->fileName.c_str(), kMaxEntriesPerSubDatabase,
                                             entry->m_name.c_str()).c_str(),
                                ParseLocation()));
        return false;
    }
    int position = int(m_entries.size());
    // Entry 5 of sub-database 3 gets 3 * 65536 + 5 = 196613. The largest possible id, 9999 * 65536
    // + 65535 = 655359999, still fits an int.
    entry->m_id = subDatabase->index * kIdsPerSubDatabase + subDatabase->entryCount;
    ++subDatabase->entryCount;
    if (subDatabase->firstPosition == -1)
        subDatabase->firstPosition = position;
    // Pushed in step with entryCount, so the ordinal is the place in this list. First position
    // plus ordinal would not do: run-time entries of a linked sub-database lie scattered in the
    // entry list.
    subDatabase->positions.push_back(position);
    // Has to precede IndexName, which reads the name back from the list.
    m_entries.push_back(entry);
    IndexName(position);
    DatabaseEntry::NoteChange(); // lookups by name now find it
    return true;
}

namespace
{
// Ignores case as the comparison in NameSlotOf does. The two must agree, or another spelling of a
// name would start its probe elsewhere and miss the slot.
uint32_t NameIndexHash(std::string_view name)
{
    return uint32_t(NameHashNoCase(name));
}
} // namespace

// The table must not be empty: the mask relies on a size that is a power of two. IndexName grows
// it before its first probe, and Find returns early while there are no entries.
const Database::NameSlot& Database::NameSlotOf(std::string_view name, uint32_t hash) const
{
    // Linear probing: at most half full, so a probe ends at a free slot soon.
    const size_t mask = m_nameSlots.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask)
    {
        const NameSlot& slot = m_nameSlots[at];
        // Comparing the stored hash first spares most text comparisons; the text then settles two
        // names with the same hash.
        if (slot.first < 0 ||
            (slot.hash == hash && EqualsNoCase(TextBeforeZero(m_entries[size_t(slot.first)]->m_name), name)))
            return slot;
    }
}

Database::NameSlot& Database::NameSlotOf(std::string_view name, uint32_t hash)
{
    return const_cast<NameSlot&>(static_cast<const Database*>(this)->NameSlotOf(name, hash));
}

void Database::IndexName(int position)
{
    // Tested before adding, with room for one more name. The first call makes 1024 slots; once 512
    // names are in, the next entry doubles them to 2048.
    if ((m_namesUsed + 1) * 2 > m_nameSlots.size())
    {
        std::vector<NameSlot> old(std::max(kFirstNameSlots, m_nameSlots.size() * 2));
        old.swap(m_nameSlots);
        const size_t mask = m_nameSlots.size() - 1;
        for (const NameSlot& slot : old)
            if (slot.first >= 0)
            {
                // The slots are moved by their stored hash. Names in the old table are distinct,
                // so the first free slot will do and no text is compared.
                size_t at = slot.hash & mask;
                while (m_nameSlots[at].first >= 0)
                    at = (at + 1) & mask;
                m_nameSlots[at] = slot;
            }
    }
    // One element per entry, so this function has to run exactly once for each position, in
    // ascending order.
    m_nextOfName.push_back(-1);
    const std::string_view name = TextBeforeZero(m_entries[size_t(position)]->m_name);
    const uint32_t hash = NameIndexHash(name);
    // Taken after the growth above, which would have left the reference dangling.
    NameSlot& slot = NameSlotOf(name, hash);
    // A new name claims the free slot; a known one is linked behind its last entry without walking
    // the chain. Entries at 4, 9 and 12 give first 4, last 12 and the links 4 to 9, 9 to 12, 12 to
    // -1.
    if (slot.first < 0)
    {
        slot.hash = hash;
        slot.first = position;
        ++m_namesUsed;
    }
    else
        m_nextOfName[size_t(slot.last)] = position;
    slot.last = position;
}

DatabaseEntry* Database::CreateLinkedEntry(const std::string& name, const DatabaseEntry* source)
{
    // An id below 0 belongs to an entry that was not numbered, so it has no sub-database to follow
    // a link from.
    if (!source || source->m_id < 0)
        return nullptr;
    const SubDatabase* from = GetSubDatabase(source->m_id / kIdsPerSubDatabase);
    if (!from || from->linkedIndex < 0 || from->linkedIndex >= SubDatabaseSlotCount())
        return nullptr;
    SubDatabase* linked = m_subDatabases[size_t(from->linkedIndex)].get();
    if (!linked)
        return nullptr;
    auto* entry = new DatabaseEntry(name, true, this);
    // The name goes into the name index but not into the sub-database's set of names, so repeated
    // run-time names pass without a warning and share one chain.
    if (!NumberEntry(entry, linked))
    {
        delete entry;
        return nullptr;
    }
    return entry;
}

// ---------------------------------------------------------------------------------------------
// Lookups

int Database::TypeIndex(const std::string& name)
{
    // The table's own lookup, with the file and line of the parse in the message.
    const std::vector<std::string>& names = m_entryTypes.Names();
    for (size_t i = 0; i < names.size(); ++i)
        if (CompareNoCase(names[i], name) == 0)
            return int(i);
    PrintError(WithLocation(FormatString("Unknown %s name %s\n", m_entryTypes.EnumName().c_str(), name.c_str()).c_str(),
                            ParseLocation()));
    return m_entryTypes.Default();
}

std::string Database::TypeName(int type) const
{
    return m_entryTypes.NameOf(type);
}

const SubDatabase* Database::GetSubDatabase(int index) const
{
    if (index < 0 || index >= SubDatabaseSlotCount())
        return nullptr;
    return m_subDatabases[size_t(index)].get();
}

int Database::FirstIndexOfType(int type) const
{
    // Goes by slot index, not by load order. The 0 for "none" needs no special case, since Find
    // only uses the result as a starting point.
    for (const auto& subDatabase : m_subDatabases)
        if (subDatabase && subDatabase->type == type)
            return subDatabase->firstPosition < 0 ? 0 : subDatabase->firstPosition;
    return 0;
}

DatabaseEntry* Database::FindEntry(std::string_view name, std::string_view prefix, int typeHint)
{
    if (prefix.empty())
        return Find(name, typeHint, nullptr); // a literal name builds no string
    std::string fullName(prefix);
    fullName += name;
    return Find(fullName, typeHint, nullptr);
}

DatabaseEntry* Database::FindEntryExcept(std::string_view name, const DatabaseEntry* except)
{
    return Find(name, 0, except);
}

// Gives the entry that a walk of the whole list from start, wrapping at the end, would meet first,
// but follows only the name's chain. For entries at 4, 9 and 12, start 8 finds 9, and start 20
// wraps round to 4. When a single entry has the name, start makes no difference.
DatabaseEntry* Database::Find(std::string_view fullName, int typeHint, const DatabaseEntry* except)
{
    if (fullName.empty() || m_entries.empty())
        return nullptr;
    // The same cut as in IndexName, so that both sides hash and compare the same text.
    const std::string_view name = TextBeforeZero(fullName);
    const NameSlot& named = NameSlotOf(name, NameIndexHash(name));
    if (named.first < 0)
        return nullptr;
    int start = 0;
    // A type hint wins over the last hit. Without one the search starts at the sub-database of the
    // last hit, so among namesakes the one there or after it is preferred.
    if (typeHint != 0)
        start = FirstIndexOfType(typeHint);
    else if (int lastFound = m_lastFoundId.load(std::memory_order_relaxed); lastFound >= 0)
    {
        const SubDatabase* last = GetSubDatabase(lastFound / kIdsPerSubDatabase);
        start = last && last->firstPosition >= 0 ? last->firstPosition : 0;
    }
    int count = int(m_entries.size());
    // A sub-database registered but still empty can have a first position equal to the list size.
    if (start < 0 || start >= count)
        start = 0;
    // The entries of that name in list order: the search runs from start to the end, then wraps.
    int from = named.first;
    while (from >= 0 && from < start)
        from = m_nextOfName[size_t(from)];
    auto found = [&](int position)
    {
        DatabaseEntry* entry = m_entries[size_t(position)];
        // A skipped entry does not move the search hint.
        if (entry == except)
            return false;
        m_lastFoundId.store(entry->m_id, std::memory_order_relaxed);
        return true;
    };
    for (int position = from; position >= 0; position = m_nextOfName[size_t(position)])
        if (found(position))
            return m_entries[size_t(position)];
    // The wrapped part stops at start, because the first loop has covered everything from there
    // on.
    for (int position = named.first; position >= 0 && position < start;
         position = m_nextOfName[size_t(position)])
        if (found(position))
            return m_entries[size_t(position)];
    return nullptr;
}

std::string Database::GetEntryString(const std::string& entryName, const std::string& key)
{
    // Goes through FindEntry, so it also moves the starting point of the next search.
    return DatabaseEntry::GetString(FindEntry(entryName), key);
}

int Database::IndexOfId(int id) const
{
    if (id < 0)
        return -1;
    const SubDatabase* subDatabase = GetSubDatabase(id / kIdsPerSubDatabase);
    if (!subDatabase)
        return -1;
    // Undoes the numbering: 196613 gives sub-database 3 and ordinal 5. The ordinal is checked
    // against the entries really present, so an id that was not given out yields -1.
    int ordinal = id % kIdsPerSubDatabase;
    if (ordinal >= int(subDatabase->positions.size()))
        return -1;
    return subDatabase->positions[size_t(ordinal)];
}

DatabaseEntry* Database::GetEntryById(int id) const
{
    int position = IndexOfId(id);
    if (position < 0 || position >= int(m_entries.size()))
        return nullptr;
    return m_entries[size_t(position)];
}

DatabaseEntry* Database::FirstEntryOfType(int type) const
{
    // Walks the list by position and skips base-only entries, as NextEntryOfType does; calling
    // that one until it gives null visits the rest of the type.
    for (DatabaseEntry* entry : m_entries)
        if (!entry->m_baseOnly && DatabaseEntry::GetTypeId(entry) == type)
            return entry;
    return nullptr;
}

DatabaseEntry* Database::NextEntryOfType(const DatabaseEntry* entry) const
{
    if (!entry)
        return nullptr;
    // The place is recovered from the id, so the entry must have been numbered by this database.
    int position = IndexOfId(entry->m_id);
    if (position < 0)
        return nullptr;
    int type = DatabaseEntry::GetTypeId(entry);
    for (size_t i = size_t(position) + 1; i < m_entries.size(); ++i)
        if (!m_entries[i]->m_baseOnly && DatabaseEntry::GetTypeId(m_entries[i]) == type)
            return m_entries[i];
    return nullptr;
}

bool Database::InRelatedSubDatabases(const DatabaseEntry* first, const DatabaseEntry* second) const
{
    if (!first || !second || first->m_id < 0 || second->m_id < 0)
        return false;
    int a = first->m_id / kIdsPerSubDatabase;
    int b = second->m_id / kIdsPerSubDatabase;
    const SubDatabase* subA = GetSubDatabase(a);
    const SubDatabase* subB = GetSubDatabase(b);
    if (!subA || !subB)
        return false;
    // Only a direct link counts, in either direction. If 3 and 5 both link to 40, each is related
    // to 40 but not to the other. A link of -1 matches nothing, as both indices are 0 or more
    // here.
    return a == b || subA->linkedIndex == b || subB->linkedIndex == a;
}

// ---------------------------------------------------------------------------------------------
// String lists

int FindStringIndex(const std::vector<std::string>& list, const std::string& s)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == s)
            return int(i);
    return -1;
}

bool AddUniqueString(std::vector<std::string>& list, const std::string& s)
{
    // Searches the whole list on every call, which suits short lists.
    if (FindStringIndex(list, s) >= 0)
        return false;
    list.push_back(s);
    return true;
}
