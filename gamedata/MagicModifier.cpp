#include "gamedata/MagicModifier.h"

#include "content/DatabaseEntry.h"

void MagicModifier::ReadDatabase(DatabaseEntry* entry)
{
    (void)entry;
}
