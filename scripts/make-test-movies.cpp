// Writes the movie player's test fixtures from code, the same bytes on every run:
//   colour.ogv   640 x 360 at 10 frames a second for 4 s: each second one colour (red, green, blue,
//                yellow) under a white band over the top 40 rows, with a 440 Hz stereo tone
//   wide.ogv     700 x 64 (a 704 x 64 frame), two grey frames, no sound
//   chroma420.ogv, chroma422.ogv, chroma444.ogv  64 x 32, one frame: the left half red, the right blue
//   pattern.ogv  640 x 360 at 30 frames a second, 12 frames of moving colour waves (what the decoding
//                benchmark decodes: detail in every block, unlike the flat colours)
//   branding/splash1.jpg, branding/splash2.jpg  500 x 300 mid-grey and white images
// Usage: make-test-movies <folder>
#include <cstdio>

#include <jpeglib.h>
#include <theora/theoraenc.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Turns small colour functions and a computed sine into finished Ogg movies, and flat grey levels
// into JPEG files. The two stream encoders append to three shared lists: the first page of each
// stream, the other header pages, and the data pages stamped with a time. WriteMovie sorts the
// data list by time and writes the three lists in that order, because a multiplexed Ogg file must
// show the first page of each stream before anything else. Everything is encoded in memory before
// the output file is opened.
constexpr double kPi = 3.14159265358979323846;

struct Ycc
{
    unsigned char y, cb, cr;
};
// Studio-range BT.601 values.
constexpr Ycc kRed{81, 90, 240}, kGreen{145, 54, 34}, kBlue{41, 240, 110}, kYellow{210, 16, 146},
    kWhite{235, 128, 128}, kGrey{126, 128, 128};

// An owned copy of one Ogg page, with the time that places it among the pages of the other stream.
struct TimedPage
{
    // In seconds; header pages carry 0, and data pages a time worked out from their granule
    // position.
    double time;
    std::string bytes;
};

// The bytes are copied because an ogg_page merely points into buffers of the stream state, which
// later calls on that stream reuse.
void TakePage(const ogg_page& page, double time, std::vector<TimedPage>& out)
{
    TimedPage p{time, std::string()};
    p.bytes.append(reinterpret_cast<const char*>(page.header), size_t(page.header_len));
    p.bytes.append(reinterpret_cast<const char*>(page.body), size_t(page.body_len));
    out.push_back(std::move(p));
}

struct Picture
{
    // The visible size; EncodeVideo rounds it up for the coded frame.
    int width, height;
    th_pixel_fmt format;
    // Colour of a picture pixel for frame n.
    Ycc (*colour)(int frame, int x, int y);
};

// A Theora stream: its header pages (the first alone) and its data pages with their end times.
void EncodeVideo(const Picture& picture, int frames, int fps, int serial, std::vector<TimedPage>& bos,
                 std::vector<TimedPage>& headers, std::vector<TimedPage>& data)
{
    th_info info;
    th_info_init(&info);
    // Theora codes whole 16 x 16 macroblocks, so both sides round up: 700 + 15 = 715 becomes 704
    // with the low four bits cleared, and 360 becomes 368. The picture size below stays exact, so
    // a player can crop the rest.
    info.frame_width = unsigned(picture.width + 15) & ~15u;
    info.frame_height = unsigned(picture.height + 15) & ~15u;
    info.pic_width = unsigned(picture.width);
    info.pic_height = unsigned(picture.height);
    // With no offset the padding falls to the right of the picture and below it.
    info.pic_x = 0;
    info.pic_y = 0;
    info.fps_numerator = unsigned(fps);
    info.fps_denominator = 1;
    info.aspect_numerator = 1;
    info.aspect_denominator = 1;
    info.colorspace = TH_CS_UNSPECIFIED;
    info.pixel_fmt = picture.format;
    // A bitrate of 0 selects constant quality, on Theora's scale of 0 to 63.
    info.target_bitrate = 0;
    info.quality = 48;
    // The low 6 bits of a granule position count the frames since the last keyframe, which allows
    // keyframes up to 64 frames apart.
    info.keyframe_granule_shift = 6;
    th_enc_ctx* encoder = th_encode_alloc(&info);
    th_comment comment;
    th_comment_init(&comment);
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);
    ogg_packet packet;
    ogg_page page;
    bool first = true;
    // Each call yields one header packet, and 0 once none is left; the encoder must be emptied of
    // them before it takes a frame.
    while (th_encode_flushheader(encoder, &comment, &packet) > 0)
    {
        ogg_stream_packetin(&stream, &packet);
        // The first packet is flushed by itself because the opening page of a Theora stream may
        // hold nothing else. The later header packets gather in the stream until the flush after
        // the loop.
        if (first)
        {
            while (ogg_stream_flush(&stream, &page) > 0)
                TakePage(page, 0.0, bos);
            first = false;
        }
    }
    while (ogg_stream_flush(&stream, &page) > 0)
        TakePage(page, 0.0, headers);

    // 4:2:2 halves the chroma across, 4:2:0 halves it both ways. A 64 x 32 frame has chroma planes
    // of 64 x 32 in 4:4:4, 32 x 32 in 4:2:2 and 32 x 16 in 4:2:0.
    const int xShift = picture.format == TH_PF_444 ? 0 : 1;
    const int yShift = picture.format == TH_PF_420 ? 1 : 0;
    const int fw = int(info.frame_width), fh = int(info.frame_height);
    const int cw = fw >> xShift, ch = fh >> yShift;
    std::vector<unsigned char> y(size_t(fw * fh)), cb(size_t(cw * ch)), cr(size_t(cw * ch));
    for (int n = 0; n < frames; ++n)
    {
        for (int row = 0; row < fh; ++row)
            for (int x = 0; x < fw; ++x)
            {
                // Holding the coordinates at the last column and row repeats the edge into the
                // padding: columns 700 to 703 of the wide movie take the colour of column 699.
                const Ycc c = picture.colour(n, std::min(x, picture.width - 1), std::min(row, picture.height - 1));
                y[size_t(row * fw + x)] = c.y;
                // Chroma comes from the top left pixel of each group, without averaging. The mask
                // is 1 in a halved direction and 0 in a full one, where each pixel passes.
                if ((x & ((1 << xShift) - 1)) == 0 && (row & ((1 << yShift) - 1)) == 0)
                {
                    cb[size_t((row >> yShift) * cw + (x >> xShift))] = c.cb;
                    cr[size_t((row >> yShift) * cw + (x >> xShift))] = c.cr;
                }
            }
        th_ycbcr_buffer planes;
        planes[0] = {fw, fh, fw, y.data()};
        planes[1] = {cw, ch, cw, cb.data()};
        planes[2] = {cw, ch, cw, cr.data()};
        th_encode_ycbcr_in(encoder, planes);
        // The flag is true for the last frame, so that its packet carries the end-of-stream mark.
        while (th_encode_packetout(encoder, n == frames - 1, &packet) > 0)
            ogg_stream_packetin(&stream, &packet);
        // A page comes out once enough data has gathered, so it can hold several frames; its
        // granule position belongs to the last one that ends on it.
        while (ogg_stream_pageout(&stream, &page) > 0)
            TakePage(page, th_granule_time(encoder, ogg_page_granulepos(&page)), data);
    }
    // Takes the frames still short of a full page. The encoder must still be alive here, since it
    // converts the granule position to a time.
    while (ogg_stream_flush(&stream, &page) > 0)
        TakePage(page, th_granule_time(encoder, ogg_page_granulepos(&page)), data);
    ogg_stream_clear(&stream);
    th_comment_clear(&comment);
    th_encode_free(encoder);
    th_info_clear(&info);
}

void EncodeTone(double seconds, int serial, std::vector<TimedPage>& bos, std::vector<TimedPage>& headers,
                std::vector<TimedPage>& data)
{
    constexpr int kRate = 22050;
    vorbis_info info;
    vorbis_info_init(&info);
    vorbis_encode_init_vbr(&info, 2, kRate, 0.1f);
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);
    ogg_packet id, comments, codebooks;
    // Vorbis has three header packets. The first goes on a page of its own, and the other two are
    // flushed together so that the sound starts on a fresh page.
    vorbis_analysis_headerout(&dsp, &comment, &id, &comments, &codebooks);
    ogg_page page;
    ogg_stream_packetin(&stream, &id);
    while (ogg_stream_flush(&stream, &page) > 0)
        TakePage(page, 0.0, bos);
    ogg_stream_packetin(&stream, &comments);
    ogg_stream_packetin(&stream, &codebooks);
    while (ogg_stream_flush(&stream, &page) > 0)
        TakePage(page, 0.0, headers);

    const int total = int(seconds * kRate);
    constexpr int kBlock = 1024;
    for (int done = 0; done <= total; done += kBlock)
    {
        const int n = std::min(kBlock, total - done);
        if (n > 0)
        {
            float** buffer = vorbis_analysis_buffer(&dsp, n);
            for (int i = 0; i < n; ++i)
            {
                // The phase is counted from the start of the tone, not of the block, so the wave
                // runs on smoothly over block borders. One cycle takes about 50 samples (22050 /
                // 440).
                const float v = float(0.4 * std::sin(2.0 * kPi * 440.0 * double(done + i) / kRate));
                buffer[0][i] = buffer[1][i] = v;
            }
        }
        vorbis_analysis_wrote(&dsp, n > 0 ? n : 0);
        while (vorbis_analysis_blockout(&dsp, &block) == 1)
        {
            // No packet is asked for here: the block goes to the bitrate manager, which hands out
            // the finished packets.
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet))
            {
                ogg_stream_packetin(&stream, &packet);
                // A Vorbis granule position counts samples, so 22050 stands for 1.0 second.
                while (ogg_stream_pageout(&stream, &page) > 0)
                    TakePage(page, double(ogg_page_granulepos(&page)) / kRate, data);
            }
        }
        if (n <= 0)
            break;
    }
    while (ogg_stream_flush(&stream, &page) > 0)
        TakePage(page, double(ogg_page_granulepos(&page)) / kRate, data);
    // The info goes last because the encoder state refers to it.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
}

bool WriteMovie(const std::string& path, const Picture& picture, int frames, int fps, bool tone)
{
    std::vector<TimedPage> bos, headers, data;
    // The serials must differ, as a reader tells the streams of one file apart by them.
    EncodeVideo(picture, frames, fps, 1, bos, headers, data);
    if (tone)
        EncodeTone(double(frames) / fps, 2, bos, headers, data);
    // A stable sort keeps the page order within a stream when times are equal, and puts video
    // before tone on a tie.
    std::stable_sort(data.begin(), data.end(), [](const TimedPage& a, const TimedPage& b) { return a.time < b.time; });
    FILE* out = fopen(path.c_str(), "wb");
    if (!out)
        return false;
    bool ok = true;
    for (const auto* list : {&bos, &headers, &data})
        for (const TimedPage& p : *list)
            ok = ok && fwrite(p.bytes.data(), 1, p.bytes.size(), out) == p.bytes.size();
    // The file is closed even after a failed write, and the result of closing counts too, since
    // buffered bytes may reach the disk only then.
    return fclose(out) == 0 && ok;
}

// Writes the same level to all three channels, which gives a grey. False means that the open or
// the close failed; an error inside libjpeg ends the program through its standard handler.
bool WriteJpeg(const std::string& path, int width, int height, unsigned char level)
{
    FILE* out = fopen(path.c_str(), "wb");
    if (!out)
        return false;
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, out);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space and set up the tables that the quality then
    // scales, so these calls must keep their order.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    // One row serves the whole image; the library moves next_scanline on as it takes each copy.
    std::vector<unsigned char> row(size_t(width) * 3, level);
    while (info.next_scanline < info.image_height)
    {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&info, &r, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return fclose(out) == 0;
}

// Ten frames share a colour: frame 25 gives index 2, blue. The cap at 3 keeps frames from 40 on
// inside the table.
Ycc ColourFrame(int frame, int, int y)
{
    static const Ycc kSeconds[4] = {kRed, kGreen, kBlue, kYellow};
    return y < 40 ? kWhite : kSeconds[std::min(frame / 10, 3)];
}
// Each channel follows its own direction, and t shifts the waves by 0.2 radians a frame or twice
// that. Values stay within 38 and 218, so the cast to a byte cannot overflow.
Ycc Waves(int frame, int x, int y)
{
    const double t = frame * 0.2;
    const auto wave = [](double v) { return static_cast<unsigned char>(128.0 + 90.0 * std::sin(v)); };
    return {wave(x * 0.05 + t), wave(y * 0.07 - t), wave((x + y) * 0.03 + 2.0 * t)};
}
Ycc GreyFrame(int, int, int)
{
    return kGrey;
}
// The border lies on an even column, so with halved chroma it falls exactly between chroma columns
// 15 and 16.
Ycc Halves(int, int x, int)
{
    return x < 32 ? kRed : kBlue;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: make-test-movies <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    // The chain stops at the first movie that fails, and ok then keeps the later files from being
    // tried.
    bool ok = WriteMovie(folder + "/colour.ogv", {640, 360, TH_PF_420, ColourFrame}, 40, 10, true) &&
              WriteMovie(folder + "/wide.ogv", {700, 64, TH_PF_420, GreyFrame}, 2, 10, false) &&
              WriteMovie(folder + "/pattern.ogv", {640, 360, TH_PF_420, Waves}, 12, 30, false);
    const struct
    {
        const char* name;
        th_pixel_fmt format;
    } chroma[] = {{"chroma420.ogv", TH_PF_420}, {"chroma422.ogv", TH_PF_422}, {"chroma444.ogv", TH_PF_444}};
    for (const auto& c : chroma)
        ok = ok && WriteMovie(folder + "/" + c.name, {64, 32, c.format, Halves}, 1, 10, false);
    // The branding folder must already exist, because opening a file for writing does not create
    // it.
    ok = ok && WriteJpeg(folder + "/branding/splash1.jpg", 500, 300, 128) &&
         WriteJpeg(folder + "/branding/splash2.jpg", 500, 300, 255);
    if (!ok)
    {
        fprintf(stderr, "make-test-movies: could not write into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
