// An attachment definition ("Attachment" entry): an extra model that a sentient carries at a tag
// of its own model. An attachment may instead list variants, one of which is picked each time.
#pragma once

#include "core/SimpleData.h"

#include <string>
#include <vector>

class Attachment : public SimpleData
{
public:
    void OnEntryChanged(DatabaseEntry* entry) override { ReadDatabase(entry); }
    // Reads the fields from the entry just bound (none: the defaults). Variant names resolve only
    // to attachments already loaded; names that find nothing are skipped.
    void ReadDatabase(DatabaseEntry* entry);

    // The attachment itself without variants; otherwise one variant drawn from random stream 5.
    static const Attachment* PickVariant(const Attachment* attachment);

    std::string ModelName;                   // "ModelName": the model shown
    std::string SkinName;                    // "SkinName"
    std::string TagName;                     // "TagName": the carrier's tag the model hangs at
    std::string ItemName;                    // "ItemName": an item entry the carrier is handed
    float Scale = 0.0f;                      // "Scale"
    std::vector<const Attachment*> Variants; // "RandomAttachment", not owned
};
