// One fuzz input read as a recruit record: the first byte picks the format version (from before the
// oldest field to the current one) and whether the stream is bit-packed, the rest is the record.
// Whatever the input, the read ends, no list is longer than the data could hold, and a record that
// reads writes out and reads back the same. Shared by the libFuzzer target and the random-input test
// of the sanitizer build; a broken expectation aborts. The inventory fixture is the database.
#pragma once

#include "InventoryStreamFuzzInput.h"

#include "core/MessageBuffer.h"
#include "gamedata/RecruitBase.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace fuzz
{
inline void CheckRecruit(bool condition, const char* what)
{
    if (!condition)
    {
        fprintf(stderr, "recruit record fuzz check failed: %s\n", what);
        abort();
    }
}

inline std::unique_ptr<RecruitBase> NewFuzzRecruit()
{
    auto recruit = std::make_unique<RecruitBase>();
    recruit->inventory = std::make_unique<FuzzInventory>();
    return recruit;
}

// Versions 150 to 194 cover every layout of the stream.
inline int FuzzRecruitVersion(uint8_t selector)
{
    return 150 + (selector >> 1) % (kSavedFileVersion - 150 + 1);
}

inline void RunRecruitRecord(const uint8_t* data, size_t size)
{
    if (size == 0)
        return;
    const int version = FuzzRecruitVersion(data[0]);
    const bool bits = (data[0] & 1) != 0;
    MessageBuffer b;
    b.data.assign(data + 1, data + size);
    b.bitPacked = bits;
    b.bitCount = int((size - 1) * 8);
    auto recruit = NewFuzzRecruit();
    const bool read = recruit->Read(version, b, "fuzz input");
    CheckRecruit(b.position >= 0 && b.position <= b.Size(), "the cursor stays in the data");
    const std::size_t bound = size * 8;
    CheckRecruit(recruit->enhancements.size() <= bound && recruit->personalities.size() <= bound &&
                     recruit->skillEntryIds.size() <= bound && recruit->relationships.size() <= bound,
                 "no list outgrows the data");
    if (!read)
        return;

    // What was read travels again unchanged, in the current layout.
    MessageBuffer sent;
    sent.bitPacked = bits;
    recruit->Write(sent);
    MessageBuffer again;
    again.data = sent.data;
    again.bitPacked = bits;
    again.bitCount = sent.bitCount;
    auto copy = NewFuzzRecruit();
    CheckRecruit(copy->Read(kSavedFileVersion, again, "fuzz copy"), "a written record reads back");
    CheckRecruit(copy->definition == recruit->definition && copy->rarity == recruit->rarity &&
                     copy->enhancements == recruit->enhancements && copy->personalities == recruit->personalities &&
                     copy->skillEntryIds == recruit->skillEntryIds && copy->nameSeed == recruit->nameSeed &&
                     copy->infectionFlags == recruit->infectionFlags && copy->guardPost.cell == recruit->guardPost.cell,
                 "a written record reads back the same");
}
} // namespace fuzz
