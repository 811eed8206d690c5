// An attachment definition ("Attachment" entry): a model part fixed to an entity.
#pragma once

#include "core/SimpleData.h"

class Attachment : public SimpleData
{
public:
    void OnEntryChanged(DatabaseEntry* entry) override { ReadDatabase(entry); }
    // Reads the fields from the entry just bound (none: the defaults).
    void ReadDatabase(DatabaseEntry* entry);
};
