// Sound and effect names by kind of hit.
#pragma once

#include <array>
#include <string>

class GameSystemReader;

struct CombatSoundConstants
{
    static constexpr int kAttackSounds = 14;

    std::array<std::string, kAttackSounds> AttackSound{};
    std::array<std::string, kAttackSounds> CombatEffect{};

    void Read(const GameSystemReader& reader);
};
