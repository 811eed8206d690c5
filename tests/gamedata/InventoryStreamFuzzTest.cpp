// The inventory stream fuzz target's checks over a bounded number of random, mutated and truncated
// streams, so that the sanitizer build runs them on every test run (tests/fuzz/run-fuzz.sh runs the
// real fuzzer where clang exists).
#include "fuzz/InventoryStreamFuzzInput.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace
{
// The mode byte followed by the real stream of a filled inventory in that mode.
std::vector<uint8_t> RealStream(int mode)
{
    fuzz::FuzzInventory inventory;
    fuzz::Prefill(inventory, false);
    MessageBuffer stream = fuzz::WrittenStream(inventory, mode);
    std::vector<uint8_t> input{uint8_t(mode | 4)};
    input.insert(input.end(), stream.data.begin(), stream.data.end());
    return input;
}
} // namespace

TEST(InventoryStreamFuzz, RandomMutatedAndTruncatedStreams)
{
    fuzz::InventoryStreamWorld world;
    std::mt19937 generator(20261227u);
    testing::internal::CaptureStderr(); // damaged streams are logged
    for (int mode = 0; mode < 4; ++mode)
    {
        const std::vector<uint8_t> real = RealStream(mode);
        for (std::size_t cut = 1; cut <= real.size(); cut += 19)
            fuzz::RunInventoryStream(real.data(), cut);
        for (int round = 0; round < 30; ++round)
        {
            std::vector<uint8_t> mutated = real;
            mutated[0] = uint8_t((mutated[0] & 3) | (generator() & 12));
            for (int flips = 0; flips < 3; ++flips)
                mutated[1 + generator() % (mutated.size() - 1)] ^= uint8_t(1u << (generator() % 8));
            fuzz::RunInventoryStream(mutated.data(), mutated.size());
        }
        for (int round = 0; round < 30; ++round)
        {
            std::vector<uint8_t> noise(1 + generator() % 300);
            for (uint8_t& b : noise)
                b = uint8_t(generator());
            fuzz::RunInventoryStream(noise.data(), noise.size());
        }
    }
    testing::internal::GetCapturedStderr();
}
