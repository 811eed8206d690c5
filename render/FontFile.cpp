/*
 * Turns the tokens of a font text into metrics, and supplies built-in ones for use without a file.
 * Each read takes the next token, so the calls must keep to the file's order.
 */
#include "render/FontFile.h"

#include "core/Tokenizer.h"

#include <cstdlib>

FontMetrics::FontMetrics()
{
    // The array has no initialiser of its own; without this loop the codes would hold garbage
    // rather than -1, no glyph.
    for (int& index : charIndexes)
        index = -1;
}

FontMetrics FontMetrics::Fallback()
{
    FontMetrics font;
    font.size = 12;
    for (int i = 0; i < kCodes; ++i)
        font.charIndexes[i] = i;
    for (FontGlyph& glyph : font.glyphs)
        glyph = FontGlyph{0.0f, 0.0f, 1.0f, 1.0f, 6, 12};
    return font;
}

namespace
{
float ReadFraction(Tokenizer& tokens)
{
    std::string token;
    tokens.ReadToken(token, true);
    return float(std::atof(token.c_str()));
}
int ReadNumber(Tokenizer& tokens)
{
    std::string token;
    tokens.ReadToken(token, true);
    return std::atoi(token.c_str());
}
} // namespace

void ReadFontFile(const char* data, int size, FontMetrics& out)
{
    Tokenizer tokens;
    tokens.SetText8Bit(data, size);
    tokens.Expect("size");
    out.size = ReadNumber(tokens);
    tokens.Expect("charIndexes");
    tokens.Expect("{");
    // Takes exactly 256 tokens whatever they are, so a file must list every code; the record loop
    // below likewise takes 256 times six.
    for (int& index : out.charIndexes)
    {
        index = ReadNumber(tokens);
        // Glyph indexes select one of 256 records: anything else shows nothing.
        if (index < -1 || index >= FontMetrics::kGlyphs)
            index = -1;
    }
    tokens.Expect("}");
    tokens.Expect("charData");
    tokens.Expect("{");
    for (FontGlyph& glyph : out.glyphs)
    {
        glyph.uLeft = ReadFraction(tokens);
        glyph.vTop = ReadFraction(tokens);
        glyph.uRight = ReadFraction(tokens);
        glyph.vBottom = ReadFraction(tokens);
        glyph.width = ReadNumber(tokens);
        glyph.height = ReadNumber(tokens);
    }
    tokens.Expect("}");
}
