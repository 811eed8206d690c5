/*
 * Checks the parts of the graphics code that work on plain data: building gamma ramps, choosing
 * display modes and decoding cursor images. The calls are static or free functions, so no window
 * or GL context is opened. Most input is made up in the tests, with Tga() assembling small images
 * in memory. The last test reads the cursor files under LIFESTONE_SOURCE_DIR and therefore needs
 * the source tree at run time.
 */
#include "platform/SdlGraphicsSystem.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace
{
TEST(SdlGraphicsSystemTest, GammaRampsAreClampedAndMonotonic)
{
    GammaRamp identity = SdlGraphicsSystem::BuildGammaRamp(1.0f);
    EXPECT_EQ(identity[0], 0);
    // Multiplying by 257 spreads 8 bits over 16: 255 * 257 = 65535.
    EXPECT_EQ(identity[128], 128 * 257);
    EXPECT_EQ(identity[255], 65535);
    // 5 acts as 3, 0.1 as 0.5.
    EXPECT_EQ(SdlGraphicsSystem::BuildGammaRamp(5.0f), SdlGraphicsSystem::BuildGammaRamp(3.0f));
    EXPECT_EQ(SdlGraphicsSystem::BuildGammaRamp(0.1f), SdlGraphicsSystem::BuildGammaRamp(0.5f));
    GammaRamp bright = SdlGraphicsSystem::BuildGammaRamp(2.0f);
    EXPECT_GT(bright[64], identity[64]);
    EXPECT_EQ(bright[255], 65535);
    EXPECT_TRUE(SdlGraphicsSystem::IsNonDecreasing(bright));
    // Entry 100 now lies below entry 99, which is enough to break the order.
    bright[100] = 0;
    EXPECT_FALSE(SdlGraphicsSystem::IsNonDecreasing(bright));
}

TEST(SdlGraphicsSystemTest, ModesForTheDesktopAspectAndTheNearestSize)
{
    // For the 1920x1200 desktop (ratio 1.6), 1280x800 and 1680x1050 both fit and the narrower
    // wins; 1440x900 has the ratio but only 16 bits.
    const std::vector<DisplayMode> modes = {
        {32, 800, 600, 60},  {32, 1024, 768, 60}, {32, 1280, 800, 60}, {16, 1440, 900, 60},
        {32, 1680, 1050, 60}, {32, 1680, 1050, 75}, {32, 1920, 1080, 60},
    };
    DisplayMode found;
    // A 16:10 desktop: the narrowest 16:10 mode of width 1024 or more and more than 23 bits.
    ASSERT_TRUE(SdlGraphicsSystem::FindModeForAspect(modes, 1920, 1200, found));
    EXPECT_EQ(found.width, 1280);
    EXPECT_EQ(found.height, 800);
    EXPECT_FALSE(SdlGraphicsSystem::FindModeForAspect(modes, 1000, 1000, found));

    ASSERT_TRUE(SdlGraphicsSystem::FindNearestMode(modes, 1600, 1000, 70, found));
    EXPECT_EQ(found.width, 1680);
    // For the requested 70, 75 is 5 away and 60 is 10 away.
    EXPECT_EQ(found.frequency, 75); // the nearer frequency of the nearest size
    // The exact size exists only with 16 bits, so another size has to be returned.
    ASSERT_TRUE(SdlGraphicsSystem::FindNearestMode(modes, 1440, 900, 0, found));
    EXPECT_NE(found.bitsPerPixel, 16); // below 24 bits never
    // No listed mode has frequency 0, so a request for 0 comes back as 0 and not as the chosen
    // mode's rate.
    EXPECT_EQ(found.frequency, 0);
    EXPECT_FALSE(SdlGraphicsSystem::FindNearestMode({}, 800, 600, 0, found));
}

// Builds an uncompressed true-colour TGA: an 18-byte header, then the pixels as given. Only the
// low bytes of width and height are written, so sizes must stay below 256. Bit 0x20 of byte 17
// marks the top row as stored first.
std::vector<char> Tga(int width, int height, bool topDown, const std::vector<uint8_t>& bgra, int bits = 32)
{
    std::vector<char> bytes(18, 0);
    bytes[2] = 2;
    bytes[12] = char(width);
    bytes[14] = char(height);
    bytes[16] = char(bits);
    bytes[17] = char(topDown ? 0x20 : 0);
    bytes.insert(bytes.end(), bgra.begin(), bgra.end());
    return bytes;
}

TEST(SdlGraphicsSystemTest, CursorImagesDecodeTopDown)
{
    // Two rows, stored bottom-up: the red pixel is the image's lower row.
    const std::vector<uint8_t> pixels = {0, 0, 255, 255, /* upper row: */ 255, 0, 0, 0};
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(DecodeCursorTga(Tga(1, 2, false, pixels), width, height, rgba));
    EXPECT_EQ(width, 1);
    EXPECT_EQ(height, 2);
    // Blue and red have changed places, and the row stored last now comes first.
    EXPECT_EQ(rgba, (std::vector<uint8_t>{0, 0, 255, 0, 255, 0, 0, 255}));
    ASSERT_TRUE(DecodeCursorTga(Tga(1, 2, true, pixels), width, height, rgba));
    EXPECT_EQ(rgba[0], 255); // already top-down
    // The eight pixel bytes would be more than enough for two 24-bit pixels, so it is the depth
    // that is refused.
    EXPECT_FALSE(DecodeCursorTga(Tga(1, 2, false, pixels, 24), width, height, rgba));
    std::vector<char> cut = Tga(1, 2, false, pixels);
    cut.pop_back();
    EXPECT_FALSE(DecodeCursorTga(cut, width, height, rgba)); // ends inside the pixels
    EXPECT_FALSE(DecodeCursorTga({}, width, height, rgba));
}
} // namespace

namespace
{
TEST(SdlGraphicsSystemTest, TheStarterCursorsDecode)
{
    for (const char* name : {"normalCursor", "attackCursor", "lootCursor", "useCursor", "grabbedCursor",
                             "talkCursor", "busyCursor", "repairCursor", "salvageCursor", "craftCursor",
                             "throwCursor", "payingCrewCursor"})
    {
        std::ifstream in(std::string(LIFESTONE_SOURCE_DIR) + "/Assets/Textures/Cursors/" + name + ".tga",
                         std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        int width = 0, height = 0;
        std::vector<uint8_t> rgba;
        // A file that can't be opened gives empty bytes, which fail to decode, so a missing cursor
        // is reported here too.
        ASSERT_TRUE(DecodeCursorTga(bytes, width, height, rgba)) << name;
        EXPECT_LE(width, SdlGraphicsSystem::kMaxCursorSize) << name;
        EXPECT_LE(height, SdlGraphicsSystem::kMaxCursorSize) << name;
    }
}
} // namespace
