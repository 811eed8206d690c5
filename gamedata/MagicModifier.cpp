/*
 * Loads a modifier's stat tables from its database entry and evaluates them at an item level. A
 * table of eight key families drives the loading: each row ties a vector member to the text around
 * the stat name in its keys. The getters then combine a base vector with its per-level partner
 * through AtLevel.
 */
#include "gamedata/MagicModifier.h"

#include "content/DatabaseEntry.h"
#include "core/math/Scalars.h"

#include <array>
#include <string>

namespace
{
// One vector of the definition and the key family that fills it: prefix + stat name + suffix.
struct KeyFamily
{
    // A pointer to member, so the one static table can fill the vectors of whichever modifier is
    // being read.
    std::vector<float> MagicModifier::*values;
    const char* prefix;
    const char* suffix;
    bool dynamic;
};

// KeyNames and ReadDatabase both index by row, so the rows may be reordered, but a new row also
// needs the array sizes of 8 raised.
constexpr std::array<KeyFamily, 8> kFamilies = {{
    {&MagicModifier::StatChangeBase, "StatChange", "Base", false},
    {&MagicModifier::StatChangePerLevel, "StatChange", "PerLevel", false},
    {&MagicModifier::StatMultBase, "StatMult", "Base", false},
    {&MagicModifier::StatMultPerLevel, "StatMult", "PerLevel", false},
    {&MagicModifier::DynamicStatChangeBase, "DynamicStatChange", "Base", true},
    {&MagicModifier::DynamicStatChangePerLevel, "DynamicStatChange", "PerLevel", true},
    {&MagicModifier::DynamicStatMultBase, "DynamicStatMult", "Base", true},
    {&MagicModifier::DynamicStatMultPerLevel, "DynamicStatMult", "PerLevel", true},
}};

// The 1128 key names, joined once: every modifier of the database reads all of them.
const std::array<std::vector<std::string>, 8>& KeyNames()
{
    // Built on the first call and kept for the life of the program, so later reads only look keys
    // up.
    static const std::array<std::vector<std::string>, 8> names = []
    {
        std::array<std::vector<std::string>, 8> built;
        for (std::size_t f = 0; f < kFamilies.size(); ++f)
        {
            const KeyFamily& family = kFamilies[f];
            const int count = family.dynamic ? MagicModifier::kDynamicStats : MagicModifier::kStats;
            for (int i = 0; i < count; ++i)
            {
                const char* stat = family.dynamic ? kDynamicCharacterStatNames[i] : kCharacterStatNames[i];
                // A stat named BaseStrength in the first row gives the key
                // "StatChangeBaseStrengthBase".
                built[f].push_back(std::string(family.prefix) + stat + family.suffix);
            }
        }
        return built;
    }();
    return names;
}

// base + perLevel x level in extended precision, rounded once to a float.
float AtLevel(const std::vector<float>& base, const std::vector<float>& perLevel, int stat, int level)
{
    // Both vectors are checked because they are public and sized separately. Before ReadDatabase
    // has run they are empty, so each stat gives 0.
    if (stat < 0 || stat >= int(base.size()) || stat >= int(perLevel.size()))
        return 0.0f;
    const std::size_t i = std::size_t(stat);
    return float(double(base[i]) + double(perLevel[i]) * double(level));
}
} // namespace

void MagicModifier::ReadDatabase(DatabaseEntry* entry)
{
    const auto& names = KeyNames();
    for (std::size_t f = 0; f < kFamilies.size(); ++f)
    {
        std::vector<float>& values = this->*kFamilies[f].values;
        // Resets the size and contents, so reading a changed entry leaves no value from the
        // previous one.
        values.assign(names[f].size(), 0.0f);
        for (std::size_t i = 0; i < names[f].size(); ++i)
            values[i] = DatabaseEntry::GetFloat(entry, names[f][i], 0.0f);
    }
}

int MagicModifier::GetStatChange(int stat, int level) const
{
    // Floors rather than truncates: base 2 and 0.5 per level at level 5 make 4.5, which gives 4.
    return FloorToInt(AtLevel(StatChangeBase, StatChangePerLevel, stat, level));
}

float MagicModifier::GetStatMult(int stat, int level) const
{
    return AtLevel(StatMultBase, StatMultPerLevel, stat, level);
}

float MagicModifier::GetDynamicStatChange(int stat, int level) const
{
    return AtLevel(DynamicStatChangeBase, DynamicStatChangePerLevel, stat, level);
}

float MagicModifier::GetDynamicStatMult(int stat, int level) const
{
    return AtLevel(DynamicStatMultBase, DynamicStatMultPerLevel, stat, level);
}
