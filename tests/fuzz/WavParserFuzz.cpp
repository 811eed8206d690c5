// libFuzzer target: any bytes as a WAV file; every sample the parser points at must lie inside them.
#include "sound/WavFormat.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<char> bytes(data, data + size); // an exact-size copy, so ASan sees any read past the end
    WavInfo info;
    ParseWav(bytes.data(), int(bytes.size()), info);
    if (info.samples)
    {
        const char* end = bytes.data() + bytes.size();
        const size_t length = size_t(info.sampleCount) * size_t(info.bitsPerSample / 8);
        if (info.samples < bytes.data() || size_t(end - info.samples) < length || info.bitsPerSample < 8)
            std::abort();
        volatile char sink = 0;
        for (size_t i = 0; i < length; ++i)
            sink = char(sink ^ info.samples[i]);
    }
    return 0;
}
