// A fixture for tests that draw on a real GL context (Mesa under Xvfb) and read the back buffer.
// Under the sanitizers: llvmpipe's compiler registers unwind tables while it allocates, which
// deadlocks the sanitizer's slow unwinder, so these draw on softpipe unless told otherwise; and the
// driver's own allocations, unloaded with the window, are not this program's leaks.
#pragma once

#include "platform/SdlGraphicsSystem.h"
#include "support/RenderTestEnvironment.h"

#include <gtest/gtest.h>
// gcc names the address sanitizer with a macro; clang only through __has_feature.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LIFESTONE_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(LIFESTONE_ASAN)
#include <sanitizer/lsan_interface.h>
#define LIFESTONE_LSAN_DISABLE() __lsan_disable()
#define LIFESTONE_LSAN_ENABLE() __lsan_enable()
#else
#define LIFESTONE_LSAN_DISABLE()
#define LIFESTONE_LSAN_ENABLE()
#endif

#include <cstdlib>
#include <string>
#include <vector>

class GLDrawingFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { setenv("GALLIUM_DRIVER", "softpipe", 0); }
    GLDrawingFixture() { LIFESTONE_LSAN_DISABLE(); }
    ~GLDrawingFixture() override { LIFESTONE_LSAN_ENABLE(); }

    // Opens the window at that size with plain (or compressed) textures; false when there is no display.
    bool OpenWindow(const std::string& windowWidth, const std::string& windowHeight, bool compressed = false)
    {
        environment.Set("r_width", windowWidth);
        environment.Set("r_height", windowHeight);
        environment.Set("compressedTextures", compressed ? "1" : "0");
        environment.Set("autoBuildTextures", "0");
        environment.Set("monitorSync", "0");
        graphics.Init();
        graphics.InitGL(1);
        if (!graphics.HasWindow())
            return false;
        width = graphics.ScreenWidth();
        height = graphics.ScreenHeight();
        return true;
    }
    void TearDown() override { graphics.ReleaseWindow(); }
    // Reads the back buffer (rows from the bottom) of the frame drawn under the held context.
    void ReadBack()
    {
        glFinish();
        pixels.assign(size_t(width) * size_t(height) * 4, 0);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }

    RenderTestEnvironment environment;
    SdlGraphicsSystem graphics;
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;
};
