// A magic modifier definition ("MagicModifier" entry): a prefix or suffix an item can carry.
#pragma once

#include "core/SimpleData.h"

class MagicModifier : public SimpleData
{
public:
    void OnEntryChanged(DatabaseEntry* entry) override { ReadDatabase(entry); }
    // Reads the fields from the entry just bound (none: the defaults).
    void ReadDatabase(DatabaseEntry* entry);
};
