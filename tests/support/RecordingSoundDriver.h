// A sound driver that plays nothing and records what it is asked, with a stepped clock for fades and
// start limits, and sound resources made from bytes in memory.
#pragma once

#include "core/Memory.h"
#include "core/TimerSystem.h"
#include "core/UserVarSystem.h"
#include "sound/SoundBankResource.h"
#include "sound/SoundDriver.h"
#include "sound/SoundResource.h"
#include "sound/SoundSystem.h"
#include "sound/WavFormat.h"

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

// Stands in for audio output: starts and stops change a set of playing handles, and setters keep
// the last value for each handle, for a test to inspect. Nothing here ends a sound by itself; it
// plays until it is stopped or the test erases it from the set. SteppedClock takes over
// g_timerSystem so that time moves only when the test says so. MemorySounds registers resource
// types that load from a map of byte strings, which MakeWav can fill.
class RecordingSoundDriver : public SoundDriver
{
public:
    explicit RecordingSoundDriver(int sources = 32, bool initResult = true)
        : sourceCount(sources), initResult(initResult)
    {
    }

    bool Init() override { return initResult; }
    // The only override that adds to calls.
    void Shutdown() override { calls.push_back("Shutdown"); }
    void SpareOperation() override {}
    int32_t GetNumSources() override { return sourceCount; }
    void AfterInit() override {}
    void SetSpeakerType(int type) override { speakerType = type; }
    float GetCpuUsage() override { return 0.0f; }
    int32_t GetNumPlaying() override { return int32_t(playing.size()); }
    void Update() override { ++updates; }
    void SetMasterVolume(float volume) override { masterVolume = volume; }
    void SetListenerPosition(const WorldPos3& position) override { listener = position; }
    void StopStream(int handle, StreamData*) override { Stop(handle); }
    void StopSound(int handle) override { Stop(handle); }
    // The entry outlives the sound, so a reused handle shows its old volume until the next set.
    // Pitches and positions behave the same way.
    void SetVolume(int handle, float volume) override { volumes[handle] = volume; }
    void SetSoundPosition(int handle, const WorldPos3& position) override { positions[handle] = position; }
    void SetMinMaxDistance(int, float, float) override {}
    void SetPitch(int handle, int, float pitch) override { pitches[handle] = pitch; }
    bool IsPlaying(int handle) override { return playing.count(handle) != 0; }
    void SetSoundLooping(int, bool) override {}
    void SetStreamLooping(int, StreamData*, bool) override {}
    uint32_t LoadSoundFromMemory(const std::string&, const char*, int, const WavInfo& info) override
    {
        // Accepted sounds get the ids 1, 2, 3 and so on. Data without samples, or with a depth
        // other than 8 or 16 bits, gives 0 and uses up no id.
        return info.samples && (info.bitsPerSample == 8 || info.bitsPerSample == 16) ? ++lastBuffer : 0;
    }
    // Each call makes a heap object that lives until FreeStreamData; stopping the stream does not
    // free it.
    StreamData* CreateStreamData(const char* data, int size) override { return new StreamData{data, size}; }
    // The handle is the source number itself, here and for streams, so recorded handles can be
    // checked against GetSourceRange.
    int PrepareSound(int source, uint32_t) override { return source; }
    void PlaySound(int handle, uint32_t) override { Play(handle, 0); }
    int PrepareStream(int source, StreamData*) override { return source; }
    void PlayStream(int handle, StreamData*, int startOffset) override { Play(handle, startOffset); }
    void FreeSound(uint32_t) override {}
    void FreeStreamData(StreamData* streamData) override { delete streamData; }
    // Reports success but leaves the handle in playing, so IsPlaying stays true for a paused
    // sound.
    bool PauseSound(int) override { return true; }
    bool ResumeSound(int) override { return true; }
    void GetSourceRange(SoundChannelType type, int& first, int& count) override
    {
        // Music gets sources 0 and 1 and all other types share the rest: with 32 sources, first is
        // 2 and count is 30. This needs a sourceCount of at least 2.
        first = type == SoundChannelType::Music ? 0 : 2;
        count = type == SoundChannelType::Music ? 2 : sourceCount - 2;
    }
    bool CanShareStreams() override { return true; }
    bool IsPositional(SoundChannelType type) override
    {
        return type != SoundChannelType::StereoSample && type != SoundChannelType::Music;
    }
    int OpenExternalStream(int source, int, int) override { return source; }
    // Unlike PlaySound and PlayStream, this leaves playing and starts untouched.
    void BeginExternalStream(int) override {}
    bool CanAddExternalStreamData(int) override { return true; }
    int32_t AddExternalStreamData(int, const int16_t*, int frameCount) override { return frameCount; }
    float GetExternalStreamPosition(int) override { return 0.0f; }
    void StopExternalStream(int handle) override { Stop(handle); }
    // A handle the test has not set reads as 0, and the lookup adds that entry to the map.
    int32_t GetStreamReadOffset(int handle) override { return readOffsets[handle]; }

    // The two vectors grow together, so startOffsets[i] belongs to starts[i]. A handle started
    // twice is listed twice there but stands once in playing.
    void Play(int handle, int offset)
    {
        playing.insert(handle);
        starts.push_back(handle);
        startOffsets.push_back(offset);
    }
    void Stop(int handle) { playing.erase(handle); }

    int sourceCount;
    bool initResult;
    int speakerType = -1;
    int updates = 0;
    float masterVolume = 1.0f;
    uint32_t lastBuffer = 0;
    WorldPos3 listener;
    std::set<int> playing;
    std::vector<int> starts;
    std::vector<int> startOffsets;
    std::map<int, float> volumes;
    std::map<int, float> pitches;
    std::map<int, WorldPos3> positions;
    std::map<int, int32_t> readOffsets;
    std::vector<std::string> calls;
};

// A millisecond clock the test moves on by hand.
class SteppedClock : public TimerSystem
{
public:
    // Saves the installed clock for the destructor to put back, so nested clocks must end in the
    // reverse order of their making.
    SteppedClock() : m_saved(g_timerSystem)
    {
        g_timerSystem = this;
        Update();
    }
    ~SteppedClock() override { g_timerSystem = m_saved; }
    uint32_t GetMilliseconds() override { return now; }
    void Advance(float seconds)
    {
        // Rounds to the nearest millisecond: 0.0166 s gives 16.6 + 0.5, cut to 17. A step under
        // half a millisecond adds nothing, and seconds must not be negative.
        now += uint32_t(seconds * 1000.0f + 0.5f);
        Update();
    }

    uint32_t now = 1000;

private:
    TimerSystem* m_saved;
};

// A 16-bit PCM WAV of the given channels and sample count.
inline std::string MakeWav(int channels, int samples, int bits = 16, int rate = 22050)
{
    // Low byte first, as RIFF wants, whatever the machine's own order: 22050 is 0x5622 and becomes
    // 22 56 00 00.
    auto put32 = [](std::string& s, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            s.push_back(char(v >> (8 * i)));
    };
    auto put16 = [](std::string& s, uint16_t v) {
        s.push_back(char(v));
        s.push_back(char(v >> 8));
    };
    // The samples are counted over all channels together: 1000 samples at 16 bits are 2000 bytes,
    // which in stereo is 500 frames.
    const uint32_t dataBytes = uint32_t(samples * bits / 8);
    std::string s = "RIFF";
    // This size counts what follows it: 4 bytes for WAVE, 24 for the format chunk and 8 for the
    // data chunk's header, then the samples.
    put32(s, 36 + dataBytes);
    s += "WAVEfmt ";
    put32(s, 16);
    // Format tag 1 is uncompressed PCM.
    put16(s, 1);
    put16(s, uint16_t(channels));
    put32(s, uint32_t(rate));
    put32(s, uint32_t(rate * channels * bits / 8));
    put16(s, uint16_t(channels * bits / 8));
    put16(s, uint16_t(bits));
    s += "data";
    put32(s, dataBytes);
    s.append(dataBytes, '\0');
    return s;
}

// Sound types over files held in memory by name (a name not in the map is a missing file).
class MemorySounds
{
public:
    // The registered loaders keep a pointer to this object, so it must outlive every load the
    // manager makes through them.
    explicit MemorySounds(ResourceManager& manager)
    {
        Register(manager, "wav", SoundResource::Create, SoundResource::CreateEmpty);
        Register(manager, "ogg", MusicResource::Create, MusicResource::CreateEmpty);
        Register(manager, "snd", SoundBankResource::Create, SoundBankResource::CreateEmpty);
    }

    // Looked up at each load, so a test may add or replace files after construction.
    std::map<std::string, std::string> files;

private:
    void Register(ResourceManager& manager, const char* extension, ResourceType::CreateFunction create,
                  ResourceType::DefaultCreateFunction empty)
    {
        manager.RegisterType(
            [this, create, empty](const std::string& name, char*, int, int user) -> Resource* {
                auto it = files.find(name);
                if (it == files.end())
                    return empty(name);
                // The extra byte keeps the request above zero for an empty file; it is not counted
                // in the size given to create.
                char* bytes = static_cast<char*>(MemAlloc(it->second.size() + 1, kResourceMemorySound));
                std::memcpy(bytes, it->second.data(), it->second.size());
                Resource* made = create(name, bytes, int(it->second.size()), user);
                // Settles who owns the copy. If the resource kept the pointer in m_data, freeing
                // it here would leave that pointer dangling; otherwise the bytes were needed only
                // while create ran, and would leak.
                if (made->m_data != bytes)
                    MemFree(bytes);
                return made;
            },
            empty, extension, kResourceMemorySound, false, "", false);
    }
};
