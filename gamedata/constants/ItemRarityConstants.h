// Tables indexed by an item's rarity (Normal to Legendary).
#pragma once

#include <array>
#include <string>

class GameSystemReader;

struct ItemRarityConstants
{
    static constexpr int kRarities = 9;

    // "Item" + rarity + "Color": one key, kept as the colour code text and as the colour type.
    std::array<std::string, kRarities> ItemColor{};
    std::array<int, kRarities> ItemColorType{};
    std::array<float, kRarities> ItemTimeOnGroundMult{};
    std::array<int, kRarities> ItemRandomMagicModifiers{};
    std::array<float, kRarities> ItemDamageMult{};
    std::array<float, kRarities> ItemArmorMult{};

    void Read(const GameSystemReader& reader);
};
