// Sound effects, sound banks and music, played on a fixed table of channels through the sound driver.
// Channels 0 and 1 (and driver sources 0 and 1) carry the music; every other sound takes 2 and up.
//
// Sound ids of the callers: -1 an entity's looping sound, -2 the level's background loop, -3 a voice
// line, 0 an anonymous one-shot; ids above 0 stay unique per owner. Owner -1 is none.
#pragma once

#include "content/ResourceManager.h"
#include "core/GameTime.h"
#include "core/UserVar.h"
#include "core/WorldPos.h"
#include "sound/SoundDriver.h"

#include <memory>
#include <vector>

constexpr int kFirstFreeChannel = 2;  // channels 0 and 1 are kept for music
constexpr int kMaxSoundChannels = 256; // the table is allocated once at start-up
constexpr int kMinSoundChannels = 3;   // the two music channels and one for effects

struct SoundChannel
{
    // Fades the volume to silence over time seconds (1 s when time is 0 or less), then stops.
    void FadeOut(float time);
    // Fades towards target at one volume unit per time seconds.
    void FadeTo(float time, float target);

    int32_t index = 0;
    int32_t source = -1;
    int32_t handle = -1;
    uint32_t buffer = 0;
    StreamData* streamData = nullptr;
    ResourceHandle sound;
    bool inUse = false;
    float minDistance = 64.0f;
    float maxDistance = 10000.0f;
    float volume = 1.0f;
    int32_t sampleRate = 0;
    float pitch = 1.0f;
    int32_t owner = -1;
    int32_t soundId = -1;
    SoundChannelType type = SoundChannelType::Sample;
    bool looping = false;
    bool playDuringPause = false;
    WorldPos3 position;
    bool fadingOut = false;
    bool fadingIn = false;
    bool fadingDown = false;
    GameTime fadeClock;
    float fadeRate = 0.0f;
    float fadeTarget = 1.0f;
    float sideOffset = 0.0f;
    int32_t maxCount = 0;
    int32_t maxCountStartedAtOnce = 0;
    GameTime startClock;
    int32_t startedAs = -1; // the resource given to the start (a bank's own): what the limits count
};

class SoundSystem
{
public:
    SoundSystem();
    virtual ~SoundSystem();

    // "snd", "wav" and "lsb", and the list providers "getSpeakerTypes" and "getSoundDevices".
    void RegisterResourceTypes();
    // "ogg".
    void RegisterMusicResourceType();
    // Takes the driver. False when it is null or fails; true also when "s_initSound" switches sound off.
    bool Init(SoundDriver* driver);
    // Settings, the listener, channels and streams; always true.
    bool UpdateFrame();
    void Shutdown();

    SoundChannel* GetFreeChannel();
    // Plays sound (a bank, a sample or an Ogg resource) on a free channel at position (cell -1: at the
    // listener); a failed start leaves the channel free.
    void StartChannel(const WorldPos3& position, SoundChannel* channel, const ResourceHandle& sound, int owner,
                      int soundId, bool loop, float minDistanceOverride, float fadeInTime);
    void PlaySound(const ResourceHandle& sound, int owner, int soundId, bool loop, const WorldPos3& position,
                   float minDistanceOverride = 0.0f, float fadeInTime = 0.0f);
    SoundChannel* FindPlayingChannel(int owner, int soundId);
    void StopChannel(SoundChannel* channel);
    void StopSoundOf(int owner, int soundId);
    void StopAllOfResource(const ResourceHandle& sound);
    void StopAllSounds();

    // External PCM streams (the movie's audio), addressed by channel index.
    int StartExternalStream(int channels, int sampleRate);
    bool CanAddExternalStreamData(int index);
    int32_t AddExternalStreamData(int index, const int16_t* samples, int frameCount);
    float GetExternalStreamPosition(int index);
    void StopExternalStream(int index);

    // "s_maxChannels" when above 0, else 256.
    int GetMaxChannels() const;

    void PlayMusic(const ResourceHandle& music, float fadeInTime, float volume, float fadeOutTime);
    void FadeOutMusic(float time);
    void FadeMusicTo(float time, float volume);
    SoundChannel* GetMusicChannel();
    // The current music channel while it plays a track; null once stopped (also by StopAllSounds).
    SoundChannel* PlayingMusicChannel();

    void UpdateChannels();
    void RefreshChannelVolumes(SoundChannelType type);
    float EffectiveVolume(const SoundChannel& channel) const;

    int ChannelCount() const { return m_channelCount; }
    SoundChannel* Channel(int index);
    bool IsRunning() const { return m_initialised; }
    // The "s_volumeMusic" value last applied.
    float MusicVolume() const { return m_musicVolume; }
    int SourceCount() const { return m_sourceCount; }

private:
    void SetupChannelFromBank(SoundChannel& channel, const ResourceHandle& sound);
    void DropStart(SoundChannel& channel);
    int CountPlaying(const ResourceHandle& sound) const;
    int CountStartedWithin(const ResourceHandle& sound, float seconds) const;
    int TakeSource(SoundChannelType type, int channelIndex);
    void FreeSource(SoundChannel& channel);
    void FadeStep(SoundChannel& channel);
    void UpdateChannel(SoundChannel& channel);
    void UpdateChannelPosition(SoundChannel& channel);
    void MoveOffListener(SoundChannel& channel);
    void StartMusic(int channel, const ResourceHandle& music, float fadeInTime, float volume);
    void ApplySettings();
    bool VolumeChanged(const UserVarRef& var, float& applied, bool& known);

    int32_t m_sourceCount = 0;
    int32_t m_channelCount = 0;
    UserVarRef m_cpuUsageVar, m_soundsPlayingVar, m_initSoundVar, m_moveOffListenerVar, m_volumeMasterVar,
        m_volumeSfxVar, m_volumeMusicVar, m_volumeDialogVar, m_volumeBackgroundVar, m_volumePlayerMovementVar,
        m_footstepsVar, m_soundDeviceVar, m_maxChannelsVar, m_speakerTypeVar;
    int32_t m_speakerType = 4;
    float m_masterVolume = 1.0f;
    float m_sfxVolume = 1.0f;
    float m_musicVolume = 1.0f;
    float m_dialogVolume = 1.0f;
    float m_backgroundVolume = 1.0f;
    int32_t m_currentMusicChannel = -1;
    std::vector<SoundChannel> m_channels;
    std::vector<int32_t> m_sourceOwner;
    bool m_muted = false;
    bool m_paused = false;
    bool m_initialised = false;
    WorldPos3 m_listener;
    std::unique_ptr<SoundDriver> m_driver;

    // The values last applied, standing in for the user vars' changed flags.
    struct Applied
    {
        float master = 0, sfx = 0, music = 0, dialog = 0, background = 0;
        bool masterKnown = false, sfxKnown = false, musicKnown = false, dialogKnown = false,
             backgroundKnown = false;
        std::string speakerType;
    } m_applied;
};

// The current timer clock of the sound system (the uptime; zero without a timer).
GameTime SoundClockNow();

extern SoundSystem* g_soundSystem;
