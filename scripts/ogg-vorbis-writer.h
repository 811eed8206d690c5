// Encodes float samples (one vector per channel, all the same length) as an Ogg Vorbis file, the same
// bytes on every run for the same input. Shared by the scripts that make starter sounds.
#pragma once

#include <vorbis/vorbisenc.h>

#include <cstdio>
#include <vector>

// Encodes a sound held wholly in memory as one Vorbis stream and writes it page by page. The
// header packets go first, then all samples are handed over at once, and the encoder is drained
// from blocks to packets to pages. A failed page write is remembered while the work goes on, so
// the clean-up and the close are still reached.
inline bool WriteOggPage(FILE* out, const ogg_page& page)
{
    return fwrite(page.header, 1, size_t(page.header_len), out) == size_t(page.header_len) &&
           fwrite(page.body, 1, size_t(page.body_len), out) == size_t(page.body_len);
}

// serial: a fixed stream serial keeps the file the same from run to run.
inline bool WriteOggVorbis(const char* path, long rate, float quality, const char* title, int serial,
                           const std::vector<std::vector<float>>& channels)
{
    FILE* out = fopen(path, "wb");
    if (!out)
    {
        perror(path);
        return false;
    }
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, long(channels.size()), rate, quality) != 0)
    {
        fprintf(stderr, "vorbis encoder set-up failed\n");
        fclose(out);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "TITLE", title);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);

    bool ok = true;
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    // Flushing puts the headers on pages of their own, so the sound starts on a fresh one.
    while (ogg_stream_flush(&stream, &page))
        ok = WriteOggPage(out, page) && ok;

    // The first channel sets the length, so the others must hold at least as many samples.
    const int samples = int(channels.empty() ? 0 : channels[0].size());
    float** buffer = vorbis_analysis_buffer(&dsp, samples);
    for (size_t c = 0; c < channels.size(); ++c)
        for (int i = 0; i < samples; ++i)
            buffer[c][i] = channels[c][size_t(i)];
    vorbis_analysis_wrote(&dsp, samples);
    // A count of 0 says that no more samples will come. It must follow the real count, and lets
    // the encoder give out the tail and mark the last packet as the end.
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
                ok = WriteOggPage(out, page) && ok;
                // Once the page with the end-of-stream mark is written, both loops stop.
                ended = ogg_page_eos(&page) != 0;
            }
        }
    }
    while (ogg_stream_flush(&stream, &page))
        ok = WriteOggPage(out, page) && ok;

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    // The close stands before the && so that it also runs after a failed write.
    ok = fclose(out) == 0 && ok;
    if (!ok)
        fprintf(stderr, "writing %s failed\n", path);
    return ok;
}
