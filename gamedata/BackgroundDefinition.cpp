#include "gamedata/BackgroundDefinition.h"

#include "content/DatabaseEntry.h"

void BackgroundDefinition::ReadDatabase(DatabaseEntry* entry)
{
    (void)entry;
}
