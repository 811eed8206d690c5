#include "gamedata/Hull.h"

#include "content/DatabaseEntry.h"

void Hull::ReadDatabase(DatabaseEntry* entry)
{
    (void)entry;
}
