// The definition database: every named definition of the game, read once at start-up from the
// list file "Database/database.dbl" and the sub-database files of the asset folder "Database".
#pragma once

#include "content/DatabaseEntry.h"
#include "core/EnumNames.h"
#include "core/Strings.h"

#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

class Tokenizer;

// One sub-database: the entries of one file (or the run-time entries linked to one).
struct SubDatabase
{
    std::string fileName; // as listed, relative to "Database"
    int index = 0;
    int linkedIndex = -1;   // receives the run-time entries made from this one's entries; -1 for none
    int firstPosition = -1; // position of its first entry in the entry list
    int entryCount = 0;
    int type = 0;           // DatabaseEntryType given in the list file; a search hint only
    std::vector<int> positions; // entry list position of each ordinal, so ids always map to their entry
    std::unordered_set<std::string> names; // lower-case names of the parsed entries, for the duplicate warning
};

class Database
{
public:
    static constexpr int kMaxSubDatabases = 10000;           // indices 0 to 9999
    static constexpr int kMaxEntriesPerSubDatabase = 65536;  // the ordinal fills the low 16 bits of an id
    static constexpr int kIdsPerSubDatabase = 65536;
    static constexpr const char* kListFile = "Database/database.dbl";
    static constexpr const char* kFolder = "Database";

    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Reads the list file (fatal when it is missing or empty), each listed file in list order, then
    // every unlisted "gdb" file of the folder in name order.
    void Load();
    void LoadFileList(const std::string& listPath, std::vector<std::string>& outFileNames);
    // Registers the sub-database (index -1: the next free one) and parses "Database/" + fileName.
    void LoadFile(int index, const std::string& fileName, int type, int linkedIndex);
    // LoadFile over text already in memory.
    void LoadText(int index, const std::string& fileName, int type, int linkedIndex, const std::string& text);
    // Parses text as one sub-database file into the current sub-database.
    void ParseText(const char* text, int size, const std::string& fileName);
    // Parses one entry, its name already read.
    void ParseEntry(Tokenizer& tokenizer, const std::string& entryName, const std::string& fileName);
    SubDatabase* AddSubDatabase(const std::string& fileName, int type, int index, int linkedIndex, int firstPosition);

    // A new entry in the sub-database linked to the source's, or none when there is no link.
    DatabaseEntry* CreateLinkedEntry(const std::string& name, const DatabaseEntry* source);

    // The entry named prefix + name (without case), or none. The type hint and the last lookup only
    // decide where the search starts.
    DatabaseEntry* FindEntry(std::string_view name, std::string_view prefix = {}, int typeHint = 0);
    // FindEntry skipping one entry: a definition is never its own base or target.
    DatabaseEntry* FindEntryExcept(std::string_view name, const DatabaseEntry* except);
    // The value of key (inherited) in the named entry; empty text when either is missing.
    std::string GetEntryString(const std::string& entryName, const std::string& key);

    // DatabaseEntryType by name; an unknown name is logged and gives 0.
    int TypeIndex(const std::string& name);
    // The name of a DatabaseEntryType, empty outside the table.
    std::string TypeName(int type) const;
    const EnumNameTable& EntryTypes() const { return m_entryTypes; }
    // First position of the first sub-database (by index) of the type; 0 when none has it.
    int FirstIndexOfType(int type) const;

    // Position of the entry with the id, or -1.
    int IndexOfId(int id) const;
    DatabaseEntry* GetEntryById(int id) const;
    DatabaseEntry* FirstEntryOfType(int type) const;
    DatabaseEntry* NextEntryOfType(const DatabaseEntry* entry) const;
    bool InRelatedSubDatabases(const DatabaseEntry* first, const DatabaseEntry* second) const;

    const std::vector<DatabaseEntry*>& Entries() const { return m_entries; }
    // The record of an index, or none.
    const SubDatabase* GetSubDatabase(int index) const;
    int SubDatabaseSlotCount() const { return int(m_subDatabases.size()); }
    const SubDatabase* CurrentSubDatabase() const { return m_current; }

    // While a file is parsed: its name and line, added to the messages about its entries.
    std::string ParseLocation() const;

private:
    SubDatabase* Register(int index, const std::string& fileName, int type, int linkedIndex);
    DatabaseEntry* Find(std::string_view fullName, int typeHint, const DatabaseEntry* except);
    bool NumberEntry(DatabaseEntry* entry, SubDatabase* subDatabase);
    // The name's slot in the name index, or the free slot where it would go.
    struct NameSlot;
    NameSlot& NameSlotOf(std::string_view name, uint32_t hash);
    const NameSlot& NameSlotOf(std::string_view name, uint32_t hash) const;
    // Adds the entry at the position (the newest) to the name index.
    void IndexName(int position);
    [[noreturn]] void Fatal(const std::string& message);

    std::vector<DatabaseEntry*> m_entries;           // owned; the place is the position
    // The positions of the entries of each name (without case), ascending: name lookups without a
    // walk of the list. An open-addressed table holds each name's first and last position, and each
    // entry the next position of its name, so the index takes no heap block per entry and grows by
    // copying a flat table (a database of a million entries loads in time linear in its size).
    struct NameSlot
    {
        uint32_t hash = 0;
        int first = -1; // -1: a free slot
        int last = -1;
    };
    static constexpr size_t kFirstNameSlots = 1024; // a power of two; the table doubles at half full
    std::vector<NameSlot> m_nameSlots;
    size_t m_namesUsed = 0;
    std::vector<int> m_nextOfName;                            // by position; -1 after the name's last entry
    std::vector<std::unique_ptr<SubDatabase>> m_subDatabases; // by index; empty slots hold none
    SubDatabase* m_current = nullptr;
    std::atomic<int> m_lastFoundId{-1}; // a search hint; lookups may come from the loader thread too
    EnumNameTable m_entryTypes; // "DatabaseEntryType"

    // The file being parsed, for messages.
    std::string m_parseFile;
    const Tokenizer* m_parseTokenizer = nullptr;
    const char* m_parseText = nullptr;
};

extern Database* g_database;

// The index of the first element equal to s (with case), -1 when none.
int FindStringIndex(const std::vector<std::string>& list, const std::string& s);
// Appends s unless the list holds it; true when appended.
bool AddUniqueString(std::vector<std::string>& list, const std::string& s);
