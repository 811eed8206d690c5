// The movie player: Ogg files with a Theora video stream and an optional Vorbis audio stream, played
// full screen with the audio through an external stream of the sound system, whose position is the
// movie's clock (the timer without audio). It also runs the start-up branding: splash images that fade
// in and out, then the intro movies of the game's definitions. Any key or mouse press skips.
//
// Video is decoded by libtheora; Ogg demultiplexing and Vorbis decoding are bound at run time by
// library name, and a movie whose entry points are missing does not play.
#pragma once

#include <ogg/ogg.h>
#include <theora/theoradec.h>
#include <vorbis/codec.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class FileHandle;

class MoviePlayer
{
public:
    static constexpr int kReadChunk = 8192;        // bytes read from the file at a time
    static constexpr int kFullResolutionTexture = 6; // a texture kind the quality setting does not reduce
    // Without a context to ask, frames larger than this are refused (the size every GL 2 driver takes).
    static constexpr int kFallbackMaxTextureSize = 4096;
    // Audio whose position has not moved for this long counts as played out (a device that stopped).
    static constexpr float kAudioStallSeconds = 2.0f;
    static constexpr int kMaxSplashSide = 4096;     // splash images larger than this are refused

    // The libraries the Ogg layer and the Vorbis decoder are bound from (tests name missing ones).
    static const char* s_oggLibrary;
    static const char* s_vorbisLibrary;
    // Frames whose texture side would pass this are refused whatever the context takes: 4096 keeps the
    // RGBA frame buffer within 64 MiB (the fuzz target lowers it).
    static int s_maxFrameSide;

    MoviePlayer();
    virtual ~MoviePlayer();
    MoviePlayer(const MoviePlayer&) = delete;
    MoviePlayer& operator=(const MoviePlayer&) = delete;

    // Makes the global object once.
    static void Create();

    // "playMovie" (not from a server's line).
    void RegisterCommands();
    // Starts a movie (a running one stops first); an empty name does nothing, and a name that is not a
    // relative asset name is refused.
    void Play(const std::string& name);
    // Once per frame from the client's render step, before anything else is drawn.
    void Update(float dt);
    // From the client's key and mouse handlers before any other: true when the press skipped the
    // movie or the branding.
    bool OnInput(bool pressed);
    // A movie or the branding runs: the frame draws nothing else and does not sleep.
    bool IsPlaying() const { return hasVideo || hasAudio || brandingActive; }
    // Ends the current movie; the intro list does not go on.
    void Stop();
    void UnloadLibraries();

    // Branding and intro movies, at start-up.
    void StartBranding();
    void UpdateBranding(float dt);
    void EndBranding();
    std::string NextIntroMovie();
    std::string NextSplash();
    void ShowSplash(const std::string& name);

    // The smallest power of two at least n (1 for n up to 1).
    static int PowerOfTwoAtLeast(int n);
    // Y'CbCr planes (4:2:0, 4:2:2 or 4:4:4 by their sizes) to RGBA rows of width x 4 bytes, top row
    // first, width x height luma samples. Integer arithmetic, two pixels a step.
    static void ConvertFrame(const th_ycbcr_buffer& planes, int width, int height, unsigned char* out);
    // The picture's rectangle on the 640 x 480 virtual screen, keeping its shape in the window:
    // x0, y0, x1, y1.
    static void LetterboxRect(float windowWidth, float windowHeight, float pictureWidth, float pictureHeight,
                              float out[4]);

    // Movie state.
    void* oggModule = nullptr;
    void* vorbisModule = nullptr;
    ogg_sync_state sync{};
    bool continueIntroList = false;
    int32_t introIndex = -1;
    std::string movieName;
    bool hasVideo = false;
    bool hasAudio = false;
    uint32_t startMilliseconds = 0;
    double nextFrameTime = 0.0;
    float clock = 0.0f;
    int32_t videoSerial = 0;
    int32_t audioSerial = 0;
    th_info theoraInfo{};
    th_comment theoraComment{};
    th_setup_info* theoraSetup = nullptr;
    th_dec_ctx* theoraDecoder = nullptr;
    ogg_stream_state videoStream{};
    std::vector<unsigned char> frameBuffer;
    int texture = -1;
    int32_t textureSize = 0;
    vorbis_info vorbisInfo{};
    vorbis_comment vorbisComment{};
    vorbis_dsp_state vorbisDsp{};
    vorbis_block vorbisBlock{};
    ogg_stream_state audioStream{};
    int32_t audioChannel = -1;
    FileHandle* file = nullptr;

    // Branding state.
    bool brandingActive = false;
    int32_t splashIndex = -1;
    float fadeTime = 0.0f;
    float showTime = 0.0f;
    float splashAlpha = 0.0f;
    int splashTexture = -1;
    bool splashFadingIn = false;
    bool splashFadingOut = false;
    float splashTimer = 0.0f;
    float splashTexCoords[4] = {0.0f, 0.0f, 0.0f, 0.0f};

    // Reads a JPEG as RGB rows, top row first; false (logged) for a file that is not an RGB or
    // greyscale JPEG within the size cap.
    static bool ReadSplashImage(const std::string& path, int& width, int& height, std::vector<unsigned char>& rgb);

private:
    struct Api;
    bool LoadLibraries();
    bool InitDecoders();
    bool ReadHeaders();
    int ReadChunk();
    void QueuePage(ogg_page* page);
    void QueueWaitingPages();
    bool DecodeAudioPacket(ogg_packet* packet);
    void DropAudio();
    // No audio packet and no decoded sample left, the file at its end.
    bool AudioStreamEmpty();
    float MovieClock();
    void DrawFrame();
    void ClearMovie();
    uint32_t Milliseconds() const;

    std::unique_ptr<Api> m_api;
    int m_theoraHeaders = 0;
    int m_vorbisHeaders = 0;
    bool m_syncReady = false;
    bool m_videoStreamReady = false;
    bool m_audioStreamReady = false;
    bool m_vorbisHeadersReady = false; // info and comment initialised
    bool m_vorbisDecoderReady = false; // dsp and block initialised
    bool m_fileEnded = false;
    int64_t m_audioFramesQueued = 0;
    std::vector<int16_t> m_samples;
    // The audio clock once the audio has played out, and when it did.
    bool m_audioDone = false;
    float m_audioDoneClock = 0.0f;
    uint32_t m_audioDoneMilliseconds = 0;
    float m_lastAudioPosition = -1.0f;
    uint32_t m_audioStillSince = 0;
};

extern MoviePlayer* g_moviePlayer;
