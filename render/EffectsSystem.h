// Particles, beams, swipes and lens flares.
#pragma once

class EffectsSystem
{
public:
    virtual ~EffectsSystem() = default;
    // Registers the effect resource types.
    virtual void RegisterResourceTypes() {}
};

extern EffectsSystem* g_effectsSystem;
