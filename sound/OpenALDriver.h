// The OpenAL sound driver: device and context, a fixed set of sources, sample buffers, and Ogg Vorbis
// and external PCM streams refilled once per frame. Ogg decoding goes through libvorbisfile, bound at
// run time by name.
#pragma once

#include "sound/SoundDriver.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

struct OggVorbis_File;

class OpenALDriver : public SoundDriver
{
public:
    static constexpr int kMaxProbedSources = 256;  // the probe stops here
    static constexpr int kStreamBuffers = 64;      // queue slots of one source
    static constexpr int kStartBlocks = 4;         // blocks queued when a stream starts: 1 s of 44.1 kHz stereo
    static constexpr int kDecodeBufferSize = 44100; // bytes decoded at a time
    static constexpr float kNearDistance = 16.0f;   // world y distances up to this count as none

    // The library the Ogg decoder is bound from (tests name a missing one).
    static const char* s_vorbisLibrary;

    OpenALDriver();
    ~OpenALDriver() override;

    bool Init() override;
    void Shutdown() override;
    void SpareOperation() override {}
    int32_t GetNumSources() override { return m_sourceCount; }
    void AfterInit() override {}
    void SetSpeakerType(int type) override { (void)type; }
    float GetCpuUsage() override { return 0.0f; }
    int32_t GetNumPlaying() override;
    void Update() override;
    void SetMasterVolume(float volume) override;
    void SetListenerPosition(const WorldPos3& position) override;
    void StopStream(int handle, StreamData* streamData) override;
    void StopSound(int handle) override;
    void SetVolume(int handle, float volume) override;
    void SetSoundPosition(int handle, const WorldPos3& position) override;
    void SetMinMaxDistance(int handle, float minDistance, float maxDistance) override;
    void SetPitch(int handle, int sampleRate, float pitch) override;
    bool IsPlaying(int handle) override;
    void SetSoundLooping(int handle, bool loop) override;
    void SetStreamLooping(int handle, StreamData* streamData, bool loop) override;
    uint32_t LoadSoundFromMemory(const std::string& name, const char* data, int size, const WavInfo& info) override;
    StreamData* CreateStreamData(const char* data, int size) override;
    int PrepareSound(int source, uint32_t buffer) override;
    void PlaySound(int handle, uint32_t buffer) override;
    int PrepareStream(int source, StreamData* streamData) override;
    void PlayStream(int handle, StreamData* streamData, int startOffset) override;
    void FreeSound(uint32_t buffer) override;
    void FreeStreamData(StreamData* streamData) override;
    bool PauseSound(int handle) override;
    bool ResumeSound(int handle) override;
    void GetSourceRange(SoundChannelType type, int& first, int& count) override;
    bool CanShareStreams() override { return true; }
    bool IsPositional(SoundChannelType type) override;
    int OpenExternalStream(int source, int channels, int sampleRate) override;
    void BeginExternalStream(int handle) override { (void)handle; }
    bool CanAddExternalStreamData(int handle) override;
    int32_t AddExternalStreamData(int handle, const int16_t* samples, int frameCount) override;
    float GetExternalStreamPosition(int handle) override;
    void StopExternalStream(int handle) override;
    int32_t GetStreamReadOffset(int handle) override;

    std::string DeviceName() const { return m_deviceName; }

    struct Source
    {
        uint32_t name = 0;
        uint32_t streamBuffers[kStreamBuffers] = {};
        OggVorbis_File* vorbisFile = nullptr;
        int format = 0;
        int32_t streamRate = 0;
        bool streaming = false;
        bool streamLooping = false;
        int32_t streamOffset = 0;
        StreamData* streamData = nullptr;
    };

private:
    struct Vorbis;
    Source* At(int handle);
    uint32_t GetFreeStreamBuffer();
    int ReadOgg(OggVorbis_File* file, char* buffer, int size);
    void StopGenericStream(Source& source);
    void ReleasePlayedExternalBuffers(Source& source);
    void CloseDecoder(Source& source);

    void* m_device = nullptr;  // ALCdevice
    void* m_context = nullptr; // ALCcontext
    int32_t m_sourceCount = 0;
    std::vector<Source> m_sources;
    std::vector<std::unique_ptr<OggVorbis_File>> m_decoders; // by source: what each one's streams decode in
    std::vector<char> m_decodeBuffer;
    std::unique_ptr<Vorbis> m_vorbis;
    std::deque<uint32_t> m_freeBuffers;
    std::string m_deviceName;
    WorldPos3 m_reference; // the listener position last set: what sources are placed against
};
