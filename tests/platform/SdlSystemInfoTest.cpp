/*
 * Feeds prepared CPUID words, cpuinfo text and locale names to the parsing functions and compares
 * the results exactly, so those checks do not depend on the machine. Gathering from the real
 * system is tested apart, and there mostly loose conditions are used, such as a positive memory
 * size or a name that is not empty.
 */
#include "platform/SdlSystemInfo.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
TEST(SdlSystemInfoTest, ProcessorFeaturesFollowTheVendorRules)
{
    // kFpu and kSse3 are the same bit 0; what tells them apart is the word they are read from,
    // standardEdx or standardEcx. The two extended flags belong to extendedEdx.
    constexpr uint32_t kFpu = 1u << 0, kClfl = 1u << 19, kMmx = 1u << 23, kHtt = 1u << 28;
    constexpr uint32_t kExtMmx = 1u << 22, k3dNow = 1u << 31, kSse3 = 1u << 0;
    struct Case
    {
        const char* vendor;
        const char* brand;
        uint32_t standard, ecx, extended;
        bool hasExtended;
        const char* name;
        const char* features;
    };
    // Spaces in front of a brand are trimmed, as the first row shows. In the last row the vendor
    // is neither Intel nor AMD, so the CLFL bit and the extended 3DNow bit are both ignored and
    // only FPU is left.
    const Case cases[] = {
        {"GenuineIntel", "   Some Intel CPU", kFpu | kClfl | kHtt, kSse3, 0, false, "Some Intel CPU",
         "FPU, CLFL, HTT, SSE3"},
        // Intel-only bits are not read for another vendor; AMD's extended word adds MMX and 3DNow.
        {"AuthenticAMD", "An AMD CPU", kFpu | kClfl | kHtt, 0, kExtMmx | k3dNow, true, "An AMD CPU",
         "FPU, MMX, 3DNOW"},
        {"AuthenticAMD", "", kMmx, 0, kExtMmx, false, "AuthenticAMD", "MMX"}, // no brand: named by its vendor
        {"CyrixInstead", "", kClfl | kFpu, 0, k3dNow, true, "CyrixInstead", "FPU"},
    };
    for (const Case& c : cases)
    {
        CpuIdWords words;
        words.vendor = c.vendor;
        words.brand = c.brand;
        words.hasStandard = true;
        words.standardEdx = c.standard;
        words.standardEcx = c.ecx;
        words.hasExtended = c.hasExtended;
        words.extendedEdx = c.extended;
        SdlSystemInfo info;
        FillProcessorInfo(words, info);
        EXPECT_EQ(info.m_processor.vendor, c.vendor);
        EXPECT_EQ(info.m_processor.name, c.name);
        EXPECT_EQ(info.m_processor.features, c.features) << c.vendor;
    }
}

TEST(SdlSystemInfoTest, GatherFillsTheDescriptionAndKeepsTheWindowFlags)
{
    SdlSystemInfo info;
    // Set before Gather and checked again at the end, because gathering must leave the window
    // state alone.
    info.m_windowActive = false;
    info.Gather();
    EXPECT_FALSE(info.m_operatingSystem.empty());
    EXPECT_NE(info.m_operatingSystem, "Unknown");
    EXPECT_GT(info.m_physicalMemoryMB, 0);
    EXPECT_FALSE(info.m_processor.name.empty());
    EXPECT_GE(info.m_processor.count, 1);
    // From the X server when there is one, else the desktop's usual settings (0.5 s, 1/30 s).
    EXPECT_GT(info.m_keyRepeatDelay, 0.0f);
    EXPECT_GT(info.m_keyRepeatInterval, 0.0f);
    if (!getenv("DISPLAY"))
    {
        EXPECT_FLOAT_EQ(info.m_keyRepeatDelay, 0.5f);
    }
    EXPECT_FALSE(info.m_userName.empty());
    EXPECT_FALSE(info.m_windowActive);
}

TEST(SdlSystemInfoTest, SpeedAndLocaleNamesFromTheirTexts)
{
    // The first processor's speed counts, not the later 1200, and the fraction is cut off:
    // 2894.562 gives 2894, not 2895. Text with no speed line gives 0.
    EXPECT_EQ(CpuSpeedFromCpuInfo("processor : 0\ncpu MHz\t\t: 2894.562\n\nprocessor : 1\ncpu MHz : 1200\n"), 2894);
    EXPECT_EQ(CpuSpeedFromCpuInfo("processor : 0\n"), 0);
    struct Case
    {
        const char* name;
        const char* language;
        const char* country;
    };
    // The language ends at the underscore, and a suffix starting with a dot or an at sign is
    // dropped, so "de_AT.UTF-8" gives "de" and "AT". C and POSIX name no language, so both parts
    // come back empty.
    const Case cases[] = {
        {"de_AT.UTF-8", "de", "AT"}, {"en_US", "en", "US"}, {"fr", "fr", ""},
        {"C", "", ""},               {"POSIX", "", ""},     {"sr_RS@latin", "sr", "RS"},
    };
    for (const Case& c : cases)
    {
        std::string language, country;
        SplitLocaleName(c.name, language, country);
        EXPECT_EQ(language, c.language) << c.name;
        EXPECT_EQ(country, c.country) << c.name;
    }
}
} // namespace
