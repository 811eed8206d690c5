/*
 * Answers the platform calls that need no particular desktop and converts stored little-endian
 * values to host values and back. The prompt and registry methods are fallbacks that an
 * implementation may override: they ignore their arguments, clear any out value and report
 * failure. The two free functions reach the current platform through g_platformSystem and accept
 * that it may be null. Each conversion goes through a swap helper of its width; a swap undoes
 * itself, so the From and To directions share one helper.
 */
#include "core/PlatformSystem.h"

#include "core/Strings.h"

#include <bit>
#include <cstring>
#include <ctime>

PlatformSystem* g_platformSystem = nullptr;

bool IsLoaderThread()
{
    // An id of 0 means that no loader thread has recorded itself, and the answer is then false on
    // every thread.
    return g_platformSystem && g_platformSystem->m_loaderThreadId != 0 &&
           g_platformSystem->CurrentThreadId() == g_platformSystem->m_loaderThreadId;
}

bool PlatformSystem::InputBox(const std::string& prompt, const std::string& title, std::string& out, int width,
                              int height)
{
    (void)prompt;
    (void)title;
    (void)width;
    (void)height;
    out.clear();
    return false;
}

int PlatformSystem::SetRegistryString(int root, const std::string& key, const std::string& name,
                                      const std::string& value)
{
    (void)root;
    (void)key;
    (void)name;
    (void)value;
    return kRegistryNotFound;
}

int PlatformSystem::GetRegistryString(int root, const std::string& key, const std::string& name, std::string& out)
{
    (void)root;
    (void)key;
    (void)name;
    out.clear();
    return kRegistryNotFound;
}

int PlatformSystem::GetRegistryDword(int root, const std::string& key, const std::string& name, int& out)
{
    (void)root;
    (void)key;
    (void)name;
    out = 0;
    return kRegistryNotFound;
}

int PlatformSystem::TwelveHour(int hour)
{
    // Midnight needs its own case, as the line below would leave it 0. Noon stays 12 and 13
    // becomes 1.
    if (hour == 0)
        return 12;
    return hour > 12 ? hour - 12 : hour;
}

void PlatformSystem::GetLocalTime(int* hour, int* minute, int* second)
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the caller's struct, where localtime would share one static buffer between
    // threads.
    localtime_r(&now, &local);
    if (hour)
        *hour = TwelveHour(local.tm_hour);
    if (minute)
        *minute = local.tm_min;
    if (second)
        *second = local.tm_sec;
}

std::string TimeOfDayText()
{
    int hour = 0;
    int minute = 0;
    if (g_platformSystem)
        g_platformSystem->GetLocalTime(&hour, &minute, nullptr);
    // Without a platform the text is " 0:00", an hour the 12-hour clock itself does not produce.
    return FormatString("%2d:%02d", hour, minute);
}

namespace
{
constexpr bool kBigEndian = std::endian::native == std::endian::big;

// Stored data is little-endian; on a little-endian host the conversions leave the bits unchanged.
uint16_t Swap16(uint16_t v)
{
    // The operands widen to int, so the cast must drop the bits above 16: 0x1234 gives 0x123412,
    // then 0x3412.
    return kBigEndian ? uint16_t((v >> 8) | (v << 8)) : v;
}
uint32_t Swap32(uint32_t v)
{
    return kBigEndian ? ((v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24)) : v;
}
uint64_t Swap64(uint64_t v)
{
    // Reverses each half and exchanges the two, the low half becoming the high one.
    return kBigEndian ? (uint64_t(Swap32(uint32_t(v))) << 32) | Swap32(uint32_t(v >> 32)) : v;
}
} // namespace

bool PlatformSystem::IsBigEndian()
{
    return kBigEndian;
}
uint16_t PlatformSystem::UShortFromLittle(uint16_t stored)
{
    return Swap16(stored);
}
int16_t PlatformSystem::ShortFromLittle(int16_t stored)
{
    return int16_t(Swap16(uint16_t(stored)));
}
uint16_t PlatformSystem::UShortToLittle(uint16_t value)
{
    return Swap16(value);
}
int16_t PlatformSystem::ShortToLittle(int16_t value)
{
    return int16_t(Swap16(uint16_t(value)));
}
uint32_t PlatformSystem::UIntFromLittle(uint32_t stored)
{
    return Swap32(stored);
}
int32_t PlatformSystem::IntFromLittle(int32_t stored)
{
    return int32_t(Swap32(uint32_t(stored)));
}
uint32_t PlatformSystem::UIntToLittle(uint32_t value)
{
    return Swap32(value);
}
int32_t PlatformSystem::IntToLittle(int32_t value)
{
    return int32_t(Swap32(uint32_t(value)));
}

float PlatformSystem::FloatFromLittle(const void* bytes)
{
    uint32_t bits;
    // Copying lets the four source bytes lie at any alignment, as they may inside packed data.
    std::memcpy(&bits, bytes, sizeof(bits));
    return std::bit_cast<float>(Swap32(bits));
}

// The result stays an integer: swapped bits held in a float could form a signalling NaN, which
// some hardware changes on a copy.
uint32_t PlatformSystem::FloatToLittle(float value)
{
    return Swap32(std::bit_cast<uint32_t>(value));
}

double PlatformSystem::DoubleFromLittle(const void* bytes)
{
    uint64_t bits;
    std::memcpy(&bits, bytes, sizeof(bits));
    return std::bit_cast<double>(Swap64(bits));
}

uint64_t PlatformSystem::DoubleToLittle(double value)
{
    return Swap64(std::bit_cast<uint64_t>(value));
}
