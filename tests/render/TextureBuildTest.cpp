// The texture build passes, the image files and the generated developer files, over scratch folders
// laid out as an installed game.
#include "render/TextureFiles.h"

#include "content/FileSystemTestSupport.h"
#include "core/Strings.h"
#include "support/HeadlessGraphics.h"
#include "support/ScopedRandom.h"

#include <gtest/gtest.h>
#include <png.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace filestest;

namespace
{
// Builds a Targa in memory: an 18-byte header with width and height low byte first, then tight
// pixel bytes that step by 37, so the first pixel is 0, 37, 74. An 8 x 8 image at depth 24 gets 8
// * 8 * 24 / 8 = 192 of them. The image type changes the header byte alone; type 10 still gets raw
// pixels, enough for a reader that refuses the type.
std::string Tga(int width, int height, int depth, int imageType = 2)
{
    std::string file(18, '\0');
    file[2] = char(imageType);
    file[12] = char(width & 0xFF);
    file[13] = char(width >> 8);
    file[14] = char(height & 0xFF);
    file[15] = char(height >> 8);
    file[16] = char(depth);
    for (int i = 0; i < width * height * depth / 8; ++i)
        file += char((i * 37) & 0xFF);
    return file;
}

// Sources are written outside the game folders and reach the passes through the archive that Pack
// makes; what the passes build lands in the overlay, under the data folder.
class TextureBuildTest : public GameFolders
{
protected:
    void SetUp() override
    {
        GameFolders::SetUp();
        overlay = data + "/Lifestone/Assets";
        sources = root + "/src";
    }

    // The sources go into the asset archive, as the build packs them.
    void Pack() { ZipFolder(sources, assets + "/assets001.zip"); }

    // Runs a pass and returns what it logged.
    template <class Pass> std::string Logged(Pass pass)
    {
        // Captures can't nest, so a pass run here must not start one itself; fetching the text
        // also ends the capture.
        testing::internal::CaptureStderr();
        pass();
        return testing::internal::GetCapturedStderr();
    }

    std::string overlay, sources;
};

TEST_F(TextureBuildTest, CtxPassBuildsNewerSourcesIntoTheOverlayOnce)
{
    // One source for each outcome: 24-bit colour, 32-bit with alpha, a name ending in _n, a width
    // that is no power of two, and an image type the reader refuses.
    WriteFile(sources + "/Textures/grass.tga", Tga(8, 8, 24));
    WriteFile(sources + "/Textures/glow.tga", Tga(4, 4, 32));
    WriteFile(sources + "/Textures/rock_n.tga", Tga(4, 4, 24));
    WriteFile(sources + "/Textures/odd.tga", Tga(100, 64, 24));
    WriteFile(sources + "/Textures/rle.tga", Tga(4, 4, 24, 10));
    Pack();
    Install();

    std::string first = Logged([] { AutoBuildTextures(true); });
    EXPECT_NE(first.find("Created compressed texture " + overlay + "/Textures/grass.ctx"), std::string::npos)
        << first;
    EXPECT_NE(first.find("Failed to compress/save texture " + overlay + "/Textures/odd.ctx"),
              std::string::npos)
        << first;
    EXPECT_NE(first.find("Couldn't load tga Textures/rle.tga, incorrect image type 10"), std::string::npos)
        << first;
    // A failed build leaves neither a target nor its temporary file; a leftover target could pass
    // for an up-to-date one in later runs.
    EXPECT_FALSE(Exists(overlay + "/Textures/odd.ctx"));
    EXPECT_FALSE(Exists(overlay + "/Textures/odd.tmp"));

    struct Case
    {
        const char* name;
        int bytesPerPixel;
        int dxtType;
    };
    // rock_n is 24-bit like grass yet comes out with 4 bytes per pixel and DXT5, so the depth
    // alone does not decide the format.
    const Case cases[] = {
        {"Textures/grass", 3, kDxt1}, {"Textures/glow", 4, kDxt5}, {"Textures/rock_n", 4, kDxt5}};
    for (const Case& c : cases)
    {
        TextureCtx ctx;
        ASSERT_TRUE(ctx.ReadFile(c.name)) << c.name; // through the asset directory: the overlay answers
        EXPECT_EQ(ctx.bytesPerPixel, c.bytesPerPixel) << c.name;
        EXPECT_EQ(ctx.dxtType, c.dxtType) << c.name;
        std::vector<char> bytes;
        files->ReadWholeFile(std::string(c.name) + ".ctx", kAssetDir, bytes);
        TextureImage image;
        EXPECT_TRUE(ReadCtxImage(c.name, bytes.data(), int(bytes.size()), image)) << c.name;
    }

    // Nothing changed in between, so the targets are newer than their sources and are skipped.
    std::string second = Logged([] { AutoBuildTextures(true); });
    EXPECT_EQ(second.find("Created compressed texture"), std::string::npos) << second;

    // A target older than its source is built again.
    std::filesystem::last_write_time(overlay + "/Textures/grass.ctx",
                                     std::filesystem::file_time_type::clock::now() -
                                         std::chrono::hours(24 * 365 * 10));
    // grass alone was set back ten years; glow keeps its time and must not appear, since age is
    // compared file by file.
    std::string third = Logged([] { BuildCtxs(kAssetDir); });
    EXPECT_NE(third.find("Created compressed texture " + overlay + "/Textures/grass.ctx"), std::string::npos)
        << third;
    EXPECT_EQ(third.find("glow.ctx"), std::string::npos) << third;
}

TEST_F(TextureBuildTest, RtxAndTgaPassesConvertBothWays)
{
    WriteFile(sources + "/Textures/stone.tga", Tga(8, 4, 24));
    WriteFile(sources + "/Textures/moss.tga", Tga(4, 4, 32));
    Pack();
    Install();
    std::string log = Logged([] { BuildRtxs(kAssetDir); });
    EXPECT_NE(log.find("Created compressed texture Textures/stone.rtx"), std::string::npos) << log;
    TextureRtx rtx;
    ASSERT_TRUE(rtx.ReadFile("Textures/stone.tga"));
    EXPECT_EQ(rtx.width, 8);
    EXPECT_EQ(rtx.height, 4);
    // 8 x 4, 4 x 2, 2 x 1, 1 x 1: the chain halves down to a single texel, the short side stopping
    // at 1.
    EXPECT_EQ(rtx.levelCount, 4);
    // The Targa's first pixel is stored blue, green, red.
    const std::string source = Tga(8, 4, 24);
    // The Targa bytes are 0, 37, 74, so the chain starts with 74 as red and holds 0 as blue: the
    // build swaps the order.
    EXPECT_EQ(rtx.Chain()[0], uint8_t(source[18 + 2]));
    EXPECT_EQ(rtx.Chain()[2], uint8_t(source[18 + 0]));

    // A shipped ctx without a Targa in the overlay comes back as one.
    BuildCtxs(kAssetDir);
    std::filesystem::create_directories(assets + "/Textures");
    // Moved from the overlay to the installed assets, moss.ctx looks shipped. stone.ctx is removed
    // so that it offers no second candidate.
    std::filesystem::rename(overlay + "/Textures/moss.ctx", assets + "/Textures/moss.ctx");
    std::filesystem::remove(overlay + "/Textures/stone.ctx");
    log = Logged([] { BuildTgas(); });
    EXPECT_NE(log.find("Created tga texture Textures/moss.tga"), std::string::npos) << log;
    TgaImage image;
    ASSERT_TRUE(ReadTga("Textures/moss.tga", image, kAssetUserWritableDir));
    EXPECT_EQ(image.width, 4);
    EXPECT_EQ(image.header.pixelDepth, 32);
    // The Targa made above now sits in the overlay, so the second run has nothing to do.
    log = Logged([] { BuildTgas(); });
    EXPECT_EQ(log.find("Created tga texture"), std::string::npos) << log;
}

TEST_F(TextureBuildTest, TargaReaderRefusesWhatItCannotRead)
{
    std::string shortFile = Tga(4, 4, 24);
    shortFile.resize(shortFile.size() - 1);
    std::string colourMapped = Tga(4, 4, 24);
    colourMapped[1] = 1;
    std::string wide = Tga(4, 4, 24);
    wide[13] = char(0x80); // 32772 wide, read unsigned: far more than the file holds
    const std::pair<std::string, const char*> cases[] = {
        {Tga(4, 4, 16), "incorrect pixel size 16"},
        {colourMapped, "incorrect color map type 1"},
        {shortFile, "not enough pixel data"},
        {wide, "not enough pixel data"},
    };
    for (const auto& [bytes, expected] : cases)
    {
        TgaImage image;
        // Filling the buffer by hand lets ParseTga run without a file existing under the name.
        image.fileBuffer.assign(bytes.begin(), bytes.end());
        testing::internal::CaptureStderr();
        EXPECT_FALSE(ParseTga("x.tga", image));
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find(expected), std::string::npos) << log;
    }
}

// Reads a PNG back with libpng: width, height and the top-left pixel.
bool ReadPng(const std::string& path, int& width, int& height, std::vector<unsigned char>& rgb)
{
    // The zeroed struct and the version must be in place before the read begins. The format is set
    // between the two calls because the buffer size depends on it; a stride of 0 means tight rows,
    // top row first.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    image.format = PNG_FORMAT_RGB;
    rgb.resize(PNG_IMAGE_SIZE(image));
    bool ok = png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) != 0;
    width = int(image.width);
    height = int(image.height);
    return ok;
}

TEST_F(TextureBuildTest, ImageFilesComeOutUprightAndReadBack)
{
    Install();
    files->SetDirectory(kCurrentDir, user);
    // 3 x 2, bottom row first: the top row (the buffer's last) is red.
    const unsigned char pixels[] = {0, 0, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 0, 0};
    ASSERT_TRUE(WritePng(pixels, 3, 2, "Screenshots/shot.png"));
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    ASSERT_TRUE(ReadPng(user + "/Screenshots/shot.png", width, height, rgb));
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
    EXPECT_EQ(rgb[0], 255);
    EXPECT_EQ(rgb[2], 0);

    std::vector<unsigned char> big(64 * 32 * 3, 0);
    for (size_t i = 0; i < big.size() / 2; i += 3)
        big[i + 2] = 250; // bottom half blue
    ASSERT_TRUE(WriteJpeg(64, big.data(), 32, "Screenshots/shot.jpg", 90));
    std::vector<unsigned char> back;
    ASSERT_TRUE(ReadJpeg("Screenshots/shot.jpg", height, back, width));
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 32);
    EXPECT_GT(back[2], 200);              // bottom row first again
    EXPECT_LT(back[back.size() - 1], 50); // the top is black
    EXPECT_FALSE(Exists(user + "/Screenshots/shot.tmp"));
    // A side limit refuses a larger image before decoding it; one at the limit is read.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ReadJpeg("Screenshots/shot.jpg", height, back, width, 32));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("up to 32 pixels a side"), std::string::npos);
    EXPECT_TRUE(back.empty());
    EXPECT_TRUE(ReadJpeg("Screenshots/shot.jpg", height, back, width, 64));

    WriteFile(user + "/grey.jpg", "not a jpeg at all");
    testing::internal::CaptureStderr();
    // back still holds the image read above, so finding it empty shows that a failed read clears
    // it.
    EXPECT_FALSE(ReadJpeg("grey.jpg", height, back, width));
    // The text is not needed, but the capture has to end before another can start.
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(back.empty());
}

TEST_F(TextureBuildTest, ScreenshotsTakeTheNextFreeNameOfTheirFormat)
{
    Install();
    for (const char* name : {"ss0000.jpg", "ss0001.jpg", "ss0002.jpg", "ss0000.png"})
        WriteFile(user + "/Screenshots/" + name, "x");
    HeadlessGraphics headless;
    std::vector<unsigned char> pixels(4 * 4 * 3, 90);
    struct Case
    {
        const char* type;
        const char* written;
    };
    // Each format counts its own files, so three jpg files and one png lead to 0003 and 0001. An
    // unknown type falls back to jpg, and gets 0004 because the first row has just taken 0003: the
    // rows depend on their order.
    const Case cases[] = {{"0", "ss0003.jpg"}, {"1", "ss0001.png"}, {"2", "ss0000.tga"}, {"7", "ss0004.jpg"}};
    for (const Case& c : cases)
    {
        headless.Set("r_screenshotType", c.type);
        testing::internal::CaptureStderr();
        EXPECT_TRUE(headless.graphics.SaveScreenshot(pixels, 4, 4)) << c.type;
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("Screenshot saved at " + user + "/Screenshots/" + c.written), std::string::npos)
            << log;
        EXPECT_TRUE(Exists(user + "/Screenshots/" + c.written)) << c.written;
    }
    // Every name of a format taken: nothing is overwritten and the player is told.
    for (int i = 0; i < 10000; ++i)
        std::ofstream(user + "/Screenshots/" + FormatString("ss%04d.tga", i));
    headless.Set("r_screenshotType", "2");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(headless.graphics.SaveScreenshot(pixels, 4, 4));
    std::string full = testing::internal::GetCapturedStderr();
    EXPECT_NE(full.find("No free screenshot name left"), std::string::npos) << full;
    // The files were created empty, so a size of 0 shows that the last name was not written over.
    EXPECT_EQ(std::filesystem::file_size(user + "/Screenshots/ss9999.tga"), 0u);

    // Without a window there are no pixels to take.
    std::vector<unsigned char> none;
    int width = 0, height = 0;
    EXPECT_FALSE(headless.graphics.ReadScreenshotPixels(none, width, height));
}

TEST_F(TextureBuildTest, GeneratedTexturesAndFallAnimation)
{
    Install();
    // Fixes the random sequence, so the noise and the fall animations come out the same whenever
    // the test runs.
    ScopedRandom random(11);
    HeadlessGraphics headless;
    headless.graphics.GenerateTextures();
    struct Case
    {
        const char* name;
        int side, row, column, value;
    };
    // Row and column index the pixels in stored order; whiteStar at 8, 8 reads byte (8 * 16 + 8) *
    // 3 = 408.
    const Case cases[] = {{"whiteSwipe.tga", 64, 63, 63, 179}, {"whiteSwipe.tga", 64, 0, 0, 0},
                          {"swipeSquare.tga", 64, 63, 5, 255}, {"whiteStar.tga", 16, 8, 8, 255},
                          {"whiteStar.tga", 16, 0, 0, 2},      {"flatNormalMap.tga", 64, 3, 3, 255}};
    for (const Case& c : cases)
    {
        TgaImage image;
        ASSERT_TRUE(ReadTga(c.name, image, kWritableUserDir)) << c.name;
        ASSERT_EQ(image.width, c.side);
        // Stored blue first: blue of the flat normal map is 255.
        EXPECT_EQ(image.pixels[(size_t(c.row) * size_t(c.side) + size_t(c.column)) * 3], c.value) << c.name;
    }
    // The first stored byte stays in the upper half, 128 to 255, in all 64 * 64 noise pixels.
    TgaImage noise;
    ASSERT_TRUE(ReadTga("noise.tga", noise, kWritableUserDir));
    for (int i = 0; i < 64 * 64; ++i)
        ASSERT_GE(noise.pixels[i * 3], 128);

    for (int run = 0; run < 3; ++run)
    {
        headless.graphics.GenerateRandomFallAnim();
        std::istringstream text(ReadFile(user + "/fall.skl"));
        std::string line;
        std::getline(text, line);
        EXPECT_EQ(line, "ExportedSkelAnim Ver 1");
        int frames = -1;
        std::vector<std::string> offsets;
        std::string lastX;
        bool bone = false;
        // A line that matches no pattern leaves the values alone: frames keeps -1 if NumFrames is
        // missing, and lastX ends as the X line of the last frame.
        while (std::getline(text, line))
        {
            bone = bone || line == "Bone 0 -1 tag_main";
            std::sscanf(line.c_str(), "NumFrames %d", &frames);
            if (line.rfind("Offset", 0) == 0)
                offsets.push_back(line);
            if (line.rfind("X ", 0) == 0)
                lastX = line;
        }
        EXPECT_TRUE(bone);
        ASSERT_GT(frames, 1);
        ASSERT_EQ(int(offsets.size()), frames);
        // The fall has to end at the origin with its X axis unrotated.
        EXPECT_EQ(offsets.back(), "Offset 0.000000 0.000000 0.000000");
        EXPECT_EQ(lastX, "X 1.000000 0.000000 0.000000");
        // Stops before the last frame, which rests at 0; the earlier ones must all lie above it.
        for (int j = 0; j + 1 < frames; ++j)
        {
            float x = 0, y = 0, z = 0;
            ASSERT_EQ(std::sscanf(offsets[size_t(j)].c_str(), "Offset %f %f %f", &x, &y, &z), 3);
            EXPECT_GT(z, 0.0f) << j;
        }
    }
}
} // namespace
