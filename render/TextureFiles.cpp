/*
 * Checks texture files already held in memory and describes them in a TextureImage for upload.
 * Each reader decodes the header, compares the sizes it gives with the buffer's length and only
 * then fills in format, level count and pixels. The pixels point into the caller's buffer, which
 * must therefore outlive their use, while the 4, 2 and 1 pixel levels of square images are RGBA
 * copies of their own. A file that fails a check is logged and gives false.
 */
#include "render/TextureFiles.h"

#include "core/LogSystem.h"
#include "core/Strings.h"

#include <algorithm>
#include <cstring>

namespace
{
// The largest side a texture file may give: beyond any GL implementation's limit, and small enough
// that sizes computed from it stay far inside 64 bits.
constexpr int kMaxTextureSide = 32768;

// Little-endian and signed: the bytes FF FF give -1, which is why the callers test for sizes below
// 1.
int16_t Read16(const unsigned char* p)
{
    return int16_t(uint16_t(p[0] | (p[1] << 8)));
}
int32_t Read32(const unsigned char* p)
{
    // Each byte is widened to unsigned before its shift, since a high top byte would overflow a
    // signed int.
    return int32_t(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24));
}

bool SidesValid(int width, int height)
{
    return width > 0 && height > 0 && width <= kMaxTextureSide && height <= kMaxTextureSide;
}

// An RGBA copy of a level of bytesPerPixel bytes a pixel (alpha 255 for 3-byte pixels).
std::vector<unsigned char> RgbaCopy(const unsigned char* pixels, int count, int bytesPerPixel)
{
    std::vector<unsigned char> out(size_t(count) * 4);
    for (int i = 0; i < count; ++i)
    {
        const unsigned char* p = pixels + size_t(i) * size_t(bytesPerPixel);
        out[size_t(i) * 4 + 0] = p[0];
        out[size_t(i) * 4 + 1] = p[1];
        out[size_t(i) * 4 + 2] = p[2];
        out[size_t(i) * 4 + 3] = bytesPerPixel == 4 ? p[3] : 255;
    }
    return out;
}

// Sides other than 4, 2 and 1 are ignored, so a caller can pass every level of a chain.
void StoreSmallLevel(TextureImage& out, int side, const unsigned char* pixels, int bytesPerPixel)
{
    if (side == 4)
        out.level4 = RgbaCopy(pixels, 16, bytesPerPixel);
    else if (side == 2)
        out.level2 = RgbaCopy(pixels, 4, bytesPerPixel);
    else if (side == 1)
        out.level1 = RgbaCopy(pixels, 1, bytesPerPixel);
}

// Gives false so that a reader can log and leave in one statement; the format must hold exactly
// one %s.
bool BadFile(const char* format, const std::string& name)
{
    LogPrint(FormatString(format, name.c_str()));
    return false;
}
} // namespace

int FullChainLevels(int width, int height)
{
    int levels = 1;
    // Each side halves, rounding down, and stops at 1: 8x2, 4x1, 2x1, 1x1 makes 4 levels.
    while (width > 1 || height > 1)
    {
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
        ++levels;
    }
    return levels;
}

int64_t DxtLevelSize(int width, int height, GLenum glFormat)
{
    // Blocks cover 4x4 pixels, so smaller sides count as 4. An 8x8 level is 256 bytes as RGBA, 32
    // as DXT1 and 64 in the other formats; a 1x1 level still takes 8 or 16.
    int64_t bytes = int64_t(std::max(width, 4)) * std::max(height, 4) * 4;
    return glFormat == GL_COMPRESSED_RGBA_S3TC_DXT1_EXT ? bytes / 8 : bytes / 4;
}

int64_t RtxExpectedSize(int width, int height, int bytesPerPixel)
{
    // No file length equals -1, so invalid sides also fail the callers' comparison.
    if (!SidesValid(width, height))
        return -1;
    int64_t total = kRtxHeaderSize;
    int w = width, h = height;
    // Counts the whole chain down to 1x1, whatever level count the header gives: a 4x4 image of 3
    // bytes a pixel needs 48 + 12 + 3 = 63 bytes after the header.
    for (;;)
    {
        total += int64_t(w) * h * bytesPerPixel;
        if (w == 1 && h == 1)
            break;
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
    return total;
}

int64_t CtxExpectedSize(int levelCount, int width, int height, int bytesPerPixel)
{
    if (!SidesValid(width, height))
        return -1;
    int64_t total = kCtxHeaderSize;
    // Square images also carry uncompressed copies of their smallest levels, as many as the level
    // count allows, up to three.
    if (width == height)
    {
        if (levelCount >= 3)
            total += 16 * bytesPerPixel;
        if (levelCount >= 2)
            total += 4 * bytesPerPixel;
        if (levelCount >= 1)
            total += 1 * bytesPerPixel;
    }
    int w = width, h = height;
    for (;;)
    {
        int64_t blocks = int64_t(std::max(w, 4)) * std::max(h, 4);
        // Half a byte a pixel for DXT1, which goes with 3 bytes per pixel, and one byte for the
        // others; the result must agree with DxtLevelSize.
        total += bytesPerPixel == 3 ? blocks / 2 : blocks;
        if (w == 1 && h == 1)
            break;
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
    return total;
}

bool ReadTgaImage(const std::string& name, char* data, int size, TextureImage& out)
{
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(data);
    if (!data || size < kTgaHeaderSize)
    {
        PrintError(FormatString("Not enough pixel data in file %s\n", name.c_str()));
        return false;
    }
    TgaHeader& h = out.header;
    h.idLength = bytes[0];
    h.colorMapType = bytes[1];
    h.imageType = bytes[2];
    h.colorMapOrigin = Read16(bytes + 3);
    h.colorMapLength = Read16(bytes + 5);
    h.colorMapDepth = bytes[7];
    h.xOrigin = Read16(bytes + 8);
    h.yOrigin = Read16(bytes + 10);
    h.width = Read16(bytes + 12);
    h.height = Read16(bytes + 14);
    h.pixelDepth = bytes[16];
    h.imageDescriptor = bytes[17];

    // The checks go on after a failure, so one load reports several faults of the file.
    bool ok = true;
    if (h.imageType != 2)
    {
        PrintError(FormatString("Incorrect image type in file %s\n", name.c_str()));
        ok = false;
    }
    if (h.colorMapType != 0)
    {
        PrintError(FormatString("Incorrect color map type in file %s\n", name.c_str()));
        ok = false;
    }
    // Tested before the length, which is computed from this depth. The length test uses 64 bits
    // and counts the id field between header and pixels; extra bytes at the end are accepted.
    if (h.pixelDepth != 24 && h.pixelDepth != 32)
    {
        PrintError(FormatString("Incorrect pixel size in file %s\n", name.c_str()));
        ok = false;
    }
    else if (h.width <= 0 || h.height <= 0)
    {
        // The sizes are signed in the file: none of them may be 0 or below.
        PrintError(FormatString("Incorrect image size in file %s\n", name.c_str()));
        ok = false;
    }
    else if (int64_t(size) < int64_t(h.width) * h.height * (h.pixelDepth / 8) + kTgaHeaderSize + h.idLength)
    {
        PrintError(FormatString("Not enough pixel data in file %s\n", name.c_str()));
        ok = false;
    }
    if (!ok)
        return false;

    int bytesPerPixel = h.pixelDepth / 8;
    out.pixels = reinterpret_cast<unsigned char*>(data) + kTgaHeaderSize + h.idLength;
    int64_t count = int64_t(h.width) * h.height;
    // The file stores blue first. Swapping in place changes the caller's buffer, so reading the
    // same buffer again would swap the colours back.
    for (int64_t i = 0; i < count; ++i)
        std::swap(out.pixels[i * bytesPerPixel], out.pixels[i * bytesPerPixel + 2]);
    out.glFormat = bytesPerPixel == 4 ? GL_RGBA : GL_RGB;
    out.mipCount = 1;
    return true;
}

bool ReadRtxImage(const std::string& name, char* data, int size, TextureImage& out)
{
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(data);
    if (!data || size < kRtxHeaderSize)
        return BadFile("Bad rtx file - %s\n", name);
    int width = Read32(bytes);
    int height = Read32(bytes + 4);
    int bytesPerPixel = Read32(bytes + 8);
    int levels = Read32(bytes + 12);
    // Only 3 and 4 bytes a pixel exist, and the header's level count stays within the chain the file holds.
    if ((bytesPerPixel != 3 && bytesPerPixel != 4) || !SidesValid(width, height) || levels < 1 ||
        levels > FullChainLevels(width, height) || RtxExpectedSize(width, height, bytesPerPixel) != size)
        return BadFile("Bad rtx file - %s\n", name);
    // A side of 32768 is allowed but does not fit the 16-bit header field, which then holds 32767.
    out.header.width = int16_t(std::min(width, 32767));
    out.header.height = int16_t(std::min(height, 32767));
    out.header.pixelDepth = bytesPerPixel == 4 ? 32 : 24;
    out.glFormat = bytesPerPixel == 4 ? GL_RGBA : GL_RGB;
    out.mipCount = levels;
    out.pixels = reinterpret_cast<unsigned char*>(data) + kRtxHeaderSize;
    // Walks the chain to copy its small levels; the exact size check above guarantees that all of
    // them are there. An 8x8 image stores sides 4, 2 and 1 at k = 1, 2 and 3, while the base level
    // is left out even when it is 4x4 itself.
    if (levels >= 2 && width == height)
    {
        const unsigned char* level = out.pixels;
        for (int side = width, k = 0; k < FullChainLevels(width, height); ++k, side = std::max(1, side / 2))
        {
            if (k > 0)
                StoreSmallLevel(out, side, level, bytesPerPixel);
            level += size_t(side) * size_t(side) * size_t(bytesPerPixel);
        }
    }
    return true;
}

bool ReadCtxImage(const std::string& name, char* data, int size, TextureImage& out)
{
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(data);
    if (!data || size < kCtxHeaderSize)
        return BadFile("Bad ctx file - %s\n", name);
    // Height comes first here, unlike in the rtx header, and only the low 16 bits of each side
    // count.
    int height = Read32(bytes) & 0xFFFF;
    int width = Read32(bytes + 4) & 0xFFFF;
    int bytesPerPixel = Read32(bytes + 8);
    int levels = Read32(bytes + 12);
    // Any FourCC other than DXT1 and DXT3 is taken as DXT5.
    GLenum format = GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
    if (std::memcmp(bytes + 16, "DXT1", 4) == 0)
        format = GL_COMPRESSED_RGBA_S3TC_DXT1_EXT;
    else if (std::memcmp(bytes + 16, "DXT3", 4) == 0)
        format = GL_COMPRESSED_RGBA_S3TC_DXT3_EXT;
    // The block size follows the FourCC and the expected size the bytes per pixel: they must agree,
    // and the level count must stay within the chain, or the upload would read other sizes than the file holds.
    bool agrees = (bytesPerPixel == 3 && format == GL_COMPRESSED_RGBA_S3TC_DXT1_EXT) ||
                  (bytesPerPixel == 4 && format != GL_COMPRESSED_RGBA_S3TC_DXT1_EXT);
    // The sides are checked before the level count, so the chain is computed only from sides in
    // range.
    if (!agrees || !SidesValid(width, height) || levels < 1 || levels > FullChainLevels(width, height) ||
        CtxExpectedSize(levels, width, height, bytesPerPixel) != size)
        return BadFile("Bad ctx file - %s\n", name);
    out.header.width = int16_t(std::min(width, 32767));
    out.header.height = int16_t(std::min(height, 32767));
    out.header.pixelDepth = 32;
    out.glFormat = format;
    out.mipCount = levels;
    out.pixels = reinterpret_cast<unsigned char*>(data) + kCtxHeaderSize;
    if (width == height)
    {
        // The uncompressed copies follow the compressed levels, largest first. For an 8x8 DXT5
        // image with 4 levels they start 64 + 16 + 16 + 16 = 112 bytes after the header.
        const unsigned char* tail = out.pixels;
        for (int k = 0, side = width; k < levels; ++k, side = std::max(1, side / 2))
            tail += DxtLevelSize(side, side, format);
        // The same thresholds as in CtxExpectedSize, which counted these bytes; both must change
        // together.
        if (levels >= 3)
        {
            out.level4 = RgbaCopy(tail, 16, bytesPerPixel);
            tail += 16 * bytesPerPixel;
        }
        if (levels >= 2)
        {
            out.level2 = RgbaCopy(tail, 4, bytesPerPixel);
            tail += 4 * bytesPerPixel;
        }
        out.level1 = RgbaCopy(tail, 1, bytesPerPixel);
    }
    return true;
}
