// Writes the starter sounds from code, the same bytes on every run: a hit, a sword swing and the UI
// select as 16-bit mono WAV, and a short looping theme as stereo Ogg Vorbis.
// Usage: make-starter-sounds <Sounds folder>
#include <vorbis/vorbisenc.h>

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

bool WritePage(FILE* out, const ogg_page& page)
{
    return fwrite(page.header, 1, size_t(page.header_len), out) == size_t(page.header_len) &&
           fwrite(page.body, 1, size_t(page.body_len), out) == size_t(page.body_len);
}

// Four bars of slow chords, left and right voiced apart; the end meets the start so it loops.
bool WriteTheme(const std::string& path)
{
    FILE* out = fopen(path.c_str(), "wb");
    if (!out)
        return false;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 2, kThemeRate, 0.3f) != 0)
        return false;
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "TITLE", "theme");
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 2); // a fixed serial keeps the file the same from run to run
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    bool ok = true;
    while (ogg_stream_flush(&stream, &page))
        ok = WritePage(out, page) && ok;

    const double chords[4][3] = {{220.0, 261.63, 329.63}, {174.61, 220.0, 261.63},
                                 {196.0, 246.94, 293.66}, {164.81, 207.65, 246.94}};
    constexpr double kBar = 2.0;
    const long samples = long(kThemeRate * kBar * 4);
    float** buffer = vorbis_analysis_buffer(&dsp, int(samples));
    for (long i = 0; i < samples; ++i)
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
        buffer[0][i] = float(0.12 * swell * left);
        buffer[1][i] = float(0.12 * swell * right);
    }
    vorbis_analysis_wrote(&dsp, int(samples));
    vorbis_analysis_wrote(&dsp, 0);
    bool ended = false;
    while (!ended && vorbis_analysis_blockout(&dsp, &block) == 1)
    {
        vorbis_analysis(&block, nullptr);
        vorbis_bitrate_addblock(&block);
        ogg_packet packet;
        while (vorbis_bitrate_flushpacket(&dsp, &packet))
        {
            ogg_stream_packetin(&stream, &packet);
            while (!ended && ogg_stream_pageout(&stream, &page))
            {
                ok = WritePage(out, page) && ok;
                ended = ogg_page_eos(&page) != 0;
            }
        }
    }
    while (ogg_stream_flush(&stream, &page))
        ok = WritePage(out, page) && ok;
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return fclose(out) == 0 && ok;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: %s <Sounds folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const bool ok = WriteWav(folder + "/hit.wav", Hit()) && WriteWav(folder + "/swing.wav", Swing()) &&
                    WriteWav(folder + "/uiSelect.wav", Select()) && WriteTheme(folder + "/theme.ogg");
    if (!ok)
    {
        fprintf(stderr, "writing the sounds in %s failed\n", folder.c_str());
        return 1;
    }
    return 0;
}
