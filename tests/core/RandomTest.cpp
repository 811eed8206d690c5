/*
 * Checks a seeded multi-stream random generator: its raw steps, its float conversion, and the
 * draws and free helper functions built on them. The fixture gives each stream a fixed seed and
 * points g_random at its own object, so the free helpers draw from the same streams the tests seed
 * and inspect. Many tests compare GetState before and after a call, because how far a stream
 * advances is part of the contract, just as the returned value is.
 */
#include "core/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace
{
// Installs a Random with every stream seeded for the test's life.
class RandomTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_random = &random;
        for (int s = 0; s < kRandomStreamCount; ++s)
        {
            // Fixed seeds, 1000 for stream 0, 1003 for stream 3, make the statistical checks below
            // repeatable.
            random.Seed(s, 1000u + static_cast<uint32_t>(s));
        }
    }
    // The object dies with the fixture, so the global must not outlive it as a dangling pointer.
    void TearDown() override { g_random = nullptr; }

    // A seed whose next Float draw returns exactly 1.0: its first step has the high half 0xFFC0 and the
    // second the high bits 0x7FFF, so the raw value is 2^31 - 64.
    static constexpr uint32_t kSeedGivingOne = 1647864429u;

    Random random;
};
} // namespace

TEST_F(RandomTest, GeneratorSteps)
{
    random.Seed(2, 0);
    EXPECT_EQ(random.Next(2), 12345u);
    random.Seed(2, 1);
    EXPECT_EQ(random.Next(2), 1103527590u);
    EXPECT_EQ(random.GetState(2), 1103527590u);

    // The state that steps to 0 (the inverse of the generator applied to 0).
    const uint32_t beforeZero = static_cast<uint32_t>(-12345) * 4005161829u;
    // One step is state * 1103515245 + 12345 modulo 2^32, so this seed lands on 0. With true the
    // result becomes 1 and is stored as the new state too; with false the 0 comes through.
    random.Seed(4, beforeZero);
    EXPECT_EQ(random.NextNonZero(4, true), 1u);
    EXPECT_EQ(random.GetState(4), 1u);
    random.Seed(4, beforeZero);
    EXPECT_EQ(random.NextNonZero(4, false), 0u);
}

TEST_F(RandomTest, FloatMatchesItsFormula)
{
    random.Seed(1, 77);
    uint32_t s = 77;
    for (int i = 0; i < 1000; ++i)
    {
        uint32_t s1 = s = s * 1103515245u + 12345u;
        uint32_t s2 = s = s * 1103515245u + 12345u;
        uint32_t x = ((s2 & 0xFFFF0000u) | (s1 >> 16)) & 0x7FFFFFFFu;
        float f = random.Float(1);
        // The division is done in double and rounded once to float. Floats just below 2^31 are 128
        // apart, so 2^31 - 64 is a tie that rounds up, and the result can be 1.0 itself; hence the
        // inclusive upper bound below.
        ASSERT_EQ(f, static_cast<float>(static_cast<double>(x) / 2147483648.0));
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_EQ(random.GetState(1), s);
}

TEST_F(RandomTest, IntegerDrawsStayInRangeEvenWhenFloatIsOne)
{
    const uint32_t one = kSeedGivingOne;
    random.Seed(0, one);
    EXPECT_EQ(random.Float(0), 1.0f);
    random.Seed(0, one);
    // Plain scaling would give 10 here, one past the last valid result, so the draw has to be held
    // at 9.
    EXPECT_EQ(random.Int(10), 9);
    random.Seed(0, one);
    EXPECT_EQ(random.Range(-2, 2), 2);
    random.Seed(0, one);
    EXPECT_FALSE(random.Chance(1.0f)); // 1 is not greater than 1.0
    random.Seed(0, one);
    EXPECT_EQ(RandomDirectionIndex(), 7);

    std::set<int> seen;
    for (int i = 0; i < 500; ++i)
    {
        EXPECT_EQ(random.Int(1), 0);
        EXPECT_EQ(random.Range(5, 5), 5);
        int v = random.Range(-2, 2);
        EXPECT_GE(v, -2);
        EXPECT_LE(v, 2);
        seen.insert(v);
    }
    // Both ends of Range are inclusive: -2 to 2 has five values, and each must turn up.
    EXPECT_EQ(seen.size(), 5u);
}

TEST_F(RandomTest, ChanceOfNothingDrawsNothing)
{
    const uint32_t before = random.GetState(3);
    EXPECT_FALSE(random.Chance(0.0f, 3));
    EXPECT_FALSE(random.Chance(-1.0f, 3));
    // NaN fails every ordered comparison, so a guard written as chance <= 0 would let it through
    // and advance the stream.
    EXPECT_FALSE(random.Chance(std::nanf(""), 3));
    EXPECT_EQ(random.GetState(3), before);
    EXPECT_TRUE(random.Chance(1.0f, 3));
    EXPECT_NE(random.GetState(3), before);
}

TEST_F(RandomTest, RoundProbabilisticAlwaysDraws)
{
    uint32_t before = random.GetState(0);
    EXPECT_EQ(random.RoundProbabilistic(4.0f), 4);
    EXPECT_NE(random.GetState(0), before);
    int up = 0, down = 0;
    for (int i = 0; i < 10000; ++i)
    {
        // 2.3 rounds away from zero to 3 with probability 0.3, about 3000 times in 10000; -2.3
        // mirrors it to -3. The standard deviation is about 46, so 250 leaves ample room.
        up += random.RoundProbabilistic(2.3f) == 3 ? 1 : 0;
        down += random.RoundProbabilistic(-2.3f) == -3 ? 1 : 0;
    }
    EXPECT_NEAR(up, 3000, 250);
    EXPECT_NEAR(down, 3000, 250);
}

TEST_F(RandomTest, CenterBiasedInt)
{
    uint32_t state = random.GetState(2);
    // A range of one value returns at once, without a draw.
    EXPECT_EQ(random.CenterBiasedInt(3, 3, 0.5f, 2), 3);
    EXPECT_EQ(random.GetState(2), state);
    for (int i = 0; i < 200; ++i)
    {
        Random probe;
        // The probe starts from stream 2's state, so it shows the coming draw without advancing
        // that stream.
        probe.Seed(0, random.GetState(2));
        bool firstBelowOne = probe.Float(0) < 1.0f;
        int v = random.CenterBiasedInt(0, 10, 1.0f, 2);
        if (firstBelowOne)
        {
            // A first draw below the bias of 1.0 gives the middle, (0 + 10) / 2 = 5.
            EXPECT_EQ(v, 5);
        }
        int w = random.CenterBiasedInt(-3, 8, 0.3f, 2);
        EXPECT_GE(w, -3);
        EXPECT_LE(w, 8);
    }
}

TEST_F(RandomTest, VectorsAndPoints)
{
    for (int i = 0; i < 100; ++i)
    {
        EXPECT_NEAR(random.Direction2(5).Length(), 1.0f, 1e-5f);
        EXPECT_NEAR(random.Direction3(5).Length(), 1.0f, 1e-5f);
        Vec2 p = random.PointInTriangle(Vec2(0, 0), Vec2(4, 0), Vec2(0, 4));
        EXPECT_GE(p.x, 0.0f);
        EXPECT_GE(p.y, 0.0f);
        // The slanted side is x + y = 4; the slack covers float rounding.
        EXPECT_LE(p.x + p.y, 4.0f + 1e-5f);
        Vec2 o = RandomOffset2(2.0f);
        EXPECT_LE(std::fabs(o.x), 2.0f);
        EXPECT_LE(std::fabs(o.y), 2.0f);
        float v = RandomVary(10.0f, 0.2f);
        EXPECT_GE(v, 8.0f);
        EXPECT_LE(v, 12.0f);
        int n = RandomVaryInt(10, 0.2f);
        EXPECT_GE(n, 8);
        EXPECT_LE(n, 12);
    }
    // PointInTriangle draws from stream 1 only.
    const uint32_t stream0 = random.GetState(0);
    random.PointInTriangle(Vec2(), Vec2(1, 0), Vec2(0, 1));
    EXPECT_EQ(random.GetState(0), stream0);
}

TEST_F(RandomTest, PickDistinctWeightedAndLists)
{
    std::vector<int> out = {42};
    // Asking for 9 of 5 yields each index once, and the old 42 is replaced, not kept.
    RandomPickDistinct(5, 9, out, 4);
    std::vector<int> sorted = out;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4}));
    RandomPickDistinct(5, 0, out, 4);
    EXPECT_TRUE(out.empty());
    RandomPickDistinct(10, 3, out, 4);
    EXPECT_EQ(out.size(), 3u);
    EXPECT_EQ(std::set<int>(out.begin(), out.end()).size(), 3u);

    for (int i = 0; i < 100; ++i)
    {
        EXPECT_EQ(RandomWeightedIndex({0.0f, 0.0f, 1.0f}), 2);
    }
    // With no positive weight there is nothing to pick, which is reported as -1.
    EXPECT_EQ(RandomWeightedIndex({}), -1);
    EXPECT_EQ(RandomWeightedIndex({0.0f, 0.0f}), -1);

    RandomInts(out, 6, 50);
    ASSERT_EQ(out.size(), 50u);
    for (int v : out)
    {
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 6);
    }
}

TEST_F(RandomTest, SameSeedSameSequence)
{
    const auto run = [this](uint32_t seed)
    {
        // Every draw below names stream 3, so reseeding that one stream is enough to replay the
        // whole sequence.
        random.Seed(3, seed);
        std::vector<float> values;
        for (int i = 0; i < 20; ++i)
        {
            values.push_back(random.Float(3));
            values.push_back(static_cast<float>(random.Range(-100, 100, 3)));
            values.push_back(random.Lerp(2.0f, 5.0f, 3));
            values.push_back(random.Scale(3.0f, 3));
            values.push_back(static_cast<float>(random.CenterBiasedInt(0, 20, 0.4f, 3)));
            values.push_back(random.Direction2(3).x);
        }
        return values;
    };
    EXPECT_EQ(run(99), run(99));
    EXPECT_NE(run(99), run(100));

    // A fresh object starts every stream from the clock, advanced: usable without seeding.
    Random fresh;
    float f = fresh.Float(6);
    EXPECT_GE(f, 0.0f);
    EXPECT_LE(f, 1.0f);
}
