// A description of the machine, gathered once at start-up and logged, and the two flags that follow
// the game window. The platform layer gathers it (platform/SdlSystemInfo).
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

constexpr int kCpuFeatureCount = 30;

enum CpuFeature
{
    kCpuFPU,
    kCpuMMX,
    kCpuSSE,
    kCpuSSE2,
    kCpuCLFL,
    kCpu3DNOW,
    kCpu3DNOWPlus,
    kCpuTSC,
    kCpuCX8,
    kCpuCMOV,
    kCpuVME,
    kCpuDE,
    kCpuPSE,
    kCpuMSR,
    kCpuPAE,
    kCpuMCE,
    kCpuAPIC,
    kCpuSEP,
    kCpuMTRR,
    kCpuPGE,
    kCpuMCA,
    kCpuPAT,
    kCpuPSE36,
    kCpuFXSR,
    kCpuDTES,
    kCpuSS,
    kCpuHTT,
    kCpuTM1,
    kCpuMP,
    kCpuSSE3,
};

struct ProcessorInfo
{
    std::string vendor;
    std::string name;
    std::string features;
    std::bitset<kCpuFeatureCount> featureSet;
    int count = 0;
    int speedMHz = 0;
};

struct SoundInfo
{
    int deviceCount = 0;
    std::string firstDevice;
    bool stereo = false;
};

struct MouseInfo
{
    bool present = false;
    bool wheel = false;
    int buttons = 0;
    int acceleration[3] = {}; // the two thresholds and the acceleration level
};

struct LocaleInfo
{
    std::string country;
    std::string language;
    std::string systemLanguage;
    std::string timeFormat;
    std::string longDateFormat;
    std::string currencySymbol;
    bool twelveHourClock = false;
};

struct DriveRecord
{
    std::string root;
    std::string type;
    uint64_t freeBytes = 0;
    uint64_t totalBytes = 0;
    uint32_t serial = 0;
    uint32_t maxComponentLength = 0;
    uint32_t flags = 0;
    std::string volumeName;
    std::string fileSystemName;
};

class SystemInfo
{
public:
    SystemInfo() = default;
    virtual ~SystemInfo() = default;

    // Fills every field but the window flags and logs the record. Never fails: a value the system
    // does not report keeps its initial value.
    virtual void Gather() = 0;

    void SetFeature(int index);
    // Appends the names of the set features, in index order, separated by ", ".
    void BuildFeatureText();
    static const char* FeatureName(int index);

    // Key-repeat settings from the keyboard settings' scales (delay 0 to 3, speed 0 to 31).
    static float KeyRepeatDelayFromSetting(int delaySetting);
    static float KeyRepeatIntervalFromSetting(int speedSetting);

    // Logs the summary lines at the developer level.
    void LogSummary() const;

    std::string m_operatingSystem;
    ProcessorInfo m_processor;
    int m_physicalMemoryMB = 0;
    SoundInfo m_sound;
    MouseInfo m_mouse;
    LocaleInfo m_locale;
    float m_keyRepeatDelay = 0.0f;    // seconds
    float m_keyRepeatInterval = 0.0f; // seconds
    std::vector<DriveRecord> m_drives;
    std::string m_computerName;
    std::string m_userName;
    std::string m_systemFolder;
    bool m_windowActive = true;
    bool m_windowHadFocus = false; // the window has had the keyboard once
    bool m_windowMinimized = false;
};

extern SystemInfo* g_systemInfo;
