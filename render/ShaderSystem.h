// The shader definitions of the ".sdr" files and the shader resources made from them (or generated
// by kind where no definition exists). The system is also the content layer's shader handles
// (content/ShaderHandles.h) and installs itself as them while it exists.
#pragma once

#include "content/ResourceManager.h"
#include "content/ShaderHandles.h"
#include "core/CriticalSection.h"
#include "render/ShaderDefinition.h"

#include <memory>
#include <string>
#include <vector>

class ShaderSystem : public ShaderHandles
{
public:
    ShaderSystem();
    ~ShaderSystem() override;

    // Registers the "sdr" type and "reloadShaders", then reads the shader files.
    virtual void Init();
    // Reads every ".sdr" file directly in "Shaders", in listing order, numbering definitions from 0.
    void LoadShaderFiles();
    // Case-insensitive, the first of equal names.
    const ShaderDefinition* FindDefinition(const std::string& name) const;
    void Clear();
    // Appends, in definition order, "<name>.tga" of each definition directly in folder.
    void ListDefinitionsInFolder(const std::string& folder, std::vector<std::string>& names) const;
    // Clears and rereads the definitions, reloads plain shaders, then blended tiles from them.
    void ReloadShaders();

    static Resource* CreateShader(const std::string& name, char* data, int size, int kind);
    // For a blended tile: the first component still to load, so the loader takes it first; else -1.
    static int FindMissingComponent(const std::string& name, int kind);

private:
    std::vector<std::unique_ptr<ShaderDefinition>> m_definitions;
    int m_nextId = 0;
    CriticalSection m_lock;
};

extern ShaderSystem* g_shaderSystem;
