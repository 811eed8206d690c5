// Drawing on a real GL context (Mesa's llvmpipe under Xvfb), read back with glReadPixels.
#include "support/GLDrawingFixture.h"

#include <algorithm>

namespace
{
class DrawingTest : public GLDrawingFixture
{
protected:
    // GTEST_SKIP() leaves SetUp() and keeps the test body from running, so the tests may rely on
    // an open window.
    void SetUp() override
    {
        if (!OpenWindow("1280", "720"))
            GTEST_SKIP() << "no display";
    }

    // Draws in a frame of its own and reads the back buffer, rows from the top.
    template <class Draw> void DrawAndRead(Draw draw)
    {
        // The GL calls need the context to be current, so the pixels are read back before it is
        // released. The clear to black gives each call a known background, even when one test
        // draws twice.
        graphics.AcquireContext();
        glViewport(0, 0, width, height);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        graphics.Begin2D();
        draw();
        ReadBack();
        graphics.ReleaseContext();
    }
    // glReadPixels stores the bottom row first, hence the flip: with a height of 720, y = 0 reads
    // row 719. Each pixel takes four bytes. Nothing checks the range, so x and y must lie inside
    // the window.
    const unsigned char* At(int x, int y) const
    {
        return &pixels[(size_t(height - 1 - y) * size_t(width) + size_t(x)) * 4];
    }
    // At a width of 1280 this is 2 pixels per unit.
    float PixelsPerUnit() const { return float(width) / 640.0f; }
};

TEST_F(DrawingTest, OnlyTheColouredWordIsRed)
{
    ResourceHandle font;
    g_resourceManager->Request("Fonts/default.fnt", font);
    const float x = 10.0f, y = 10.0f;
    DrawAndRead([&] { graphics.DrawText("Tangents -^c001red^c145", font, x, y, Color(1, 1, 1), false, 1, 0); });
    // The measured strings leave out the colour codes, so the limits hold only if the codes take
    // up no width when drawn.
    float redStart = x + graphics.MeasureText("Tangents -", font).width;
    float redEnd = x + graphics.MeasureText("Tangents -red", font).width;
    int red = 0, white = 0, redOutside = 0, whiteInside = 0;
    for (int py = 0; py < height / 4; ++py)
        for (int px = 0; px < width; ++px)
        {
            const unsigned char* p = At(px, py);
            float unit = float(px) / PixelsPerUnit();
            // One unit of slack on each side, 2 pixels at this width, allows for glyph edges.
            bool inside = unit >= redStart - 1.0f && unit <= redEnd + 1.0f;
            // Blended edge pixels that are neither clearly red nor clearly white count for neither
            // colour.
            if (p[0] > 128 && p[1] < 64 && p[2] < 64)
            {
                ++red;
                redOutside += inside ? 0 : 1;
            }
            else if (p[0] > 128 && p[1] > 128 && p[2] > 128)
            {
                ++white;
                whiteInside += inside ? 1 : 0;
            }
        }
    EXPECT_GT(red, 0);
    EXPECT_GT(white, red); // "Tangents -" is longer than "red"
    EXPECT_EQ(redOutside, 0);
    EXPECT_EQ(whiteInside, 0);
}

TEST_F(DrawingTest, AFullRectangleLeavesSideBarsOnAWideScreenWhenCentred)
{
    ResourceHandle white;
    g_shaderSystem->SetShaderHandle("Textures/white.tga", white, 6);
    // The bar width and the sample points below assume a 16:9 window: at 1280x720 the 4:3 area is
    // 960 pixels wide.
    ASSERT_EQ(width * 9, height * 16);
    auto fill = [&] { graphics.DrawTextureRect(white, 0.0f, 0.0f, 640.0f, 480.0f, 1.0f); };

    environment.Set("ui_centerWidescreenUI", "1");
    DrawAndRead(fill);
    int bar = (width - height * 4 / 3) / 2; // 160 pixels each side
    EXPECT_EQ(At(bar / 2, height / 2)[0], 0);
    EXPECT_EQ(At(width - 1 - bar / 2, height / 2)[0], 0);
    // With a bar of 160 the filled area covers columns 160 to 1119, so columns 162 and 1117 lie
    // just inside its edges.
    EXPECT_EQ(At(bar + 2, height / 2)[0], 255);
    EXPECT_EQ(At(width / 2, height / 2)[0], 255);
    EXPECT_EQ(At(width - bar - 3, height / 2)[0], 255);

    environment.Set("ui_centerWidescreenUI", "0");
    DrawAndRead(fill);
    EXPECT_EQ(At(0, 0)[0], 255);
    EXPECT_EQ(At(width - 1, height - 1)[0], 255);
}
} // namespace
