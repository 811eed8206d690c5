/*
 * Plays effects, voice lines, streams and music through a fixed table of channels, each tied to
 * one driver source while it sounds. A start fills a channel from its resource, checks the limits,
 * takes a source, prepares it in the driver and marks the channel in use last; StopChannel undoes
 * this. UpdateFrame applies changed settings, steps fades, ends finished sounds, moves the rest
 * and then lets the driver refill its streams. Music cross-fades between channels 0 and 1 and
 * bypasses the source table. Playback calls do nothing until Init has set m_initialised.
 */
#include "sound/SoundSystem.h"

#include "core/CommandSystem.h"
#include "core/LogSystem.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/TimerSystem.h"
#include "core/UserVarSystem.h"
#include "sound/LevelSoundBankResource.h"
#include "sound/SoundBankResource.h"
#include "sound/SoundHost.h"
#include "sound/SoundResource.h"

#include <algorithm>
#include <cmath>

SoundSystem* g_soundSystem = nullptr;
SoundDriver* g_soundDriver = nullptr;

namespace
{
constexpr float kStartedAtOnceWindow = 0.1f; // seconds within which starts of one sound count together
constexpr float kMinPitch = 0.01f;            // a pitch of 0 or less is not playable
constexpr float kListenerMargin = 2.0f;       // how far a sound is moved off the listener
constexpr int kDefaultSpeakerType = 4;        // "Stereo"

// Order matters: a speaker type is a position in this list counted from 0, so entry 4 has to stay
// "Stereo" to agree with the default.
const char* const kSpeakerTypes[] = {"Dolby", "HeadPhones", "Mono",     "Quad",
                                     "Stereo", "Surround",  "Dts",      "Prologic2",
                                     "Prologic2Interior"};
const char* const kSoundDevices[] = {"DirectSound3D", "DirectSound", "MMSYSTEM"};

bool IsStreamType(SoundChannelType type)
{
    return type == SoundChannelType::Stream || type == SoundChannelType::DialogStream ||
           type == SoundChannelType::Music;
}

UserVar* MakeVar(const char* name, const char* defaultText)
{
    return g_userVarSystem ? g_userVarSystem->FindOrCreate(name, defaultText) : nullptr;
}

bool VarOn(const UserVarRef& var)
{
    return var.IsValid(false) && var.GetInt() != 0;
}

// The usable Ogg resource behind a handle, or null.
MusicResource* UsableMusic(const ResourceHandle& handle)
{
    if (!handle.IsValid())
        return nullptr;
    // A wav resource fails this cast, since MusicResource derives from SoundResource and not the
    // other way round.
    auto* music = dynamic_cast<MusicResource*>(handle.Get());
    return music && !music->m_failed ? music : nullptr;
}
} // namespace

GameTime SoundClockNow()
{
    return g_timerSystem ? g_timerSystem->Uptime() : GameTime();
}

// ---------------------------------------------------------------------------------------------
// Channels

void SoundChannel::FadeOut(float time)
{
    fadingOut = true;
    fadeClock = SoundClockNow();
    // The rate comes from the current volume, so the channel reaches 0 when the time is up: 0.8
    // over 2 seconds falls by 0.4 per second. A time of 0 or less gives a fade of one second, not
    // an immediate stop. FadeStep stops the channel once it gets to 0.
    fadeRate = time > 0.0f ? -volume / time : -volume;
}

// Moves the volume towards a target and leaves the channel playing there, even at 0; only FadeOut
// ends in a stop.
void SoundChannel::FadeTo(float time, float target)
{
    // Asking again for the target already set changes nothing, so a fade on its way there keeps
    // its rate and clock.
    if (target == fadeTarget)
        return;
    fadeTarget = target;
    if (time <= 0.0f)
    {
        volume = target;
        if (g_soundDriver && g_soundSystem && inUse)
            g_soundDriver->SetVolume(handle, g_soundSystem->EffectiveVolume(*this));
        return;
    }
    fadeClock = SoundClockNow();
    if (target >= volume)
    {
        fadingIn = true;
        // The time is that of a full unit of volume, whatever the distance: from 0.5 to 1.0 with a
        // time of 2 seconds the volume gains 0.5 per second and arrives after 1 second.
        fadeRate = 1.0f / time;
    }
    else
    {
        fadingDown = true;
        fadeRate = -1.0f / time;
    }
}

SoundSystem::SoundSystem() = default;

SoundSystem::~SoundSystem()
{
    Shutdown();
}

void SoundSystem::RegisterResourceTypes()
{
    if (g_resourceManager)
    {
        g_resourceManager->RegisterType(SoundBankResource::Create, SoundBankResource::CreateEmpty, "snd",
                                        kResourceMemorySound, true, "", true);
        g_resourceManager->RegisterType(SoundResource::Create, SoundResource::CreateEmpty, "wav",
                                        kResourceMemorySound, true, "", true);
        // A missing level bank gives no bank: that level has no ambience.
        g_resourceManager->RegisterType(LevelSoundBankResource::Create, nullptr, "lsb", kResourceMemorySound, true,
                                        "", true);
    }
    if (g_commandSystem)
    {
        // For the checks that listen to the level's loop: the fade a change of loop makes.
        g_commandSystem->AddCommand([](const CommandArguments&) { FadeOutLevelBaseSound(); }, "",
                                    "fadeOutLevelBaseSound", "", "Fades out the level's background loop", false,
                                    kCommandLocalOnly);
        g_commandSystem->AddListProvider("getSpeakerTypes", [](std::vector<std::string>& list) {
            list.insert(list.end(), std::begin(kSpeakerTypes), std::end(kSpeakerTypes));
        });
        g_commandSystem->AddListProvider("getSoundDevices", [](std::vector<std::string>& list) {
            list.insert(list.end(), std::begin(kSoundDevices), std::end(kSoundDevices));
        });
    }
}

void SoundSystem::RegisterMusicResourceType()
{
    if (g_resourceManager)
        g_resourceManager->RegisterType(MusicResource::Create, MusicResource::CreateEmpty, "ogg",
                                        kResourceMemoryMusic, true, "", true);
}

int SoundSystem::GetMaxChannels() const
{
    // A missing variable, 0 or a negative number all mean the maximum. Init clamps the result
    // again, so a very small or very large setting still gives a table within the limits.
    const int n = m_maxChannelsVar.IsValid(false) ? m_maxChannelsVar.GetInt() : 0;
    return n > 0 ? n : kMaxSoundChannels;
}

bool SoundSystem::Init(SoundDriver* driver)
{
    // Takes ownership at once, so the driver is deleted on each early return below.
    std::unique_ptr<SoundDriver> owned(driver);
    m_cpuUsageVar = MakeVar("s_cpuUsage", "0");
    m_soundsPlayingVar = MakeVar("s_soundsPlaying", "0");
    m_initSoundVar = MakeVar("s_initSound", "1");
    m_moveOffListenerVar = MakeVar("s_moveOffListener", "0");
    m_volumeMasterVar = MakeVar("s_volumeMaster", "1.0");
    m_volumeSfxVar = MakeVar("s_volumeSfx", "1.0");
    m_volumeMusicVar = MakeVar("s_volumeMusic", "1.0");
    m_volumeDialogVar = MakeVar("s_volumeDialog", "1.0");
    m_volumeBackgroundVar = MakeVar("s_volumeBackground", "1.0");
    m_volumePlayerMovementVar = MakeVar("s_volumePlayerMovement", "1.0");
    m_footstepsVar = MakeVar("s_footsteps", "1");
    m_soundDeviceVar = MakeVar("s_soundDevice", "0");
    m_maxChannelsVar = MakeVar("s_maxChannels", "256");
    m_masterVolume = m_sfxVolume = m_musicVolume = m_dialogVolume = m_backgroundVolume = 1.0f;
    m_applied = Applied();

    if (!owned)
        return false;
    if (!VarOn(m_initSoundVar))
    {
        PrintWarning("Skipped sound system initialization\n");
        // Sound switched off by the user is no error: the caller gets true, but m_initialised
        // stays false and no driver is kept.
        return true;
    }
    g_soundDriver = owned.get();
    if (!owned->Init())
    {
        // The driver is deleted when this returns, so the global must not keep pointing at it.
        g_soundDriver = nullptr;
        return false;
    }
    m_driver = std::move(owned);
    m_sourceCount = m_driver->GetNumSources();
    LogPrint("Sound system initialized\n");
    m_driver->AfterInit();

    // The table gets its size once here and is not resized until Shutdown, which keeps
    // SoundChannel pointers and references valid while other channels start and stop. Each
    // channel's index equals its place in the table; the source owner entries store that index,
    // with -1 for a free source.
    m_channelCount = std::clamp(GetMaxChannels(), kMinSoundChannels, kMaxSoundChannels);
    m_channels.clear();
    m_channels.resize(size_t(m_channelCount));
    for (int i = 0; i < m_channelCount; ++i)
        m_channels[size_t(i)].index = i;
    m_sourceOwner.assign(size_t(std::max(m_sourceCount, 0)), -1);

    m_speakerType = kDefaultSpeakerType;
    m_speakerTypeVar = MakeVar("s_speakerType", "4");
    m_applied.speakerType = m_speakerTypeVar.IsValid(false) ? m_speakerTypeVar.GetString() : "4";
    m_driver->SetSpeakerType(m_speakerType);
    m_initialised = true;
    return true;
}

void SoundSystem::Shutdown()
{
    // Has to come before m_initialised is cleared, because StopChannel does nothing without it.
    // The channels also let go of their resource handles here, ahead of the unloading below.
    if (m_initialised)
        StopAllSounds();
    m_initialised = false;
    if (g_resourceManager && m_driver)
    {
        // Their buffers and stream records belong to the driver about to go.
        g_resourceManager->UnloadExtension("wav");
        g_resourceManager->UnloadExtension("ogg");
    }
    if (m_driver)
        m_driver->Shutdown();
    m_driver.reset();
    // Cleared only after the unloading, since the resource destructors free their buffers and
    // records through this pointer and skip the free when it is null.
    g_soundDriver = nullptr;
    m_channels.clear();
    m_sourceOwner.clear();
    m_channelCount = 0;
    m_sourceCount = 0;
    m_currentMusicChannel = -1;
}

SoundChannel* SoundSystem::Channel(int index)
{
    if (index < 0 || index >= m_channelCount)
        return nullptr;
    return &m_channels[size_t(index)];
}

// The channel is not reserved: it counts as free until its caller sets inUse, so two calls in a
// row return the same one. Null means that the table is full or sound is not running.
SoundChannel* SoundSystem::GetFreeChannel()
{
    if (!m_initialised)
        return nullptr;
    for (size_t i = kFirstFreeChannel; i < m_channels.size(); ++i)
    {
        if (!m_channels[i].inUse)
            return &m_channels[i];
    }
    return nullptr;
}

// Resets what an earlier sound left in the reused channel, then fills it from a bank, a sample or
// a stream. Failure is not reported directly: the channel is left without a buffer or stream
// record, and StartChannel drops the start when it sees that.
void SoundSystem::SetupChannelFromBank(SoundChannel& channel, const ResourceHandle& sound)
{
    channel.minDistance = 64.0f;
    channel.maxDistance = 10000.0f;
    channel.volume = 1.0f;
    channel.pitch = 1.0f;
    channel.sampleRate = 0;
    channel.maxCount = 0;
    channel.maxCountStartedAtOnce = 3;
    channel.buffer = 0;
    channel.streamData = nullptr;
    channel.type = SoundChannelType::Sample;
    channel.playDuringPause = false;
    channel.fadingIn = channel.fadingOut = channel.fadingDown = false;
    channel.sideOffset = 0.0f;
    channel.sound.Release();

    Resource* resource = sound.IsValid() ? sound.Get() : nullptr;
    const ResourceHandle* play = &sound;
    if (auto* bank = dynamic_cast<SoundBankResource*>(resource))
    {
        if (bank->m_failed)
            return;
        channel.minDistance = bank->m_MinDist;
        channel.maxDistance = bank->m_MaxDist;
        channel.volume = bank->PickVolume();
        // A spread wider than the pitch itself can draw a negative value; -0.2, for example,
        // becomes 0.01.
        channel.pitch = std::max(bank->PickPitch(), kMinPitch);
        channel.playDuringPause = bank->m_PlayDuringPause;
        channel.maxCount = bank->m_MaxCount;
        channel.maxCountStartedAtOnce = bank->m_MaxCountStartedAtOnce;
        const ResourceHandle* member = bank->PickSound();
        if (!member || !member->IsValid() || !dynamic_cast<SoundResource*>(member->Get()))
            return; // an empty bank, or a member that is no sound, plays nothing
        play = member;
        resource = member->Get();
    }
    // Must be tested before SoundResource: an ogg resource is also a SoundResource and would
    // otherwise be taken for a sample with no buffer.
    if (auto* music = dynamic_cast<MusicResource*>(resource))
    {
        if (!music->m_failed)
        {
            channel.type = SoundChannelType::Stream;
            channel.streamData = music->m_streamData;
        }
    }
    else if (auto* sample = dynamic_cast<SoundResource*>(resource))
    {
        if (!sample->m_failed)
        {
            channel.buffer = sample->m_buffer;
            channel.sampleRate = sample->m_sampleRate;
            if (sample->m_stereo)
                channel.type = SoundChannelType::StereoSample;
        }
    }
    // For a bank this is the picked member, not the bank. StartChannel keeps the index of the bank
    // in startedAs, so the two differ for bank sounds.
    channel.sound = *play;
}

// Cleans up a channel whose start was given up before inUse was set; StopChannel would ignore such
// a channel. A source already taken has to be freed separately.
void SoundSystem::DropStart(SoundChannel& channel)
{
    channel.buffer = 0;
    channel.streamData = nullptr;
    channel.sound.Release();
}

int SoundSystem::CountPlaying(const ResourceHandle& sound) const
{
    int n = 0;
    for (size_t i = kFirstFreeChannel; i < m_channels.size(); ++i)
        n += m_channels[i].inUse && m_channels[i].startedAs == sound.Index();
    return n;
}

int SoundSystem::CountStartedWithin(const ResourceHandle& sound, float seconds) const
{
    const GameTime now = SoundClockNow();
    int n = 0;
    for (size_t i = kFirstFreeChannel; i < m_channels.size(); ++i)
    {
        const SoundChannel& c = m_channels[i];
        // A start at 5.00 seconds with a window of 0.1 counts up to and including 5.10. A sound
        // that has already ended no longer counts, even inside the window.
        n += c.inUse && c.startedAs == sound.Index() && GameTime::AddSeconds(c.startClock, seconds) >= now;
    }
    return n;
}

// Claims the first free source in the range the driver gives for this type and records the channel
// as its owner. A range of 8 sources from 10 on a device with 16 is searched from 10 to 15.
// Returns -1 when all of them are taken.
int SoundSystem::TakeSource(SoundChannelType type, int channelIndex)
{
    int first = 0;
    int count = 0;
    m_driver->GetSourceRange(type, first, count);
    // The range is clipped to the sources that exist.
    const int last = std::min(first + count, m_sourceCount);
    for (int s = std::max(first, 0); s < last; ++s)
    {
        if (m_sourceOwner[size_t(s)] == -1)
        {
            m_sourceOwner[size_t(s)] = channelIndex;
            return s;
        }
    }
    return -1;
}

void SoundSystem::FreeSource(SoundChannel& channel)
{
    // Only the recorded owner may clear the entry. Music channels use their source without an
    // entry, so for them this normally just resets the channel's own field.
    if (channel.source >= 0 && channel.source < m_sourceCount &&
        m_sourceOwner[size_t(channel.source)] == channel.index)
        m_sourceOwner[size_t(channel.source)] = -1;
    channel.source = -1;
}

void SoundSystem::StartChannel(const WorldPos3& position, SoundChannel* channel, const ResourceHandle& sound,
                               int owner, int soundId, bool loop, float minDistanceOverride, float fadeInTime)
{
    // A channel in use is refused, not replaced; whoever wants to reuse one has to stop it first.
    if (!m_initialised || !channel || channel->inUse)
        return;
    SoundChannel& c = *channel;
    SetupChannelFromBank(c, sound);

    // Limits count the channels playing what is started: a bank's starts count by the bank itself.
    if (c.sound.IsValid() && ((c.maxCount > 0 && CountPlaying(sound) >= c.maxCount) ||
                              (c.maxCountStartedAtOnce > 0 &&
                               CountStartedWithin(sound, kStartedAtOnceWindow) >= c.maxCountStartedAtOnce)))
    {
        DropStart(c);
        return;
    }

    // Set after the limit check, and inUse later still, so the new start is not counted against
    // itself: with a maxCount of 2 and two playing, the third is dropped.
    c.startedAs = sound.Index();
    c.owner = owner;
    c.soundId = soundId;
    c.position = position;
    c.startClock = SoundClockNow();
    if (minDistanceOverride > 0.0f)
        c.minDistance = minDistanceOverride;
    if (fadeInTime > 0.0f)
    {
        // The drawn volume has to be saved as the target before the volume is set to 0 for the
        // start of the fade.
        c.fadeTarget = c.volume;
        c.fadingIn = true;
        c.fadeClock = c.startClock;
        c.volume = 0.0f;
        c.fadeRate = 1.0f / fadeInTime;
    }
    const SoundHost& host = GetSoundHost();
    if (loop && owner >= 0 && owner == host.LocalPlayerId() && host.IsPlayerMovementSound(sound))
        c.volume *= m_volumePlayerMovementVar.IsValid(false) ? m_volumePlayerMovementVar.GetFloat() : 0.0f;

    const bool stream = c.type == SoundChannelType::Stream;
    // Catches what SetupChannelFromBank could not fill: an empty bank, a failed resource, or one
    // loaded while sound was not running.
    if ((!stream && !c.buffer) || (stream && !c.streamData))
    {
        DropStart(c);
        return;
    }
    // When the driver cannot share a stream record, the newest start wins and the others playing
    // the same ogg are stopped, music channels included. This comes before TakeSource, so a source
    // they give up can serve this start.
    if (stream && !m_driver->CanShareStreams())
    {
        for (SoundChannel& other : m_channels)
        {
            if (&other != &c && other.inUse && other.sound.Index() == c.sound.Index())
                StopChannel(&other);
        }
    }
    // Sound id -3 marks a voice line. The type has to change before the source is taken, because
    // it selects the source range and, in EffectiveVolume, the dialog volume.
    if (stream && soundId == -3)
        c.type = SoundChannelType::DialogStream;

    c.source = TakeSource(c.type, c.index);
    if (c.source < 0)
    {
        DropStart(c);
        return;
    }
    c.handle = IsStreamType(c.type) ? m_driver->PrepareStream(c.source, c.streamData)
                                    : m_driver->PrepareSound(c.source, c.buffer);
    // The source is already claimed here, so it must be given back along with the rest or it would
    // stay taken with no channel playing on it.
    if (c.handle == -1)
    {
        FreeSource(c);
        DropStart(c);
        return;
    }
    if (m_driver->IsPositional(c.type))
    {
        UpdateChannelPosition(c);
        m_driver->SetMinMaxDistance(c.handle, c.minDistance, c.maxDistance);
    }
    m_driver->SetPitch(c.handle, c.sampleRate, c.pitch);
    m_driver->SetVolume(c.handle, EffectiveVolume(c));
    if (IsStreamType(c.type))
        m_driver->SetStreamLooping(c.handle, c.streamData, loop);
    else
        m_driver->SetSoundLooping(c.handle, loop);
    c.looping = loop;
    if (IsStreamType(c.type))
        m_driver->PlayStream(c.handle, c.streamData, 0);
    else
        m_driver->PlaySound(c.handle, c.buffer);
    // Set last, so a start that fails on the way leaves the channel free, and the loops over used
    // channels do not meet one that is half prepared.
    c.inUse = true;
}

void SoundSystem::PlaySound(const ResourceHandle& sound, int owner, int soundId, bool loop,
                            const WorldPos3& position, float minDistanceOverride, float fadeInTime)
{
    if (!m_initialised || !sound.IsValid())
        return;
    // An owner has at most one audible sound per positive id, so a new one replaces the old. The
    // stop comes before the search for a free channel, which lets the new sound take the slot just
    // released. Ids of 0 or less, and sounds without an owner, are free to overlap.
    if (owner != -1 && soundId > 0)
        StopChannel(FindPlayingChannel(owner, soundId));
    if (SoundChannel* channel = GetFreeChannel())
        StartChannel(position, channel, sound, owner, soundId, loop, minDistanceOverride, fadeInTime);
}

SoundChannel* SoundSystem::FindPlayingChannel(int owner, int soundId)
{
    if (!m_initialised)
        return nullptr;
    // The music channels keep owner -1 and id -1 and are never found as someone's sound.
    for (size_t i = kFirstFreeChannel; i < m_channels.size(); ++i)
    {
        SoundChannel& c = m_channels[i];
        // A sound that is fading out counts as gone: it can finish its fade while a new one starts
        // under the same owner and id.
        if (c.inUse && !c.fadingOut && c.owner == owner && c.soundId == soundId)
            return &c;
    }
    return nullptr;
}

// Accepts null and channels not in use, so callers can pass a search result straight in. The
// driver is told first, while the handle is still valid; then the source is freed and the resource
// released. The channel can be reused as soon as this returns.
void SoundSystem::StopChannel(SoundChannel* channel)
{
    if (!m_initialised || !channel || !channel->inUse)
        return;
    SoundChannel& c = *channel;
    if (c.streamData)
    {
        m_driver->StopStream(c.handle, c.streamData);
        c.streamData = nullptr;
    }
    else if (c.buffer)
    {
        m_driver->StopSound(c.handle);
        c.buffer = 0;
    }
    c.inUse = false;
    FreeSource(c);
    c.sound.Release();
}

void SoundSystem::StopSoundOf(int owner, int soundId)
{
    StopChannel(FindPlayingChannel(owner, soundId));
}

void SoundSystem::StopAllOfResource(const ResourceHandle& sound)
{
    if (!m_initialised || !sound.IsValid())
        return;
    for (SoundChannel& c : m_channels)
    {
        // Compares the sample or stream that is really playing, which for a bank sound is its
        // picked member. Music channels are included.
        if (c.inUse && c.sound.Index() == sound.Index())
            StopChannel(&c);
    }
}

void SoundSystem::StopAllSounds()
{
    if (!m_initialised)
        return;
    for (SoundChannel& c : m_channels)
        StopChannel(&c);
}

// ---------------------------------------------------------------------------------------------
// External streams

int SoundSystem::StartExternalStream(int channels, int sampleRate)
{
    SoundChannel* channel = GetFreeChannel();
    // GetFreeChannel also returns null while sound is not running, so the driver can be used below
    // without another check.
    if (!channel)
        return -1;
    SoundChannel& c = *channel;
    c.minDistance = 64.0f;
    c.maxDistance = 10000.0f;
    c.pitch = 1.0f;
    c.volume = 1.0f;
    c.maxCount = 0;
    c.maxCountStartedAtOnce = 3;
    c.buffer = 0;
    c.streamData = nullptr;
    c.playDuringPause = false;
    c.owner = -1;
    c.soundId = -1;
    c.type = SoundChannelType::DialogStream;
    c.fadingIn = c.fadingOut = c.fadingDown = false;
    c.source = TakeSource(c.type, c.index);
    if (c.source < 0)
        return -1;
    c.handle = m_driver->OpenExternalStream(c.source, channels, sampleRate);
    if (c.handle == -1)
    {
        FreeSource(c);
        return -1;
    }
    m_driver->SetPitch(c.handle, c.sampleRate, c.pitch);
    m_driver->SetVolume(c.handle, EffectiveVolume(c));
    m_driver->SetStreamLooping(c.handle, nullptr, false);
    c.looping = false;
    m_driver->BeginExternalStream(c.handle);
    c.inUse = true;
    // The caller keeps this index for the calls below. It is good until StopExternalStream; after
    // that the slot may go to another sound.
    return c.index;
}

bool SoundSystem::CanAddExternalStreamData(int index)
{
    SoundChannel* c = m_initialised ? Channel(index) : nullptr;
    return c && c->inUse && m_driver->CanAddExternalStreamData(c->handle);
}

int32_t SoundSystem::AddExternalStreamData(int index, const int16_t* samples, int frameCount)
{
    SoundChannel* c = m_initialised ? Channel(index) : nullptr;
    return c && c->inUse ? m_driver->AddExternalStreamData(c->handle, samples, frameCount) : 0;
}

float SoundSystem::GetExternalStreamPosition(int index)
{
    SoundChannel* c = m_initialised ? Channel(index) : nullptr;
    return c && c->inUse ? m_driver->GetExternalStreamPosition(c->handle) : 0.0f;
}

void SoundSystem::StopExternalStream(int index)
{
    SoundChannel* c = m_initialised ? Channel(index) : nullptr;
    if (!c || !c->inUse)
        return;
    // StopChannel chooses its driver call by stream record or buffer, and an external stream has
    // neither, so it is ended through its own call here.
    m_driver->StopExternalStream(c->handle);
    c->inUse = false;
    FreeSource(*c);
    c->sound.Release();
}

// ---------------------------------------------------------------------------------------------
// Volume, fades and the frame update of channels

float SoundSystem::EffectiveVolume(const SoundChannel& c) const
{
    // A pause silences loops but does not stop them, so they can be heard again afterwards.
    // One-shot sounds play on to their end at normal volume.
    if (c.looping && m_paused && !c.playDuringPause)
        return 0.0f;
    // Background sounds are told by their id, whatever their type, so this test must come before
    // the switch. A volume of 0.8 with a background volume of 0.5 gives 0.4. The master volume is
    // not part of the product, as the driver applies it.
    if (c.soundId == -2)
        return c.volume * m_backgroundVolume;
    switch (c.type)
    {
    case SoundChannelType::Music:
        return c.volume * m_musicVolume;
    case SoundChannelType::DialogStream:
        return c.volume * m_dialogVolume;
    default:
        return c.volume * m_sfxVolume;
    }
}

// Moves a running fade on by the time since its last step and sends the volume to the driver.
// Without a fade it only sends the volume, which is why RefreshChannelVolumes can use it for any
// channel. It may stop the channel, so callers that go on using it must check inUse.
void SoundSystem::FadeStep(SoundChannel& c)
{
    if (c.fadingIn || c.fadingOut || c.fadingDown)
    {
        // The whole time elapsed, so a step after a long frame is not cut to its seconds part.
        const GameTime now = SoundClockNow();
        const float elapsed = GameTime::Subtract(c.fadeClock, now).ToSeconds();
        c.volume += c.fadeRate * elapsed;
        c.fadeClock = now;
        // The end of a fade is found by overshoot and then set exactly: 0.48 plus a step of 0.05
        // towards 0.5 gives 0.53, which is cut back to 0.5.
        if (c.fadingIn && c.fadeTarget < c.volume)
        {
            c.fadingIn = false;
            c.volume = c.fadeTarget;
        }
        else if (c.fadingOut && c.volume <= 0.0f)
        {
            c.fadingOut = false;
            StopChannel(&c);
            return;
        }
        else if (c.fadingDown && c.fadeTarget >= c.volume)
        {
            c.fadingDown = false;
            c.volume = c.fadeTarget;
        }
    }
    m_driver->SetVolume(c.handle, EffectiveVolume(c));
}

void SoundSystem::RefreshChannelVolumes(SoundChannelType type)
{
    if (!m_initialised)
        return;
    // FadeStep may stop a channel inside this loop; that only marks it unused and leaves the table
    // as it is.
    for (SoundChannel& c : m_channels)
    {
        if (c.inUse && c.type == type)
            FadeStep(c);
    }
}

void SoundSystem::UpdateChannels()
{
    if (!m_initialised)
        return;
    for (SoundChannel& c : m_channels)
    {
        if (c.inUse)
            UpdateChannel(c);
    }
}

// Fades come first, since a fade that ends may stop the channel; then come the check for a
// finished sound, the new position and the check for a lost owner.
void SoundSystem::UpdateChannel(SoundChannel& c)
{
    if (c.fadingIn || c.fadingOut || c.fadingDown)
    {
        FadeStep(c);
        if (!c.inUse)
            return;
    }
    if (!c.buffer && !c.streamData)
        return; // an external stream: its feeder keeps it going
    if (!m_driver->IsPlaying(c.handle))
    {
        StopChannel(&c);
        return;
    }
    UpdateChannelPosition(c);
    WorldPos3 unused;
    // A loop would go on for ever once its owner has left the list, so it is stopped. A one-shot
    // sound is left to finish.
    if (c.looping && c.owner >= 0 && !GetSoundHost().GetEntityPosition(c.owner, unused))
        StopChannel(&c);
}

void SoundSystem::UpdateChannelPosition(SoundChannel& c)
{
    if (!m_driver->IsPositional(c.type))
        return;
    WorldPos3 at;
    // When the owner is not found, or its cell is -1, the channel keeps its last position, so the
    // rest of the sound is heard from where its owner last was.
    if (c.owner >= 0 && GetSoundHost().GetEntityPosition(c.owner, at) && at.cell != -1)
        c.position = at;
    if (VarOn(m_moveOffListenerVar))
        MoveOffListener(c);
    m_driver->SetSoundPosition(c.handle, c.position);
}

void SoundSystem::MoveOffListener(SoundChannel& c)
{
    if (c.position.cell == -1 && m_listener.cell == -1)
        return; // both at the reference: nothing to measure
    WorldPos3 from = m_listener;
    if (from.cell == -1)
        return;
    // Each axis is pushed away from the listener until the offset is 2. A d.y of 0.5 adds 1.5 to y
    // and a d.y of -0.5 takes 1.5 away; a d.y of exactly 0 moves by the full 2 in the positive
    // direction. Offsets of 2 or more are left alone.
    const Vec3 d = WorldPos3::Difference(from, c.position);
    if (d.y >= 0.0f && d.y < kListenerMargin)
        c.position.y += kListenerMargin - d.y;
    else if (d.y < 0.0f && d.y > -kListenerMargin)
        c.position.y -= d.y + kListenerMargin;
    if (d.x > 0.0f && d.x < kListenerMargin)
    {
        c.position.x += kListenerMargin - d.x;
        return;
    }
    if (d.x < 0.0f && d.x > -kListenerMargin)
    {
        c.position.x -= d.x + kListenerMargin;
        return;
    }
    // Straight in line with the listener there is no side to push towards, so one is drawn at
    // random. It is kept in sideOffset, where 0 means not drawn yet; a fresh draw on each update
    // would make a sound that follows its owner jump from side to side.
    if (d.x == 0.0f)
    {
        if (c.sideOffset == 0.0f)
            c.sideOffset = (g_random ? g_random->Float(0) : 0.0f) < 0.5f ? -kListenerMargin : kListenerMargin;
        c.position.x += c.sideOffset;
    }
}

// ---------------------------------------------------------------------------------------------
// The frame update

bool SoundSystem::VolumeChanged(const UserVarRef& var, float& applied, bool& known)
{
    if (!var.IsValid(false))
        return false;
    const float value = var.GetFloat();
    // The known flag lets the first valid reading through even if it equals the starting value, so
    // each volume is applied at least once.
    if (known && value == applied)
        return false;
    applied = value;
    known = true;
    return true;
}

void SoundSystem::ApplySettings()
{
    const SoundHost& host = GetSoundHost();
    const bool active = host.IsWindowActive();
    // The driver is called only when the focus changes, with m_muted remembering the last state.
    if (!active && !m_muted)
    {
        m_driver->SetMasterVolume(0.0f);
        m_muted = true;
    }
    else if (active && m_muted)
    {
        m_driver->SetMasterVolume(m_masterVolume);
        m_muted = false;
    }
    Applied& a = m_applied;
    if (VolumeChanged(m_volumeMasterVar, a.master, a.masterKnown))
    {
        // A change made while the window is inactive is only stored. If the master goes to 0.5 in
        // the background, the sound stays muted and 0.5 is sent when the focus returns.
        m_masterVolume = a.master;
        if (!m_muted)
            m_driver->SetMasterVolume(m_masterVolume);
    }
    if (VolumeChanged(m_volumeSfxVar, a.sfx, a.sfxKnown))
    {
        m_sfxVolume = a.sfx;
        RefreshChannelVolumes(SoundChannelType::Sample);
        RefreshChannelVolumes(SoundChannelType::StereoSample);
        RefreshChannelVolumes(SoundChannelType::Stream);
    }
    if (VolumeChanged(m_volumeMusicVar, a.music, a.musicKnown))
    {
        m_musicVolume = a.music;
        RefreshChannelVolumes(SoundChannelType::Music);
    }
    if (VolumeChanged(m_volumeDialogVar, a.dialog, a.dialogKnown))
    {
        m_dialogVolume = a.dialog;
        RefreshChannelVolumes(SoundChannelType::DialogStream);
    }
    if (VolumeChanged(m_volumeBackgroundVar, a.background, a.backgroundKnown))
    {
        m_backgroundVolume = a.background;
        for (SoundChannel& c : m_channels)
        {
            // Selected by id because background sounds can have different channel types. The
            // volume is sent directly, without moving a fade on.
            if (c.inUse && c.soundId == -2)
                m_driver->SetVolume(c.handle, EffectiveVolume(c));
        }
    }
    const bool paused = host.IsPaused();
    if (paused != m_paused)
    {
        // m_paused has to change before the refresh, since EffectiveVolume reads it to silence
        // loops or bring them back.
        m_paused = paused;
        RefreshChannelVolumes(SoundChannelType::Sample);
        RefreshChannelVolumes(SoundChannelType::StereoSample);
        RefreshChannelVolumes(SoundChannelType::Stream);
    }
}

bool SoundSystem::UpdateFrame()
{
    if (!m_initialised)
        return true;
    ApplySettings();
    if (VarOn(m_cpuUsageVar))
        LogPrint(FormatString("Sound CPU percent = %.1f%%\n", double(m_driver->GetCpuUsage())));
    if (VarOn(m_soundsPlayingVar))
        LogPrint(FormatString("# sound playing = %d\n", m_driver->GetNumPlaying()));
    UpdateChannels();
    // Compares the text last applied, so the driver hears of a speaker type only when the variable
    // has changed.
    if (m_speakerTypeVar.IsValid(false) && m_speakerTypeVar.GetString() != m_applied.speakerType)
    {
        m_applied.speakerType = m_speakerTypeVar.GetString();
        m_speakerType = m_speakerTypeVar.GetInt();
        m_driver->SetSpeakerType(m_speakerType);
    }
    WorldPos3 player;
    if (GetSoundHost().GetPlayerPosition(player))
    {
        m_listener = player;
        m_listener.z = 0.0f;
    }
    else
        m_listener = WorldPos3();
    // Sent on each frame, also without a player, so the driver does not keep the position of a
    // game that has ended.
    m_driver->SetListenerPosition(m_listener);
    if (!GetSoundHost().IsOverlayOnly())
        m_driver->Update();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Music: two channels on sources 0 and 1 that cross-fade from one track to the next

SoundChannel* SoundSystem::GetMusicChannel()
{
    if (!m_initialised || m_currentMusicChannel < 0)
        return nullptr;
    return &m_channels[size_t(m_currentMusicChannel)];
}

// Only an in-use channel with a track counts, so nothing acts on a channel stopped since.
SoundChannel* SoundSystem::PlayingMusicChannel()
{
    SoundChannel* c = GetMusicChannel();
    return c && c->inUse && c->sound.IsValid() ? c : nullptr;
}

void SoundSystem::PlayMusic(const ResourceHandle& music, float fadeInTime, float volume, float fadeOutTime)
{
    // An unusable track is refused before anything is touched, so the current music plays on.
    if (!m_initialised || !UsableMusic(music))
        return;
    FadeOutMusic(fadeOutTime);
    // The two channels take turns. If A on channel 0 is still fading out while B plays on channel
    // 1, starting C cuts A off, takes channel 0 and fades B out.
    const int next = m_currentMusicChannel == -1 ? 0 : 1 - m_currentMusicChannel;
    StopChannel(&m_channels[size_t(next)]);
    StartMusic(next, music, fadeInTime, volume);
    m_currentMusicChannel = next;
}

void SoundSystem::StartMusic(int index, const ResourceHandle& music, float fadeInTime, float volume)
{
    MusicResource* track = UsableMusic(music);
    if (!track || !track->m_streamData)
        return;
    int first = 0;
    int count = 0;
    m_driver->GetSourceRange(SoundChannelType::Music, first, count);
    // Channel 0 gets the first music source and channel 1 the second. The pairing is fixed, so the
    // source is neither searched for nor entered in the owner table.
    const int source = first + index;
    // Without its own source the track is refused rather than taking an effect's.
    if (index >= count || source >= m_sourceCount)
        return;
    SoundChannel& c = m_channels[size_t(index)];
    c.volume = volume;
    c.streamData = track->m_streamData;
    c.buffer = 0;
    c.type = SoundChannelType::Music;
    c.looping = true;
    c.owner = -1;
    c.soundId = -1;
    c.fadingIn = c.fadingOut = c.fadingDown = false;
    c.source = source;
    c.handle = m_driver->PrepareStream(source, c.streamData);
    if (c.handle == -1)
    {
        c.streamData = nullptr;
        return;
    }
    if (fadeInTime > 0.0f)
    {
        c.fadeTarget = volume;
        c.fadingIn = true;
        c.fadeClock = SoundClockNow();
        c.volume = 0.0f;
        c.fadeRate = 1.0f / fadeInTime;
        m_driver->SetVolume(c.handle, 0.0f);
    }
    else
    {
        c.fadeTarget = volume;
        m_driver->SetVolume(c.handle, EffectiveVolume(c));
    }
    m_driver->SetStreamLooping(c.handle, c.streamData, true);
    // Goes on from where FadeOutMusic last left this track, or from 0 if it never did. PlayMusic
    // fades the old track out first, so playing the current track again continues from its present
    // position.
    m_driver->PlayStream(c.handle, c.streamData, track->m_resumeOffset);
    // On the refusals above inUse stays false. PlayMusic still makes this the current channel, and
    // PlayingMusicChannel then reports no music.
    c.inUse = true;
    c.sound = music;
}

void SoundSystem::FadeOutMusic(float time)
{
    SoundChannel* c = m_initialised ? PlayingMusicChannel() : nullptr;
    if (!c)
        return;
    // Must be read before the stop, which releases both the stream and the handle to the track.
    // With a fade, the offset is that of its beginning, so the part heard while fading is played
    // again next time.
    if (MusicResource* track = UsableMusic(c->sound))
        track->m_resumeOffset = m_driver->GetStreamReadOffset(c->handle);
    if (time > 0.0f)
        c->FadeOut(time);
    else
        StopChannel(c);
}

void SoundSystem::FadeMusicTo(float time, float volume)
{
    // With no music playing the request is dropped and not kept for the next track.
    if (SoundChannel* c = m_initialised ? PlayingMusicChannel() : nullptr)
        c->FadeTo(time, volume);
}
