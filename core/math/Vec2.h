// Two-dimensional single-precision vector. Angles are degrees.
#pragma once

struct Vec2
{
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    float Length() const;
    float LengthSquared() const { return x * x + y * y; }
    // Scales to length 1 in place and returns the old length; a zero vector stays zero.
    float Normalize();
    // atan2(y, x) in degrees, in (-180, 180]; 0 for the zero vector.
    float Angle() const;
    // Turns the vector in place by the angle, keeping its length.
    void Rotate(float degrees);

    static Vec2 Scale(const Vec2& v, float s) { return Vec2(v.x * s, v.y * s); }
    static Vec2 FromAngle(float degrees);
    // The vector at Angle(v) + degrees with v's length.
    static Vec2 Rotate(const Vec2& v, float degrees);
    static float Dot(const Vec2& a, const Vec2& b) { return a.x * b.x + a.y * b.y; }

    Vec2 operator+(const Vec2& o) const { return Vec2(x + o.x, y + o.y); }
    Vec2 operator-(const Vec2& o) const { return Vec2(x - o.x, y - o.y); }
    Vec2 operator-() const { return Vec2(-x, -y); }
    Vec2 operator*(float s) const { return Vec2(x * s, y * s); }
    Vec2& operator+=(const Vec2& o)
    {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(const Vec2& o)
    {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vec2& operator*=(float s)
    {
        x *= s;
        y *= s;
        return *this;
    }
    bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
};

inline Vec2 operator*(float s, const Vec2& v)
{
    return v * s;
}
