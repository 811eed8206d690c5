/*
 * Checks how feature flags become text, how keyboard repeat settings become seconds, and what a
 * new description holds. The subclass has an empty Gather, so no machine data gets into the
 * results.
 */
#include "core/SystemInfo.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace
{
class PlainSystemInfo : public SystemInfo
{
public:
    void Gather() override {}
};

TEST(SystemInfoTest, FeatureTextListsTheSetFeaturesInIndexOrder)
{
    struct Case
    {
        std::initializer_list<int> features;
        const char* text;
    };
    // Setting order does not matter: SSE, FPU, MMX comes out as FPU, MMX, SSE.
    const Case cases[] = {
        {{}, ""},
        {{kCpuSSE3}, "SSE3"},
        {{kCpuSSE, kCpuFPU, kCpuMMX}, "FPU, MMX, SSE"},
        {{kCpu3DNOWPlus, kCpuMP, kCpuPSE36}, "3DNOW+, PSE36, MP"},
    };
    for (const Case& c : cases)
    {
        PlainSystemInfo info;
        for (int f : c.features)
            info.SetFeature(f);
        info.SetFeature(kCpuFeatureCount); // out of range: ignored
        info.BuildFeatureText();
        EXPECT_EQ(info.m_processor.features, c.text);
    }
}

TEST(SystemInfoTest, KeyRepeatSettingsMapToSeconds)
{
    // Each setting adds a quarter second: 3 gives 0.25 + 3 * 0.25 = 1.
    EXPECT_FLOAT_EQ(SystemInfo::KeyRepeatDelayFromSetting(0), 0.25f);
    EXPECT_FLOAT_EQ(SystemInfo::KeyRepeatDelayFromSetting(1), 0.5f);
    EXPECT_FLOAT_EQ(SystemInfo::KeyRepeatDelayFromSetting(3), 1.0f);
    // Here a higher setting means faster repeats: 31 gives 30 per second, 0 gives 2.5.
    EXPECT_FLOAT_EQ(SystemInfo::KeyRepeatIntervalFromSetting(31), 1.0f / 30.0f);
    EXPECT_FLOAT_EQ(SystemInfo::KeyRepeatIntervalFromSetting(0), 0.4f);
}

TEST(SystemInfoTest, ANewDescriptionIsEmptyWithAnActiveWindow)
{
    PlainSystemInfo info;
    EXPECT_TRUE(info.m_operatingSystem.empty());
    EXPECT_TRUE(info.m_processor.featureSet.none());
    EXPECT_EQ(info.m_physicalMemoryMB, 0);
    EXPECT_TRUE(info.m_windowActive);
    EXPECT_FALSE(info.m_windowMinimized);
}
} // namespace
