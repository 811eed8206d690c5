#include "gamedata/Formation.h"

#include "content/DatabaseEntry.h"

void Formation::ReadDatabase(DatabaseEntry* entry)
{
    (void)entry;
}
