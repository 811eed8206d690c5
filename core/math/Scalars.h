// Small scalar helpers shared by the game rules and the renderer.
#pragma once

inline float MinFloat(float a, float b)
{
    return a < b ? a : b;
}

// Truncation toward zero that stays defined: values outside the int range saturate, NaN gives 0.
int SaturateToInt(double v);
// floor(x + 0.5): 2.5 gives 3 and -2.5 gives -2. Results outside the int range are clamped, NaN gives 0.
int RoundToInt(float x);
int FloorToInt(float x);
int CeilToInt(float x);
// x minus its truncation toward zero (negative for negative x).
float FractionalPart(float x);
// x to the integer power n by repeated squaring; 1 / x^-n for negative n.
float PowInt(float x, int n);
// centre - tolerance < value < centre + tolerance.
bool IsWithinTolerance(float value, float centre, float tolerance);
// v limited to low..high (low wins for an inverted range).
inline int ClampInt(int v, int low, int high)
{
    return v > high ? (high < low ? low : high) : v < low ? low : v;
}
// clamp: v limited to low..high. Otherwise v wrapped into 0..high when low is 0 and high > 0, else 0.
int ClampOrWrapInt(int v, int low, int high, bool clamp);
// Where v lies between low and high as 0..1: 0 at or below low and for an empty or inverted range
// (tested in this order, so low 2, high 2 and v 5 give 0), 1 at or above high.
float RampFraction(float low, float high, float v);
