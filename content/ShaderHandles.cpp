#include "content/ShaderHandles.h"

#include "core/Strings.h"

ShaderHandles* g_shaderHandles = nullptr;

std::string ShaderHandles::ShaderResourceName(const std::string& name)
{
    std::string out = name;
    RemoveExtension(out);
    return out + ".sdr";
}

void ShaderHandles::SetShaderHandle(const std::string& name, ResourceHandle& handle, int kind)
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
