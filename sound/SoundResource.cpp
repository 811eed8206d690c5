/*
 * Turns loaded wav and ogg bytes into sound resources and hands their driver objects back on
 * destruction. A resource created while sound is not running keeps a buffer of 0 or a null stream
 * record, and the sound system then refuses to start it.
 */
#include "sound/SoundResource.h"

#include "sound/SoundDriver.h"
#include "sound/SoundSystem.h"
#include "sound/WavFormat.h"

namespace
{
bool SoundRunning()
{
    return g_soundSystem && g_soundSystem->IsRunning() && g_soundDriver;
}
} // namespace

SoundResource::~SoundResource()
{
    // SoundSystem's Shutdown clears g_soundDriver, so a resource that outlives it skips the free.
    if (m_buffer && g_soundDriver)
        g_soundDriver->FreeSound(m_buffer);
}

Resource* SoundResource::Create(const std::string& name, char* data, int size, int userValue)
{
    (void)userValue;
    auto* sound = new SoundResource;
    sound->m_keepsData = false;
    WavInfo info;
    ParseWav(data, size, info);
    sound->m_sampleCount = info.sampleCount;
    sound->m_bitsPerSample = info.bitsPerSample;
    sound->m_sampleRate = info.sampleRate;
    sound->m_stereo = info.channels == 2;
    if (SoundRunning())
        sound->m_buffer = g_soundDriver->LoadSoundFromMemory(name, data, size, info);
    return sound;
}

Resource* SoundResource::CreateEmpty(const std::string& name)
{
    (void)name;
    auto* sound = new SoundResource;
    sound->m_failed = true;
    return sound;
}

MusicResource::~MusicResource()
{
    if (m_streamData && g_soundDriver)
        g_soundDriver->FreeStreamData(m_streamData);
}

Resource* MusicResource::Create(const std::string& name, char* data, int size, int userValue)
{
    (void)name;
    (void)userValue;
    auto* music = new MusicResource;
    music->m_data = data;
    music->m_size = size;
    // The stream record reads straight from these bytes, so they have to live as long as the
    // resource.
    music->m_keepsData = true;
    if (SoundRunning())
        music->m_streamData = g_soundDriver->CreateStreamData(data, size);
    return music;
}

Resource* MusicResource::CreateEmpty(const std::string& name)
{
    (void)name;
    auto* music = new MusicResource;
    music->m_failed = true;
    return music;
}
