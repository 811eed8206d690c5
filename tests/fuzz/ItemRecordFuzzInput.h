// One fuzz input read as an item record: into a new item and into one that already holds a record,
// in the network modes (bits, bytes, delta) and the file mode of each saved version. A record that
// reads must name an item and come back the same when the item is written and read again. Shared
// by the libFuzzer target and the random-input test of the sanitizer build; a broken expectation
// aborts. The items fixture (tests/fixtures/items) is the database.
#pragma once

#include "FixtureWorld.h"
#include "RecordFuzzModes.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/DeltaRecord.h"
#include "core/MessageBuffer.h"
#include "core/Random.h"
#include "gamedata/GameData.h"
#include "gamedata/ItemBase.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace fuzz
{
class FuzzItem : public ItemBase
{
public:
    GameBase* GetGame() const override { return nullptr; }
};

inline void CheckItem(bool condition, const char* what)
{
    if (!condition)
    {
        fprintf(stderr, "item record fuzz check failed: %s\n", what);
        abort();
    }
}

class ItemRecordWorld : public FixtureWorld
{
public:
    ItemRecordWorld() : FixtureWorld("items") {}
};

inline bool ReadItemRecord(ItemBase& item, MessageBuffer& b, int mode, int version)
{
    if (mode == kDelta)
        b.BeginDeltaRead(nullptr);
    const bool read = item.Read(b, mode == kFile, version, false);
    if (mode == kDelta)
        DeltaRecord::Delete(b.EndDeltaRead());
    CheckItem(b.position >= 0 && b.position <= b.Size(), "the cursor stays in the data");
    return read;
}

// The first byte picks the mode and the saved version; the rest is the record.
inline void RunItemRecord(const uint8_t* data, size_t size)
{
    if (size < 1)
        return;
    const int mode = data[0] & 3;
    static const int kVersions[] = {kSavedFileVersion, 170, 160, 0};
    const int version = kVersions[(data[0] >> 2) & 3];
    MessageBuffer record = RecordBuffer(data + 1, size - 1, mode);
    FuzzItem item;
    if (!ReadItemRecord(item, record, mode, version))
        return;
    CheckItem(item.GetEntry() != nullptr, "a record that reads names an item");

    // The item read back from its own record is the same item; reading it again changes nothing.
    FuzzItem copy;
    MessageBuffer again = Written(item, mode);
    CheckItem(ReadItemRecord(copy, again, mode, kSavedFileVersion), "a written record reads");
    CheckItem(copy.GetEntry() == item.GetEntry(), "the same entry");
    CheckItem(copy.MagicModifiers == item.MagicModifiers, "the same modifiers");
    CheckItem(copy.Seed == item.Seed && copy.StackCount == item.StackCount, "the same seed and stack");
    MessageBuffer twice = Written(item, mode);
    CheckItem(ReadItemRecord(item, twice, mode, kSavedFileVersion), "the record reads into its own item");
    CheckItem(copy.MagicModifiers == item.MagicModifiers, "reading again keeps the modifiers");
}
} // namespace fuzz
