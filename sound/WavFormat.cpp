#include "sound/WavFormat.h"

#include <bit>
#include <cstring>

namespace
{
constexpr int kChunkHeader = 8;    // id and size
constexpr int kRiffHeader = 12;    // "RIFF", size, "WAVE"
constexpr int kFormatHeader = 24;  // chunk header and the 16 bytes of the PCM format body
constexpr int kMinBitsPerSample = 8; // fewer would divide the sample count by zero

int32_t ReadInt32(const char* p)
{
    uint8_t b[4];
    std::memcpy(b, p, 4);
    return int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
}

int16_t ReadInt16(const char* p)
{
    uint8_t b[2];
    std::memcpy(b, p, 2);
    return int16_t(uint16_t(b[0]) | uint16_t(b[1]) << 8);
}
} // namespace

const char* FindRiffChunk(const char* end, const char* id, const char* start)
{
    const char* p = start;
    while (p >= start && end - p >= kChunkHeader)
    {
        if (std::memcmp(p, id, 4) == 0)
            return p;
        const int32_t size = ReadInt32(p + 4);
        if (size < 0)
            return nullptr;
        const int64_t step = int64_t(kChunkHeader) + (int64_t(size) + 1) / 2 * 2;
        if (step > end - p)
            return nullptr;
        p += step;
    }
    return nullptr;
}

void ParseWav(char* bytes, int size, WavInfo& info)
{
    if (!bytes || size <= 0)
        return;
    const char* end = bytes + size;
    const char* riff = FindRiffChunk(end, "RIFF", bytes);
    if (!riff || end - riff < kRiffHeader || std::memcmp(riff + 8, "WAVE", 4) != 0)
        return;
    const char* format = FindRiffChunk(end, "fmt ", riff + kRiffHeader);
    if (!format || end - format < kFormatHeader)
        return;
    info.formatTag = ReadInt16(format + 8);
    info.channels = ReadInt16(format + 10);
    info.sampleRate = ReadInt32(format + 12);
    info.bitsPerSample = ReadInt16(format + 22);

    // Behind a 16-byte format body first; a longer body (18 bytes and up) is found by the search from
    // the top of the file.
    const char* data = FindRiffChunk(end, "data", format + kFormatHeader);
    if (!data)
        data = FindRiffChunk(end, "data", bytes + kRiffHeader);
    if (!data || end - data < kChunkHeader)
        return;
    if (info.bitsPerSample < kMinBitsPerSample)
    {
        info.bitsPerSample = 0; // refused: the driver takes 8 and 16 bits only
        return;
    }
    info.samples = data + kChunkHeader;
    int64_t bodySize = ReadInt32(data + 4);
    // A data chunk claiming more than the file holds is cut to the bytes present.
    if (bodySize < 0 || bodySize > end - info.samples)
        bodySize = end - info.samples;
    const int bytesPerSample = info.bitsPerSample / 8;
    info.sampleCount = int32_t(bodySize / bytesPerSample);

    if constexpr (std::endian::native == std::endian::big)
    {
        if (info.bitsPerSample == 16)
        {
            char* p = const_cast<char*>(info.samples);
            for (int32_t i = 0; i < info.sampleCount; ++i, p += 2)
                std::swap(p[0], p[1]);
        }
    }
}
