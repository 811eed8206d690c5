// What the renderer's tests draw and measure with: ready user vars, commands, the colour table, the
// build's packed starter content, a resource manager loading in place and the shader system.
// Installs the globals for the object's life.
#pragma once

#include "content/ContentTestSupport.h"
#include "content/ResourceManager.h"
#include "core/ColorTable.h"
#include "core/CommandSystem.h"
#include "core/UserVarSystem.h"
#include "render/ShaderSystem.h"

#include <string>

class RenderTestEnvironment
{
public:
    RenderTestEnvironment()
    {
        g_commandSystem = &commands;
        g_userVarSystem = &vars;
        g_colorTable = &colors;
        g_resourceManager = &resources;
        g_shaderSystem = &shaders;
        vars.SetReady(true);
        shaders.Init();
    }
    ~RenderTestEnvironment()
    {
        g_shaderSystem = nullptr;
        g_resourceManager = nullptr;
        g_colorTable = nullptr;
        g_userVarSystem = nullptr;
        g_commandSystem = nullptr;
    }
    RenderTestEnvironment(const RenderTestEnvironment&) = delete;
    RenderTestEnvironment& operator=(const RenderTestEnvironment&) = delete;

    void Set(const std::string& name, const std::string& value) { vars.FindOrCreate(name, value)->SetString(value); }

    CommandSystem commands;
    UserVarSystem vars;
    ColorTable colors;

private:
    ScopedTestPlatform m_platform;
    PackedAssets m_assets = PackedAssets::Starter();

public:
    ResourceManager resources;
    ShaderSystem shaders;
};
