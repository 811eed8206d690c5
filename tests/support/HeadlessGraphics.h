// A graphics system without a window, over ready user vars, commands and the shader system. Installs
// the globals for its life.
#pragma once

#include "core/CommandSystem.h"
#include "core/UserVarSystem.h"
#include "render/GraphicsSystem.h"
#include "render/ShaderSystem.h"

#include <string>

struct HeadlessGraphics
{
    HeadlessGraphics()
    {
        g_commandSystem = &commands;
        g_userVarSystem = &vars;
        vars.SetReady(true);
        g_shaderSystem = &shaders;
        shaders.Init();
        graphics.Init();
    }
    ~HeadlessGraphics()
    {
        g_shaderSystem = nullptr;
        g_userVarSystem = nullptr;
        g_commandSystem = nullptr;
    }
    HeadlessGraphics(const HeadlessGraphics&) = delete;
    HeadlessGraphics& operator=(const HeadlessGraphics&) = delete;

    void Set(const std::string& name, const std::string& value) { vars.FindOrCreate(name, value)->SetString(value); }

    CommandSystem commands;
    UserVarSystem vars;
    ShaderSystem shaders;
    GraphicsSystem graphics; // last: it goes before what it uses
};
