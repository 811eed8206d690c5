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

// ---------------------------------------------------------------------------------------------
// Writing: the mip chain builder and ".rtx" writer, the S3TC compressor and ".ctx" writer, and the
// decoder that turns a ".ctx" back into pixels.

using TextureDirectory = int; // a FileSystem directory selector

enum DxtType
{
    kDxt1 = 0,
    kDxt3 = 1,
    kDxt5 = 2,
};

class TextureBase
{
public:
    virtual ~TextureBase() = default;
};

// One quantised endpoint pair of a single-colour block.
struct SingleColorEntry
{
    uint8_t lo = 0;
    uint8_t hi = 0;
};
// The pairs for 5-bit (32 levels) and 6-bit (64 levels) channels, one per 8-bit value.
const SingleColorEntry* SingleColorTable(int levels);
// Computes a table by the rule the compressor's tables were made by.
void ComputeSingleColorTable(int levels, SingleColorEntry (&out)[256]);

// "compressionQualityLevel", 0 while it cannot be read.
int CompressionQualitySetting();

// The compressor's quantiser: 8-bit channels to 5:6:5, rounding as the compressor does.
uint16_t PackRGB565(int r, int g, int b);
// Compresses one level of w x h pixels (3 bytes a pixel: DXT1, 4: DXT5) and appends its blocks.
void CompressDxtLevel(const unsigned char* pixels, int width, int height, int bytesPerPixel, int quality,
                      std::vector<unsigned char>& out);
// Decodes the blocks of one w x h level into outBytesPerPixel bytes a texel (1 to 4; 3 keeps R, G, B).
// blocks must hold DxtLevelBlockBytes(width, height, type).
void DecodeDxtLevel(const unsigned char* blocks, int width, int height, int dxtType, int outBytesPerPixel,
                    unsigned char* out);
int64_t DxtLevelBlockBytes(int width, int height, int dxtType);
// A whole ".ctx" file in memory; false for a side that is not a power of two.
bool BuildCtxBytes(const unsigned char* chain, int width, int height, int bytesPerPixel, int levelCount,
                   int quality, std::vector<unsigned char>& out);

class TextureCtx : public TextureBase
{
public:
    ~TextureCtx() override = default;

    // pixels: the whole chain, largest level first. The file is written to name with the extension
    // "tmp" and moved over name once it is whole; false (nothing left behind) when it cannot be.
    bool WriteFile(const unsigned char* pixels, int width, int height, int bytesPerPixel, int levelCount,
                   const std::string& name, TextureDirectory directory);
    // Reads name (extension "ctx") through the asset directory and decodes its first level.
    bool ReadFile(const std::string& name);
    // The same from bytes in memory; name is for messages.
    bool ReadBytes(const std::string& name, const char* data, size_t size);

    int quality = -1; // compressionQualityLevel when below 0
    int fileSize = 0;
    int height = 0;
    int width = 0;
    int bytesPerPixel = 0;
    int levelCount = 0;
    uint32_t fourCC = 0;
    int compressedSize = 0;
    int dxtType = kDxt5;
    std::vector<unsigned char> decodedPixels; // the first level, width x height x bytesPerPixel
    std::vector<unsigned char> fileBytes;

private:
    void Free();
};

class TextureRtx : public TextureBase
{
public:
    ~TextureRtx() override { Reset(); }

    void Reset();
    // Reads name with the extension "rtx" through the given directory; the chain is the file's.
    bool ReadFile(const std::string& name, TextureDirectory directory = 0);
    // The first level to build from (borrowed until BuildMipChain copies it).
    void SetImage(int imageWidth, int imageHeight, int imageBytesPerPixel, unsigned char* imagePixels);
    static bool IsNormalMapName(const std::string& name);
    void SwapRedBlue();
    void PrepareNormalMap();
    void BuildMipChain();
    // name, or name + ".rtx" when empty; through ".tmp" as TextureCtx::WriteFile.
    bool WriteFile(const std::string& fileName, TextureDirectory directory);
    const unsigned char* Chain() const { return chain; }

    std::string name;
    int16_t width = 0;
    int16_t height = 0;
    int firstLevelSize = 0;
    int chainSize = 0;
    int bytesPerPixel = 0;
    int levelCount = 0;
    bool isNormalMap = false;

private:
    unsigned char* pixels = nullptr; // the first level
    unsigned char* chain = nullptr;
    bool ownsChain = false;
    std::vector<unsigned char> normalMapPixels;
    std::vector<unsigned char> ownedChain;
    std::vector<char> fileBuffer;
};

// Writes data to name with the extension "tmp" and, when name has the extension given, moves it over
// name; nothing is left behind when the file cannot be written whole.
bool WriteFileThroughTemporary(const std::string& name, TextureDirectory directory, const void* data, size_t size,
                               const char* extension);

// Renormalises one (0, Y, Z, X) normal-map pixel in place.
void RenormalizeNormalPixel(unsigned char* pixel);

// ---------------------------------------------------------------------------------------------
// Building: Targa sources to ".rtx" and ".ctx", ".ctx" back to Targa, and the image files.

struct TgaImage
{
    std::vector<char> fileBuffer;
    int fileSize = 0;
    unsigned char* pixels = nullptr; // into fileBuffer
    TgaHeader header;
    int width = 0; // the header's sizes, unsigned
    int height = 0;
};

// The builders' Targa reader: path (extension "tga") through directory. Logs "Couldn't load tga ..."
// for a kind it cannot read.
bool ReadTga(const std::string& path, TgaImage& image, TextureDirectory directory = 0);
bool ParseTga(const std::string& path, TgaImage& image);

class TgaToRtxConverter
{
public:
    // path without extension, read through source and written to target as path + ".rtx".
    TgaToRtxConverter(const std::string& sourcePath, TextureDirectory source, TextureDirectory target);
    bool Run();

    std::string path;
    bool clampEdges = true;

private:
    TextureDirectory m_source;
    TextureDirectory m_target;
};

// Where a pass over a directory puts what it makes.
TextureDirectory BuildOutputDirectory(TextureDirectory source);
void BuildRtxs(TextureDirectory directory);
void BuildCtxs(TextureDirectory directory);
void BuildTgas();
// At GL start with "autoBuildTextures" on.
void AutoBuildTextures(bool compressed);
void GenerateSingleColorTable(int levels);
void PrintSingleColorTables();

// RGB images, rows from the bottom up as GL reads them, into the writable user directory. False,
// logged, when the file cannot be written whole.
bool WriteJpeg(int width, const unsigned char* pixels, int height, const std::string& name, int quality);
bool WritePng(const unsigned char* pixels, int width, int height, const std::string& name);
// A JPEG of the working directory as 3 bytes a pixel, bottom row first; false when it cannot be read.
// maxSide above 0 refuses larger images before they are decoded.
bool ReadJpeg(const std::string& name, int& height, std::vector<unsigned char>& pixels, int& width,
              int maxSide = 0);
// An uncompressed Targa of 3- or 4-byte pixels (rows in the order given), through ".tmp".
bool WriteTga(int height, int bytesPerPixel, const unsigned char* pixels, int width, const std::string& path,
              TextureDirectory directory);
