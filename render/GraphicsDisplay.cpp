// The display: the restart that rebuilds the window and the context with every GL object, the mode
// pickers, the window queries and the option lists the graphics menus offer.
#include "render/GraphicsSystem.h"

#include "client/Client.h"
#include "client/EntityClient.h"
#include "client/GameClient.h"
#include "client/player/PlayerClient.h"
#include "core/CommandSystem.h"
#include "core/InputSystem.h"
#include "core/LogSystem.h"
#include "core/Strings.h"
#include "render/ShaderSystem.h"
#include "ui/MiniMap.h"
#include "ui/WorldMap.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kMinimisedPosition = -32000; // where a minimised window reports itself
constexpr int kMinimumBitsPerPixel = 24;    // 16-bit modes are never offered or picked
constexpr int kWidescreenMinimumWidth = 1024;
// The limit is on the difference between the two ratios: asked for 16:9 (1.778), 1366x768 (1.779)
// passes, while 1280x800 (1.6) is off by 0.178 and fails.
constexpr float kAspectTolerance = 0.05f;
constexpr int kListedMinimumWidth = 800;
constexpr int kListedMinimumHeight = 600;
// Resources with these extensions hold or lead to objects of the GL context, so ResetContext marks
// them for reloading.
const char* const kReloadedWithContext[] = {"tga", "rtx", "ctx", "mdl"};

struct FixedEntry
{
    const char* text;
    const char* value;
};
struct FixedList
{
    const char* name;
    std::vector<FixedEntry> entries;
};
// Entries appear in the order written here, which is not the order of their values: shadows go 0,
// 1, 2, 6, 4. The value is what identifies a choice, so moving an entry is harmless but
// renumbering one changes its meaning.
const FixedList kFixedLists[] = {
    {"getShadowTypes",
     {{"$$ShadowsNone$$", "0"},
      {"$$ShadowsSimple$$", "1"},
      {"$$ShadowsComplex$$", "2"},
      {"$$ShadowsAdvancedLimited$$", "6"},
      {"$$ShadowsAdvanced$$", "4"}}},
    {"getFilteringQualityTypes",
     {{"$$FilteringNone$$", "0"}, {"$$FilteringBilinear$$", "1"}, {"$$FilteringTrilinear$$", "2"}}},
    {"getTextureQualityTypes", {{"High", "0"}, {"Medium", "1"}, {"Low", "2"}}},
    {"getScreenshotTypes",
     {{"png", "1"}, {"tga", "2"}, {"$$JpgLow$$", "3"}, {"$$JpgMedium$$", "0"}, {"$$JpgHigh$$", "4"}}},
    {"getGroundDetailTypes",
     {{"$$GroundDetailLow$$", "0"}, {"$$GroundDetailMedium$$", "1"}, {"$$GroundDetailHigh$$", "2"}}},
};

// Reads a setting that may not exist; callers choose the fallback so that a missing variable
// either fails their comparison or leaves the current state in force.
int VarInt(const UserVarRef& var, int fallback)
{
    return var.IsValid(false) ? var.GetInt() : fallback;
}

void Add(std::vector<ListProviderEntry>& out, const std::string& text, const std::string& value)
{
    ListProviderEntry entry;
    entry.text = text;
    entry.value = value;
    out.push_back(std::move(entry));
}
} // namespace

// Tears the display down and builds it again. The order matters: resources are marked and gamma is
// restored while the old context still exists, and every handle that named an old object is
// cleared after InitGL, before the maps, the handlers and the shaders rebuild on the new context.
void GraphicsSystem::ResetContext()
{
    SetCursor(kBusyCursor);
    cursorAnimationCounter = 0;
    AcquireContext();
    // The old objects go with the old context; the loader makes them again once the new one is there.
    if (g_resourceManager)
        for (const char* extension : kReloadedWithContext)
            g_resourceManager->ReloadExtension(extension, true);
    m_initialised = false;
    RestoreGamma();
    CloseDisplay();
    // The cached state describes the old context. A new one starts from GL defaults, so the cache
    // must forget what it knew before InitGL runs.
    m_stateCache->Reset();
    InitGL(m_stateAtInit);
    // The entities' skinned-mesh buffers went with the old context.
    if (g_gameClient)
    {
        for (int index = 0; index < GameClient::kEntitySlots; ++index)
            if (EntityClient* entity = g_gameClient->GetEntity(index))
                entity->ForgetMeshBuffers();
        if (g_client && g_client->m_localPlayer)
            g_client->m_localPlayer->ForgetMeshBuffers();
    }
    // GL names are handed out afresh by the new context; a number kept from the old one could name
    // a different texture there.
    screenTexture = -1;
    bloomTexture = -1;
    bloomScratchTexture = -1; // it and the frame buffers went with the old context
    bloomFramebuffers[0] = bloomFramebuffers[1] = 0;
    // A failure in the old context says nothing about the new one, so the mark is cleared with the
    // handles.
    bloomFramebuffersFailed = false;
    m_boundTexture = -1;
    ReleaseContext();
    if (g_inputSystem)
        g_inputSystem->Reset();
    // The maps' images live outside the resource manager: made again from their kept pixels.
    if (g_worldMap)
        g_worldMap->RecreateTextures();
    if (g_miniMap)
        g_miniMap->RecreateTexture();
    for (const auto& handler : contextResetHandlers)
        if (handler)
            handler();
    // Shaders hold texture handles and GL state of their stages: read again, blended tiles last.
    if (g_shaderSystem)
        g_shaderSystem->ReloadShaders();
    // Raised once the whole rebuild is done, so a changed count means a finished restart.
    ++m_contextResets;
}

// Any non-zero setting becomes 0 and zero becomes 1. The restart runs even when the variable is
// missing, and then the setting stays as it was.
void GraphicsSystem::ToggleFullScreen()
{
    if (r_fullscreen.IsValid(false))
        r_fullscreen.SetString(r_fullscreen.GetInt() != 0 ? "0" : "1");
    ResetContext();
}

int GraphicsSystem::GetWidth() const
{
    return m_fullscreenActive ? m_width : int(std::floor(m_viewport[2] + 0.5f));
}

int GraphicsSystem::GetHeight() const
{
    return m_fullscreenActive ? m_height : int(std::floor(m_viewport[3] + 0.5f));
}

// The fallbacks 0, 0 and -1 differ from the values compared with, so a missing variable makes the
// answer false.
bool GraphicsSystem::IsFirstRunDefaultMode() const
{
    return SettingOn(r_firstTime) && SettingOn(r_fullscreen) && VarInt(r_width, 0) == 1024 &&
           VarInt(r_height, 0) == 768 && VarInt(r_freq, -1) == 0;
}

// Works in two passes: first the size nearest by straight-line distance, then the nearest refresh
// rate among modes of exactly that size. Asked for 1900x1000, 1920x1080 (distance about 82) beats
// 1680x1050 (about 226). On false the three arguments are left untouched.
bool GraphicsSystem::FindClosestDisplayMode(int& width, int& height, int& frequency) const
{
    const DisplayMode* best = nullptr;
    double bestDistance = 0.0;
    for (const DisplayMode& mode : m_displayModes)
    {
        if (mode.bitsPerPixel < kMinimumBitsPerPixel)
            continue;
        const double dx = double(width - mode.width), dy = double(height - mode.height);
        const double distance = std::sqrt(dx * dx + dy * dy);
        // The strict comparison keeps the first listed mode on a tie, which is common since one
        // size may be listed at several rates.
        if (!best || distance < bestDistance)
        {
            best = &mode;
            bestDistance = distance;
        }
    }
    if (!best)
        return false;
    const int chosenWidth = best->width, chosenHeight = best->height;
    // A frequency of zero or less asks for no particular rate and is passed back unchanged.
    // Otherwise 75 with 60 and 85 on offer becomes 85, 10 away instead of 15.
    if (frequency > 0)
    {
        const DisplayMode* nearest = nullptr;
        for (const DisplayMode& mode : m_displayModes)
            if (mode.bitsPerPixel >= kMinimumBitsPerPixel && mode.width == chosenWidth &&
                mode.height == chosenHeight &&
                (!nearest || std::abs(frequency - mode.frequency) < std::abs(frequency - nearest->frequency)))
                nearest = &mode;
        if (nearest)
            frequency = nearest->frequency;
    }
    width = chosenWidth;
    height = chosenHeight;
    return true;
}

// Picks the narrowest mode of the wanted shape, not the largest: for 16:9 with 1280x720 and
// 1920x1080 listed it returns 1280x720. The outputs are written only on success.
bool GraphicsSystem::FindWidescreenMode(int aspectWidth, int aspectHeight, int& width, int& height) const
{
    if (aspectWidth <= 0 || aspectHeight <= 0)
        return false;
    const float aspect = float(aspectWidth) / float(aspectHeight);
    const DisplayMode* best = nullptr;
    for (const DisplayMode& mode : m_displayModes)
    {
        // The height test also guards the division below.
        if (mode.bitsPerPixel < kMinimumBitsPerPixel || mode.width < kWidescreenMinimumWidth || mode.height <= 0)
            continue;
        if (std::fabs(float(mode.width) / float(mode.height) - aspect) > kAspectTolerance)
            continue;
        if (!best || mode.width < best->width)
            best = &mode;
    }
    if (!best)
        return false;
    width = best->width;
    height = best->height;
    return true;
}

// Moves in full screen are ignored, so the saved window position survives until the window comes
// back.
void GraphicsSystem::OnWindowMoved(int clientX, int clientY, int windowX, int windowY)
{
    if (m_fullscreenActive)
        return;
    m_clientX = clientX;
    m_clientY = clientY;
    // The client position above is already updated, but a minimised window's place must not reach
    // the settings, or the next window could open off the screen.
    if (windowX == kMinimisedPosition || windowY == kMinimisedPosition)
        return;
    if (r_windowPosX.IsValid(false) && r_windowPosY.IsValid(false))
    {
        r_windowPosX.SetString(FormatString("%d", windowX));
        r_windowPosY.SetString(FormatString("%d", windowY));
    }
}

// Width decides first and height only breaks ties: 2560x1080 beats 1920x1200, and 1920x1200 beats
// 1920x1080. Only the settings are written; no restart happens here.
void GraphicsSystem::SetHighestResolution()
{
    const DisplayMode* best = nullptr;
    for (const DisplayMode& mode : m_displayModes)
        if (!best || mode.width > best->width || (mode.width == best->width && mode.height > best->height))
            best = &mode;
    // Both variables are checked before either is written, so width and height cannot end up from
    // different modes.
    if (!best || !r_width.IsValid(false) || !r_height.IsValid(false))
        return;
    r_width.SetString(FormatString("%d", best->width));
    r_height.SetString(FormatString("%d", best->height));
}

void GraphicsSystem::SetHighestAntiAliasingMode()
{
    const std::vector<int> samples = AntiAliasingSampleCounts();
    if (samples.empty() || !r_antiAliasingSamples.IsValid(false))
        return;
    r_antiAliasingSamples.SetString(FormatString("%d", *std::max_element(samples.begin(), samples.end())));
}

// Entries are appended to out without clearing it. An unknown name returns false and adds nothing;
// true can still come with a single entry.
bool GraphicsSystem::GetOptionList(const std::string& name, std::vector<ListProviderEntry>& out) const
{
    for (const FixedList& list : kFixedLists)
        if (name == list.name)
        {
            for (const FixedEntry& entry : list.entries)
                Add(out, entry.text, entry.value);
            return true;
        }
    if (name == "getAntiAliasingModes")
    {
        Add(out, "$$AntiAliasingNone$$", "0");
        for (int samples : AntiAliasingSampleCounts())
            Add(out, FormatString("%d $$AntiAliasingSamples$$", samples), FormatString("%d", samples));
        return true;
    }
    if (name == "getAvailableDisplayModes")
    {
        // Value 0 stands for the current size, and the others are the mode's index in
        // m_displayModes plus one, so index 2 gives "3". Skipped modes leave gaps in the numbers,
        // and the frequency list below undoes the same offset.
        const int currentWidth = VarInt(r_width, m_width), currentHeight = VarInt(r_height, m_height);
        Add(out, FormatString("%dx%d", currentWidth, currentHeight), "0");
        // Starting with the current size keeps it from being listed twice; the search below also
        // folds modes that differ just in rate or depth.
        std::vector<std::pair<int, int>> listed{{currentWidth, currentHeight}};
        for (size_t i = 0; i < m_displayModes.size(); ++i)
        {
            const DisplayMode& mode = m_displayModes[i];
            if (mode.bitsPerPixel < kMinimumBitsPerPixel || mode.width < kListedMinimumWidth ||
                mode.height < kListedMinimumHeight)
                continue;
            if (std::find(listed.begin(), listed.end(), std::make_pair(mode.width, mode.height)) != listed.end())
                continue;
            listed.emplace_back(mode.width, mode.height);
            Add(out, FormatString("%dx%d", mode.width, mode.height), FormatString("%d", int(i) + 1));
        }
        return true;
    }
    if (name == "getAvailableScreenFrequencies")
    {
        int width = VarInt(r_width, m_width), height = VarInt(r_height, m_height);
        const int mode = VarInt(r_mode, -1);
        // A mode number outside the table, including 0 for the current size, falls back to the
        // width and height settings.
        if (mode > 0 && mode <= int(m_displayModes.size()))
        {
            width = m_displayModes[size_t(mode - 1)].width;
            height = m_displayModes[size_t(mode - 1)].height;
        }
        Add(out, "$$FreqDefault$$", "0");
        std::vector<int> listed;
        for (const DisplayMode& m : m_displayModes)
        {
            // A rate of zero must not be listed, as its value would clash with the default entry's
            // "0".
            if (m.bitsPerPixel < kMinimumBitsPerPixel || m.width != width || m.height != height || m.frequency <= 0)
                continue;
            if (std::find(listed.begin(), listed.end(), m.frequency) != listed.end())
                continue;
            listed.push_back(m.frequency);
            Add(out, FormatString("%d $$FreqHz$$", m.frequency), FormatString("%d", m.frequency));
        }
        return true;
    }
    return false;
}
