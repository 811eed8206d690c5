// One named definition of the database: key/value text fields, a base it inherits from, entries
// that override it and entries that add values to it. All reads take the entry as their first
// argument and accept none (giving the default), so a missing definition never crashes a reader.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class Database;

struct DatabaseField
{
    std::string key;
    std::string value;
    int keyHash = 0; // StringHashNoCase of key
};

class DatabaseEntry
{
public:
    // database is the one that looks up names for it; none means g_database.
    explicit DatabaseEntry(const std::string& name, bool createdAtRunTime = false, Database* database = nullptr);
    ~DatabaseEntry();

    // Moves on whenever any entry is made, changed, linked, numbered or deleted: a reader that keeps
    // what it read of entries drops it when this differs from the value it read under.
    static uint64_t ChangeStamp();

    const std::string& Name() const { return m_name; }
    int Id() const { return m_id; }
    DatabaseEntry* Base() const { return m_base; }
    int Type() const { return m_type; }
    bool IsBaseOnly() const { return m_baseOnly; }
    bool IsCreatedAtRunTime() const { return m_createdAtRunTime; }
    const std::vector<DatabaseEntry*>& OverridingEntries() const { return m_overriding; }
    const std::vector<DatabaseEntry*>& AddingEntries() const { return m_adding; }
    const std::vector<DatabaseField>& Fields() const { return m_fields; }

    // Stores one pair. "Base", "Type" and "BaseOnly" (exact case) set the base, the type and the
    // base-only flag instead of being stored.
    static void AddField(DatabaseEntry* entry, const std::string& key, const std::string& value);

    // The field that answers key: the overriding entries first (each with its own chain), then the
    // entry's own fields, then (with inherit) the base chain. keyHash 0 means "hash the key".
    static const DatabaseField* FindField(const DatabaseEntry* entry, std::string_view key, int keyHash = 0,
                                          bool inherit = true);

    // Single values; empty text or the default when nothing answers. An empty value also gives the
    // default for numbers; text without a leading number reads as 0.
    static std::string GetStringEx(const DatabaseEntry* entry, std::string_view key, bool inherit);
    static std::string GetString(const DatabaseEntry* entry, std::string_view key);
    static int GetInt(const DatabaseEntry* entry, std::string_view key, int defaultValue = 0, bool inherit = true);
    static float GetFloat(const DatabaseEntry* entry, std::string_view key, float defaultValue = 0.0f);
    static bool GetBool(const DatabaseEntry* entry, std::string_view key, bool inherit = true);

    // Every value of key: adding entries' values, then the entry's own, then its base chain's.
    // An overriding entry that gives values hides the rest. clear empties out first; stopAtFirstLevel
    // keeps only the first level (entry, then each base) that yields anything.
    static void GetStrings(const DatabaseEntry* entry, std::string_view key, std::vector<std::string>& out,
                           bool clear = true, bool stopAtFirstLevel = false);
    static void GetInts(const DatabaseEntry* entry, std::string_view key, std::vector<int>& out,
                        bool clear = true, bool stopAtFirstLevel = false);
    static void GetFloats(const DatabaseEntry* entry, std::string_view key, std::vector<float>& out,
                          bool clear = true, bool stopAtFirstLevel = false);
    static void GetBools(const DatabaseEntry* entry, std::string_view key, std::vector<bool>& out,
                         bool clear = true, bool stopAtFirstLevel = false);
    // The entries named by the key's values, in order; names that find nothing are skipped.
    static void GetEntries(const DatabaseEntry* entry, std::string_view key, std::vector<DatabaseEntry*>& out);

    // The entry's type, else the first type set along its base chain, else 0.
    static int GetTypeId(const DatabaseEntry* entry);
    // True when ancestor lies on the entry's base chain (the entry itself does not count).
    static bool DerivesFrom(const DatabaseEntry* entry, const DatabaseEntry* ancestor);
    // Walking up from entry: the last entry before root is reached or the chain ends.
    static const DatabaseEntry* TopBelow(const DatabaseEntry* entry, const DatabaseEntry* root);
    static bool SameBranch(const DatabaseEntry* first, const DatabaseEntry* root, const DatabaseEntry* second);
    // Walking up the base chain while each next base lies in a related sub-database (and, with
    // compareGroupIndex, has the same "TightGroupIndex"): the last entry reached.
    static const DatabaseEntry* ResolveTightGroup(const DatabaseEntry* entry, bool compareGroupIndex);

private:
    friend class Database;

    // Entries being consulted by the current read: an entry that overrides another and also
    // inherits from it would otherwise send the read round in a circle.
    class ActiveSet;
    static const DatabaseField* FindFieldIn(const DatabaseEntry* entry, std::string_view key, int keyHash,
                                            bool inherit, ActiveSet& active);
    template <class T, class Convert>
    static void Collect(const DatabaseEntry* entry, std::string_view key, int keyHash, std::vector<T>& out,
                        bool stopAtFirstLevel, bool textRule, Convert convert, ActiveSet& active);
    // Collect from the top of a read, clearing the output first when asked.
    template <class T, class Convert>
    static void CollectList(const DatabaseEntry* entry, std::string_view key, std::vector<T>& out, bool clear,
                            bool stopAtFirstLevel, bool textRule, Convert convert);
    Database* Owner() const;
    static void NoteChange();

    std::string m_name;
    int m_nameHash = 0;
    int m_id = -1; // sub-database index * 65536 + ordinal; -1 before it is numbered
    DatabaseEntry* m_base = nullptr;
    std::vector<DatabaseEntry*> m_overriding; // not owned, in parse order
    std::vector<DatabaseEntry*> m_adding;     // not owned, in parse order
    std::vector<DatabaseField> m_fields;      // in order of addition
    int m_type = 0;
    bool m_baseOnly = false;
    bool m_createdAtRunTime = false;
    Database* m_database = nullptr;
};
