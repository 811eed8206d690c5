// A skin file ("skn"): the shader of each mesh surface, by surface id.
#pragma once

#include "content/ResourceManager.h"

#include <string>
#include <vector>

struct SkinSurface
{
    int id = 0;            // matched with the mesh's surface ids
    ResourceHandle shader; // an "sdr" resource, or none
    bool highlight = true; // cleared by "noHighlight"
};

class Skin : public Resource
{
public:
    static constexpr int kShaderKind = 3; // the request value of surface shaders

    Skin() { m_keepsData = false; }

    // The "skn" create function.
    static Resource* Create(const std::string& name, char* data, int size, int userValue);
    // "dir" folder (for the shader names that follow), "surface" id name [noHighlight]; other words
    // are passed over.
    void Parse(const char* data, int size);

    // The first surface with that id, or none.
    SkinSurface* FindEntry(int id);
    const SkinSurface* FindEntry(int id) const;
    // A further reference to the surface's shader; none (-1) without such a surface.
    ResourceHandle GetSurfaceShader(int id) const;
    // Replace the surface's shader; a surface with that id is appended (highlighted) when there is none.
    void SetSurfaceShader(int id, const std::string& name);
    void SetSurfaceHandle(const ResourceHandle& handle, int id);
    // Releases every surface, then copies each surface of other (none leaves the skin empty).
    void CopyFrom(const Skin* other);

    const std::vector<SkinSurface>& GetSurfaces() const { return m_surfaces; }

private:
    SkinSurface& EntryFor(int id);

    std::vector<SkinSurface> m_surfaces;
};
