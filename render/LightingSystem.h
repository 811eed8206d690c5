// Dynamic lighting.
#pragma once

class LightingSystem
{
public:
    virtual ~LightingSystem() = default;
    virtual void Init() {}
};

extern LightingSystem* g_lightingSystem;
