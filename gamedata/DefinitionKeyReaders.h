// Readers of one key of a definition's entry by the kind of its value, shared by the definitions whose
// key lists generate their members and readers. Every absent key gives 0, false, empty or none;
// entries are looked up by name in g_database (a type hint of 0 means any type).
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <type_traits>
#include <vector>

struct Color;
class Attachment;
class DatabaseEntry;
class NpcChat;

// Member types of the keys every key list uses; a definition's own kinds namespace adds to them.
namespace definitionkind
{
using Float = float;
using Int = int;
using Flag = bool;
using Text = std::string;
using Texts = std::vector<std::string>;
using NearestTexts = std::vector<std::string>; // the nearest entry of the Base chain that lists any
using Floats = std::vector<float>;
using Ints = std::vector<int>;
} // namespace definitionkind

namespace definitionkeys
{
void ReadFloat(const DatabaseEntry* entry, const std::string& key, float& out);
void ReadInt(const DatabaseEntry* entry, const std::string& key, int& out);
void ReadFlag(const DatabaseEntry* entry, const std::string& key, bool& out); // an int, true when not 0
void ReadText(const DatabaseEntry* entry, const std::string& key, std::string& out);
// Every value: adding entries', own, then the Base chain's.
void ReadTexts(const DatabaseEntry* entry, const std::string& key, std::vector<std::string>& out);
void ReadFloats(const DatabaseEntry* entry, const std::string& key, std::vector<float>& out);
void ReadInts(const DatabaseEntry* entry, const std::string& key, std::vector<int>& out);
// Only the values of the nearest entry of the Base chain that lists any.
void ReadNearestTexts(const DatabaseEntry* entry, const std::string& key, std::vector<std::string>& out);

DatabaseEntry* FindEntryByName(const std::string& name, int typeHint = 0); // none for ""
// The entry the value names; none for an empty or unknown name.
void ReadEntry(const DatabaseEntry* entry, const std::string& key, DatabaseEntry*& out, int typeHint = 0);
// The entries the values name; names that find nothing are skipped.
void ReadKnownEntries(const DatabaseEntry* entry, const std::string& key, std::vector<DatabaseEntry*>& out,
                      int typeHint = 0);
// One slot per value; a name that finds nothing leaves an empty slot, so that parallel lists keep
// their pairing.
void ReadEntrySlots(const DatabaseEntry* entry, const std::string& key, std::vector<DatabaseEntry*>& out,
                    int typeHint = 0);
// As ReadEntrySlots, but a name whose entry is not of the type (a type name such as "Activity")
// leaves an empty slot too.
void ReadTypedEntrySlots(const DatabaseEntry* entry, const std::string& key, std::vector<DatabaseEntry*>& out,
                         const char* typeName);
// A colour by name through the colour table; an absent key leaves out alone without asking it.
void ReadColor(const DatabaseEntry* entry, const std::string& key, Color& out);

// The NPC chats (exact names) and attachments the values name; unknown names are skipped.
void ReadNpcChats(const DatabaseEntry* entry, const std::string& key, std::vector<NpcChat*>& out);
void ReadAttachments(const DatabaseEntry* entry, const std::string& key, std::vector<Attachment*>& out);

// A key family: the key followed by each name of an enumeration, one element per name.
template <class T, std::size_t N>
void ReadByName(const DatabaseEntry* entry, const std::string& key, const char* const* names,
                std::array<T, N>& out)
{
    for (std::size_t i = 0; i < N; ++i)
    {
        if constexpr (std::is_same_v<T, std::string>)
            ReadText(entry, key + names[i], out[i]);
        else if constexpr (std::is_same_v<T, int>)
            ReadInt(entry, key + names[i], out[i]);
        else
            ReadFloat(entry, key + names[i], out[i]);
    }
}

// An enumeration by name; an empty value gives absent without a log line, an unknown name is logged
// by the lookup and gives the table's default.
template <class FromName>
int ReadOptionalEnum(const DatabaseEntry* entry, const std::string& key, int absent, FromName fromName)
{
    std::string name;
    ReadText(entry, key, name);
    return name.empty() ? absent : fromName(name);
}

// The database's index of an entry type name; 0 without a database.
int EntryTypeIndex(const char* typeName);
// The name of an entry for log lines; "" for none.
const char* NameOf(const DatabaseEntry* entry);
} // namespace definitionkeys
