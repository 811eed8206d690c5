// Bitmap text of the graphics system: escape codes, the colour stack, measuring and the choice of
// a higher-resolution font.
#include "render/GraphicsSystem.h"

#include "content/Localization.h"
#include "core/Strings.h"
#include "gamedata/GameData.h"
#include "render/FontResource.h"
#include "render/Shader.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr int kCodeLength = 5;   // "^", a letter, three digits
// As the number of a c code this is taken before the colour table is consulted, so a c code cannot
// select entry 145.
constexpr int kPopColor = 145;   // returns to the colour before the last change
constexpr int kShadowColor = 10; // colour-table entry of the drop shadow
constexpr int kTabSpaces = 5;
constexpr int kSpaceCode = 32;
// The base sizes of the first four built-in font slots, smallest first.
constexpr int kSubstitutedSlots = 4;
constexpr int kSlotBaseSizes[kSubstitutedSlots] = {12, 16, 20, 24};

bool IsTextCode(char16_t letter)
{
    // The letters l and x get special handling in the draw loop: l switches the other codes off
    // for the rest of the text, while x still works after it. A caret followed by a letter outside
    // this set is ordinary text.
    return letter == u'c' || letter == u'f' || letter == u'g' || letter == u'h' || letter == u'l' || letter == u'v' ||
           letter == u'x' || letter == u'y';
}

// A code starts at i: 5 characters left, a caret and one of the code letters.
bool CodeAt(const std::u16string& text, size_t i, char16_t& letter, int& value)
{
    // The length test comes first so that the reads up to i + 4 stay inside the string. A code
    // that ends exactly at the end of the text still counts. On failure letter and value are left
    // untouched.
    if (i + kCodeLength > text.size() || text[i] != u'^' || !IsTextCode(text[i + 1]))
        return false;
    letter = text[i + 1];
    // For "^c145" this gives 1 * 100 + 4 * 10 + 5 = 145. The three characters are not checked to
    // be digits, so the result can be negative or above 999, and users of the value must bound it
    // themselves.
    value = (int(text[i + 2]) - '0') * 100 + (int(text[i + 3]) - '0') * 10 + (int(text[i + 4]) - '0');
    return true;
}

// Three digits cannot carry a sign, so values from 100 up stand for negative offsets: 7 gives 7,
// 99 gives 99, 100 gives 0 and 105 gives -5.
int Offset(int value)
{
    return value >= 100 ? 100 - value : value;
}

// Yields null both for an invalid handle and for a resource of another type, so callers need only
// one null test. The pointer does not keep the font alive; a handle must do that while it is used.
FontResource* FontOf(const ResourceHandle& handle)
{
    return handle.IsValid() ? dynamic_cast<FontResource*>(handle.Get()) : nullptr;
}

bool PageLoaded(const FontResource& font)
{
    return font.page.IsValid() && dynamic_cast<Shader*>(font.page.Get()) != nullptr;
}

Color TableColor(int index)
{
    // White is the starting value, so it is what comes back if the lookup writes nothing.
    Color colour(1.0f, 1.0f, 1.0f);
    GetColorInto(index, colour);
    return colour;
}

// Text with a font code asks for its path each frame: the paths are made once per font name.
const std::string& FontPath(int fontType)
{
    struct Made
    {
        int fontType;
        std::string name, path;
    };
    static std::vector<Made> made;
    static const std::string none;
    const std::string& name = g_gameData ? g_gameData->GetFontName(fontType) : none;
    for (const Made& m : made)
        if (m.fontType == fontType && m.name == name)
            return m.path;
    // A bare name such as "abc" becomes "Fonts/abc.fnt", a name that holds a slash is used as it
    // stands, and an empty name stays empty, which callers take as no font to request.
    std::string path = name;
    if (!path.empty() && path.find('/') == std::string::npos)
        path = "Fonts/" + path + ".fnt";
    // The type is known but its name has changed, so its entry is overwritten. This keeps one
    // entry per font type.
    for (Made& m : made)
        if (m.fontType == fontType)
        {
            m.name = name;
            m.path = std::move(path);
            return m.path;
        }
    made.push_back({fontType, name, std::move(path)});
    return made.back().path;
}
} // namespace

int GraphicsSystem::GlyphIndex(int character, const FontResource& font)
{
    // Without a localization object the character itself serves as the code. The range test below
    // guards the table lookup, and the callers skip a character whose index is -1.
    int code = g_localization ? g_localization->ToCodePage(character) : character;
    if (code < 0 || code >= FontMetrics::kCodes)
        return -1;
    return font.metrics.charIndexes[code];
}

// Scales the width of the drawn glyph to the height it has in the base font, so a finer font does
// not change the layout. A drawn glyph 20 wide and 40 high with a base height of 20 gives 20 * 20
// / 40 = 10. The same index is used in both fonts, so they must number their glyphs alike.
float GraphicsSystem::GlyphWidth(const FontResource& drawFont, int glyph, const FontResource& baseFont)
{
    if (glyph < 0 || glyph >= FontMetrics::kGlyphs)
        return 0.0f;
    const FontGlyph& drawn = drawFont.metrics.glyphs[glyph];
    if (drawn.height == 0)
        return 0.0f;
    return float(drawn.width) * float(baseFont.metrics.glyphs[glyph].height) / float(drawn.height);
}

float GraphicsSystem::GlyphHeight(const FontResource& baseFont, int glyph)
{
    if (glyph < 0 || glyph >= FontMetrics::kGlyphs)
        return 0.0f;
    return float(baseFont.metrics.glyphs[glyph].height);
}

// Only a font sitting in one of the first four slots is ever replaced; any other handle, including
// an invalid one, comes back unchanged. The result is a reference to the argument or to a slot, so
// the argument must outlive its use.
const ResourceHandle& GraphicsSystem::GetHigherResFont(const ResourceHandle& font) const
{
    int slot = -1;
    for (int i = 0; i < kSubstitutedSlots; ++i)
        if (font.IsValid() && m_fonts[i].Index() == font.Index())
            slot = i;
    if (slot < 0)
        return font;
    // This is the font's size on the real display. With m_height equal to kVirtualHeight, slot 1
    // gives 16 and stays slot 1; at twice that height it gives 32 and selects slot 4.
    float s = float(m_height) * float(kSlotBaseSizes[slot]) / kVirtualHeight;
    // Slots 0 to 6 rise in size: the first whose size the display reaches, from the top.
    const float thresholds[kBuiltInFonts] = {0.0f, 16.0f, 20.0f, 24.0f, 32.0f, 40.0f, 48.0f};
    for (int i = kBuiltInFonts - 1; i > 0; --i)
        if (s >= thresholds[i])
            return m_fonts[i];
    return m_fonts[0];
}

TextSize GraphicsSystem::MeasureText(const std::string& text, const ResourceHandle& font)
{
    return MeasureTextWide(m_preparedTexts.WidenForMeasuring(text), font);
}

TextSize GraphicsSystem::MeasureTextWide(const std::u16string& original, const ResourceHandle& fontHandle)
{
    // Measures the prepared text, as drawing does, so that both walk the same characters. The x,
    // y, h and v codes are skipped here and do not alter the size.
    const std::u16string& text = m_preparedTexts.Prepare(original);
    FontResource* baseFont = FontOf(fontHandle);
    if (text.empty() || !baseFont)
        return TextSize{};
    FontResource* drawFont = SettingOn(r_higherResFonts) ? FontOf(GetHigherResFont(fontHandle)) : baseFont;
    if (!drawFont)
        return TextSize{};
    ResourceHandle codeFont; // a font of an f code, held for this call
    float lineWidth = 0.0f, maxWidth = 0.0f, totalHeight = 0.0f, lineHeight = 0.0f;
    // True while the current line has no glyph yet. It starts true so that text made only of codes
    // or tabs gets no height.
    bool lastNewline = true;
    bool literal = false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        char16_t letter = 0;
        int value = 0;
        if (CodeAt(text, i, letter, value))
        {
            if (letter == u'l')
                literal = true;
            else if (letter == u'f' && !literal && g_resourceManager)
            {
                const std::string& path = FontPath(value);
                if (!path.empty())
                {
                    ResourceHandle requested;
                    g_resourceManager->Request(path, requested);
                    if (FontOf(requested))
                    {
                        // The local handle goes out of scope with this block, so codeFont takes
                        // over holding the font that the two pointers refer to.
                        codeFont = requested;
                        baseFont = drawFont = FontOf(codeFont);
                    }
                }
            }
            // Stops on the last character of the code; the loop's own increment then steps past
            // it.
            i += kCodeLength - 1;
        }
        else if (text[i] == u'\n')
        {
            // A line without glyphs takes the height of glyph 0, so blank lines still use up
            // space.
            if (lineHeight == 0.0f)
                lineHeight = GlyphHeight(*baseFont, 0);
            totalHeight += m_textLineSpacing + lineHeight;
            lineWidth = 0.0f;
            lineHeight = 0.0f;
            lastNewline = true;
        }
        else if (text[i] == u'\t')
            lineWidth += kTabSpaces * GlyphWidth(*drawFont, kSpaceCode, *baseFont) + 1.0f;
        else
        {
            int glyph = GlyphIndex(text[i], *baseFont);
            if (glyph != -1)
            {
                lineWidth += GlyphWidth(*drawFont, glyph, *baseFont) + 1.0f;
                lineHeight = std::max(lineHeight, GlyphHeight(*baseFont, glyph));
                lastNewline = false;
            }
        }
        maxWidth = std::max(maxWidth, lineWidth);
    }
    // The last line is added only if it holds a glyph. "A\nB" counts two lines, while "A\n" counts
    // one, already added at the newline.
    if (!lastNewline)
        totalHeight += m_textLineSpacing + lineHeight;
    return TextSize{maxWidth, totalHeight};
}

void GraphicsSystem::DrawText(const std::string& text, const ResourceHandle& font, float x, float y,
                              const Color& colour, bool shadow, float alpha, float backgroundAlpha)
{
    DrawTextWide(font, m_preparedTexts.WidenForDrawing(text), x, y, colour, shadow, alpha, backgroundAlpha);
}

void GraphicsSystem::DrawText(const std::string& text, const ResourceHandle& font, float x, float y,
                              uint32_t colour, float scale, float alpha, int flags)
{
    (void)scale;
    (void)flags;
    // The colour is packed as 0xRRGGBB: 0xFF8000 gives red 1.0, green about 0.5 and blue 0. The
    // top byte is ignored, since opacity comes from the alpha argument.
    Color rgb(float((colour >> 16) & 0xFF) / 255.0f, float((colour >> 8) & 0xFF) / 255.0f,
              float(colour & 0xFF) / 255.0f);
    DrawText(text, font, x, y, rgb, false, alpha, 0.0f);
}

void GraphicsSystem::DrawTextWide(const ResourceHandle& fontHandle, const std::u16string& original, float x, float y,
                                  const Color& colour, bool shadow, float alpha, float backgroundAlpha)
{
    FontResource* baseFont = FontOf(fontHandle);
    FontResource* drawFont = SettingOn(r_higherResFonts) ? FontOf(GetHigherResFont(fontHandle)) : baseFont;
    if (!baseFont || !drawFont || !PageLoaded(*drawFont))
        return;
    TextSize size = MeasureTextWide(original, fontHandle);
    // The background is drawn before the text batch begins, so the glyphs land on top of it. Its
    // size comes from the measuring pass above.
    if (backgroundAlpha > 0.0f)
    {
        TextureRectParams params;
        params.graphics = this;
        params.shader = &GetDefaultTextureSlot(kDefaultSlotUIBlack);
        params.x0 = x;
        params.y0 = y;
        params.x1 = x + size.width;
        params.y1 = y + size.height;
        params.alpha = backgroundAlpha;
        DrawTextureRect(params, TableColor(0));
    }
    const std::u16string& text = m_preparedTexts.Prepare(original);
    if (!BeginBatch(drawFont->page))
        return;
    ResourceHandle codeFont; // a font of an f code, held for this call
    // Both lists are members, so they are emptied here to keep one call's colours and splitters
    // out of the next.
    m_colorStack.clear();
    m_splitters.clear();
    Color current = colour;
    const float startX = x;
    float lineHeight = 0.0f;
    float offsetH = 0.0f, offsetV = 0.0f;
    bool literal = false;
    const Color shadowColour = TableColor(kShadowColor);
    for (size_t i = 0; i < text.size(); ++i)
    {
        char16_t letter = 0;
        int value = 0;
        if (CodeAt(text, i, letter, value))
        {
            i += kCodeLength - 1;
            if (letter == u'x')
            {
                // Sets an absolute position, not one relative to the start of the text. The next
                // newline still returns to startX.
                x = float(value);
                continue;
            }
            if (literal)
                continue;
            switch (letter)
            {
            case u'c':
                if (value == kPopColor)
                {
                    if (m_colorStack.empty())
                        current = colour;
                    else
                    {
                        current = m_colorStack.back();
                        m_colorStack.pop_back();
                    }
                }
                else
                {
                    // The colour in use is saved before the change, so changes nest: in
                    // "^c001A^c002B^c145C" the C is drawn in colour 1 again. A pop with nothing
                    // saved returns to the colour passed in.
                    m_colorStack.push_back(current);
                    current = TableColor(value >= 0 && value < ColorTable::kColorCount ? value : 0);
                }
                break;
            case u'f':
            {
                const std::string& path = FontPath(value);
                ResourceHandle requested;
                if (!path.empty() && g_resourceManager)
                    g_resourceManager->Request(path, requested);
                FontResource* font = FontOf(requested);
                if (!font)
                    return;
                ResourceHandle drawHandle = SettingOn(r_higherResFonts) ? GetHigherResFont(requested) : requested;
                FontResource* substitute = FontOf(drawHandle);
                if (!substitute || !PageLoaded(*substitute))
                    return; // the page is not there: the call ends, what was added is not drawn
                // Quads already added belong to the old font's page, so they must be drawn before
                // the batch moves to the new one.
                FlushBatch(0);
                // Keeps the requested font alive after this block. A substitute from
                // GetHigherResFont is either this same font or one held by a built-in slot.
                codeFont = requested;
                baseFont = font;
                drawFont = substitute;
                BeginBatch(drawFont->page);
                break;
            }
            case u'g':
                // Only the pen position is noted here; the bars are drawn after the text batch has
                // been flushed.
                m_splitters.push_back({x, y, value});
                break;
            case u'h':
                offsetH = float(Offset(value));
                break;
            case u'v':
                offsetV = float(Offset(value));
                break;
            case u'l':
                literal = true;
                break;
            case u'y':
                y = float(value);
                break;
            default:
                break;
            }
            continue;
        }
        char16_t character = text[i];
        if (character == u'\n')
        {
            if (lineHeight == 0.0f)
                lineHeight = GlyphHeight(*baseFont, 0);
            y += m_textLineSpacing + lineHeight;
            x = startX;
            lineHeight = 0.0f;
            continue;
        }
        if (character == u'\t')
        {
            x += kTabSpaces * GlyphWidth(*drawFont, kSpaceCode, *baseFont) + 1.0f;
            continue;
        }
        int glyph = GlyphIndex(character, *baseFont);
        if (glyph == -1)
            continue;
        float gw = GlyphWidth(*drawFont, glyph, *baseFont);
        float gh = GlyphHeight(*baseFont, glyph);
        const FontGlyph& g = drawFont->metrics.glyphs[glyph];
        // The shadow goes in before the glyph, one unit right and down, so the glyph covers it.
        // The h and v offsets move only the quads, never the pen position, so later layout is
        // unaffected.
        if (shadow)
            AddScreenQuadUV(x + offsetH + 1.0f, y + offsetV + 1.0f, shadowColour, x + gw + offsetH + 1.0f,
                            y + gh + offsetV + 1.0f, alpha, g.uLeft, 1.0f - g.vBottom, g.uRight, 1.0f - g.vTop);
        AddScreenQuadUV(x + offsetH, y + offsetV, current, x + gw + offsetH, y + gh + offsetV, alpha, g.uLeft,
                        1.0f - g.vBottom, g.uRight, 1.0f - g.vTop);
        x += gw + 1.0f;
        lineHeight = std::max(lineHeight, gh);
    }
    FlushBatch(0);
    for (const TextSplitter& splitter : m_splitters)
    {
        // Only splitters with value 0 are drawn. Each spans the measured width of the whole text
        // plus 3 on either side: at x 10 with width 100 it runs from 7 to 113. The text's alpha
        // does not apply to it.
        if (splitter.value != 0)
            continue;
        TextureRectParams params;
        params.graphics = this;
        params.shader = &GetDefaultTextureSlot(kDefaultSlotHorizontalSplitter);
        params.x0 = splitter.x - 3.0f;
        params.y0 = splitter.y;
        params.x1 = splitter.x + size.width + 3.0f;
        params.y1 = splitter.y + 4.0f;
        params.alpha = 1.0f;
        DrawTextureRect(params, m_outlineDefaultColor);
    }
}
