// The recruit record fuzz target's checks over a bounded number of mutated, truncated and random
// records, so that the sanitizer build runs them on every test run (tests/fuzz/run-fuzz.sh runs the
// real fuzzer where clang exists).
#include "fuzz/RecruitRecordFuzzInput.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace
{
// The selector byte followed by the stream of a record with something in every list.
std::vector<uint8_t> RealRecord(bool bits)
{
    auto recruit = fuzz::NewFuzzRecruit();
    recruit->definition = g_database->FindEntry("Sword")->Id();
    recruit->enhancements = {g_database->FindEntry("Potion")->Id()};
    recruit->personalities = {-1};
    recruit->skillEntryIds = {g_database->FindEntry("Axe")->Id(), -1};
    recruit->relationships = {{70.0f, 1, 0, 2}, {10.0f, 0, 1, 5}};
    recruit->inventory->SetGroupSize(InventoryGroupIndex::Main, 3);
    recruit->inventory->SetItem(InventoryGroupIndex::Main, 1, fuzz::MakeFuzzItem("Potion"), false, false);
    MessageBuffer b;
    b.bitPacked = bits;
    recruit->Write(b);
    // The selector of the current version in that mode.
    std::vector<uint8_t> input{uint8_t(((kSavedFileVersion - 150) << 1) | (bits ? 1 : 0))};
    input.insert(input.end(), b.data.begin(), b.data.end());
    return input;
}
} // namespace

TEST(RecruitRecordFuzz, MutatedTruncatedAndRandomRecords)
{
    fuzz::InventoryStreamWorld world;
    std::mt19937 generator(20261227u);
    testing::internal::CaptureStderr(); // damaged records are logged
    for (const bool bits : {false, true})
    {
        const std::vector<uint8_t> real = RealRecord(bits);
        ASSERT_EQ(fuzz::FuzzRecruitVersion(real[0]), kSavedFileVersion);
        {
            // The unharmed record reads, so the round trip below is checked on real data.
            MessageBuffer b;
            b.data.assign(real.begin() + 1, real.end());
            b.bitPacked = bits;
            b.bitCount = int(b.data.size() * 8);
            auto recruit = fuzz::NewFuzzRecruit();
            ASSERT_TRUE(recruit->Read(kSavedFileVersion, b));
            EXPECT_EQ(recruit->relationships.size(), 2u);
            EXPECT_NE(recruit->inventory->GetItem(InventoryGroupIndex::Main, 1), nullptr);
        }
        for (std::size_t cut = 1; cut <= real.size(); cut += 7)
            fuzz::RunRecruitRecord(real.data(), cut);
        for (int round = 0; round < 60; ++round)
        {
            std::vector<uint8_t> mutated = real;
            mutated[0] = uint8_t(generator());
            for (int flips = 0; flips < 3; ++flips)
                mutated[1 + generator() % (mutated.size() - 1)] ^= uint8_t(1u << (generator() % 8));
            fuzz::RunRecruitRecord(mutated.data(), mutated.size());
        }
        for (int round = 0; round < 30; ++round)
        {
            std::vector<uint8_t> noise(1 + generator() % 300);
            for (uint8_t& b : noise)
                b = uint8_t(generator());
            fuzz::RunRecruitRecord(noise.data(), noise.size());
        }
    }
    testing::internal::GetCapturedStderr();
}
