// The settings round-trip fuzz target's checks over a bounded number of random inputs, so that the
// sanitizer build runs them on every test run (tests/fuzz/run-fuzz.sh runs the real fuzzer).
#include "fuzz/UserConfigFuzzInput.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

TEST(UserConfigFuzz, RandomTextRoundTrips)
{
    // Mostly the characters that matter to the reader, with any byte now and then.
    const std::string alphabet = "ab \t\n\r\"\\/*x0F5\x93\x94\x0C";
    std::mt19937 generator(26122026u);
    std::vector<uint8_t> input;
    for (int round = 0; round < 2000; ++round)
    {
        input.resize(generator() % 80);
        for (uint8_t& byte : input)
        {
            byte = generator() % 8 == 0 ? static_cast<uint8_t>(generator())
                                        : static_cast<uint8_t>(alphabet[generator() % alphabet.size()]);
        }
        if (round % 5 == 0 && input.size() >= 2)
        {
            input[0] = 0xFF; // UTF-16
            input[1] = 0xFE;
        }
        fuzz::RunUserConfigOne(input.data(), input.size());
    }
}
