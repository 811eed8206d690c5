// The POSIX socket layer needs no start-up; closing a socket shuts down sending first.
#pragma once

#include "net/NetworkSystem.h"

class SdlNetworkSystem : public NetworkSystem
{
public:
    bool Startup() override;
    void Cleanup() override;
    void CloseSocket(int socket) override;
};
