#include "gamedata/MonsterArchetype.h"

#include "content/DatabaseEntry.h"

void MonsterArchetype::Load(DatabaseEntry* entry)
{
    Entry = entry;
    ArchetypeName = DatabaseEntry::GetString(entry, "ArchetypeName");
}
