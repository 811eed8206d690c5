// Sound resources: "wav" files parsed and loaded whole into a driver buffer, and "ogg" files kept in
// memory and decoded while they play (music, voice lines and streamed effects alike).
#pragma once

#include "content/ResourceManager.h"

#include <cstdint>

struct StreamData;

class BaseSoundResource : public Resource
{
public:
    // The placeholder of a missing file: it plays nothing.
    bool m_failed = false;
};

class SoundResource : public BaseSoundResource
{
public:
    ~SoundResource() override;

    // "wav": the parsed format; the driver buffer only while the sound system runs.
    static Resource* Create(const std::string& name, char* data, int size, int userValue);
    static Resource* CreateEmpty(const std::string& name);

    int32_t m_sampleCount = 0;
    int32_t m_bitsPerSample = 0;
    int32_t m_sampleRate = 0;
    bool m_stereo = false;
    uint32_t m_buffer = 0;
};

class MusicResource : public SoundResource
{
public:
    ~MusicResource() override;

    // "ogg": keeps the file's bytes; the stream record only while the sound system runs.
    static Resource* Create(const std::string& name, char* data, int size, int userValue);
    static Resource* CreateEmpty(const std::string& name);

    StreamData* m_streamData = nullptr;
    int32_t m_resumeOffset = 0; // where the track continues when played again
};
