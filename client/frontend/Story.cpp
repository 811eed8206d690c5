// Stories of the adventures (their text and spoken voice), the menus' marks of a won or lost
// adventure, and help topics opened for the local player.
#include "client/GameClient.h"

#include "client/Client.h"
#include "client/EntityClient.h"
#include "client/commands/ClientCommandTable.h"
#include "client/player/PlayerClient.h"
#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "content/ResourceManager.h"
#include "core/UserVarSystem.h"
#include "sound/SoundSystem.h"
#include "ui/UISystem.h"

namespace
{
std::string Text(const CommandArguments& a, std::size_t i)
{
    return i < a.size() ? a[i] : std::string();
}

// The database entry the user var names; none when it names none.
const DatabaseEntry* StoryEntry(const std::string& userVar)
{
    if (!g_userVarSystem || !g_database || userVar.empty())
        return nullptr;
    const std::string name = g_userVarSystem->GetString(userVar);
    return name.empty() ? nullptr : g_database->FindEntry(name);
}

int StoryVoiceOwner()
{
    const PlayerClient* player = g_client ? g_client->m_localPlayer : nullptr;
    const EntityClient* entity = player ? player->GetPlayerEntity() : nullptr;
    return entity ? entity->entityId : -1;
}

bool SoundRunning()
{
    return g_soundSystem && g_soundSystem->IsRunning();
}
} // namespace

void GameClient::PlayStoryVoice(const std::string& userVar, bool force)
{
    const DatabaseEntry* entry = StoryEntry(userVar);
    const int owner = StoryVoiceOwner();
    if (SoundRunning())
    {
        StopStoryVoice();
        if (SoundChannel* channel = g_soundSystem->FindPlayingChannel(owner, kStoryVoiceSoundId))
            g_soundSystem->StopChannel(channel);
    }
    const bool muted = !force && g_userVarSystem && g_userVarSystem->GetBool("s_muteVoice");
    const std::string file = entry ? DatabaseEntry::GetString(entry, "VoiceFile") : std::string();
    if (muted || file.empty())
        return;
    ResourceHandle voice;
    if (g_resourceManager)
        g_resourceManager->Request(file, voice);
    if (SoundRunning() && voice.IsValid())
        if (SoundChannel* channel = g_soundSystem->GetFreeChannel())
        {
            WorldPos3 nowhere;
            nowhere.cell = -1;
            g_soundSystem->StartChannel(nowhere, channel, voice, owner, kStoryVoiceSoundId, false, 0.0f, 0.0f);
            m_storyVoiceOwner = owner;
            m_storyVoicePlaying = true;
        }
    voice.Release();
}

void GameClient::StopStoryVoice()
{
    // The voice is found by the owner it was started for, whoever the player is now.
    if (!m_storyVoicePlaying || !SoundRunning())
        return;
    if (SoundChannel* channel = g_soundSystem->FindPlayingChannel(m_storyVoiceOwner, kStoryVoiceSoundId))
        g_soundSystem->StopChannel(channel);
    m_storyVoicePlaying = false;
    m_storyVoiceOwner = -1;
}

void GameClient::ShowHelpTopicForPlayer(const std::string& topic)
{
    if (m_localPlayer)
        m_localPlayer->ShowHelpTopic(topic);
}

void GameClient::OnGameStarted()
{
    if (!g_uiSystem)
        return;
    ShowHelpTopicForPlayer(g_uiSystem->startHelpTopic);
    // Offered with the game's menus: a button put up at the connect response goes with the title menus.
    if (g_client && g_client->IsMultiplayerConnection())
        ShowHelpTopicForPlayer("Multiplayer");
    g_uiSystem->RunCommandList(g_uiSystem->StartGameCommand);
}

void AddStoryHandlers(ClientCommandHandlers& handlers)
{
    handlers["updateStory"] = [](const CommandArguments& a) {
        const DatabaseEntry* entry = StoryEntry(Text(a, 0));
        const std::string target = Text(a, 1);
        if (!entry || target.empty() || !g_userVarSystem)
            return;
        g_userVarSystem->FindOrCreate(target, "");
        g_userVarSystem->SetString(target, DatabaseEntry::GetString(entry, "TextFile"));
    };
    handlers["playStoryVoice"] = [](const CommandArguments& a) {
        if (g_gameClient)
            g_gameClient->PlayStoryVoice(Text(a, 0), a.size() > 1 && CommandInt(a, 1) != 0);
    };
    handlers["stopStoryVoice"] = [](const CommandArguments&) {
        if (g_gameClient)
            g_gameClient->StopStoryVoice();
    };
    // The win and loss flows wait for the server's next update, which clears the end mark.
    handlers["adventureWon"] = [](const CommandArguments&) {
        if (!g_gameClient)
            return;
        g_gameClient->m_state.won = true;
        g_gameClient->m_adventureEnd = true;
    };
    handlers["adventureLost"] = [](const CommandArguments&) {
        if (!g_gameClient)
            return;
        g_gameClient->m_state.lost = true;
        g_gameClient->m_adventureEnd = true;
    };
}
