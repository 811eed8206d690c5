// Shader programs loaded as resources.
#pragma once

#include "content/ResourceManager.h"

#include <string>

class ShaderSystem
{
public:
    virtual ~ShaderSystem() = default;

    virtual void Init() {}
    // Requests the shader resource for name (extension replaced by "sdr") into handle with the user
    // value kind, releasing the old handle; an empty name releases the handle and sets it to -1.
    void SetShaderHandle(const std::string& name, ResourceHandle& handle, int kind);

    // The resource name a shader name maps to: the extension removed, then ".sdr".
    static std::string ShaderResourceName(const std::string& name);
};

extern ShaderSystem* g_shaderSystem;
