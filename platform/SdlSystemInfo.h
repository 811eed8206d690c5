// The machine description gathered from /proc, uname and SDL.
#pragma once

#include "core/SystemInfo.h"

#include <cstdint>
#include <string>

class SdlSystemInfo : public SystemInfo
{
public:
    void Gather() override;
};

// The raw processor identification words the feature table reads.
struct CpuIdWords
{
    std::string vendor;
    std::string brand;
    bool hasStandard = false; // leaf 1 reported
    uint32_t standardEdx = 0;
    uint32_t standardEcx = 0;
    bool hasExtended = false; // leaf 0x80000001 reported
    uint32_t extendedEdx = 0;
};

// Fills the processor record from identification words (vendor, name, feature bits and text).
void FillProcessorInfo(const CpuIdWords& words, SystemInfo& info);
// The operating system text from uname's fields, or "Unknown".
std::string DescribeOperatingSystem();
// The first "cpu MHz" of /proc/cpuinfo's text, 0 without one.
int CpuSpeedFromCpuInfo(const std::string& cpuInfo);
// Language and country of a locale name such as "de_AT.UTF-8" ("C" and "POSIX" have neither).
void SplitLocaleName(const std::string& name, std::string& language, std::string& country);
