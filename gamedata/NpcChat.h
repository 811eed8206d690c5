// An NPC chat definition ("NpcChat" entry): lines an NPC may say.
#pragma once

#include "core/SimpleData.h"

class NpcChat : public SimpleData
{
public:
    void OnEntryChanged(DatabaseEntry* entry) override { ReadDatabase(entry); }
    // Reads the fields from the entry just bound (none: the defaults).
    void ReadDatabase(DatabaseEntry* entry);
};
