/*
 * Draws numbers from separately seeded generator states and shapes them into ranges, chances,
 * directions and picks. Nearly everything goes through Float, which takes two Next steps of the
 * chosen stream. The number and order of draws is therefore part of each result: one draw more or
 * less shifts everything that follows in a seeded stream. The free functions at the end use
 * g_random without a check, so it must be set before they are called.
 */
#include "core/Random.h"
#include "core/math/Scalars.h"

#include <cmath>
#include <cstdint>
#include <ctime>
#include <utility>

Random* g_random = nullptr;

namespace
{
// The integer draws multiply a float in [0, 1] by a count; keep the truncation defined for any size.
int64_t TruncateProduct(float f, int64_t n)
{
    // The product is rounded as a float before it is widened; a double product could truncate to
    // another integer and change a seeded sequence. The 64-bit result also holds a count that
    // rounds up, such as 2147483647 to 2147483648.
    double product = static_cast<double>(f * static_cast<float>(n));
    return static_cast<int64_t>(product);
}
} // namespace

Random::Random()
{
    uint32_t now = static_cast<uint32_t>(static_cast<uint64_t>(std::time(nullptr)));
    for (int s = 0; s < kRandomStreamCount; ++s)
    {
        m_state[s] = now;
        Float(s);
        Float(s);
        Float(s);
    }
}

Random::~Random()
{
    // Another instance may be the global one, and its pointer must then stay.
    if (g_random == this)
    {
        g_random = nullptr;
    }
}

// A stream number outside 0..6 is a caller's mistake; it draws from stream 0 rather than from memory.
uint32_t& Random::State(int stream)
{
    return m_state[stream >= 0 && stream < kRandomStreamCount ? stream : 0];
}

void Random::Seed(int stream, uint32_t value)
{
    State(stream) = value;
}

uint32_t Random::GetState(int stream) const
{
    return m_state[stream >= 0 && stream < kRandomStreamCount ? stream : 0];
}

uint32_t Random::Next(int stream)
{
    uint32_t& s = State(stream);
    s = s * 1103515245u + 12345u;
    return s;
}

uint32_t Random::NextNonZero(int stream, bool nonZero)
{
    uint32_t v = Next(stream);
    if (nonZero && v == 0)
    {
        // The stored state is replaced too, so the sequence goes on from the value the caller was
        // given.
        State(stream) = 1;
        v = 1;
    }
    return v;
}

float Random::Float(int stream)
{
    uint32_t s1 = Next(stream);
    uint32_t s2 = Next(stream);
    // The low bits of this kind of generator have short periods (bit 0 merely alternates), so only
    // the high halves of both steps are used. Clearing the top bit leaves 31 bits, scaled by
    // 2^-31.
    uint32_t x = ((s2 & 0xFFFF0000u) | (s1 >> 16)) & 0x7FFFFFFFu;
    return static_cast<float>(x) * (1.0f / 2147483648.0f);
}

int Random::Int(int n, int stream)
{
    int64_t k = TruncateProduct(Float(stream), n);
    if (k >= n)
    {
        return n - 1;
    }
    return static_cast<int>(k);
}

int Random::Range(int min, int max, int stream)
{
    // Taken in 64 bits, because the full int range has 2^32 values.
    int64_t count = static_cast<int64_t>(max) - min + 1;
    int64_t k = TruncateProduct(Float(stream), count);
    // A draw of exactly 1.0 lands one past the end: for 1 to 6, k would be 6 and the sum 7.
    if (k == count || (count > 0 && k > count))
    {
        return max;
    }
    return static_cast<int>(min + k);
}

float Random::Scale(float x, int stream)
{
    return x * Float(stream);
}

float Random::Lerp(float a, float b, int stream)
{
    return a + (b - a) * Float(stream);
}

bool Random::Chance(float p, int stream)
{
    // Written as a negation so that a NaN is refused here as well.
    if (!(p > 0.0f))
    {
        return false;
    }
    return p > Float(stream);
}

int Random::RoundProbabilistic(float x)
{
    if (x >= 0.0f)
    {
        float fraction = x - std::trunc(x);
        int result = SaturateToInt(std::floor(static_cast<double>(x)));
        // Float stands before the limit test so that the draw happens even when the result cannot
        // grow. For x = 2.3 the result is 3 with probability 0.3, else 2; the branch below mirrors
        // this, -2.3 giving -3 or -2.
        if (fraction > Float(0) && result < 2147483647)
        {
            ++result;
        }
        return result;
    }
    float fraction = -x - std::trunc(-x);
    int result = SaturateToInt(std::ceil(static_cast<double>(x)));
    if (fraction > Float(0) && result > -2147483647 - 1)
    {
        --result;
    }
    return result;
}

int Random::CenterBiasedInt(int low, int high, float p, int stream)
{
    if (low == high)
    {
        return high;
    }
    // Summed in 64 bits against overflow; an odd negative sum rounds toward zero.
    int mid = static_cast<int>((static_cast<int64_t>(low) + high) / 2);
    if (p > Float(stream))
    {
        return mid;
    }
    if (Float(stream) < 0.5f)
    {
        // The number of draws depends on how far the walk goes. For 1 to 5 with p = 0.5, 3 comes
        // up half the time and 1, 2, 4 and 5 an eighth each.
        for (int64_t c = static_cast<int64_t>(mid) - 1; c > low; --c)
        {
            if (p > Float(stream))
            {
                return static_cast<int>(c);
            }
        }
        return low;
    }
    for (int64_t c = static_cast<int64_t>(mid) + 1; c < high; ++c)
    {
        if (p > Float(stream))
        {
            return static_cast<int>(c);
        }
    }
    return high;
}

Vec2 Random::Direction2(int stream)
{
    // Separate statements fix which draw becomes x; as constructor arguments their order would be
    // unspecified.
    float x = 2.0f * Float(stream) - 1.0f;
    float y = 2.0f * Float(stream) - 1.0f;
    Vec2 v(x, y);
    v.Normalize();
    return v;
}

Vec3 Random::Direction3(int stream)
{
    float x = 2.0f * Float(stream) - 1.0f;
    float y = 2.0f * Float(stream) - 1.0f;
    float z = 2.0f * Float(stream) - 1.0f;
    Vec3 v(x, y, z);
    v.Normalize();
    return v;
}

Vec2 Random::PointInTriangle(const Vec2& a, const Vec2& b, const Vec2& c)
{
    float u = Float(1);
    float v = Float(1);
    // The pair covers a parallelogram, and its far half is folded back onto the triangle: 0.8 and
    // 0.7 become 0.2 and 0.3.
    if (u + v >= 1.0f)
    {
        u = 1.0f - u;
        v = 1.0f - v;
    }
    return a + (b - a) * u + (c - a) * v;
}

float RandomVary(float value, float fraction)
{
    float f = value * fraction;
    return value + (-f + 2.0f * f * g_random->Float(0));
}

int RandomVaryInt(int n, float fraction)
{
    float c = static_cast<float>(n) * fraction;
    // Adding 0.5 before the floor rounds to the nearest integer. For n = 10 and fraction 0.25 the
    // offset runs evenly from -2 to 2, with 3 only on a draw of exactly 1.0.
    float offset = std::floor(-c + 2.0f * c * g_random->Float(0) + 0.5f);
    return SaturateToInt(static_cast<double>(n) + offset);
}

void RandomPickDistinct(int n, int k, std::vector<int>& out, int stream)
{
    if (k > n)
    {
        k = n;
    }
    out.clear();
    if (k < 1)
    {
        return;
    }
    std::vector<int> pool(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
    {
        pool[static_cast<size_t>(i)] = i;
    }
    out.resize(static_cast<size_t>(k));
    for (int i = 0; i < k; ++i)
    {
        int m = n - i;
        int64_t j = TruncateProduct(g_random->Float(stream), m);
        if (j >= m)
        {
            j = m - 1;
        }
        out[static_cast<size_t>(i)] = pool[static_cast<size_t>(j)];
        // Moves the picked index behind the part still drawn from, so it cannot come again. With n
        // = 4 and j = 1 the pool becomes 0, 3, 2, 1 and the next draw sees only the first three.
        std::swap(pool[static_cast<size_t>(j)], pool[static_cast<size_t>(m - 1)]);
    }
}

void RandomInts(std::vector<int>& out, int n, int count)
{
    out.clear();
    if (count < 1)
    {
        return;
    }
    out.resize(static_cast<size_t>(count));
    for (int& v : out)
    {
        v = g_random->Int(n, 0);
    }
}

int RandomWeightedIndex(const std::vector<float>& weights)
{
    float sum = 0.0f;
    for (float w : weights)
    {
        sum += w;
    }
    float target = g_random->Float(0) * sum;
    float running = 0.0f;
    for (size_t i = 0; i < weights.size(); ++i)
    {
        running += weights[i];
        // The strict comparison keeps an entry of weight 0 from being picked. It also means that a
        // draw of exactly 1.0 finds nothing, so callers must expect -1 even with positive weights.
        if (running > target)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int RandomDirectionIndex()
{
    int d = static_cast<int>(g_random->Float(0) * 8.0f);
    // A draw of exactly 1.0 would give 8.
    return d >= 8 ? 7 : d;
}

Vec2 RandomOffset2(float r)
{
    float x = -r + 2.0f * r * g_random->Float(0);
    float y = -r + 2.0f * r * g_random->Float(0);
    return Vec2(x, y);
}
