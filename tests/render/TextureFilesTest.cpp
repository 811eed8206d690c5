/*
 * Builds small Targa, ".rtx" and ".ctx" files in memory and checks which ones the texture readers
 * accept and what they leave in a TextureImage. The helpers write a header and filler bytes, sized
 * by the expected-size functions for the two chain formats. Refusal cases mostly break one rule in
 * a file otherwise of the right size, so a failure points at that rule. A read image may point
 * into the file's own buffer, so the buffer has to outlive it.
 */
#include "render/TextureFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
std::vector<char> Tga(int imageType, int width, int height, int depth, int idLength, int pixelBytes)
{
    // An 18-byte header, the id field, then pixels counting up from 1, so that a swapped or
    // shifted byte shows in its value.
    std::vector<char> file(size_t(18 + idLength + pixelBytes), 0);
    file[0] = char(idLength);
    file[2] = char(imageType);
    file[12] = char(width & 0xFF);
    file[13] = char((width >> 8) & 0xFF);
    file[14] = char(height & 0xFF);
    file[15] = char((height >> 8) & 0xFF);
    file[16] = char(depth);
    for (int i = 0; i < pixelBytes; ++i)
        file[size_t(18 + idLength + i)] = char(i + 1);
    return file;
}

// Little-endian; the cast to unsigned keeps the shifts well defined for negative values. The
// caller makes sure that four bytes exist from `at`.
void Put32(std::vector<char>& file, size_t at, int value)
{
    for (int i = 0; i < 4; ++i)
        file[at + size_t(i)] = char((uint32_t(value) >> (8 * i)) & 0xFF);
}

std::vector<char> Rtx(int width, int height, int bytesPerPixel, int levels, int64_t size)
{
    std::vector<char> file(size_t(size), 0);
    // A size below 16 leaves the header unwritten, since the four fields would run past the end of
    // the vector.
    if (size >= 16)
    {
        Put32(file, 0, width);
        Put32(file, 4, height);
        Put32(file, 8, bytesPerPixel);
        Put32(file, 12, levels);
    }
    return file;
}

TEST(TextureFilesTest, TargaHeadersAreChecked)
{
    struct Case
    {
        const char* what;
        std::vector<char> file;
        bool ok;
    };
    std::vector<Case> cases;
    cases.push_back({"2x2, 24 bits, 4-byte id: 34 bytes", Tga(2, 2, 2, 24, 4, 12), true});
    cases.push_back({"one byte short", Tga(2, 2, 2, 24, 4, 11), false});
    cases.push_back({"run-length encoded", Tga(10, 2, 2, 24, 0, 12), false});
    cases.push_back({"16 bits a pixel", Tga(2, 2, 2, 16, 0, 8), false});
    cases.push_back({"width 0", Tga(2, 0, 2, 32, 0, 0), false});
    // Both height bytes are 0xFF, which is -1 as a signed 16-bit number.
    cases.push_back({"negative height", Tga(2, 2, 0xFFFF, 32, 0, 16), false});
    cases.push_back({"shorter than a header", std::vector<char>(10, 0), false});
    for (Case& c : cases)
    {
        TextureImage image;
        EXPECT_EQ(ReadTgaImage("t.tga", c.file.data(), int(c.file.size()), image), c.ok) << c.what;
    }
    // Before the debug system exists, error lines go to standard error.
    std::vector<char> rle = Tga(10, 2, 2, 24, 0, 12);
    TextureImage image;
    testing::internal::CaptureStderr();
    ReadTgaImage("Textures/packed.tga", rle.data(), int(rle.size()), image);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Incorrect image type in file Textures/packed.tga"),
              std::string::npos);
    // A fresh file, because reading swaps bytes in the buffer. Pixels start at 18 + 4 = 22, and
    // the first one, 1, 2, 3, becomes 3, 2, 1.
    std::vector<char> file = Tga(2, 2, 2, 24, 4, 12);
    ASSERT_TRUE(ReadTgaImage("t.tga", file.data(), int(file.size()), image));
    EXPECT_EQ(image.glFormat, GLenum(GL_RGB));
    // The first and third byte of each pixel are swapped in place (BGR to RGB), after the id field.
    EXPECT_EQ(image.pixels, reinterpret_cast<unsigned char*>(file.data()) + 22);
    EXPECT_EQ(image.pixels[0], 3);
    EXPECT_EQ(image.pixels[2], 1);
}

TEST(TextureFilesTest, RtxSizesFollowTheFullChain)
{
    int64_t full = RtxExpectedSize(256, 128, 4);
    {
        // The header declares one level, yet the file has the size of the full chain down to 1x1,
        // and that is accepted.
        std::vector<char> file = Rtx(256, 128, 4, 1, full);
        TextureImage image;
        ASSERT_TRUE(ReadRtxImage("a.rtx", file.data(), int(file.size()), image));
        EXPECT_EQ(image.mipCount, 1);
        EXPECT_EQ(image.glFormat, GLenum(GL_RGBA));
    }
    struct Case
    {
        const char* what;
        std::vector<char> file;
    };
    // The 4x4 chain has three levels (4, 2, 1), so a count of four is too many even at the right
    // size. The truncated file lacks the last four bytes, its 1x1 RGBA level.
    const Case bad[] = {
        {"truncated chain", Rtx(256, 128, 4, 9, full - 4)},
        {"2 bytes a pixel", Rtx(256, 128, 2, 1, RtxExpectedSize(256, 128, 2))},
        {"more levels than the chain", Rtx(4, 4, 3, 4, RtxExpectedSize(4, 4, 3))},
        {"zero width", Rtx(0, 4, 3, 1, 16)},
        {"header only", Rtx(1, 1, 3, 1, 12)},
    };
    for (const Case& c : bad)
    {
        std::vector<char> file = c.file;
        TextureImage image;
        EXPECT_FALSE(ReadRtxImage("a.rtx", file.data(), int(file.size()), image)) << c.what;
    }
    // A square chain keeps RGBA copies of its small levels.
    std::vector<char> square = Rtx(8, 8, 3, 4, RtxExpectedSize(8, 8, 3));
    TextureImage image;
    ASSERT_TRUE(ReadRtxImage("s.rtx", square.data(), int(square.size()), image));
    EXPECT_EQ(image.level4.size(), 64u);
    EXPECT_EQ(image.level2.size(), 16u);
    ASSERT_EQ(image.level1.size(), 4u);
    // The source has three bytes a pixel, all zero, so this alpha is filled in by the reader.
    EXPECT_EQ(uint8_t(image.level1[3]), 255);
}

TEST(TextureFilesTest, CtxNeedsAFourCCThatAgreesWithItsPixels)
{
    // Height comes before width here, unlike in Rtx. The code sits at byte 16 without its
    // terminator, so the header takes 20 bytes.
    auto ctx = [](int width, int height, int bytesPerPixel, int levels, const char* fourCC) {
        std::vector<char> file(size_t(CtxExpectedSize(levels, width, height, bytesPerPixel)), 0);
        Put32(file, 0, height);
        Put32(file, 4, width);
        Put32(file, 8, bytesPerPixel);
        Put32(file, 12, levels);
        std::memcpy(file.data() + 16, fourCC, 4);
        return file;
    };
    std::vector<char> good = ctx(16, 16, 3, 5, "DXT1");
    TextureImage image;
    ASSERT_TRUE(ReadCtxImage("g.ctx", good.data(), int(good.size()), image));
    EXPECT_EQ(image.glFormat, GLenum(GL_COMPRESSED_RGBA_S3TC_DXT1_EXT));
    EXPECT_EQ(image.level4.size(), 64u);
    // Three bytes a pixel go with DXT1; the size still follows the pixel depth, and the code alone
    // disagrees.
    std::vector<char> mismatch = ctx(16, 16, 3, 5, "DXT5");
    EXPECT_FALSE(ReadCtxImage("m.ctx", mismatch.data(), int(mismatch.size()), image));
    std::vector<char> tooMany = ctx(4, 4, 4, 9, "DXT5");
    EXPECT_FALSE(ReadCtxImage("t.ctx", tooMany.data(), int(tooMany.size()), image));
    // Sizes round up to whole 4x4 blocks: 1x1 takes one DXT1 block of 8 bytes, 8x4 two DXT5 blocks
    // of 16.
    EXPECT_EQ(DxtLevelSize(1, 1, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT), 8);
    EXPECT_EQ(DxtLevelSize(8, 4, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT), 32);
}
} // namespace
