#include "gamedata/Attachment.h"

#include "content/DatabaseEntry.h"

void Attachment::ReadDatabase(DatabaseEntry* entry)
{
    (void)entry;
}
