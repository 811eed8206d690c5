/*
 * Checks the conversions between host numbers and the little-endian bytes of files and messages,
 * and the loader-thread query with no platform installed. Decoding starts from hand-written bytes,
 * and encoding is proved by decoding again or by comparing memory.
 */
#include "core/PlatformSystem.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
TEST(PlatformSystemTest, StoredValuesAreLittleEndian)
{
    // The bytes as a file or a message holds them.
    const unsigned char u32[4] = {0x78, 0x56, 0x34, 0x12};
    // memcpy keeps the byte order as stored; reading the array through a wider pointer could break
    // alignment and aliasing rules.
    uint32_t stored;
    std::memcpy(&stored, u32, 4);
    EXPECT_EQ(PlatformSystem::UIntFromLittle(stored), 0x12345678u);
    EXPECT_EQ(PlatformSystem::UIntFromLittle(PlatformSystem::UIntToLittle(0xCAFEBABEu)), 0xCAFEBABEu);
    EXPECT_EQ(PlatformSystem::IntFromLittle(PlatformSystem::IntToLittle(-123456)), -123456);

    const unsigned char u16[2] = {0x34, 0x12};
    uint16_t stored16;
    std::memcpy(&stored16, u16, 2);
    EXPECT_EQ(PlatformSystem::UShortFromLittle(stored16), 0x1234);
    EXPECT_EQ(PlatformSystem::ShortFromLittle(PlatformSystem::ShortToLittle(-2)), -2);

    const unsigned char oneAndHalf[4] = {0x00, 0x00, 0xC0, 0x3F}; // 1.5f
    EXPECT_FLOAT_EQ(PlatformSystem::FloatFromLittle(oneAndHalf), 1.5f);
    // The encoded result is a bit pattern, not a number to compute with, so its memory is
    // compared.
    uint32_t floatBits = PlatformSystem::FloatToLittle(1.5f);
    EXPECT_EQ(std::memcmp(&floatBits, oneAndHalf, 4), 0);

    const unsigned char minusTwo[8] = {0, 0, 0, 0, 0, 0, 0x00, 0xC0}; // -2.0
    EXPECT_DOUBLE_EQ(PlatformSystem::DoubleFromLittle(minusTwo), -2.0);
    uint64_t doubleBits = PlatformSystem::DoubleToLittle(-2.0);
    EXPECT_EQ(std::memcmp(&doubleBits, minusTwo, 8), 0);
    EXPECT_FALSE(PlatformSystem::IsBigEndian());
}

TEST(PlatformSystemTest, NoThreadIsTheLoaderWithoutAPlatform)
{
    // The pointer is process-wide, so it must be put back for later tests; EXPECT_FALSE carries on
    // after a failure, so the restore still runs.
    PlatformSystem* saved = g_platformSystem;
    g_platformSystem = nullptr;
    EXPECT_FALSE(IsLoaderThread());
    g_platformSystem = saved;
}
} // namespace
