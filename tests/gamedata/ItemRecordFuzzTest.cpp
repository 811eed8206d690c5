// The item record fuzz target's checks over a bounded number of random, mutated and truncated
// records, so that the sanitizer build runs them on every test run (tests/fuzz/run-fuzz.sh runs the
// real fuzzer where clang exists).
#include "fuzz/ItemRecordFuzzInput.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace
{
// The mode byte followed by a real record of a magic blade in that mode.
std::vector<uint8_t> RealRecord(int mode)
{
    fuzz::FuzzItem item;
    item.Seed = 99u;
    item.SetEntry(g_database->FindEntry("ItemRunedBlade"));
    for (const char* name : {"ModOfFire", "ModSparks", "ModTaxes"})
        item.AddMagicModifier(g_database->FindEntry(name), 0.5f, true);
    item.ApplyMagicModifiers();
    item.RollInstanceValues();
    MessageBuffer record = fuzz::Written(item, mode);
    std::vector<uint8_t> input{uint8_t(mode)};
    input.insert(input.end(), record.data.begin(), record.data.end());
    return input;
}
} // namespace

TEST(ItemRecordFuzz, RandomMutatedAndTruncatedRecords)
{
    fuzz::ItemRecordWorld world;
    std::mt19937 generator(20261226u);
    testing::internal::CaptureStderr(); // damaged records are logged
    for (int mode = 0; mode < 4; ++mode)
    {
        const std::vector<uint8_t> real = RealRecord(mode);
        for (std::size_t cut = 1; cut <= real.size(); ++cut)
            fuzz::RunItemRecord(real.data(), cut);
        for (int round = 0; round < 80; ++round)
        {
            std::vector<uint8_t> input = real;
            for (int flips = 1 + int(generator() % 4); flips > 0; --flips)
                input[1 + generator() % (input.size() - 1)] ^= uint8_t(1u << (generator() % 8));
            input[0] = uint8_t((input[0] & 3) | ((generator() % 4) << 2)); // any saved version
            fuzz::RunItemRecord(input.data(), input.size());
        }
    }
    for (int round = 0; round < 200; ++round)
    {
        std::vector<uint8_t> input(generator() % 120);
        for (uint8_t& byte : input)
            byte = uint8_t(generator() % 3 == 0 ? generator() : generator() % 4);
        fuzz::RunItemRecord(input.data(), input.size());
    }
    testing::internal::GetCapturedStderr();
}
