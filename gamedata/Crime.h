// A crime definition ("Crime" entry): a deed that covenants may punish.
#pragma once

#include "core/SimpleData.h"

class Crime : public SimpleData
{
public:
    void OnEntryChanged(DatabaseEntry* entry) override { ReadDatabase(entry); }
    // Reads the fields from the entry just bound (none: the defaults).
    void ReadDatabase(DatabaseEntry* entry);
};
