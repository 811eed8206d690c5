/*
 * Checks the 4x4 matrix against the row vector convention, in which a point is multiplied from the
 * left and translation sits in row 3. It also covers the inverse, including the inputs it must
 * refuse.
 */
#include "core/math/Matrix4.h"

#include "core/math/Vec4.h"

#include <gtest/gtest.h>

TEST(Matrix4, AxisConversion)
{
    struct Case
    {
        Vec4 in, out;
    };
    // The conversion maps (x, y, z, w) to (-y, z, -x, w); the last case has w = 0 and four
    // distinct values, so a swapped axis or sign shows.
    for (const Case& c :
         {Case{Vec4(1, 0, 0, 1), Vec4(0, 0, -1, 1)}, Case{Vec4(0, 1, 0, 1), Vec4(-1, 0, 0, 1)},
          Case{Vec4(0, 0, 1, 1), Vec4(0, 1, 0, 1)}, Case{Vec4(2, 3, 4, 0), Vec4(-3, 4, -2, 0)}})
    {
        EXPECT_EQ(Vec4::Transform(c.in, AxisConversionMatrix), c.out);
    }
}

TEST(Matrix4, MultiplyTransposeInvert)
{
    Matrix4 m;
    // The determinant is -173, so an epsilon test without the absolute value would reject this
    // matrix.
    const float values[4][4] = {{2, 0, 1, 3}, {1, 3, 0, -1}, {0, 1, 4, 2}, {5, -2, 1, 1}};
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            m.m[r][c] = values[r][c];
        }
    }
    Matrix4 inverse = Matrix4::Invert(m, 1e-6f);
    Matrix4 product = Matrix4::Multiply(m, inverse);
    Matrix4 other = Matrix4::Multiply(inverse, m);
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            EXPECT_NEAR(product.m[r][c], r == c ? 1.0f : 0.0f, 1e-5f);
            EXPECT_NEAR(other.m[r][c], r == c ? 1.0f : 0.0f, 1e-5f);
        }
    }
    // The row vector convention: (x, y, z, 1) times a translation matrix moves the point.
    Matrix4 move;
    move.m[3][0] = 5.0f;
    EXPECT_EQ(Vec4::Transform(Vec4(1, 2, 3, 1), Matrix4::Multiply(Matrix4::Identity(), move)),
              Vec4(6, 2, 3, 1));

    Matrix4 t = m;
    t.Transpose();
    EXPECT_EQ(t.m[0][3], 5.0f);
    EXPECT_EQ(t.m[3][0], 3.0f);
    t.Transpose();
    EXPECT_EQ(t, m);

    Matrix4 singular = m;
    for (int c = 0; c < 4; ++c)
    {
        // Row 2 as twice row 0 makes the determinant 0; the refusal is reported as the zero
        // matrix.
        singular.m[2][c] = 2.0f * singular.m[0][c];
    }
    EXPECT_EQ(Matrix4::Invert(singular, 1e-6f), Matrix4::Zero());
    EXPECT_EQ(Matrix4::Invert(Matrix4::Identity(), 1.0f), Matrix4::Zero()); // |det| must exceed epsilon
}
