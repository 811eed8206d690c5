#include "platform/SdlNetworkSystem.h"

#include <sys/socket.h>
#include <unistd.h>

bool SdlNetworkSystem::Startup()
{
    return true;
}

void SdlNetworkSystem::Cleanup() {}

void SdlNetworkSystem::CloseSocket(int socket)
{
    if (socket < 0)
        return;
    shutdown(socket, SHUT_WR);
    close(socket);
}
