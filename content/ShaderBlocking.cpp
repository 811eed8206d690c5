/*
 * Builds a lookup from shader name to blocking, burned-variant and blend settings by scanning the
 * shader texts with a tokenizer. LoadShaderFiles empties the table and feeds each readable file to
 * Parse, which stores one entry per new name; Find then answers from that map. Names lose their
 * extension both on storing and on lookup, and the two must stay alike.
 */
#include "content/ShaderBlocking.h"

#include "content/FileSystem.h"
#include "core/LogSystem.h"
#include "core/Tokenizer.h"

#include <vector>

ShaderBlockingTable* g_shaderBlocking = nullptr;

namespace
{
bool Is(const std::string& token, const char* word)
{
    return CompareNoCaseCStr(token, word) == 0;
}
} // namespace

void ShaderBlockingTable::LoadShaderFiles()
{
    Clear();
    if (!g_fileSystem)
        return;
    std::vector<std::string> files;
    g_fileSystem->ListFiles("Shaders", "sdr", files, kAssetDir, false, false, true);
    for (const std::string& file : files)
    {
        std::vector<char> data;
        if (g_fileSystem->ReadWholeFile("Shaders/" + file, kAssetDir, data) > 0)
            Parse(data.data(), int(data.size()));
        else
            LogAtLevel(kLogWarning, FormatString("Shaders/%s: cannot be read; its shaders block nothing\n",
                                                 file.c_str()));
    }
}

void ShaderBlockingTable::Parse(const char* text, int size)
{
    Tokenizer t;
    t.SetText(text, size);
    std::string name;
    // For example, wall { BlocksSight { map a } { map b } } is stored under "wall" with
    // blocksSight set, textureLayers 2 and blendGroup "wall.sdr".
    while (t.ReadToken(name, true))
    {
        ShaderBlockingFlags flags;
        bool hasStage = false;
        std::string token;
        t.ReadToken(token, true); // the "{", consumed whatever it is
        while (t.ReadToken(token, true) && token != "}")
        {
            if (token == "{")
            {
                hasStage = true;
                ++flags.textureLayers;
                // A stage: its keys mean nothing here; it ends at its own "}".
                while (t.ReadToken(token, true) && token != "}")
                {
                }
            }
            else if (Is(token, "BlocksCollision"))
                flags.blocksCollision = true;
            else if (Is(token, "BlocksSight"))
                flags.blocksSight = true;
            else if (Is(token, "burnedShader"))
                flags.burnedShader = t.ReadString(false);
            else if (Is(token, "blendGroup"))
                flags.blendGroup = t.ReadString(false);
            else if (Is(token, "dontBlend"))
                flags.blendingAllowed = false;
        }
        // Without a blendGroup key, a shader with stages forms a group named after itself; one
        // without stages keeps the empty group.
        if (flags.blendGroup.empty() && hasStage)
            flags.blendGroup = name + ".sdr";
        RemoveExtension(name);
        // emplace leaves a name already present alone, so across files the first one in the order
        // of ListFiles wins.
        m_definitions.emplace(name, flags);
    }
}

const ShaderBlockingFlags* ShaderBlockingTable::Find(const std::string& shaderName) const
{
    std::string name = shaderName;
    RemoveExtension(name);
    auto it = m_definitions.find(name);
    // The pointer leads into the map and is valid until the table is cleared.
    return it == m_definitions.end() ? nullptr : &it->second;
}
