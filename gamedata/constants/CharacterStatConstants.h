// Per-stat limits and base values: base attribute maximums, the worth of one point of each item
// attribute and the base value of each dynamic stat.
#pragma once

#include <array>

class GameSystemReader;

struct CharacterStatConstants
{
    static constexpr int kBaseStats = 6; // BaseStrength to BaseCaptain
    static constexpr int kItemAttributes = 110;
    static constexpr int kDynamicStats = 75;

    std::array<int, kBaseStats> MaxBaseStat{};           // "Max" + stat, as "MaxBaseStrength"
    std::array<float, kItemAttributes> ValueEachPoint{}; // "ValueEachPoint" + attribute
    std::array<float, kDynamicStats> DynamicStatBase{};  // "DynamicStatBase" + stat

    void Read(const GameSystemReader& reader);
};
