#pragma once
// The running client's own mirrors and its line to the server, for command handlers and game-client
// services; each gives nothing (or does nothing) without a client.
#include "client/Client.h"
#include "core/CommandSystem.h"

#include <string>

class PlayerClient;
class PlayerCovenantClient;

namespace client_access
{
inline PlayerClient* LocalPlayer()
{
    return g_client ? g_client->m_localPlayer : nullptr;
}

inline PlayerCovenantClient* PlayerCovenant()
{
    return g_client ? g_client->m_playerCovenant : nullptr;
}

inline void Send(const std::string& line)
{
    if (g_client)
        g_client->SendCommand(line);
}

// A command line run here as if from the interface.
inline void RunLocal(const std::string& line)
{
    if (g_commandSystem)
        g_commandSystem->Execute(line, CommandSource::Interface);
}
} // namespace client_access
