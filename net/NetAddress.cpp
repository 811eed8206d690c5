/*
 * Converts host-order ports for storage; HostPort() reverses it.
 */
#include "net/NetAddress.h"

#include <arpa/inet.h>

void NetAddress::SetHostPort(uint16_t hostPort)
{
    // Port 80 (0x0050) is kept as 0x5000.
    port = htons(hostPort);
}
