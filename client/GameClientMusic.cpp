// The game client's choice of music: a menu's own track, the theme outside a game, the area's or the
// level's music in one, cross-faded by the sound system's two music channels.
#include "client/GameClient.h"

#include "client/Client.h"
#include "client/EntityClient.h"
#include "client/LocalPlayerAccess.h"
#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/LogSystem.h"
#include "core/Strings.h"
#include "sound/LevelSoundBankResource.h"
#include "sound/MoviePlayer.h"
#include "sound/SoundSystem.h"
#include "ui/UISystem.h"
#include "world/World.h"

#include <algorithm>

const std::string& GameClient::ChooseMusic(float& volume) const
{
    static const std::string kNone;
    volume = 1.0f;
    if (!g_soundSystem || g_soundSystem->MusicVolume() <= 0.0f ||
        (g_moviePlayer && g_moviePlayer->IsPlaying()))
        return kNone;
    if (g_uiSystem)
        if (const std::string& menuMusic = g_uiSystem->GetMenuMusic(); !menuMusic.empty())
            return menuMusic;
    if (!g_client || !g_client->IsConnected())
        return m_themeMusicName;
    if (!m_areaMusicName.empty())
    {
        volume = m_areaMusicVolume;
        return m_areaMusicName;
    }
    // A new own mirror stands on no level until the frame's first sync: the music goes by the last
    // level it stood on.
    const EntityClient* player = m_localPlayer ? m_localPlayer->GetPlayerEntity() : nullptr;
    if (player && player->position.cell >= 0)
        m_musicCell = player->position.cell;
    return g_world ? g_world->GetLevelMusic(player ? m_musicCell : -1) : kNone;
}

void GameClient::UpdateMusic()
{
    if (!g_soundSystem || !g_soundSystem->IsRunning())
        return;
    float volume = 1.0f;
    const std::string& choice = ChooseMusic(volume);
    if (!choice.empty())
    {
        if (!EqualsNoCase(choice, m_musicName))
        {
            m_music.Release();
            if (g_resourceManager)
                g_resourceManager->Request(choice, m_music);
            m_musicName = choice;
            if (m_music.IsValid())
                g_soundSystem->PlayMusic(m_music, m_musicFadeTime, volume, m_musicFadeTime);
        }
        else if (g_soundSystem->PlayingMusicChannel())
            g_soundSystem->FadeMusicTo(m_musicFadeTime, volume);
        else if (m_music.IsValid()) // stopped from outside: a new world stops every sound
            g_soundSystem->PlayMusic(m_music, m_musicFadeTime, volume, m_musicFadeTime);
        return;
    }
    if (!m_musicName.empty())
    {
        g_soundSystem->FadeOutMusic(m_musicFadeTime);
        m_musicName.clear();
    }
}

void GameClient::SetAreaMusic(int areaEntryId, float volume)
{
    if (areaEntryId != m_areaMusicId)
    {
        m_areaMusicId = areaEntryId;
        DatabaseEntry* entry = g_database ? g_database->GetEntryById(areaEntryId) : nullptr;
        m_areaMusicName = entry ? DatabaseEntry::GetString(entry, "Music") : std::string();
    }
    m_areaMusicVolume = volume;
}

// ---------------------------------------------------------------------------------------------
// Level ambience

namespace
{
// The world tells the client of levels built and released; once per world, and the levels built
// before that are taken then. A world made anew in place (the opening screen's world becomes the
// game's: the same world, other levels) keeps its hooks but not the banks of its old levels.
void RegisterLevelSoundHooks()
{
    static std::uint64_t registered = 0;
    static std::string worldName;
    static int worldLevels = -1;
    if (!g_world)
        return;
    const bool newWorld = g_world->serial != registered;
    if (!newWorld && g_world->LevelCount() == worldLevels && g_world->name == worldName)
        return;
    registered = g_world->serial;
    worldLevels = g_world->LevelCount();
    worldName = g_world->name;
    // The banks held are the old levels': a level of the same number now has its own, and a bank of a
    // level that went while it loaded never comes in (the level stayed silent for the whole game).
    if (g_gameClient)
    {
        for (ResourceHandle& bank : g_gameClient->m_levelSoundBanks)
            bank.Release();
        g_gameClient->m_levelSoundBanks.clear();
    }
    if (newWorld)
        g_world->AddLevelCallbacks(
            [](int level) {
                if (g_gameClient)
                    g_gameClient->LoadLevelSoundBank(level);
            },
            [](int level) {
                if (g_gameClient)
                    g_gameClient->ReleaseLevelSoundBank(level);
            },
            false);
    if (g_gameClient)
        for (int level = 0; level < g_world->LevelCount(); ++level)
            if (g_world->IsLevelGenerated(level))
                g_gameClient->LoadLevelSoundBank(level);
}
} // namespace

void GameClient::LoadLevelSoundBank(int level)
{
    if (!g_world || !g_resourceManager || level < 0)
        return;
    const std::string& name = g_world->GetLevelSoundBankName(level);
    if (name.empty())
        return;
    if (size_t(level) >= m_levelSoundBanks.size())
        m_levelSoundBanks.resize(std::max(size_t(g_world->LevelCount()), size_t(level) + 1));
    ResourceHandle& bank = m_levelSoundBanks[size_t(level)];
    // A bank of another name is the one of the level of that number in the world before.
    if (bank.IsValid() && !bank.IsNamed(name))
        bank.Release();
    if (!bank.IsValid())
        g_resourceManager->Request(name, bank);
}

void GameClient::ReleaseLevelSoundBank(int level)
{
    if (level >= 0 && size_t(level) < m_levelSoundBanks.size())
        m_levelSoundBanks[size_t(level)].Release();
}

void GameClient::UpdateLevelSoundBank(float step)
{
    RegisterLevelSoundHooks();
    if (!g_client || !g_client->IsConnected())
        return;
    const EntityClient* player = m_localPlayer ? m_localPlayer->GetPlayerEntity() : nullptr;
    if (!player || player->entityId < 0)
        return;
    // A new mirror stands on no level until the frame's first sync; the player's own position knows the
    // level then.
    const int level = player->position.cell >= 0 ? player->position.cell : m_localPlayer->GetOwnLevel();
    if (level < 0)
        return;
    // The level the player stands on asks for its own bank: its load notice may have come before the
    // client took the world for new (and been let go with the old world's banks), or never reached it.
    LoadLevelSoundBank(level);
    if (size_t(level) >= m_levelSoundBanks.size() || !m_levelSoundBanks[size_t(level)].IsValid())
        return;
    // A bank or a sound still loading is left for a later frame: the frame does not wait for files.
    const ResourceHandle& handle = m_levelSoundBanks[size_t(level)];
    if (!g_resourceManager)
        return;
    if (!g_resourceManager->IsLoaded(handle.Index()))
    {
        g_resourceManager->LoadSoon(handle.Index()); // the player stands there: ahead of the queue
        return;
    }
    auto* bank = dynamic_cast<LevelSoundBankResource*>(g_resourceManager->Get(handle.Index()));
    if (!bank || !bank->SoundsLoaded())
        return;
    bank->Update(step);
    // Levels with the same loop keep it playing. A loop that found no free channel is not taken for
    // playing: it is tried again next frame, or the level would stay silent.
    if (!EqualsNoCase(bank->baseSoundName, m_playingLevelSoundBank))
    {
        FadeOutLevelBaseSound();
        const bool started = bank->StartBaseSound();
        if (started || !bank->baseSound.IsValid())
            m_playingLevelSoundBank = bank->baseSoundName;
        if (started)
            LogDeveloper(FormatString("Level loop started - %s\n", bank->baseSoundName.c_str()));
    }
}

// ---------------------------------------------------------------------------------------------
// Dialog voices

std::string GameClient::GetDialogVoiceKey(const std::string& text)
{
    const std::size_t open = text.find("$$");
    std::string key = open == std::string::npos ? text : text.substr(open + 2);
    // The key ends at its first parameter or at the closing "$$".
    const std::size_t end = std::min(key.find('~'), key.find("$$"));
    if (end != std::string::npos)
        key.erase(end);
    return key;
}

void GameClient::PlayDialogVoice(const std::string& text)
{
    const EntityClient* speaker = g_client ? GetEntity(g_client->m_interactionEntityIndex) : nullptr;
    if (!speaker)
        speaker = m_localPlayer ? m_localPlayer->GetPlayerEntity() : nullptr;
    if (!speaker)
        return;
    const DatabaseEntry* voices = g_database ? g_database->FindEntry("DialogSoundSystem") : nullptr;
    const std::string key = GetDialogVoiceKey(text);
    const std::string file = voices && !key.empty() ? DatabaseEntry::GetString(voices, key) : std::string();
    if (file.empty())
        return;
    ResourceHandle voice;
    if (g_resourceManager)
        g_resourceManager->Request(file, voice);
    StopDialogVoice();
    if (g_soundSystem && g_soundSystem->IsRunning() && voice.IsValid())
        if (SoundChannel* channel = g_soundSystem->GetFreeChannel())
        {
            WorldPos3 nowhere;
            nowhere.cell = -1;
            g_soundSystem->StartChannel(nowhere, channel, voice, speaker->entityId, kDialogVoiceSoundId, false, 0.0f,
                                        0.0f);
        }
    m_dialogVoiceOwner = speaker->entityId;
}

void GameClient::StopDialogVoice()
{
    if (m_dialogVoiceOwner == -1)
        return;
    if (g_soundSystem && g_soundSystem->IsRunning())
        if (SoundChannel* channel = g_soundSystem->FindPlayingChannel(m_dialogVoiceOwner, kDialogVoiceSoundId))
            g_soundSystem->StopChannel(channel);
    m_dialogVoiceOwner = -1;
}
