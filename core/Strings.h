// Free functions on 8-bit strings (names, keys, paths), wide UTF-16 strings (display text),
// printf-style formatting and small file helpers. Positions are 0-based; -1 means none.
#pragma once

#include <cstdio>
#include <string>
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
int StringHashNoCase(const std::string& s);

// Functor forms for containers keyed by name without case.
struct NoCaseLess
{
    bool operator()(const std::string& a, const std::string& b) const { return CompareNoCase(a, b) < 0; }
};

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
