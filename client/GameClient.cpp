#include "client/GameClient.h"
#include "client/ClientClasses.h"

#include "client/UserProfile.h"

GameClient* g_gameClient = nullptr;

GameClient::GameClient() = default;

GameClient::~GameClient()
{
    delete m_userProfile;
}

void GameClient::Create()
{
    if (!g_gameClient)
        g_gameClient = new GameClient;
    RegisterClientClasses();
}

std::string GameClient::GetLocalPlayerName() const
{
    return "";
}

std::string GameClient::GetUserName() const
{
    return m_userProfile ? m_userProfile->m_name : "";
}

void GameClient::ShowNotice(const std::string& text, bool noSound)
{
    (void)noSound;
    m_lastNotice = text;
}
