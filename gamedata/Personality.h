// A personality definition ("Personality" entry).
#pragma once

#include "core/SimpleData.h"

class Personality : public SimpleData
{
public:
    void OnEntryChanged(DatabaseEntry* entry) override { ReadDatabase(entry); }
    // Reads the fields from the entry just bound (none: the defaults).
    void ReadDatabase(DatabaseEntry* entry);

    float SpawnChance = 0.0f; // weight among all personalities
};
