// Writes the console's debug beep: a short sine tone with soft edges, Ogg Vorbis, mono.
// Usage: make-debug-beep <output.ogg>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace
{
constexpr long kRate = 22050;
constexpr double kSeconds = 0.15;
constexpr double kFrequency = 880.0;
constexpr double kFadeSeconds = 0.01; // no click at either end
constexpr float kVolume = 0.5f;

bool WritePage(FILE* out, const ogg_page& page)
{
    return fwrite(page.header, 1, size_t(page.header_len), out) == size_t(page.header_len) &&
           fwrite(page.body, 1, size_t(page.body_len), out) == size_t(page.body_len);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: %s <output.ogg>\n", argv[0]);
        return 2;
    }
    FILE* out = fopen(argv[1], "wb");
    if (!out)
    {
        perror(argv[1]);
        return 1;
    }

    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 1, kRate, 0.4f) != 0)
    {
        fprintf(stderr, "vorbis encoder set-up failed\n");
        return 1;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "TITLE", "debugBeep");
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1); // a fixed serial keeps the file the same from run to run

    bool ok = true;
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page))
        ok = WritePage(out, page) && ok;

    const long samples = long(kRate * kSeconds);
    const long fade = long(kRate * kFadeSeconds);
    float** buffer = vorbis_analysis_buffer(&dsp, int(samples));
    for (long i = 0; i < samples; ++i)
    {
        double edge = 1.0;
        if (i < fade)
            edge = double(i) / double(fade);
        else if (i > samples - fade)
            edge = double(samples - i) / double(fade);
        buffer[0][i] = kVolume * float(edge * std::sin(2.0 * M_PI * kFrequency * double(i) / double(kRate)));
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
    ok = fclose(out) == 0 && ok;
    if (!ok)
    {
        fprintf(stderr, "writing %s failed\n", argv[1]);
        return 1;
    }
    return 0;
}
