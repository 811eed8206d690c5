// The boundary between the sound system and the audio library. A handle is the index of a driver
// source; the prepare operations return the source itself.
#pragma once

#include "core/WorldPos.h"

#include <cstdint>
#include <string>

struct WavInfo;

// What a channel plays; the driver decides which kinds are placed in space and which sources they use.
enum class SoundChannelType : int32_t
{
    Sample = 0,       // a loaded mono (or any non-stereo) sample
    StereoSample = 1, // a loaded stereo sample
    Stream = 2,       // an Ogg stream decoded while it plays
    DialogStream = 3, // a voice line or an external stream
    Music = 4,        // channels 0 and 1 only
};

// An Ogg file held in memory by its resource; the record does not own the bytes, and each source
// keeps its own read position, so several sources may play one record.
struct StreamData
{
    const char* data = nullptr;
    int32_t size = 0;
};

class SoundDriver
{
public:
    virtual ~SoundDriver() = default;

    // Opens the device and everything needed; false (reason logged) on failure.
    virtual bool Init() = 0;
    virtual void Shutdown() = 0;
    virtual void SpareOperation() = 0;
    virtual int32_t GetNumSources() = 0;
    virtual void AfterInit() = 0;
    virtual void SetSpeakerType(int type) = 0;
    virtual float GetCpuUsage() = 0;
    virtual int32_t GetNumPlaying() = 0;
    // Per-frame stream upkeep.
    virtual void Update() = 0;
    virtual void SetMasterVolume(float volume) = 0;
    virtual void SetListenerPosition(const WorldPos3& position) = 0;
    virtual void StopStream(int handle, StreamData* streamData) = 0;
    virtual void StopSound(int handle) = 0;
    virtual void SetVolume(int handle, float volume) = 0;
    virtual void SetSoundPosition(int handle, const WorldPos3& position) = 0;
    virtual void SetMinMaxDistance(int handle, float minDistance, float maxDistance) = 0;
    virtual void SetPitch(int handle, int sampleRate, float pitch) = 0;
    virtual bool IsPlaying(int handle) = 0;
    virtual void SetSoundLooping(int handle, bool loop) = 0;
    virtual void SetStreamLooping(int handle, StreamData* streamData, bool loop) = 0;
    // A buffer of the samples info describes (info points into data); 0 on failure.
    virtual uint32_t LoadSoundFromMemory(const std::string& name, const char* data, int size, const WavInfo& info) = 0;
    virtual StreamData* CreateStreamData(const char* data, int size) = 0;
    virtual int PrepareSound(int source, uint32_t buffer) = 0;
    virtual void PlaySound(int handle, uint32_t buffer) = 0;
    virtual int PrepareStream(int source, StreamData* streamData) = 0;
    virtual void PlayStream(int handle, StreamData* streamData, int startOffset) = 0;
    virtual void FreeSound(uint32_t buffer) = 0;
    virtual void FreeStreamData(StreamData* streamData) = 0;
    virtual bool PauseSound(int handle) = 0;
    virtual bool ResumeSound(int handle) = 0;
    virtual void GetSourceRange(SoundChannelType type, int& first, int& count) = 0;
    virtual bool CanShareStreams() = 0;
    virtual bool IsPositional(SoundChannelType type) = 0;
    // A stream of interleaved signed 16-bit PCM fed by the caller (channels 1 or 2).
    virtual int OpenExternalStream(int source, int channels, int sampleRate) = 0;
    virtual void BeginExternalStream(int handle) = 0;
    virtual bool CanAddExternalStreamData(int handle) = 0;
    virtual int32_t AddExternalStreamData(int handle, const int16_t* samples, int frameCount) = 0;
    virtual float GetExternalStreamPosition(int handle) = 0;
    virtual void StopExternalStream(int handle) = 0;
    // The byte offset of the Ogg data the stream on the source has read up to; 0 outside the table.
    virtual int32_t GetStreamReadOffset(int handle) = 0;
};

extern SoundDriver* g_soundDriver;
