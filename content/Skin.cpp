/*
 * Maps surface ids to shader handles, filled from a skin text by Parse and changed later by the
 * setters. The setters go through EntryFor, which finds or appends the surface, and names become
 * handles in SetShader. Ids may repeat in a parsed file; lookups and setters then work on the
 * first one.
 */
#include "content/Skin.h"

#include "core/Strings.h"
#include "core/Tokenizer.h"
#include "content/ShaderHandles.h"

namespace
{
void SetShader(const std::string& name, ResourceHandle& handle)
{
    if (g_shaderHandles)
        g_shaderHandles->SetShaderHandle(name, handle, Skin::kShaderKind);
    else
        handle.Release();
}
} // namespace

Resource* Skin::Create(const std::string& name, char* data, int size, int userValue)
{
    (void)name;
    (void)userValue;
    auto* skin = new Skin();
    skin->Parse(data, size);
    return skin;
}

void Skin::Parse(const char* data, int size)
{
    Tokenizer t(data, size);
    std::string folder;
    std::string key;
    while (t.ReadToken(key, true))
    {
        if (CompareNoCase(key, "dir") == 0)
        {
            folder = t.ReadString(false);
            // With the folder "models/orc", a slash is appended and the shader "body" is requested
            // as "models/orc/body". An empty folder drops the prefix for the surfaces that follow.
            ReplaceChar(folder, '\\', '/');
            if (!folder.empty() && folder.back() != '/')
                folder += '/';
        }
        else if (CompareNoCase(key, "surface") == 0)
        {
            SkinSurface surface;
            surface.id = t.ReadIntOrZero(false);
            const std::string shader = t.ReadString(false);
            std::string flag;
            // Without a further word, or with one other than noHighlight, the surface stays
            // highlighted.
            if (t.ReadToken(flag, false))
                surface.highlight = CompareNoCase(flag, "noHighlight") != 0;
            if (!shader.empty())
                SetShader(folder + shader, surface.shader);
            m_surfaces.push_back(std::move(surface));
        }
    }
}

// The pointer is good only until m_surfaces grows or is cleared.
SkinSurface* Skin::FindEntry(int id)
{
    for (SkinSurface& surface : m_surfaces)
        if (surface.id == id)
            return &surface;
    return nullptr;
}

const SkinSurface* Skin::FindEntry(int id) const
{
    return const_cast<Skin*>(this)->FindEntry(id);
}

ResourceHandle Skin::GetSurfaceShader(int id) const
{
    const SkinSurface* surface = FindEntry(id);
    return surface ? surface->shader : ResourceHandle();
}

SkinSurface& Skin::EntryFor(int id)
{
    if (SkinSurface* surface = FindEntry(id))
        return *surface;
    SkinSurface surface;
    surface.id = id;
    m_surfaces.push_back(std::move(surface));
    return m_surfaces.back();
}

void Skin::SetSurfaceShader(int id, const std::string& name)
{
    // The name is taken whole; a "dir" folder read by Parse is not put before it.
    SetShader(name, EntryFor(id).shader);
}

void Skin::SetSurfaceHandle(const ResourceHandle& handle, int id)
{
    ResourceHandle copy = handle; // handle may live in a surface that appending moves
    EntryFor(id).shader = std::move(copy);
}

void Skin::CopyFrom(const Skin* other)
{
    // Copying from itself would clear the list before it could be read.
    if (other == this)
        return;
    m_surfaces.clear();
    if (other)
        m_surfaces = other->m_surfaces;
}
