#include "platform/SdlSystemInfo.h"

#include "core/Strings.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/sysinfo.h>
#include <sys/utsname.h>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace
{
// The desktop's usual keyboard settings (delay 1 of 0 to 3, speed 31 of 0 to 31): SDL does not
// report the user's own.
constexpr int kDefaultRepeatDelaySetting = 1;
constexpr int kDefaultRepeatSpeedSetting = 31;

struct FeatureSource
{
    int feature;
    enum Word
    {
        Standard,
        StandardEcx,
        Extended
    } word;
    int bit;
    enum Vendor
    {
        Any,
        Intel,
        Amd
    } vendor;
};

constexpr FeatureSource kFeatureSources[] = {
    {kCpuFPU, FeatureSource::Standard, 0, FeatureSource::Any},
    {kCpuMMX, FeatureSource::Standard, 23, FeatureSource::Any},
    {kCpuMMX, FeatureSource::Extended, 22, FeatureSource::Amd},
    {kCpuSSE, FeatureSource::Standard, 25, FeatureSource::Any},
    {kCpuSSE2, FeatureSource::Standard, 26, FeatureSource::Any},
    {kCpuCLFL, FeatureSource::Standard, 19, FeatureSource::Intel},
    {kCpu3DNOW, FeatureSource::Extended, 31, FeatureSource::Amd},
    {kCpu3DNOWPlus, FeatureSource::Extended, 30, FeatureSource::Amd},
    {kCpuTSC, FeatureSource::Standard, 4, FeatureSource::Any},
    {kCpuCX8, FeatureSource::Standard, 8, FeatureSource::Any},
    {kCpuCMOV, FeatureSource::Standard, 15, FeatureSource::Any},
    {kCpuVME, FeatureSource::Standard, 1, FeatureSource::Any},
    {kCpuDE, FeatureSource::Standard, 2, FeatureSource::Any},
    {kCpuPSE, FeatureSource::Standard, 3, FeatureSource::Any},
    {kCpuMSR, FeatureSource::Standard, 5, FeatureSource::Any},
    {kCpuPAE, FeatureSource::Standard, 6, FeatureSource::Any},
    {kCpuMCE, FeatureSource::Standard, 7, FeatureSource::Any},
    {kCpuAPIC, FeatureSource::Standard, 9, FeatureSource::Any},
    {kCpuSEP, FeatureSource::Standard, 11, FeatureSource::Any},
    {kCpuMTRR, FeatureSource::Standard, 12, FeatureSource::Any},
    {kCpuPGE, FeatureSource::Standard, 13, FeatureSource::Any},
    {kCpuMCA, FeatureSource::Standard, 14, FeatureSource::Any},
    {kCpuPAT, FeatureSource::Standard, 16, FeatureSource::Any},
    {kCpuPSE36, FeatureSource::Standard, 17, FeatureSource::Any},
    {kCpuFXSR, FeatureSource::Standard, 24, FeatureSource::Any},
    {kCpuDTES, FeatureSource::Standard, 21, FeatureSource::Intel},
    {kCpuSS, FeatureSource::Standard, 27, FeatureSource::Intel},
    {kCpuHTT, FeatureSource::Standard, 28, FeatureSource::Intel},
    {kCpuTM1, FeatureSource::Standard, 29, FeatureSource::Intel},
    {kCpuMP, FeatureSource::Extended, 19, FeatureSource::Amd},
    {kCpuSSE3, FeatureSource::StandardEcx, 0, FeatureSource::Any},
};

std::string ReadTextFile(const char* path)
{
    std::ifstream in(path);
    if (!in)
        return "";
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string Trim(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return "";
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

#if !defined(__x86_64__) && !defined(__i386__)
// The value of "key : value" on the first line of text that has the key.
std::string FieldValue(const std::string& text, const std::string& key)
{
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
    {
        size_t colon = line.find(':');
        if (colon != std::string::npos && Trim(line.substr(0, colon)) == key)
            return Trim(line.substr(colon + 1));
    }
    return "";
}
#endif

CpuIdWords ReadCpuId()
{
    CpuIdWords words;
#if defined(__x86_64__) || defined(__i386__)
    unsigned a = 0, b = 0, c = 0, d = 0;
    unsigned maxStandard = __get_cpuid_max(0, nullptr);
    if (maxStandard > 0 && __get_cpuid(0, &a, &b, &c, &d))
    {
        char vendor[13] = {};
        std::memcpy(vendor, &b, 4);
        std::memcpy(vendor + 4, &d, 4);
        std::memcpy(vendor + 8, &c, 4);
        words.vendor = vendor;
        if (__get_cpuid(1, &a, &b, &c, &d))
        {
            words.hasStandard = true;
            words.standardEdx = d;
            words.standardEcx = c;
        }
    }
    unsigned maxExtended = __get_cpuid_max(0x80000000u, nullptr);
    if (maxExtended > 0x80000000u && __get_cpuid(0x80000001u, &a, &b, &c, &d))
    {
        words.hasExtended = true;
        words.extendedEdx = d;
    }
    if (maxExtended > 0x80000003u)
    {
        char brand[49] = {};
        for (unsigned leaf = 0; leaf < 3; ++leaf)
        {
            unsigned r[4] = {};
            __get_cpuid(0x80000002u + leaf, &r[0], &r[1], &r[2], &r[3]);
            std::memcpy(brand + leaf * 16, r, 16);
        }
        words.brand = brand;
    }
#else
    std::string cpuInfo = ReadTextFile("/proc/cpuinfo");
    words.vendor = FieldValue(cpuInfo, "vendor_id");
    words.brand = FieldValue(cpuInfo, "model name");
#endif
    return words;
}

std::string FirstSoundCard()
{
    // Lines of the form " 0 [PCH            ]: HDA-Intel - HDA Intel PCH".
    std::istringstream in(ReadTextFile("/proc/asound/cards"));
    std::string line;
    while (std::getline(in, line))
    {
        size_t bracket = line.find("]:");
        if (bracket == std::string::npos)
            continue;
        std::string rest = line.substr(bracket + 2);
        size_t dash = rest.find(" - ");
        return Trim(dash == std::string::npos ? rest : rest.substr(dash + 3));
    }
    return "";
}
} // namespace

void FillProcessorInfo(const CpuIdWords& words, SystemInfo& info)
{
    ProcessorInfo& p = info.m_processor;
    p.vendor = words.vendor;
    size_t first = words.brand.find_first_not_of(' ');
    p.name = first == std::string::npos ? "" : words.brand.substr(first);
    if (p.name.empty())
        p.name = p.vendor;
    bool intel = words.vendor == "GenuineIntel";
    bool amd = words.vendor == "AuthenticAMD";
    for (const FeatureSource& source : kFeatureSources)
    {
        if ((source.vendor == FeatureSource::Intel && !intel) ||
            (source.vendor == FeatureSource::Amd && !amd))
            continue;
        uint32_t word = 0;
        if (source.word == FeatureSource::Extended)
        {
            if (!words.hasExtended)
                continue;
            word = words.extendedEdx;
        }
        else
        {
            if (!words.hasStandard)
                continue;
            word = source.word == FeatureSource::Standard ? words.standardEdx : words.standardEcx;
        }
        if (word & (1u << source.bit))
            info.SetFeature(source.feature);
    }
    p.features.clear();
    info.BuildFeatureText();
}

std::string DescribeOperatingSystem()
{
    utsname names{};
    if (uname(&names) != 0)
        return "Unknown";
    std::string text = FormatString("%s %s %s", names.sysname, names.release, names.machine);
    std::string pretty;
    std::istringstream osRelease(ReadTextFile("/etc/os-release"));
    std::string line;
    while (std::getline(osRelease, line))
    {
        if (line.rfind("PRETTY_NAME=", 0) != 0)
            continue;
        pretty = line.substr(12);
        if (pretty.size() >= 2 && pretty.front() == '"' && pretty.back() == '"')
            pretty = pretty.substr(1, pretty.size() - 2);
        break;
    }
    if (!pretty.empty())
        text += " (" + pretty + ")";
    return text;
}

void SdlSystemInfo::Gather()
{
    m_operatingSystem = DescribeOperatingSystem();
    FillProcessorInfo(ReadCpuId(), *this);
    struct sysinfo memory
    {
    };
    if (sysinfo(&memory) == 0)
        m_physicalMemoryMB = int((uint64_t(memory.totalram) * memory.mem_unit) >> 20);
    m_soundCard = FirstSoundCard();
    m_keyRepeatDelay = KeyRepeatDelayFromSetting(kDefaultRepeatDelaySetting);
    m_keyRepeatInterval = KeyRepeatIntervalFromSetting(kDefaultRepeatSpeedSetting);
    LogSummary();
}
