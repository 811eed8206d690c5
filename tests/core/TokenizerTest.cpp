/*
 * Checks how text is cut into tokens and numbers, in 8-bit and UTF-16 form. The tokenizer keeps
 * its cursor and quote state between calls, so most tests read one text step by step and each
 * result depends on the reads before it. The flag passed to a read says whether it may cross a
 * line end; with false, a read that meets the line end fails and stays there.
 */
#include "core/Tokenizer.h"

#include <gtest/gtest.h>

#include <cstring>

#include <string>
#include <vector>

namespace
{
// The same text as UTF-16 little-endian behind the byte-order mark.
std::string ToUtf16(const std::string& text, bool bigEndian = false, bool mark = true)
{
    std::string out;
    // The mark is the low-byte-first one whatever bigEndian says, so the big-endian test leaves it
    // out and sets the flags by hand.
    if (mark)
        out += "\xFF\xFE";
    for (unsigned char c : text)
    {
        if (bigEndian)
        {
            out.push_back('\0');
            out.push_back(char(c));
        }
        else
        {
            out.push_back(char(c));
            out.push_back('\0');
        }
    }
    return out;
}

std::vector<std::string> AllTokens(const std::string& bytes)
{
    // The size is passed because UTF-16 text is full of zero bytes.
    Tokenizer t(bytes.data(), int(bytes.size()));
    std::vector<std::string> out;
    std::string token;
    // The end shows in the return value and not in the token, since empty quotes give an empty
    // token.
    while (t.ReadToken(token, true))
        out.push_back(token);
    return out;
}

struct TokenCase
{
    const char* name;
    std::string text;
    std::vector<std::string> tokens;
};
} // namespace

TEST(Tokenizer, TokensOf8BitAndUtf16TextAlike)
{
    const std::vector<TokenCase> cases = {
        {"blanks", "a  b", {"a", "b"}},
        {"tabs and line ends", "a\tb\r\nc\nd", {"a", "b", "c", "d"}},
        {"quoted blanks", "\"hello world\" x", {"hello world", "x"}},
        {"empty quoted", "\"\" x", {"", "x"}},
        {"escaped quote", "\"say \\\"hi\\\"\"", {"say \"hi\""}},
        {"other escape stays", "\"a\\nb\"", {"a\\nb"}},
        {"backslash outside quotes stays", "a\\b", {"a\\b"}},
        {"curved quotes", "\x93two words\x94 z", {"two words", "z"}},
        {"line comment", "key // comment\nvalue", {"key", "value"}},
        {"block comment", "a/*x*/b", {"a", "b"}},
        {"shortest block comment", "/*/b", {"b"}},
        {"block comment across lines", "x /* one\ntwo */ y", {"x", "y"}},
        {"comment ends word", "abc//x", {"abc"}},
        {"comment marks inside quotes", "\"a//b /*c*/\"", {"a//b /*c*/"}},
        {"lone slash", "a/b / c", {"a/b", "/", "c"}},
        {"quote inside word starts next token", "ab\"c d\"", {"ab", "c d"}},
        {"unclosed quote runs to end", "\"open end", {"open end"}},
        {"nothing but blanks", " \t\r\n ", {}},
        {"empty", "", {}},
    };
    for (const TokenCase& c : cases)
    {
        EXPECT_EQ(AllTokens(c.text), c.tokens) << c.name << " (8-bit)";
        EXPECT_EQ(AllTokens(ToUtf16(c.text)), c.tokens) << c.name << " (UTF-16)";
    }
}

TEST(Tokenizer, ByteFFEndsText)
{
    // The literal is split because c and d are hex digits and would otherwise join the \xFF
    // escape.
    EXPECT_EQ(AllTokens("a b\xFF"
                        "c d"),
              (std::vector<std::string>{"a", "b"}));
    // UTF-16 ends only at the unit FFFF: U+00FF and U+4EFF (low byte FF) are characters.
    EXPECT_EQ(AllTokens(ToUtf16("a b\xFF"
                                "c d")),
              (std::vector<std::string>{"a", "b\xFF"
                                             "c",
                                        "d"}));
    const char16_t units[] = {0xFEFF, u'a', u'\u4EFF', u' ', u'b', 0xFFFF, u'c'};
    Tokenizer w(units, int(sizeof(units)));
    EXPECT_EQ(w.ReadWideString(), std::u16string(u"a\u4EFF"));
    EXPECT_EQ(w.ReadWideString(), std::u16string(u"b"));
    EXPECT_TRUE(w.AtEnd());
    // An odd trailing byte of UTF-16 text is not a character.
    EXPECT_EQ(AllTokens(ToUtf16("ab") + "c"), (std::vector<std::string>{"ab"}));
}

TEST(Tokenizer, TellsWhatWasLeftOpenAtTheEnd)
{
    struct Case
    {
        const char* text;
        bool quote;
        bool comment;
        // Where the latest quote or comment began, counted from 0, whether or not it was closed.
        // In the last case x, the line end, y and a blank come first, so the quote is at 4.
        int openOffset;
    };
    const Case cases[] = {
        {"a \"b c\" d", false, false, 2},
        {"a \"b c", true, false, 2},
        {"a /* b", false, true, 2},
        {"a /* b */ c", false, false, 2},
        {"x\ny \"z \\\"", true, false, 4}, // the escaped quote does not close it
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        Tokenizer t(c.text, int(strlen(c.text)));
        std::string token;
        // The state is asked for after the end of the text, so the loop just uses up the tokens.
        while (t.ReadToken(token, true))
        {
        }
        EXPECT_EQ(t.EndedInQuote(), c.quote);
        EXPECT_EQ(t.EndedInComment(), c.comment);
        EXPECT_EQ(t.OpenOffset(), c.openOffset);
    }
}

TEST(Tokenizer, Utf16SetUp)
{
    const std::string bytes = ToUtf16("x");
    Tokenizer t(bytes.data(), int(bytes.size()));
    EXPECT_TRUE(t.wide);
    EXPECT_FALSE(t.byteSwapped);
    // One character is left after the mark, so the size counts its two bytes, and the start has
    // moved past the mark.
    EXPECT_EQ(t.size, 2);
    EXPECT_EQ(t.start, reinterpret_cast<const unsigned char*>(bytes.data()) + 2);

    // Code units above 255 come through whole in wide reads.
    const char16_t units[] = {0xFEFF, u'\u03A9', u'k', u' ', u'z'};
    Tokenizer w(units, int(sizeof(units)));
    EXPECT_TRUE(w.wide);
    EXPECT_EQ(w.ReadWideString(), std::u16string(u"\u03A9k"));
    EXPECT_EQ(w.ReadWideString(), std::u16string(u"z"));

    // Big-endian units, for readers that set the flag themselves.
    const std::string swapped = ToUtf16("\"q \\\"r\" s", true, false);
    Tokenizer b(swapped.data(), int(swapped.size()));
    // Without a mark the text would be read as 8-bit, so both flags must be set before the first
    // read.
    b.wide = true;
    b.byteSwapped = true;
    EXPECT_EQ(b.ReadString(true), "q \"r");
    EXPECT_EQ(b.ReadString(true), "s");

    // Without set-up, reads fail.
    Tokenizer none;
    std::string token = "kept";
    EXPECT_TRUE(none.AtEnd());
    EXPECT_FALSE(none.ReadToken(token, true));
}

TEST(Tokenizer, LineRules)
{
    const std::string text = "a\nb";
    Tokenizer t(text.data(), int(text.size()));
    EXPECT_EQ(t.ReadString(false), "a");
    EXPECT_EQ(t.ReadString(false), "");
    EXPECT_EQ(t.CharAt(t.cursor), '\n'); // the failed read leaves the line end
    EXPECT_EQ(t.PrevChar(), 'a');
    EXPECT_EQ(t.NextChar(), 'b');
    EXPECT_EQ(t.ReadString(true), "b");
    EXPECT_TRUE(t.AtEnd());
    EXPECT_EQ(t.ReadString(true), "");

    // A quoted string cut by the line stays open for the next read.
    const std::string quoted = "\"ab\ncd\" e";
    Tokenizer q(quoted.data(), int(quoted.size()));
    EXPECT_EQ(q.ReadString(false), "ab");
    EXPECT_TRUE(q.inQuote);
    // The quote is still open, so this read goes on inside it without an opening mark and ends at
    // the closing one.
    EXPECT_EQ(q.ReadString(true), "cd");
    EXPECT_FALSE(q.inQuote);
    EXPECT_EQ(q.ReadString(true), "e");

    // A block comment opened after a value and closed on a later line is skipped whole.
    const std::string block = "key v /* note\nstill note */\nnext";
    Tokenizer c(block.data(), int(block.size()));
    EXPECT_EQ(c.ReadString(true), "key");
    EXPECT_EQ(c.ReadString(false), "v");
    // Both line-bound reads come back empty, and no word of the comment turns up as a token.
    EXPECT_EQ(c.ReadString(false), "");
    EXPECT_EQ(c.ReadString(false), "");
    EXPECT_EQ(c.ReadString(true), "next");

    // ReadWideString and ReadBool keep to the line.
    const std::string values = "\n1";
    Tokenizer v(values.data(), int(values.size()));
    EXPECT_EQ(v.ReadWideString(), u"");
    EXPECT_FALSE(v.ReadBoolValue());
    EXPECT_TRUE(v.Expect("1"));
}

TEST(Tokenizer, Numbers)
{
    const std::string text = "12abc \"\" 1.5 -2e1 3 0 Version\n7";
    Tokenizer t(text.data(), int(text.size()));
    int i = -1;
    // The digits in front are enough: 12abc is used up as one token and gives 12.
    EXPECT_TRUE(t.ReadInt(i, false));
    EXPECT_EQ(i, 12);
    i = -1;
    EXPECT_TRUE(t.ReadInt(i, false)); // an empty quoted token reads as 0
    EXPECT_EQ(i, 0);
    float f = 0;
    EXPECT_TRUE(t.ReadFloat(f, false));
    EXPECT_FLOAT_EQ(f, 1.5f);
    EXPECT_FLOAT_EQ(t.ReadFloatOrZero(false), -20.0f);
    bool b = false;
    // Any nonzero number would do for true here; the text gives 3 and then 0.
    EXPECT_TRUE(t.ReadBool(b));
    EXPECT_TRUE(b);
    EXPECT_TRUE(t.ReadBool(b));
    EXPECT_FALSE(b);
    // The comparison ignores case.
    EXPECT_TRUE(t.Expect("VERSION"));

    // At the line end every read fails and leaves its value alone.
    i = 5;
    f = 2.5f;
    b = true;
    EXPECT_FALSE(t.ReadInt(i, false));
    EXPECT_FALSE(t.ReadFloat(f, false));
    EXPECT_FALSE(t.ReadBool(b));
    EXPECT_EQ(i, 5);
    EXPECT_FLOAT_EQ(f, 2.5f);
    EXPECT_TRUE(b);
    // This form returns 0 on failure, so a missing number looks the same as a written 0.
    EXPECT_EQ(t.ReadIntOrZero(false), 0);
    EXPECT_EQ(t.ReadIntOrZero(true), 7);
    // The read above has used up the 7, so nothing is left to match.
    EXPECT_FALSE(t.Expect("7"));
}

TEST(Tokenizer, Vectors)
{
    const std::string text = "1 2 3\n4 5\n6";
    Tokenizer t(text.data(), int(text.size()));
    float x = -1, y = -1, z = -1;
    t.ReadVec3(x, y, z);
    EXPECT_EQ((std::vector<float>{x, y, z}), (std::vector<float>{1, 2, 3}));
    // Takes the 4 off the second line, so the next vector finds just the 5 there.
    EXPECT_EQ(t.ReadString(true), "4");
    t.ReadVec3(x, y, z); // stops at the line end: missing numbers read 0
    EXPECT_EQ((std::vector<float>{x, y, z}), (std::vector<float>{5, 0, 0}));
    // The cursor still stands at the line end, so both numbers read 0 and the 6 stays for the next
    // read.
    t.ReadVec2(x, y);
    EXPECT_EQ((std::vector<float>{x, y}), (std::vector<float>{0, 0}));
    EXPECT_EQ(t.ReadString(true), "6");

    const struct
    {
        const char* text;
        float x, y;
    } cases[] = {{"3.5 -1", 3.5f, -1.0f}, {"7", 7.0f, 0.0f}, {"", 0.0f, 0.0f}, {"1 2 3", 1.0f, 2.0f}};
    for (const auto& c : cases)
    {
        // x and y still hold the numbers of the case before, so the empty text shows that missing
        // numbers are set to 0.
        ParseVec2FromString(c.text, x, y);
        EXPECT_FLOAT_EQ(x, c.x) << c.text;
        EXPECT_FLOAT_EQ(y, c.y) << c.text;
    }
    // No byte-order mark is looked for: the FF byte ends the text.
    ParseVec2FromString("\xFF\xFE"
                        "1 2",
                        x, y);
    EXPECT_EQ((std::vector<float>{x, y}), (std::vector<float>{0, 0}));
}
