// A formation definition ("Formation" entry): how a group places its members.
#pragma once

#include "core/SimpleData.h"

class Formation : public SimpleData
{
public:
    void OnEntryChanged(DatabaseEntry* entry) override { ReadDatabase(entry); }
    // Reads the fields from the entry just bound (none: the defaults).
    void ReadDatabase(DatabaseEntry* entry);
};
