// The attributes, damage, armour and resistance monsters of one character class get, and how they
// grow per level: read from "MonsterAttributes" + the class's base name, or from
// "MonsterAttributesNpcBase" when the class has none of its own.
#pragma once

#include <array>
#include <string>

class DatabaseEntry;

class MonsterAttributes
{
public:
    static constexpr int kAttributes = 6; // Strength, Dexterity, Vitality, Intelligence, Spirit, Captain

    // baseName is the class entry's name without "Class". Neither entry: every value stays 0.
    void Load(const std::string& baseName);

    // Attribute i (0 to 5) at a level: the base, plus perLevel x (level - 1) truncated from level 2 on;
    // 0 for any other index.
    int GetAttribute(int index, int level) const;
    // trunc("BaseArmor" + (level - 1) x "ArmorPerLevel"), the base alone up to level 1.
    int GetArmor(int level) const;
    // Any per-level value: the base up to level 1, then base + (level - 1) x perLevel, truncated.
    static int GetValueAtLevel(float base, float perLevel, int level);

    DatabaseEntry* Entry = nullptr;            // none when neither entry exists
    std::array<int, kAttributes> Base{};       // "Base" + attribute name
    std::array<float, kAttributes> PerLevel{}; // attribute name + "PerLevel"
    float MinDamage = 0.0f;
    float MaxDamage = 0.0f;
    float MinDamagePerLevel = 0.0f;
    float MaxDamagePerLevel = 0.0f;
    float BaseArmor = 0.0f;
    float ArmorPerLevel = 0.0f;
    float BaseResistance = 0.0f;
    float ResistancePerLevel = 0.0f;
    bool IncludePhysicalResistance = false;
};
