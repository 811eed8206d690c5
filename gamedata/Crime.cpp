#include "gamedata/Crime.h"

#include "content/DatabaseEntry.h"

void Crime::ReadDatabase(DatabaseEntry* entry)
{
    (void)entry;
}
