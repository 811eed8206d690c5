// Shader handles of textures: a model, skin or background names a texture and gets the shader
// resource of the same name. The shader system (render/ShaderSystem.h) is this object and installs
// itself while it exists; with none installed, handles are left as they are.
#pragma once

#include "content/ResourceManager.h"

#include <string>

class ShaderHandles
{
public:
    ShaderHandles() = default;
    ShaderHandles(const ShaderHandles&) = delete;
    ShaderHandles& operator=(const ShaderHandles&) = delete;
    virtual ~ShaderHandles() = default;

    // Requests the shader resource for name (extension replaced by "sdr") into handle with the user
    // value kind, releasing the old handle; an empty name releases the handle and sets it to -1.
    void SetShaderHandle(const std::string& name, ResourceHandle& handle, int kind);

    // The resource name a shader name maps to: the extension removed, then ".sdr".
    static std::string ShaderResourceName(const std::string& name);
};

// The shader system in use, none without one.
extern ShaderHandles* g_shaderHandles;
