/*
 * Collects facts about the machine, from processor and memory to sound, input, locale, drives and
 * user, into one system information object. SdlSystemInfo::Gather drives it: it runs the helpers
 * one after another and logs a summary once the fields are filled. Processor data travels in two
 * steps: ReadCpuId takes the raw words from the hardware, and FillProcessorInfo turns them into
 * names and feature flags through a table. Reading is likewise kept apart from parsing for the
 * clock speed and the locale name, so those parsers work on whatever text they are given. A source
 * that cannot be read leads to an empty, default or untouched value, not to an error.
 */
#include "platform/SdlSystemInfo.h"

#include "core/Strings.h"

#include <AL/alc.h>
#include <SDL.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <langinfo.h>
#include <locale.h>
#include <mntent.h>
#include <pwd.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <algorithm>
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
// The desktop's usual keyboard settings (delay 1 of 0 to 3, speed 31 of 0 to 31), for a machine
// without an X server to ask.
constexpr int kDefaultRepeatDelaySetting = 1;
constexpr int kDefaultRepeatSpeedSetting = 31;

// One rule for deriving a feature flag: which CPUID word to look in, which bit to test, and whose
// processors the bit counts for.
struct FeatureSource
{
    // The kCpu... identifier handed to SystemInfo::SetFeature when the bit is set.
    int feature;
    // Standard and StandardEcx are EDX and ECX of leaf 1; Extended is EDX of leaf 0x80000001.
    enum Word
    {
        Standard,
        StandardEcx,
        Extended
    } word;
    // Bit number from 0 to 31, used as a shift count on a 32-bit word.
    int bit;
    // Rows marked Intel or Amd are skipped on other makes; Any applies everywhere.
    enum Vendor
    {
        Any,
        Intel,
        Amd
    } vendor;
};

// A feature may have several rows, as kCpuMMX has: one matching row is enough to set it, and the
// order of rows does not matter.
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

// A file that cannot be opened gives the same empty string as an empty file. Reading runs to the
// end of the stream instead of asking for a size first, because files under /proc report a size of
// 0.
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
    // For " ab\n" b is 1 and e is 2, so two characters are kept. Text of nothing but white space
    // has no first character to keep and returns empty before e is looked up.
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
        // Keys in /proc/cpuinfo are padded with tabs before the colon, hence the trim before
        // comparing. Only the first colon splits the line, so later ones stay in the value.
        if (colon != std::string::npos && Trim(line.substr(0, colon)) == key)
            return Trim(line.substr(colon + 1));
    }
    return "";
}
#endif

// Each leaf is read only after the processor has reported that it exists, and hasStandard and
// hasExtended record which words are valid. On other architectures only the vendor and brand are
// looked up, from /proc/cpuinfo, so no feature words are filled in.
CpuIdWords ReadCpuId()
{
    CpuIdWords words;
#if defined(__x86_64__) || defined(__i386__)
    unsigned a = 0, b = 0, c = 0, d = 0;
    unsigned maxStandard = __get_cpuid_max(0, nullptr);
    if (maxStandard > 0 && __get_cpuid(0, &a, &b, &c, &d))
    {
        // The twelve letters come in the order EBX, EDX, ECX: "Genu", "ineI", "ntel" makes
        // "GenuineIntel". The thirteenth byte stays zero and ends the string.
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
    // The brand text needs leaves 0x80000002 to 0x80000004, so the highest leaf must be above
    // 0x80000003. Three leaves of 16 bytes fill 48 bytes, and the 49th stays zero as the end mark.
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

// What the X server says of the keyboard repeat and the pointer. libX11 is loaded at run time, so a
// machine without X (or a Wayland-only desktop) simply keeps the defaults.
struct XInputSettings
{
    // True only when the server answered with an interval above 0; otherwise Gather uses the
    // default settings instead of the two times below.
    bool keyRepeat = false;
    unsigned delayMs = 0;
    unsigned intervalMs = 0;
    bool pointer = false;
    int buttons = 0;
    // Numerator, denominator and threshold, in the order XGetPointerControl returns them.
    int acceleration[3] = {};
};

XInputSettings ReadXInputSettings()
{
    XInputSettings out;
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        return out;
    void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (!x11)
        return out;
    using OpenDisplay = void* (*)(const char*);
    using CloseDisplay = int (*)(void*);
    using GetRepeat = int (*)(void*, unsigned, unsigned*, unsigned*);
    using GetMapping = int (*)(void*, unsigned char*, int);
    using GetControl = int (*)(void*, int*, int*, int*);
    // Each function is looked up by name and may be null, so each is tested before use.
    auto open = reinterpret_cast<OpenDisplay>(dlsym(x11, "XOpenDisplay"));
    auto close = reinterpret_cast<CloseDisplay>(dlsym(x11, "XCloseDisplay"));
    auto repeat = reinterpret_cast<GetRepeat>(dlsym(x11, "XkbGetAutoRepeatRate"));
    auto mapping = reinterpret_cast<GetMapping>(dlsym(x11, "XGetPointerMapping"));
    auto control = reinterpret_cast<GetControl>(dlsym(x11, "XGetPointerControl"));
    // A connection is opened only when it can also be closed again. The null name makes Xlib take
    // the display from DISPLAY.
    void* connection = open && close ? open(nullptr) : nullptr;
    if (connection)
    {
        constexpr unsigned kCoreKeyboard = 0x100; // XkbUseCoreKbd
        if (repeat && repeat(connection, kCoreKeyboard, &out.delayMs, &out.intervalMs))
            out.keyRepeat = out.intervalMs > 0;
        // The mapping itself is not used, only the returned button count. The size passed along
        // keeps the call from writing past these 32 entries.
        unsigned char map[32];
        if (mapping)
        {
            out.buttons = mapping(connection, map, int(sizeof(map)));
            out.pointer = out.buttons > 0;
        }
        if (control)
            control(connection, &out.acceleration[0], &out.acceleration[1], &out.acceleration[2]);
        close(connection);
    }
    // The function pointers are dead after this, so the connection has to be closed first.
    dlclose(x11);
    return out;
}

void GatherSound(SoundInfo& sound)
{
    // A list of names, each ended by a zero, the list by a second zero.
    const ALCchar* names = nullptr;
    // The fuller device list is preferred, with the older enumeration as second choice. With
    // neither extension names stays null and the loop below does not run.
    if (alcIsExtensionPresent(nullptr, "ALC_ENUMERATE_ALL_EXT"))
        names = alcGetString(nullptr, ALC_ALL_DEVICES_SPECIFIER);
    else if (alcIsExtensionPresent(nullptr, "ALC_ENUMERATION_EXT"))
        names = alcGetString(nullptr, ALC_DEVICE_SPECIFIER);
    // For "A\0B\0\0" the step of length plus one goes from A to B, then to the second zero, which
    // ends the loop with two devices counted.
    for (const ALCchar* p = names; p && *p; p += std::strlen(p) + 1)
    {
        if (sound.deviceCount++ == 0)
            sound.firstDevice = p;
    }
}

void GatherLocale(LocaleInfo& info)
{
    // A null locale argument only queries the current setting and changes nothing.
    const char* messages = std::setlocale(LC_MESSAGES, nullptr);
    const char* env = std::getenv("LC_ALL");
    if (!env || !*env)
        env = std::getenv("LANG");
    // LC_ALL wins over LANG, as in the C library; an empty variable counts as unset. The process's
    // own message locale comes next, then "C".
    std::string name = env && *env ? env : (messages ? messages : "C");
    SplitLocaleName(name, info.language, info.country);
    // The user's language stands in for the system's until a LANG entry is found in the system
    // files below.
    info.systemLanguage = info.language;
    std::string system = ReadTextFile("/etc/default/locale");
    if (system.empty())
        system = ReadTextFile("/etc/locale.conf");
    size_t lang = system.find("LANG=");
    if (lang != std::string::npos)
    {
        // With "LANG=de_DE.UTF-8\n" at position 0 the newline is at 16, and 16 - 0 - 5 gives the
        // 11 characters of the value. Without a newline the count becomes huge and substr stops at
        // the end of the text.
        std::string value = Trim(system.substr(lang + 5, system.find('\n', lang) - lang - 5));
        if (value.size() >= 2 && value.front() == '"')
            value = value.substr(1, value.size() - 2);
        std::string country;
        SplitLocaleName(value, info.systemLanguage, country);
    }
    // This fails when the named locale is not installed; the formats then come from "C", while the
    // language and country split from the name stay.
    locale_t locale = newlocale(LC_ALL_MASK, name.c_str(), nullptr);
    if (!locale)
        locale = newlocale(LC_ALL_MASK, "C", nullptr);
    if (!locale)
        return;
    info.timeFormat = nl_langinfo_l(T_FMT, locale);
    info.longDateFormat = nl_langinfo_l(D_FMT, locale);
    // For example "-$" gives "$".
    const char* currency = nl_langinfo_l(CRNCYSTR, locale);
    // The text starts with a mark of where the symbol goes.
    info.currencySymbol = currency && *currency ? currency + 1 : "";
    info.twelveHourClock = info.timeFormat.find("%I") != std::string::npos ||
                           info.timeFormat.find("%r") != std::string::npos;
    // Freed last, because the strings from nl_langinfo_l may stop being valid along with the
    // locale.
    freelocale(locale);
}

void GatherDrives(std::vector<DriveRecord>& drives)
{
    FILE* mounts = setmntent("/proc/mounts", "r");
    if (!mounts)
        return;
    // getmntent reuses one static buffer, so an entry must be copied before the next call. A
    // device mounted in several places gives a record for each mount.
    while (mntent* entry = getmntent(mounts))
    {
        // Only file systems on devices: the rest are the kernel's own.
        if (std::strncmp(entry->mnt_fsname, "/dev/", 5) != 0)
            continue;
        DriveRecord drive;
        drive.root = entry->mnt_dir;
        drive.type = entry->mnt_type;
        drive.volumeName = entry->mnt_fsname;
        drive.fileSystemName = entry->mnt_type;
        struct statvfs stats{};
        // A mount that cannot be queried is still listed, with its names but without sizes.
        if (statvfs(entry->mnt_dir, &stats) == 0)
        {
            // f_bavail counts the blocks open to ordinary users, in units of f_frsize. Widening to
            // 64 bits before multiplying keeps large drives from overflowing where the block count
            // is a 32-bit type.
            drive.freeBytes = uint64_t(stats.f_bavail) * stats.f_frsize;
            drive.totalBytes = uint64_t(stats.f_blocks) * stats.f_frsize;
            drive.serial = uint32_t(stats.f_fsid);
            drive.maxComponentLength = uint32_t(stats.f_namemax);
            drive.flags = uint32_t(stats.f_flag);
        }
        drives.push_back(drive);
    }
    endmntent(mounts);
}
} // namespace

void FillProcessorInfo(const CpuIdWords& words, SystemInfo& info)
{
    ProcessorInfo& p = info.m_processor;
    p.vendor = words.vendor;
    // Some processors pad the brand text with leading spaces. A brand that is empty or all spaces
    // falls back to the vendor string.
    size_t first = words.brand.find_first_not_of(' ');
    p.name = first == std::string::npos ? "" : words.brand.substr(first);
    if (p.name.empty())
        p.name = p.vendor;
    bool intel = words.vendor == "GenuineIntel";
    bool amd = words.vendor == "AuthenticAMD";
    for (const FeatureSource& source : kFeatureSources)
    {
        // A processor of another make fails both comparisons and gets only the rows marked Any.
        if ((source.vendor == FeatureSource::Intel && !intel) ||
            (source.vendor == FeatureSource::Amd && !amd))
            continue;
        uint32_t word = 0;
        if (source.word == FeatureSource::Extended)
        {
            // A word that was never read is skipped instead of being taken as all bits off.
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
        // For kCpuSSE2, bit 26, the mask is 0x04000000. Bits that are off are passed over: the
        // loop sets flags and clears none.
        if (word & (1u << source.bit))
            info.SetFeature(source.feature);
    }
    p.features.clear();
    info.BuildFeatureText();
}

int CpuSpeedFromCpuInfo(const std::string& cpuInfo)
{
    std::istringstream in(cpuInfo);
    std::string line;
    while (std::getline(in, line))
    {
        size_t colon = line.find(':');
        // The first processor's line decides. For "cpu MHz : 2893.202" atoi skips the space and
        // stops at the point, giving 2893. Text without such a line gives 0.
        if (colon != std::string::npos && Trim(line.substr(0, colon)) == "cpu MHz")
            return std::atoi(line.c_str() + colon + 1);
    }
    return 0;
}

void SplitLocaleName(const std::string& name, std::string& language, std::string& country)
{
    // Both outputs are emptied before name is read, so name must not be the same string as either
    // of them.
    language.clear();
    country.clear();
    // "de_DE.UTF-8@euro" is cut at the first point or at sign to "de_DE", then split into "de" and
    // "DE". A plain "de" leaves the country empty, and "C" or "POSIX" leaves both empty.
    std::string base = name.substr(0, name.find_first_of(".@"));
    if (base.empty() || base == "C" || base == "POSIX")
        return;
    size_t underscore = base.find('_');
    language = base.substr(0, underscore);
    if (underscore != std::string::npos)
        country = base.substr(underscore + 1);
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
        // rfind with position 0 matches only at the start of the line; the 12 below is the length
        // of "PRETTY_NAME=".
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
    // sysconf returns -1 on failure, so the count is held at 1 or more.
    m_processor.count = std::max(1, int(sysconf(_SC_NPROCESSORS_ONLN)));
    m_processor.speedMHz = CpuSpeedFromCpuInfo(ReadTextFile("/proc/cpuinfo"));
    struct sysinfo memory
    {
    };
    // totalram is counted in units of mem_unit bytes, and the shift by 20 turns bytes into
    // megabytes: 8589934592 bytes give 8192.
    if (sysinfo(&memory) == 0)
        m_physicalMemoryMB = int((uint64_t(memory.totalram) * memory.mem_unit) >> 20);
    GatherSound(m_sound);

    XInputSettings x = ReadXInputSettings();
    m_mouse.present = x.pointer;
    // Without an answer from X only m_mouse.present is written; the other mouse fields keep what
    // they held.
    if (x.pointer)
    {
        // X reports the wheel as buttons 4 and 5.
        m_mouse.buttons = x.buttons;
        m_mouse.wheel = x.buttons >= 5;
        for (int i = 0; i < 3; ++i)
            m_mouse.acceleration[i] = x.acceleration[i];
    }
    GatherLocale(m_locale);
    if (x.keyRepeat)
    {
        // X gives milliseconds and the fields hold seconds: a delay of 660 becomes 0.66.
        m_keyRepeatDelay = float(x.delayMs) / 1000.0f;
        m_keyRepeatInterval = float(x.intervalMs) / 1000.0f;
    }
    else
    {
        m_keyRepeatDelay = KeyRepeatDelayFromSetting(kDefaultRepeatDelaySetting);
        m_keyRepeatInterval = KeyRepeatIntervalFromSetting(kDefaultRepeatSpeedSetting);
    }

    GatherDrives(m_drives);
    // One byte less than the buffer is offered, so a name that fills it still ends in a zero.
    char host[256] = {};
    if (gethostname(host, sizeof(host) - 1) == 0)
        m_computerName = host;
    // A user id without an account entry returns null and leaves m_userName as it was.
    if (passwd* user = getpwuid(getuid()))
        m_userName = user->pw_name ? user->pw_name : "";
    m_systemFolder = "/usr/lib";
    // Has to stay last, so that the summary is written after the fields above are filled.
    LogSummary();
}
