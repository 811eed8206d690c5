#include "net/MasterServerClient.h"

MasterServerClient* g_masterServerClient = nullptr;

void MasterServerClient::Init() {}

void MasterServerClient::Update(float dt)
{
    (void)dt;
}

void MasterServerClient::StartHosting()
{
    m_hosting = true;
}

int MasterServerClient::GetHostedLevel() const
{
    return m_hosting ? 1 : -1;
}

void MasterServerClient::RegisterServer()
{
    m_lastSentLevel = GetHostedLevel();
}
