// Writes the starter sounds from code, the same bytes on every run: a hit, a sword swing, the UI select,
// the refusal of an action and the clink of picked-up coins as 16-bit mono WAV, the chime of a level
// gained as mono Ogg Vorbis, a short looping theme as stereo Ogg Vorbis, and the levels' ambience: a
// wind loop as mono Ogg Vorbis, a drip and a far-off howl as WAV; then the game's event sounds (locks,
// pacts, gambles, voices, gates) under the names the game plays them by, mono at the effects rate.
// Usage: make-starter-sounds <Sounds folder>
#include "ogg-vorbis-writer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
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

// The building blocks of the game's event sounds, each added into a clip at a start time.
struct Clip
{
    std::vector<float> samples;
    explicit Clip(double seconds) : samples(size_t(kRate * seconds)) {}

    // A struck bell: a few partials ringing out, the higher ones sooner.
    Clip& Bell(double start, double f, double loud, double decay = 5.0)
    {
        const double partials[3][2] = {{1.0, 1.0}, {2.0, 0.35}, {3.01, 0.15}}; // ratio, loudness
        for (size_t i = size_t(start * kRate); i < samples.size(); ++i)
        {
            const double u = double(i) / kRate - start;
            double x = 0.0;
            for (int p = 0; p < 3; ++p)
                x += partials[p][1] * std::exp(-u * decay * (1.0 + p)) * std::sin(2.0 * kPi * f * partials[p][0] * u);
            samples[i] += float(loud * std::fmin(1.0, u / 0.003) * x);
        }
        return *this;
    }

    // A voice or horn gliding from f0 to f1, swelling in and out; `bright` adds the upper harmonics
    // and `vibrato` a wobble in Hz.
    Clip& Glide(double start, double length, double f0, double f1, double loud, double bright = 0.3,
                double vibrato = 0.0)
    {
        double phase = 0.0;
        const size_t end = std::min(samples.size(), size_t((start + length) * kRate));
        for (size_t i = size_t(start * kRate); i < end; ++i)
        {
            const double u = std::fmax(0.0, (double(i) / kRate - start) / length); // the first sample may fall before start
            phase += 2.0 * kPi * (f0 + (f1 - f0) * u + vibrato * std::sin(2.0 * kPi * 5.5 * u * length)) / kRate;
            const double envelope = std::sin(kPi * std::sqrt(u)); // a quick onset, a longer fall
            const double x = std::sin(phase) + bright * std::sin(2.0 * phase) + bright * 0.5 * std::sin(3.0 * phase);
            samples[i] += float(loud * envelope * x);
        }
        return *this;
    }

    // Filtered noise: small `smooth` is a dull thump or rumble, large a hiss; `swell` makes it rise and
    // fall as a whoosh, else it strikes and dies away at `decay`.
    Clip& Noise(double start, double length, double smooth, double loud, double decay, bool swell = false,
                uint32_t seed = 12345)
    {
        ::Noise noise{seed};
        double band = 0.0;
        const size_t end = std::min(samples.size(), size_t((start + length) * kRate));
        for (size_t i = size_t(start * kRate); i < end; ++i)
        {
            const double u = double(i) / kRate - start;
            band += smooth * (noise.Next() - band);
            const double envelope = swell ? std::sin(kPi * u / length) : std::exp(-u * decay);
            samples[i] += float(loud * envelope * band);
        }
        return *this;
    }

    // A dull body knocked: a low tone dropping in pitch under a thud.
    Clip& Thump(double start, double f, double loud)
    {
        Noise(start, 0.15, 0.15, loud * 0.8, 35.0, false, uint32_t(f * 7));
        double phase = 0.0;
        for (size_t i = size_t(start * kRate); i < samples.size(); ++i)
        {
            const double u = double(i) / kRate - start;
            phase += 2.0 * kPi * f * (1.0 + std::exp(-u * 30.0)) / kRate;
            samples[i] += float(loud * std::exp(-u * 14.0) * std::sin(phase));
        }
        return *this;
    }

    // Metal on metal: a tick of hiss and a high ping.
    Clip& Click(double start, double f, double loud)
    {
        Noise(start, 0.03, 0.9, loud * 0.6, 150.0, false, uint32_t(f));
        return Bell(start, f, loud * 0.5, 40.0);
    }

    // No click at either end.
    std::vector<float> Done()
    {
        for (size_t i = 0; i < samples.size(); ++i)
        {
            const double edge = std::fmin(1.0, std::fmin(double(i), double(samples.size() - 1 - i)) / (0.01 * kRate));
            samples[i] = float(std::fmax(-1.0, std::fmin(1.0, samples[i] * edge)));
        }
        return samples;
    }
};

// The sounds of the game's events: the name the game plays them by and how each is made.
struct EventSound
{
    const char* path;
    std::vector<float> (*make)();
};

const EventSound kEventSounds[] = {
    // Rain by strength, steady hiss to loop (a finer and louder hiss the harder it falls), and the
    // thunder that follows a flash: a long low rumble under a crack.
    {"Weather/rainLight.wav", [] { return Clip(2.0).Noise(0.0, 2.0, 0.6, 0.12, 0.0, false, 101).Done(); }},
    {"Weather/rainMedium.wav",
     [] { return Clip(2.0).Noise(0.0, 2.0, 0.7, 0.22, 0.0, false, 102).Noise(0.0, 2.0, 0.3, 0.1, 0.0, false, 103).Done(); }},
    {"Weather/rainHard.wav",
     [] { return Clip(2.0).Noise(0.0, 2.0, 0.8, 0.32, 0.0, false, 104).Noise(0.0, 2.0, 0.2, 0.2, 0.0, false, 105).Done(); }},
    {"Weather/thunder.wav",
     [] { return Clip(2.5).Noise(0.0, 0.2, 0.9, 0.5, 20.0, false, 106).Noise(0.0, 2.5, 0.03, 0.9, 1.6, false, 107).Thump(0.05, 45.0, 0.5).Done(); }},
    // The end of a game, spoken: a rising call for a win, a falling one for a loss.
    {"Voices/wonGame.wav",
     [] { return Clip(1.0).Bell(0.0, 440.0, 0.3).Bell(0.2, 554.37, 0.3).Bell(0.4, 659.25, 0.3, 3.0).Done(); }},
    {"Voices/lostGame.wav", [] { return Clip(1.2).Glide(0.0, 1.2, 330.0, 196.0, 0.35, 0.4, 4.0).Done(); }},
    // A story told: a slow call that rises and settles again, under the world-choice screens' text.
    {"Voices/storyNewWorld.wav",
     [] { return Clip(2.4).Glide(0.0, 1.2, 262.0, 330.0, 0.3, 0.3, 3.0).Glide(1.2, 1.2, 330.0, 294.0, 0.3, 0.3, 3.0).Done(); }},
    // The combat track: a drum on every half second under a low, restless line.
    {"Music/combat.ogg",
     [] {
         Clip c(8.0);
         for (int beat = 0; beat < 16; ++beat)
             c.Thump(0.5 * beat, beat % 4 == 0 ? 70.0 : 55.0, beat % 4 == 0 ? 0.45 : 0.3);
         for (int bar = 0; bar < 4; ++bar)
             c.Glide(2.0 * bar, 2.0, bar % 2 == 0 ? 110.0 : 98.0, bar % 2 == 0 ? 130.81 : 110.0, 0.18, 0.6, 3.0);
         return c.Done();
     }},
    // The levels' music, one track per kind of place, each a loop of whole bars. The town: a plucked
    // tune in a bright key over a soft drone.
    {"Music/town.ogg",
     [] {
         Clip c(12.0);
         const double tune[16] = {392.0, 440.0, 493.88, 587.33, 493.88, 440.0, 392.0, 329.63,
                                  349.23, 392.0, 440.0, 523.25, 493.88, 440.0, 392.0, 293.66};
         for (int n = 0; n < 16; ++n)
             c.Bell(0.75 * n, tune[n], 0.16, 3.5);
         for (int bar = 0; bar < 4; ++bar)
             c.Glide(3.0 * bar, 3.0, bar % 2 == 0 ? 196.0 : 174.61, bar % 2 == 0 ? 196.0 : 174.61, 0.07, 0.2);
         return c.Done();
     }},
    // The wild: slow, wide horn calls rising and settling over a wind of low noise.
    {"Music/wild.ogg",
     [] {
         Clip c(16.0);
         const double calls[4][2] = {{220.0, 261.63}, {246.94, 220.0}, {196.0, 246.94}, {220.0, 196.0}};
         for (int bar = 0; bar < 4; ++bar)
         {
             c.Glide(4.0 * bar, 4.0, calls[bar][0], calls[bar][1], 0.13, 0.25, 2.0);
             c.Glide(4.0 * bar, 4.0, calls[bar][0] / 2.0, calls[bar][0] / 2.0, 0.08, 0.1);
         }
         c.Noise(0.0, 16.0, 0.01, 0.25, 0.0, true, 301u);
         return c.Done();
     }},
    // Caves, mines and crypts: a low drone with a dark bell tolling now and then, and falling drops.
    {"Music/underground.ogg",
     [] {
         Clip c(16.0);
         for (int bar = 0; bar < 4; ++bar)
         {
             c.Glide(4.0 * bar, 4.0, 73.42, bar % 2 == 0 ? 77.78 : 69.3, 0.16, 0.5);
             c.Bell(4.0 * bar + 0.2, bar == 3 ? 138.59 : 146.83, 0.2, 1.2);
             c.Bell(4.0 * bar + 2.6, 880.0 + 110.0 * bar, 0.05, 12.0);
         }
         return c.Done();
     }},
    // The underground levels' background: a deep rumble that swells and eases, looped.
    {"Ambience/cavern.ogg",
     [] { return Clip(6.0).Noise(0.0, 6.0, 0.004, 3.0, 0.0, true, 302u).Glide(0.0, 6.0, 41.2, 41.2, 0.12, 0.1).Done(); }},
    // A crew member lost with the item they rode: a voice sinking away.
    {"Items/crewDeath.ogg", [] { return Clip(0.8).Glide(0.0, 0.8, 420.0, 200.0, 0.35, 0.4, 4.0).Done(); }},
    // An item worn through: a crack and a few falling shards.
    {"Items/itemBroke.ogg",
     [] {
         Clip c(0.45);
         c.Noise(0.0, 0.1, 0.7, 0.6, 40.0);
         for (int n = 0; n < 4; ++n)
             c.Bell(0.03 + 0.07 * n, 1900.0 - 230.0 * n, 0.18, 22.0);
         return c.Done();
     }},
    // An item being fitted, looped while it installs: a soft ratchet of clicks over a low hum.
    {"Items/componentInstalling.wav",
     [] {
         Clip c(1.0);
         c.Glide(0.0, 1.0, 110.0, 110.0, 0.08, 0.1);
         for (int n = 0; n < 4; ++n)
             c.Click(0.1 + 0.25 * n, 1600.0 + 120.0 * (n % 2), 0.18);
         return c.Done();
     }},
    // The item fitted: a firm click and a bright ping.
    {"Items/componentInstalled.wav",
     [] { return Clip(0.5).Click(0.0, 2200.0, 0.35).Bell(0.08, 1318.5, 0.3, 9.0).Done(); }},
    // A unique item come into the world: a high shimmer of bells.
    {"Items/uniqueSpawn.ogg",
     [] {
         Clip c(1.0);
         const double notes[5] = {1046.5, 1318.5, 1568.0, 2093.0, 2637.0};
         for (int n = 0; n < 5; ++n)
             c.Bell(0.06 * n, notes[n], 0.13, 4.0);
         return c.Done();
     }},
    // A recruit won over: a voice calling out, rising twice.
    {"NPC/joinedClan.ogg",
     [] { return Clip(0.6).Glide(0.0, 0.25, 260.0, 330.0, 0.3).Glide(0.25, 0.35, 330.0, 440.0, 0.3).Done(); }},
    // One of ours turned to the dead: a low groan under a dark tolling bell.
    {"NPC/NPC_turns.ogg",
     [] { return Clip(1.0).Bell(0.0, 110.0, 0.4, 3.0).Glide(0.1, 0.9, 140.0, 95.0, 0.25, 0.8, 7.0).Done(); }},
    // A locked door or chest tried: the latch rattling in its catch.
    {"Objects/doorLocked.ogg", [] { return Clip(0.35).Thump(0.0, 180.0, 0.5).Thump(0.09, 170.0, 0.4).Click(0.18, 2400.0, 0.3).Done(); }},
    // A lock picked open: two ticks of the pick and the bolt springing back.
    {"Objects/lockPicked.ogg",
     [] { return Clip(0.4).Click(0.0, 3200.0, 0.4).Click(0.1, 3500.0, 0.4).Thump(0.22, 220.0, 0.5).Done(); }},
    // Back from death: a rising whoosh into a bright chord.
    {"Player/resurrect.ogg",
     [] {
         Clip c(1.2);
         c.Noise(0.0, 0.6, 0.3, 0.5, 0.0, true);
         c.Glide(0.0, 0.6, 220.0, 440.0, 0.15, 0.1);
         for (double f : {523.25, 659.25, 783.99})
             c.Bell(0.5, f, 0.15, 3.0);
         return c.Done();
     }},
    // The player bitten and infected: a wet, low growl.
    {"Player/zombieInfected.ogg",
     [] { return Clip(0.8).Glide(0.0, 0.8, 120.0, 80.0, 0.3, 1.0, 9.0).Noise(0.0, 0.8, 0.08, 0.4, 0.0, true).Done(); }},
    // A stranded crew found with an item: a call for help, falling a third, twice.
    {"Ship/strandedCrew.ogg",
     [] { return Clip(0.9).Glide(0.0, 0.35, 392.0, 330.0, 0.3).Glide(0.45, 0.45, 392.0, 330.0, 0.25).Done(); }},
    // A covenant allied: a fanfare of three rising bells, the last held.
    {"allianceSigned.ogg",
     [] { return Clip(1.1).Bell(0.0, 392.0, 0.22).Bell(0.15, 493.88, 0.22).Bell(0.3, 587.33, 0.22, 2.5).Done(); }},
    // A gamble lost: two dull tones going down.
    {"gamblingFailure.ogg",
     [] { return Clip(0.55).Glide(0.0, 0.22, 330.0, 320.0, 0.3, 0.6).Glide(0.22, 0.33, 262.0, 240.0, 0.3, 0.6).Done(); }},
    // A gamble won: coins clinking into a rising chime.
    {"gamblingSuccess.ogg",
     [] {
         Clip c(0.8);
         c.Click(0.0, 2637.0, 0.3).Click(0.06, 3951.0, 0.25);
         c.Bell(0.12, 783.99, 0.2).Bell(0.22, 1046.5, 0.2, 3.5);
         return c.Done();
     }},
    // A pact of mutual protection: two bells a fifth apart.
    {"mutualProtectionPactSigned.ogg", [] { return Clip(1.0).Bell(0.0, 440.0, 0.25).Bell(0.2, 659.25, 0.25, 3.0).Done(); }},
    // A pact not to attack: one soft, low bell.
    {"non-aggressionAgreementSigned.ogg", [] { return Clip(0.9).Bell(0.0, 330.0, 0.35, 3.5).Done(); }},
    // A secret found: a quick sparkle going up.
    {"secretFound.ogg",
     [] {
         Clip c(0.9);
         const double notes[6] = {880.0, 1108.7, 1318.5, 1760.0, 2217.5, 2637.0};
         for (int n = 0; n < 6; ++n)
             c.Bell(0.045 * n, notes[n], 0.12, 6.0);
         return c.Done();
     }},
    // The covenant's home raided or attacked: a siren rising and falling twice.
    {"alarm.ogg",
     [] { return Clip(1.6).Glide(0.0, 0.4, 520.0, 880.0, 0.3).Glide(0.4, 0.4, 880.0, 520.0, 0.3).Glide(0.8, 0.4, 520.0, 880.0, 0.3).Glide(1.2, 0.4, 880.0, 520.0, 0.3).Done(); }},
    // A covenant asks for a treaty: a herald's two-note call.
    {"treatyRequest.ogg", [] { return Clip(0.7).Bell(0.0, 587.33, 0.25).Bell(0.18, 783.99, 0.25, 3.0).Done(); }},
    // A covenant's champion taunts: a low, mocking slide.
    {"tauntMessage.ogg", [] { return Clip(0.6).Glide(0.0, 0.6, 260.0, 150.0, 0.35, 0.4, 7.0).Done(); }},
    // A raid begun: three beats of a war drum.
    {"startedRaid.ogg",
     [] { return Clip(0.9).Thump(0.0, 70.0, 0.6).Thump(0.25, 70.0, 0.6).Thump(0.5, 60.0, 0.8).Done(); }},
    // An item cleansed with oil: rising bubbles and a soft shimmer.
    {"Items/oilOfPurification.wav",
     [] {
         Clip c(0.5);
         for (int n = 0; n < 4; ++n)
             c.Glide(0.08 * n, 0.08, 500.0 + 150.0 * n, 900.0 + 200.0 * n, 0.4, 0.0);
         return c.Bell(0.3, 1568.0, 0.2, 8.0).Done();
     }},
    // Life drawn from the target: a tone sucked downwards through a hiss.
    {"Magic/lifesteal.wav",
     [] { return Clip(0.5).Glide(0.0, 0.5, 900.0, 300.0, 0.25, 0.2, 12.0).Noise(0.0, 0.5, 0.5, 0.25, 0.0, true).Done(); }},
    // The dead rising or spotting the living: a long, wavering moan.
    {"Monsters/Zombie/onsight.wav", [] { return Clip(0.7).Glide(0.0, 0.7, 150.0, 110.0, 0.35, 0.9, 6.0).Done(); }},
    // Stepping through a gate: a whoosh rising with a sweeping tone.
    {"Objects/teleport.wav",
     [] { return Clip(0.55).Noise(0.0, 0.55, 0.35, 0.45, 0.0, true).Glide(0.0, 0.55, 300.0, 1200.0, 0.15, 0.1).Done(); }},
    // An evil avatar come into the world: a dark, wavering low chord.
    {"avatarSpawnedEvil.wav",
     [] { return Clip(0.8).Glide(0.0, 0.8, 98.0, 92.0, 0.2, 0.8, 3.0).Glide(0.0, 0.8, 138.6, 130.0, 0.15, 0.8, 3.0).Done(); }},
    // A good avatar come into the world: a bright chord of bells.
    {"avatarSpawnedGood.wav",
     [] { return Clip(0.8).Bell(0.0, 523.25, 0.22, 4.0).Bell(0.03, 659.25, 0.22, 4.0).Bell(0.06, 783.99, 0.22, 4.0).Done(); }},
    // The members of the banks below.
    // A door locked with a key: the key turning and the bolt going home.
    {"Objects/lockDoor.ogg", [] { return Clip(0.3).Click(0.0, 2800.0, 0.35).Thump(0.1, 200.0, 0.5).Done(); }},
    // A fleeing man calling for help: a voice rising and falling.
    {"Quests/helpMale.ogg", [] { return Clip(0.45).Glide(0.0, 0.45, 190.0, 150.0, 0.35, 0.5, 5.0).Done(); }},
    {"Quests/helpFemale.ogg", [] { return Clip(0.45).Glide(0.0, 0.45, 350.0, 280.0, 0.35, 0.4, 6.0).Done(); }},
    // War declared: a horn blast over a drum beat.
    {"declaredWar.ogg", [] { return Clip(0.8).Thump(0.0, 65.0, 0.5).Glide(0.02, 0.75, 147.0, 140.0, 0.22, 1.0, 2.0).Done(); }},
    // The player's footsteps by ground: a soft brush on grass, a dull scuff on dirt, a hollow knock on
    // wood, a short hard click on stone.
    {"Player/footstepGrass.wav", [] { return Clip(0.14).Noise(0.0, 0.14, 0.5, 0.3, 30.0, false, 11u).Done(); }},
    {"Player/footstepDirt.wav",
     [] { return Clip(0.14).Thump(0.0, 90.0, 0.35).Noise(0.0, 0.1, 0.3, 0.25, 40.0, false, 12u).Done(); }},
    {"Player/footstepWood.wav", [] { return Clip(0.16).Thump(0.0, 180.0, 0.45).Click(0.005, 900.0, 0.15).Done(); }},
    {"Player/footstepStone.wav", [] { return Clip(0.12).Click(0.0, 2200.0, 0.3).Thump(0.0, 120.0, 0.25).Done(); }},
    // A ship grown into a bigger hull: timbers creaking up into a bright two-bell chord.
    {"shipUpgraded.ogg",
     [] { return Clip(0.9).Glide(0.0, 0.4, 110.0, 165.0, 0.25, 0.6, 4.0).Bell(0.3, 523.25, 0.22, 3.5).Bell(0.4, 783.99, 0.2, 3.5).Done(); }},
    // A gate found and woken: a low hum rising into a chime.
    {"Player/discoveredGate.ogg",
     [] { return Clip(0.8).Glide(0.0, 0.5, 220.0, 330.0, 0.15, 0.2).Bell(0.3, 659.25, 0.2, 4.0).Bell(0.38, 987.77, 0.15, 4.0).Done(); }},
};

bool WriteEventSounds(const std::string& folder)
{
    for (const EventSound& sound : kEventSounds)
    {
        const std::string path = folder + "/" + sound.path;
        std::error_code error;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
        const bool ogg = path.compare(path.size() - 4, 4, ".ogg") == 0;
        const bool ok = ogg ? WriteOggVorbis(path.c_str(), kRate, 0.1f, sound.path, 5, {sound.make()})
                            : WriteWav(path, sound.make());
        if (!ok)
        {
            fprintf(stderr, "writing %s failed\n", path.c_str());
            return false;
        }
    }
    return true;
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
                    WriteOggVorbis((folder + "/Ambience/wind.ogg").c_str(), kRate, 0.2f, "wind", 4, {Wind()}) &&
                    WriteEventSounds(folder);
    if (!ok)
    {
        fprintf(stderr, "writing the sounds in %s failed\n", folder.c_str());
        return 1;
    }
    return 0;
}
