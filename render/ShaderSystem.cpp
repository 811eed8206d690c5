#include "render/ShaderSystem.h"

ShaderSystem* g_shaderSystem = nullptr;

ShaderSystem::ShaderSystem()
{
    g_shaderHandles = this;
}

ShaderSystem::~ShaderSystem()
{
    if (g_shaderHandles == this)
        g_shaderHandles = nullptr;
}
