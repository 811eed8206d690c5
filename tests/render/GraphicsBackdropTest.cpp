#include "render/GraphicsSystem.h"

#include <gtest/gtest.h>

namespace
{
TEST(GraphicsBackdropTest, BackgroundElementsShiftByTheirDistance)
{
    struct Case
    {
        float distance;
        float parallax;
    };
    const Case cases[] = {
        {1.0f, 0.0f}, {2.0f, 0.5f}, {1000.0f, 0.999f},
        {0.0f, 0.0f}, {-4.0f, 0.0f}, // nothing lies in front of the play area: no division by 0
    };
    for (const Case& c : cases)
        EXPECT_NEAR(BackgroundParallax(c.distance), c.parallax, 1e-6f) << c.distance;
    // At zoom 1 the scale is 1 at any distance; without a distance or scale it is the zoom itself.
    EXPECT_FLOAT_EQ(BackgroundZoomScale(1.0f, 5.0f, 0.5f), 1.0f);
    EXPECT_FLOAT_EQ(BackgroundZoomScale(0.6f, 0.0f, 0.5f), 0.6f);
    EXPECT_FLOAT_EQ(BackgroundZoomScale(0.6f, 4.0f, 0.0f), 0.6f);
    EXPECT_FLOAT_EQ(BackgroundZoomScale(0.6f, 2.0f, 0.5f), 1.0f); // (1 - 0.6) / 1 + 0.6
}

TEST(GraphicsBackdropTest, BloomSizesArePowersOfTwoAndItsBlurWeighsTheCentre)
{
    EXPECT_EQ(NextPowerOfTwo(300), 512);
    EXPECT_EQ(NextPowerOfTwo(256), 256);
    EXPECT_EQ(NextPowerOfTwo(1), 1);
    EXPECT_EQ(NextPowerOfTwo(0), 1);
    EXPECT_EQ(NextPowerOfTwo(1281), 2048);

    const std::vector<float> one = BloomBlurWeights(1, 1.5f);
    ASSERT_EQ(one.size(), 3u);
    EXPECT_FLOAT_EQ(one[0], 0.0f); // only the centre sample is drawn
    EXPECT_FLOAT_EQ(one[1], 0.5f);
    EXPECT_FLOAT_EQ(one[2], 0.0f);
    const std::vector<float> two = BloomBlurWeights(2, 1.4f);
    ASSERT_EQ(two.size(), 5u);
    EXPECT_FLOAT_EQ(two[1], 0.75f * 0.28f);
    EXPECT_FLOAT_EQ(two[2], 0.28f);
    EXPECT_TRUE(BloomBlurWeights(0, 1.4f).empty());
}
} // namespace
