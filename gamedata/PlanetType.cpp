#include "gamedata/PlanetType.h"

#include "content/DatabaseEntry.h"

void PlanetType::ReadDatabase(DatabaseEntry* entry)
{
    (void)entry;
}
