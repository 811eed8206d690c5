/*
 * Reads typed values of one database entry through g_contentServices, keeping only a pointer to
 * the entry. The lookups by id and name both end in SetEntry. With no entry or no services, reads
 * give zero, false or empty text.
 */
#include "core/SimpleData.h"

#include "core/ContentServices.h"

int SimpleData::GetInt(const std::string& key) const
{
    return m_entry && g_contentServices ? g_contentServices->GetEntryInt(m_entry, key) : 0;
}

bool SimpleData::GetBool(const std::string& key) const
{
    return m_entry && g_contentServices && g_contentServices->GetEntryInt(m_entry, key) != 0;
}

float SimpleData::GetFloat(const std::string& key) const
{
    return m_entry && g_contentServices ? g_contentServices->GetEntryFloat(m_entry, key) : 0.0f;
}

void SimpleData::OnEntryChanged(DatabaseEntry* entry)
{
    (void)entry;
}

void SimpleData::SetEntry(DatabaseEntry* entry)
{
    // Compares pointers only: setting the same entry again doesn't call OnEntryChanged.
    if (entry == m_entry)
        return;
    // Stored before the call, so getters used inside OnEntryChanged read the new entry.
    m_entry = entry;
    OnEntryChanged(entry);
}

void SimpleData::SetEntryById(int id)
{
    // An id of -1 clears the entry without a lookup.
    DatabaseEntry* entry = (id != -1 && g_contentServices) ? g_contentServices->FindEntryById(id) : nullptr;
    SetEntry(entry);
}

void SimpleData::SetEntryByName(const std::string& name)
{
    DatabaseEntry* entry = g_contentServices ? g_contentServices->FindEntryByName(name) : nullptr;
    SetEntry(entry);
}

std::string SimpleData::GetEntryName() const
{
    return m_entry && g_contentServices ? g_contentServices->EntryName(m_entry) : std::string();
}

int SimpleData::GetEntryTypeId() const
{
    return m_entry && g_contentServices ? g_contentServices->EntryTypeId(m_entry) : 0;
}
