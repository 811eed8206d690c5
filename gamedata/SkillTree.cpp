#include "gamedata/SkillTree.h"

#include "content/DatabaseEntry.h"

void SkillTree::ReadDatabase(DatabaseEntry* entry)
{
    (void)entry;
}
