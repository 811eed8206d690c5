#include "core/SimpleData.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"

int SimpleData::GetInt(const std::string& key) const
{
    return m_entry ? DatabaseEntry::GetInt(m_entry, key, 0, true) : 0;
}

bool SimpleData::GetBool(const std::string& key) const
{
    return m_entry && DatabaseEntry::GetInt(m_entry, key, 0, true) != 0;
}

float SimpleData::GetFloat(const std::string& key) const
{
    return m_entry ? DatabaseEntry::GetFloat(m_entry, key, 0.0f) : 0.0f;
}

void SimpleData::OnEntryChanged(DatabaseEntry* entry)
{
    (void)entry;
}

void SimpleData::SetEntry(DatabaseEntry* entry)
{
    if (entry == m_entry)
        return;
    m_entry = entry;
    OnEntryChanged(entry);
}

void SimpleData::SetEntryById(int id)
{
    DatabaseEntry* entry = (id != -1 && g_database) ? g_database->GetEntryById(id) : nullptr;
    SetEntry(entry);
}

void SimpleData::SetEntryByName(const std::string& name)
{
    DatabaseEntry* entry = g_database ? g_database->FindEntry(name, "", 0) : nullptr;
    SetEntry(entry);
}

std::string SimpleData::GetEntryName() const
{
    return m_entry ? m_entry->Name() : std::string();
}

int SimpleData::GetEntryTypeId() const
{
    return m_entry ? DatabaseEntry::GetTypeId(m_entry) : 0;
}
