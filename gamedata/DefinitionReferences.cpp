/*
 * Writes and reads references to database entries and monster types, as a name or as a 32-bit
 * number. The stream carries no mark of the form used, so both sides must agree on byName or
 * everything after the reference is misread. None travels as the empty name, or as -1 for a
 * monster type number.
 */
#include "gamedata/DefinitionReferences.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/MessageBuffer.h"
#include "gamedata/GameData.h"
#include "gamedata/MonsterType.h"

#include <string>

void WriteDatabaseEntryRef(MessageBuffer& buffer, int entryId, bool byName)
{
    if (!byName)
    {
        buffer.WriteInt(entryId, 32, true);
        return;
    }
    const DatabaseEntry* entry = g_database ? g_database->GetEntryById(entryId) : nullptr;
    buffer.WriteString(entry ? entry->Name() : std::string(), false);
}

DatabaseEntry* ReadDatabaseEntryRef(MessageBuffer& buffer, bool byName)
{
    if (!byName)
    {
        // Read before g_database is tested, so the stream moves on by the same amount with or
        // without a database.
        const int id = buffer.ReadInt(32);
        return g_database ? g_database->GetEntryById(id) : nullptr;
    }
    const std::string name = buffer.ReadString();
    // The empty name stands for none; it must never find an entry.
    if (name.empty() || !g_database)
        return nullptr;
    return g_database->FindEntry(name, "", 0);
}

void WriteMonsterTypeRef(MessageBuffer& buffer, const MonsterType* type, bool byName)
{
    if (!byName)
    {
        buffer.WriteInt(type ? type->MonsterTypeIndex : -1, 32, true);
        return;
    }
    // A type without an entry has no name to send and so is written like none.
    buffer.WriteString(type && type->Entry ? type->Entry->Name() : std::string(), false);
}

MonsterType* ReadMonsterTypeRef(MessageBuffer& buffer, bool byName)
{
    if (!g_gameData)
    {
        // Keep the stream in step even when there is nothing to look the reference up in.
        if (byName)
            buffer.ReadString();
        else
            buffer.ReadInt(32);
        return nullptr;
    }
    if (!byName)
        return g_gameData->GetMonsterType(buffer.ReadInt(32));
    const std::string name = buffer.ReadString();
    return name.empty() ? nullptr : g_gameData->FindMonsterType(name);
}
