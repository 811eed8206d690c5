#include "gamedata/MonsterAttributes.h"

#include "content/Database.h"

void MonsterAttributes::Load(const std::string& baseName)
{
    Entry = nullptr;
    if (!g_database)
        return;
    Entry = g_database->FindEntry("MonsterAttributes" + baseName);
    if (!Entry)
        Entry = g_database->FindEntry("MonsterAttributesNpcBase");
}
