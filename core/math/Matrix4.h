// 4x4 single-precision matrix, row-major; row vectors multiply from the left.
#pragma once

struct Matrix4
{
    float m[4][4] = {{1.0f, 0.0f, 0.0f, 0.0f},
                     {0.0f, 1.0f, 0.0f, 0.0f},
                     {0.0f, 0.0f, 1.0f, 0.0f},
                     {0.0f, 0.0f, 0.0f, 1.0f}};

    static Matrix4 Identity() { return Matrix4(); }
    static Matrix4 Zero();

    // left x right.
    static Matrix4 Multiply(const Matrix4& left, const Matrix4& right);
    // The inverse by cofactors; the zero matrix when |determinant| is not above epsilon.
    static Matrix4 Invert(const Matrix4& m, float epsilon);
    float Determinant() const;
    void Transpose();

    bool operator==(const Matrix4& o) const;
};

// Takes the engine's axes (x forward, y left, z up) to the viewer's (looking along -z, +y up, +x right):
// a row vector (x, y, z, w) times it gives (-y, z, -x, w). The renderer uses view x this as its view matrix.
inline constexpr Matrix4 AxisConversionMatrix = {{{0.0f, 0.0f, -1.0f, 0.0f},
                                                  {-1.0f, 0.0f, 0.0f, 0.0f},
                                                  {0.0f, 1.0f, 0.0f, 0.0f},
                                                  {0.0f, 0.0f, 0.0f, 1.0f}}};
