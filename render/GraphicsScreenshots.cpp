// Screenshots, the texture build commands and the developer's generated files.
#include "render/GraphicsSystem.h"

#include "content/FileSystem.h"
#include "content/KeyBindings.h"
#include "content/ResourceManager.h"
#include "core/CommandSystem.h"
#include "core/InputSystem.h"
#include "core/LogSystem.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/math/Matrix3.h"
#include "core/math/Quaternion.h"
#include "render/TextureFiles.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr const char* kScreenshotPrefix = "Screenshots/ss";
// A fall animation's frames are 0.05 s apart; gravity takes this much speed off each frame.
constexpr float kFallFrameTime = 0.05f;
// Tied to the frame time: 25.6 per 0.05 s is 512 units per second squared, so changing one
// constant alone changes the gravity.
constexpr float kFallSpeedLoss = 25.6f;

// What a value of r_screenshotType stands for. Quality is passed on to the jpeg writer only.
struct ScreenshotFormat
{
    const char* extension;
    int writer; // 0 jpeg, 1 png, 2 tga
    int quality;
};

// Types 0 and 3 differ only in jpeg quality. Numbers outside 0 to 3 are not an error; they give
// jpeg at quality 100.
ScreenshotFormat FormatForType(int type)
{
    switch (type)
    {
    case 0:
        return {"jpg", 0, 75};
    case 1:
        return {"png", 1, 0};
    case 2:
        return {"tga", 2, 0};
    case 3:
        return {"jpg", 0, 25};
    default:
        return {"jpg", 0, 100};
    }
}

unsigned char Grey(float t)
{
    return uint8_t(std::floor(255.0f * std::clamp(t, 0.0f, 1.0f) + 0.5f));
}

// A square grey texture from a value per row and column.
template <class Value> bool WriteGreyTexture(const char* name, int side, Value value)
{
    // Three equal bytes per pixel, stored row by row; value receives the row first and the column
    // second.
    std::vector<unsigned char> pixels(size_t(side) * size_t(side) * 3);
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c)
        {
            unsigned char v = Grey(value(r, c));
            unsigned char* p = &pixels[(size_t(r) * size_t(side) + size_t(c)) * 3];
            p[0] = p[1] = p[2] = v;
        }
    return WriteTga(side, 3, pixels.data(), side, name, kWritableUserDir);
}
} // namespace

// The two generate commands that capture this hold a bare pointer, so this object must live as
// long as they can be run.
void GraphicsSystem::RegisterFileCommands()
{
    if (!g_commandSystem)
        return;
    struct FileCommand
    {
        const char* name;
        const char* help;
        std::function<void()> run;
    };
    const FileCommand commands[] = {
        {"generateTextures", "Generates a bunch of general textures", [this] { GenerateTextures(); }},
        {"generateRandomFallAnim", "Generates a random fall anim", [this] { GenerateRandomFallAnim(); }},
        {"generateCompressionSingleColorTables", "Generates some tables the texture compressor uses",
         [] { PrintSingleColorTables(); }},
        {"buildRtxs", "Builds all of the rtx files",
         []
         {
             BuildRtxs(kAssetDir);
             BuildRtxs(kExpansionAssetDir);
         }},
        {"buildCtxs", "Builds all of the ctx files",
         []
         {
             BuildCtxs(kAssetDir);
             BuildCtxs(kExpansionAssetDir);
         }},
        {"buildTgas", "Builds all of the tga files", [] { BuildTgas(); }},
        {"reloadTextures", "Reloads the texture files",
         []
         {
             // The ctx files are built before the resource manager reloads that extension, so the
             // reload picks up the new contents.
             BuildCtxs(kAssetDir);
             BuildCtxs(kExpansionAssetDir);
             if (g_resourceManager)
                 g_resourceManager->ReloadExtension("ctx");
         }},
    };
    for (const FileCommand& command : commands)
    {
        // A copy is captured because the commands array is gone once this method returns, while
        // the registered handlers are called later.
        auto run = command.run;
        g_commandSystem->AddCommand([run](const CommandArguments&) { run(); }, "", command.name, "",
                                    command.help);
    }
}

bool GraphicsSystem::IsScreenshotKeyDown()
{
    if (!g_keyBindings || !g_inputSystem)
        return false;
    // The lookup is kept once it succeeds; a negative result is tried again on the next call. The
    // key's kind and code are read afresh each time, so a rebound key is noticed.
    if (m_screenshotKey < 0)
        m_screenshotKey = g_keyBindings->FindVirtualKey("VirtualTakeScreenshot", true);
    if (m_screenshotKey < 0 || g_keyBindings->GetVirtualKeyKind(m_screenshotKey) != kVirtualKeyKeyboard)
        return false;
    int code = g_keyBindings->GetVirtualKeyCode(m_screenshotKey);
    return code >= 0 && code <= 255 && g_inputSystem->IsKeyDown(code, false);
}

// Reads the viewport area, or the whole window if the viewport has no size, and reports the size
// really read through width and height. Rows arrive bottom first, as GL delivers them.
bool GraphicsSystem::ReadScreenshotPixels(std::vector<unsigned char>& pixels, int& width, int& height)
{
    int x = int(std::floor(m_viewport[0] + 0.5f)), y = int(std::floor(m_viewport[1] + 0.5f));
    width = int(std::floor(m_viewport[2] + 0.5f));
    height = int(std::floor(m_viewport[3] + 0.5f));
    if (width <= 0 || height <= 0)
    {
        x = y = 0;
        width = m_width;
        height = m_height;
    }
    // The window has no frame of its own in the picture here (SDL's decorations are outside the
    // drawable); the picture never reaches past the window.
    x = std::clamp(x, 0, std::max(0, m_width - 1));
    y = std::clamp(y, 0, std::max(0, m_height - 1));
    // Cuts off what would reach past the window: with x 100 and a width of 800 in an 800-pixel
    // window, 700 columns are read.
    width = std::min(width, m_width - x);
    height = std::min(height, m_height - y);
    if (!HasContext() || width <= 0 || height <= 0)
        return false;
    pixels.assign(size_t(width) * size_t(height) * 3, 0);
    AcquireContext();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The back buffer holds the finished frame only until the swap, so the picture has to be taken
    // before it.
    glReadBuffer(GL_BACK);
    glReadPixels(x, y, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    ReleaseContext();
    return true;
}

bool GraphicsSystem::SaveScreenshot(const std::vector<unsigned char>& pixels, int width, int height)
{
    // The buffer must hold three bytes per pixel, or the writers would read past its end.
    if (!g_fileSystem || pixels.size() < size_t(width) * size_t(height) * 3)
        return false;
    ScreenshotFormat format = FormatForType(r_screenshotType.IsValid(false) ? r_screenshotType.GetInt() : 0);
    std::string name = g_fileSystem->NumberedName(kScreenshotPrefix, format.extension);
    std::string shown = g_fileSystem->GetDirectory(kWritableUserDir) + "/" + name;
    if (g_fileSystem->FileExists(kWritableUserDir, name))
    {
        // All 10,000 names are taken: nothing is overwritten.
        std::string text =
            FormatString("No free screenshot name left in %s",
                         (g_fileSystem->GetDirectory(kWritableUserDir) + "/Screenshots").c_str());
        PrintError(text + "\n");
        AddTextEventDefault(text);
        return false;
    }
    bool saved = false;
    // The writers take width and height in different positions: png has width then height, tga
    // starts with the height, and jpeg starts with the width. A mix-up would still compile.
    if (format.writer == 1)
        saved = WritePng(pixels.data(), width, height, name);
    else if (format.writer == 2)
        saved = WriteTga(height, 3, pixels.data(), width, name, kWritableUserDir);
    else
        saved = WriteJpeg(width, pixels.data(), height, name, format.quality);
    if (!saved)
    {
        std::string text = FormatString("Couldn't save screenshot %s", shown.c_str());
        PrintError(text + "\n");
        AddTextEventDefault(text);
        return false;
    }
    std::string text = FormatString("Screenshot saved at %s", shown.c_str());
    LogPrint(text + "\n");
    AddTextEventDefault(text);
    return true;
}

void GraphicsSystem::TakeScreenshot()
{
    std::vector<unsigned char> pixels;
    int width = 0, height = 0;
    if (ReadScreenshotPixels(pixels, width, height))
        SaveScreenshot(pixels, width, height);
}

void GraphicsSystem::GenerateTextures()
{
    // A diagonal ramp: black while r + c is at most 37, then rising to 0.7 in the far corner,
    // where r + c is 126.
    WriteGreyTexture("whiteSwipe.tga", 64,
                     [](int r, int c) { return std::max(0.0f, 0.5f * float(r + c) / 63.0f - 0.3f); });
    WriteGreyTexture("swipeSquare.tga", 64, [](int r, int) { return float(r) / 63.0f; });
    WriteGreyTexture("whiteStar.tga", 16,
                     [](int r, int c)
                     {
                         float a = 1.0f - float(std::abs(r - 8)) * 0.1f,
                               b = 1.0f - float(std::abs(c - 8)) * 0.1f;
                         // Brightest along the two axes through pixel (8, 8). Four pixels along
                         // one axis gives 0.6, while four along both gives 0.6 * 0.6 * 0.6 =
                         // 0.216, which makes the star's arms.
                         return std::max(a, b) * a * b;
                     });
    WriteGreyTexture("noise.tga", 64,
                     [](int, int) { return 0.5f + 0.5f * (g_random ? g_random->Float(0) : 0.0f); });
    std::vector<unsigned char> flat(64 * 64 * 3);
    for (size_t i = 0; i < flat.size(); i += 3)
    {
        // The usual encoding of a normal pointing straight out of the surface: x and y near zero,
        // z at its maximum.
        flat[i] = 128;
        flat[i + 1] = 128;
        flat[i + 2] = 255;
    }
    WriteTga(64, 3, flat.data(), 64, "flatNormalMap.tga", kWritableUserDir);
}

// Simulates the fall twice with the same steps: first to count the frames, since the count is
// written ahead of them, then to write them. Both loops must change together. Without a random
// generator the start is height 75 and speed 175; the height is 6.8 after 20 steps and below zero
// after 21, so there are 21 frames.
void GraphicsSystem::GenerateRandomFallAnim()
{
    float x1 = g_random ? g_random->Float(0) : 0.5f, x2 = g_random ? g_random->Float(0) : 0.5f;
    const float startHeight = 50.0f + 50.0f * x1, startSpeed = 100.0f + 150.0f * x2;
    int frames = 0;
    for (float h = startHeight, s = startSpeed; h > 0.0f; ++frames)
    {
        h += kFallFrameTime * s;
        s -= kFallSpeedLoss;
    }
    Vec3 direction = g_random ? g_random->Direction3(0) : Vec3(0.0f, 0.0f, 1.0f);
    Quaternion q1 = Quaternion::FromMatrix3(Matrix3::FromDirection(direction));
    Quaternion q0 = Quaternion::FromMatrix3(Matrix3::FromDirection(Vec3(1.0f, 0.0f, 0.0f)));

    std::string text =
        "ExportedSkelAnim Ver 1\n\nNumSurfaces 0\n\nNumBones 1\nBone 0 -1 tag_main\n\nNumVerts 0\n\n"
        "NumTris 0\n\n";
    text += FormatString("NumFrames %d\n\n", frames);
    float h = startHeight, s = startSpeed;
    for (int j = 0; j < frames; ++j)
    {
        text += FormatString("Frame %d\nBone 0\n", j);
        // The last frame is written as height zero without rotation instead of the simulated
        // height below the ground. It also keeps the division by frames - 1 below from being
        // reached when there is only one frame.
        if (j == frames - 1)
        {
            text += "Offset 0.000000 0.000000 0.000000\nX 1.000000 0.000000 0.000000\n"
                    "Y 0.000000 1.000000 0.000000\nZ 0.000000 0.000000 1.000000\n";
            continue;
        }
        h += kFallFrameTime * s;
        s -= kFallSpeedLoss;
        Matrix3 m = Quaternion::ToMatrix3(Quaternion::Slerp(q0, q1, float(j) / float(frames - 1)));
        text += FormatString("Offset %f %f %f\n", 0.0, 0.0, double(h));
        text += FormatString("X %f %f %f\n", double(m.m[0][0]), double(m.m[0][1]), double(m.m[0][2]));
        text += FormatString("Y %f %f %f\n", double(m.m[1][0]), double(m.m[1][1]), double(m.m[1][2]));
        text += FormatString("Z %f %f %f\n", double(m.m[2][0]), double(m.m[2][1]), double(m.m[2][2]));
    }
    if (!g_fileSystem ||
        !WriteFileThroughTemporary("fall.skl", kWritableUserDir, text.data(), text.size(), "skl"))
        PrintError("Couldn't write fall.skl\n");
}
