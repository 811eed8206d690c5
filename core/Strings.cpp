/*
 * Provides stateless helpers for cutting, searching, changing, comparing, formatting and
 * converting strings, plus a few for files and their names. The printf-style functions pass their
 * arguments through VFormat, which applies the length limit. Replacement and unescaping are
 * templates, so that 8-bit and wide strings follow the same rules. The extension functions rest on
 * FindExtension, which decides where an extension begins. Failed searches give -1 or an empty
 * string.
 */
#include "core/Strings.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/stat.h>

namespace
{
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }
char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

// The result cut to bufferSize - 1 characters. Most results fit the stack buffer; a longer one is
// formatted a second time straight into a string of its own length.
std::string VFormat(int bufferSize, const char* format, va_list args)
{
    constexpr int kStackBytes = 512;
    char stack[kStackBytes];
    va_list again;
    // The first vsnprintf uses up args, so the second pass needs its own copy, taken before that
    // call.
    va_copy(again, args);
    int n = vsnprintf(stack, sizeof stack, format, args);
    if (n < 0)
        n = 0;
    // vsnprintf returns the full length even when it cut the text. With bufferSize 1024, a
    // 2000-character result gives length 1023, and a 600-character one stays 600.
    int length = n < bufferSize ? n : bufferSize - 1;
    if (length < kStackBytes)
    {
        va_end(again);
        return std::string(stack, size_t(length));
    }
    // The extra character leaves room for the terminator that vsnprintf writes; the resize below
    // drops it again.
    std::string out(size_t(length) + 1, '\0');
    vsnprintf(out.data(), out.size(), format, again);
    va_end(again);
    out.resize(size_t(length));
    return out;
}
} // namespace

std::string StringLeft(int n, const std::string& s)
{
    // Without this test a negative n would convert to a huge size_t and return the whole string.
    // An n beyond the end does return all of s, as substr stops there.
    if (n <= 0)
        return std::string();
    return s.substr(0, size_t(n));
}

// Cuts at the first separator: "=" in "key=a=b" gives "key". The result is empty both when the
// separator is missing and when s starts with it.
std::string StringBefore(const std::string& separator, const std::string& s)
{
    size_t p = s.find(separator);
    return p == std::string::npos ? std::string() : s.substr(0, p);
}

// Also cuts at the first separator, so "=" in "key=a=b" gives "a=b", later separators included.
std::string StringAfter(const std::string& separator, const std::string& s)
{
    size_t p = s.find(separator);
    return p == std::string::npos ? std::string() : s.substr(p + separator.size());
}

std::string StringFrom(const std::string& s, int pos)
{
    if (pos < 0 || size_t(pos) >= s.size())
        return std::string();
    // The rest ends at its first zero byte, as it would for a C string, even if s holds more after
    // it.
    std::string rest = s.substr(size_t(pos));
    size_t zero = rest.find('\0');
    if (zero != std::string::npos)
        rest.resize(zero);
    return rest;
}

// Unlike StringBefore, a missing separator puts the whole of s in before and leaves after empty.
void SplitAt(const std::string& separator, const std::string& s, std::string& before, std::string& after)
{
    size_t p = s.find(separator);
    if (p == std::string::npos)
    {
        before = s;
        after.clear();
        return;
    }
    // Both halves are taken out before either output is written, so before or after may be the
    // same object as s.
    std::string b = s.substr(0, p);
    std::string a = s.substr(p + separator.size());
    before = std::move(b);
    after = std::move(a);
}

int FindSubstring(const std::string& s, const std::string& sub)
{
    size_t p = s.find(sub);
    return p == std::string::npos ? -1 : int(p);
}

int FindLast(const std::string& s, const std::string& sub)
{
    int last = -1;
    size_t from = 0;
    while (from <= s.size())
    {
        size_t p = s.find(sub, from);
        if (p == std::string::npos)
            break;
        last = int(p);
        // Stepping one character rather than the length of sub also finds overlapping matches:
        // "aa" in "aaa" gives 1. An empty sub matches at every position, so the result is then the
        // length of s.
        from = p + 1;
    }
    return last;
}

// Folds copies of both texts, so the arguments stay unchanged. An empty sub is found in any
// string.
bool ContainsNoCase(const std::string& s, const std::string& sub)
{
    std::string a = s, b = sub;
    ToLower(a);
    ToLower(b);
    return a.find(b) != std::string::npos;
}

// Tests how the text begins, not all of it: "12abc" and "-5" pass, while "-", ".5" and " 5" do
// not. This matches StringToInt, which reads the leading digits and ignores what follows.
bool IsNumber(const std::string& s)
{
    if (s.empty())
        return false;
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (digit(s[0]))
        return true;
    return s.size() >= 2 && (s[0] == '-' || s[0] == '+') && digit(s[1]);
}

int StringToInt(const std::string& s) { return atoi(s.c_str()); }

// A negative pos folds the whole string; otherwise the one character at pos is folded, and a pos
// past the end changes nothing. ToUpper works the same way.
void ToLower(std::string& s, int pos)
{
    if (pos >= 0)
    {
        if (size_t(pos) < s.size())
            s[size_t(pos)] = LowerAscii(s[size_t(pos)]);
        return;
    }
    for (char& c : s)
        c = LowerAscii(c);
}

void ToUpper(std::string& s, int pos)
{
    if (pos >= 0)
    {
        if (size_t(pos) < s.size())
            s[size_t(pos)] = UpperAscii(s[size_t(pos)]);
        return;
    }
    for (char& c : s)
        c = UpperAscii(c);
}

void ReplaceChar(std::string& s, char from, char to)
{
    for (char& c : s)
        if (c == from)
            c = to;
}

// Two examples show the two ways of searching. Replacing "aa" by "a" in "aaaa" restarts each time
// and ends at "a". Replacing "a" by "aa" in "aba" skips each inserted text and gives "aabaa".
template <typename S> static void ReplaceAllImpl(S& s, const S& from, const S& to)
{
    // An empty pattern matches everywhere, so the loop below would never run out of matches.
    if (from.empty())
        return;
    // Every search restarts at the front, so runs collapse whole; a replacement that holds its own
    // pattern would never end that way, so its searches go on after the inserted text instead.
    const bool resumeAfter = to.find(from) != S::npos;
    size_t from_pos = 0;
    for (;;)
    {
        size_t p = s.find(from, resumeAfter ? from_pos : 0);
        if (p == S::npos)
            return;
        s.erase(p, from.size());
        if (!to.empty())
            s.insert(p, to);
        from_pos = p + to.size();
    }
}

void ReplaceAll(std::string& s, const std::string& from, const std::string& to) { ReplaceAllImpl(s, from, to); }

void ReplaceAllWide(std::u16string& s, const std::u16string& from, const std::u16string& to)
{
    ReplaceAllImpl(s, from, to);
}

template <typename S> static void UnescapeImpl(S& s)
{
    // Built from the string's own character type so that one template serves both widths; the
    // closing 0 ends it for find.
    const typename S::value_type escape[] = {'\\', 'n', 0};
    if (s.find(escape) == S::npos)
        return; // nothing to turn, and no copy
    S out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i)
    {
        // The length test keeps a lone backslash at the end as it is. A backslash has no escape of
        // its own: two of them before an n become one backslash and a line feed.
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n')
        {
            out.push_back('\n');
            ++i;
        }
        else
            out.push_back(s[i]);
    }
    s = std::move(out);
}

void UnescapeNewlines(std::string& s) { UnescapeImpl(s); }
void UnescapeNewlinesWide(std::u16string& s) { UnescapeImpl(s); }
void PrependString(std::string& s, const std::string& prefix) { s.insert(0, prefix); }

// Our own loop rather than strcasecmp, which folds by the current locale: names fold A to Z only.
static int CompareNoCaseRaw(const char* a, const char* b)
{
    for (;; ++a, ++b)
    {
        // Going through unsigned char makes bytes from 0x80 up sort after ASCII whether or not
        // char is signed. The result is the difference of the first unequal pair, so its sign
        // gives the order.
        int ca = static_cast<unsigned char>(LowerAscii(*a));
        int cb = static_cast<unsigned char>(LowerAscii(*b));
        if (ca != cb || ca == 0)
            return ca - cb;
    }
}

int CompareNoCase(const std::string& a, const std::string& b)
{
    return CompareNoCaseRaw(a.c_str(), b.c_str());
}
int CompareNoCaseCStr(const std::string& s, const char* c) { return CompareNoCaseRaw(s.c_str(), c ? c : ""); }

// A plain sum of the bytes, so order does not count: "ab" and "ba" both give 195. The signed char
// cast fixes the value of high bytes on every platform; 0xE9 adds -23.
int StringHash(const std::string& s)
{
    unsigned sum = 0; // unsigned so that overflow wraps without undefined behaviour
    for (char c : s)
        sum += unsigned(int(static_cast<signed char>(c)));
    return int(sum);
}

int StringHashNoCase(std::string_view s)
{
    unsigned sum = 0;
    for (char c : s)
        sum += unsigned(int(static_cast<signed char>(LowerAscii(c))));
    return int(sum);
}

// The view returned points into the same text as s and lives no longer than that text. An empty
// view may hold a null pointer, so memchr is not called for it.
std::string_view TextBeforeZero(std::string_view s)
{
    const void* zero = s.empty() ? nullptr : std::memchr(s.data(), 0, s.size());
    return zero ? s.substr(0, size_t(static_cast<const char*>(zero) - s.data())) : s;
}

std::string FormatString(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string out = VFormat(kFormatStringBuffer, format, args);
    va_end(args);
    return out;
}

// The result is complete before target changes, so target's own text may be among the arguments.
// The same holds for AppendFormat and InsertFormat.
void FormatStringAssign(std::string& target, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    target = VFormat(kFormatSmallBuffer, format, args);
    va_end(args);
}

void AppendFormat(std::string& target, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    target += VFormat(kFormatSmallBuffer, format, args);
    va_end(args);
}

void InsertFormat(std::string& target, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    target.insert(0, VFormat(kFormatSmallBuffer, format, args));
    va_end(args);
}

// Formatting happens in bytes, so the length limit applies before widening and each byte then
// becomes one code unit.
std::u16string FormatWide(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string narrow = VFormat(kFormatSmallBuffer, format, args);
    va_end(args);
    return Widen(narrow);
}

void WidenString(std::u16string& out, const char* bytes, int count)
{
    out.clear();
    if (!bytes || count <= 0)
        return;
    out.resize(size_t(count));
    // Without the unsigned char cast a signed 0xE9 would widen to 0xFFE9 instead of 0x00E9.
    for (int i = 0; i < count; ++i)
        out[size_t(i)] = char16_t(static_cast<unsigned char>(bytes[i]));
}

void NarrowString(std::string& out, const std::u16string& wide)
{
    out.resize(wide.size());
    for (size_t i = 0; i < wide.size(); ++i)
        out[i] = char(wide[i] & 0xFF);
}

std::u16string Widen(const std::string& s)
{
    std::u16string out;
    WidenString(out, s.data(), int(s.size()));
    return out;
}

std::string Narrow(const std::u16string& s)
{
    std::string out;
    NarrowString(out, s);
    return out;
}

void DecodeUtf16OrAnsi(std::u16string& out, const unsigned char* bytes, int count)
{
    out.clear();
    if (!bytes || count <= 0)
        return;
    // The bytes FF FE mark little-endian UTF-16. Text without them is widened byte by byte.
    if (count > 1 && bytes[0] == 0xFF && bytes[1] == 0xFE)
    {
        // The mark takes one unit and an odd last byte is dropped: 6 or 7 bytes give 2 units, and
        // the mark alone gives 0.
        int units = count / 2 - 1;
        out.resize(size_t(units));
        for (int i = 0; i < units; ++i)
            out[size_t(i)] = char16_t(bytes[2 + 2 * i] | (bytes[3 + 2 * i] << 8));
        return;
    }
    WidenString(out, reinterpret_cast<const char*>(bytes), count);
}

void ResizeWide(std::u16string& s, int n) { s.resize(size_t(n < 0 ? 0 : n), u'\0'); }

int FindWide(const std::u16string& s, const std::u16string& sub)
{
    size_t p = s.find(sub);
    return p == std::u16string::npos ? -1 : int(p);
}

int ReadWholeFile(const std::string& path, std::vector<char>& out)
{
    out.clear();
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return 0;
    // Starting at -1 sends a failed seek down the same path as an empty file. The upper limit
    // below keeps the length within the int returned.
    long length = -1;
    if (fseek(f, 0, SEEK_END) == 0)
        length = ftell(f);
    if (length <= 0 || length > 0x7FFFFFFFL || fseek(f, 0, SEEK_SET) != 0)
    {
        fclose(f);
        return 0;
    }
    out.resize(size_t(length));
    size_t got = fread(out.data(), 1, out.size(), f);
    fclose(f);
    // A short read counts as failure, so the caller never gets part of a file.
    if (got != out.size())
    {
        out.clear();
        return 0;
    }
    return int(length);
}

FILE* OpenFile(const std::string& path, const char* mode) { return fopen(path.c_str(), mode); }

bool RemoveFile(const std::string& path) { return remove(path.c_str()) == 0; }

// Gives the last modification in local time. The output is reset first, so a failure leaves all
// fields 0.
bool GetFileTime(const std::string& path, FileTime& out)
{
    out = FileTime();
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return false;
    struct tm local;
    if (!localtime_r(&st.st_mtime, &local))
        return false;
    out.seconds = local.tm_sec;
    out.minutes = local.tm_min;
    out.hours = local.tm_hour;
    out.day = local.tm_mday;
    out.month = local.tm_mon;
    out.year = local.tm_year;
    return true;
}

bool FileTimeEarlier(const FileTime& a, const FileTime& b)
{
    // Fields run from the most to the least significant, so the first difference decides. Equal
    // times give false both ways round.
    const int ka[] = {a.year, a.month, a.day, a.hours, a.minutes, a.seconds};
    const int kb[] = {b.year, b.month, b.day, b.hours, b.minutes, b.seconds};
    for (int i = 0; i < 6; ++i)
        if (ka[i] != kb[i])
            return ka[i] < kb[i];
    return false;
}

// The extension starts at the first dot after the last slash, so dots in folder names do not
// count. For "a.b/c.tar.gz" offset 0 gives 5, the dot, and offset 1 gives 6, the start of
// "tar.gz".
int FindExtension(const std::string& path, int offset)
{
    size_t slash = path.rfind('/');
    size_t from = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = path.find('.', from);
    if (dot == std::string::npos)
        return -1;
    return int(dot) + offset;
}

void RemoveExtension(std::string& path)
{
    int p = FindExtension(path, 0);
    if (p >= 0)
        path.resize(size_t(p));
}

// Here ext comes without its dot. "x.tar.gz" with "txt" becomes "x.txt", and a name without an
// extension simply gains one.
void ReplaceExtension(std::string& path, const std::string& ext)
{
    RemoveExtension(path);
    path += ".";
    path += ext;
}

// Compares everything after the first dot, without case: "c.tar.gz" has the extension "tar.gz",
// not "gz".
bool HasExtension(const std::string& path, const std::string& ext)
{
    int p = FindExtension(path, 1);
    if (p < 0)
        return false;
    return CompareNoCase(path.substr(size_t(p)), ext) == 0;
}

// Adds to the name rather than replacing: "a.txt" with "dat" becomes "a.txt.dat".
void EnsureExtension(std::string& path, const std::string& ext)
{
    if (!HasExtension(path, ext))
    {
        path += ".";
        path += ext;
    }
}
