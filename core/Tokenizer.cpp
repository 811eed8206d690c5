/*
 * Cuts text held in memory into tokens without copying it. SetText sets the start, size and
 * character width, and NextToken moves the cursor forward through blanks, comments and quotes; the
 * typed readers go through it and convert the token it returns. A quote or block comment still
 * open when a read stops at a line end is remembered for the next read, so the order of reads
 * matters.
 */
#include "core/Tokenizer.h"

#include "core/Strings.h"

#include <cstdlib>

namespace
{
constexpr int kLineFeed = 10;
constexpr int kCarriageReturn = 13;
constexpr int kBackslash = '\\';

// The double quote and the curved double quotes of the Windows-1252 code page.
bool IsQuote(int c)
{
    // Any of the three both opens and closes a string, so the two ends need not match.
    return c == '"' || c == 0x93 || c == 0x94;
}
bool IsBlank(int c)
{
    return c == ' ' || c == '\t';
}
bool IsLineEnd(int c)
{
    return c == kLineFeed || c == kCarriageReturn;
}
} // namespace

Tokenizer::Tokenizer(const void* data, int byteCount)
{
    SetText(data, byteCount);
}

void Tokenizer::SetText(const void* data, int byteCount)
{
    // This resets the state and turns wide off, so it has to come before the check for the mark.
    SetText8Bit(data, byteCount);
    if (size >= 2 && start[0] == 0xFF && start[1] == 0xFE)
    {
        wide = true;
        start += 2;
        cursor = start;
        size -= 2;
    }
}

void Tokenizer::SetText8Bit(const void* data, int byteCount)
{
    start = static_cast<const unsigned char*>(data);
    cursor = start;
    // Null data or a negative count becomes empty text, on which reads fail.
    size = start && byteCount > 0 ? byteCount : 0;
    inQuote = false;
    inBlockComment = false;
    m_endedInComment = false;
    m_openAt = nullptr;
    wide = false;
    byteSwapped = false;
}

bool Tokenizer::InText(const unsigned char* pos) const
{
    if (!start || !pos || pos < start)
        return false;
    // The whole character has to fit: in UTF-16 text of 5 bytes, offset 4 is outside.
    return pos - start + Step() <= size;
}

bool Tokenizer::AtEnd() const
{
    if (!start || !cursor || cursor < start)
        return true;
    long offset = long(cursor - start);
    if (offset >= size)
        return true;
    // A lone last byte is no character; without this test it would be read as a zero.
    if (wide && size - offset < 2)
        return true;
    return IsEndMark(cursor);
}

bool Tokenizer::IsEndMark(const unsigned char* pos) const
{
    // A byte FF ends 8-bit text wherever it stands; UTF-16 text ends only at the unit FFFF, since
    // U+00FF and every unit with a low byte FF are real characters.
    if (!wide)
        return InText(pos) && *pos == 0xFF;
    return InText(pos) && CharAt(pos) == 0xFFFF;
}

int Tokenizer::CharAt(const unsigned char* pos) const
{
    if (!InText(pos))
        return 0;
    if (!wide)
        return pos[0];
    // The bytes 41 00 give 0x0041, or 0x4100 when byteSwapped is set.
    return byteSwapped ? (pos[0] << 8) | pos[1] : pos[0] | (pos[1] << 8);
}

int Tokenizer::NextChar() const
{
    return cursor ? CharAt(cursor + Step()) : 0;
}

int Tokenizer::PrevChar() const
{
    if (!cursor || !start || cursor - start < Step())
        return 0;
    return CharAt(cursor - Step());
}

bool Tokenizer::NextToken(std::u16string& out, bool crossLines)
{
    out.clear();
    if (!start || AtEnd())
        return false;

    const int step = Step();
    // A read that stopped at a line end inside a quote leaves inQuote set; this one then resumes
    // the string and must drop its escapes too.
    const bool continuesQuote = inQuote;
    // begin and end bound the token. Both move over skipped characters, while only end moves over
    // token characters: for "  ab c" begin stops at 2 and end at 4, and the cursor goes to 5,
    // behind the blank.
    const unsigned char* begin = cursor;
    const unsigned char* end = cursor;
    const unsigned char* blockOpen = nullptr;
    bool inToken = false;
    bool lineComment = false;
    bool blockComment = inBlockComment;
    bool quoted = false;
    inBlockComment = false;

    while (!AtEnd())
    {
        const int c = CharAt(cursor);
        const bool hasNext = InText(cursor + step) && !IsEndMark(cursor + step);
        const int next = hasNext ? CharAt(cursor + step) : 0;

        if (!lineComment && !blockComment && !inQuote && c == '/' && hasNext && (next == '/' || next == '*'))
        {
            if (inToken)
                break; // the comment ends the token; the cursor stays on the "/"
            if (next == '/')
                lineComment = true;
            else
            {
                blockComment = true;
                blockOpen = cursor;
                m_openAt = cursor;
            }
        }

        if (inQuote && c == kBackslash && hasNext && IsQuote(next))
        {
            // An escaped quote: both characters stay in the token.
            inToken = true;
            cursor += 2 * step;
            end += 2 * step;
            continue;
        }

        if (IsLineEnd(c))
        {
            // A token never spans lines. The cursor stays on the line end, so further reads within
            // the line fail until one crosses it.
            if (!crossLines || inToken)
            {
                inBlockComment = blockComment;
                break;
            }
            lineComment = false;
            begin += step;
        }
        else if (lineComment)
            begin += step;
        else if (blockComment)
        {
            begin += step;
            if (c == '/' && cursor != blockOpen && PrevChar() == '*')
                blockComment = false;
        }
        else if (IsQuote(c))
        {
            if (inQuote)
            {
                inQuote = false;
                cursor += step; // the closing quote is not part of the token
                break;
            }
            if (inToken)
                break; // a quote inside a bare word starts the next token
            inQuote = true;
            quoted = true;
            m_openAt = cursor;
            begin += step;
        }
        else if (IsBlank(c) && !inQuote)
        {
            if (inToken)
            {
                cursor += step;
                break;
            }
            begin += step;
        }
        else
            inToken = true;

        cursor += step;
        end += step;
    }

    m_endedInComment = blockComment && AtEnd();
    // Nothing was collected. An opened quote still counts as a token, which is how an empty quoted
    // string differs from no token.
    if (end <= begin)
        return quoted;

    const bool escapes = quoted || continuesQuote;
    out.reserve(size_t((end - begin) / step));
    for (const unsigned char* p = begin; p < end; p += step)
    {
        const int c = CharAt(p);
        // Only the backslash is dropped; the quote behind it is copied in the next round, so a\"b
        // inside quotes yields a"b.
        if (escapes && c == kBackslash && p + step < end && IsQuote(CharAt(p + step)))
            continue;
        out.push_back(char16_t(c));
    }
    return true;
}

bool Tokenizer::ReadToken(std::string& out, bool crossLines)
{
    std::u16string token;
    bool read = NextToken(token, crossLines);
    NarrowString(out, token);
    return read;
}

std::string Tokenizer::ReadString(bool crossLines)
{
    std::string out;
    ReadToken(out, crossLines);
    return out;
}

std::u16string Tokenizer::ReadWideString()
{
    std::u16string out;
    NextToken(out, false);
    return out;
}

bool Tokenizer::ReadInt(int& out, bool crossLines)
{
    std::string token;
    if (!ReadToken(token, crossLines))
        return false;
    out = atoi(token.c_str());
    return true;
}

bool Tokenizer::ReadFloat(float& out, bool crossLines)
{
    std::string token;
    if (!ReadToken(token, crossLines))
        return false;
    out = float(atof(token.c_str()));
    return true;
}

bool Tokenizer::ReadBool(bool& out)
{
    int value = 0;
    if (!ReadInt(value, false))
        return false;
    out = value != 0;
    return true;
}

int Tokenizer::ReadIntOrZero(bool crossLines)
{
    int value = 0;
    // A failed read leaves value at its initial 0.
    ReadInt(value, crossLines);
    return value;
}

float Tokenizer::ReadFloatOrZero(bool crossLines)
{
    float value = 0.0f;
    ReadFloat(value, crossLines);
    return value;
}

bool Tokenizer::ReadBoolValue()
{
    bool value = false;
    ReadBool(value);
    return value;
}

bool Tokenizer::Expect(const std::string& word)
{
    std::string token;
    // The token is consumed even when it does not match.
    return ReadToken(token, true) && CompareNoCase(token, word) == 0;
}

void Tokenizer::ReadVec2(float& x, float& y)
{
    // One read per statement fixes the order. With "1.5" alone on the line, x is 1.5 and y is 0.
    x = ReadFloatOrZero(false);
    y = ReadFloatOrZero(false);
}

void Tokenizer::ReadVec3(float& x, float& y, float& z)
{
    x = ReadFloatOrZero(false);
    y = ReadFloatOrZero(false);
    z = ReadFloatOrZero(false);
}

Vec2 Tokenizer::ReadVec2()
{
    Vec2 v;
    ReadVec2(v.x, v.y);
    return v;
}

Vec3 Tokenizer::ReadVec3()
{
    Vec3 v;
    ReadVec3(v.x, v.y, v.z);
    return v;
}

Vec2 ParseVec2FromString(const std::string& text)
{
    Vec2 v;
    ParseVec2FromString(text, v.x, v.y);
    return v;
}

void ParseVec2FromString(const std::string& text, float& x, float& y)
{
    Tokenizer tokenizer;
    // Text beginning with the bytes FF FE is not taken as UTF-16 here.
    tokenizer.SetText8Bit(text.data(), int(text.size()));
    tokenizer.ReadVec2(x, y);
}
