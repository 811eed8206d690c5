// Seven independent pseudo-random streams. A sequence that must repeat (a world, a level layout, a name,
// an item definition's rolls) seeds its own stream right before drawing; ordinary play draws from stream 0.
//
// Streams: 0 general play; 1 world generation; 2 level layout and backgrounds; 3 short sequences reseeded
// before each use (area blocks, secret areas, level creation, quest rolls, chest contents, animation
// variation, message scrambling); 4 names; 5 a definition's alternative attachments; 6 an item
// definition's own rolls. Main thread only.
#pragma once

#include "core/math/Vec2.h"
#include "core/math/Vec3.h"

#include <cstdint>
#include <vector>

constexpr int kRandomStreamCount = 7;

class Random
{
public:
    // Every stream starts from the calendar time in seconds, advanced by three Float draws.
    Random();
    ~Random();

    void Seed(int stream, uint32_t value);
    uint32_t GetState(int stream) const;

    // One step of the C library's example generator: state * 1103515245 + 12345 (mod 2^32).
    uint32_t Next(int stream = 0);
    // As Next, but with nonZero a new state of 0 is stored and returned as 1.
    uint32_t NextNonZero(int stream, bool nonZero);

    // [0, 1] from two steps; exactly 1.0 for the 64 largest raw values, which the integer draws guard.
    float Float(int stream = 0);
    // 0 to n - 1 (n of 1 or more).
    int Int(int n, int stream = 0);
    // min to max inclusive.
    int Range(int min, int max, int stream = 0);
    float Scale(float x, int stream = 0);
    float Lerp(float a, float b, int stream = 0);
    // False without a draw when p is not above 0.
    bool Chance(float p, int stream = 0);
    // floor(x) plus 1 with the probability of the fraction (toward -infinity for negative x); stream 0,
    // one draw always.
    int RoundProbabilistic(float x);
    // low to high: the midpoint with probability p, else a walk from it towards low or high (one
    // draw picks the side) that stops at each next value with probability p, ending at low or high.
    int CenterBiasedInt(int low, int high, float p, int stream = 0);
    // Unit vectors from components drawn in a square or cube (not uniform over the circle or sphere).
    Vec2 Direction2(int stream = 0);
    Vec3 Direction3(int stream = 0);
    // A uniform point of the triangle, from stream 1.
    Vec2 PointInTriangle(const Vec2& a, const Vec2& b, const Vec2& c);

private:
    uint32_t& State(int stream);

    uint32_t m_state[kRandomStreamCount] = {};
};

extern Random* g_random;

// These draw from g_random, stream 0 unless a stream is named.
// value varied uniformly by up to +- fraction of itself.
float RandomVary(float value, float fraction);
int RandomVaryInt(int n, float fraction);
// min(n, k) distinct indices of 0..n-1 in draw order (a partial shuffle from the end); empty when k < 1.
void RandomPickDistinct(int n, int k, std::vector<int>& out, int stream = 0);
// count draws of Int(n).
void RandomInts(std::vector<int>& out, int n, int count);
// The index where the running sum of the weights first exceeds Float * sum; -1 for none.
int RandomWeightedIndex(const std::vector<float>& weights);
// A compass direction 0 to 7.
int RandomDirectionIndex();
// A point in the square of half-size r.
Vec2 RandomOffset2(float r);
