#include "render/ShaderSystem.h"

#include "core/Strings.h"

ShaderSystem* g_shaderSystem = nullptr;

std::string ShaderSystem::ShaderResourceName(const std::string& name)
{
    std::string out = name;
    RemoveExtension(out);
    return out + ".sdr";
}

void ShaderSystem::SetShaderHandle(const std::string& name, ResourceHandle& handle, int kind)
{
    if (name.empty() || !g_resourceManager)
    {
        handle.Release();
        return;
    }
    ResourceHandle requested;
    g_resourceManager->Request(ShaderResourceName(name), requested, kind);
    handle = requested;
}
