// Network start-up: the socket library, the network user vars and ports. The desktop part
// (platform/SdlNetworkSystem) starts and stops the socket layer and closes sockets.
#pragma once

constexpr int kServerPort = 26504;
constexpr int kClientPort = 26503;
constexpr int kMasterClientPort = 26505;
constexpr int kMasterServerPort = 26509;

class NetworkSystem
{
public:
    virtual ~NetworkSystem() = default;

    virtual bool Startup() = 0;
    virtual void Cleanup() = 0;
    virtual void CloseSocket(int socket) = 0;

    // Registers the network user vars and ports and starts the socket layer.
    void Init();
    // Releases the socket layer; the shell calls it before deleting a started system.
    void Stop();

    bool m_started = false;
};

extern NetworkSystem* g_networkSystem;
