// Free functions on 8-bit strings (names, keys, paths), wide UTF-16 strings (display text),
// printf-style formatting and small file helpers. Positions are 0-based; -1 means none.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

// Substrings and searching.
std::string StringLeft(int n, const std::string& s);
std::string StringBefore(const std::string& separator, const std::string& s);
std::string StringAfter(const std::string& separator, const std::string& s);
std::string StringFrom(const std::string& s, int pos);
void SplitAt(const std::string& separator, const std::string& s, std::string& before, std::string& after);
int FindSubstring(const std::string& s, const std::string& sub);
int FindLast(const std::string& s, const std::string& sub);
bool ContainsNoCase(const std::string& s, const std::string& sub);
bool IsNumber(const std::string& s);
int StringToInt(const std::string& s);

// Changing strings in place.
void ToLower(std::string& s, int pos = -1);
void ToUpper(std::string& s, int pos = -1);
void ReplaceChar(std::string& s, char from, char to);
void ReplaceAll(std::string& s, const std::string& from, const std::string& to);
void ReplaceAllWide(std::u16string& s, const std::u16string& from, const std::u16string& to);
void UnescapeNewlines(std::string& s);
void UnescapeNewlinesWide(std::u16string& s);
void PrependString(std::string& s, const std::string& prefix);

// Comparing and hashing. Case folding acts on A to Z only.
int CompareNoCase(const std::string& a, const std::string& b);
int CompareNoCaseCStr(const std::string& s, const char* c);
int StringHash(const std::string& s);
int StringHashNoCase(std::string_view s);

// Tables keyed by name without case hash with NameHashNoCase: a real hash (eight case-folded bytes at
// a time, multiplied and mixed) where StringHashNoCase's sum gives few distinct values. Names equal
// by EqualsNoCase (the same length, A to Z folded) hash alike. CompareNoCase stops at a zero byte;
// these read the whole text, so a table whose names hold no zero byte looks up TextBeforeZero(name).
namespace strings_detail
{
constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kHigh = 0x8080808080808080ull;

// Up to eight bytes from p as one little-endian word; bytes past n are zero.
inline uint64_t LoadWord(const char* p, size_t n)
{
    uint64_t w = 0;
    if (n >= 8)
        std::memcpy(&w, p, 8);
    else
        for (size_t i = 0; i < n; ++i)
            w |= uint64_t(static_cast<unsigned char>(p[i])) << (8 * i);
    return w;
}

// The last n (1 to 7) bytes of a text of at least eight, as LoadWord(p, n) makes them: one load of
// the eight bytes ending there, shifted down, in place of a byte at a time.
inline uint64_t LoadTail(const char* p, size_t n)
{
    uint64_t w = 0;
    std::memcpy(&w, p + n - 8, 8);
    return w >> (8 * (8 - n));
}

// A to Z of eight bytes at once made a to z; bytes from 0x80 up stay as they are.
inline uint64_t LowerWord(uint64_t w)
{
    uint64_t low7 = w & ~kHigh;
    uint64_t fromA = low7 + (0x80 - 'A') * kOnes;     // high bit set where the byte is 'A' or above
    uint64_t pastZ = low7 + (0x80 - 'Z' - 1) * kOnes; // high bit set where it is above 'Z'
    return w | ((fromA & ~pastZ & ~w & kHigh) >> 2);  // 0x80 >> 2 is the case bit 0x20
}
} // namespace strings_detail

inline size_t NameHashNoCase(std::string_view s)
{
    using namespace strings_detail;
    constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
    // Setting bit 0x20 of every byte folds A to Z onto a to z (and a few signs onto others, which the
    // compare tells apart), so names that differ in case hash alike at one operation a word.
    uint64_t h = 0xCBF29CE484222325ull ^ s.size();
    const size_t whole = s.size() & ~size_t(7);
    for (size_t i = 0; i < whole; i += 8)
    {
        h = (h ^ (LoadWord(s.data() + i, 8) | (kOnes * 0x20))) * kMultiplier;
        h ^= h >> 29;
    }
    if (const size_t rest = s.size() - whole; rest > 0)
    {
        const uint64_t w = whole > 0 ? LoadTail(s.data() + whole, rest) : LoadWord(s.data(), rest);
        h = (h ^ (w | (kOnes * 0x20))) * kMultiplier;
        h ^= h >> 29;
    }
    h *= kMultiplier;
    return size_t(h ^ (h >> 32));
}

inline bool EqualsNoCase(std::string_view a, std::string_view b)
{
    using namespace strings_detail;
    if (a.size() != b.size())
        return false;
    const size_t whole = a.size() & ~size_t(7);
    for (size_t i = 0; i < whole; i += 8)
    {
        uint64_t wa = LoadWord(a.data() + i, 8);
        uint64_t wb = LoadWord(b.data() + i, 8);
        if (wa != wb && LowerWord(wa) != LowerWord(wb))
            return false;
    }
    if (const size_t rest = a.size() - whole; rest > 0)
    {
        const bool overlap = whole > 0;
        uint64_t wa = overlap ? LoadTail(a.data() + whole, rest) : LoadWord(a.data(), rest);
        uint64_t wb = overlap ? LoadTail(b.data() + whole, rest) : LoadWord(b.data(), rest);
        if (wa != wb && LowerWord(wa) != LowerWord(wb))
            return false;
    }
    return true;
}

// The text up to its first zero byte, where CompareNoCase stops.
std::string_view TextBeforeZero(std::string_view s);

// Functor forms for containers keyed by name without case.
// Transparent for C strings: a lookup by a literal name builds no string.
struct NoCaseLess
{
    using is_transparent = void;
    bool operator()(const std::string& a, const std::string& b) const { return CompareNoCase(a, b) < 0; }
    bool operator()(const std::string& a, const char* b) const { return CompareNoCaseCStr(a, b) < 0; }
    bool operator()(const char* a, const std::string& b) const { return CompareNoCaseCStr(b, a) > 0; }
    bool operator()(const char* a, const char* b) const { return CompareNoCaseCStr(a ? a : "", b) < 0; }
};
struct NoCaseHash
{
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return NameHashNoCase(s); }
};
struct NoCaseEqual
{
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return EqualsNoCase(a, b); }
};
#ifdef __GLIBCXX__
// The hash reads every byte, so hashed containers keep it in their nodes rather than hash a stored key
// again while they walk a bucket.
template <> struct std::__is_fast_hash<NoCaseHash> : std::false_type
{
};
#endif

// Formatting (printf conventions). Results longer than the buffer sizes are cut.
constexpr int kFormatStringBuffer = 16384; // longest result of FormatString, terminator included
constexpr int kFormatSmallBuffer = 1024;   // the other formatting functions
std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
void FormatStringAssign(std::string& target, const char* format, ...) __attribute__((format(printf, 2, 3)));
void AppendFormat(std::string& target, const char* format, ...) __attribute__((format(printf, 2, 3)));
void InsertFormat(std::string& target, const char* format, ...) __attribute__((format(printf, 2, 3)));
std::u16string FormatWide(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Wide and 8-bit conversion: widening maps each byte to the code unit of the same value,
// narrowing keeps the low byte of each code unit.
void WidenString(std::u16string& out, const char* bytes, int count);
void NarrowString(std::string& out, const std::u16string& wide);
std::u16string Widen(const std::string& s);
std::string Narrow(const std::u16string& s);
void DecodeUtf16OrAnsi(std::u16string& out, const unsigned char* bytes, int count);
void ResizeWide(std::u16string& s, int n);
int FindWide(const std::u16string& s, const std::u16string& sub);

// Files and file names; separators are "/".
struct FileTime
{
    int seconds = 0;
    int minutes = 0;
    int hours = 0;
    int day = 0;   // day of month
    int month = 0; // 0 to 11
    int year = 0;  // years since 1900
};

// Reads the whole file; returns its length, 0 (and an empty buffer) when it cannot be read or is empty.
int ReadWholeFile(const std::string& path, std::vector<char>& out);
FILE* OpenFile(const std::string& path, const char* mode);
bool RemoveFile(const std::string& path);
bool GetFileTime(const std::string& path, FileTime& out);
bool FileTimeEarlier(const FileTime& a, const FileTime& b);
int FindExtension(const std::string& path, int offset);
void RemoveExtension(std::string& path);
void ReplaceExtension(std::string& path, const std::string& ext);
void EnsureExtension(std::string& path, const std::string& ext);
bool HasExtension(const std::string& path, const std::string& ext);
