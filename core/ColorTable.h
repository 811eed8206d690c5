// The 155 named colours, the inline colour codes of display texts ("^c005" switches to colour 5)
// and small conversions of a red-green-blue colour.
#pragma once

#include "core/math/Vec3.h"

#include <cstdint>
#include <string>

// Three floats, normally 0 to 1.
struct Color
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;

    constexpr Color() = default;
    constexpr Color(float red, float green, float blue) : r(red), g(green), b(blue) {}
    constexpr explicit Color(const Vec3& v) : r(v.x), g(v.y), b(v.z) {}
    constexpr Vec3 ToVec3() const { return Vec3(r, g, b); }

    bool operator==(const Color& other) const = default;

    // Divides by the largest component. With brighten every colour is scaled so that component is
    // 1 (black becomes white); without, only colours brighter than 1 are scaled down.
    void NormalizeByMaxComponent(bool brighten);
    void Scale(float factor);
    // Red in bits 0-7, green 8-15, blue 16-23, alpha 24-31; each rounded and limited to 0 to 255.
    uint32_t ToRGBA8(float alpha) const;
    // Components in 0 to 255 units, packed 5-6-5 (red in the top bits), rounded for the packing.
    uint16_t ToRGB565() const;
    // Each component strictly within tolerance of the other's.
    bool NearlyEquals(const Color& other, float tolerance) const;
};

// "#rrggbb" in lower-case hexadecimal.
std::string ColorToHtml(const Color& color);

class ColorTable
{
public:
    static constexpr int kColorCount = 155; // one per "ColorType" name
    static constexpr int kBlack = 10;       // what an empty name gives
    static constexpr int kPop = 145;        // "^c145" returns to the colour in force before the last change
    static constexpr int kNone = 146;       // a name not in the table

    ColorTable();

    // By "ColorType" name in any case; "" gives black. "None" and names not in the table are read
    // as three numbers ("1 0.5 0"; a missing number is 0).
    Color FindByName(const std::string& name) const;
    // An index outside the table gives colour 0 (white).
    Color Get(int index) const;

private:
    Color m_colors[kColorCount];
};

extern ColorTable* g_colorTable;

// FindByName through the colour table; without one, logs an error and leaves out unchanged.
void FindColor(Color& out, const std::string& name);
// Get through the colour table; without one, out stays unchanged.
void GetColorInto(int index, Color& out);

// Inline codes: "^", a code letter ("c" colour; "f", "g", "h", "l", "v", "x", "y" for the text
// renderer) and a three-digit number.
bool IsColorCodeLetter(int c);
std::string ColorCode(const std::string& colorName); // "^c146" for a name not in the table
std::string ColorCodeForIndex(int index);
std::string FormatInlineCode(int number, char letter);
// True when a code starts at position: "^", a code letter and three more characters, read as the
// number's digits (not checked). letter may be set even when the result is false.
bool ParseColorCode(const std::string& text, int position, char& letter, int& number);
bool ParseColorCodeWide(const std::u16string& text, int position, char16_t& letter, int& number);
int CountColorCodes(const std::u16string& text);
// Removes every "^": a whole code where a code letter and three digits follow, else the "^" alone.
void StripColorCodes(std::string& text);
void StripColorCodes(std::u16string& text);
