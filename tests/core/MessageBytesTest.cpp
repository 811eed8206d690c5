#include "core/MessageBytes.h"

#include "core/MessageBuffer.h"
#include "core/Memory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Every kind of field, at odd bit offsets.
void WriteMixed(MessageBuffer& b)
{
    b.WriteBits(5, 3);
    b.WriteInt(-70000);
    b.WriteInt(12);
    b.WriteUInt(6, 3);
    b.WriteFloat(0.125f);
    b.WriteBool(true);
    b.WriteString("Ghoul Warden");
    b.WriteCount(3);
    b.WriteCount(300);
}
} // namespace

// The bit writer stores whole words past the end: what a reused buffer held before never shows.
TEST(MessageBytes, ReusedStorageGivesTheBytesOfAFreshBuffer)
{
    MessageBuffer fresh;
    fresh.bitPacked = true;
    WriteMixed(fresh);

    MessageBuffer reused;
    reused.bitPacked = true;
    for (int i = 0; i < 40; ++i)
        reused.WriteBits(0xFFFFFFFFu, 32);
    reused.Reset();
    reused.bitPacked = true;
    WriteMixed(reused);
    EXPECT_EQ(reused.data, fresh.data);
    EXPECT_EQ(reused.bitCount, fresh.bitCount);

    // Growing again shows zeros, not the old bytes.
    reused.data.resize(2);
    reused.data.resize(10);
    EXPECT_EQ(reused.data, (std::vector<unsigned char>{fresh.data[0], fresh.data[1], 0, 0, 0, 0, 0, 0, 0, 0}));

    // Reads stop at the size, whatever lies beyond it.
    reused.Reset();
    reused.bitPacked = true;
    reused.WriteBits(1, 1);
    reused.position = 0;
    reused.bitPosition = 0;
    EXPECT_EQ(reused.ReadBits(1), 1);
    EXPECT_EQ(reused.ReadInt(), 0);
    EXPECT_EQ(reused.ReadString(), "");
}

TEST(MessageBytes, BehavesAsAByteVector)
{
    MessageBytes bytes = {1, 2, 3};
    bytes.push_back(4);
    const unsigned char more[] = {9, 8};
    bytes.insert(bytes.begin() + 1, more, more + 2);
    EXPECT_EQ(bytes, (std::vector<unsigned char>{1, 9, 8, 2, 3, 4}));
    bytes.erase(bytes.begin(), bytes.begin() + 2);
    EXPECT_EQ(bytes, (std::vector<unsigned char>{8, 2, 3, 4}));
    EXPECT_EQ(bytes.back(), 4);
    bytes.assign(size_t(2), 7);
    EXPECT_EQ(bytes, (std::vector<unsigned char>{7, 7}));
    EXPECT_FALSE(bytes.empty());
    bytes.clear();
    EXPECT_TRUE(bytes.empty());
    EXPECT_GT(bytes.capacity(), 0u);

    // To and from plain vectors: copies keep the bytes, moves keep the storage.
    std::vector<unsigned char> plain = {5, 6, 7};
    plain.reserve(100);
    const unsigned char* storage = plain.data();
    MessageBytes taken;
    taken = std::move(plain);
    EXPECT_EQ(taken, (std::vector<unsigned char>{5, 6, 7}));
    EXPECT_EQ(taken.data(), storage);
    EXPECT_GE(taken.capacity(), 100u);
    const std::vector<unsigned char> copy = taken;
    EXPECT_EQ(copy, (std::vector<unsigned char>{5, 6, 7}));
    std::vector<unsigned char> back = std::move(taken);
    EXPECT_EQ(back.data(), storage);
    EXPECT_EQ(back, copy);
    EXPECT_TRUE(taken.empty());

    MessageBytes a = {1, 2};
    MessageBytes b = a;
    EXPECT_EQ(a, b);
    b[1] = 3;
    EXPECT_NE(a, b);
}

// Once its storage has grown, a buffer written again and again takes nothing from the heap.
TEST(MessageBytes, SteadyWritesAllocateNothing)
{
    MessageBuffer b;
    for (int round = 0; round < 3; ++round)
    {
        b.Reset();
        b.bitPacked = true;
        WriteMixed(b);
    }
    const int64_t before = MemoryStats_ThreadAllocations();
    for (int round = 0; round < 10; ++round)
    {
        b.Reset();
        b.bitPacked = true;
        WriteMixed(b);
    }
    EXPECT_EQ(MemoryStats_ThreadAllocations() - before, 0);
}
