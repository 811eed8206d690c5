// The text font file (".fnt"): the nominal size, the glyph index of each of the 256 font codes and
// each glyph's texture coordinates in its page image and its size in virtual-screen units.
#pragma once

#include <string>

struct FontGlyph
{
    float uLeft = -1.0f;
    float vTop = -1.0f;
    float uRight = -1.0f;
    float vBottom = -1.0f;
    int width = -1;
    int height = -1;
};

struct FontMetrics
{
    static constexpr int kCodes = 256;  // 8-bit font codes
    static constexpr int kGlyphs = 256; // glyph records a file holds

    int size = 0;
    int charIndexes[kCodes];
    FontGlyph glyphs[kGlyphs];

    FontMetrics();
    // The built-in font: size 12, code i shows glyph i, every glyph the whole page at 6 by 12.
    static FontMetrics Fallback();
};

// Reads the keywords "size", "charIndexes" { 256 numbers } and "charData" { 256 records of six }
// in that order; a number that does not parse reads as 0 and a missing keyword is not reported.
// A glyph index outside -1 to 255 counts as -1 (no glyph).
void ReadFontFile(const char* data, int size, FontMetrics& out);
