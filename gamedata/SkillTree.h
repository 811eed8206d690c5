// A skill tree definition ("SkillTree" entry).
#pragma once

#include "core/SimpleData.h"

class SkillTree : public SimpleData
{
public:
    void OnEntryChanged(DatabaseEntry* entry) override { ReadDatabase(entry); }
    // Reads the fields from the entry just bound (none: the defaults).
    void ReadDatabase(DatabaseEntry* entry);
};
