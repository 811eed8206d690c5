/*
 * Builds rotations from angles or directions and does the basic operations on them. Because the
 * rows are the axes of the rotated frame, MultiplyVec3 measures a vector along those axes, while
 * Vec3::Transform adds the axes up weighted by the vector.
 */
#include "core/math/Matrix3.h"

#include "core/math/Angles.h"

#include <cmath>
#include <utility>

Matrix3 Matrix3::FromEuler(float yaw, float pitch, float roll)
{
    float sy = std::sin(yaw * kDegreesToRadians), cy = std::cos(yaw * kDegreesToRadians);
    float sp = std::sin(pitch * kDegreesToRadians), cp = std::cos(pitch * kDegreesToRadians);
    float sr = std::sin(roll * kDegreesToRadians), cr = std::cos(roll * kDegreesToRadians);
    Matrix3 r;
    r.SetRow(0, Vec3(cy * cp, sy * cp, -sp));
    r.SetRow(1, Vec3(-sy * cr + cy * sp * sr, cy * cr + sy * sp * sr, cp * sr));
    r.SetRow(2, Vec3(sy * sr + cy * sp * cr, -cy * sr + sy * sp * cr, cp * cr));
    return r;
}

// A direction outside 0 to 7 gives the zero vector, for which ToAngles returns yaw 0 and pitch
// -270, so the matrix faces straight down.
Matrix3 Matrix3::LookAlong(int direction)
{
    Vec3 angles = Vec3::ToAngles(DirectionToVector(direction));
    return FromEuler(angles.x, angles.y, 0.0f);
}

// d is not normalised here: rows 0 and 2 carry its length, while row 1 has length 1.
Matrix3 Matrix3::FromDirection(const Vec3& d)
{
    Matrix3 r;
    r.SetRow(0, d);
    float flat = std::sqrt(d.x * d.x + d.y * d.y);
    Vec3 left = flat == 0.0f ? Vec3(1.0f, 0.0f, 0.0f) : Vec3(-d.y / flat, d.x / flat, 0.0f);
    r.SetRow(1, left);
    r.SetRow(2, Vec3::Cross(d, left));
    return r;
}

Vec3 Matrix3::MultiplyVec3(const Matrix3& m, const Vec3& v)
{
    return Vec3(m.m[0][0] * v.x + m.m[0][1] * v.y + m.m[0][2] * v.z,
                m.m[1][0] * v.x + m.m[1][1] * v.y + m.m[1][2] * v.z,
                m.m[2][0] * v.x + m.m[2][1] * v.y + m.m[2][2] * v.z);
}

void Matrix3::Orthonormalize()
{
    Vec3 r0 = Row(0);
    Vec3 r1 = Row(1);
    r0.Normalize();
    r1.Normalize();
    // Row 0 keeps its direction. The old row 2 is ignored and rebuilt, and row 1 is then made
    // perpendicular to both.
    Vec3 r2 = Vec3::Cross(r0, r1);
    r2.Normalize();
    r1 = Vec3::Cross(r2, r0);
    r1.Normalize();
    SetRow(0, r0);
    SetRow(1, r1);
    SetRow(2, r2);
}

void Matrix3::Transpose()
{
    std::swap(m[0][1], m[1][0]);
    std::swap(m[0][2], m[2][0]);
    std::swap(m[1][2], m[2][1]);
}

bool Matrix3::operator==(const Matrix3& o) const
{
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
        {
            if (m[r][c] != o.m[r][c])
            {
                return false;
            }
        }
    }
    return true;
}
