// Angles in degrees and the eight compass directions. Yaw 0 is +x and 90 is +y; the compass
// directions count clockwise from +y: 0 = +y, 2 = +x, 4 = -y, 6 = -x, odd numbers the diagonals.
#pragma once

#include "core/math/Vec3.h"

// Inside the trigonometric calls only: single-precision pi and the degree factor.
constexpr float kPi = 3.1415927f;
constexpr float kDegreesToRadians = 0.017453293f;
constexpr float kRadiansToDegrees = 57.29578f;

constexpr int kCompassDirectionCount = 8;

// angle - 360 * trunc(angle / 360), raised by 360 when negative: [0, 360).
float NormalizeAngle360(float angle);
// As NormalizeAngle360, then lowered by 360 when above 180: (-180, 180].
float NormalizeAngle180(float angle);

// The size of the shortest turn between a and b, 0 to 180.
float AngleDifference(float a, float b);
// The shortest turn from a to b, -180 to 180.
float SignedAngleDifference(float a, float b);
// a turned toward b the shorter way by at most step, in [0, 360).
float RotateAngleTowards(float a, float b, float step);

// The compass direction of the 45-degree sector holding the angle.
int AngleToDirection(float angle);
// 90, 45, 0, -45, -90, -135, 180, 135 for directions 0 to 7; 90 for any other value.
float DirectionToAngle(int direction);
// The unnormalised step (0, 1, 0), (1, 1, 0), (1, 0, 0) ...; zero for any other value.
Vec3 DirectionToVector(int direction);
