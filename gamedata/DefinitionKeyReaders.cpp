/*
 * Turns the text and number values of a definition's keys into typed members. Plain values come
 * straight from DatabaseEntry; references are read as names first and then looked up in g_database
 * or g_gameData. Those globals must therefore be set before definitions are read, or references
 * come out as none. Lists of references are cleared before filling, so reading again replaces the
 * former content.
 */
#include "gamedata/DefinitionKeyReaders.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/ColorTable.h"
#include "gamedata/GameData.h"

namespace definitionkeys
{
void ReadFloat(const DatabaseEntry* entry, const std::string& key, float& out)
{
    out = DatabaseEntry::GetFloat(entry, key, 0.0f);
}

void ReadInt(const DatabaseEntry* entry, const std::string& key, int& out)
{
    out = DatabaseEntry::GetInt(entry, key, 0, true);
}

void ReadFlag(const DatabaseEntry* entry, const std::string& key, bool& out)
{
    // Any nonzero number counts as true, so 2 and -1 do as well as 1.
    out = DatabaseEntry::GetInt(entry, key, 0, true) != 0;
}

void ReadText(const DatabaseEntry* entry, const std::string& key, std::string& out)
{
    out = DatabaseEntry::GetString(entry, key);
}

void ReadTexts(const DatabaseEntry* entry, const std::string& key, std::vector<std::string>& out)
{
    DatabaseEntry::GetStrings(entry, key, out, true, false);
}

void ReadFloats(const DatabaseEntry* entry, const std::string& key, std::vector<float>& out)
{
    DatabaseEntry::GetFloats(entry, key, out, true, false);
}

void ReadInts(const DatabaseEntry* entry, const std::string& key, std::vector<int>& out)
{
    DatabaseEntry::GetInts(entry, key, out, true, false);
}

void ReadNearestTexts(const DatabaseEntry* entry, const std::string& key, std::vector<std::string>& out)
{
    // Differs from ReadTexts only in the last argument, which limits the result to the nearest
    // entry listing any values.
    DatabaseEntry::GetStrings(entry, key, out, true, true);
}

DatabaseEntry* FindEntryByName(const std::string& name, int typeHint)
{
    // An empty value means no reference, so it is never passed to the database.
    return name.empty() || !g_database ? nullptr : g_database->FindEntry(name, "", typeHint);
}

void ReadEntry(const DatabaseEntry* entry, const std::string& key, DatabaseEntry*& out, int typeHint)
{
    // Assigned even when nothing is found, so a pointer from an earlier read does not linger.
    out = FindEntryByName(DatabaseEntry::GetString(entry, key), typeHint);
}

void ReadKnownEntries(const DatabaseEntry* entry, const std::string& key, std::vector<DatabaseEntry*>& out,
                      int typeHint)
{
    std::vector<std::string> names;
    DatabaseEntry::GetStrings(entry, key, names);
    out.clear();
    // Positions shift when a name is unknown: "A", "missing", "C" give two entries. Use
    // ReadEntrySlots where the index must match another list.
    for (const std::string& name : names)
        if (DatabaseEntry* found = FindEntryByName(name, typeHint))
            out.push_back(found);
}

void ReadEntrySlots(const DatabaseEntry* entry, const std::string& key, std::vector<DatabaseEntry*>& out,
                    int typeHint)
{
    std::vector<std::string> names;
    DatabaseEntry::GetStrings(entry, key, names);
    out.clear();
    // Null is stored for an unknown name: "A", "missing", "C" give three slots with the middle one
    // empty.
    for (const std::string& name : names)
        out.push_back(FindEntryByName(name, typeHint));
}

void ReadTypedEntrySlots(const DatabaseEntry* entry, const std::string& key, std::vector<DatabaseEntry*>& out,
                         const char* typeName)
{
    const int type = EntryTypeIndex(typeName);
    ReadEntrySlots(entry, key, out, type);
    // The type serves as a hint in the lookup, so the entry found is checked again here. A
    // mismatch is nulled, not erased, to keep later slots at their index.
    for (DatabaseEntry*& slot : out)
        if (slot && DatabaseEntry::GetTypeId(slot) != type)
            slot = nullptr;
}

void ReadColor(const DatabaseEntry* entry, const std::string& key, Color& out)
{
    const std::string name = DatabaseEntry::GetString(entry, key);
    // The caller's colour stands as the default when the key is absent, so out must be initialised
    // beforehand.
    if (!name.empty())
        FindColor(out, name);
}

void ReadNpcChats(const DatabaseEntry* entry, const std::string& key, std::vector<NpcChat*>& out)
{
    std::vector<std::string> names;
    DatabaseEntry::GetStrings(entry, key, names);
    out.clear();
    // Without g_gameData each lookup gives null and the list ends up empty.
    for (const std::string& name : names)
        if (NpcChat* chat = g_gameData ? g_gameData->FindNpcChat(name) : nullptr)
            out.push_back(chat);
}

void ReadAttachments(const DatabaseEntry* entry, const std::string& key, std::vector<Attachment*>& out)
{
    std::vector<std::string> names;
    DatabaseEntry::GetStrings(entry, key, names);
    out.clear();
    for (const std::string& name : names)
        if (Attachment* attachment = g_gameData ? g_gameData->FindAttachment(name) : nullptr)
            out.push_back(attachment);
}

int EntryTypeIndex(const char* typeName)
{
    return g_database ? g_database->TypeIndex(typeName) : 0;
}

const char* NameOf(const DatabaseEntry* entry)
{
    // Gives "" rather than null, so the result can go straight into a formatted log line.
    return entry ? entry->Name().c_str() : "";
}
} // namespace definitionkeys
