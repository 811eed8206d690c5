#include "gamedata/Personality.h"

#include "content/DatabaseEntry.h"

void Personality::ReadDatabase(DatabaseEntry* entry)
{
    SpawnChance = DatabaseEntry::GetFloat(entry, "SpawnChance", 0.0f);
}
