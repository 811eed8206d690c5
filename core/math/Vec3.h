// Three-dimensional single-precision vector. The engine's axes: x forward, y left, z up.
// Angle triples (yaw, pitch, roll) are kept in a Vec3 as x, y and z, in degrees.
#pragma once

struct Matrix3;

struct Vec3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    float Length() const;
    float LengthSquared() const { return x * x + y * y + z * z; }
    // Scales to length 1 in place and returns the old length; a zero vector stays zero.
    float Normalize();

    // (cos yaw cos pitch, sin yaw cos pitch, -sin pitch).
    static Vec3 FromAngles(float yaw, float pitch);
    // x = yaw in [0, 360); y = pitch, the negated elevation raised into [0, 360) (straight up -90,
    // straight down -270); z = 0.
    static Vec3 ToAngles(const Vec3& v);
    // t * a + (1 - t) * b: t = 1 gives a.
    static Vec3 Lerp(const Vec3& a, const Vec3& b, float t);
    // The row vector times the matrix.
    static Vec3 Transform(const Vec3& v, const Matrix3& m);
    // An angle triple whose yaw (x) turned toward target's yaw by at most step; y and z are target's.
    static Vec3 TurnYawTowards(const Vec3& v, const Vec3& target, float step);

    static float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static Vec3 Cross(const Vec3& a, const Vec3& b)
    {
        return Vec3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
    }

    Vec3 operator+(const Vec3& o) const { return Vec3(x + o.x, y + o.y, z + o.z); }
    Vec3 operator-(const Vec3& o) const { return Vec3(x - o.x, y - o.y, z - o.z); }
    Vec3 operator-() const { return Vec3(-x, -y, -z); }
    Vec3 operator*(float s) const { return Vec3(x * s, y * s, z * s); }
    Vec3& operator+=(const Vec3& o)
    {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vec3& operator-=(const Vec3& o)
    {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vec3& operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    bool operator==(const Vec3& o) const { return x == o.x && y == o.y && z == o.z; }
};

inline Vec3 operator*(float s, const Vec3& v)
{
    return v * s;
}
