// The server's messages to the player and the unlock commands, with the rotating unlock test.
#include "client/GameClient.h"

#include "client/Client.h"
#include "client/UserProfile.h"
#include "client/WeatherClient.h"
#include "client/commands/ClientCommandTable.h"
#include "client/player/PlayerClient.h"
#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "gamedata/GameData.h"

#include <algorithm>

namespace
{
constexpr int kSpecificKinds = 8;   // message specific types 0 to 7; others count as 0
constexpr int kUnlocksPerCheck = 6; // unlocks tested per unforced call
constexpr int kChatKind = 2;
constexpr int kWhisperKind = 7;
constexpr int kNewsKind = 4;

std::string Text(const CommandArguments& a, size_t i)
{
    return i < a.size() ? a[i] : std::string();
}
} // namespace

int GameClient::CheckUnlocks(bool force)
{
    const int count = int(m_unlocks.size());
    if (count == 0)
    {
        m_unlockPosition = 0;
        return -1;
    }
    const int first = force ? 0 : std::clamp(m_unlockPosition, 0, count - 1);
    const int last = force ? count - 1 : std::min(first + kUnlocksPerCheck - 1, count - 1);
    for (int i = first; i <= last; ++i)
    {
        UnlockClient& unlock = *m_unlocks[std::size_t(i)];
        if (unlock.IsAchieved())
            unlock.Unlock();
    }
    m_unlockPosition = last + 1 >= count ? 0 : last + 1;
    return last;
}

void AddGameMessageHandlers(ClientCommandHandlers& handlers)
{
    handlers["msg"] = [](const CommandArguments& a) {
        if (!g_gameClient)
            return;
        const int kind = CommandInt(a, 0);
        int specific = CommandInt(a, 3);
        if (specific >= kSpecificKinds)
            specific = 0;
        const std::string text = Text(a, 1);
        const bool log = CommandInt(a, 2) != 0;
        const int covenant1 = CommandInt(a, 4), covenant2 = CommandInt(a, 5);
        g_gameClient->AddMessage(text, kind, false, log, specific, covenant1, covenant2);
        if (PlayerClient* player = g_client ? g_client->m_localPlayer : nullptr)
            player->OnServerMessage(text);
        // Chat also shows among the world's news unless only chat is sent anyway.
        if ((kind == kChatKind || kind == kWhisperKind) && !(g_gameData && g_gameData->SendOnlyChatMessages))
            g_gameClient->AddMessage(text, kNewsKind, false, log, specific, covenant1, covenant2);
    };
    handlers["stopNpcChatSound"] = [](const CommandArguments&) {
        if (g_gameClient)
            g_gameClient->StopDialogVoice();
    };
    handlers["checkUnlocks"] = [](const CommandArguments&) {
        if (g_gameClient)
            g_gameClient->CheckUnlocks(true);
    };
    handlers["unlock"] = [](const CommandArguments& a) {
        const std::string name = Text(a, 0);
        if (g_gameClient && g_gameClient->m_userProfile)
        {
            g_gameClient->m_userProfile->AddUnlock(name);
            return;
        }
        // Without a user the named kind counts in the player's bestiary.
        PlayerClient* player = g_client ? g_client->m_localPlayer : nullptr;
        const DatabaseEntry* entry = g_database && !name.empty() ? g_database->FindEntry(name) : nullptr;
        if (player && entry)
            player->AddKill(entry->Id());
    };
    handlers["cheat_lock"] = [](const CommandArguments& a) {
        if (g_gameClient && g_gameClient->m_userProfile)
            g_gameClient->m_userProfile->RemoveUnlock(Text(a, 0));
    };
    // Local only (never a server's line): lets a check see and hear rain whatever the server's weather.
    handlers["weather_forceRain"] = [](const CommandArguments& a) {
        if (g_gameClient && g_gameClient->m_weather)
            g_gameClient->m_weather->forcedRain = std::min(CommandFloat(a, 0), 1.0f);
    };
}
