#include "core/ColorTable.h"

#include "core/EnumNames.h"
#include "core/LogSystem.h"
#include "core/Strings.h"
#include "core/Tokenizer.h"
#include "core/math/Scalars.h"

#include <cmath>

ColorTable* g_colorTable = nullptr;

namespace
{
// CSS colour keyword values (each component / 255, three decimals) where the name is a keyword,
// our own values for the rest; in "ColorType" order.
constexpr Color kColors[ColorTable::kColorCount] = {
    {1.0f, 1.0f, 1.0f},       // 0 White
    {1.0f, 0.0f, 0.0f},       // 1 Red
    {0.0f, 1.0f, 0.0f},       // 2 Green
    {0.0f, 0.0f, 1.0f},       // 3 Blue
    {0.502f, 0.502f, 0.502f}, // 4 Grey
    {1.0f, 1.0f, 0.0f},       // 5 Yellow
    {1.0f, 0.647f, 0.0f},     // 6 Orange
    {0.502f, 0.0f, 0.502f},   // 7 Purple
    {0.0f, 1.0f, 1.0f},       // 8 Cyan
    {1.0f, 0.784f, 0.796f},   // 9 Pink
    {0.0f, 0.0f, 0.0f},       // 10 Black
    {0.941f, 0.973f, 1.0f},   // 11 AliceBlue
    {0.98f, 0.922f, 0.843f},  // 12 AntiqueWhite
    {0.0f, 1.0f, 1.0f},       // 13 Aqua
    {0.502f, 1.0f, 0.831f},   // 14 Aquamarine
    {0.941f, 1.0f, 1.0f},     // 15 Azure
    {0.961f, 0.961f, 0.863f}, // 16 Beige
    {1.0f, 0.894f, 0.769f},   // 17 Bisque
    {1.0f, 0.922f, 0.804f},   // 18 BlancheDalmond
    {0.541f, 0.169f, 0.886f}, // 19 BlueViolet
    {0.72f, 0.53f, 0.04f},    // 20 Bronze
    {0.647f, 0.165f, 0.165f}, // 21 Brown
    {0.871f, 0.722f, 0.529f}, // 22 Burlywood
    {0.373f, 0.62f, 0.627f},  // 23 CadetBlue
    {0.502f, 1.0f, 0.0f},     // 24 Chartreuse
    {0.824f, 0.412f, 0.118f}, // 25 Chocolate
    {0.72f, 0.53f, 0.04f},    // 26 Copper
    {1.0f, 0.502f, 0.314f},   // 27 Coral
    {0.392f, 0.584f, 0.929f}, // 28 CornflowerBlue
    {1.0f, 0.973f, 0.863f},   // 29 Cornsilk
    {0.863f, 0.078f, 0.235f}, // 30 Crimson
    {0.0f, 0.0f, 0.545f},     // 31 DarkBlue
    {0.0f, 0.545f, 0.545f},   // 32 DarkCyan
    {0.722f, 0.525f, 0.043f}, // 33 DarkGoldenrod
    {0.0f, 0.392f, 0.0f},     // 34 DarkGreen
    {0.663f, 0.663f, 0.663f}, // 35 DarkGrey
    {0.741f, 0.718f, 0.42f},  // 36 DarkKhaki
    {0.545f, 0.0f, 0.545f},   // 37 DarkMagenta
    {0.333f, 0.42f, 0.184f},  // 38 DarkOliveGreen
    {1.0f, 0.549f, 0.0f},     // 39 DarkOrange
    {0.6f, 0.196f, 0.8f},     // 40 DarkOrchid
    {0.545f, 0.0f, 0.0f},     // 41 DarkRed
    {0.5f, 0.0f, 0.25f},      // 42 DarkPink
    {0.5f, 0.0f, 0.5f},       // 43 DarkPurple
    {0.914f, 0.588f, 0.478f}, // 44 DarkSalmon
    {0.553f, 0.737f, 0.561f}, // 45 DarkSeaGreen
    {0.282f, 0.239f, 0.545f}, // 46 DarkSlateBlue
    {0.184f, 0.31f, 0.31f},   // 47 DarkSlateGrey
    {0.0f, 0.871f, 0.82f},    // 48 DarkTurquoise
    {0.58f, 0.0f, 0.827f},    // 49 DarkViolet
    {0.5f, 0.5f, 0.0f},       // 50 DarkYellow
    {1.0f, 0.078f, 0.576f},   // 51 DeepPink
    {0.0f, 0.749f, 1.0f},     // 52 DeepSkyBlue
    {0.412f, 0.412f, 0.412f}, // 53 DimGrey
    {0.118f, 0.565f, 1.0f},   // 54 DodgerBlue
    {0.698f, 0.133f, 0.133f}, // 55 FireBrick
    {1.0f, 0.98f, 0.941f},    // 56 FloralWhite
    {0.133f, 0.545f, 0.133f}, // 57 ForestGreen
    {1.0f, 0.0f, 1.0f},       // 58 Fuchsia
    {0.863f, 0.863f, 0.863f}, // 59 Gainsboro
    {0.973f, 0.973f, 1.0f},   // 60 GhostWhite
    {1.0f, 0.843f, 0.0f},     // 61 Gold
    {0.855f, 0.647f, 0.125f}, // 62 Goldenrod
    {0.678f, 1.0f, 0.184f},   // 63 GreenYellow
    {0.941f, 1.0f, 0.941f},   // 64 Honeydew
    {1.0f, 0.412f, 0.706f},   // 65 HotPink
    {0.804f, 0.361f, 0.361f}, // 66 IndianRed
    {0.294f, 0.0f, 0.51f},    // 67 Indigo
    {1.0f, 1.0f, 0.941f},     // 68 Ivory
    {0.941f, 0.902f, 0.549f}, // 69 Khaki
    {0.902f, 0.902f, 0.98f},  // 70 Lavender
    {1.0f, 0.941f, 0.961f},   // 71 LavenderBlush
    {0.486f, 0.988f, 0.0f},   // 72 Lawngreen
    {1.0f, 0.98f, 0.804f},    // 73 LemonChiffon
    {0.678f, 0.847f, 0.902f}, // 74 LightBlue
    {0.941f, 0.502f, 0.502f}, // 75 LightCoral
    {0.878f, 1.0f, 1.0f},     // 76 LightCyan
    {0.98f, 0.98f, 0.824f},   // 77 LightGoldenrod
    {0.565f, 0.933f, 0.565f}, // 78 LightGreen
    {0.827f, 0.827f, 0.827f}, // 79 LightGrey
    {1.0f, 0.714f, 0.757f},   // 80 LightPink
    {1.0f, 0.627f, 0.478f},   // 81 LightSalmon
    {0.125f, 0.698f, 0.667f}, // 82 LightSeaGreen
    {0.529f, 0.808f, 0.98f},  // 83 LightSkyBlue
    {0.467f, 0.533f, 0.6f},   // 84 LightSlateGrey
    {0.69f, 0.769f, 0.871f},  // 85 LightSteelBlue
    {1.0f, 1.0f, 0.878f},     // 86 LightYellow
    {0.0f, 1.0f, 0.0f},       // 87 Lime
    {0.196f, 0.804f, 0.196f}, // 88 LimeGreen
    {0.98f, 0.941f, 0.902f},  // 89 Linen
    {1.0f, 0.0f, 1.0f},       // 90 Magenta
    {0.502f, 0.0f, 0.0f},     // 91 Maroon
    {0.4f, 0.804f, 0.667f},   // 92 MediumAquamarine
    {0.0f, 0.0f, 0.804f},     // 93 MediumBlue
    {0.729f, 0.333f, 0.827f}, // 94 MediumOrchid
    {0.576f, 0.439f, 0.859f}, // 95 MediumPurple
    {0.235f, 0.702f, 0.443f}, // 96 MediumSeaGreen
    {0.482f, 0.408f, 0.933f}, // 97 MediumSlateBlue
    {0.0f, 0.98f, 0.604f},    // 98 MediumSpringGreen
    {0.282f, 0.82f, 0.8f},    // 99 MediumTurquoise
    {0.78f, 0.082f, 0.522f},  // 100 MediumVioletRed
    {0.098f, 0.098f, 0.439f}, // 101 MidnightBlue
    {0.961f, 1.0f, 0.98f},    // 102 MintCream
    {1.0f, 0.894f, 0.882f},   // 103 MistyRose
    {1.0f, 0.894f, 0.71f},    // 104 Moccasin
    {1.0f, 0.871f, 0.678f},   // 105 NavajoWhite
    {0.0f, 0.0f, 0.502f},     // 106 Navy
    {0.992f, 0.961f, 0.902f}, // 107 OldLace
    {0.42f, 0.557f, 0.137f},  // 108 OliveDrab
    {1.0f, 0.271f, 0.0f},     // 109 OrangeRed
    {0.855f, 0.439f, 0.839f}, // 110 Orchid
    {0.933f, 0.91f, 0.667f},  // 111 PaleGoldenrod
    {0.596f, 0.984f, 0.596f}, // 112 PaleGreen
    {0.686f, 0.933f, 0.933f}, // 113 PaleTurquoise
    {0.859f, 0.439f, 0.576f}, // 114 PaleVioletRed
    {1.0f, 0.937f, 0.835f},   // 115 PapayaWhip
    {1.0f, 0.855f, 0.725f},   // 116 PeachPuff
    {0.804f, 0.522f, 0.247f}, // 117 Peru
    {0.867f, 0.627f, 0.867f}, // 118 Plum
    {0.69f, 0.878f, 0.902f},  // 119 PowderBlue
    {0.737f, 0.561f, 0.561f}, // 120 RosyBrown
    {0.255f, 0.412f, 0.882f}, // 121 RoyalBlue
    {0.545f, 0.271f, 0.075f}, // 122 SaddleBrown
    {0.98f, 0.502f, 0.447f},  // 123 Salmon
    {0.957f, 0.643f, 0.376f}, // 124 SandyBrown
    {0.18f, 0.545f, 0.341f},  // 125 SeaGreen
    {1.0f, 0.961f, 0.933f},   // 126 SeaShell
    {0.627f, 0.322f, 0.176f}, // 127 Sienna
    {0.753f, 0.753f, 0.753f}, // 128 Silver
    {0.529f, 0.808f, 0.922f}, // 129 SkyBlue
    {0.416f, 0.353f, 0.804f}, // 130 SlateBlue
    {1.0f, 0.98f, 0.98f},     // 131 Snow
    {0.0f, 1.0f, 0.502f},     // 132 SpringGreen
    {0.275f, 0.51f, 0.706f},  // 133 SteelBlue
    {0.824f, 0.706f, 0.549f}, // 134 Tan
    {0.0f, 0.502f, 0.502f},   // 135 Teal
    {0.847f, 0.749f, 0.847f}, // 136 Thistle
    {1.0f, 0.388f, 0.278f},   // 137 Tomato
    {0.251f, 0.878f, 0.816f}, // 138 Turquoise
    {0.933f, 0.51f, 0.933f},  // 139 Violet
    {0.961f, 0.871f, 0.702f}, // 140 Wheat
    {0.961f, 0.961f, 0.961f}, // 141 Whitesmoke
    {0.604f, 0.804f, 0.196f}, // 142 YellowGreen
    {0.25f, 0.75f, 0.0f},     // 143 GreenRelationLike
    {0.75f, 0.25f, 0.0f},     // 144 OrangeRelationDislike
    {0.0f, 0.0f, 0.0f},       // 145 Pop
    {1.0f, 1.0f, 1.0f},       // 146 None
    {1.0f, 0.0f, 1.0f},       // 147 LightPurple
    {0.75f, 0.0f, 0.0f},      // 148 LightRed
    {0.914f, 0.302f, 0.302f}, // 149 BruntRed
    {0.51f, 0.082f, 0.122f},  // 150 DrakkMaroon
    {0.678f, 0.871f, 0.906f}, // 151 FringeBlue
    {0.515f, 0.0f, 0.893f},   // 152 LightIndigo
    {1.0f, 0.45f, 0.0f},      // 153 DarkerOrange
    {0.098f, 0.402f, 0.098f}, // 154 DarkLimeGreen
};

uint8_t ToByte(float value)
{
    float scaled = std::floor(value + 0.5f);
    if (!(scaled > 0.0f)) // also catches NaN
        return 0;
    return scaled >= 255.0f ? 255 : uint8_t(scaled);
}

bool IsDigit(int c)
{
    return c >= '0' && c <= '9';
}

// One pass, compacting in place: every "^" goes, with the four characters of a code it starts. What
// stays before the cursor holds no "^", so a code is only ever read from the characters still ahead.
template <typename S> void StripImpl(S& text)
{
    const size_t size = text.size();
    size_t out = 0;
    for (size_t at = 0; at < size;)
    {
        if (text[at] != typename S::value_type('^'))
        {
            text[out++] = text[at++];
            continue;
        }
        const bool code = at + 5 <= size && IsColorCodeLetter(text[at + 1]) && IsDigit(text[at + 2]) &&
                          IsDigit(text[at + 3]) && IsDigit(text[at + 4]);
        at += code ? 5 : 1;
    }
    text.resize(out);
}

template <typename S, typename Letter>
bool ParseImpl(const S& text, int position, Letter& letter, int& number)
{
    if (position < 0 || size_t(position) + 5 > text.size() || text[size_t(position)] != '^')
        return false;
    letter = text[size_t(position) + 1];
    if (!IsColorCodeLetter(letter))
        return false;
    number = (int(text[size_t(position) + 2]) - '0') * 100 + (int(text[size_t(position) + 3]) - '0') * 10 +
             (int(text[size_t(position) + 4]) - '0');
    return true;
}
} // namespace

void Color::NormalizeByMaxComponent(bool brighten)
{
    float m = std::fmax(r, std::fmax(g, b));
    if (brighten)
    {
        if (m <= 0.0f)
        {
            *this = Color(1.0f, 1.0f, 1.0f);
            return;
        }
    }
    else if (m < 1.0f)
        return;
    r /= m;
    g /= m;
    b /= m;
}

void Color::Scale(float factor)
{
    r *= factor;
    g *= factor;
    b *= factor;
}

uint32_t Color::ToRGBA8(float alpha) const
{
    return uint32_t(ToByte(r * 255.0f)) | uint32_t(ToByte(g * 255.0f)) << 8 |
           uint32_t(ToByte(b * 255.0f)) << 16 | uint32_t(ToByte(alpha * 255.0f)) << 24;
}

uint16_t Color::ToRGB565() const
{
    unsigned red = ToByte(r + 4.0f), green = ToByte(g + 2.0f), blue = ToByte(b + 4.0f);
    return uint16_t((red >> 3) << 11 | (green >> 2) << 5 | (blue >> 3));
}

bool Color::NearlyEquals(const Color& other, float tolerance) const
{
    return IsWithinTolerance(r, other.r, tolerance) && IsWithinTolerance(g, other.g, tolerance) &&
           IsWithinTolerance(b, other.b, tolerance);
}

std::string ColorToHtml(const Color& color)
{
    return FormatString("#%02x%02x%02x", unsigned(ToByte(color.r * 255.0f)),
                        unsigned(ToByte(color.g * 255.0f)), unsigned(ToByte(color.b * 255.0f)));
}

ColorTable::ColorTable()
{
    for (int i = 0; i < kColorCount; ++i)
        m_colors[i] = kColors[i];
}

Color ColorTable::FindByName(const std::string& name) const
{
    if (name.empty())
        return Get(kBlack);
    int index = ColorTypeFromName(name);
    if (index != kNone)
        return Get(index);
    // Not a name: three numbers.
    Color out;
    Tokenizer tokenizer;
    tokenizer.SetText8Bit(name.data(), int(name.size()));
    tokenizer.ReadVec3(out.r, out.g, out.b);
    return out;
}

Color ColorTable::Get(int index) const
{
    if (index < 0 || index >= kColorCount)
        return m_colors[0];
    return m_colors[index];
}

void FindColor(Color& out, const std::string& name)
{
    if (!g_colorTable)
    {
        PrintError("Color system not available yet!\n");
        return;
    }
    out = g_colorTable->FindByName(name);
}

void GetColorInto(int index, Color& out)
{
    if (g_colorTable)
        out = g_colorTable->Get(index);
}

bool IsColorCodeLetter(int c)
{
    switch (c)
    {
    case 'c':
    case 'f':
    case 'g':
    case 'h':
    case 'l':
    case 'v':
    case 'x':
    case 'y':
        return true;
    default:
        return false;
    }
}

std::string ColorCode(const std::string& colorName)
{
    return ColorCodeForIndex(ColorTypeFromName(colorName));
}

std::string ColorCodeForIndex(int index)
{
    return FormatInlineCode(index, 'c');
}

std::string FormatInlineCode(int number, char letter)
{
    return FormatString("%c%c%03d", '^', letter, number);
}

bool ParseColorCode(const std::string& text, int position, char& letter, int& number)
{
    return ParseImpl(text, position, letter, number);
}

bool ParseColorCodeWide(const std::u16string& text, int position, char16_t& letter, int& number)
{
    return ParseImpl(text, position, letter, number);
}

int CountColorCodes(const std::u16string& text)
{
    int count = 0;
    char16_t letter = 0;
    int number = 0;
    for (int i = 0; i < int(text.size()); ++i)
        if (ParseColorCodeWide(text, i, letter, number))
            ++count;
    return count;
}

void StripColorCodes(std::string& text)
{
    StripImpl(text);
}
void StripColorCodes(std::u16string& text)
{
    StripImpl(text);
}
