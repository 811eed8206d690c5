// Shader programs loaded as resources. The system is also the content layer's shader handles
// (content/ShaderHandles.h) and installs itself as them while it exists.
#pragma once

#include "content/ResourceManager.h"
#include "content/ShaderHandles.h"

#include <string>

class ShaderSystem : public ShaderHandles
{
public:
    ShaderSystem();
    ~ShaderSystem() override;

    virtual void Init() {}
};

extern ShaderSystem* g_shaderSystem;
