/*
 * Makes font resources in two ways that differ only in where the metrics come from; both then
 * request the page image by the resource's bare name, and the destructor releases that page.
 */
#include "render/FontResource.h"

#include "content/ShaderHandles.h"
#include "core/Strings.h"

namespace
{
constexpr int kInterfaceKind = 6;
constexpr const char* kPageFolder = "Textures/Fonts/";
} // namespace

FontResource::~FontResource()
{
    page.Release();
}

void FontResource::RequestPage(const std::string& resourceName)
{
    name = resourceName;
    size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos)
        name = name.substr(slash + 1);
    // For example "fonts/small.fnt" becomes "small", and the page "Textures/Fonts/small.tga".
    RemoveExtension(name);
    if (g_shaderHandles)
        g_shaderHandles->SetShaderHandle(kPageFolder + name + ".tga", page, kInterfaceKind);
}

Resource* FontResource::Create(const std::string& resourceName, char* data, int size, int)
{
    auto* font = new FontResource();
    font->m_keepsData = false;
    ReadFontFile(data, size, font->metrics);
    font->RequestPage(resourceName);
    return font;
}

Resource* FontResource::CreateDefault(const std::string& resourceName)
{
    auto* font = new FontResource();
    font->m_keepsData = false;
    font->metrics = FontMetrics::Fallback();
    font->RequestPage(resourceName);
    return font;
}
