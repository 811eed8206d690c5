// The start-up branding: splash images that fade in from black, stay and fade out, one after another,
// then the intro movies of the game's definitions.
#include "sound/MoviePlayer.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "content/FileSystem.h"
#include "core/LogSystem.h"
#include "core/Strings.h"
#include "core/UserVarSystem.h"
#include "render/GraphicsSystem.h"
#include "render/TextureFiles.h"

#include <algorithm>

namespace
{
// Null when there is no variable system; the callers read null as off or as 0 seconds.
const UserVar* FindVar(const char* name)
{
    return g_userVarSystem ? g_userVarSystem->Find(name) : nullptr;
}

// "ui_playIntroMovie" is set up and not 0.
bool PlaysIntroMovies()
{
    const UserVar* var = FindVar("ui_playIntroMovie");
    return var && var->GetInt() != 0;
}
} // namespace

bool MoviePlayer::ReadSplashImage(const std::string& path, int& width, int& height, std::vector<unsigned char>& rgb)
{
    return ReadJpeg(path, height, rgb, width, kMaxSplashSide);
}

// Both indices start at -1 because the Next methods step before they read. With logos on, the
// movies wait for EndBranding; otherwise they start here.
void MoviePlayer::StartBranding()
{
    introIndex = -1;
    splashIndex = -1;
    const UserVar* logos = FindVar("build_brandingLogos");
    brandingActive = logos && logos->GetBool();
    if (brandingActive)
    {
        const UserVar* fade = FindVar("build_brandingFadeTime");
        const UserVar* show = FindVar("build_brandingShowTime");
        fadeTime = fade ? fade->GetFloat() : 0.0f;
        showTime = show ? show->GetFloat() : 0.0f;
        ShowSplash(NextSplash());
    }
    else if (PlaysIntroMovies())
    {
        // Must be set before NextIntroMovie, which gives an empty name without it.
        continueIntroList = true;
        Play(NextIntroMovie());
    }
}

// Index 0 gives splash1.jpg, index 1 splash2.jpg. The first number without a file ends the row, so
// later images after a gap are not reached.
std::string MoviePlayer::NextSplash()
{
    if (!brandingActive)
        return std::string();
    ++splashIndex;
    // The program's own folder, which the game runs in.
    const std::string name = FormatString("branding/splash%d.jpg", splashIndex + 1);
    // Opened only to learn whether the file exists; ShowSplash reads it by name.
    FileHandle* handle = g_fileSystem ? g_fileSystem->OpenFile(name, kFileRead, false, kCurrentDir) : nullptr;
    if (!handle)
        return std::string();
    g_fileSystem->CloseFile(handle);
    return name;
}

// Replaces the current splash and starts its first phase. An empty name means there are no more
// images and ends the branding.
void MoviePlayer::ShowSplash(const std::string& name)
{
    if (splashTexture != -1 && g_graphicsSystem)
        g_graphicsSystem->DeleteTexture(splashTexture);
    splashTexture = -1;
    if (name.empty())
    {
        EndBranding();
        return;
    }
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    if (!ReadSplashImage(name, width, height, rgb))
        return;
    // The image sits in the top left of a power-of-two texture and the coordinates cut off the
    // padding: 640 by 480 goes into 1024 by 512, with 0.625 and 0.9375 as the far edges.
    const int textureWidth = PowerOfTwoAtLeast(width), textureHeight = PowerOfTwoAtLeast(height);
    std::vector<unsigned char> pixels(size_t(textureWidth) * size_t(textureHeight) * 4, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // Source rows are width pixels of 3 bytes, target rows textureWidth pixels of 4, so
            // each side needs its own stride.
            const unsigned char* from = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
            unsigned char* to = &pixels[(size_t(y) * size_t(textureWidth) + size_t(x)) * 4];
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
            to[3] = 255;
        }
    splashTexCoords[0] = 0.0f;
    splashTexCoords[1] = 0.0f;
    splashTexCoords[2] = float(width) / float(textureWidth);
    splashTexCoords[3] = float(height) / float(textureHeight);
    if (g_graphicsSystem)
        splashTexture = g_graphicsSystem->CreateTexture(kFullResolutionTexture, pixels.data(), textureWidth,
                                                        textureHeight, GL_RGBA, 1);
    LogDeveloper(FormatString("Splash %s shown\n", name.c_str()));
    splashFadingOut = false;
    // Without a fade time the image starts at full brightness. UpdateBranding divides by fadeTime
    // only while a fade flag is set, so this also keeps it from dividing by 0.
    if (fadeTime > 0.0f)
    {
        splashAlpha = 0.0f;
        splashFadingIn = true;
        splashTimer = fadeTime;
    }
    else
    {
        splashFadingIn = false;
        splashAlpha = 1.0f;
        splashTimer = showTime;
    }
}

// One timer runs through fade in, show and fade out, and each phase restarts it for the next.
// After the last phase the following splash is asked for.
void MoviePlayer::UpdateBranding(float dt)
{
    splashTimer -= dt;
    if (splashFadingIn)
    {
        // With a fadeTime of 2 and 1.5 seconds left, alpha is 0.25; the fade out runs the same
        // ratio downwards.
        splashAlpha = 1.0f - splashTimer / fadeTime;
        if (splashTimer < 0.0f)
        {
            splashFadingIn = false;
            splashAlpha = 1.0f;
            splashTimer = showTime;
        }
    }
    else if (splashFadingOut)
    {
        splashAlpha = splashTimer / fadeTime;
        if (splashTimer < 0.0f)
        {
            splashAlpha = 0.0f;
            splashFadingOut = false;
            ShowSplash(NextSplash());
        }
    }
    else if (splashTimer < 0.0f)
    {
        if (fadeTime > 0.0f)
        {
            splashFadingOut = true;
            splashTimer = fadeTime;
        }
        else
            ShowSplash(NextSplash());
    }
    GraphicsSystem* g = g_graphicsSystem;
    // Tested after the timers, since ShowSplash may just have ended the branding. Leaving before
    // AcquireContext keeps acquire and release paired.
    if (!brandingActive || !g || splashTexture == -1)
        return;
    const float a = std::max(0.0f, std::min(1.0f, splashAlpha));
    g->AcquireContext();
    g->ResetRenderSurfaces();
    g->ResetRenderState();
    g->ClearScreen();
    g->DrawImage2D(Color(a, a, a), splashTexture, 0.0f, 0.0f, GraphicsSystem::kVirtualWidth,
                   GraphicsSystem::kVirtualHeight, a, splashTexCoords[0], splashTexCoords[1], splashTexCoords[2],
                   splashTexCoords[3], false);
    g->SwapBuffers();
    g->ReleaseContext();
}

// Frees the last texture and clears brandingActive before the first movie is started.
void MoviePlayer::EndBranding()
{
    if (splashTexture != -1 && g_graphicsSystem)
        g_graphicsSystem->DeleteTexture(splashTexture);
    splashTexture = -1;
    brandingActive = false;
    if (PlaysIntroMovies())
    {
        continueIntroList = true;
        Play(NextIntroMovie());
    }
}

// Each call steps to the next movie and reads the list anew. With two movies the third call
// reaches index 2 and gives an empty name.
std::string MoviePlayer::NextIntroMovie()
{
    if (!continueIntroList || !g_database)
        return std::string();
    DatabaseEntry* entry = g_database->FindEntry("GameSystem");
    if (!entry)
        return std::string();
    std::vector<std::string> movies;
    DatabaseEntry::GetStrings(entry, "IntroMovie", movies);
    ++introIndex;
    return introIndex >= 0 && size_t(introIndex) < movies.size() ? movies[size_t(introIndex)] : std::string();
}
