// A background definition ("Background" entry): one kind of flat element scattered over a level's background.
#pragma once

#include "core/SimpleData.h"

class BackgroundDefinition : public SimpleData
{
public:
    void OnEntryChanged(DatabaseEntry* entry) override { ReadDatabase(entry); }
    // Reads the fields from the entry just bound (none: the defaults).
    void ReadDatabase(DatabaseEntry* entry);
};
