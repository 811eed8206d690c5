// The video restart that rebuilds the window and the context with every resource kept, the display
// mode choices, the window size and position, and the option lists of the graphics menus.
#include "render/GraphicsSystem.h"

#include "content/ResourceManager.h"
#include "core/CommandSystem.h"
#include "core/Strings.h"
#include "core/UserVarSystem.h"
#include "render/ShaderSystem.h"

#include <algorithm>
#include <cmath>

namespace
{
// A minimised window reports this position.
constexpr int kMinimisedPosition = -32000;
// The closest-mode and widescreen searches and the two mode lists skip modes with fewer bits per
// pixel than this.
constexpr int kMinModeBits = 24;
// Wide modes offered for an aspect start at this width.
constexpr int kMinWidescreenWidth = 1024;
// Largest allowed difference between two width/height ratios. 1366x768 is about 1.779 and passes
// for 16:9 (1.778), while 1280x800 is 1.6 and does not.
constexpr float kAspectTolerance = 0.05f;
// The display mode list offers nothing smaller.
constexpr int kMinListedWidth = 800;
constexpr int kMinListedHeight = 600;

// One menu row whose text and value never change. Both pointers refer to string literals, so the
// tables own no memory.
struct FixedOption
{
    const char* text;
    const char* value;
};
// The value is not the row number: the fourth row carries 6 and the fifth 4. Code that reads the
// setting has to compare exact values, since a larger number does not mean a later row.
const FixedOption kShadowTypes[] = {{"$$ShadowsNone$$", "0"},
                                    {"$$ShadowsSimple$$", "1"},
                                    {"$$ShadowsComplex$$", "2"},
                                    {"$$ShadowsAdvancedLimited$$", "6"},
                                    {"$$ShadowsAdvanced$$", "4"}};
const FixedOption kFilteringTypes[] = {
    {"$$FilteringNone$$", "0"}, {"$$FilteringBilinear$$", "1"}, {"$$FilteringTrilinear$$", "2"}};
const FixedOption kTextureQualityTypes[] = {{"High", "0"}, {"Medium", "1"}, {"Low", "2"}};
// The medium JPEG row holds 0 although it comes fourth, so rows can be reordered freely as long as
// each text keeps its value.
const FixedOption kScreenshotTypes[] = {
    {"png", "1"}, {"tga", "2"}, {"$$JpgLow$$", "3"}, {"$$JpgMedium$$", "0"}, {"$$JpgHigh$$", "4"}};
const FixedOption kGroundDetailTypes[] = {
    {"$$GroundDetailLow$$", "0"}, {"$$GroundDetailMedium$$", "1"}, {"$$GroundDetailHigh$$", "2"}};

// The array is taken by reference so that N is deduced, and a new table row needs no count
// changed. Rows are appended to whatever the list already holds.
template <size_t N> void AddFixed(const FixedOption (&options)[N], std::vector<ListProviderEntry>& out)
{
    for (const FixedOption& option : options)
        out.push_back(ListProviderEntry{option.text, "", "", option.value, true});
}

void AddEntry(std::vector<ListProviderEntry>& out, const std::string& text, const std::string& value)
{
    out.push_back(ListProviderEntry{text, "", "", value, true});
}

// The fallback replaces only a variable that is not valid. A valid one returns its own number,
// even 0.
int ReadInt(const UserVarRef& var, int fallback)
{
    return var.IsValid(false) ? var.GetInt() : fallback;
}
} // namespace

void GraphicsSystem::ResetContext()
{
    SetCursor(kBusyCursor);
    cursorAnimationCounter = 0;
    // Holds the old context so that the pending deletes below can still run on it.
    AcquireContext();
    if (g_resourceManager)
        for (const char* extension : {"tga", "rtx", "ctx", "mdl"})
            g_resourceManager->ReloadExtension(extension);
    // What the old context still owes is deleted on it, before its names could mean new objects.
    FlushTextureDeletes();
    FlushBufferDeletes();
    m_initialised = false;
    RestoreGamma();
    ReleaseWindow(); // leaves every hold of the old context
    // ReleaseWindow has dropped the earlier hold, so this acquire is the one that ReleaseContext
    // pairs with further down.
    AcquireContext();
    // The cache and the bound texture describe the old context. The new one starts from the GL
    // defaults, so keeping them could make a later bind or state change look as if it were already
    // done.
    m_stateCache->Reset();
    m_boundTexture = -1;
    InitGL(m_stateAtInit);
    // The bloom textures belonged to the old context: made again on their next frame.
    m_screenTexture = -1;
    m_bloomTexture = -1;
    ReleaseContext();
    // Called after this method's hold has been released, so the callback and the shader reload
    // cannot count on that hold.
    if (onContextRestored)
        onContextRestored();
    if (g_shaderSystem)
        g_shaderSystem->ReloadShaders();
}

// Any non-zero setting counts as full screen, so 2 turns into 0. The setting is written before the
// restart, and without a valid variable neither happens.
void GraphicsSystem::ToggleFullScreen()
{
    if (!r_fullscreen.IsValid(false))
        return;
    r_fullscreen.SetString(r_fullscreen.GetInt() != 0 ? "0" : "1");
    ResetContext();
}

// In a window the size follows the viewport, which is stored as float. Adding 0.5 before the floor
// rounds to the nearest pixel: 1023.6 gives 1024, where a plain cast would give 1023.
int GraphicsSystem::GetWidth() const
{
    return m_fullscreenActive ? m_width : int(std::floor(m_viewport[2] + 0.5f));
}

int GraphicsSystem::GetHeight() const
{
    return m_fullscreenActive ? m_height : int(std::floor(m_viewport[3] + 0.5f));
}

bool GraphicsSystem::IsFirstRunDefaultMode() const
{
    // The fallbacks are values that fail the test, so a missing variable never passes for the
    // default. That is why the frequency falls back to -1: 0 is the value being looked for.
    return SettingOn(r_firstTime) && SettingOn(r_fullscreen) && ReadInt(r_width, 0) == 1024 &&
           ReadInt(r_height, 0) == 768 && ReadInt(r_freq, -1) == 0;
}

// The arguments carry the wish in and the result out, and stay untouched when no mode has enough
// bits. A wish for 1900x1000 picks 1920x1080 (distance about 82) over 1680x1050 (about 226).
bool GraphicsSystem::FindClosestDisplayMode(int& width, int& height, int& frequency) const
{
    const DisplayMode* best = nullptr;
    double bestDistance = 0.0;
    for (const DisplayMode& mode : m_displayModes)
    {
        if (mode.bitsPerPixel < kMinModeBits)
            continue;
        const double dx = double(width - mode.width), dy = double(height - mode.height);
        const double distance = std::sqrt(dx * dx + dy * dy);
        // On a tie the first mode in the list stays. One size can be listed at several refresh
        // rates, so the rate is settled in a second pass.
        if (!best || distance < bestDistance)
        {
            best = &mode;
            bestDistance = distance;
        }
    }
    if (!best)
        return false;
    width = best->width;
    height = best->height;
    // A frequency of 0 or less passes through unchanged. Otherwise the nearest rate of the chosen
    // size wins: 70 becomes 75 when 60 and 75 are on offer.
    if (frequency > 0)
    {
        const DisplayMode* nearest = nullptr;
        for (const DisplayMode& mode : m_displayModes)
            if (mode.bitsPerPixel >= kMinModeBits && mode.width == width && mode.height == height &&
                (!nearest || std::abs(frequency - mode.frequency) < std::abs(frequency - nearest->frequency)))
                nearest = &mode;
        if (nearest)
            frequency = nearest->frequency;
    }
    return true;
}

// Picks the narrowest mode that fits the aspect, so 1280x720 wins over 1920x1080 for 16:9. The
// outputs are written only on success.
bool GraphicsSystem::FindWidescreenMode(int aspectWidth, int aspectHeight, int& width, int& height) const
{
    if (aspectWidth <= 0 || aspectHeight <= 0)
        return false;
    const float aspect = float(aspectWidth) / float(aspectHeight);
    const DisplayMode* best = nullptr;
    for (const DisplayMode& mode : m_displayModes)
    {
        if (mode.bitsPerPixel < kMinModeBits || mode.width < kMinWidescreenWidth || mode.height <= 0)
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

void GraphicsSystem::OnWindowMoved(int clientX, int clientY, int windowX, int windowY)
{
    // The full screen position is ignored, so the stored window position survives until the window
    // returns.
    if (m_fullscreenActive)
        return;
    m_windowX = clientX;
    m_windowY = clientY;
    // One matching coordinate is enough to skip saving, so the settings keep the last position
    // that was on the desktop.
    if (windowX == kMinimisedPosition || windowY == kMinimisedPosition)
        return;
    if (r_windowPosX.IsValid(false))
        r_windowPosX.SetString(FormatString("%d", windowX));
    if (r_windowPosY.IsValid(false))
        r_windowPosY.SetString(FormatString("%d", windowY));
}

// Width decides first and height only breaks ties, so 1920x1080 beats 1600x1200. Only the settings
// change here; the window is not rebuilt.
void GraphicsSystem::SetHighestResolution()
{
    const DisplayMode* best = nullptr;
    for (const DisplayMode& mode : m_displayModes)
        if (!best || mode.width > best->width || (mode.width == best->width && mode.height > best->height))
            best = &mode;
    if (!best)
        return;
    r_width.SetString(FormatString("%d", best->width));
    r_height.SetString(FormatString("%d", best->height));
}

void GraphicsSystem::SetHighestAntiAliasingMode()
{
    // Staying at -1 means that no sample counts were reported, and the setting is then left alone.
    int highest = -1;
    for (int samples : AntiAliasingSampleCounts())
        highest = std::max(highest, samples);
    if (highest >= 0)
        r_antiAliasingSamples.SetString(FormatString("%d", highest));
}

// Appends to the list without clearing it. An unknown list name adds nothing.
void GraphicsSystem::GetOptionList(const std::string& list, std::vector<ListProviderEntry>& out) const
{
    if (list == "getShadowTypes")
        AddFixed(kShadowTypes, out);
    else if (list == "getFilteringQualityTypes")
        AddFixed(kFilteringTypes, out);
    else if (list == "getTextureQualityTypes")
        AddFixed(kTextureQualityTypes, out);
    else if (list == "getScreenshotTypes")
        AddFixed(kScreenshotTypes, out);
    else if (list == "getGroundDetailTypes")
        AddFixed(kGroundDetailTypes, out);
    else if (list == "getAntiAliasingModes")
    {
        AddEntry(out, "$$AntiAliasingNone$$", "0");
        for (int samples : AntiAliasingSampleCounts())
            AddEntry(out, FormatString("%d $$AntiAliasingSamples$$", samples), FormatString("%d", samples));
    }
    else if (list == "getAvailableDisplayModes")
    {
        const int width = ReadInt(r_width, m_width), height = ReadInt(r_height, m_height);
        // The current size comes first under the value 0, even when it is below the listed
        // minimum, and goes into the seen sizes so that it is not offered twice.
        AddEntry(out, FormatString("%dx%d", width, height), "0");
        std::vector<std::pair<int, int>> listed{{width, height}};
        for (size_t i = 0; i < m_displayModes.size(); ++i)
        {
            const DisplayMode& mode = m_displayModes[i];
            if (mode.bitsPerPixel < kMinModeBits || mode.width < kMinListedWidth || mode.height < kMinListedHeight)
                continue;
            const std::pair<int, int> size{mode.width, mode.height};
            if (std::find(listed.begin(), listed.end(), size) != listed.end())
                continue;
            listed.push_back(size);
            // The value is the position in m_displayModes plus one, not the row number, so skipped
            // modes do not shift it. The mode at index 4 is stored as 5, and 0 stays free for the
            // current size.
            AddEntry(out, FormatString("%dx%d", mode.width, mode.height), FormatString("%d", int(i) + 1));
        }
    }
    else if (list == "getAvailableScreenFrequencies")
    {
        int width = ReadInt(r_width, m_width), height = ReadInt(r_height, m_height);
        const int mode = ReadInt(r_mode, -1);
        // Undoes the plus one of the mode list: 5 reads entry 4. With 0, a missing variable or a
        // number past the end, the configured size is used.
        if (mode > 0 && mode <= int(m_displayModes.size()))
        {
            width = m_displayModes[size_t(mode - 1)].width;
            height = m_displayModes[size_t(mode - 1)].height;
        }
        AddEntry(out, "$$FreqDefault$$", "0");
        std::vector<int> listed;
        for (const DisplayMode& m : m_displayModes)
        {
            // Rates of 0 or less are left out because 0 already stands for the default row.
            if (m.bitsPerPixel < kMinModeBits || m.width != width || m.height != height || m.frequency <= 0 ||
                std::find(listed.begin(), listed.end(), m.frequency) != listed.end())
                continue;
            listed.push_back(m.frequency);
            AddEntry(out, FormatString("%d $$FreqHz$$", m.frequency), FormatString("%d", m.frequency));
        }
    }
}
