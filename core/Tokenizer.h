// The one reader of every text file: tokens, numbers and quoted strings pulled from text held in
// memory, 8-bit or UTF-16. What the tokens mean is the reader's business.
#pragma once

#include "core/math/Vec2.h"
#include "core/math/Vec3.h"

#include <string>

class Tokenizer
{
public:
    Tokenizer() = default;
    // Same as SetText.
    Tokenizer(const void* data, int byteCount);

    // Points the tokenizer at the data; a leading FF FE (UTF-16 little-endian mark) selects wide text
    // and is skipped. The data must outlive the reads.
    void SetText(const void* data, int byteCount);
    // Points the tokenizer at 8-bit text without looking for a byte-order mark.
    void SetText8Bit(const void* data, int byteCount);

    // Reads the next token. With crossLines, line ends count as blanks; without, a token must start on
    // the current line and a line end before it fails the read without consuming the line end.
    // True when a token was read, also an empty quoted one. A failed read leaves out empty.
    bool NextToken(std::u16string& out, bool crossLines);
    // NextToken narrowed to 8 bits (low byte of each code unit).
    bool ReadToken(std::string& out, bool crossLines);
    // The token, or "" when none.
    std::string ReadString(bool crossLines);
    // The token as wide text, or ""; reads within the current line.
    std::u16string ReadWideString();

    // True when a token was read; the value is atoi / atof of it (0 for an empty token).
    // A failed read leaves out unchanged.
    bool ReadInt(int& out, bool crossLines);
    bool ReadFloat(float& out, bool crossLines);
    // Within the current line; true is any token whose atoi is not 0.
    bool ReadBool(bool& out);
    int ReadIntOrZero(bool crossLines);
    float ReadFloatOrZero(bool crossLines);
    bool ReadBoolValue();

    // Reads a token across lines; true when it equals word ignoring case.
    bool Expect(const std::string& word);

    // Two or three floats within the line, each 0 when missing.
    void ReadVec2(float& x, float& y);
    void ReadVec3(float& x, float& y, float& z);
    Vec2 ReadVec2();
    Vec3 ReadVec3();

    bool AtEnd() const;
    // The character (byte or 16-bit code unit) at a position, 0 outside the text.
    int CharAt(const unsigned char* pos) const;
    // The character one step after the cursor, and one step before it.
    int NextChar() const;
    int PrevChar() const;
    // Bytes from start to the cursor.
    int Offset() const { return start && cursor ? int(cursor - start) : 0; }
    // At the end of the text: a quoted string or a block comment was still open there.
    bool EndedInQuote() const { return AtEnd() && inQuote; }
    bool EndedInComment() const { return AtEnd() && m_endedInComment; }
    // Bytes from start to where the last quote or block comment opened; -1 for none.
    int OpenOffset() const { return start && m_openAt ? int(m_openAt - start) : -1; }

    const unsigned char* start = nullptr; // first character, behind a byte-order mark
    const unsigned char* cursor = nullptr;
    int size = 0;             // bytes of text from start
    bool inQuote = false;     // inside a quoted string; kept from one read to the next
    bool wide = false;        // UTF-16: a character is one 16-bit code unit
    bool byteSwapped = false; // UTF-16 code units stored big-endian

private:
    int Step() const { return wide ? 2 : 1; }
    bool InText(const unsigned char* pos) const;
    // The character at pos marks the end of the text (a byte FF, or in UTF-16 the unit FFFF).
    bool IsEndMark(const unsigned char* pos) const;

    // A block comment left open at a line end by a read within the line; the next read resumes it.
    bool inBlockComment = false;
    bool m_endedInComment = false;
    const unsigned char* m_openAt = nullptr;
};

// Two floats from "x y" text, read as Tokenizer::ReadVec2 reads them (8-bit, no byte-order mark).
void ParseVec2FromString(const std::string& text, float& x, float& y);
Vec2 ParseVec2FromString(const std::string& text);
