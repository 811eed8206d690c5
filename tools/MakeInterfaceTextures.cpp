// Writes the starter interface content into Assets/: our own bitmap fonts ("Fonts/<name>.fnt" with
// their pages "Textures/Fonts/<name>.tga"), the plain interface images and the flat normal map.
// Run by hand when the glyphs or the sizes change: make_interface_textures <Assets folder>.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace
{
constexpr int kFirstCode = 32;
constexpr int kLastCode = 126;
constexpr int kGlyphColumns = 5; // each glyph is 5 columns of 7 dots (bit 0 the top row)
constexpr int kCellRows = 8;     // 7 rows of dots and one blank row under them
constexpr int kPageColumns = 16; // glyph cells per page row
constexpr int kMaxDot = 4;

// The dots of the printable codes 32 to 126, one byte per column.
const uint8_t kGlyphs[kLastCode - kFirstCode + 1][kGlyphColumns] = {
    {0x00, 0x00, 0x00, 0x00, 0x00}, {0x00, 0x00, 0x5F, 0x00, 0x00}, {0x00, 0x07, 0x00, 0x07, 0x00},
    {0x14, 0x7F, 0x14, 0x7F, 0x14}, {0x24, 0x2A, 0x7F, 0x2A, 0x12}, {0x23, 0x13, 0x08, 0x64, 0x62},
    {0x36, 0x49, 0x55, 0x22, 0x50}, {0x00, 0x05, 0x03, 0x00, 0x00}, {0x00, 0x1C, 0x22, 0x41, 0x00},
    {0x00, 0x41, 0x22, 0x1C, 0x00}, {0x08, 0x2A, 0x1C, 0x2A, 0x08}, {0x08, 0x08, 0x3E, 0x08, 0x08},
    {0x00, 0x50, 0x30, 0x00, 0x00}, {0x08, 0x08, 0x08, 0x08, 0x08}, {0x00, 0x60, 0x60, 0x00, 0x00},
    {0x20, 0x10, 0x08, 0x04, 0x02}, {0x3E, 0x51, 0x49, 0x45, 0x3E}, {0x00, 0x42, 0x7F, 0x40, 0x00},
    {0x42, 0x61, 0x51, 0x49, 0x46}, {0x21, 0x41, 0x45, 0x4B, 0x31}, {0x18, 0x14, 0x12, 0x7F, 0x10},
    {0x27, 0x45, 0x45, 0x45, 0x39}, {0x3C, 0x4A, 0x49, 0x49, 0x30}, {0x01, 0x71, 0x09, 0x05, 0x03},
    {0x36, 0x49, 0x49, 0x49, 0x36}, {0x06, 0x49, 0x49, 0x29, 0x1E}, {0x00, 0x36, 0x36, 0x00, 0x00},
    {0x00, 0x56, 0x36, 0x00, 0x00}, {0x08, 0x14, 0x22, 0x41, 0x00}, {0x14, 0x14, 0x14, 0x14, 0x14},
    {0x00, 0x41, 0x22, 0x14, 0x08}, {0x02, 0x01, 0x51, 0x09, 0x06}, {0x32, 0x49, 0x79, 0x41, 0x3E},
    {0x7E, 0x11, 0x11, 0x11, 0x7E}, {0x7F, 0x49, 0x49, 0x49, 0x36}, {0x3E, 0x41, 0x41, 0x41, 0x22},
    {0x7F, 0x41, 0x41, 0x22, 0x1C}, {0x7F, 0x49, 0x49, 0x49, 0x41}, {0x7F, 0x09, 0x09, 0x01, 0x01},
    {0x3E, 0x41, 0x41, 0x51, 0x32}, {0x7F, 0x08, 0x08, 0x08, 0x7F}, {0x00, 0x41, 0x7F, 0x41, 0x00},
    {0x20, 0x40, 0x41, 0x3F, 0x01}, {0x7F, 0x08, 0x14, 0x22, 0x41}, {0x7F, 0x40, 0x40, 0x40, 0x40},
    {0x7F, 0x02, 0x04, 0x02, 0x7F}, {0x7F, 0x04, 0x08, 0x10, 0x7F}, {0x3E, 0x41, 0x41, 0x41, 0x3E},
    {0x7F, 0x09, 0x09, 0x09, 0x06}, {0x3E, 0x41, 0x51, 0x21, 0x5E}, {0x7F, 0x09, 0x19, 0x29, 0x46},
    {0x46, 0x49, 0x49, 0x49, 0x31}, {0x01, 0x01, 0x7F, 0x01, 0x01}, {0x3F, 0x40, 0x40, 0x40, 0x3F},
    {0x1F, 0x20, 0x40, 0x20, 0x1F}, {0x7F, 0x20, 0x18, 0x20, 0x7F}, {0x63, 0x14, 0x08, 0x14, 0x63},
    {0x03, 0x04, 0x78, 0x04, 0x03}, {0x61, 0x51, 0x49, 0x45, 0x43}, {0x00, 0x7F, 0x41, 0x41, 0x00},
    {0x02, 0x04, 0x08, 0x10, 0x20}, {0x00, 0x41, 0x41, 0x7F, 0x00}, {0x04, 0x02, 0x01, 0x02, 0x04},
    {0x40, 0x40, 0x40, 0x40, 0x40}, {0x00, 0x01, 0x02, 0x04, 0x00}, {0x20, 0x54, 0x54, 0x54, 0x78},
    {0x7F, 0x48, 0x44, 0x44, 0x38}, {0x38, 0x44, 0x44, 0x44, 0x20}, {0x38, 0x44, 0x44, 0x48, 0x7F},
    {0x38, 0x54, 0x54, 0x54, 0x18}, {0x08, 0x7E, 0x09, 0x01, 0x02}, {0x08, 0x54, 0x54, 0x54, 0x3C},
    {0x7F, 0x08, 0x04, 0x04, 0x78}, {0x00, 0x44, 0x7D, 0x40, 0x00}, {0x20, 0x40, 0x44, 0x3D, 0x00},
    {0x00, 0x7F, 0x10, 0x28, 0x44}, {0x00, 0x41, 0x7F, 0x40, 0x00}, {0x7C, 0x04, 0x18, 0x04, 0x78},
    {0x7C, 0x08, 0x04, 0x04, 0x78}, {0x38, 0x44, 0x44, 0x44, 0x38}, {0x7C, 0x14, 0x14, 0x14, 0x08},
    {0x08, 0x14, 0x14, 0x18, 0x7C}, {0x7C, 0x08, 0x04, 0x04, 0x08}, {0x48, 0x54, 0x54, 0x54, 0x20},
    {0x04, 0x3F, 0x44, 0x40, 0x20}, {0x3C, 0x40, 0x40, 0x20, 0x7C}, {0x1C, 0x20, 0x40, 0x20, 0x1C},
    {0x3C, 0x40, 0x30, 0x40, 0x3C}, {0x44, 0x28, 0x10, 0x28, 0x44}, {0x0C, 0x50, 0x50, 0x50, 0x3C},
    {0x44, 0x64, 0x54, 0x4C, 0x44}, {0x00, 0x08, 0x36, 0x41, 0x00}, {0x00, 0x00, 0x7F, 0x00, 0x00},
    {0x00, 0x41, 0x36, 0x08, 0x00}, {0x02, 0x01, 0x02, 0x04, 0x02},
};

// The fonts of the game data's font list and their glyph heights in virtual-screen units.
struct FontSpec
{
    const char* name;
    int height;
};
const FontSpec kFonts[] = {{"small", 12},     {"default", 16}, {"large", 20},  {"huge", 24},
                           {"critical", 20},  {"xp", 16},      {"item", 16},   {"huge2", 32},
                           {"huge3", 40},     {"huge4", 48},   {"Gentium20", 20}};

struct Image
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba; // top row first
    void Set(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
    {
        uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
        p[0] = r;
        p[1] = g;
        p[2] = b;
        p[3] = a;
    }
};

Image MakeImage(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    Image image;
    image.width = width;
    image.height = height;
    image.rgba.resize(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.Set(x, y, r, g, b, a);
    return image;
}

int NextPowerOfTwo(int n)
{
    int p = 1;
    while (p < n)
        p *= 2;
    return p;
}

// An uncompressed 32-bit Targa file, rows bottom first, BGRA.
bool WriteTga(const std::string& path, const Image& image)
{
    std::ofstream out(path, std::ios::binary);
    if (!out)
        return false;
    uint8_t header[18] = {};
    header[2] = 2;
    header[12] = uint8_t(image.width & 0xFF);
    header[13] = uint8_t(image.width >> 8);
    header[14] = uint8_t(image.height & 0xFF);
    header[15] = uint8_t(image.height >> 8);
    header[16] = 32;
    header[17] = 8; // 8 alpha bits, bottom-left origin
    out.write(reinterpret_cast<const char*>(header), sizeof(header));
    for (int y = image.height - 1; y >= 0; --y)
        for (int x = 0; x < image.width; ++x)
        {
            const uint8_t* p = &image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
            const uint8_t bgra[4] = {p[2], p[1], p[0], p[3]};
            out.write(reinterpret_cast<const char*>(bgra), 4);
        }
    return bool(out);
}

bool WriteFont(const std::string& assets, const FontSpec& font)
{
    // Page pixels per dot; the largest fonts are drawn up from 4, which keeps their pages small.
    const int dot = std::clamp(int(std::ceil(font.height / double(kCellRows))), 1, kMaxDot);
    const int cellWidth = (kGlyphColumns + 1) * dot;
    const int cellHeight = (kCellRows + 1) * dot;
    const int glyphCount = kLastCode - kFirstCode + 1;
    const int pageRows = (glyphCount + kPageColumns - 1) / kPageColumns;
    Image page = MakeImage(NextPowerOfTwo(kPageColumns * cellWidth), NextPowerOfTwo(pageRows * cellHeight), 255, 255,
                           255, 0);
    const int glyphWidth = int(std::lround(font.height * double(kGlyphColumns) / kCellRows));

    std::string fnt = "// Generated by make_interface_textures: our own 5 by 7 dot glyphs.\n";
    fnt += "size " + std::to_string(font.height) + "\n\ncharIndexes\n{\n";
    for (int code = 0; code < 256; ++code)
    {
        fnt += std::to_string(code >= kFirstCode && code <= kLastCode ? code : -1);
        fnt += (code % 16 == 15) ? "\n" : " ";
    }
    fnt += "}\n\ncharData\n{\n";
    char line[160];
    for (int glyph = 0; glyph < 256; ++glyph)
    {
        if (glyph < kFirstCode || glyph > kLastCode)
        {
            // Glyph 0 gives an empty line its height.
            std::snprintf(line, sizeof(line), "0 0 0 0 0 %d\n", glyph == 0 ? font.height : 0);
            fnt += line;
            continue;
        }
        int index = glyph - kFirstCode;
        int cellX = (index % kPageColumns) * cellWidth;
        int cellY = (index / kPageColumns) * cellHeight;
        for (int column = 0; column < kGlyphColumns; ++column)
            for (int row = 0; row < 7; ++row)
                if (kGlyphs[index][column] & (1 << row))
                    for (int dy = 0; dy < dot; ++dy)
                        for (int dx = 0; dx < dot; ++dx)
                            page.Set(cellX + column * dot + dx, cellY + row * dot + dy, 255, 255, 255, 255);
        double u0 = double(cellX) / page.width;
        double v0 = double(cellY) / page.height;
        double u1 = double(cellX + kGlyphColumns * dot) / page.width;
        double v1 = double(cellY + kCellRows * dot) / page.height;
        std::snprintf(line, sizeof(line), "%.6f %.6f %.6f %.6f %d %d\n", u0, v0, u1, v1, glyphWidth, font.height);
        fnt += line;
    }
    fnt += "}\n";
    std::ofstream out(assets + "/Fonts/" + font.name + ".fnt", std::ios::binary);
    out << fnt;
    return bool(out) && WriteTga(assets + "/Textures/Fonts/" + font.name + ".tga", page);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: make_interface_textures <Assets folder>\n");
        return 2;
    }
    std::string assets = argv[1];
    bool ok = true;
    for (const FontSpec& font : kFonts)
        ok = WriteFont(assets, font) && ok;
    // Plain images of the interface: white, black, and the flat normal map (straight up, packed 0..255).
    ok = WriteTga(assets + "/Textures/white.tga", MakeImage(8, 8, 255, 255, 255, 255)) && ok;
    ok = WriteTga(assets + "/Textures/UI/black.tga", MakeImage(8, 8, 0, 0, 0, 255)) && ok;
    ok = WriteTga(assets + "/Textures/flatNormalMap_n.tga", MakeImage(8, 8, 128, 128, 255, 255)) && ok;
    Image splitter = MakeImage(32, 4, 255, 255, 255, 255);
    for (int x = 0; x < 32; ++x)
    {
        splitter.Set(x, 0, 255, 255, 255, 96);
        splitter.Set(x, 3, 255, 255, 255, 96);
    }
    ok = WriteTga(assets + "/Textures/UI/splitter.tga", splitter) && ok;
    if (!ok)
        std::fprintf(stderr, "could not write every file under %s\n", assets.c_str());
    return ok ? 0 : 1;
}
