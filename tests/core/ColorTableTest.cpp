/*
 * Checks colour lookup by name and index, the five-character inline colour codes, and the
 * conversions between colour formats. The cases call the functions directly and compare results
 * with literal values, mostly from tables that pair an input with its expected output. Only the
 * test without a table touches shared state: it swaps the global table pointer, which the free
 * lookup functions read, and puts it back at the end.
 */
#include "core/ColorTable.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

using testing::HasSubstr;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace
{
// Compares channel by channel with the few-ulp tolerance of EXPECT_FLOAT_EQ. The checks are not
// fatal, so one wrong colour reports each differing channel under the case's name.
void ExpectColor(const Color& actual, const Color& expected, const std::string& what)
{
    EXPECT_FLOAT_EQ(actual.r, expected.r) << what;
    EXPECT_FLOAT_EQ(actual.g, expected.g) << what;
    EXPECT_FLOAT_EQ(actual.b, expected.b) << what;
}
} // namespace

TEST(ColorTable, FindByName)
{
    // A text that matches no name is read as up to three numbers, and a channel that is absent or
    // unreadable stays 0: "1 0.5" gives blue 0, and "NoSuchColour" gives black.
    const ColorTable table;
    const struct
    {
        const char* name;
        Color color;
    } cases[] = {
        {"Orange", {1.0f, 0.647f, 0.0f}},
        {"oRANGE", {1.0f, 0.647f, 0.0f}},
        {"1 0.5 0", {1.0f, 0.5f, 0.0f}},
        {"1 0.5", {1.0f, 0.5f, 0.0f}},
        {"None", {0.0f, 0.0f, 0.0f}}, // read as numbers, not the table's white
        {"NoSuchColour", {0.0f, 0.0f, 0.0f}},
        {"", {0.0f, 0.0f, 0.0f}}, // black
        {"Grey", {0.502f, 0.502f, 0.502f}},
        {"AliceBlue", {0.941f, 0.973f, 1.0f}},
        {"LightGoldenrod", {0.98f, 0.98f, 0.824f}},
        {"BlancheDalmond", {1.0f, 0.922f, 0.804f}},
        {"DarkSlateGrey", {0.184f, 0.31f, 0.31f}},
        {"Green", {0.0f, 1.0f, 0.0f}},
        {"DarkTurquoise", {0.0f, 0.871f, 0.82f}},
        {"DarkLimeGreen", {0.098f, 0.402f, 0.098f}},
    };
    for (const auto& c : cases)
        ExpectColor(table.FindByName(c.name), c.color, c.name);

    // Index lookup differs from name lookup on failure: an index outside the table gives white,
    // the same colour as entry 146.
    ExpectColor(table.Get(146), Color(1, 1, 1), "None by index");
    ExpectColor(table.Get(155), Color(1, 1, 1), "past the end");
    ExpectColor(table.Get(-1), Color(1, 1, 1), "before the start");
    ExpectColor(table.Get(10), Color(0, 0, 0), "Black");
}

TEST(ColorTable, WithoutTable)
{
    // The pointer must be put back before the test returns, because the table installed below is a
    // local. The checks in between are therefore EXPECT, which carries on after a failure, and not
    // ASSERT.
    ColorTable* saved = g_colorTable;
    g_colorTable = nullptr;
    Color out(0.1f, 0.2f, 0.3f);
    CaptureStderr();
    FindColor(out, "Red");
    EXPECT_THAT(GetCapturedStderr(), HasSubstr("Color system not available yet!"));
    GetColorInto(1, out);
    // Neither call may write its output when there is no table, so the caller's colour survives
    // both.
    EXPECT_EQ(out, Color(0.1f, 0.2f, 0.3f));

    ColorTable table;
    g_colorTable = &table;
    FindColor(out, "red");
    EXPECT_EQ(out, Color(1, 0, 0));
    GetColorInto(3, out);
    EXPECT_EQ(out, Color(0, 0, 1));
    g_colorTable = saved;
}

TEST(ColorTable, Codes)
{
    EXPECT_EQ(ColorCodeForIndex(5), "^c005");
    EXPECT_EQ(ColorCode("Red"), "^c001");
    EXPECT_EQ(ColorCode("red"), "^c001");
    // An unknown name gets the code of index 146, the "None" entry, not an error.
    EXPECT_EQ(ColorCode("Unheard"), "^c146");
    EXPECT_EQ(FormatInlineCode(12, 'f'), "^f012");

    char letter = 0;
    int number = -1;
    // The position must be that of the caret itself. Here the code fills characters 2 to 6, five
    // in all.
    EXPECT_TRUE(ParseColorCode("ab^c145", 2, letter, number));
    EXPECT_EQ(letter, 'c');
    EXPECT_EQ(number, 145);
    EXPECT_TRUE(ParseColorCode("^x9z1", 0, letter, number)); // the digits are not checked here
    EXPECT_FALSE(ParseColorCode("^c14", 0, letter, number)); // too short
    EXPECT_FALSE(ParseColorCode("^q001", 0, letter, number));
    EXPECT_FALSE(ParseColorCode("a^c001", 0, letter, number));
    EXPECT_FALSE(ParseColorCode("^c001", -1, letter, number));
    char16_t wideLetter = 0;
    EXPECT_TRUE(ParseColorCodeWide(u"^y007", 0, wideLetter, number));
    EXPECT_EQ(wideLetter, u'y');
    EXPECT_EQ(number, 7);

    // The last code has only two digits, so three of the four carets count.
    EXPECT_EQ(CountColorCodes(u"^c001Hit ^f002for^c145 ^c12"), 3);
    EXPECT_EQ(CountColorCodes(u""), 0);
}

TEST(ColorTable, StripColorCodes)
{
    const struct
    {
        std::string text;
        std::string stripped;
    } cases[] = {
        {"^c001word^c145", "word"},
        {"a^b", "ab"},
        {"x^c12", "xc12"},         // too short for a code: only the "^" goes
        {"^q123rest", "q123rest"}, // not a code letter
        {"^cab1", "cab1"},         // not digits
        {"^^c005x", "x"},
        {"^f001^g002^h003^l004^v005^x006^y007.", "."},
        {"^", ""},
        {"plain", "plain"},
        {"^^^^c001x", "x"},   // a run of carets before a code
        {"^c0^c001", "c0"},   // a code broken by a caret: the caret goes, the next code too
        {"ab^^", "ab"},
        {"^c001^c00", "c00"}, // a code, then one cut short
    };
    for (const auto& c : cases)
    {
        // Stripping works in place, so each overload gets its own copy of the text.
        std::string text = c.text;
        StripColorCodes(text);
        EXPECT_EQ(text, c.stripped) << c.text;
        // Copying char by char widens correctly only because the case texts are plain ASCII.
        std::u16string wide(c.text.begin(), c.text.end());
        StripColorCodes(wide);
        EXPECT_EQ(wide, std::u16string(c.stripped.begin(), c.stripped.end())) << c.text;
    }
}

TEST(ColorTable, Conversions)
{
    // 0.5 * 255 is 127.5 and comes out as 0x80, so channels are rounded, not cut off.
    EXPECT_EQ(ColorToHtml(Color(1, 0, 0.5f)), "#ff0080");
    EXPECT_EQ(ColorToHtml(Color(1, 1, 1)), "#ffffff");
    EXPECT_EQ(ColorToHtml(Color(2, -1, 0)), "#ff0000");

    // Red sits in the lowest byte and alpha, the argument, in the highest.
    const uint32_t rgba = Color(1, 0.5f, 0).ToRGBA8(1);
    EXPECT_EQ(rgba & 0xFF, 255u);
    EXPECT_EQ((rgba >> 8) & 0xFF, 128u);
    EXPECT_EQ((rgba >> 16) & 0xFF, 0u);
    EXPECT_EQ(rgba >> 24, 255u);
    EXPECT_EQ(Color(3, 0, 0).ToRGBA8(0), 0x000000FFu); // limited to 255

    // This conversion takes channels from 0 to 255, not 0 to 1. Rounding must not carry out of the
    // field: (255 + 4) >> 3 would be 32, one more than five bits hold.
    EXPECT_EQ(Color(255, 255, 255).ToRGB565(), 0xFFFF);
    EXPECT_EQ(Color(0, 0, 0).ToRGB565(), 0x0000);
    // 4 + 4 rounds up to the next step of red; green gets + 2.
    EXPECT_EQ(Color(4, 2, 4).ToRGB565(), (1 << 11) | (1 << 5) | 1);
    // One below each threshold: (3 + 4) >> 3 and (1 + 2) >> 2 are both 0.
    EXPECT_EQ(Color(3, 1, 3).ToRGB565(), 0x0000);

    const struct
    {
        Color in;
        bool brighten;
        Color out;
    } normalize[] = {
        {{0.5f, 0.25f, 0}, true, {1, 0.5f, 0}},
        {{0, 0, 0}, true, {1, 1, 1}},
        {{0.5f, 0.25f, 0}, false, {0.5f, 0.25f, 0}},
        {{2, 1, 0}, false, {1, 0.5f, 0}},
        {{2, 1, 0}, true, {1, 0.5f, 0}},
    };
    for (const auto& c : normalize)
    {
        // The colour is divided by its largest channel. Without brighten that happens only above
        // 1, so {0.5, 0.25, 0} stays as it is, while {2, 1, 0} becomes {1, 0.5, 0}. Black has
        // nothing to divide by and brightens to white.
        Color color = c.in;
        color.NormalizeByMaxComponent(c.brighten);
        ExpectColor(color, c.out, c.brighten ? "brighten" : "limit");
    }

    EXPECT_TRUE(Color(1, 1, 1).NearlyEquals(Color(1.05f, 0.95f, 1), 0.1f));
    EXPECT_FALSE(Color(1, 1, 1.1f).NearlyEquals(Color(1, 1, 1), 0.1f)); // the bounds are exclusive
    Color scaled(0.5f, 1, 2);
    scaled.Scale(2);
    EXPECT_EQ(scaled, Color(1, 2, 4));
    EXPECT_EQ(Color(Vec3(1, 2, 3)).ToVec3(), Vec3(1, 2, 3));
}
