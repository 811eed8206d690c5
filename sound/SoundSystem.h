// Sound effects, sound banks and music, played on channels through the sound driver.
#pragma once

#include "content/ResourceManager.h"

#include <memory>
#include <vector>

class EntityBase;
class SoundDriver;

constexpr int kFirstFreeChannel = 2; // channels 0 and 1 are kept for music

struct SoundChannel
{
    int index = 0;
    bool playing = false;
    ResourceHandle sound;
    float volume = 1.0f;
    float pitch = 1.0f;
};

class SoundSystem
{
public:
    SoundSystem();
    virtual ~SoundSystem();

    // Registers the sound resource types ("snd", "wav", "lsb") and the sound lists.
    void RegisterResourceTypes();
    // Registers the music resource type "ogg".
    void RegisterMusicResourceType();
    // The sound user vars, the driver's start-up and the channels; false when the driver fails.
    // Takes the driver.
    bool Init(SoundDriver* driver);
    void StopAllChannels();
    void Shutdown();

    // The first channel from index 2 up that is not playing, or null.
    SoundChannel* GetFreeChannel();
    // Plays the sound on the channel; false when it cannot.
    bool StartChannel(SoundChannel* channel, const ResourceHandle& sound, EntityBase* position, float volume,
                      float pitch);

    int ChannelCount() const { return static_cast<int>(m_channels.size()); }
    bool IsRunning() const { return m_driver != nullptr; }

private:
    std::unique_ptr<SoundDriver> m_driver;
    std::vector<SoundChannel> m_channels;
};

extern SoundSystem* g_soundSystem;
