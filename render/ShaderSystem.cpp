/*
 * Reads shader definitions from text files into one list, numbers them, and builds shader
 * resources by name when the resource manager asks. Init registers the load callbacks before it
 * fills the list; a reload empties the list, fills it again and then has the resource manager
 * rebuild what it holds. The definition list and the id counter are shared state, which
 * ReloadShaders and CreateShader use under the same lock.
 */
#include "render/ShaderSystem.h"

#include "content/FileSystem.h"
#include "core/CommandSystem.h"
#include "core/Strings.h"
#include "render/Shader.h"

#include <sstream>
#include <strings.h>

ShaderSystem* g_shaderSystem = nullptr;

namespace
{
constexpr const char* kShaderFolder = "Shaders";
} // namespace

// Sets only the content layer's pointer; g_shaderSystem is not set here, and while that is null
// CreateShader loads without the lock and gives no id.
ShaderSystem::ShaderSystem()
{
    g_shaderHandles = this;
}

ShaderSystem::~ShaderSystem()
{
    // Another system may have installed itself since, and its pointer must stay.
    if (g_shaderHandles == this)
        g_shaderHandles = nullptr;
}

void ShaderSystem::Init()
{
    if (g_resourceManager)
        g_resourceManager->RegisterType(&ShaderSystem::CreateShader, nullptr, "sdr", kResourceMemoryGraphics, false,
                                        "", false, &ShaderSystem::FindMissingComponent);
    if (g_commandSystem)
        g_commandSystem->AddCommand([this](const CommandArguments&) { ReloadShaders(); }, "", "reloadShaders", "",
                                    "Reloads the shader files");
    LoadShaderFiles();
}

void ShaderSystem::LoadShaderFiles()
{
    if (!g_fileSystem)
        return;
    std::vector<std::string> files;
    g_fileSystem->ListFiles(kShaderFolder, "sdr", files, kAssetDir, false, false, false);
    for (const std::string& file : files)
    {
        std::vector<char> data;
        g_fileSystem->ReadWholeFile(FormatString("%s/%s", kShaderFolder, file.c_str()), kAssetDir, data);
        if (data.empty())
            continue;
        // Ids run on across files: when the first file gives three definitions, the second starts
        // at 3.
        size_t before = m_definitions.size();
        ParseShaderFile(data.data(), int(data.size()), m_nextId, m_definitions);
        m_nextId += int(m_definitions.size() - before);
    }
}

// The list owns the result, so the pointer ends with the next Clear or reload.
const ShaderDefinition* ShaderSystem::FindDefinition(const std::string& name) const
{
    for (const auto& definition : m_definitions)
        if (strcasecmp(definition->name.c_str(), name.c_str()) == 0)
            return definition.get();
    return nullptr;
}

void ShaderSystem::Clear()
{
    m_definitions.clear();
    m_nextId = 0;
}

void ShaderSystem::ListDefinitionsInFolder(const std::string& folder, std::vector<std::string>& names) const
{
    for (const auto& definition : m_definitions)
    {
        // "walls/old/brick" lies in "walls/old" and gives "brick.tga"; a name without a slash
        // matches only an empty folder.
        size_t slash = definition->name.find_last_of('/');
        std::string part = slash == std::string::npos ? std::string() : definition->name.substr(0, slash);
        if (strcasecmp(part.c_str(), folder.c_str()) != 0)
            continue;
        names.push_back((slash == std::string::npos ? definition->name : definition->name.substr(slash + 1)) +
                        ".tga");
    }
}

void ShaderSystem::ReloadShaders()
{
    {
        // Held only while the list is replaced: CreateShader takes the same lock, so it is
        // released before the wait for the load queue below.
        CriticalSectionLock lock(&m_lock);
        Clear();
        LoadShaderFiles();
    }
    if (!g_resourceManager)
        return;
    // Blended tiles copy their components' stages: they are rebuilt only once the components are.
    g_resourceManager->ReloadExtension("sdr", true, 0);
    g_resourceManager->WaitForQueueEmpty();
    g_resourceManager->ReloadExtension("sdr", true, 1);
}

Resource* ShaderSystem::CreateShader(const std::string& name, char*, int, int kind)
{
    auto* shader = new Shader();
    if (!g_shaderSystem)
    {
        Shader::Load(kind, *shader, name);
        return shader;
    }
    CriticalSectionLock lock(&g_shaderSystem->m_lock);
    // The counter goes on from the last definition's number. A shader whose Load gives false is
    // still returned, without a number from here.
    if (Shader::Load(kind, *shader, name))
        shader->id = g_shaderSystem->m_nextId++;
    return shader;
}

int ShaderSystem::FindMissingComponent(const std::string& name, int kind)
{
    if (kind != ShaderKind::BlendedTile || !g_resourceManager)
        return -1;
    // "mix 12 40.sdr" skips "mix" and tests resources 12 and 40; with 12 loaded and 40 not, the
    // result is 40. Indices outside the resource table are passed over.
    std::string text = name;
    RemoveExtension(text);
    std::istringstream numbers(text);
    std::string first;
    numbers >> first;
    int index = 0;
    while (numbers >> index)
        if (index >= 0 && index < g_resourceManager->Count() && !g_resourceManager->IsLoaded(index))
            return index;
    return -1;
}
