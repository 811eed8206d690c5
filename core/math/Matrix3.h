// 3x3 single-precision matrix, row-major. Rotations built here have the facing direction as row 0,
// the left direction as row 1 and the up direction as row 2.
#pragma once

#include "core/math/Vec3.h"

struct Matrix3
{
    float m[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};

    static Matrix3 Identity() { return Matrix3(); }
    Vec3 Row(int r) const { return Vec3(m[r][0], m[r][1], m[r][2]); }
    void SetRow(int r, const Vec3& v)
    {
        m[r][0] = v.x;
        m[r][1] = v.y;
        m[r][2] = v.z;
    }

    // Degrees; see the implementation for the row formulas.
    static Matrix3 FromEuler(float yaw, float pitch, float roll);
    static Matrix3 FromYaw(float yaw) { return FromEuler(yaw, 0.0f, 0.0f); }
    // Facing one of the eight compass directions.
    static Matrix3 LookAlong(int direction);
    // Row 0 is d itself, row 1 the horizontal left of d, row 2 their cross product.
    static Matrix3 FromDirection(const Vec3& d);
    // The matrix times the column vector.
    static Vec3 MultiplyVec3(const Matrix3& m, const Vec3& v);

    void Orthonormalize();
    void Transpose();

    bool operator==(const Matrix3& o) const;
};
