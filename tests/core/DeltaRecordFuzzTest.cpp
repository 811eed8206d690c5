// The nested delta fuzz target's checks over a bounded number of random inputs, so that the sanitizer
// build runs them on every test run (tests/fuzz/run-fuzz.sh runs the real fuzzer where clang exists).
#include "fuzz/DeltaRecordFuzzInput.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

TEST(DeltaRecordFuzz, RandomInputsWithNestedArrays)
{
    std::mt19937 generator(20261226u);
    std::vector<uint8_t> input;
    for (int round = 0; round < 400; ++round)
    {
        input.resize(generator() % 200);
        for (uint8_t& byte : input)
        {
            // Many ones: marked entries, present sub-objects and large counts come often.
            byte = static_cast<uint8_t>(generator() % 3 == 0 ? generator() : 0xFF);
        }
        fuzz::RunNestedOne(input.data(), input.size());
    }
}
