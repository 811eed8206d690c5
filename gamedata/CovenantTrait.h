// A covenant trait definition ("CovenantTrait" entry).
#pragma once

#include "core/SimpleData.h"

class CovenantTrait : public SimpleData
{
public:
    void OnEntryChanged(DatabaseEntry* entry) override { ReadDatabase(entry); }
    // Reads the fields from the entry just bound (none: the defaults).
    void ReadDatabase(DatabaseEntry* entry);

    int TraitIndex = -1; // position in GameData's trait list
};
