// What the tile and collision code needs of the shader files, read without a renderer: per shader
// definition whether it blocks walking ("BlocksCollision") and sight ("BlocksSight") and its burned
// variant ("burnedShader"). The files are the renderer's own ".sdr" files in "Shaders"; this reader
// follows their block structure (a name, "{", keys, stage blocks in braces, "}") and ignores every
// other key, so a server builds the same collision grid as a client without GL.
#pragma once

#include "core/Strings.h"

#include <map>
#include <string>

struct ShaderBlockingFlags
{
    bool blocksCollision = false;
    bool blocksSight = false;
    std::string burnedShader; // "" when none
    std::string blendGroup;   // tiles of one group do not blend into each other
    bool blendingAllowed = true; // "dontBlend" clears it
    int textureLayers = 0;       // its stages, each one texture layer
};

class ShaderBlockingTable
{
public:
    // Clears the table and reads every "sdr" file directly in the asset folder "Shaders".
    void LoadShaderFiles();
    // Adds the definitions of one file's text; a repeated name keeps the first definition, as the
    // renderer's lookup does.
    void Parse(const char* text, int size);
    void Clear() { m_definitions.clear(); }
    int Count() const { return int(m_definitions.size()); }

    // The flags of a shader name (any extension removed, case-insensitive); none without a definition.
    const ShaderBlockingFlags* Find(const std::string& shaderName) const;

private:
    std::map<std::string, ShaderBlockingFlags, NoCaseLess> m_definitions;
};

// The table the world reads shader blocking from; installed by the world while it exists.
extern ShaderBlockingTable* g_shaderBlocking;
