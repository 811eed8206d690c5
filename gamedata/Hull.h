// A ship hull definition ("Hull" entry).
#pragma once

#include "core/SimpleData.h"

class Hull : public SimpleData
{
public:
    void OnEntryChanged(DatabaseEntry* entry) override { ReadDatabase(entry); }
    // Reads the fields from the entry just bound (none: the defaults).
    void ReadDatabase(DatabaseEntry* entry);

    int HullIndex = -1; // position in GameData's hull list
};
