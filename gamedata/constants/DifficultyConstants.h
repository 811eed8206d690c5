// Tables indexed by the world's difficulty level, and the time multiplier by covenant difficulty.
#pragma once

#include <array>

class GameSystemReader;

struct DifficultyConstants
{
    static constexpr int kWorldLevels = 8;    // Normal to Ultimate4
    static constexpr int kCovenantLevels = 4; // Easy to VeryHard

    std::array<int, kWorldLevels> DifficultyMonsterLevelStart{};
    std::array<int, kWorldLevels> DifficultyMonsterLevelEnd{};
    std::array<int, kWorldLevels> DifficultyLivesChange{};
    std::array<float, kWorldLevels> DifficultyArmorMult{};
    std::array<float, kWorldLevels> DifficultyDefenseMult{};
    std::array<float, kWorldLevels> DifficultyAttackMult{};
    std::array<float, kWorldLevels> DifficultyHealthMult{};
    std::array<float, kWorldLevels> DifficultyPlanetHealthMult{};
    std::array<float, kWorldLevels> DifficultyDamageMult{};
    std::array<float, kWorldLevels> DifficultyResistanceMult{};
    std::array<float, kWorldLevels> DifficultyMoveSpeedMult{};
    std::array<float, kCovenantLevels> DifficultyTimeMult{};

    void Read(const GameSystemReader& reader);
};
