#include "gamedata/CharacterClass.h"

#include "content/DatabaseEntry.h"

void CharacterClass::ReadDatabase(DatabaseEntry* entry)
{
    Name = DatabaseEntry::GetString(entry, "Name");
}
