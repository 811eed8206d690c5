#include "sound/SoundSystem.h"

#include "content/ResourceManager.h"
#include "sound/SoundDriver.h"

SoundSystem* g_soundSystem = nullptr;

namespace
{
constexpr int kChannelCount = 32; // two kept for music, the rest for effects
}

SoundSystem::SoundSystem() = default;

SoundSystem::~SoundSystem()
{
    Shutdown();
}

// Until sounds are decoded and mixed, their files load as their bytes, so requests find them and
// their memory is counted by kind; a missing sound is not critical.
void SoundSystem::RegisterResourceTypes()
{
    if (!g_resourceManager)
        return;
    for (const char* extension : {"snd", "wav", "lsb"})
        g_resourceManager->RegisterType(TextResource::Create, TextResource::CreateEmpty, extension,
                                        kResourceMemorySound, true, "", false);
}

void SoundSystem::RegisterMusicResourceType()
{
    if (g_resourceManager)
        g_resourceManager->RegisterType(TextResource::Create, TextResource::CreateEmpty, "ogg", kResourceMemoryMusic,
                                        true, "", false);
}

bool SoundSystem::Init(SoundDriver* driver)
{
    std::unique_ptr<SoundDriver> owned(driver);
    if (!owned || !owned->Startup())
        return false;
    m_driver = std::move(owned);
    m_channels.resize(kChannelCount);
    for (int i = 0; i < kChannelCount; ++i)
        m_channels[size_t(i)].index = i;
    return true;
}

void SoundSystem::StopAllChannels()
{
    for (SoundChannel& channel : m_channels)
    {
        channel.playing = false;
        channel.sound.Release();
    }
}

void SoundSystem::Shutdown()
{
    StopAllChannels();
    m_channels.clear();
    if (m_driver)
        m_driver->Shutdown();
    m_driver.reset();
}

SoundChannel* SoundSystem::GetFreeChannel()
{
    for (size_t i = kFirstFreeChannel; i < m_channels.size(); ++i)
    {
        if (!m_channels[i].playing)
            return &m_channels[i];
    }
    return nullptr;
}

bool SoundSystem::StartChannel(SoundChannel* channel, const ResourceHandle& sound, EntityBase* position,
                               float volume, float pitch)
{
    (void)position;
    (void)volume;
    (void)pitch;
    // Mixing comes with the sound resources; until then nothing plays, and the caller is told so.
    (void)channel;
    (void)sound;
    return false;
}
