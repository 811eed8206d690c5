// Writes the console's debug beep: a short sine tone with soft edges, Ogg Vorbis, mono.
// Usage: make-debug-beep <output.ogg>
#include "ogg-vorbis-writer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace
{
constexpr long kRate = 22050;
constexpr double kSeconds = 0.15;
constexpr double kFrequency = 880.0;
constexpr double kFadeSeconds = 0.01; // no click at either end
constexpr float kVolume = 0.5f;
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: %s <output.ogg>\n", argv[0]);
        return 2;
    }
    const long samples = long(kRate * kSeconds);
    const long fade = long(kRate * kFadeSeconds);
    std::vector<std::vector<float>> channels(1, std::vector<float>(size_t(samples)));
    for (long i = 0; i < samples; ++i)
    {
        double edge = 1.0;
        if (i < fade)
            edge = double(i) / double(fade);
        else if (i > samples - fade)
            edge = double(samples - i) / double(fade);
        channels[0][size_t(i)] =
            kVolume * float(edge * std::sin(2.0 * M_PI * kFrequency * double(i) / double(kRate)));
    }
    return WriteOggVorbis(argv[1], kRate, 0.4f, "debugBeep", 1, channels) ? 0 : 1;
}
