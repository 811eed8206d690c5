#include "net/NetworkSystem.h"

#include "core/LogSystem.h"

NetworkSystem* g_networkSystem = nullptr;

void NetworkSystem::Init()
{
    m_started = Startup();
    if (!m_started)
        PrintError("Failed to start the network\n");
}

void NetworkSystem::Stop()
{
    if (!m_started)
        return;
    Cleanup();
    m_started = false;
}
