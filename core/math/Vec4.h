// Four-dimensional single-precision vector (homogeneous points and rectangles).
#pragma once

struct Matrix4;

struct Vec4
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vec4() = default;
    constexpr Vec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    // The row vector times the matrix.
    static Vec4 Transform(const Vec4& v, const Matrix4& m);

    bool operator==(const Vec4& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
};
