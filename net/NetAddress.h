// An IPv4 endpoint as the sockets see it, and an endpoint's socket. Port and address are kept in network
// byte order so the address drops straight into the socket calls.
#pragma once

#include <cstdint>

// Family 2 is an Internet address; family 1 marks a sender on the in-process loopback queue (and the
// server address of a client that joins a server in its own process).
constexpr uint16_t kNetFamilyLoopback = 1;
constexpr uint16_t kNetFamilyInternet = 2;

struct NetAddress
{
    uint16_t family = kNetFamilyInternet;
    uint16_t port = 0;    // network byte order
    uint32_t address = 0; // network byte order

    // Inline, as a byte swap: every datagram sent or received asks it (the ports are kept in network
    // order on little-endian machines, the only ones this game runs on).
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "HostPort swaps the network order's bytes");
    uint16_t HostPort() const { return uint16_t((port >> 8) | (port << 8)); }
    void SetHostPort(uint16_t hostPort);
    bool IsLoopbackFamily() const { return family == kNetFamilyLoopback; }
    // Same family, port and address.
    bool SameEndpoint(const NetAddress& other) const
    {
        return family == other.family && port == other.port && address == other.address;
    }
    // Same family and address, any port (the client's test for its server).
    bool SameHost(const NetAddress& other) const { return family == other.family && address == other.address; }
};

struct NetSocket
{
    int handle = -1;  // -1: none
    NetAddress local; // what the socket is bound to; its port selects its loopback and delayed messages
    bool open = false;
};
