#include "gamedata/CovenantTrait.h"

#include "content/DatabaseEntry.h"

void CovenantTrait::ReadDatabase(DatabaseEntry* entry)
{
    (void)entry;
}
