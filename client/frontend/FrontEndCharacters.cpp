/*
 * Publishes the user name as a user var, keeps a copy of a player's flags that can be asked for
 * without the player, and returns fixed text keys for the hardcore heroes and saved monsters.
 */
#include "client/GameClient.h"
#include "client/UserProfile.h"
#include "client/player/PlayerClient.h"
#include "core/UserVarSystem.h"

void GameClient::UpdateUserNameVar() const
{
    if (g_userVarSystem)
    {
        g_userVarSystem->FindOrCreate("UserName", "");
        g_userVarSystem->SetString("UserName", GetUserName());
    }
}

void GameClient::CopyPlayerFlags(const PlayerClient* player)
{
    if (!player)
        return;
    m_parsedPlayerFlags.assign(PlayerClient::kPlayerFlagCount, false);
    for (int i = 0; i < PlayerClient::kPlayerFlagCount; ++i)
        m_parsedPlayerFlags[std::size_t(i)] = player->HasPlayerFlag(i);
}

bool GameClient::IsPlayerFlagSet(int n) const
{
    // An index outside the copy reads as not set, which also covers calls made before
    // CopyPlayerFlags.
    return n >= 0 && n < int(m_parsedPlayerFlags.size()) && m_parsedPlayerFlags[std::size_t(n)];
}

std::string GameClient::BuildHardcoreHeroesText() const
{
    return "$$HardcoreHeroNone$$";
}

std::string GameClient::GetSavedMonsterText(int, int, int, int, int, bool) const
{
    return "$$SavedMonsterTextNone$$";
}
