// Overlap and distance tests. Touching edges count as overlapping.
#pragma once

#include "core/math/Vec2.h"
#include "core/math/Vec3.h"
#include "core/math/Vec4.h"

// Rectangles given as (minX, minY, maxX, maxY).
bool RectsOverlap(const Vec4& a, const Vec4& b);
bool BoxesOverlap(const Vec2& min1, const Vec2& max1, const Vec2& min2, const Vec2& max2);
// Distance from p to the segment a-b.
float PointSegmentDistance(const Vec2& a, const Vec2& b, const Vec2& p);
// The nearest point of the box lies closer to the centre than the radius.
bool SphereTouchesBox(const Vec3& centre, float radius, const Vec3& boxMin, const Vec3& boxMax);
