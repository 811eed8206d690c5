// Writes the starter sounds from code, the same bytes on every run: a hit, a sword swing, the UI select,
// the refusal of an action and the clink of picked-up coins as 16-bit mono WAV, the chime of a level
// gained as mono Ogg Vorbis, a short looping theme as stereo Ogg Vorbis, and the levels' ambience: a
// wind loop as mono Ogg Vorbis, a drip and a far-off howl as WAV.
// Usage: make-starter-sounds <Sounds folder>
#include "ogg-vorbis-writer.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
constexpr int kRate = 22050;      // effects
constexpr int kThemeRate = 44100; // music
constexpr double kPi = 3.14159265358979323846;

// A fixed-seed generator, so the noise is the same on every machine.
struct Noise
{
    uint32_t state = 12345;
    double Next()
    {
        state = state * 1664525u + 1013904223u;
        return double(state >> 8) / double(1u << 24) * 2.0 - 1.0;
    }
};

void Put(std::string& s, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        s.push_back(char(v >> (8 * i)));
}

bool WriteWav(const std::string& path, const std::vector<float>& samples)
{
    std::string s = "RIFF";
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    Put(s, 36 + dataBytes, 4);
    s += "WAVEfmt ";
    Put(s, 16, 4);
    Put(s, 1, 2);
    Put(s, 1, 2);
    Put(s, kRate, 4);
    Put(s, kRate * 2, 4);
    Put(s, 2, 2);
    Put(s, 16, 2);
    s += "data";
    Put(s, dataBytes, 4);
    for (float x : samples)
        Put(s, uint32_t(uint16_t(int16_t(std::lround(std::fmax(-1.0f, std::fmin(1.0f, x)) * 32767.0f)))), 2);
    FILE* out = fopen(path.c_str(), "wb");
    if (!out)
        return false;
    const bool ok = fwrite(s.data(), 1, s.size(), out) == s.size();
    return fclose(out) == 0 && ok;
}

std::vector<float> Hit()
{
    Noise noise;
    std::vector<float> out(size_t(kRate * 0.25));
    double low = 0.0;
    for (size_t i = 0; i < out.size(); ++i)
    {
        const double t = double(i) / kRate;
        low += 0.25 * (noise.Next() - low); // a dull thud under the crack
        const double body = std::sin(2.0 * kPi * 110.0 * t) * std::exp(-t * 18.0);
        out[i] = float(0.7 * (0.6 * low * std::exp(-t * 30.0) + body));
    }
    return out;
}

std::vector<float> Swing()
{
    Noise noise;
    std::vector<float> out(size_t(kRate * 0.35));
    double band = 0.0;
    for (size_t i = 0; i < out.size(); ++i)
    {
        const double t = double(i) / double(out.size());
        const double cutoff = 0.05 + 0.4 * std::sin(kPi * t); // the whoosh rises and falls
        band += cutoff * (noise.Next() - band);
        out[i] = float(0.8 * band * std::sin(kPi * t));
    }
    return out;
}

std::vector<float> Select()
{
    std::vector<float> out(size_t(kRate * 0.12));
    for (size_t i = 0; i < out.size(); ++i)
    {
        const double t = double(i) / kRate;
        const double f = i < out.size() / 2 ? 660.0 : 990.0;
        const double edge = std::fmin(1.0, std::fmin(t / 0.005, (0.12 - t) / 0.01));
        out[i] = float(0.4 * edge * std::sin(2.0 * kPi * f * t));
    }
    return out;
}

// Something the player cannot do: two short, low, buzzing pulses.
std::vector<float> Refusal()
{
    constexpr double kPulse = 0.09, kGap = 0.05;
    std::vector<float> out(size_t(kRate * (2 * kPulse + kGap)));
    for (size_t i = 0; i < out.size(); ++i)
    {
        const double t = double(i) / kRate;
        const double u = t < kPulse ? t : t - kPulse - kGap;
        if (u < 0.0 || u >= kPulse)
            continue;
        const double edge = std::fmin(1.0, std::fmin(u / 0.004, (kPulse - u) / 0.01));
        double x = 0.0;
        for (int n = 1; n <= 7; n += 2) // the odd harmonics of a soft square wave
            x += std::sin(2.0 * kPi * 150.0 * n * u) / n;
        out[i] = float(0.35 * edge * x);
    }
    return out;
}

// Two coins meeting: bright, inharmonic partials that ring out quickly, the second clink a little later
// and softer.
std::vector<float> Coins()
{
    const double partials[3] = {2637.0, 3951.0, 5274.0 * 1.03};
    const double clinks[2][2] = {{0.0, 1.0}, {0.07, 0.6}}; // start in seconds, loudness
    std::vector<float> out(size_t(kRate * 0.3));
    for (size_t i = 0; i < out.size(); ++i)
    {
        const double t = double(i) / kRate;
        double x = 0.0;
        for (const auto& clink : clinks)
        {
            const double u = t - clink[0];
            if (u < 0.0)
                continue;
            for (int n = 0; n < 3; ++n)
            {
                const double ring = std::exp(-u * (25.0 + 10.0 * n)) / (n + 1);
                x += clink[1] * ring * std::sin(2.0 * kPi * partials[n] * u);
            }
        }
        out[i] = float(0.45 * x);
    }
    return out;
}

// A level gained: a rising major arpeggio of bell-like strikes, each ringing on under the next.
std::vector<float> LevelUp()
{
    const double notes[4] = {523.25, 659.25, 783.99, 1046.5};
    const double partials[3][2] = {{1.0, 1.0}, {2.0, 0.35}, {3.01, 0.15}}; // ratio, loudness
    constexpr double kStep = 0.09; // seconds between strikes
    std::vector<float> out(size_t(kRate * 1.1));
    for (size_t i = 0; i < out.size(); ++i)
    {
        const double t = double(i) / kRate;
        double x = 0.0;
        for (int n = 0; n < 4; ++n)
        {
            const double u = t - n * kStep;
            if (u < 0.0)
                continue;
            const double attack = std::fmin(1.0, u / 0.003);
            for (int p = 0; p < 3; ++p)
            {
                const double ring = std::exp(-u * (4.0 + 5.0 * p));
                x += attack * partials[p][1] * ring * std::sin(2.0 * kPi * notes[n] * partials[p][0] * u);
            }
        }
        const double tail = std::fmin(1.0, (double(out.size()) / kRate - t) / 0.05); // no click at the end
        out[i] = float(0.22 * tail * x);
    }
    return out;
}

// Four bars of slow chords, left and right voiced apart; the end meets the start so it loops.
bool WriteTheme(const std::string& path)
{
    const double chords[4][3] = {{220.0, 261.63, 329.63}, {174.61, 220.0, 261.63},
                                 {196.0, 246.94, 293.66}, {164.81, 207.65, 246.94}};
    constexpr double kBar = 2.0;
    const size_t samples = size_t(kThemeRate * kBar * 4);
    std::vector<std::vector<float>> channels(2, std::vector<float>(samples));
    for (size_t i = 0; i < samples; ++i)
    {
        const double t = double(i) / kThemeRate;
        const int bar = int(t / kBar) % 4;
        const double inBar = std::fmod(t, kBar);
        const double swell = std::sin(kPi * inBar / kBar);
        double left = 0.0, right = 0.0;
        for (int n = 0; n < 3; ++n)
        {
            const double tone = std::sin(2.0 * kPi * chords[bar][n] * t);
            left += (n == 2 ? 0.5 : 1.0) * tone;
            right += (n == 0 ? 0.5 : 1.0) * tone;
        }
        channels[0][i] = float(0.12 * swell * left);
        channels[1][i] = float(0.12 * swell * right);
    }
    return WriteOggVorbis(path.c_str(), kThemeRate, 0.3f, "theme", 2, channels);
}
} // namespace

// The level's background: filtered noise swelling and easing like wind, with a low hum under it. It
// loops without a click: the swell and the hum complete whole cycles over its length.
std::vector<float> Wind()
{
    constexpr double kLength = 4.0;
    Noise noise;
    std::vector<float> out(size_t(kRate * kLength));
    double low = 0.0, lower = 0.0;
    // Two passes: the filter state of the first pass's end starts the second, so the ends meet.
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < out.size(); ++i)
        {
            const double t = double(i) / kRate;
            low += 0.02 * (noise.Next() - low);
            lower += 0.05 * (low - lower);
            const double swell = 0.6 + 0.4 * std::sin(2.0 * kPi * t / kLength);
            const double hum = 0.05 * std::sin(2.0 * kPi * 55.0 * t);
            out[i] = float(swell * lower * 3.0 + hum);
        }
    return out;
}

// A drop of water falling into a pool: a short rising chirp that rings out.
std::vector<float> Drip()
{
    std::vector<float> out(size_t(kRate * 0.35));
    double phase = 0.0;
    for (size_t i = 0; i < out.size(); ++i)
    {
        const double t = double(i) / kRate;
        phase += 2.0 * kPi * (900.0 + 1800.0 * std::fmin(t / 0.04, 1.0)) / kRate;
        out[i] = float(0.5 * std::exp(-t * 14.0) * std::fmin(1.0, t / 0.002) * std::sin(phase));
    }
    return out;
}

// A far-off howl: a voice gliding up and down with a slow vibrato, swelling in and dying away.
std::vector<float> Howl()
{
    constexpr double kLength = 1.6;
    std::vector<float> out(size_t(kRate * kLength));
    double phase = 0.0;
    for (size_t i = 0; i < out.size(); ++i)
    {
        const double t = double(i) / kRate;
        const double glide = 330.0 + 140.0 * std::sin(kPi * t / kLength) + 6.0 * std::sin(2.0 * kPi * 5.0 * t);
        phase += 2.0 * kPi * glide / kRate;
        const double envelope = std::sin(kPi * t / kLength);
        out[i] = float(0.3 * envelope * envelope * (std::sin(phase) + 0.3 * std::sin(2.0 * phase)));
    }
    return out;
}

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: %s <Sounds folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const bool ok = WriteWav(folder + "/hit.wav", Hit()) && WriteWav(folder + "/swing.wav", Swing()) &&
                    WriteWav(folder + "/uiSelect.wav", Select()) &&
                    WriteWav(folder + "/invalidAction.wav", Refusal()) &&
                    WriteWav(folder + "/Items/money.wav", Coins()) && WriteTheme(folder + "/theme.ogg") &&
                    WriteOggVorbis((folder + "/levelUp.ogg").c_str(), kRate, 0.4f, "levelUp", 3, {LevelUp()}) &&
                    WriteWav(folder + "/Ambience/drip.wav", Drip()) && WriteWav(folder + "/Ambience/howl.wav", Howl()) &&
                    WriteOggVorbis((folder + "/Ambience/wind.ogg").c_str(), kRate, 0.2f, "wind", 4, {Wind()});
    if (!ok)
    {
        fprintf(stderr, "writing the sounds in %s failed\n", folder.c_str());
        return 1;
    }
    return 0;
}
