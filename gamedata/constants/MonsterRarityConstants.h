// Tables indexed by a monster's rarity (Normal to Unique11).
#pragma once

#include <array>
#include <string>

class GameSystemReader;

struct MonsterRarityConstants
{
    static constexpr int kRarities = 16;

    std::array<float, kRarities> XpMultMonster{};
    std::array<float, kRarities> ScoreMultMonster{};
    std::array<std::string, kRarities> MonsterColor{}; // "Monster" + rarity + "Color", as a colour code text
    std::array<float, kRarities> FearChangeMonsterKilled{};
    std::array<float, kRarities> LegendChangeMonsterKilled{};

    void Read(const GameSystemReader& reader);
};
