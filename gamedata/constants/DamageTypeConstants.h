// Tables indexed by damage type (Physical to Zombie).
#pragma once

#include <array>
#include <string>

class GameSystemReader;

struct DamageTypeConstants
{
    static constexpr int kDamageTypes = 7;

    std::array<float, kDamageTypes> DirectDamagePercent{};
    std::array<float, kDamageTypes> DamageOverTimePercent{};
    std::array<float, kDamageTypes> DamageAgainstShields{};
    std::array<float, kDamageTypes> DamageAgainstArmorPlating{};
    std::array<float, kDamageTypes> DamageAgainstStructure{};
    std::array<std::string, kDamageTypes> CombatElementalEffect{};
    std::array<float, kDamageTypes> HealFirstStageZombieInfectionChanceDamage{};

    void Read(const GameSystemReader& reader);
};
