// The camera's small geometry: 4 x 4 matrices in GL's column order, planes, boxes and the planar
// shadow projection.
#pragma once

#include "core/math/Matrix3.h"
#include "core/math/Vec3.h"

#include <vector>

// Column order as GL takes it: element (row r, column c) is m[c * 4 + r].
struct GLMatrix
{
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& At(int row, int column) { return m[column * 4 + row]; }
    float At(int row, int column) const { return m[column * 4 + row]; }
    static GLMatrix Zero();
    static GLMatrix Multiply(const GLMatrix& left, const GLMatrix& right);
    Vec3 TransformPoint(const Vec3& p) const;
};

// Maps the camera-space vector (x, y, z) to GL's (-y, z, -x).
const GLMatrix& AxisConversion();

// A point p lies outside when normal . p - d > 0.
struct Plane
{
    Vec3 normal;
    float d = 0.0f;
};

struct BoundingBox
{
    Vec3 min;
    Vec3 max;
    float radius = -1.0f; // below 0 while empty
};

void ExtendBox(BoundingBox& box, const Vec3& point);
BoundingBox BoxFromPoints(const std::vector<Vec3>& points);
Vec3 BoxCentre(const BoundingBox& box);
void SetBoxRadius(BoundingBox& box);
void ExtendRect(float min[2], float max[2], float x, float y);
// The smallest power of two not below n, at least 1.
int NextPowerOfTwo(int n);
Plane PlaneFromVectors(const Vec3& a, const Vec3& b, const Vec3& point);
bool IsPointOutside(const Plane& plane, const Vec3& point);
// True only when all eight corners are outside.
bool IsBoxOutside(const Plane& plane, const Vec3& min, const Vec3& max);
// The point-light planar shadow matrix of the plane (a, b, c, d: a x + b y + c z = d).
GLMatrix PlanarProjection(const float plane[4], const Vec3& light);
// The object matrix of a rotation applied as Vec3::Transform does, then a translation.
GLMatrix ObjectMatrix(const Matrix3& rotation, const Vec3& position);
