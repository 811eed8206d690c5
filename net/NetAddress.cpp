#include "net/NetAddress.h"

#include <arpa/inet.h>

uint16_t NetAddress::HostPort() const
{
    return ntohs(port);
}

void NetAddress::SetHostPort(uint16_t hostPort)
{
    port = htons(hostPort);
}
