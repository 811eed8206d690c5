// The weight of each kind of covenant power.
#pragma once

#include <array>

class GameSystemReader;

struct CovenantPowerConstants
{
    static constexpr int kPowers = 5;

    std::array<float, kPowers> CovenantPowerMult{};

    void Read(const GameSystemReader& reader);
};
