// The inventory stream fuzz target's checks over a bounded number of random, mutated and truncated
// streams, so that the sanitizer build runs them on every test run (tests/fuzz/run-fuzz.sh runs the
// real fuzzer where clang exists).
#include "fuzz/InventoryStreamFuzzInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <string>
#include <utility>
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
// The named inputs of tests/fixtures/inventory/round-trip-inputs.hex.
std::vector<std::pair<std::string, std::vector<uint8_t>>> RoundTripInputs()
{
    std::vector<std::pair<std::string, std::vector<uint8_t>>> inputs;
    std::ifstream in(LIFESTONE_FIXTURES_DIR "/inventory/round-trip-inputs.hex");
    std::string name;
    std::string hex;
    while (in >> name)
    {
        if (name[0] == '#')
        {
            std::getline(in, hex);
            continue;
        }
        in >> hex;
        std::vector<uint8_t> bytes;
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
            bytes.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
        inputs.emplace_back(name, bytes);
    }
    return inputs;
}
} // namespace

// Inputs the fuzzer found whose inventory did not read back from its own stream: bag groups sized from
// the stream beside holder slots that held no bag, until a later holder change moved their items.
TEST(InventoryStreamFuzz, FoundInputsReadBackAsTheirGroups)
{
    fuzz::InventoryStreamWorld world;
    const auto inputs = RoundTripInputs();
    ASSERT_EQ(inputs.size(), 2u);
    for (const auto& [name, bytes] : inputs)
    {
        SCOPED_TRACE(name);
        fuzz::RunInventoryStream(bytes.data(), bytes.size()); // aborts, naming the broken check

        // Every bag group follows its holder slot once the stream is read, whatever the stream says.
        MessageBuffer stream = fuzz::StreamBuffer(bytes.data() + 1, bytes.size() - 1, bytes[0] & 3);
        fuzz::FuzzInventory inventory;
        if (bytes[0] & 4)
            fuzz::Prefill(inventory, (bytes[0] & 8) == 0);
        fuzz::ReadInventoryStream(inventory, stream, bytes[0] & 3, (bytes[0] & 8) != 0);
        for (int group = 0; group < InventoryBase::kGroupCount; ++group)
        {
            if (int size = 0; inventory.BagSizeFromHolder(group, size))
            {
                EXPECT_EQ(inventory.GetGroupSize(group), std::min(size, InventoryBase::kMaxGroupSlots)) << group;
            }
        }
    }
}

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
