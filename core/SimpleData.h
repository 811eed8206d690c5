// The base of every object configured by a database entry: definitions and game objects alike.
// Binding an entry is how an object is (re)configured: OnEntryChanged reads the new entry.
#pragma once

#include <string>

class DatabaseEntry;

class SimpleData
{
public:
    SimpleData() = default;
    SimpleData(const SimpleData&) = default;
    SimpleData& operator=(const SimpleData&) = default;
    // The entry belongs to the database and is left alone.
    virtual ~SimpleData() = default;

    // Settings of the bound entry, inherited through its bases; 0 or false when none is bound.
    virtual int GetInt(const std::string& key) const;
    virtual bool GetBool(const std::string& key) const;
    virtual float GetFloat(const std::string& key) const;
    // Called after the bound entry changed (entry may be none). The base does nothing.
    virtual void OnEntryChanged(DatabaseEntry* entry);

    // Binds entry and calls OnEntryChanged; nothing happens when it is already bound.
    void SetEntry(DatabaseEntry* entry);
    // The database's entry with that id (none for -1 or an unknown id), then as SetEntry.
    void SetEntryById(int id);
    // The database's entry of that name (none when not found), then as SetEntry.
    void SetEntryByName(const std::string& name);

    DatabaseEntry* GetEntry() const { return m_entry; }
    // "" when none is bound.
    std::string GetEntryName() const;
    // 0 when none is bound.
    int GetEntryTypeId() const;

private:
    DatabaseEntry* m_entry = nullptr; // not owned
};
