/*
 * Feeds font text built in memory to ReadFontFile and checks that bad or missing entries turn into
 * harmless values while their neighbours are still read.
 */
#include "render/FontFile.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Builds a full file of 256 indexes and 256 glyphs. The caller supplies the first three indexes
// and the first glyph, so the loops start at 3 and 1; fewer or more would shift the tables.
std::string FontText(const std::string& firstIndexes, const std::string& firstGlyph)
{
    std::string text = "size 14\ncharIndexes\n{\n" + firstIndexes;
    for (int i = 3; i < 256; ++i)
        text += " " + std::to_string(i);
    text += "\n}\ncharData\n{\n" + firstGlyph + "\n";
    for (int i = 1; i < 256; ++i)
        text += "0.5 0.25 0.75 0.5 7 14\n";
    return text + "}\n";
}

TEST(FontFileTest, ReadsTheTablesAndMakesBadEntriesHarmless)
{
    FontMetrics font;
    // Two indexes are out of range, and the glyph's third and sixth fields, uRight and height, are
    // not numbers.
    std::string text = FontText("0 300 -7", "0.1 0.2 zz 0.4 6 x");
    ReadFontFile(text.data(), int(text.size()), font);
    EXPECT_EQ(font.size, 14);
    EXPECT_EQ(font.charIndexes[0], 0);
    EXPECT_EQ(font.charIndexes[1], -1); // beyond the 256 glyph records
    EXPECT_EQ(font.charIndexes[2], -1); // below -1
    EXPECT_EQ(font.charIndexes[255], 255);
    EXPECT_FLOAT_EQ(font.glyphs[0].vTop, 0.2f);
    EXPECT_FLOAT_EQ(font.glyphs[0].uRight, 0.0f); // not a number: 0
    EXPECT_EQ(font.glyphs[0].height, 0);
    EXPECT_EQ(font.glyphs[255].width, 7);

    FontMetrics truncated;
    // The text ends inside the index list, with no closing brace and no glyphs.
    std::string shortText = "size 9\ncharIndexes { 5 6";
    ReadFontFile(shortText.data(), int(shortText.size()), truncated);
    EXPECT_EQ(truncated.size, 9);
    EXPECT_EQ(truncated.charIndexes[1], 6);
    EXPECT_EQ(truncated.charIndexes[2], 0); // missing numbers read as 0

    FontMetrics fallback = FontMetrics::Fallback();
    EXPECT_EQ(fallback.size, 12);
    EXPECT_EQ(fallback.charIndexes[65], 65);
    EXPECT_EQ(fallback.glyphs[65].width, 6);
    EXPECT_EQ(fallback.glyphs[65].height, 12);
}
} // namespace
