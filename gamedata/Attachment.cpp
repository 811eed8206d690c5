/*
 * Fills an attachment definition from its database entry and draws one of its variants to stand in
 * for it.
 */
#include "gamedata/Attachment.h"

#include "content/DatabaseEntry.h"
#include "core/Random.h"
#include "gamedata/GameData.h"

void Attachment::ReadDatabase(DatabaseEntry* entry)
{
    ModelName = DatabaseEntry::GetString(entry, "ModelName");
    SkinName = DatabaseEntry::GetString(entry, "SkinName");
    TagName = DatabaseEntry::GetString(entry, "TagName");
    ItemName = DatabaseEntry::GetString(entry, "ItemName");
    Scale = DatabaseEntry::GetFloat(entry, "Scale", 0.0f);

    // Emptied first so that binding another entry does not add to the old variants.
    Variants.clear();
    std::vector<std::string> names;
    DatabaseEntry::GetStrings(entry, "RandomAttachment", names);
    for (const std::string& name : names)
        if (const Attachment* variant = g_gameData ? g_gameData->FindAttachment(name) : nullptr)
            Variants.push_back(variant);
}

const Attachment* Attachment::PickVariant(const Attachment* attachment)
{
    if (!attachment || attachment->Variants.empty())
        return attachment;
    const int n = int(attachment->Variants.size());
    // With 3 variants a draw of 0.7 gives 2.1, so index 2; the clamp below keeps a draw of 1
    // inside the list.
    int i = int((g_random ? g_random->Float(5) : 0.0f) * float(n));
    if (i >= n)
        i = n - 1;
    return attachment->Variants[size_t(i)];
}
