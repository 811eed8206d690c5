// The mip chain, the S3TC compressor and decoder, and the ".ctx" layout, in memory.
#include "render/TextureFiles.h"

#include "core/ColorTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
uint32_t At32(const std::vector<unsigned char>& bytes, size_t at)
{
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
           uint32_t(bytes[at + 3]) << 24;
}

std::vector<unsigned char> Ctx(std::vector<unsigned char> image, int width, int height, int bytesPerPixel,
                               int quality = 1)
{
    TextureRtx rtx;
    rtx.SetImage(width, height, bytesPerPixel, image.data());
    rtx.BuildMipChain();
    std::vector<unsigned char> out;
    EXPECT_TRUE(BuildCtxBytes(rtx.Chain(), width, height, bytesPerPixel, rtx.levelCount, quality, out));
    return out;
}

// A smooth colour ramp with noise of its own, the kind of picture where endpoint choices show.
std::vector<unsigned char> Gradient(int width, int height)
{
    std::vector<unsigned char> pixels(size_t(width) * size_t(height) * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            unsigned char* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 3];
            p[0] = uint8_t(x * 255 / (width - 1));
            p[1] = uint8_t((y * 7 + x * 3) % 256);
            p[2] = uint8_t(255 - (x * y) % 200);
        }
    return pixels;
}

double DecodedError(const std::vector<unsigned char>& pixels, int width, int height, int quality)
{
    std::vector<unsigned char> blocks;
    CompressDxtLevel(pixels.data(), width, height, 3, quality, blocks);
    std::vector<unsigned char> decoded(pixels.size());
    DecodeDxtLevel(blocks.data(), width, height, kDxt1, 3, decoded.data());
    double error = 0;
    for (size_t i = 0; i < pixels.size(); ++i)
        error += double(int(pixels[i]) - int(decoded[i])) * double(int(pixels[i]) - int(decoded[i]));
    return error;
}

TEST(TextureCompressionTest, CtxLayoutFollowsTheSourcesDepthAndShape)
{
    // 4x4 RGBA: levels 4x4, 2x2, 1x1 of one DXT5 block each, and the 21-pixel tail.
    std::vector<unsigned char> square = Ctx(std::vector<unsigned char>(64, 200), 4, 4, 4);
    ASSERT_EQ(square.size(), 152u);
    EXPECT_EQ(At32(square, 0), 4u);
    EXPECT_EQ(At32(square, 4), 4u);
    EXPECT_EQ(At32(square, 8), 4u);
    EXPECT_EQ(At32(square, 12), 3u);
    EXPECT_EQ(std::memcmp(&square[16], "DXT5", 4), 0);
    EXPECT_EQ(int64_t(square.size()), CtxExpectedSize(3, 4, 4, 4));
    TextureImage image;
    std::vector<char> file(square.begin(), square.end());
    EXPECT_TRUE(ReadCtxImage("square.ctx", file.data(), int(file.size()), image));

    // 256x128 RGB: height first, DXT1, no tail; the first level is 64 x 32 blocks of 8 bytes.
    std::vector<unsigned char> wide = Ctx(Gradient(256, 128), 256, 128, 3, 0);
    EXPECT_EQ(At32(wide, 0), 128u);
    EXPECT_EQ(At32(wide, 4), 256u);
    EXPECT_EQ(std::memcmp(&wide[16], "DXT1", 4), 0);
    EXPECT_EQ(int64_t(wide.size()), CtxExpectedSize(9, 256, 128, 3));
    EXPECT_EQ(DxtLevelBlockBytes(256, 128, kDxt1), 64 * 32 * 8);

    // Sides that are not powers of two are refused.
    std::vector<unsigned char> out;
    std::vector<unsigned char> pixels(48 * 48 * 3);
    EXPECT_FALSE(BuildCtxBytes(pixels.data(), 48, 48, 3, 1, 1, out));
    EXPECT_FALSE(BuildCtxBytes(pixels.data(), 100, 64, 3, 1, 1, out));
    EXPECT_TRUE(out.empty());
}

TEST(TextureCompressionTest, SingleColourTablesAndTheQuantiser)
{
    struct Case
    {
        int levels, value, lo, hi;
    };
    const Case cases[] = {
        {32, 37, 4, 6}, {32, 255, 31, 31}, {64, 37, 9, 10}, {64, 111, 17, 49}, {32, 0, 0, 0}};
    for (const Case& c : cases)
    {
        const SingleColorEntry& entry = SingleColorTable(c.levels)[c.value];
        EXPECT_EQ(entry.lo, c.lo) << c.levels << " levels, " << c.value;
        EXPECT_EQ(entry.hi, c.hi) << c.levels << " levels, " << c.value;
    }
    for (int v = 0; v < 256; v += 5)
        EXPECT_EQ(PackRGB565(v, 255 - v, v / 2), Color(float(v), float(255 - v), float(v / 2)).ToRGB565())
            << v;
}

TEST(TextureCompressionTest, BlockChoices)
{
    // A DXT1 block of one grey: the table's hi entries in colour0, lo in colour1, every index 3.
    std::vector<unsigned char> grey(16 * 3, 37), blocks;
    CompressDxtLevel(grey.data(), 4, 4, 3, 1, blocks);
    ASSERT_EQ(blocks.size(), 8u);
    const uint16_t c0 = uint16_t(blocks[0] | blocks[1] << 8), c1 = uint16_t(blocks[2] | blocks[3] << 8);
    EXPECT_EQ(c0, uint16_t(6 << 11 | 10 << 5 | 6));
    EXPECT_EQ(c1, uint16_t(4 << 11 | 9 << 5 | 4));
    EXPECT_EQ(At32(blocks, 4), 0xFFFFFFFFu);
    std::vector<unsigned char> decoded(grey.size());
    DecodeDxtLevel(blocks.data(), 4, 4, kDxt1, 3, decoded.data());
    for (unsigned char v : decoded)
        EXPECT_NEAR(v, 37, 2);

    // A DXT5 block of opaque texels: both alphas 255, every alpha index 0.
    std::vector<unsigned char> opaque(16 * 4, 255);
    blocks.clear();
    CompressDxtLevel(opaque.data(), 4, 4, 4, 1, blocks);
    ASSERT_EQ(blocks.size(), 16u);
    EXPECT_EQ(blocks[0], 255);
    EXPECT_EQ(blocks[1], 255);
    for (int i = 2; i < 8; ++i)
        EXPECT_EQ(blocks[size_t(i)], 0);

    // A 2x2 level at every quality: its texels sit at positions 0, 1, 4 and 5 and decode back; a 1x1
    // level keeps its one texel's colour in both endpoints.
    const unsigned char small[] = {255, 0, 0, 10, 0, 255, 0, 80, 0, 0, 255, 160, 255, 255, 255, 250};
    for (int quality = 0; quality <= 2; ++quality)
    {
        blocks.clear();
        CompressDxtLevel(small, 2, 2, 4, quality, blocks);
        unsigned char back[16] = {};
        DecodeDxtLevel(blocks.data(), 2, 2, kDxt5, 4, back);
        EXPECT_NEAR(back[8 + 3], 160, 8) << quality; // texel (0, 1): the nearest of the palette
        EXPECT_EQ(back[12 + 3], 250) << quality;     // texel (1, 1): an endpoint
        blocks.clear();
        CompressDxtLevel(small + 4, 1, 1, 4, quality, blocks);
        const uint16_t e0 = uint16_t(blocks[8] | blocks[9] << 8), e1 = uint16_t(blocks[10] | blocks[11] << 8);
        EXPECT_EQ(e0, PackRGB565(0, 255, 0)) << quality;
        EXPECT_EQ(e1, e0) << quality;
    }
}

TEST(TextureCompressionTest, HigherQualityNeverLosesOnAGradient)
{
    std::vector<unsigned char> pixels = Gradient(32, 32);
    double q0 = DecodedError(pixels, 32, 32, 0), q1 = DecodedError(pixels, 32, 32, 1),
           q2 = DecodedError(pixels, 32, 32, 2);
    EXPECT_LE(q2, q1);
    EXPECT_LE(q1, q0);
    EXPECT_LT(q1, q0); // the search finds better pairs than the farthest one somewhere
}

// The quality-1 rule written out plainly: every pair of texels in texel order, each texel's nearest
// of the four palette colours, the first pair of the smallest error.
std::pair<uint16_t, uint16_t> PlainPairSearch(const unsigned char* texels, int count)
{
    auto expand = [](uint16_t c, float* out)
    {
        out[0] = float((c >> 8) & 0xF8);
        out[1] = float((c >> 3) & 0xFC);
        out[2] = float((c & 0x1F) * 8);
    };
    auto error = [&](uint16_t c0, uint16_t c1)
    {
        float a[3], b[3], palette[4][3];
        expand(c0, a);
        expand(c1, b);
        for (int k = 0; k < 3; ++k)
        {
            palette[0][k] = a[k];
            palette[1][k] = b[k];
            palette[2][k] = (2 * a[k] + b[k]) * 0.33333334f;
            palette[3][k] = (a[k] + 2 * b[k]) * 0.33333334f;
        }
        float sum = 0.0f, part[4] = {};
        for (int i = 0; i < 16; ++i)
        {
            float best = 3.0e38f;
            for (const float* p : palette)
            {
                float d[3];
                for (int k = 0; k < 3; ++k)
                    d[k] = float(texels[i * 3 + k]) - p[k];
                best = std::min(best, d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            }
            part[i % 4] = i < count ? best : 0.0f;
            if (i % 4 == 3)
                sum += (part[0] + part[1]) + (part[2] + part[3]);
        }
        return sum;
    };
    std::pair<uint16_t, uint16_t> chosen;
    float best = 3.0e38f;
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j)
        {
            const unsigned char *p = texels + i * 3, *q = texels + j * 3;
            const uint16_t c0 = PackRGB565(p[0], p[1], p[2]), c1 = PackRGB565(q[0], q[1], q[2]);
            const float e = error(c0, c1);
            if (e < best)
            {
                best = e;
                chosen = {std::max(c0, c1), std::min(c0, c1)};
            }
        }
    return chosen;
}

TEST(TextureCompressionTest, QualityOneTakesTheFirstPairOfTheSmallestError)
{
    // Noisy blocks, some with texels repeated (the search skips pairs it has seen), each compressed
    // alone and compared with the plain search.
    uint32_t state = 99;
    auto next = [&] { return state = state * 1103515245u + 12345u, int((state >> 16) & 0xFF); };
    for (int b = 0; b < 400; ++b)
    {
        unsigned char texels[16 * 3];
        const int spread = 8 + (b % 5) * 40;
        for (int i = 0; i < 16; ++i)
            for (int k = 0; k < 3; ++k)
                texels[i * 3 + k] = uint8_t(std::clamp(100 + k * 30 + next() % spread - spread / 2, 0, 255));
        if (b % 3 == 0)
            std::memcpy(texels + 9 * 3, texels + 2 * 3, 3 * 4); // texels 9..12 repeat 2..5
        std::vector<unsigned char> blocks;
        CompressDxtLevel(texels, 4, 4, 3, 1, blocks);
        ASSERT_EQ(blocks.size(), 8u);
        const auto [c0, c1] = PlainPairSearch(texels, 16);
        EXPECT_EQ(uint16_t(blocks[0] | blocks[1] << 8), c0) << "block " << b;
        EXPECT_EQ(uint16_t(blocks[2] | blocks[3] << 8), c1) << "block " << b;
    }
}

TEST(TextureCompressionTest, DecoderModes)
{
    // DXT1 with colour0 <= colour1: three colours, index 2 the mean, index 3 transparent black.
    const unsigned char dxt1[8] = {0x00,       0x00, 0xFF, 0xFF,
                                   0b11100100, 0,    0,    0}; // texels 0..3: indices 0, 1, 2, 3
    unsigned char out[16 * 4] = {};
    DecodeDxtLevel(dxt1, 4, 4, kDxt1, 4, out);
    EXPECT_EQ(out[0 * 4 + 0], 0);
    EXPECT_EQ(out[1 * 4 + 0], 0xF8);
    EXPECT_EQ(out[2 * 4 + 0], 0xF8 / 2);
    EXPECT_EQ(out[2 * 4 + 3], 255);
    EXPECT_EQ(out[3 * 4 + 0], 0);
    EXPECT_EQ(out[3 * 4 + 3], 0);

    // DXT3: 4-bit alphas times 17.
    unsigned char dxt3[16] = {0x5F, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0};
    DecodeDxtLevel(dxt3, 4, 4, kDxt3, 4, out);
    EXPECT_EQ(out[0 * 4 + 3], 255);
    EXPECT_EQ(out[1 * 4 + 3], 5 * 17);

    // DXT5: eight values when alpha1 < alpha0, six and 0 / 255 otherwise.
    unsigned char dxt5[16] = {200,  60,   0b00010010, 0, 0, 0, 0, 0,
                              0xFF, 0xFF, 0,          0, 0, 0, 0, 0}; // indices 2, 2
    DecodeDxtLevel(dxt5, 4, 4, kDxt5, 4, out);
    EXPECT_EQ(out[3], (6 * 200 + 1 * 60 + 3) / 7);
    unsigned char six[16] = {60,   200,  0b00110110, 0, 0, 0, 0, 0,
                             0xFF, 0xFF, 0,          0, 0, 0, 0, 0}; // indices 6, 6
    DecodeDxtLevel(six, 4, 4, kDxt5, 4, out);
    EXPECT_EQ(out[3], 0);
    EXPECT_EQ(out[7], 0);
}

TEST(TextureCompressionTest, MipChainAndNormalMaps)
{
    // 4x1 of 0, 4, 8, 12: weights 1, 2, 2, 1 with the taps outside the level left out.
    unsigned char row[4] = {0, 4, 8, 12};
    TextureRtx rtx;
    rtx.SetImage(4, 1, 1, row);
    rtx.BuildMipChain();
    ASSERT_EQ(rtx.levelCount, 3);
    ASSERT_EQ(rtx.chainSize, 7);
    EXPECT_EQ(rtx.Chain()[4], (0 * 2 + 4 * 2 + 8) / 5);
    EXPECT_EQ(rtx.Chain()[5], (4 + 8 * 2 + 12 * 2) / 5);
    EXPECT_EQ(rtx.Chain()[6], (3 * 2 + 8 * 2) / 4);

    unsigned char normal[3] = {128, 128, 255};
    TextureRtx map;
    map.SetImage(1, 1, 3, normal);
    map.PrepareNormalMap();
    map.BuildMipChain();
    ASSERT_EQ(map.bytesPerPixel, 4);
    EXPECT_EQ(map.Chain()[0], 0);
    EXPECT_EQ(map.Chain()[1], 128);
    EXPECT_EQ(map.Chain()[2], 255);
    EXPECT_EQ(map.Chain()[3], 128);

    const std::pair<const char*, bool> names[] = {
        {"rock_n.tga", true}, {"_n", true}, {"rock_N.tga", false}, {"n.tga", false}, {"rock_n_s.tga", false}};
    for (const auto& [name, expected] : names)
        EXPECT_EQ(TextureRtx::IsNormalMapName(name), expected) << name;
}

TEST(TextureCompressionTest, CtxReadBackDecodesTheFirstLevelAndRefusesShortFiles)
{
    std::vector<unsigned char> pixels = Gradient(8, 8);
    std::vector<unsigned char> file = Ctx(pixels, 8, 8, 3);
    TextureCtx ctx;
    ASSERT_TRUE(ctx.ReadBytes("g.ctx", reinterpret_cast<const char*>(file.data()), file.size()));
    EXPECT_EQ(ctx.width, 8);
    EXPECT_EQ(ctx.height, 8);
    EXPECT_EQ(ctx.bytesPerPixel, 3);
    EXPECT_EQ(ctx.dxtType, kDxt1);
    ASSERT_EQ(ctx.decodedPixels.size(), pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i)
        EXPECT_NEAR(ctx.decodedPixels[i], pixels[i], 40) << i;
    EXPECT_FALSE(ctx.ReadBytes("short.ctx", reinterpret_cast<const char*>(file.data()), 20 + 8));
    std::vector<unsigned char> zero = file;
    zero[0] = zero[1] = 0;
    EXPECT_FALSE(ctx.ReadBytes("zero.ctx", reinterpret_cast<const char*>(zero.data()), zero.size()));
}
} // namespace
