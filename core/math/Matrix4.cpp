/*
 * Provides the product, transpose, determinant and inverse of 4x4 matrices. Determinant and Invert
 * both go through SubDeterminants, which works out the 2x2 pieces once; Invert uses them again for
 * the cofactors. Transpose changes the matrix in place, while Multiply and Invert return a new
 * one.
 */
#include "core/math/Matrix4.h"

#include <cmath>
#include <utility>

Matrix4 Matrix4::Zero()
{
    // A default matrix is the identity, so the diagonal has to be cleared.
    Matrix4 r;
    for (auto& row : r.m)
    {
        for (float& v : row)
        {
            v = 0.0f;
        }
    }
    return r;
}

Matrix4 Matrix4::Multiply(const Matrix4& left, const Matrix4& right)
{
    // The separate result leaves both operands intact while they are still being read. With row
    // vectors, left acts first.
    Matrix4 out = Zero();
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
            {
                sum += left.m[r][k] * right.m[k][c];
            }
            out.m[r][c] = sum;
        }
    }
    return out;
}

void Matrix4::Transpose()
{
    for (int r = 0; r < 4; ++r)
    {
        // Starting right of the diagonal swaps each pair once; a full loop would swap everything
        // back.
        for (int c = r + 1; c < 4; ++c)
        {
            std::swap(m[r][c], m[c][r]);
        }
    }
}

namespace
{
// The twelve 2x2 sub-determinants of the row pairs (0, 1) and (2, 3).
struct SubDeterminants
{
    // s0 to s5 come from rows 0 and 1, c0 to c5 from rows 2 and 3, both in the column order 01,
    // 02, 03, 12, 13, 23.
    float s0, s1, s2, s3, s4, s5, c0, c1, c2, c3, c4, c5;

    explicit SubDeterminants(const float (&a)[4][4])
    {
        s0 = a[0][0] * a[1][1] - a[1][0] * a[0][1];
        s1 = a[0][0] * a[1][2] - a[1][0] * a[0][2];
        s2 = a[0][0] * a[1][3] - a[1][0] * a[0][3];
        s3 = a[0][1] * a[1][2] - a[1][1] * a[0][2];
        s4 = a[0][1] * a[1][3] - a[1][1] * a[0][3];
        s5 = a[0][2] * a[1][3] - a[1][2] * a[0][3];
        c5 = a[2][2] * a[3][3] - a[3][2] * a[2][3];
        c4 = a[2][1] * a[3][3] - a[3][1] * a[2][3];
        c3 = a[2][1] * a[3][2] - a[3][1] * a[2][2];
        c2 = a[2][0] * a[3][3] - a[3][0] * a[2][3];
        c1 = a[2][0] * a[3][2] - a[3][0] * a[2][2];
        c0 = a[2][0] * a[3][1] - a[3][0] * a[2][1];
    }

    // Each s meets the c of the two remaining columns. For the diagonal 2, 3, 4, 5, s0 is 6, c5 is
    // 20 and the result is 120.
    float Determinant() const { return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0; }
};
} // namespace

float Matrix4::Determinant() const
{
    return SubDeterminants(m).Determinant();
}

Matrix4 Matrix4::Invert(const Matrix4& source, float epsilon)
{
    const auto& a = source.m;
    SubDeterminants d(a);
    float det = d.Determinant();
    // The negated comparison also sends a NaN determinant to the zero matrix. Epsilon is absolute,
    // so small scales matter: the diagonal 0.01, 0.01, 0.01, 1 has a determinant of about
    // 0.000001.
    if (!(std::fabs(det) > epsilon))
    {
        return Zero();
    }
    float k = 1.0f / det;
    Matrix4 r;
    // Element [r][c] is the signed cofactor of source element [c][r], so the transposition is
    // already built in. For the diagonal 2, 3, 4, 5 this element is 3 * 20 / 120 = 0.5.
    r.m[0][0] = (a[1][1] * d.c5 - a[1][2] * d.c4 + a[1][3] * d.c3) * k;
    r.m[0][1] = (-a[0][1] * d.c5 + a[0][2] * d.c4 - a[0][3] * d.c3) * k;
    r.m[0][2] = (a[3][1] * d.s5 - a[3][2] * d.s4 + a[3][3] * d.s3) * k;
    r.m[0][3] = (-a[2][1] * d.s5 + a[2][2] * d.s4 - a[2][3] * d.s3) * k;

    r.m[1][0] = (-a[1][0] * d.c5 + a[1][2] * d.c2 - a[1][3] * d.c1) * k;
    r.m[1][1] = (a[0][0] * d.c5 - a[0][2] * d.c2 + a[0][3] * d.c1) * k;
    r.m[1][2] = (-a[3][0] * d.s5 + a[3][2] * d.s2 - a[3][3] * d.s1) * k;
    r.m[1][3] = (a[2][0] * d.s5 - a[2][2] * d.s2 + a[2][3] * d.s1) * k;

    r.m[2][0] = (a[1][0] * d.c4 - a[1][1] * d.c2 + a[1][3] * d.c0) * k;
    r.m[2][1] = (-a[0][0] * d.c4 + a[0][1] * d.c2 - a[0][3] * d.c0) * k;
    r.m[2][2] = (a[3][0] * d.s4 - a[3][1] * d.s2 + a[3][3] * d.s0) * k;
    r.m[2][3] = (-a[2][0] * d.s4 + a[2][1] * d.s2 - a[2][3] * d.s0) * k;

    r.m[3][0] = (-a[1][0] * d.c3 + a[1][1] * d.c1 - a[1][2] * d.c0) * k;
    r.m[3][1] = (a[0][0] * d.c3 - a[0][1] * d.c1 + a[0][2] * d.c0) * k;
    r.m[3][2] = (-a[3][0] * d.s3 + a[3][1] * d.s1 - a[3][2] * d.s0) * k;
    r.m[3][3] = (a[2][0] * d.s3 - a[2][1] * d.s1 + a[2][2] * d.s0) * k;
    return r;
}

bool Matrix4::operator==(const Matrix4& o) const
{
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            if (m[r][c] != o.m[r][c])
            {
                return false;
            }
        }
    }
    return true;
}
