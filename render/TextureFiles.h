// The readers of the texture files: uncompressed Targa (".tga"), the raw mip chain (".rtx") and the
// S3TC-compressed mip chain (".ctx"). They check the file against its header, never read past the
// data, and leave the pixels in place for the upload (Targa pixels are swapped to RGB order in place).
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdint>
#include <string>
#include <vector>

struct TgaHeader
{
    uint8_t idLength = 0;
    uint8_t colorMapType = 0;
    uint8_t imageType = 0;
    int16_t colorMapOrigin = 0;
    int16_t colorMapLength = 0;
    uint8_t colorMapDepth = 0;
    int16_t xOrigin = 0;
    int16_t yOrigin = 0;
    int16_t width = 0;
    int16_t height = 0;
    uint8_t pixelDepth = 0;
    uint8_t imageDescriptor = 0;
};

// A texture file read and checked: what the upload needs, pointing into the file's bytes.
struct TextureImage
{
    TgaHeader header; // rtx and ctx files set only width, height and pixelDepth
    GLenum glFormat = GL_RGB;
    int mipCount = 1;
    unsigned char* pixels = nullptr;
    // RGBA copies of the 4x4, 2x2 and 1x1 levels (empty when the file has none).
    std::vector<unsigned char> level4, level2, level1;
};

constexpr int kTgaHeaderSize = 18;
constexpr int kRtxHeaderSize = 16;
constexpr int kCtxHeaderSize = 20;

// Each false return has logged the file's fault. Targa: errors at the error level; rtx and ctx:
// "Bad rtx file - %s" / "Bad ctx file - %s".
bool ReadTgaImage(const std::string& name, char* data, int size, TextureImage& out);
bool ReadRtxImage(const std::string& name, char* data, int size, TextureImage& out);
bool ReadCtxImage(const std::string& name, char* data, int size, TextureImage& out);

// Bytes of one compressed level.
int64_t DxtLevelSize(int width, int height, GLenum glFormat);
// The sizes a well-formed file has (-1 for sizes no file can have).
int64_t RtxExpectedSize(int width, int height, int bytesPerPixel);
int64_t CtxExpectedSize(int levelCount, int width, int height, int bytesPerPixel);
// Levels of the full chain down to 1x1.
int FullChainLevels(int width, int height);
