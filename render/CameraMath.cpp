/*
 * Does matrix, plane and box arithmetic on plain values, keeping no state beyond one constant
 * matrix. Matrices act on column vectors, so the right factor of a product applies first. A box
 * starts empty with a negative radius and grows point by point, but its radius is not brought up
 * to date until SetBoxRadius runs.
 */
#include "render/CameraMath.h"

#include <algorithm>

GLMatrix GLMatrix::Zero()
{
    GLMatrix z;
    std::fill(std::begin(z.m), std::end(z.m), 0.0f);
    return z;
}

GLMatrix GLMatrix::Multiply(const GLMatrix& left, const GLMatrix& right)
{
    GLMatrix out = Zero();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += left.At(r, k) * right.At(k, c);
            out.At(r, c) = sum;
        }
    return out;
}

Vec3 GLMatrix::TransformPoint(const Vec3& p) const
{
    float v[4] = {p.x, p.y, p.z, 1.0f};
    float o[4] = {0, 0, 0, 0};
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k)
            o[r] += At(r, k) * v[k];
    // A zero w leaves the coordinates undivided instead of dividing by zero.
    float w = o[3] != 0.0f ? o[3] : 1.0f;
    return Vec3(o[0] / w, o[1] / w, o[2] / w);
}

const GLMatrix& AxisConversion()
{
    static const GLMatrix conversion = [] {
        GLMatrix m = GLMatrix::Zero();
        // Columns (0, 0, -1, 0), (-1, 0, 0, 0), (0, 1, 0, 0), (0, 0, 0, 1).
        m.At(2, 0) = -1.0f;
        m.At(0, 1) = -1.0f;
        m.At(1, 2) = 1.0f;
        m.At(3, 3) = 1.0f;
        return m;
    }();
    return conversion;
}

void ExtendBox(BoundingBox& box, const Vec3& point)
{
    if (box.radius < 0.0f)
    {
        // The first point replaces the default corners, which would otherwise stretch the box
        // towards them; the zero radius marks it as no longer empty.
        box.min = box.max = point;
        box.radius = 0.0f;
        return;
    }
    box.min = Vec3(std::min(box.min.x, point.x), std::min(box.min.y, point.y), std::min(box.min.z, point.z));
    box.max = Vec3(std::max(box.max.x, point.x), std::max(box.max.y, point.y), std::max(box.max.z, point.z));
}

BoundingBox BoxFromPoints(const std::vector<Vec3>& points)
{
    BoundingBox box;
    for (const Vec3& p : points)
        ExtendBox(box, p);
    if (box.radius >= 0.0f)
        SetBoxRadius(box);
    return box;
}

Vec3 BoxCentre(const BoundingBox& box)
{
    return (box.min + box.max) * 0.5f;
}

void SetBoxRadius(BoundingBox& box)
{
    box.radius = ((box.max - box.min) * 0.5f).Length();
}

void ExtendRect(float min[2], float max[2], float x, float y)
{
    min[0] = std::min(min[0], x);
    min[1] = std::min(min[1], y);
    max[0] = std::max(max[0], x);
    max[1] = std::max(max[1], y);
}

int NextPowerOfTwo(int n)
{
    int p = 1;
    // The cap keeps the shift from overflowing int: n = 5 gives 8, zero or less gives 1, and
    // anything above 2^30 gives 2^30.
    while (p < n && p < (1 << 30))
        p <<= 1;
    return p;
}

Plane PlaneFromVectors(const Vec3& a, const Vec3& b, const Vec3& point)
{
    Plane plane;
    plane.normal = Vec3::Cross(b, a);
    plane.normal.Normalize();
    plane.d = Vec3::Dot(plane.normal, point);
    return plane;
}

bool IsPointOutside(const Plane& plane, const Vec3& point)
{
    return Vec3::Dot(plane.normal, point) - plane.d > 0.0f;
}

bool IsBoxOutside(const Plane& plane, const Vec3& min, const Vec3& max)
{
    // Bits 0, 1 and 2 choose the larger x, y and z: corner 5 is (max.x, min.y, max.z).
    for (int corner = 0; corner < 8; ++corner)
    {
        Vec3 p((corner & 1) ? max.x : min.x, (corner & 2) ? max.y : min.y, (corner & 4) ? max.z : min.z);
        if (!IsPointOutside(plane, p))
            return false;
    }
    return true;
}

GLMatrix PlanarProjection(const float plane[4], const Vec3& light)
{
    const float l[4] = {light.x, light.y, light.z, 1.0f};
    const float p[4] = {plane[0], plane[1], plane[2], -plane[3]};
    float dot = p[0] * l[0] + p[1] * l[1] + p[2] * l[2] + p[3] * l[3];
    GLMatrix m = GLMatrix::Zero();
    // This is dot * I - l * p^T. For the plane z = 0 and a light at (0, 0, 10), dot is 10 and the
    // point (1, 0, 5) becomes (10, 0, 0, 5), which is (2, 0, 0) after the division by w.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m.At(r, c) = (r == c ? dot : 0.0f) - l[r] * p[c];
    return m;
}

GLMatrix ObjectMatrix(const Matrix3& rotation, const Vec3& position)
{
    GLMatrix m;
    // Row c of the rotation becomes column c here, as column vectors need.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m.At(r, c) = rotation.m[c][r];
    m.At(0, 3) = position.x;
    m.At(1, 3) = position.y;
    m.At(2, 3) = position.z;
    return m;
}
