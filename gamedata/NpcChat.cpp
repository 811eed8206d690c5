#include "gamedata/NpcChat.h"

#include "content/DatabaseEntry.h"

void NpcChat::ReadDatabase(DatabaseEntry* entry)
{
    (void)entry;
}
