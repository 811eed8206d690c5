// The template of a covenant kind ("Covenant" entry).
#pragma once

#include "core/SimpleData.h"

class CovenantDefinition : public SimpleData
{
public:
    void OnEntryChanged(DatabaseEntry* entry) override { ReadDatabase(entry); }
    // Reads the fields from the entry just bound (none: the defaults).
    void ReadDatabase(DatabaseEntry* entry);

    int DefinitionIndex = -1; // position in GameData's covenant definition list; saved files carry it
};
