/*
 * Converts between quaternions and matrices, and combines and blends rotations. The matrices suit
 * column vectors: Matrix3::MultiplyVec3 applies the rotation and Vec3::Transform its inverse. No
 * function normalises its input, so the conversions hold for unit quaternions and pure rotation
 * matrices.
 */
#include "core/math/Quaternion.h"

#include <cmath>

Matrix3 Quaternion::ToMatrix3(const Quaternion& q)
{
    float x = q.x, y = q.y, z = q.z, w = q.w;
    Matrix3 r;
    r.SetRow(0, Vec3(1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y - z * w), 2.0f * (x * z + y * w)));
    r.SetRow(1, Vec3(2.0f * (x * y + z * w), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z - x * w)));
    r.SetRow(2, Vec3(2.0f * (x * z - y * w), 2.0f * (y * z + x * w), 1.0f - 2.0f * (x * x + y * y)));
    return r;
}

Quaternion Quaternion::FromMatrix3(const Matrix3& matrix)
{
    const auto& m = matrix.m;
    Quaternion q;
    float trace = m[0][0] + m[1][1] + m[2][2];
    if (trace > 0.0f)
    {
        // For a rotation, trace + 1 is 4 * w * w, so s is 2 * w; the identity gives s = 2 and w =
        // 1.
        float s = std::sqrt(trace + 1.0f);
        q.w = s * 0.5f;
        s = 0.5f / s;
        q.x = (m[2][1] - m[1][2]) * s;
        q.y = (m[0][2] - m[2][0]) * s;
        q.z = (m[1][0] - m[0][1]) * s;
        return q;
    }
    // From the largest diagonal element, the other two taken cyclically (x -> y -> z -> x).
    int i = 0;
    if (m[1][1] > m[0][0])
    {
        i = 1;
    }
    if (m[2][2] > m[i][i])
    {
        i = 2;
    }
    int j = (i + 1) % 3;
    int k = (j + 1) % 3;
    float v[3] = {};
    // Choosing the largest diagonal element keeps s well away from 0 for a rotation. The diagonal
    // (1, -1, -1) gives s = 2, x = 1 and w = 0, a half turn about x.
    float s = std::sqrt(m[i][i] - (m[j][j] + m[k][k]) + 1.0f);
    v[i] = s * 0.5f;
    if (s != 0.0f)
    {
        s = 0.5f / s;
    }
    q.w = (m[k][j] - m[j][k]) * s;
    v[j] = (m[j][i] + m[i][j]) * s;
    v[k] = (m[k][i] + m[i][k]) * s;
    q.x = v[0];
    q.y = v[1];
    q.z = v[2];
    return q;
}

Quaternion Quaternion::Multiply(const Quaternion& a, const Quaternion& b)
{
    // b * a
    return Quaternion(
        b.w * a.x + b.x * a.w + b.y * a.z - b.z * a.y, b.w * a.y - b.x * a.z + b.y * a.w + b.z * a.x,
        b.w * a.z + b.x * a.y - b.y * a.x + b.z * a.w, b.w * a.w - b.x * a.x - b.y * a.y - b.z * a.z);
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t)
{
    float d = Dot(a, b);
    float sign = 1.0f;
    // q and -q are the same rotation. Negating a's weight takes the shorter arc, so t = 1 can
    // return -a.
    if (d < 0.0f)
    {
        sign = -1.0f;
        d = -d;
    }
    float wa = t;
    float wb = 1.0f - t;
    // Near parallel, sin(theta) approaches 0, so the linear weights are kept. This also keeps a
    // dot product rounded above 1 out of acos.
    if (1.0f - d > 0.001f)
    {
        float theta = std::acos(d);
        float s = std::sin(theta);
        wa = std::sin(t * theta) / s;
        wb = std::sin((1.0f - t) * theta) / s;
    }
    wa *= sign;
    return Quaternion(wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w);
}
