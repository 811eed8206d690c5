// The mip chain builder and the ".rtx" files it writes and reads back.
#include "render/TextureFiles.h"

#include "content/FileSystem.h"
#include "core/LogSystem.h"
#include "core/Strings.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Appends v low byte first whatever the host's byte order, so 256 becomes 0, 1, 0, 0. Get32 undoes
// it.
void Put32(std::vector<unsigned char>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t((v >> (8 * i)) & 0xFF));
}

int32_t Get32(const char* p)
{
    // Read as unsigned: a plain char of 0x80 or more could be negative, and its sign bits would
    // spill over the higher bytes.
    const unsigned char* b = reinterpret_cast<const unsigned char*>(p);
    return int32_t(uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24));
}

unsigned char ToNormalByte(float n)
{
    // Rounds to the nearest step: -1 gives 0, 0 gives 128 and 1 gives 255.
    return uint8_t(std::clamp(std::floor((n + 1.0f) * 0.5f * 255.0f + 0.5f), 0.0f, 255.0f));
}

// One level of the chain from the one above: the 4x4 taps weighted 1, 2, 2, 1 each way, the taps
// outside the level left out with their weights.
void Downsample(const unsigned char* source, int w, int h, unsigned char* out, int w2, int h2,
                int bytesPerPixel)
{
    static constexpr int kWeights[4] = {1, 2, 2, 1};
    for (int y = 0; y < h2; ++y)
        for (int x = 0; x < w2; ++x)
            for (int c = 0; c < bytesPerPixel; ++c)
            {
                int sum = 0, weights = 0;
                for (int j = 0; j < 4; ++j)
                {
                    // The taps start one before the 2x2 block under the output pixel: for x = 1
                    // they are columns 1 to 4, with the double weights on 2 and 3.
                    int sy = 2 * y - 1 + j;
                    if (sy < 0 || sy >= h)
                        continue;
                    for (int i = 0; i < 4; ++i)
                    {
                        int sx = 2 * x - 1 + i;
                        if (sx < 0 || sx >= w)
                            continue;
                        int weight = kWeights[i] * kWeights[j];
                        sum +=
                            weight *
                            source[(size_t(sy) * size_t(w) + size_t(sx)) * size_t(bytesPerPixel) + size_t(c)];
                        weights += weight;
                    }
                }
                // Well inside a level the weights add up to 36. At the top left corner the taps at
                // -1 drop out and leave 5 x 5 = 25, so dividing by the weights used keeps the
                // borders from darkening.
                out[(size_t(y) * size_t(w2) + size_t(x)) * size_t(bytesPerPixel) + size_t(c)] =
                    uint8_t(weights ? sum / weights : 0);
            }
}
} // namespace

// Scales the normal back to unit length, with x in byte 3, y in byte 1 and z in byte 2; byte 0 is
// left alone. For example x, y, z of 191, 128, 128 become 255, 129, 129.
void RenormalizeNormalPixel(unsigned char* pixel)
{
    float x = 2.0f * (float(pixel[3]) / 255.0f) - 1.0f;
    float y = 2.0f * (float(pixel[1]) / 255.0f) - 1.0f;
    float z = 2.0f * (float(pixel[2]) / 255.0f) - 1.0f;
    float length = std::sqrt(x * x + y * y + z * z);
    if (length != 0.0f)
    {
        x /= length;
        y /= length;
        z /= length;
    }
    pixel[3] = ToNormalByte(x);
    pixel[1] = ToNormalByte(y);
    pixel[2] = ToNormalByte(z);
}

// Frees the buffers and clears the pointers together, since pixels and chain may point into them.
// The name and bytesPerPixel keep their values.
void TextureRtx::Reset()
{
    normalMapPixels.clear();
    normalMapPixels.shrink_to_fit();
    ownedChain.clear();
    ownedChain.shrink_to_fit();
    fileBuffer.clear();
    fileBuffer.shrink_to_fit();
    chain = nullptr;
    ownsChain = false;
    pixels = nullptr;
    width = height = 0;
    firstLevelSize = chainSize = levelCount = 0;
    isNormalMap = false;
}

// Borrows the caller's pixels without copying them: they must outlive their use here, until
// PrepareNormalMap or BuildMipChain moves pixels to a buffer of this object. They must not lie in
// one of its own buffers, which Reset frees first.
void TextureRtx::SetImage(int imageWidth, int imageHeight, int imageBytesPerPixel, unsigned char* imagePixels)
{
    Reset();
    width = int16_t(imageWidth);
    height = int16_t(imageHeight);
    bytesPerPixel = imageBytesPerPixel;
    pixels = imagePixels;
    firstLevelSize = imageWidth * imageHeight * imageBytesPerPixel;
}

// Loads the file into fileBuffer and points chain and pixels into it, so that buffer must stay
// untouched while they are in use. A file missing or shorter than the header fails silently, a bad
// header with a message.
bool TextureRtx::ReadFile(const std::string& fileName, TextureDirectory directory)
{
    Reset();
    std::string path = fileName;
    ReplaceExtension(path, "rtx");
    if (!g_fileSystem || g_fileSystem->ReadWholeFile(path, directory, fileBuffer) < kRtxHeaderSize)
    {
        fileBuffer.clear();
        return false;
    }
    // The header is four 32-bit fields: width, height, bytes per pixel and level count. Sides
    // above 32767 are refused below because width and height are kept as int16_t.
    int w = Get32(fileBuffer.data()) & 0xFFFF, h = Get32(fileBuffer.data() + 4) & 0xFFFF;
    int bpp = Get32(fileBuffer.data() + 8), levels = Get32(fileBuffer.data() + 12);
    // Nothing past the data is read: the size must be the full chain's.
    if ((bpp != 3 && bpp != 4) || w == 0 || h == 0 || w > 32767 || h > 32767 || levels < 1 ||
        levels > FullChainLevels(w, h) || RtxExpectedSize(w, h, bpp) != int64_t(fileBuffer.size()))
    {
        PrintError(FormatString("Bad rtx file - %s\n", path.c_str()));
        fileBuffer.clear();
        return false;
    }
    width = int16_t(w);
    height = int16_t(h);
    bytesPerPixel = bpp;
    levelCount = FullChainLevels(w, h); // the size holds the whole chain
    chainSize = int(fileBuffer.size()) - kRtxHeaderSize;
    firstLevelSize = w * h * bpp;
    chain = reinterpret_cast<unsigned char*>(fileBuffer.data()) + kRtxHeaderSize;
    pixels = chain;
    ownsChain = false;
    return true;
}

bool TextureRtx::IsNormalMapName(const std::string& fileName)
{
    std::string stem = fileName;
    RemoveExtension(stem);
    // The size test keeps the subtraction from wrapping on a one-letter stem. The match is
    // case-sensitive.
    return stem.size() >= 2 && stem.compare(stem.size() - 2, 2, "_n") == 0;
}

// Swaps in place, so after SetImage it changes the caller's pixels. Only the first level is
// touched: swap before BuildMipChain, or the smaller levels keep the old order.
void TextureRtx::SwapRedBlue()
{
    if (!pixels || bytesPerPixel < 3)
        return;
    size_t count = size_t(width) * size_t(height);
    for (size_t i = 0; i < count; ++i)
        std::swap(pixels[i * size_t(bytesPerPixel)], pixels[i * size_t(bytesPerPixel) + 2]);
}

// Repacks each pixel as 0, y, z, x, taking x from the source's first byte, so a red and blue swap
// has to come before it. The pixels must not already be in normalMapPixels, which is zeroed before
// the loop reads them.
void TextureRtx::PrepareNormalMap()
{
    if (!pixels || bytesPerPixel < 3)
        return;
    size_t count = size_t(width) * size_t(height);
    normalMapPixels.assign(count * 4, 0);
    for (size_t i = 0; i < count; ++i)
    {
        const unsigned char* source = pixels + i * size_t(bytesPerPixel);
        unsigned char* out = normalMapPixels.data() + i * 4;
        out[0] = 0;
        out[1] = source[1];
        out[2] = source[2];
        out[3] = source[0];
        RenormalizeNormalPixel(out);
    }
    pixels = normalMapPixels.data();
    bytesPerPixel = 4;
    firstLevelSize = int(count * 4);
    isNormalMap = true;
}

void TextureRtx::BuildMipChain()
{
    if (!pixels || width <= 0 || height <= 0)
        return;
    levelCount = FullChainLevels(width, height);
    int64_t total = 0;
    // Sides halve rounding down but never below 1: an 8x2 image with 3 bytes per pixel and four
    // levels takes 48 + 12 + 6 + 3 = 69 bytes.
    for (int k = 0, w = width, h = height; k < levelCount;
         ++k, w = std::max(1, w / 2), h = std::max(1, h / 2))
        total += int64_t(w) * h * bytesPerPixel;
    chainSize = int(total);
    std::vector<unsigned char> built(static_cast<size_t>(total));
    std::memcpy(built.data(), pixels, size_t(firstLevelSize));
    unsigned char* level = built.data();
    for (int k = 1, w = width, h = height; k < levelCount; ++k)
    {
        int w2 = std::max(1, w / 2), h2 = std::max(1, h / 2);
        unsigned char* next = level + size_t(w) * size_t(h) * size_t(bytesPerPixel);
        Downsample(level, w, h, next, w2, h2, bytesPerPixel);
        // Averaging shortens normals, so each new level is renormalized before the next is made
        // from it. The step of 4 bytes relies on PrepareNormalMap having set that pixel size.
        if (isNormalMap)
            for (size_t i = 0; i < size_t(w2) * size_t(h2); ++i)
                RenormalizeNormalPixel(next + i * 4);
        level = next;
        w = w2;
        h = h2;
    }
    // Replaced only now, because on a repeated call pixels still points into the old chain while
    // the new one is built.
    ownedChain = std::move(built);
    chain = ownedChain.data();
    ownsChain = true;
    pixels = chain;
}

// Needs a chain, from BuildMipChain or ReadFile. The fields go out in the order in which ReadFile
// takes them from offsets 0, 4, 8 and 12.
bool TextureRtx::WriteFile(const std::string& fileName, TextureDirectory directory)
{
    if (!chain)
        return false;
    std::string path = fileName.empty() ? name + ".rtx" : fileName;
    std::vector<unsigned char> bytes;
    bytes.reserve(size_t(kRtxHeaderSize) + size_t(chainSize));
    Put32(bytes, uint32_t(width));
    Put32(bytes, uint32_t(height));
    Put32(bytes, uint32_t(bytesPerPixel));
    Put32(bytes, uint32_t(levelCount));
    bytes.insert(bytes.end(), chain, chain + chainSize);
    return WriteFileThroughTemporary(path, directory, bytes.data(), bytes.size(), "rtx");
}
