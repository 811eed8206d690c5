/*
 * Checks the string helpers: formatting, searching, editing, caseless comparison and hashing, wide
 * text, file names and small file operations. Most tests pin exact results for edge cases such as
 * a missing pattern or an index out of range. The hash tests compare functions that must agree
 * with each other: names that compare equal have to hash alike, or a table lookup would miss them.
 */
#include "core/Strings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include <cstdio>
#include <unistd.h>

TEST(Strings, FormatAndCompare)
{
    EXPECT_EQ(FormatString("%d-%s", 7, "x"), "7-x");
    EXPECT_EQ(CompareNoCase("ABC", "abc"), 0);
}

TEST(Strings, Substrings)
{
    EXPECT_EQ(StringBefore("=", "key=value=x"), "key");
    EXPECT_EQ(StringAfter("=", "key=value=x"), "value=x");
    // Without the separator both functions return an empty string, while SplitAt below puts the
    // whole text into the first part.
    EXPECT_EQ(StringBefore("#", "key=value"), "");
    EXPECT_EQ(StringAfter("#", "key=value"), "");
    EXPECT_EQ(StringLeft(3, "abcdef"), "abc");
    EXPECT_EQ(StringLeft(10, "ab"), "ab");
    EXPECT_EQ(StringLeft(-1, "ab"), "");
    EXPECT_EQ(StringFrom("abcdef", 2), "cdef");
    EXPECT_EQ(StringFrom("abcdef", -1), "");
    EXPECT_EQ(StringFrom("abcdef", 9), "");
    EXPECT_EQ(StringFrom(std::string("ab\0cd", 5), 1), "b"); // up to a 0 character

    std::string before = "x", after = "y";
    SplitAt(" ", "move north now", before, after);
    EXPECT_EQ(before, "move");
    EXPECT_EQ(after, "north now");
    SplitAt(";", "whole", before, after);
    EXPECT_EQ(before, "whole");
    EXPECT_EQ(after, "");
    // Writing the first part to self before taking the second from it would lose the b.
    std::string self = "a:b";
    SplitAt(":", self, self, after); // the source may be one of the outputs
    EXPECT_EQ(self, "a");
    EXPECT_EQ(after, "b");
}

TEST(Strings, Searching)
{
    EXPECT_EQ(FindSubstring("abcabc", "bc"), 1);
    EXPECT_EQ(FindSubstring("abc", "x"), -1);
    EXPECT_EQ(FindLast("abcabc", "bc"), 4);
    // Matches may overlap: aa starts at 0, 1 and 2, and the last start counts.
    EXPECT_EQ(FindLast("aaaa", "aa"), 2);
    EXPECT_EQ(FindLast("abc", "x"), -1);
    EXPECT_TRUE(ContainsNoCase("The Dark Tower", "dARK"));
    EXPECT_FALSE(ContainsNoCase("The Dark Tower", "darkt"));

    const struct
    {
        // A number is an optional sign followed directly by a digit, whatever comes after. So
        // 12abc passes, while a leading blank or -.5 does not.
        const char* text;
        bool number;
    } numbers[] = {{"7", true},  {"-3", true},  {"+0", true},  {"12abc", true}, {"", false},
                   {"-", false}, {"+x", false}, {" 5", false}, {"-.5", false},  {"x1", false}};
    for (const auto& c : numbers)
        EXPECT_EQ(IsNumber(c.text), c.number) << '"' << c.text << '"';
    EXPECT_EQ(StringToInt("42x"), 42);
    EXPECT_EQ(StringToInt("x"), 0);
}

TEST(Strings, Changing)
{
    std::string s = "aXbXc";
    ReplaceAll(s, "X", "");
    EXPECT_EQ(s, "abc");
    s = "a     b"; // runs collapse whole because every search restarts at the front
    // A single pass from left to right would leave three of the five blanks; restarting takes them
    // down one at a time to one.
    ReplaceAll(s, "  ", " ");
    EXPECT_EQ(s, "a b");
    s = "a.b";
    ReplaceAll(s, ".", "..."); // a replacement holding its own pattern goes on after the inserted text
    EXPECT_EQ(s, "a...b");
    s = "xx";
    // Restarting at the front would not end here, since each inserted xy holds an x again.
    ReplaceAll(s, "x", "xy");
    EXPECT_EQ(s, "xyxy");
    std::u16string w = u"1, 2, 3";
    ReplaceAllWide(w, u", ", u"/");
    EXPECT_EQ(w, u"1/2/3");

    // The last backslash has no n after it, so it stays as it is.
    s = "a\\nbc\\";
    UnescapeNewlines(s);
    EXPECT_EQ(s, "a\nbc\\");
    w = u"x\\ny";
    UnescapeNewlinesWide(w);
    EXPECT_EQ(w, u"x\ny");

    s = "MiXeD \xC9";
    ToLower(s);
    EXPECT_EQ(s, "mixed \xC9"); // A to Z only
    // The second argument is the index of the one character to raise; 99 lies past the end and
    // changes nothing.
    ToUpper(s, 1);
    EXPECT_EQ(s, "mIxed \xC9");
    ToUpper(s, 99);
    EXPECT_EQ(s, "mIxed \xC9");
    ToUpper(s);
    EXPECT_EQ(s, "MIXED \xC9");

    s = "dir\\sub\\file";
    ReplaceChar(s, '\\', '/');
    EXPECT_EQ(s, "dir/sub/file");
    PrependString(s, "Assets/");
    EXPECT_EQ(s, "Assets/dir/sub/file");
}

TEST(Strings, CompareAndHash)
{
    EXPECT_LT(CompareNoCase("apple", "BANANA"), 0);
    EXPECT_GT(CompareNoCase("b", "A"), 0);
    EXPECT_LT(CompareNoCase("ab", "abc"), 0);
    EXPECT_NE(CompareNoCase("\xE9", "\xC9"), 0); // no folding beyond A to Z
    EXPECT_EQ(CompareNoCaseCStr("Listener", "LISTENER"), 0);
    // A null pointer is accepted and compares as different from text.
    EXPECT_NE(CompareNoCaseCStr("x", nullptr), 0);

    // The hash is the plain sum of the character codes, 97 + 98 = 195, so the order of the letters
    // does not matter.
    EXPECT_EQ(StringHash("ab"), 'a' + 'b');
    EXPECT_EQ(StringHash("ab"), StringHash("ba"));
    // As a signed character 0x80 is -128, and adding 1 gives -127.
    EXPECT_EQ(StringHash("\x80\x01"), -127); // codes above 127 count negative
    EXPECT_NE(StringHash("Name"), StringHash("name"));
    EXPECT_EQ(StringHashNoCase("Name"), StringHashNoCase("nAME"));
    NoCaseLess less;
    EXPECT_FALSE(less("KEY", "key"));
    // Plain byte order would put B (66) before a (97); ignoring case reverses that.
    EXPECT_TRUE(less("a", "B"));
}

// Short results and long ones take different paths: every length gives the whole text, and the string
// holds little more than it.
TEST(Strings, FormattingKeepsEveryLengthWhole)
{
    // The %d adds one digit, so each result is one longer than the length listed: 511 gives 512,
    // and 16382 gives 16383, which must still come out uncut.
    for (size_t length : {0u, 1u, 15u, 16u, 510u, 511u, 512u, 513u, 4000u, 16382u})
    {
        SCOPED_TRACE(length);
        const std::string text(length, 'k');
        std::string out = FormatString("%s%d", text.c_str(), 9);
        EXPECT_EQ(out, text + "9");
        // This keeps a short result from holding on to a large work buffer: 2 characters may
        // reserve at most 32, and 4001 at most 8002.
        EXPECT_LE(out.capacity(), std::max<size_t>(out.size() * 2, 32));
    }
    // A zero written by %c counts as text, so the result is three characters long and does not end
    // after the a.
    std::string withZero = FormatString("a%cb", '\0');
    EXPECT_EQ(withZero, std::string("a\0b", 3));
}

TEST(Strings, NameHashAgreesWithCompareNoCase)
{
    // Every pair of single bytes other than zero, at each place of a word and in the tail.
    for (int a = 1; a < 256; ++a)
        for (int b = 1; b < 256; ++b)
            for (size_t at : {0u, 5u, 9u})
            {
                // In a 12-byte name, places 0 and 5 fall in the first eight-byte word and place 9
                // in the four-byte tail.
                std::string x(12, 'm');
                std::string y(12, 'm');
                x[at] = char(a);
                y[at] = char(b);
                bool same = CompareNoCase(x, y) == 0;
                ASSERT_EQ(NoCaseEqual()(x, y), same) << a << " " << b << " at " << at;
                // Equal names must hash alike. The reverse is not asked for, since different names
                // may share a hash.
                if (same)
                {
                    ASSERT_EQ(NoCaseHash()(x), NoCaseHash()(y)) << a << " " << b;
                }
            }
    EXPECT_FALSE(NoCaseEqual()("abc", "abcd"));
    // CompareNoCase ends a name at a zero byte; lookups cut the text there first.
    EXPECT_EQ(TextBeforeZero(std::string_view("ab\0x", 4)), "ab");
    EXPECT_EQ(TextBeforeZero("abc"), "abc");
    EXPECT_EQ(TextBeforeZero(""), "");

    // Paths that the character sum lumps together spread over distinct hashes.
    std::vector<size_t> hashes;
    // The running item number makes every path different, so a repeated value can come only from a
    // hash collision.
    for (int i = 0; i < 100000; ++i)
        hashes.push_back(NameHashNoCase("Assets/Textures/Set" + std::to_string(i % 37) + "/item" +
                                        std::to_string(i) + ".tga"));
    // std::unique drops just neighbouring repeats, so the hashes have to be sorted first.
    std::sort(hashes.begin(), hashes.end());
    EXPECT_EQ(std::unique(hashes.begin(), hashes.end()) - hashes.begin(), 100000);
}

// The word-at-a-time hash and compare read a text's last bytes in one load; a byte at a time gives the
// same hash (tables keep their orders) and the same answers, at every length and case of the tail.
TEST(Strings, NameHashAndCompareReadTailsAsBytes)
{
    // The reference hash, built one byte at a time. Tables keep their orders only while the fast
    // version gives these same values, so a change to either one must show up here.
    auto bytewise = [](std::string_view s)
    {
        constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
        // Mixing in the length separates names whose padded words match: bytes missing from the
        // last word end up as 0x20, so "a" and "a" with a blank after it would otherwise hash
        // alike.
        uint64_t h = 0xCBF29CE484222325ull ^ s.size();
        for (size_t i = 0; i < s.size(); i += 8)
        {
            uint64_t w = 0;
            // The first byte goes lowest, so "AB" becomes 0x4241.
            for (size_t k = 0; k < 8 && i + k < s.size(); ++k)
                w |= uint64_t(static_cast<unsigned char>(s[i + k])) << (8 * k);
            // Setting bit 0x20 in each byte folds A (0x41) onto a (0x61). It also joins a few
            // other pairs, such as @ and the backquote, which costs a collision but no wrong
            // match, as the compare decides equality.
            h = (h ^ (w | 0x2020202020202020ull)) * kMultiplier;
            h ^= h >> 29;
        }
        h *= kMultiplier;
        return size_t(h ^ (h >> 32));
    };
    const std::string text = "Assets/Textures/SET12/Item\xE9-345.TGA";
    // The 35 bytes give prefixes of every length from 0 to 35, so the tail after the last full
    // word takes each size from 0 to 7.
    for (size_t length = 0; length <= text.size(); ++length)
    {
        const std::string_view name(text.data(), length);
        ASSERT_EQ(NameHashNoCase(name), bytewise(name)) << length;
        std::string lower(name);
        // std::tolower needs a value in the unsigned char range; a plain char holding 0xE9 can be
        // negative.
        for (char& c : lower)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_TRUE(EqualsNoCase(name, lower)) << length;
        if (length > 0)
        {
            std::string changed(lower);
            // Just the last byte differs, so a compare that stopped short of the tail's end would
            // fail here. The q and r choice makes sure the byte really changes.
            changed.back() = changed.back() == 'q' ? 'r' : 'q';
            EXPECT_FALSE(EqualsNoCase(name, changed)) << length;
        }
    }
}

TEST(Strings, FormattingCutsAtBuffer)
{
    // Longer than either format buffer, so each use below is cut to the buffer size less one.
    const std::string longText(20000, 'x');
    EXPECT_EQ(FormatString("%s", longText.c_str()).size(), size_t(kFormatStringBuffer - 1));

    std::string target = "old";
    FormatStringAssign(target, "%d/%s", 3, "z");
    EXPECT_EQ(target, "3/z");
    FormatStringAssign(target, "%s", longText.c_str());
    EXPECT_EQ(target.size(), size_t(kFormatSmallBuffer - 1));

    target = "mid";
    AppendFormat(target, "[%02d]", 5);
    InsertFormat(target, "%c:", 'A');
    EXPECT_EQ(target, "A:mid[05]");
    // The limit applies to the added piece and not to the whole string: the nine characters of
    // A:mid[05] stay in front of the cut text.
    AppendFormat(target, "%s", longText.c_str());
    EXPECT_EQ(target.size(), 9 + size_t(kFormatSmallBuffer - 1));

    EXPECT_EQ(FormatWide("%s %d", "\xE9t\xE9", 2), std::u16string(u"\u00E9t\u00E9 2"));
}

TEST(Strings, WideConversion)
{
    const struct
    {
        // The bytes FF FE in front select UTF-16 with the low byte first, so 41 01 gives U+0141.
        // Without both of them each byte is one character, and a lone FF gives U+00FF. Texts with
        // zero bytes need their length spelled out.
        std::string bytes;
        std::u16string text;
    } decodes[] = {
        {std::string("\xFF\xFE"
                     "A\0B\0",
                     6),
         u"AB"},
        {"AB", u"AB"},
        {"\xFF\xFE", u""},
        {std::string("\xFF\xFE"
                     "A\0B",
                     5),
         u"A"}, // an odd last byte is ignored
        {std::string("\xFF\xFE\x41\x01", 4), u"\u0141"},
        {"\xFF", u"\u00FF"},
        {"", u""},
    };
    for (const auto& c : decodes)
    {
        // The old text shows that the output is replaced, even when nothing is decoded.
        std::u16string out = u"stale";
        DecodeUtf16OrAnsi(out, reinterpret_cast<const unsigned char*>(c.bytes.data()), int(c.bytes.size()));
        EXPECT_EQ(out, c.text) << c.bytes.size() << " bytes";
    }

    std::string narrow;
    // Narrowing keeps the low byte of each unit, so U+0141 becomes 0x41.
    NarrowString(narrow, u"\u0141\u00E9");
    EXPECT_EQ(narrow, "\x41\xE9");
    std::u16string wide;
    WidenString(wide, "\xE9z", 2);
    EXPECT_EQ(wide, u"\u00E9z");
    EXPECT_EQ(Narrow(Widen("round \xFF trip")), "round \xFF trip");

    wide = u"ab";
    ResizeWide(wide, 4);
    EXPECT_EQ(wide, std::u16string(u"ab\0\0", 4));
    ResizeWide(wide, 1);
    EXPECT_EQ(wide, u"a");
    EXPECT_EQ(FindWide(u"hello", u"llo"), 2);
    EXPECT_EQ(FindWide(u"hello", u"x"), -1);
}

TEST(Strings, FileNames)
{
    const struct
    {
        const char* path;
        // The offset is added to the position of the dot: in dir/file.tga the dot is at 8, and
        // offset 1 points at the t. The first dot after the last slash counts, and without one the
        // result is -1 whatever the offset.
        int offset;
        int position;
    } extensions[] = {{"dir.x/file", 0, -1}, {"dir/file.tga", 1, 9}, {"dir/file.tga", 0, 8},
                      {"a/b.tar.gz", 1, 4},  {"plain", 0, -1},       {"x.y", 0, 1}};
    for (const auto& c : extensions)
        EXPECT_EQ(FindExtension(c.path, c.offset), c.position) << c.path;

    std::string path = "map.TGA";
    // The extension is compared without case, so TGA already counts as tga and nothing is added.
    EnsureExtension(path, "tga");
    EXPECT_EQ(path, "map.TGA");
    path = "map";
    EnsureExtension(path, "tga");
    EXPECT_EQ(path, "map.tga");
    EXPECT_TRUE(HasExtension("a/b.tar.gz", "TAR.GZ"));
    EXPECT_FALSE(HasExtension("a/b.tar.gz", "gz"));
    EXPECT_FALSE(HasExtension("dir.x/file", "x"));
    // Everything from the first dot of the file name goes, here .old.msh, while the dot in the
    // directory name is left alone.
    path = "dir.v2/model.old.msh";
    ReplaceExtension(path, "dds");
    EXPECT_EQ(path, "dir.v2/model.dds");
    RemoveExtension(path);
    EXPECT_EQ(path, "dir.v2/model");
    RemoveExtension(path);
    EXPECT_EQ(path, "dir.v2/model");
}

TEST(Strings, Files)
{
    // The process id keeps test runs at the same time from using one file.
    const std::string path = testing::TempDir() + "strings_test_" + std::to_string(getpid()) + ".bin";
    // The length is given because the zero byte would otherwise end the content after four bytes.
    const std::string content("data\0more", 9);
    FILE* f = OpenFile(path, "wb");
    ASSERT_NE(f, nullptr);
    fwrite(content.data(), 1, content.size(), f);
    fclose(f);

    std::vector<char> buffer;
    EXPECT_EQ(ReadWholeFile(path, buffer), 9);
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()), content);

    FileTime time;
    EXPECT_TRUE(GetFileTime(path, time));
    EXPECT_GT(time.year, 100); // years since 1900
    EXPECT_FALSE(FileTimeEarlier(time, time));

    EXPECT_TRUE(RemoveFile(path));
    EXPECT_FALSE(RemoveFile(path));
    // Filled beforehand to show that a failed read empties the buffer.
    buffer.assign(3, 'x');
    EXPECT_EQ(ReadWholeFile(path, buffer), 0);
    EXPECT_TRUE(buffer.empty());
    // A nonzero field shows that a failed call clears the old time.
    time.seconds = 7;
    EXPECT_FALSE(GetFileTime(path, time));
    EXPECT_EQ(time.seconds + time.minutes + time.hours + time.day + time.month + time.year, 0);

    f = OpenFile(path, "wb"); // an empty file reads as nothing
    ASSERT_NE(f, nullptr);
    fclose(f);
    EXPECT_EQ(ReadWholeFile(path, buffer), 0);
    EXPECT_TRUE(RemoveFile(path));
    EXPECT_EQ(ReadWholeFile(testing::TempDir(), buffer), 0); // a directory is not a file
}

TEST(Strings, FileTimeOrder)
{
    // Fields: seconds, minutes, hours, day, month, year; the year weighs most.
    const FileTime early{59, 59, 23, 31, 11, 100};
    const FileTime late{0, 0, 0, 1, 0, 101};
    EXPECT_TRUE(FileTimeEarlier(early, late));
    EXPECT_FALSE(FileTimeEarlier(late, early));
    FileTime second = early;
    second.seconds = 58;
    EXPECT_TRUE(FileTimeEarlier(second, early));
}
