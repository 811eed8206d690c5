// POSIX UDP sockets: non-blocking, broadcast allowed, one recvfrom of at most 65535 bytes a call. The
// socket layer needs no start-up; closing a socket shuts down sending first.
#pragma once

#include "net/NetworkSystem.h"

class SdlNetworkSystem : public NetworkSystem
{
public:
    bool StartPlatform() override;
    void StopPlatform() override;
    void CloseSocket(NetSocket& socket) override;
    bool OpenPlatformSocket(NetSocket& socket, const NetAddress& local) override;
    bool SendDatagram(const NetSocket& socket, const NetAddress& to, const unsigned char* bytes,
                      int length) override;
    int ReceiveDatagram(const NetSocket& socket, unsigned char* buffer, int capacity, NetAddress& from) override;
    std::string ResolveHostName(const std::string& hostName) override;
    std::string GetHostName() override;
};
