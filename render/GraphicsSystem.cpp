/*
 * Sets up the graphics side of the client, draws each frame, and owns the GL context with the
 * textures and buffers made in it. Init registers resource types, commands and settings; InitGL
 * then reads those settings, opens the display, brings GL to a known state and requests the
 * built-in shaders and fonts. RenderFrame holds the context for the whole frame: it applies
 * changed settings, drains the uploads and deletes other threads have queued, then draws scene,
 * interface and statistics and swaps. The nested context lock also guards the texture names and
 * the record of the bound texture, and the state cache has to mirror what GL really holds.
 */
#include "render/GraphicsSystem.h"

#include "client/WeatherClient.h"
#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/CommandSystem.h"
#include "core/DebugSystem.h"
#include "core/LogSystem.h"
#include "core/Profiler.h"
#include "core/Strings.h"
#include "core/TimerSystem.h"
#include "core/UserVarSystem.h"
#include "gamedata/GameData.h"
#include "net/NetworkSystem.h"
#include "render/EffectsSystem.h"
#include "render/FontResource.h"
#include "render/LightingSystem.h"
#include "render/Shader.h"
#include "render/ShaderSystem.h"
#include "render/TextureFiles.h"
#include "render/TextureResource.h"
#include "render/effects/ParticleSystem.h"
#include "ui/UISystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>

GraphicsSystem* g_graphicsSystem = nullptr;

namespace
{
// GetFontSlot returns this by reference, so it has to live as long as the program.
const ResourceHandle kNoHandle;
// Behind the interface while no world is drawn: dark, but not the black of the interface's panels.
constexpr Color kPlainBackground(0.10f, 0.12f, 0.16f);


// Pairs a console command with a member function that takes no arguments, so one loop in Init can
// register them.
struct SystemCommand
{
    const char* name;
    const char* help;
    void (GraphicsSystem::*run)();
};
const SystemCommand kSystemCommands[] = {
    {"vidRestart", "Restarts the graphics system", &GraphicsSystem::ResetContext},
    {"reloadPrograms", "Reloads the program files", &GraphicsSystem::ReloadPrograms},
    {"setHighestAntiAliasingMode", "Sets the highest anti-aliasing mode available",
     &GraphicsSystem::SetHighestAntiAliasingMode},
    {"setHighestResolution", "Sets the highest resolution available", &GraphicsSystem::SetHighestResolution},
    {"listEffects", "Lists the running particle effects with their particles", &GraphicsSystem::ListEffects},
};

// Each name is used twice: to register the provider and as the argument that tells GetOptionList
// which list to fill.
const char* const kListProviders[] = {"getShadowTypes",        "getFilteringQualityTypes",
                                      "getTextureQualityTypes", "getAvailableDisplayModes",
                                      "getAvailableScreenFrequencies", "getScreenshotTypes",
                                      "getGroundDetailTypes",   "getAntiAliasingModes"};

// Built-in shader slots 7 to 50: game-data key (or the literal name), kind, and the index that
// GetDefaultTextureSlot gives for it (-1 for none).
struct BuiltInShader
{
    const char* key;
    int kind;
    int defaultIndex;
    // When set, key is itself the shader's name; otherwise the name is looked up in the game data
    // under key.
    bool literal;
};
// The row order is a contract: a row's number is its slot less 7, and the outline constants of the
// shadow code are row numbers, so cyan's row 29 is slot 36. Insert a row and both go wrong.
const BuiltInShader kBuiltInShaderTable[kBuiltInShaders] = {
    {"TextureNameUIBlack", 6, 1, false},
    {"TextureNameWhite", 6, 0, false},
    {"TextureNameCircle", 6, 4, false},
    {"TextureNameX", 6, 6, false},
    {"TextureNamePlus", 6, 7, false},
    {"TextureNameMinus", 6, 8, false},
    {"TextureNameMissingTile", 6, 9, false},
    {"TextureNameEmptyTile", 1, 10, false},
    {"TextureNameGradiantWhite", 6, 11, false},
    {"TextureNameQuestAvailable", 6, 12, false},
    {"TextureNameQuestCompleted", 6, 13, false},
    {"TextureNameBetterItem", 6, 14, false},
    {"TextureNameBagOpen", 6, 23, false},
    {"TextureNameItemOverlayCommon", 6, 15, false},
    {"TextureNameItemOverlayRare", 6, 16, false},
    {"TextureNameItemOverlaySet", 6, 17, false},
    {"TextureNameItemOverlayUnique", 6, 18, false},
    {"TextureNameItemOverlayArtifact", 6, 19, false},
    {"TextureNameItemOverlayLegendary", 6, 20, false},
    {"TextureNameDontMeetRequirements", 6, 21, false},
    {"TextureNameDontMeetRequirementsTemp", 6, 22, false},
    {"TextureNameOutlineHorizontalSplitter", 6, 24, false},
    {"TextureNameDynamicDialogAvailable", 6, 25, false},
    {"TextureNameNemesis", 6, 26, false},
    {"TextureNameArchNemesis", 6, 27, false},
    {"TextureNameShadow", 5, 5, false},
    {"TextureNameProjectedShadow", 5, -1, false},
    {"ProjectedShadowTransparent", 5, -1, true},
    {"ProjectedShadowTransparentLowAlpha", 5, -1, true},
    {"TextureNameOutlineCyan", 5, -1, false},
    {"TextureNameOutlineGreen", 5, -1, false},
    {"TextureNameOutlineDarkGreen", 5, -1, false},
    {"TextureNameOutlineWhite", 5, -1, false},
    {"TextureNameOutlineOrange", 5, -1, false},
    {"TextureNameOutlineBlue", 5, -1, false},
    {"TextureNameOutlineRed", 5, -1, false},
    {"TextureNamePlanetOutlineCyan", 5, -1, false},
    {"TextureNamePlanetOutlineGreen", 5, -1, false},
    {"TextureNamePlanetOutlineWhite", 5, -1, false},
    {"TextureNamePlanetOutlineOrange", 5, -1, false},
    {"TextureNamePlanetOutlineBlue", 5, -1, false},
    {"TextureNamePlanetOutlineRed", 5, -1, false},
    {"TextureNameStarbaseOutlineOrange", 5, -1, false},
    {"TextureNameStarbaseOutlineRed", 5, -1, false},
};
// The order the shader requests are made in (table positions): slots 7-19, 26-31, 20-25, 32-50.
constexpr int kFirstShaderSlot = 7;

// Font slots 0 to 6 take these positions of the game data's font list (FontType values).
constexpr int kFontListPositions[kBuiltInFonts] = {2, 1, 3, 4, 8, 9, 10};

// The order must match the show-through positions in the shadow code: cyan 0, green 1, white 2,
// orange 3, blue 4, red 5.
const char* const kShowThroughWallsKeys[kShowThroughWalls] = {
    "TextureNameShowThroughWallsCyan",   "TextureNameShowThroughWallsGreen", "TextureNameShowThroughWallsWhite",
    "TextureNameShowThroughWallsOrange", "TextureNameShowThroughWallsBlue",  "TextureNameShowThroughWallsRed"};

// Gives an empty name when there is no game data.
std::string SystemString(const std::string& key)
{
    return g_gameData ? g_gameData->GetTextureName(key) : std::string();
}

void SetShader(const std::string& name, ResourceHandle& handle, int kind)
{
    if (g_shaderSystem)
        g_shaderSystem->SetShaderHandle(name, handle, kind);
}

// The whole part is summed as integers and the seconds added last: 1 day, 2 hours, 3 minutes and
// 4.5 seconds are 1563 * 60 + 4.5 = 93784.5.
float TotalSeconds(const GameTime& t)
{
    return float((t.days * 1440 + t.hours * 60 + t.minutes) * 60) + t.seconds;
}
} // namespace

// While it exists the system is the graphics context the resources hand over and delete buffers through.
GraphicsSystem::GraphicsSystem() : m_stateCache(std::make_unique<RenderStateCache>())
{
    g_graphicsContext = this;
    // Builds the vector from the target back to the eye. For distance 1000 and height 1 the view
    // direction normalises to (-0.5, 0.5, -0.707), giving an eye at (500, -500, 707); a height of
    // 100 looks almost straight down.
    auto offset = [](float distance, float height) {
        Vec3 v(-0.7071f, 0.7071f, -height);
        v.Normalize();
        return v * -distance;
    };
    defaultEyeOffset = offset(1000.0f, 1.0f);
    overheadEyeOffset = offset(1000.0f, 100.0f);
    farEyeOffset = offset(700.0f, 1.4f);
    nearEyeOffset = offset(400.0f, 0.7f);
    // Cell -1 means no level yet, and AddTileSurfaces draws nothing for it.
    m_cameraTarget.cell = -1;
    m_cameraEye.cell = -1;
}

GraphicsSystem::~GraphicsSystem()
{
    // Cleared only if it still points here, so a context registered later is not wiped out.
    if (g_graphicsContext == this)
        g_graphicsContext = nullptr;
    // The handles are let go explicitly and the two arrays from the last slot to the first, so the
    // order does not hang on how the members are declared.
    m_batchShader.Release();
    for (ResourceHandle& handle : m_showThroughWalls)
        handle.Release();
    m_loadingScreen.Release();
    m_flatNormalMap.Release();
    m_glowShaders.clear();
    m_spriteShaders.clear();
    for (int i = kBuiltInShaders - 1; i >= 0; --i)
        m_builtInShaders[i].Release();
    for (int i = kBuiltInFonts - 1; i >= 0; --i)
        m_fonts[i].Release();
}

// Needs no GL context: it only makes the types, commands, settings and option lists known. It must
// run before InitGL, which reads the settings created here.
void GraphicsSystem::Init()
{
    if (g_resourceManager)
    {
        g_resourceManager->RegisterType(&TextureResource::CreateTgaTexture, &TextureResource::CreateDefaultTexture,
                                        "tga", kResourceMemoryGraphics, true, "", true);
        g_resourceManager->RegisterType(&TextureResource::CreateRtxTexture, &TextureResource::CreateDefaultTexture,
                                        "rtx", kResourceMemoryGraphics, true, "tga", true);
        g_resourceManager->RegisterType(&TextureResource::CreateCtxTexture, &TextureResource::CreateDefaultTexture,
                                        "ctx", kResourceMemoryGraphics, true, "tga", true);
        g_resourceManager->RegisterType(&FontResource::Create, &FontResource::CreateDefault, "fnt",
                                        kResourceMemoryGraphics, true, "", true);
    }
    if (g_commandSystem)
    {
        for (const SystemCommand& command : kSystemCommands)
        {
            // The member pointer is copied for the lambda. The lambda also keeps this, so the
            // commands must not be run once the system is gone.
            auto run = command.run;
            g_commandSystem->AddCommand([this, run](const CommandArguments&) { (this->*run)(); }, "", command.name,
                                        "", command.help);
        }
    }
    RegisterFileCommands();
    if (g_userVarSystem)
    {
// Expands the list of settings into one line for each: the member and the user var share a name,
// and text is its starting value. SetZoom comes after it because it reads one of these members.
#define LIFESTONE_GRAPHICS_USER_VAR_CREATE(name, text) name = g_userVarSystem->FindOrCreate(#name, text);
        LIFESTONE_GRAPHICS_USER_VARS(LIFESTONE_GRAPHICS_USER_VAR_CREATE)
#undef LIFESTONE_GRAPHICS_USER_VAR_CREATE
        SetZoom(zoom.IsValid(false) ? zoom.GetFloat() : 1.0f, false);
    }
    if (g_commandSystem)
    {
        struct LogCommand
        {
            const char* name;
            const char* help;
            void (GraphicsSystem::*run)();
        };
        const LogCommand logCommands[] = {
            {"nextTextEvent", "Goes to the next text event", &GraphicsSystem::NextTextEvent},
            {"resetTextEvent", "Resets the text events", &GraphicsSystem::ResetTextEvent},
            {"hideTextEvents", "Hides all of text events", &GraphicsSystem::HideTextEvents},
            {"prevTextEvent", "Goes to the prev text event", &GraphicsSystem::PrevTextEvent},
        };
        for (const LogCommand& command : logCommands)
        {
            auto run = command.run;
            g_commandSystem->AddCommand([this, run](const CommandArguments&) { (this->*run)(); }, "", command.name,
                                        "", command.help);
        }
    }
    if (g_commandSystem)
    {
        for (const char* name : kListProviders)
        {
            // The provider outlives the loop, so each lambda gets its own copy of the name.
            std::string list = name;
            g_commandSystem->AddEntryListProvider(
                list, [this, list](std::vector<ListProviderEntry>& out) { GetOptionList(list, out); });
        }
    }
}

// Chooses size and position from the settings, opens the display and prepares GL, then requests
// the built-in resources. If the display fails to open, only the GL part is skipped and the system
// still counts as initialised.
void GraphicsSystem::InitGL(int state)
{
    m_stateAtInit = state;
    EnumerateDisplayModes();
    DetectAntiAliasing();
    int mode = r_mode.IsValid(false) ? r_mode.GetInt() : -1;
    // Modes are counted from 1, so r_mode 3 takes entry 2 of the list. The choice is written back
    // as plain width and height with r_mode at -1, and later starts then read the size directly.
    if (mode > 0 && mode <= int(m_displayModes.size()))
    {
        m_width = m_displayModes[size_t(mode - 1)].width;
        m_height = m_displayModes[size_t(mode - 1)].height;
        r_mode.SetString("-1");
        r_width.SetString(FormatString("%d", m_width));
        r_height.SetString(FormatString("%d", m_height));
    }
    else if (r_width.IsValid(false) && r_height.IsValid(false))
    {
        m_width = r_width.GetInt();
        m_height = r_height.GetInt();
    }
    m_refreshRate = r_freq.IsValid(false) ? r_freq.GetInt() : 0;
    m_windowX = r_windowPosX.IsValid(false) ? r_windowPosX.GetInt() : -1;
    m_windowY = r_windowPosY.IsValid(false) ? r_windowPosY.GetInt() : -1;

    if (OpenDisplay())
    {
        ForgetBatchStream();
        if (!m_gl.glCompressedTexImage2DARB)
            PrintWarning("Compressed textures not supported\n");
        // GL_MULTISAMPLE is switched off only where it is available, since naming an unknown
        // capability is a GL error.
        if (m_multisampleWanted)
            glEnable(GL_MULTISAMPLE);
        else if (m_multisampleAvailable)
            glDisable(GL_MULTISAMPLE);
        m_textureEnvCombine = m_glExtensions.find("ARB_texture_env_combine") != std::string::npos;
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        LogPrint(FormatString("OpenGL version - %s\n", version ? version : "unknown"));
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        // Twice, to clear both buffers of a double-buffered window, so that no swap shows leftover
        // memory.
        for (int i = 0; i < 2; ++i)
        {
            glDrawBuffer(GL_BACK);
            glClear(GL_COLOR_BUFFER_BIT);
            SwapBuffers();
        }
        glFlush();
        ApplySwapInterval();
        SetDefaultGLState();
        SetUpAnisotropy();
        LoadPrograms();
        // The ramp is saved before SetGamma runs, so what is kept is the one found at start.
        SaveGammaRamp();
        SetGamma(r_gamma.IsValid(false) ? r_gamma.GetFloat() : 1.0f);
        ReleaseContext(); // the hold OpenDisplay took
    }
    // Before any texture is requested, so that the loader finds what this builds.
    if (SettingOn(autoBuildTextures))
        AutoBuildTextures(SettingOn(compressedTextures) && m_gl.glCompressedTexImage2DARB);
    RequestBuiltInResources();
    if (g_lightingSystem)
        g_lightingSystem->SetMaxLights(r_maxLights.IsValid(false) ? r_maxLights.GetInt() : 16);
    UpdateShadowMode();
    LoadCursors();
    m_initialised = true;
    if (r_firstTime.IsValid(false))
        r_firstTime.SetString("0");
    LogPrint("Graphics system initialized\n");
}

// Brings GL and the state cache to the same starting point. A GL call added here for a state the
// cache tracks needs its cache line too, or later changes to that state may be skipped as already
// done.
void GraphicsSystem::SetDefaultGLState()
{
    // Set directly, then mirrored: the cache must hold what the context really has.
    RenderStateCache& cache = *m_stateCache;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glClearDepth(1.0);
    // Chooses which faces go when culling is on; culling itself is switched off further down.
    glCullFace(GL_FRONT);
    cache.cullFace = GL_FRONT;
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glEnable(GL_TEXTURE_2D);
    // Texture parameters belong to the texture bound at this moment, not to the context.
    // CreateTexture therefore sets its own for each texture.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    cache.textureEnvModulates = true;
    glShadeModel(GL_SMOOTH);
    // Equal depth passes, so a surface drawn again in a later pass over the same geometry is not
    // rejected.
    glDepthFunc(GL_LEQUAL);
    cache.depthFunc = GL_LEQUAL;
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDepthMask(GL_TRUE);
    cache.depthWritesEnabled = true;
    glEnable(GL_DEPTH_TEST);
    cache.depthTestEnabled = true;
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    cache.colorWritesEnabled = true;
    glDisable(GL_ALPHA_TEST);
    cache.alphaTestEnabled = false;
    glDisable(GL_CULL_FACE);
    cache.cullEnabled = false;
    glDisable(GL_BLEND);
    cache.blendEnabled = false;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // Reads one pending error and drops it, so that a later check does not report it.
    if (ChecksGlErrors())
        glGetError();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glDisable(GL_STENCIL_TEST);
    cache.stencilTestEnabled = false;
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    cache.stencilFail = cache.stencilDepthFail = cache.stencilPass = GL_KEEP;
    glStencilMask(~0u);
    glClearStencil(0);
    // Begin2D trusts the three array flags to decide whether to switch arrays off, so they must
    // start out true to GL.
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    cache.vertexArrayEnabled = cache.texCoordArrayEnabled = cache.colorArrayEnabled = false;
    glDisable(GL_LIGHTING);
}

// Asks for the fonts, the built-in, glow and show-through shaders, the flat normal map and the
// loading screen. A part whose system is absent is passed over and its handles stay as they were.
void GraphicsSystem::RequestBuiltInResources()
{
    if (g_resourceManager && g_gameData)
        for (int slot = 0; slot < kBuiltInFonts; ++slot)
        {
            std::string name = g_gameData->GetFontName(kFontListPositions[slot]);
            // A font the list does not name falls back to the list's first entry, and if that is
            // empty too the slot stays unset.
            if (name.empty())
                name = g_gameData->GetFontName(0);
            if (name.empty())
                continue;
            // A bare name such as Main becomes Fonts/Main.fnt; one with a slash is taken as a full
            // path.
            if (name.find('/') == std::string::npos)
                name = "Fonts/" + name + ".fnt";
            g_resourceManager->Request(name, m_fonts[slot]);
        }
    // Takes a table position, not a slot, which is why the loops below subtract 7.
    auto request = [this](int position) {
        const BuiltInShader& entry = kBuiltInShaderTable[position];
        SetShader(entry.literal ? std::string(entry.key) : SystemString(entry.key), m_builtInShaders[position],
                  entry.kind);
    };
    // The four ranges together request 13 + 6 + 6 + 19 = 44 shaders, each slot from 7 to 50 once.
    // A new slot has to be put into one of them.
    for (int slot = 7; slot <= 19; ++slot)
        request(slot - kFirstShaderSlot);
    for (int slot = 26; slot <= 31; ++slot)
        request(slot - kFirstShaderSlot);
    for (int slot = 20; slot <= 25; ++slot)
        request(slot - kFirstShaderSlot);
    for (int slot = 32; slot <= 50; ++slot)
        request(slot - kFirstShaderSlot);
    // Sized before the loop because the loop fills the elements in place.
    m_glowShaders.resize(kItemRarities);
    for (int rarity = 0; rarity < kItemRarities; ++rarity)
        SetShader(g_gameData ? g_gameData->TextureNameEffectGlow[size_t(rarity)] : std::string(),
                  m_glowShaders[size_t(rarity)], 5);
    for (int i = 0; i < kShowThroughWalls; ++i)
        SetShader(SystemString(kShowThroughWallsKeys[i]), m_showThroughWalls[i], 5);
    // Without a UISystem entry the line spacing and outline colour keep their earlier values.
    if (g_database)
    {
        DatabaseEntry* ui = g_database->FindEntry("UISystem");
        if (ui)
        {
            m_textLineSpacing = DatabaseEntry::GetFloat(ui, "SpaceBetweenTextLines", 0.0f);
            std::string outline = DatabaseEntry::GetString(ui, "OutlineDefaultColor");
            if (!outline.empty())
                FindColor(m_outlineDefaultColor, outline);
        }
    }
    if (g_resourceManager)
        g_resourceManager->Request(TextureRequestName(kFlatNormalMapName), m_flatNormalMap);
    std::string loading = SystemString("TextureNameLoadingScreen");
    if (!loading.empty())
        SetShader(loading, m_loadingScreen, 6);
}

// Maps one numbering of default textures onto two arrays: 2 and 3 are fonts, the rest are found by
// the index in the shader table. An index no row carries gives UI black.
const ResourceHandle& GraphicsSystem::GetDefaultTextureSlot(int index) const
{
    if (index == 2)
        return m_fonts[0];
    if (index == 3)
        return m_fonts[1];
    // Must come before the search: rows without an index carry -1, so a search for -1 would return
    // the projected shadow's shader.
    if (index < 0)
        return m_builtInShaders[0];
    for (int position = 0; position < kBuiltInShaders; ++position)
        if (kBuiltInShaderTable[position].defaultIndex == index)
            return m_builtInShaders[position];
    return m_builtInShaders[0]; // UI black
}

const ResourceHandle& GraphicsSystem::GetFontSlot(int slot) const
{
    return slot >= 0 && slot < kBuiltInFonts ? m_fonts[slot] : kNoHandle;
}

// Reports a change once: the new text is remembered here, so the next call returns false until the
// text differs again. An unusable setting never counts as changed.
bool GraphicsSystem::CheckSetting(UserVarRef& var, std::string& lastSeen)
{
    if (!var.IsValid(false))
        return false;
    const std::string& now = var.GetString();
    if (now == lastSeen)
        return false;
    lastSeen = now;
    return true;
}

// Runs once a frame, before anything is drawn: it advances the frame counter, clears the triangle
// counts and passes changed settings on to the parts that hold a copy of them.
void GraphicsSystem::ApplyChangedSettings()
{
    ++m_frameCounter;
    FindInterfaceSettings();
    trianglesDrawn = 0;
    stageTrianglesDrawn = 0;
    // A user var's change is seen by comparing with the text acted on last.
    enum
    {
        kMonitorSync,
        kMaxLights,
        kShadows,
        kZoom,
        kAnisotropic,
        kAnisotropicValue,
        kGroundDetail,
        kGamma,
        kWatched
    };
    // On the first call the texts are only recorded, as there is nothing earlier to compare them
    // with.
    bool first = m_lastSettings.empty();
    if (first)
        m_lastSettings.resize(kWatched);
    // The order must match the enum above, since changed is read by those names.
    UserVarRef* watched[kWatched] = {&monitorSync, &r_maxLights,   &r_shadows,       &zoom,
                                     &r_anisotropic, &r_anisotropicValue, &r_groundDetail, &r_gamma};
    bool changed[kWatched];
    // CheckSetting stands first so that it runs even on the first frame. Swapped round, the texts
    // would go unrecorded and each setting would look changed on the second frame.
    for (int i = 0; i < kWatched; ++i)
        changed[i] = CheckSetting(*watched[i], m_lastSettings[size_t(i)]) && !first;
    if (changed[kMonitorSync])
        ApplySwapInterval();
    if (changed[kMaxLights] && g_lightingSystem)
        g_lightingSystem->SetMaxLights(r_maxLights.GetInt());
    if (changed[kShadows])
        UpdateShadowMode();
    if (changed[kZoom])
        m_zoom = zoom.GetFloat();
    if (changed[kAnisotropic] || changed[kAnisotropicValue])
        ApplyAnisotropy();
    if (changed[kGamma])
        SetGamma(r_gamma.GetFloat());
    UpdateTextEvents();
}

// Looks a shader up by its key in the table, not by the texture name behind it. Null for an
// unknown key and for a slot that holds no shader, so callers have to test.
Shader* GraphicsSystem::GetBuiltInShader(const char* key) const
{
    for (int position = 0; position < kBuiltInShaders; ++position)
        if (std::strcmp(kBuiltInShaderTable[position].key, key) == 0)
        {
            const ResourceHandle& handle = m_builtInShaders[position];
            return handle.IsValid() ? dynamic_cast<Shader*>(handle.Get()) : nullptr;
        }
    return nullptr;
}

// Draws one frame in a fixed order: housekeeping, world, 2-D layers, interface, swap. The context
// is held from AcquireContext to ReleaseContext, and the helpers that acquire it again only nest.
void GraphicsSystem::RenderFrame(float frameTime)
{
    // Returns before the context is taken, so there is nothing to give back; queued uploads and
    // deletes wait until the window is shown again.
    if (m_minimised)
        return;
    if (m_cursorKind == kBusyCursor && m_loadingScreenShown)
    {
        // The loading screen stays up while start-up work runs; only the cursor overlay is drawn,
        // which also counts the busy cursor's frames so that it can end.
        if (g_uiSystem)
            g_uiSystem->DrawOverlay();
        return;
    }
    m_loadingScreenShown = false;
    if (g_profiler)
        g_profiler->Begin(Profiler::kRender);
    AcquireContext();
    ApplyChangedSettings();
    // Runs with the context already held, which is the lock order the upload queue relies on.
    UploadQueuedTextures();
    FlushTextureDeletes();
    FlushBufferDeletes();
    StartOverdrawMeasure();
    // Has to come before addSceneSurfaces and the tile pass, which fill the pools for this frame.
    ResetRenderSurfaces();
    if (HasContext())
    {
        glViewport(0, 0, m_width, m_height);
        glDrawBuffer(GL_BACK);
        glEnable(GL_TEXTURE_2D);
        glClearColor(kPlainBackground.r, kPlainBackground.g, kPlainBackground.b, 1.0f);
        // Begin2D left depth writes off in the last frame, and clearing the depth buffer has no
        // effect while they are off.
        m_stateCache->SetDepthMask(true);
        const float zoomFactor = SettingOn(r_perspectiveView) ? 1.0f : m_zoom;
        // While the map is shown it takes the place of the scene, the editors and the entity
        // overlays; menus and statistics are still drawn.
        const bool mapShown = drawMapInstead && drawMapInstead();
        if (!mapShown)
            RenderScene(zoomFactor, true, false);
        if (GetViewTarget().inGame && !mapShown)
        {
            DrawBackgroundElements();
            DrawScreenLayers(false);
            if (IsTilePassOn())
                AddTileSurfaces(frameTime);
            // Tiles and scene only queue surfaces; RenderQueuedMeshes draws them, so whatever adds
            // surfaces must come before it.
            if (addSceneSurfaces)
                addSceneSurfaces();
            WeatherClient::GetFog(fogEnabled, fogColour, fogEnd);
            // A fog ending at or before its start would paint every surface the fog's colour.
            fogEnd = std::max(fogEnd, kFrameFogStart + kFogMinDepth);
            m_stateCache->SetFog(fogEnabled, fogColour.x, fogColour.y, fogColour.z, 0.3f, kFrameFogStart, fogEnd);
            RenderQueuedMeshes(true);
            // Fog covers the queued surfaces only. It goes off before the front layers, which
            // would otherwise be tinted as well.
            m_stateCache->DisableFog();
            fogEnabled = false;
            DrawWorldFront(zoomFactor);
        }
        if (drawEditors && !mapShown)
            drawEditors();
        // From here on depth testing and writing are off, so things cover each other in the order
        // they are drawn.
        Begin2D();
        if (GetViewTarget().inGame && drawEntityOverlays && !mapShown)
            drawEntityOverlays();
        if (g_uiSystem)
            g_uiSystem->DrawHelpBottom(frameTime);
        DrawTextEvents(true);
        DrawTextEvents(false);
    }
    // Called even without a context, so the menus go on updating when nothing can be drawn.
    if (g_uiSystem)
        g_uiSystem->Update(frameTime); // updates and draws the visible menus
    if (g_debugSystem)
        g_debugSystem->Render();
    if (g_uiSystem && HasContext())
        g_uiSystem->DrawHelpTop(frameTime);
    DrawStatistics();
    DrawOverdrawMeasure();
    if (g_uiSystem)
    {
        g_uiSystem->UpdateCursor(); // SDL sends no cursor message: the kind is picked every frame
        g_uiSystem->DrawOverlay();
    }
    // The screenshot is read before the swap: the back buffer's content is undefined after it.
    std::vector<unsigned char> screenshot;
    int screenshotWidth = 0, screenshotHeight = 0;
    bool shot = HasContext() && IsScreenshotKeyDown() &&
                ReadScreenshotPixels(screenshot, screenshotWidth, screenshotHeight);
    if (HasContext())
    {
        BindTexture(0);
        SwapBuffers();
    }
    ReleaseContext();
    // Saved after the context is released, so another thread that wants it does not wait for the
    // file.
    if (shot)
        SaveScreenshot(screenshot, screenshotWidth, screenshotHeight);
    if (g_profiler)
        g_profiler->End(Profiler::kRender);
    // The frame counter advances only at the start of the next frame, so textures used in this one
    // still compare equal.
    PrintTextureUsage();
}

// Runs after the fogged surfaces: front layers, then bloom, then flares and the debugging grids,
// so flares and grids are drawn over the result of the bloom step.
void GraphicsSystem::DrawWorldFront(float zoomFactor)
{
    DrawScreenLayers(true);
    ApplyBloom();
    DrawLensFlares();
    if (SettingOn(showCollisionGrid))
        DrawCollisionGrid(true, zoomFactor);
    if (SettingOn(showSightCollisionGrid))
        DrawCollisionGrid(false, zoomFactor);
    if (SettingOn(showSightGrid))
        DrawSightGrid(zoomFactor);
}

void GraphicsSystem::DrawLensFlares()
{
    if (g_effectsSystem)
        g_effectsSystem->DrawLensFlares();
}

void GraphicsSystem::ListEffects()
{
    if (!g_effectsSystem)
        return;
    for (const ParticleSystem* system : g_effectsSystem->ParticleSystems())
        if (system)
            LogPrint(FormatString("Effect %s at %s: %d particles\n", system->effectName.c_str(),
                                  system->tagName.empty() ? "-" : system->tagName.c_str(),
                                  int(system->particles.size())));
}

// Switches to flat drawing: both matrices become a plain square from (-1, -1) at the lower left to
// (1, 1) at the upper right. Nothing is pushed, so 3-D drawing has to set its own matrices
// afterwards.
void GraphicsSystem::Begin2D()
{
    FindInterfaceSettings();
    if (!HasContext())
        return;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1.0, 1.0, -1.0, 1.0, 0.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The arrays are switched off through the cache's flags, which saves the call when they are
    // already off and keeps the cache true.
    if (m_stateCache->vertexArrayEnabled)
    {
        glDisableClientState(GL_VERTEX_ARRAY);
        m_stateCache->vertexArrayEnabled = false;
    }
    if (m_stateCache->texCoordArrayEnabled)
    {
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        m_stateCache->texCoordArrayEnabled = false;
    }
    m_stateCache->SetCapability(GL_DEPTH_TEST, m_stateCache->depthTestEnabled, false);
    m_stateCache->SetDepthMask(false);
}

// Writes the lines that are switched on at fixed places in the top corner, using font slot 1.
void GraphicsSystem::DrawStatistics()
{
    const ResourceHandle& font = m_fonts[1];
    Color white(1.0f, 1.0f, 1.0f);
    if (SettingOn(fps))
    {
        ++m_fpsFrames;
        GameTime now = g_timerSystem ? g_timerSystem->Uptime() : GameTime();
        float smooth = smoothFps.IsValid(false) ? smoothFps.GetFloat() : 0.0f;
        float elapsed = TotalSeconds(now) - TotalSeconds(m_fpsSample);
        // Frames are counted until the smoothing time has passed, then averaged: 30 frames in 0.5
        // seconds show 60.0. With no smoothing the last frame alone decides, so 16 ms show 62.5.
        if (elapsed >= smooth)
        {
            if (elapsed > 0.0f)
                m_fpsValue = float(m_fpsFrames) / elapsed;
            m_fpsSample = now;
            m_fpsFrames = 0;
        }
        // A frame time of 0 shows nothing, as it would be divided by.
        if (g_frameMilliseconds != 0)
            DrawText(FormatString("%.1f fps", smooth > 0.0f ? m_fpsValue : 1000.0f / float(g_frameMilliseconds)),
                     font, 10.0f, 10.0f, white, false, 1.0f, 0.0f);
    }
    if (SettingOn(bps) && g_networkSystem)
        DrawText(FormatString("%.1f/%.1f Bps", g_networkSystem->ClientToServerRate(),
                              g_networkSystem->ServerToClientRate()),
                 font, 10.0f, 20.0f, white, false, 1.0f, 0.0f);
    if (SettingOn(showNormals))
        DrawText("Normals - ^c000white^c145", font, 50.0f, 10.0f, white, false, 1.0f, 0.0f);
    if (SettingOn(showTangents))
    {
        DrawText("Tangents -^c001red^c145", font, 50.0f, 20.0f, white, false, 1.0f, 0.0f);
        DrawText("Bitangents -^c002green^c145", font, 50.0f, 30.0f, white, false, 1.0f, 0.0f);
    }
    if (SettingOn(showTris))
        DrawText(FormatString("%d tris, %d stage tris", trianglesDrawn, stageTrianglesDrawn), font,
                 10.0f, 40.0f, white, false, 1.0f, 0.0f);
}

// Gives the milliseconds to wait so that work and wait together fill one frame. At 50 fps the
// target is 20; a 25 ms frame that included a wait of 8 was 17 of work, so the next wait is 3.
int ComputeFrameLimiterDelay(int maxFps, uint32_t frameMilliseconds, int previousDelay)
{
    if (maxFps <= 0)
        return 0;
    float target = 1000.0f / float(maxFps);
    // The work of the last frame is its time less the wait taken in it; never below none.
    int64_t elapsed = int64_t(frameMilliseconds) - previousDelay;
    if (elapsed < 0)
        elapsed = 0;
    // Work that overruns the target gets no wait, and the overrun is not carried into the next
    // frame.
    if (target < float(elapsed))
        return 0;
    // The fraction is cut off: 16.67 less 10 of work waits 6, so the rate ends slightly above the
    // limit rather than below it.
    return int(target - float(elapsed));
}

int GraphicsSystem::GetFrameSleepTime()
{
    // Off: nothing slept, and the last sleep is kept.
    if (!maxFps.IsValid(false) || maxFps.GetInt() <= 0)
        return 0;
    // The new wait is stored because the next call subtracts it from the frame time; the caller is
    // expected to sleep for exactly this long.
    lastFrameSleep = ComputeFrameLimiterDelay(maxFps.GetInt(), g_frameMilliseconds, lastFrameSleep);
    return lastFrameSleep;
}

bool GraphicsSystem::UseVertexBuffers() const
{
    // Beyond the setting and the hardware, showing triangles or the suppress flag also turns the
    // buffers off.
    return vertexBuffersSupported && SettingOn(r_useVbos) && !SettingOn(showTris) && !suppressVertexBuffers;
}

bool GraphicsSystem::IsTilePassOn() const
{
    return SettingOn(r_drawTiles);
}
bool GraphicsSystem::IsBetterLighting() const
{
    return SettingOn(r_betterLighting);
}
bool BetterLightingOn()
{
    return g_graphicsSystem && g_graphicsSystem->IsBetterLighting();
}
bool GraphicsSystem::PostponesTextureUpload() const
{
    return SettingOn(r_postponeTextureUpload);
}
bool GraphicsSystem::UsesCompressedTextures() const
{
    // The setting alone is not enough: without the driver's upload function compressed data could
    // not be handed over.
    return SettingOn(compressedTextures) && m_gl.glCompressedTexImage2DARB;
}
bool GraphicsSystem::ChecksGlErrors() const
{
    return SettingOn(r_checkGlErrors);
}
bool GraphicsSystem::MeasuresOverdraw() const
{
    return SettingOn(r_measureOverdraw);
}
bool GraphicsSystem::UsesHardwareFog() const
{
    // A missing setting counts as on here.
    return !r_fogHardware.IsValid(false) || r_fogHardware.GetInt() != 0;
}
bool GraphicsSystem::DetailModelMovement() const
{
    return SettingOn(r_detailModelMovement);
}

// --- the context lock and the delete queues ---

bool GraphicsSystem::HoldsContext()
{
    // Read without the lock: a thread asking must not wait for another thread's hold.
    return m_contextOwned.load() && m_contextOwner.load() == std::this_thread::get_id();
}

// The lock is entered again by the thread that holds it, and only the outermost call makes the
// context current. Each call needs its own ReleaseContext.
void GraphicsSystem::AcquireContext()
{
    m_contextLock.Enter();
    if (m_contextNesting == 0)
        MakeContextCurrent(true);
    // The owner is stored before the flag, so a thread that sees the flag set does not read the
    // empty id from before.
    m_contextOwner.store(std::this_thread::get_id());
    m_contextOwned.store(true);
    ++m_contextNesting;
}

void GraphicsSystem::ReleaseContext()
{
    // Only the holder may release; a stray release must not unlock another thread's hold.
    if (!HoldsContext())
        return;
    if (--m_contextNesting == 0)
    {
        m_contextOwned.store(false);
        m_contextOwner.store(std::thread::id());
        // Detached while the lock is still held: a GL context can be current in one thread at a
        // time, so the next holder must find it free.
        MakeContextCurrent(false);
    }
    m_contextLock.Leave();
}

// Can be called from a thread without the context; the buffer is deleted when the queue is next
// flushed. Name 0 means no buffer.
void GraphicsSystem::QueueBufferDelete(unsigned int bufferName)
{
    if (bufferName == 0)
        return;
    CriticalSectionLock lock(&m_deleteQueueLock);
    m_buffersToDelete.push_back(bufferName);
}

void GraphicsSystem::FlushBufferDeletes()
{
    std::vector<unsigned int> names;
    {
        CriticalSectionLock lock(&m_deleteQueueLock);
        // The names are swapped out so that the queue's lock is let go before the context is
        // taken; threads queueing deletes don't wait for GL.
        names.swap(m_buffersToDelete);
    }
    if (names.empty())
        return;
    AcquireContext();
    DeleteBuffers(names);
    ReleaseContext();
}

void GraphicsSystem::DeleteBuffers(const std::vector<unsigned int>& names)
{
    // Without a context the names are simply dropped, as the flush has already emptied the queue.
    if (HasContext() && m_gl.glDeleteBuffersARB)
        m_gl.glDeleteBuffersARB(GLsizei(names.size()), names.data());
}

void GraphicsSystem::QueueTextureDelete(int glName)
{
    // 0 is GL's own default texture and -1 marks one that was never created; neither is ours to
    // delete.
    if (glName == 0 || glName == -1)
        return;
    CriticalSectionLock lock(&m_deleteQueueLock);
    m_pendingTextureDeletes.push_back(glName);
}

void GraphicsSystem::FlushTextureDeletes()
{
    // The queue is swapped out first: the delete-queue lock and the context are never held together.
    std::vector<int> names;
    {
        CriticalSectionLock lock(&m_deleteQueueLock);
        names.swap(m_pendingTextureDeletes);
    }
    for (int name : names)
        DeleteTexture(name);
}

// --- textures ---

bool GraphicsSystem::QueuesTextureUploads()
{
    // True only in a thread other than the draining one, after the first drain and without the
    // context. Before the first frame the answer is false, since nobody would empty the queue.
    return m_drainsUploads.load() && m_uploadThread.load() != std::this_thread::get_id() && !HoldsContext();
}

// The queue keeps a bare pointer, so a texture must be taken out with CancelTextureUpload before
// it is destroyed.
void GraphicsSystem::QueueTextureUpload(TextureResource* texture)
{
    if (!texture)
        return;
    CriticalSectionLock lock(&m_uploadQueueLock);
    m_uploadQueue.push_back(texture);
    // The count is mirrored in an atomic, so that an empty queue can be noticed without the lock.
    m_queuedUploads.store(m_uploadQueue.size());
}

void GraphicsSystem::CancelTextureUpload(TextureResource* texture)
{
    // Most cancels find nothing queued and leave here without touching the lock.
    if (m_queuedUploads.load() == 0)
        return;
    CriticalSectionLock lock(&m_uploadQueueLock);
    m_uploadQueue.erase(std::remove(m_uploadQueue.begin(), m_uploadQueue.end(), texture), m_uploadQueue.end());
    m_queuedUploads.store(m_uploadQueue.size());
}

void GraphicsSystem::UploadQueuedTextures()
{
    // The first call makes its thread the draining one. The id is stored before the flag, so a
    // thread that sees the flag also sees a valid id.
    if (!m_drainsUploads.load())
    {
        m_uploadThread.store(std::this_thread::get_id());
        m_drainsUploads.store(true);
    }
    if (m_queuedUploads.load() == 0)
        return;
    // Each upload under the queue's lock, so a texture let go meanwhile waits for its upload to end
    // (the lock is always taken after the context, never before it), and the loader waits for one
    // upload at most.
    for (int count = 0; count < kTextureUploadsPerFrame; ++count)
    {
        CriticalSectionLock lock(&m_uploadQueueLock);
        if (m_uploadQueue.empty())
            break;
        TextureResource* texture = m_uploadQueue.front();
        m_uploadQueue.pop_front();
        texture->UploadPostponed();
        m_queuedUploads.store(m_uploadQueue.size());
    }
}

// Names are handed out here instead of by glGenTextures, freed ones first. Call it with the
// context held, as CreateTexture does, because that hold is what guards the counter and the free
// set.
int GraphicsSystem::AllocTextureName()
{
    if (!m_freeTextureNames.empty())
    {
        int name = *m_freeTextureNames.begin();
        m_freeTextureNames.erase(m_freeTextureNames.begin());
        return name;
    }
    return m_nextTextureName++;
}

// Skips the GL call when the name is already bound. This works only while every bind goes through
// here; code that can't be sure sets m_boundTexture to -1, which forces the next bind.
void GraphicsSystem::BindTexture(int glName)
{
    if (glName == m_boundTexture)
        return;
    m_boundTexture = glName;
    if (!HasContext())
        return;
    // GL has no negative names, so -1 binds texture 0.
    glBindTexture(GL_TEXTURE_2D, GLuint(std::max(glName, 0)));
    if (ChecksGlErrors())
        glGetError();
}

void GraphicsSystem::DeleteTexture(int glName)
{
    if (glName <= 0)
        return;
    AcquireContext();
    if (HasContext())
    {
        GLuint name = GLuint(glName);
        glDeleteTextures(1, &name);
    }
    // The name may soon be given to a new texture. If it were still recorded as bound, BindTexture
    // would skip the bind the new texture needs.
    if (m_boundTexture == glName)
        m_boundTexture = -1;
    m_freeTextureNames.insert(glName);
    ReleaseContext();
}

// Uploads a picture with its smaller levels, stored one after the other in pixels, and returns the
// new texture's name, or -1 without a context. Leaves no texture bound.
int GraphicsSystem::CreateTexture(int kind, const unsigned char* pixels, int width, int height, GLenum glFormat,
                                  int mipCount)
{
    AcquireContext();
    if (!HasContext())
    {
        ReleaseContext();
        return -1;
    }
    int name = AllocTextureName();
    m_boundTexture = -1;
    BindTexture(name);
    // A format other than plain RGB or RGBA is taken as compressed, and its level sizes come from
    // DxtLevelSize.
    bool compressed = glFormat != GL_RGB && glFormat != GL_RGBA;
    int skip = 0;
    if (kind < 6 || kind > 8)
    {
        // The width limits how many large levels may be dropped, and the quality setting how many
        // are wanted. With quality 1 a 1024 wide picture loses one level and starts at 512; with
        // quality 2 a 300 wide one still loses only one.
        int bySize = width > 511 ? 2 : (width > 255 ? 1 : 0);
        int quality = textureQuality.IsValid(false) ? textureQuality.GetInt() : 0;
        skip = std::max(0, std::min(bySize, quality));
    }
    // At least the smallest level is kept, however low the quality.
    if (skip >= mipCount)
        skip = mipCount - 1;
    const unsigned char* data = pixels;
    for (int k = 0; k < mipCount; ++k)
    {
        // Sizes halve per level but never drop below 1: level 7 of a 512 by 64 picture is 4 by 1.
        int w = std::max(1, width >> k);
        int h = std::max(1, height >> k);
        if (compressed)
        {
            int64_t bytes = DxtLevelSize(w, h, glFormat);
            if (k >= skip && m_gl.glCompressedTexImage2DARB)
                m_gl.glCompressedTexImage2DARB(GL_TEXTURE_2D, k - skip, glFormat, w, h, 0, GLsizei(bytes), data);
            // Advanced for dropped levels too, because their data still lies in the buffer ahead
            // of the next one.
            data += bytes;
        }
        else
        {
            if (k >= skip)
                glTexImage2D(GL_TEXTURE_2D, k - skip, GL_RGBA8, w, h, 0, glFormat, GL_UNSIGNED_BYTE, data);
            data += size_t(w) * size_t(h) * (glFormat == GL_RGBA ? 4 : 3);
        }
        if (ChecksGlErrors())
            glGetError();
    }
    int filtering = filteringQuality.IsValid(false) ? filteringQuality.GetInt() : 0;
    // Filters that use smaller levels are chosen only if there are any; a texture with just one
    // level would otherwise be incomplete and not be drawn.
    GLenum minFilter = GL_LINEAR;
    if (mipCount > 1 && filtering != 0)
        minFilter = filtering == 1 ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // GL expects levels down to 1 by 1 unless told where the chain ends. With 5 levels and 2
    // dropped, the last one is 2.
    if (mipCount - skip > 0)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, mipCount - skip - 1);
    if (m_anisotropySupported && SettingOn(r_anisotropic))
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, m_anisotropy);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    BindTexture(0);
    ReleaseContext();
    return name;
}

// The way to a texture for drawing: a postponed upload is carried out here on first use, so a
// caller should be ready for GL work at this point.
TextureResource* GraphicsSystem::GetTextureResource(const ResourceHandle& texture)
{
    if (!texture.IsValid())
        return nullptr;
    auto* resource = dynamic_cast<TextureResource*>(texture.Get());
    if (!resource)
        return nullptr;
    resource->UploadPostponed();
    // The frame is noted only while usage is being measured; PrintTextureUsage compares it with
    // the counter.
    if (SettingOn(r_textureUsage))
        resource->lastFrameUsed = m_frameCounter;
    return resource;
}

// Stands for the whole shader with the first stage's picture at time 0, so an animated texture
// answers with the one shown at its start.
TextureResource* GraphicsSystem::GetTextureInfo(const ResourceHandle& shaderHandle)
{
    if (!shaderHandle.IsValid())
        return nullptr;
    auto* shader = dynamic_cast<Shader*>(shaderHandle.Get());
    if (!shader || shader->stages.empty())
        return nullptr;
    ResourceHandle texture = *ShaderStageInstance::GetAnimatedTexture(*shader->stages[0], false, 0.0f);
    return GetTextureResource(texture);
}

// Sets both to 0 when there is no texture, which the sprite code takes as not drawable. The size
// comes from the picture's header, so levels dropped by the quality setting don't change it.
void GraphicsSystem::GetTextureSize(const ResourceHandle& shader, float& width, float& height)
{
    TextureResource* texture = GetTextureInfo(shader);
    width = texture ? float(texture->header.width) : 0.0f;
    height = texture ? float(texture->header.height) : 0.0f;
}

void GraphicsSystem::SetUpAnisotropy()
{
    // Reset first, so that a display reopened without the extension does not keep the old values.
    m_maxAnisotropy = 0.0f;
    m_anisotropy = 0.0f;
    m_anisotropySupported = false;
    if (m_glExtensions.find("GL_EXT_texture_filter_anisotropic") == std::string::npos)
        return;
    m_anisotropySupported = true;
    if (HasContext())
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &m_maxAnisotropy);
    ComputeAnisotropy();
}

void GraphicsSystem::ComputeAnisotropy()
{
    float v = r_anisotropicValue.IsValid(false) ? r_anisotropicValue.GetFloat() : 0.0f;
    // The setting runs from no filtering at 0 to the hardware's limit at 1: with a limit of 16,
    // 0.5 gives 15 * 0.5 + 1 = 8.5. The upper bound is raised to at least 1 because clamp needs
    // its bounds in order, and the limit may be 0.
    m_anisotropy = std::clamp((m_maxAnisotropy - 1.0f) * v + 1.0f, 1.0f, std::max(1.0f, m_maxAnisotropy));
}

// Textures already made keep their own value, so a change of the setting has to visit each loaded
// one. Later ones pick it up in CreateTexture.
void GraphicsSystem::ApplyAnisotropy()
{
    if (!m_anisotropySupported || !g_resourceManager)
        return;
    ComputeAnisotropy();
    AcquireContext();
    for (int index = 0; index < g_resourceManager->Count(); ++index)
    {
        if (!g_resourceManager->IsLoaded(index) || !(g_resourceManager->IsSlotOfExtension(index, "ctx") ||
                                                     g_resourceManager->IsSlotOfExtension(index, "rtx") ||
                                                     g_resourceManager->IsSlotOfExtension(index, "tga")))
            continue;
        auto* texture = dynamic_cast<TextureResource*>(g_resourceManager->Get(index));
        // A texture not yet uploaded has no GL name, so there is nothing to change.
        if (!texture || texture->glName == -1)
            continue;
        BindTexture(texture->glName);
        // A value of 1 is how anisotropic filtering is turned off for a texture.
        if (HasContext())
            glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, SettingOn(r_anisotropic) ? m_anisotropy : 1.0f);
    }
    ReleaseContext();
}

// Estimates texture memory from the picture headers, not from GL, so levels dropped by the quality
// setting are still counted.
void GraphicsSystem::PrintTextureUsage()
{
    if (SettingOn(r_textureUsage) && g_resourceManager)
    {
        double total = 0.0;
        double frame = 0.0;
        const char* extensions[] = {"ctx", "rtx", "tga"};
        for (int kindIndex = 0; kindIndex < 3; ++kindIndex)
            for (int index = 0; index < g_resourceManager->Count(); ++index)
            {
                if (!g_resourceManager->IsLoaded(index) ||
                    !g_resourceManager->IsSlotOfExtension(index, extensions[kindIndex]))
                    continue;
                auto* texture = dynamic_cast<TextureResource*>(g_resourceManager->Get(index));
                if (!texture)
                    continue;
                int64_t bytes = int64_t(texture->header.width) * texture->header.height *
                                (texture->header.pixelDepth == 32 ? 4 : 3);
                // For ctx and rtx a third is added for the smaller levels, since 1/4 + 1/16 + ...
                // comes to about 1/3.
                if (kindIndex < 2)
                    bytes = int64_t(double(bytes) * 1.33);
                // Compressed pictures take a quarter of 32-bit size or a sixth of 24-bit size: a
                // 512 by 512 ctx of 32 bits counts 1048576 * 1.33 / 4, about 348651 bytes.
                if (kindIndex == 0 && UsesCompressedTextures())
                    bytes /= texture->header.pixelDepth == 32 ? 4 : 6;
                total += double(bytes);
                if (texture->lastFrameUsed == m_frameCounter)
                    frame += double(bytes);
            }
        LogPrint(FormatString("Texture usage: %.1fMB in memory, %.1fMB this frame\n", total / 1048576.0,
                              frame / 1048576.0));
    }
    if (SettingOn(r_trisRendered))
        LogPrint(FormatString("Tris: %d - tri passes: %d\n", trianglesDrawn, stageTrianglesDrawn));
}
