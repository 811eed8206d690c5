#include "gamedata/CovenantDefinition.h"

#include "content/DatabaseEntry.h"

void CovenantDefinition::ReadDatabase(DatabaseEntry* entry)
{
    (void)entry;
}
