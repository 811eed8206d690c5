// A model drawn into a cell of the 2-D screen on a real GL context (Mesa under Xvfb): the starter
// humanoid lands in the middle of its cell and nowhere else, and half its scale covers less.
#include "content/ModelResourceTypes.h"
#include "support/GLDrawingFixture.h"

namespace
{
class GraphicsModelPreviewTest : public GLDrawingFixture
{
protected:
    void SetUp() override
    {
        if (!OpenWindow("640", "480"))
            GTEST_SKIP() << "no display";
        g_graphicsSystem = &graphics;
        RegisterModelResourceTypes();
        environment.resources.Request("Models/Humanoid/humanoid.mdl", humanoid);
        ASSERT_NE(humanoid.Get(), nullptr);
        environment.resources.WaitForQueueEmpty();
    }
    void TearDown() override
    {
        humanoid.Release();
        g_graphicsSystem = nullptr;
        GLDrawingFixture::TearDown();
    }
    // The model in the cell at (x, y) of the 640 x 480 screen, 100 units square; the pixels that are
    // not the clear colour, inside the cell and outside it.
    void Draw(float x, float y, float scale, int& inside, int& outside)
    {
        graphics.AcquireContext();
        glViewport(0, 0, width, height);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Twice: the first asks for the textures, which this manager then loads in place.
        for (int pass = 0; pass < 2; ++pass)
        {
            graphics.DrawModelAt(Vec2(100.0f, 100.0f), humanoid, Vec2(x, y), -135.0f, scale);
            environment.resources.WaitForQueueEmpty();
        }
        ReadBack();
        graphics.ReleaseContext();
        inside = outside = 0;
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column)
            {
                const unsigned char* p = &pixels[(size_t(row) * size_t(width) + size_t(column)) * 4];
                if (p[0] + p[1] + p[2] == 0)
                    continue;
                const float vx = float(column), vy = float(height - 1 - row); // 640 x 480: one unit a pixel
                const bool in = vx >= x && vx < x + 100.0f && vy >= y && vy < y + 100.0f;
                (in ? inside : outside)++;
            }
    }
    ResourceHandle humanoid;
};

TEST_F(GraphicsModelPreviewTest, TheModelStandsInItsCellAndScales)
{
    int inside = 0, outside = 0;
    Draw(40.0f, 300.0f, 1.0f, inside, outside);
    EXPECT_GT(inside, 150);
    EXPECT_EQ(outside, 0);
    int smallInside = 0;
    Draw(400.0f, 60.0f, 0.5f, smallInside, outside);
    EXPECT_GT(smallInside, 30);
    EXPECT_LT(smallInside, inside);
    EXPECT_EQ(outside, 0);
}
} // namespace
