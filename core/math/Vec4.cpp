/*
 * Multiplies a row vector by a 4x4 matrix, one column per component; w is returned without
 * dividing by it.
 */
#include "core/math/Vec4.h"

#include "core/math/Matrix4.h"

Vec4 Vec4::Transform(const Vec4& v, const Matrix4& m)
{
    float in[4] = {v.x, v.y, v.z, v.w};
    float out[4] = {};
    for (int c = 0; c < 4; ++c)
    {
        out[c] = in[0] * m.m[0][c] + in[1] * m.m[1][c] + in[2] * m.m[2][c] + in[3] * m.m[3][c];
    }
    return Vec4(out[0], out[1], out[2], out[3]);
}
