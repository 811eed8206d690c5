// Shader handles of textures: a model, skin or background names a texture and gets the shader
// resource of the same name. The shader system (render/ShaderSystem.h) is this object and installs
// itself while it exists; with none installed, handles are left as they are.
#pragma once

#include "content/ResourceManager.h"

#include <string>
#include <vector>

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
    // The combined ground shader of the component shaders, "BT <h1> <h2> ... .sdr" with the list
    // attached, requested as a blended tile; the level code asks it without a renderer too.
    static void RequestBlendShader(const std::vector<ResourceHandle>& components, ResourceHandle& handle);
    // The resource kind of a blended tile (the renderer's shader kinds).
    static constexpr int kBlendedTileKind = 2;
};

// The shader system in use, none without one.
extern ShaderHandles* g_shaderHandles;
