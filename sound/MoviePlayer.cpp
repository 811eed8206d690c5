/*
 * Plays one Ogg movie at a time: Play opens the file, reads the headers and sets up texture and
 * sound, then Update moves the data along once per call. Bytes go from ReadChunk into the sync
 * layer, come out as pages that QueuePage sorts into the two streams by serial number, and leave
 * as packets for the Vorbis and Theora decoders. MovieClock decides when the next picture is due.
 * hasVideo and hasAudio say what is running, and the ready flags tell ClearMovie what to free. The
 * library entry points must stay bound until ClearMovie has run.
 */
#include "sound/MoviePlayer.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "content/FileSystem.h"
#include "core/CommandSystem.h"
#include "core/LogSystem.h"
#include "core/Strings.h"
#include "core/TimerSystem.h"
#include "render/GraphicsSystem.h"
#include "sound/AssetName.h"
#include "sound/SoundSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <dlfcn.h>

MoviePlayer* g_moviePlayer = nullptr;

const char* MoviePlayer::s_oggLibrary = "libogg.so.0";
const char* MoviePlayer::s_vorbisLibrary = "libvorbis.so.0";
int MoviePlayer::s_maxFrameSide = 4096;

// The entry points bound by name: one list for the members and the look-ups.
#define LIFESTONE_OGG_ENTRY_POINTS(E)                                                                  \
    E(ogg_sync_init) E(ogg_sync_wrote) E(ogg_sync_buffer) E(ogg_sync_pageout) E(ogg_sync_clear)         \
    E(ogg_stream_clear) E(ogg_stream_packetout) E(ogg_stream_packetpeek) E(ogg_stream_pagein)          \
    E(ogg_stream_init) E(ogg_page_serialno) E(ogg_page_bos)
// The last four free what a movie's audio decoder holds when the movie ends.
#define LIFESTONE_VORBIS_ENTRY_POINTS(E)                                                               \
    E(vorbis_info_init) E(vorbis_comment_init) E(vorbis_block_init) E(vorbis_synthesis_init)           \
    E(vorbis_synthesis_headerin) E(vorbis_synthesis_read) E(vorbis_synthesis_pcmout)                   \
    E(vorbis_synthesis_blockin) E(vorbis_synthesis) E(vorbis_info_clear) E(vorbis_comment_clear)       \
    E(vorbis_dsp_clear) E(vorbis_block_clear)

struct MoviePlayer::Api
{
// decltype takes each pointer's type from the library headers without using the function itself,
// so these names need no link-time library. A null member means "not bound".
#define LIFESTONE_API_MEMBER(name) decltype(&::name) name = nullptr;
    LIFESTONE_OGG_ENTRY_POINTS(LIFESTONE_API_MEMBER)
    LIFESTONE_VORBIS_ENTRY_POINTS(LIFESTONE_API_MEMBER)
#undef LIFESTONE_API_MEMBER
};

namespace
{
unsigned char Clamp255(int v)
{
    return static_cast<unsigned char>(v < 0 ? 0 : v > 255 ? 255 : v);
}

// One pixel from its luma term c = (298 Y) >> 8 and the chroma terms of its pair.
inline void PutPixel(unsigned char* out, int c, int r, int g, int b)
{
    // The chroma terms already carry the offsets of the video range, so a plain sum is enough.
    // Black (Y 16, both chroma 128) gives 18 - 19 = -1, clamped to 0; white (Y 235) gives 273 - 19
    // = 254.
    out[0] = Clamp255(c + r);
    out[1] = Clamp255(c + g);
    out[2] = Clamp255(c + b);
    out[3] = 255;
}

// A shift of 1 means chroma has half the samples on that axis, 0 means full resolution. Output
// rows are packed at width x 4 bytes, so out must hold width x height x 4 bytes.
template <int XShift, int YShift>
void ConvertPlanes(const th_ycbcr_buffer& p, int width, int height, unsigned char* out)
{
    for (int y = 0; y < height; ++y)
    {
        // Strides are signed ints, so the offsets are computed in ptrdiff_t. With YShift 1, luma
        // rows 0 and 1 both read chroma row 0.
        const unsigned char* lum = p[0].data + ptrdiff_t(y) * p[0].stride;
        const unsigned char* cb = p[1].data + ptrdiff_t(y >> YShift) * p[1].stride;
        const unsigned char* cr = p[2].data + ptrdiff_t(y >> YShift) * p[2].stride;
        unsigned char* row = out + size_t(y) * size_t(width) * 4;
        // x is even here, so with XShift 1 both pixels of a pair share one chroma sample, and with
        // 0 each has its own. Testing x + 1 keeps the second pixel inside the row.
        for (int x = 0; x + 1 < width; x += 2)
        {
            const int u0 = cb[x >> XShift], v0 = cr[x >> XShift];
            const int u1 = cb[(x + 1) >> XShift], v1 = cr[(x + 1) >> XShift];
            const int c0 = (298 * lum[x]) >> 8, c1 = (298 * lum[x + 1]) >> 8;
            PutPixel(row + x * 4, c0, (409 * v0 - 56992) >> 8, (34784 - 208 * v0 - 100 * u0) >> 8,
                     (516 * u0 - 70688) >> 8);
            PutPixel(row + x * 4 + 4, c1, (409 * v1 - 56992) >> 8, (34784 - 208 * v1 - 100 * u1) >> 8,
                     (516 * u1 - 70688) >> 8);
        }
        if (width & 1) // an odd last column (the luma of a Theora frame is a multiple of 16)
        {
            const int x = width - 1, u = cb[x >> XShift], v = cr[x >> XShift];
            PutPixel(row + x * 4, (298 * lum[x]) >> 8, (409 * v - 56992) >> 8, (34784 - 208 * v - 100 * u) >> 8,
                     (516 * u - 70688) >> 8);
        }
    }
}
} // namespace

MoviePlayer::MoviePlayer() : m_api(std::make_unique<Api>()) {}

MoviePlayer::~MoviePlayer()
{
    // Stop rather than ClearMovie alone, because a running movie has hidden the cursor and Stop
    // shows it again.
    if (hasVideo || hasAudio)
        Stop();
    // Also frees what is held when no movie runs. It has to come before UnloadLibraries, since it
    // calls through the bound entry points.
    ClearMovie();
    if (splashTexture != -1 && g_graphicsSystem)
        g_graphicsSystem->DeleteTexture(splashTexture);
    UnloadLibraries();
}

void MoviePlayer::Create()
{
    if (!g_moviePlayer)
        g_moviePlayer = new MoviePlayer;
}

void MoviePlayer::RegisterCommands()
{
    if (!g_commandSystem)
        return;
    // A movie takes the screen: only the player's own lines start one.
    g_commandSystem->AddCommand(
        [this](const CommandArguments& arguments) { Play(arguments.empty() ? std::string() : arguments[0]); }, "s",
        "playMovie", "movieName", "Plays a movie", false, kCommandLocalOnly);
}

uint32_t MoviePlayer::Milliseconds() const
{
    return g_timerSystem ? g_timerSystem->GetMilliseconds() : 0;
}

int MoviePlayer::PowerOfTwoAtLeast(int n)
{
    int size = 1;
    // The cap keeps the shift from overflowing int: 640 gives 1024, but anything above 2^30 gives
    // 2^30, which is less than n.
    while (size < n && size < (1 << 30))
        size <<= 1;
    return size;
}

// ---------------------------------------------------------------------------------------------
// Libraries and headers

bool MoviePlayer::LoadLibraries()
{
    // A failed bind unloads both libraries, so two held handles mean that every entry point is
    // bound.
    if (oggModule && vorbisModule)
        return true;
    Api& api = *m_api;
    if (!oggModule)
    {
        oggModule = dlopen(s_oggLibrary, RTLD_NOW | RTLD_LOCAL);
        if (!oggModule)
            return false;
    }
    if (!vorbisModule)
        vorbisModule = dlopen(s_vorbisLibrary, RTLD_NOW | RTLD_LOCAL);
    bool all = true;
// Every name is looked up even after one has failed, and a missing module binds null. One missing
// symbol clears "all", and the half-filled table is then dropped as a whole.
#define LIFESTONE_BIND(module, name)                                                                   \
    api.name = module ? reinterpret_cast<decltype(api.name)>(dlsym(module, #name)) : nullptr;        \
    all = all && api.name;
#define LIFESTONE_BIND_OGG(name) LIFESTONE_BIND(oggModule, name)
#define LIFESTONE_BIND_VORBIS(name) LIFESTONE_BIND(vorbisModule, name)
    LIFESTONE_OGG_ENTRY_POINTS(LIFESTONE_BIND_OGG)
    LIFESTONE_VORBIS_ENTRY_POINTS(LIFESTONE_BIND_VORBIS)
#undef LIFESTONE_BIND_VORBIS
#undef LIFESTONE_BIND_OGG
#undef LIFESTONE_BIND
    if (!all)
        UnloadLibraries();
    return all;
}

void MoviePlayer::UnloadLibraries()
{
    // The decoders' state is freed by functions in these libraries, so the movie has to end before
    // dlclose.
    if (hasVideo || hasAudio)
        Stop();
    if (vorbisModule)
        dlclose(vorbisModule);
    if (oggModule)
        dlclose(oggModule);
    // Clearing the handles makes the next LoadLibraries start afresh, and the empty table leaves
    // no pointer into unmapped code.
    oggModule = vorbisModule = nullptr;
    *m_api = Api();
    movieName.clear();
}

bool MoviePlayer::InitDecoders()
{
    if (!LoadLibraries())
        return false;
    m_api->ogg_sync_init(&sync);
    // Set only once the matching init has run: ClearMovie reads these flags to know which
    // structures it may clear.
    m_syncReady = true;
    th_info_init(&theoraInfo);
    th_comment_init(&theoraComment);
    m_api->vorbis_info_init(&vorbisInfo);
    m_api->vorbis_comment_init(&vorbisComment);
    m_vorbisHeadersReady = true;
    m_theoraHeaders = m_vorbisHeaders = 0;
    m_fileEnded = false;
    return true;
}

int MoviePlayer::ReadChunk()
{
    // m_fileEnded stays set until ClearMovie, so after the end further calls return 0 without
    // touching the file.
    if (!file || !g_fileSystem || m_fileEnded)
        return 0;
    char* buffer = m_api->ogg_sync_buffer(&sync, kReadChunk);
    const int n = buffer ? g_fileSystem->Read(file, kReadChunk, buffer) : -1;
    // End of file, a read error and a failed buffer request are treated alike: the movie plays
    // what it already has and then ends.
    if (n <= 0)
    {
        m_fileEnded = true;
        return 0;
    }
    m_api->ogg_sync_wrote(&sync, n);
    return n;
}

void MoviePlayer::QueuePage(ogg_page* page)
{
    // Pages of other streams are ignored. Once DropAudio has cleared hasAudio, the sound pages are
    // ignored too, while the video goes on.
    const int serial = m_api->ogg_page_serialno(page);
    if (hasAudio && m_audioStreamReady && serial == audioSerial)
        m_api->ogg_stream_pagein(&audioStream, page);
    else if (hasVideo && m_videoStreamReady && serial == videoSerial)
        m_api->ogg_stream_pagein(&videoStream, page);
}

void MoviePlayer::QueueWaitingPages()
{
    ogg_page page;
    // A page can be longer than one chunk; the sync layer keeps the incomplete part until later
    // reads finish it.
    while (m_api->ogg_sync_pageout(&sync, &page) > 0)
        QueuePage(&page);
}

bool MoviePlayer::ReadHeaders()
{
    Api& api = *m_api;
    hasVideo = hasAudio = false;
    theoraSetup = nullptr;
    theoraDecoder = nullptr;

    // The pages that begin streams come first: each stream is known by its first packet.
    bool beginningsDone = false;
    while (!beginningsDone)
    {
        if (ReadChunk() <= 0)
            break;
        ogg_page page;
        while (api.ogg_sync_pageout(&sync, &page) > 0)
        {
            // The first page that does not begin a stream ends the search. It already belongs to a
            // stream, so it is queued, and the pages after it wait in the sync layer for the loop
            // below.
            if (!api.ogg_page_bos(&page))
            {
                QueuePage(&page);
                beginningsDone = true;
                break;
            }
            ogg_stream_state candidate;
            const int serial = api.ogg_page_serialno(&page);
            api.ogg_stream_init(&candidate, serial);
            api.ogg_stream_pagein(&candidate, &page);
            ogg_packet packet;
            // Peeking leaves the packet in the candidate, so both decoders can be tried on it; it
            // is taken out only after one has accepted it.
            if (api.ogg_stream_packetpeek(&candidate, &packet) != 1)
            {
                api.ogg_stream_clear(&candidate);
                continue;
            }
            if (!hasVideo && th_decode_headerin(&theoraInfo, &theoraComment, &theoraSetup, &packet) > 0)
            {
                // The flat copy hands the candidate's buffers over to the member, so the candidate
                // must not be cleared on this path. A stream that nobody takes, such as a second
                // video stream, is cleared in the last branch.
                std::memcpy(&videoStream, &candidate, sizeof candidate);
                m_videoStreamReady = hasVideo = true;
                videoSerial = serial;
                api.ogg_stream_packetout(&videoStream, &packet);
                m_theoraHeaders = 1;
            }
            else if (!hasAudio && api.vorbis_synthesis_headerin(&vorbisInfo, &vorbisComment, &packet) == 0)
            {
                std::memcpy(&audioStream, &candidate, sizeof candidate);
                m_audioStreamReady = hasAudio = true;
                audioSerial = serial;
                api.ogg_stream_packetout(&audioStream, &packet);
                m_vorbisHeaders = 1;
            }
            else
                api.ogg_stream_clear(&candidate);
        }
    }

    // Each stream has three header packets.
    for (;;)
    {
        ogg_packet packet;
        // Packets are peeked and taken out only when accepted. A result of 0 means that the stream
        // needs another page, which is fetched at the bottom of the outer loop.
        while (hasVideo && m_theoraHeaders < 3)
        {
            const int got = api.ogg_stream_packetpeek(&videoStream, &packet);
            if (got == 0)
                break;
            if (got < 0)
                continue; // a gap: the next packet
            if (th_decode_headerin(&theoraInfo, &theoraComment, &theoraSetup, &packet) <= 0)
                return false; // a broken header, or a picture before the three headers
            api.ogg_stream_packetout(&videoStream, &packet);
            ++m_theoraHeaders;
        }
        while (hasAudio && m_vorbisHeaders < 3)
        {
            const int got = api.ogg_stream_packetpeek(&audioStream, &packet);
            if (got == 0)
                break;
            if (got < 0)
                continue;
            if (api.vorbis_synthesis_headerin(&vorbisInfo, &vorbisComment, &packet) != 0)
            {
                // A broken audio header: the movie goes on without its sound.
                PrintWarning(FormatString("Movie %s: bad audio header, playing without sound\n", movieName.c_str()));
                DropAudio();
                break;
            }
            api.ogg_stream_packetout(&audioStream, &packet);
            ++m_vorbisHeaders;
        }
        // If no stream was recognised, nothing is pending and the result is true; Play then turns
        // the file away because both flags are false. A file that ends with headers still pending
        // fails.
        const bool videoPending = hasVideo && m_theoraHeaders < 3;
        const bool audioPending = hasAudio && m_vorbisHeaders < 3;
        if (!videoPending && !audioPending)
            return true;
        ogg_page page;
        if (api.ogg_sync_pageout(&sync, &page) > 0)
            QueuePage(&page);
        else if (ReadChunk() <= 0)
            return false;
    }
}

// ---------------------------------------------------------------------------------------------
// Playing

void MoviePlayer::Play(const std::string& name)
{
    if (hasVideo || hasAudio)
        Stop();
    // Cleared first and set again only when the movie has really started, so a name that fails to
    // play also ends the intro list.
    continueIntroList = false;
    movieName = name;
    if (name.empty())
        return;
    if (!IsRelativeAssetName(name))
    {
        PrintWarning(FormatString("Refused movie name \"%s\"\n", name.c_str()));
        return;
    }
    file = g_fileSystem ? g_fileSystem->OpenFile(name, kFileRead, false, kAssetDir) : nullptr;
    if (!file)
        return;
    if (!InitDecoders())
    {
        // InitDecoders fails before it initialises anything, so ClearMovie has little more to do
        // here than close the file.
        hasVideo = hasAudio = false;
        ClearMovie();
        return;
    }
    bool usable = ReadHeaders() && (hasVideo || hasAudio);
    if (usable && hasVideo)
    {
        const th_pixel_fmt format = theoraInfo.pixel_fmt;
        const bool knownFormat = format == TH_PF_420 || format == TH_PF_422 || format == TH_PF_444;
        // The limit applies to the power-of-two side, not to the frame. With a limit of 4096, a
        // 1280 x 720 frame needs 2048 and passes, while a side of 4112 needs 8192 and is refused.
        int maxSide = g_graphicsSystem ? g_graphicsSystem->MaxTextureSize() : 0;
        if (maxSide <= 0)
            maxSide = kFallbackMaxTextureSize;
        maxSide = std::min(maxSide, s_maxFrameSide);
        const int side = int(std::max(theoraInfo.frame_width, theoraInfo.frame_height));
        const bool sizeOk = theoraInfo.frame_width > 0 && theoraInfo.frame_height > 0 &&
                            PowerOfTwoAtLeast(side) <= maxSide && theoraInfo.pic_width > 0 &&
                            theoraInfo.pic_height > 0;
        if (!knownFormat || !sizeOk)
        {
            PrintWarning(FormatString("Movie %s: unsupported picture (%ux%u, format %d)\n", name.c_str(),
                                      theoraInfo.frame_width, theoraInfo.frame_height, int(format)));
            usable = false;
        }
    }
    if (usable && hasVideo)
    {
        theoraDecoder = th_decode_alloc(&theoraInfo, theoraSetup);
        usable = theoraDecoder != nullptr;
    }
    // The decoder does not need the setup data once it is allocated, and th_setup_free accepts
    // null. Clearing the pointer keeps ClearMovie from freeing it twice.
    th_setup_free(theoraSetup);
    theoraSetup = nullptr;
    if (!usable)
    {
        ClearMovie();
        return;
    }

    if (hasVideo)
    {
        // The texture is square with the longer side rounded up: 1280 x 720 gives 2048 x 2048, or
        // 16 MiB of RGBA. The size_t products keep this from overflowing int.
        textureSize = PowerOfTwoAtLeast(int(std::max(theoraInfo.frame_width, theoraInfo.frame_height)));
        frameBuffer.assign(size_t(textureSize) * size_t(textureSize) * 4, 0);
        texture = g_graphicsSystem ? g_graphicsSystem->CreateTexture(kFullResolutionTexture, frameBuffer.data(),
                                                                     textureSize, textureSize, GL_RGBA, 1)
                                   : -1;
    }
    audioChannel = -1;
    if (hasAudio)
    {
        // The sound is kept only for a stream the sound system could open; otherwise the movie runs
        // silent on the timer.
        Api& api = *m_api;
        // Other channel counts are not played; the movie then runs without sound.
        const bool channelsOk = vorbisInfo.channels == 1 || vorbisInfo.channels == 2;
        if (channelsOk && api.vorbis_synthesis_init(&vorbisDsp, &vorbisInfo) == 0)
        {
            // Set before the block is initialised, so that DropAudio also frees the dsp state if
            // the next call fails.
            m_vorbisDecoderReady = true;
            if (api.vorbis_block_init(&vorbisDsp, &vorbisBlock) != 0)
                DropAudio();
        }
        else
            DropAudio();
        if (hasAudio && g_soundSystem && g_soundSystem->IsRunning())
            audioChannel = g_soundSystem->StartExternalStream(vorbisInfo.channels, int(vorbisInfo.rate));
        // Covers a missing or stopped sound system as well as a refused stream. A file with sound
        // only is then left with nothing to play and is closed below.
        if (hasAudio && audioChannel < 0)
            DropAudio();
    }
    if (!hasVideo && !hasAudio)
    {
        ClearMovie();
        return;
    }
    // ReadHeaders stops as soon as the headers are complete, so whole pages may still wait in the
    // sync layer. Queuing them gives the first Update something to decode.
    QueueWaitingPages();
    startMilliseconds = Milliseconds();
    // With both times at 0 the first picture is due at once, and OnInput can tell that nothing has
    // been shown yet.
    nextFrameTime = 0.0;
    clock = 0.0f;
    m_audioFramesQueued = 0;
    m_audioDone = false;
    // -1 differs from a starting position of 0, so the first reading counts as movement and
    // restarts the stall timer.
    m_lastAudioPosition = -1.0f;
    m_audioStillSince = startMilliseconds;
    continueIntroList = true;
    if (g_graphicsSystem)
        g_graphicsSystem->HideCursor();
    LogDeveloper(FormatString("Movie %s playing (%s)\n", name.c_str(),
                              hasVideo && hasAudio ? "video and sound" : hasVideo ? "video" : "sound"));
}

void MoviePlayer::DropAudio()
{
    Api& api = *m_api;
    // Each part is released under its own flag, so this works on half-opened sound and when called
    // again. The Vorbis info and comment stay until ClearMovie.
    if (audioChannel >= 0 && g_soundSystem)
        g_soundSystem->StopExternalStream(audioChannel);
    audioChannel = -1;
    if (m_vorbisDecoderReady)
    {
        api.vorbis_block_clear(&vorbisBlock);
        api.vorbis_dsp_clear(&vorbisDsp);
        m_vorbisDecoderReady = false;
    }
    if (m_audioStreamReady)
    {
        api.ogg_stream_clear(&audioStream);
        m_audioStreamReady = false;
    }
    hasAudio = false;
}

float MoviePlayer::MovieClock()
{
    const uint32_t now = Milliseconds();
    const auto since = [now](uint32_t earlier) {
        return float(g_timerSystem ? g_timerSystem->Elapsed(earlier, now) : 0) / 1000.0f;
    };
    // Without a sound channel the time runs from the start of the movie.
    if (audioChannel < 0 || !g_soundSystem)
        return since(startMilliseconds);
    if (!m_audioDone)
    {
        // While sound plays, its position is the time, so pictures follow what is heard and wait
        // when the sound waits.
        const float position = g_soundSystem->GetExternalStreamPosition(audioChannel);
        if (position != m_lastAudioPosition)
        {
            m_lastAudioPosition = position;
            m_audioStillSince = now;
        }
        // Sound that has played out, or stopped moving (a device that stopped): the timer goes on
        // from there.
        const float queued =
            vorbisInfo.rate > 0 ? float(double(m_audioFramesQueued) / double(vorbisInfo.rate)) : 0.0f;
        // The millisecond allows for rounding: with 441000 frames queued at 44100 Hz, a position
        // of 9.9995 s counts as the full 10 s. Merely catching up with the queue is not enough;
        // the file must have ended and the decoder must be empty.
        const bool playedOut = m_audioFramesQueued > 0 && position + 0.001f >= queued && AudioStreamEmpty();
        if (!playedOut && since(m_audioStillSince) <= kAudioStallSeconds)
            return position;
        // The switch to the timer is final for this movie and makes no jump. Sound stuck at 12.5 s
        // reads 12.5 at the switch and 13.5 one second later.
        m_audioDone = true;
        m_audioDoneClock = position;
        m_audioDoneMilliseconds = now;
    }
    return m_audioDoneClock + since(m_audioDoneMilliseconds);
}

bool MoviePlayer::AudioStreamEmpty()
{
    // Both libraries accept a null output pointer and then only report whether something is left.
    // hasAudio is tested first because DropAudio has already cleared these structures.
    return !hasAudio || (m_fileEnded && m_api->ogg_stream_packetpeek(&audioStream, nullptr) == 0 &&
                         m_api->vorbis_synthesis_pcmout(&vorbisDsp, nullptr) <= 0);
}

// Returns true when the output took nothing more and samples are still in the decoder, false when
// the decoder is drained. A null packet only passes on samples left from an earlier call.
bool MoviePlayer::DecodeAudioPacket(ogg_packet* packet)
{
    Api& api = *m_api;
    // A packet that cannot be decoded is skipped, but samples decoded before it are still
    // delivered below.
    if (packet && api.vorbis_synthesis(&vorbisBlock, packet) == 0)
        api.vorbis_synthesis_blockin(&vorbisDsp, &vorbisBlock);
    const int channels = vorbisInfo.channels;
    for (;;)
    {
        float** pcm = nullptr;
        const int n = api.vorbis_synthesis_pcmout(&vorbisDsp, &pcm);
        if (n <= 0)
            return false;
        m_samples.resize(size_t(n) * size_t(channels));
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < channels; ++c)
            {
                // Scales to 16 bits, rounds to nearest and interleaves the channels. 0.5 becomes
                // 16384, and an overshoot such as 1.2 is clamped to 32767 instead of wrapping
                // round.
                const int v = int(std::floor(pcm[c][i] * 32767.0f + 0.5f));
                m_samples[size_t(i) * size_t(channels) + size_t(c)] = int16_t(std::clamp(v, -32768, 32767));
            }
        const int taken = audioChannel >= 0 && g_soundSystem
                              ? g_soundSystem->AddExternalStreamData(audioChannel, m_samples.data(), n)
                              : 0;
        if (taken <= 0)
            return true;
        // Only the frames taken are marked as read. If 600 of 1024 are taken, the next pcmout call
        // offers the other 424 again, so no sound is lost.
        api.vorbis_synthesis_read(&vorbisDsp, taken);
        m_audioFramesQueued += taken;
    }
}

void MoviePlayer::Update(float dt)
{
    // Branding goes first: while it is active, a movie makes no progress.
    if (brandingActive)
    {
        UpdateBranding(dt);
        return;
    }
    if (!hasVideo && !hasAudio)
        return;
    Api& api = *m_api;
    bool needData = false;

    if (hasAudio)
    {
        // Fills the output as far as it will go, with leftovers before any new packet so that
        // samples stay in order.
        while (g_soundSystem && g_soundSystem->CanAddExternalStreamData(audioChannel))
        {
            if (DecodeAudioPacket(nullptr))
                break; // the output is full with what was decoded before
            ogg_packet packet;
            const int got = api.ogg_stream_packetout(&audioStream, &packet);
            if (got == 0)
            {
                needData = true;
                break;
            }
            if (got < 0)
                continue;
            if (DecodeAudioPacket(&packet))
                break;
        }
    }

    bool frameReady = false;
    while (hasVideo && !frameReady)
    {
        clock = MovieClock();
        // nextFrameTime is the end time of the last decoded frame, so a new one is due only when
        // the clock reaches it.
        if (clock < nextFrameTime)
            break; // the frame shown is still current
        ogg_packet packet;
        const int got = api.ogg_stream_packetout(&videoStream, &packet);
        if (got == 0)
        {
            needData = true;
            break;
        }
        if (got < 0)
            continue;
        ogg_int64_t granule = -1;
        // Late frames must still be decoded, because later ones are built on them. At 25 frames a
        // second and a clock of 0.10, the frames ending at 0.04 and 0.08 are dropped and the one
        // ending at 0.12 is drawn. A packet that fails leaves nextFrameTime as it was, and the
        // loop tries the next one.
        if (th_decode_packetin(theoraDecoder, &packet, &granule) >= 0)
        {
            nextFrameTime = th_granule_time(theoraDecoder, granule);
            // A frame already over is decoded and dropped: late video catches up.
            frameReady = nextFrameTime >= clock;
        }
    }
    if (!hasVideo)
        clock = MovieClock();

    if (g_soundSystem)
        g_soundSystem->UpdateFrame();

    if (frameReady || !m_fileEnded)
    {
        // At most one chunk is read per call, which spreads the file access over the frames. The
        // new pages are decoded from the next call on.
        if (needData)
        {
            ReadChunk();
            QueueWaitingPages();
        }
        if (frameReady)
            DrawFrame();
        return;
    }
    // The file has ended: the movie ends once both streams are empty and the sound has played out.
    const bool videoLeft =
        hasVideo && (api.ogg_stream_packetpeek(&videoStream, nullptr) != 0 || clock < nextFrameTime);
    bool audioLeft = false;
    if (hasAudio && audioChannel >= 0)
    {
        MovieClock(); // decides whether the sound has played out
        audioLeft = !m_audioDone;
    }
    if (videoLeft || audioLeft)
        return;
    // Only a movie that runs to its end gets here, so skipping never starts the next one. Stop
    // comes first to release this movie's resources, and an empty next name starts nothing.
    const bool next = continueIntroList;
    Stop();
    if (next)
        Play(NextIntroMovie());
}

void MoviePlayer::ConvertFrame(const th_ycbcr_buffer& planes, int width, int height, unsigned char* out)
{
    // The plane sizes tell the format: chroma of 640 x 360 under luma of 1280 x 720 is 4:2:0. The
    // three branches match the three formats that Play lets through.
    const bool halfWidth = planes[1].width < planes[0].width;
    const bool halfHeight = planes[1].height < planes[0].height;
    if (halfWidth && halfHeight)
        ConvertPlanes<1, 1>(planes, width, height, out);
    else if (halfWidth)
        ConvertPlanes<1, 0>(planes, width, height, out);
    else
        ConvertPlanes<0, 0>(planes, width, height, out);
}

void MoviePlayer::LetterboxRect(float windowWidth, float windowHeight, float pictureWidth, float pictureHeight,
                                float out[4])
{
    // Starts from the full screen, which is also the answer for equal shapes and for sizes of zero
    // or less, where the divisions below would fail.
    out[0] = 0.0f;
    out[1] = 0.0f;
    out[2] = GraphicsSystem::kVirtualWidth;
    out[3] = GraphicsSystem::kVirtualHeight;
    if (windowWidth <= 0.0f || windowHeight <= 0.0f || pictureWidth <= 0.0f || pictureHeight <= 0.0f)
        return;
    const float a = windowWidth / windowHeight;
    const float m = pictureWidth / pictureHeight;
    if (a < m)
    {
        // The picture is wider than the window, so bars go above and below. 1920 x 1080 in an 800
        // x 600 window is 450 pixels high, or 360 of 480 units, which leaves a margin of 60 and y
        // from 60 to 420.
        const float margin =
            (480.0f - pictureHeight * (windowWidth / pictureWidth) / windowHeight * 480.0f) / 2.0f;
        out[1] = margin;
        out[3] = 480.0f - margin;
    }
    else if (a > m)
    {
        // The picture is narrower, so bars go left and right. 640 x 480 in a 1920 x 1080 window is
        // 1440 pixels wide, or 480 of 640 units, so x runs from 80 to 560.
        const float margin = (640.0f - pictureWidth * (windowHeight / pictureHeight) / windowWidth * 640.0f) / 2.0f;
        out[0] = margin;
        out[2] = 640.0f - margin;
    }
}

void MoviePlayer::DrawFrame()
{
    th_ycbcr_buffer planes;
    if (!theoraDecoder || th_decode_ycbcr_out(theoraDecoder, planes) != 0)
        return;
    // The frame buffer holds textureSize squared pixels, so neither side may pass textureSize.
    const int width = std::min(planes[0].width, textureSize);
    const int height = std::min(planes[0].height, textureSize);
    ConvertFrame(planes, width, height, frameBuffer.data());
    GraphicsSystem* g = g_graphicsSystem;
    // This return has to stay ahead of AcquireContext, so that each acquire is matched by the
    // release at the end.
    if (!g || texture == -1)
        return;
    g->AcquireContext();
    g->ResetRenderSurfaces();
    g->ResetRenderState();
    g->UpdateTexture(texture, frameBuffer.data(), width, height);
    float rect[4];
    LetterboxRect(float(g->ScreenWidth()), float(g->ScreenHeight()), float(theoraInfo.pic_width),
                  float(theoraInfo.pic_height), rect);
    const float size = float(textureSize);
    // The bars stay black.
    g->ClearScreen();
    // The texture coordinates cut out the visible picture, leaving out the frame's padding and the
    // unused texture. For 1920 x 1080 at offset 0 in a 2048 texture, u ends at 0.9375 and v at
    // about 0.527; the larger v is passed first.
    g->DrawImage2D(Color(1.0f, 1.0f, 1.0f), texture, rect[0], rect[1], rect[2], rect[3], 1.0f,
                   float(theoraInfo.pic_x) / size, float(theoraInfo.pic_y + theoraInfo.pic_height) / size,
                   float(theoraInfo.pic_x + theoraInfo.pic_width) / size, float(theoraInfo.pic_y) / size, true);
    g->SwapBuffers();
    g->ReleaseContext();
}

void MoviePlayer::Stop()
{
    // Read before ClearMovie resets both flags. The cursor is shown again only if a movie was
    // running, to match HideCursor in Play.
    const bool wasPlaying = hasVideo || hasAudio;
    if (wasPlaying)
        LogDeveloper(FormatString("Movie %s stopped\n", movieName.c_str()));
    ClearMovie();
    if (wasPlaying && g_graphicsSystem)
        g_graphicsSystem->ShowCursor();
}

// Everything a movie holds: the stream, the decoders, the sync layer, the file and the texture.
void MoviePlayer::ClearMovie()
{
    Api& api = *m_api;
    // Every release is guarded, so this also serves a movie that failed halfway through Play, or
    // no movie at all. The sound goes first because the dsp state refers to vorbisInfo, which is
    // cleared next.
    DropAudio();
    if (m_vorbisHeadersReady && api.vorbis_info_clear)
    {
        api.vorbis_comment_clear(&vorbisComment);
        api.vorbis_info_clear(&vorbisInfo);
    }
    m_vorbisHeadersReady = false;
    if (m_videoStreamReady)
        api.ogg_stream_clear(&videoStream);
    m_videoStreamReady = false;
    if (theoraDecoder)
        th_decode_free(theoraDecoder);
    theoraDecoder = nullptr;
    if (theoraSetup)
        th_setup_free(theoraSetup);
    theoraSetup = nullptr;
    th_comment_clear(&theoraComment);
    th_info_clear(&theoraInfo);
    if (m_syncReady)
        api.ogg_sync_clear(&sync);
    m_syncReady = false;
    if (file && g_fileSystem)
        g_fileSystem->CloseFile(file);
    file = nullptr;
    if (texture != -1 && g_graphicsSystem)
        g_graphicsSystem->DeleteTexture(texture);
    texture = -1;
    // clear alone would keep the memory, which can be many megabytes.
    frameBuffer.clear();
    frameBuffer.shrink_to_fit();
    textureSize = 0;
    hasVideo = hasAudio = false;
    m_fileEnded = false;
}

bool MoviePlayer::OnInput(bool pressed)
{
    if (!pressed || !IsPlaying())
        return false;
    // Until a picture has been decoded or the clock has moved, the press is not used up and goes
    // on to the other handlers.
    if ((hasVideo || hasAudio) && (nextFrameTime > 0.0 || clock > 0.0f))
    {
        // A skipped movie ends the intro list.
        continueIntroList = false;
        Stop();
        return true;
    }
    if (brandingActive)
    {
        EndBranding();
        return true;
    }
    return false; // a press before the first frame
}
