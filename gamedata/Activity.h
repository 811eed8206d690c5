// An activity definition ("Activity" entry): something a town NPC spends time on.
#pragma once

#include "core/SimpleData.h"

class Activity : public SimpleData
{
public:
    void OnEntryChanged(DatabaseEntry* entry) override { ReadDatabase(entry); }
    // Reads the fields from the entry just bound (none: the defaults).
    void ReadDatabase(DatabaseEntry* entry);

    bool DoJob = false; // the activity of NPCs at work
};
