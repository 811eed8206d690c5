/*
 * Checks the overlap and distance helpers at their boundaries, where rectangles and boxes count
 * contact as overlap but a sphere does not.
 */
#include "core/math/Geometry.h"

#include <gtest/gtest.h>

TEST(Geometry, OverlapsCountTouchingEdges)
{
    // A Vec4 rectangle holds its minimum corner, then its maximum corner; these two share just the
    // point (1, 1).
    EXPECT_TRUE(RectsOverlap(Vec4(0, 0, 1, 1), Vec4(1, 1, 2, 2)));
    EXPECT_TRUE(RectsOverlap(Vec4(0, 0, 4, 4), Vec4(1, 1, 2, 2)));
    EXPECT_FALSE(RectsOverlap(Vec4(0, 0, 1, 1), Vec4(1.01f, 0, 2, 1)));
    EXPECT_FALSE(RectsOverlap(Vec4(0, 0, 1, 1), Vec4(0, -2, 1, -0.5f)));
    EXPECT_TRUE(BoxesOverlap(Vec2(0, 0), Vec2(1, 1), Vec2(1, 0), Vec2(2, 1)));
    EXPECT_FALSE(BoxesOverlap(Vec2(0, 0), Vec2(1, 1), Vec2(0, 2), Vec2(1, 3)));

    EXPECT_TRUE(SphereTouchesBox(Vec3(0, 0, 0), 1.0f, Vec3(0.5f, -1, -1), Vec3(2, 1, 1)));
    EXPECT_FALSE(
        SphereTouchesBox(Vec3(0, 0, 0), 1.0f, Vec3(1, -1, -1), Vec3(2, 1, 1))); // distance 1 is not less
    EXPECT_TRUE(SphereTouchesBox(Vec3(1, 1, 1), 0.1f, Vec3(0, 0, 0), Vec3(2, 2, 2)));  // inside
    // The nearest box point is (2, 2, 0), at about 1.414. Testing each axis alone would accept it,
    // since both gaps are 1.
    EXPECT_FALSE(SphereTouchesBox(Vec3(3, 3, 0), 1.4f, Vec3(0, 0, 0), Vec3(2, 2, 2))); // near the corner
}

TEST(Geometry, PointSegmentDistance)
{
    const Vec2 a(0, 0), b(4, 0);
    EXPECT_FLOAT_EQ(PointSegmentDistance(a, b, Vec2(2, 3)), 3.0f);
    // Beyond an end the distance is to that end: 3 and 4 give 5, where the endless line would give
    // 4.
    EXPECT_FLOAT_EQ(PointSegmentDistance(a, b, Vec2(-3, 4)), 5.0f);
    EXPECT_FLOAT_EQ(PointSegmentDistance(a, b, Vec2(7, 4)), 5.0f);
    EXPECT_FLOAT_EQ(PointSegmentDistance(a, a, Vec2(3, 4)), 5.0f); // a point segment
}
