/*
 * Turns shader names into requests to g_resourceManager, for a single named shader or for a ground
 * shader combined from several components.
 */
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
    // The local handle leaves the caller's handle on its old resource until the new one has been
    // requested.
    ResourceHandle requested;
    g_resourceManager->Request(ShaderResourceName(name), requested, kind);
    handle = requested;
}

void ShaderHandles::RequestBlendShader(const std::vector<ResourceHandle>& components, ResourceHandle& handle)
{
    if (!g_resourceManager)
        return;
    // Components with indices 4 and 7 give "BT 4 7.sdr"; order counts, so 7 and 4 name another
    // resource.
    std::string name = "BT";
    for (const ResourceHandle& component : components)
        name += FormatString(" %d", component.Index());
    g_resourceManager->Request(name + ".sdr", handle, kBlendedTileKind, &components);
}
