// The world's weather fronts; they arrive with the weather system.
#pragma once

#include "core/WorldPos.h"

class Weather
{
public:
    virtual ~Weather() = default;

    void ClearFronts() {}
    void Update(float dt) { (void)dt; }
    // How far a noise carries at a position (rain muffles it); 1 in clear weather.
    float GetNoiseFactor(const WorldPos2& position) const
    {
        (void)position;
        return 1.0f;
    }
};
