// The fuzz target's checks over a bounded number of random and truncated inputs, so that the sanitizer
// build runs them on every test run (tests/fuzz/run-fuzz.sh runs the real fuzzer where clang exists).
#include "fuzz/MessageBufferFuzzInput.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

TEST(MessageBufferFuzz, RandomAndTruncatedInputs)
{
    std::mt19937 generator(20240611u);
    std::vector<uint8_t> input;
    for (int round = 0; round < 400; ++round)
    {
        input.resize(generator() % 300);
        for (uint8_t& byte : input)
        {
            // Mostly small values, so that counts and flags take their short forms often.
            byte = static_cast<uint8_t>(generator() % 4 == 0 ? generator() : generator() % 4);
        }
        fuzz::RunOne(input.data(), input.size());
        // Every prefix of a real message too.
        for (size_t cut = input.size(); cut > 0 && cut + 4 > input.size(); --cut)
        {
            fuzz::RunOne(input.data(), cut);
        }
    }
}

TEST(MessageBufferFuzz, WrittenMessagesCutShort)
{
    // Valid delta messages truncated at every byte still read without harm.
    std::mt19937 generator(7u);
    for (int round = 0; round < 100; ++round)
    {
        std::vector<uint8_t> seed(64);
        for (uint8_t& byte : seed)
        {
            byte = static_cast<uint8_t>(generator());
        }
        fuzz::Source source(seed.data(), seed.size());
        const fuzz::State state = fuzz::MakeState(source);
        MessageBuffer w;
        w.bitPacked = true;
        w.BeginDeltaWrite(nullptr, true);
        state.Write(w);
        DeltaRecord::ReleaseToPool(w.EndDeltaWrite());
        for (int cut = 0; cut <= w.Size(); ++cut)
        {
            MessageBuffer r;
            r.bitPacked = true;
            r.data.assign(w.data.begin(), w.data.begin() + cut);
            r.BeginDeltaRead(nullptr, true);
            fuzz::State got;
            got.Read(r);
            fuzz::CheckCursor(r);
            DeltaRecord::ReleaseToPool(r.EndDeltaRead());
            if (cut == w.Size())
            {
                EXPECT_TRUE(got.SameAsWritten(state));
            }
        }
    }
}
