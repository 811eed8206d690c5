#include "gamedata/Activity.h"

#include "content/DatabaseEntry.h"

void Activity::ReadDatabase(DatabaseEntry* entry)
{
    DoJob = DatabaseEntry::GetBool(entry, "DoJob", true);
}
