/*
 * Turns the gathered machine data into readable text and usable values. SetFeature marks processor
 * features by index, BuildFeatureText turns the marks into a list, and LogSummary prints that list
 * with other fields, so they belong in that order. The key-repeat functions stand apart and use no
 * object state.
 */
#include "core/SystemInfo.h"

#include "core/LogSystem.h"
#include "core/Strings.h"

SystemInfo* g_systemInfo = nullptr;

namespace
{
// Indexed by CpuFeature, so the order must match that enum; a missing name would leave a null
// pointer at the end.
constexpr const char* kFeatureNames[kCpuFeatureCount] = {
    "FPU", "MMX", "SSE",   "SSE2", "CLFL", "3DNOW", "3DNOW+", "TSC", "CX8",  "CMOV",
    "VME", "DE",  "PSE",   "MSR",  "PAE",  "MCE",   "APIC",   "SEP", "MTRR", "PGE",
    "MCA", "PAT", "PSE36", "FXSR", "DTES", "SS",    "HTT",    "TM1", "MP",   "SSE3",
};
constexpr int kMaxDelaySetting = 3;
constexpr int kMaxSpeedSetting = 31;
} // namespace

const char* SystemInfo::FeatureName(int index)
{
    return (index >= 0 && index < kCpuFeatureCount) ? kFeatureNames[index] : "";
}

// An index out of range is ignored.
void SystemInfo::SetFeature(int index)
{
    if (index >= 0 && index < kCpuFeatureCount)
        m_processor.featureSet.set(size_t(index));
}

void SystemInfo::BuildFeatureText()
{
    for (int i = 0; i < kCpuFeatureCount; ++i)
    {
        if (!m_processor.featureSet.test(size_t(i)))
            continue;
        // Text already present is kept, so a second call would list the features twice.
        if (m_processor.features.empty())
            m_processor.features += kFeatureNames[i];
        else
            AppendFormat(m_processor.features, ", %s", kFeatureNames[i]);
    }
}

float SystemInfo::KeyRepeatDelayFromSetting(int delaySetting)
{
    if (delaySetting < 0)
        delaySetting = 0;
    if (delaySetting > kMaxDelaySetting)
        delaySetting = kMaxDelaySetting;
    // Maps 0 to 3 evenly onto 0.25 to 1 second; setting 1 gives 0.5.
    return float(delaySetting) / 3.0f * 0.75f + 0.25f;
}

float SystemInfo::KeyRepeatIntervalFromSetting(int speedSetting)
{
    if (speedSetting < 0)
        speedSetting = 0;
    if (speedSetting > kMaxSpeedSetting)
        speedSetting = kMaxSpeedSetting;
    // The scale is linear in repeats per second, from 2.5 to 30, so the interval runs from 0.4
    // down to about 0.033 seconds.
    return 1.0f / (float(speedSetting) / 31.0f * 27.5f + 2.5f);
}

void SystemInfo::LogSummary() const
{
    LogDeveloper(FormatString("OS: %s\n", m_operatingSystem.c_str()));
    LogDeveloper(FormatString("CPU Type: %s\n", m_processor.vendor.c_str()));
    LogDeveloper(FormatString("CPU Name: %s\n", m_processor.name.c_str()));
    LogDeveloper(FormatString("CPU Features: %s\n", m_processor.features.c_str()));
    LogDeveloper(FormatString("Sound card: %s\n", m_sound.firstDevice.c_str()));
    LogDeveloper(FormatString("RAM: %d MByte!\n", m_physicalMemoryMB));
}
