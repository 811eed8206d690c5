/*
 * Moves UDP datagrams over IPv4 sockets and turns host names into address text. A NetSocket gets
 * its handle and bound address when it is opened; sending and receiving then work on that handle
 * until closing sets it to -1, which both refuse. Addresses cross between NetAddress and
 * sockaddr_in through two helpers.
 */
#include "platform/SdlNetworkSystem.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <climits>
#include <cstring>

namespace
{
// Port and address are copied without byte swapping, so NetAddress must hold both in network byte
// order.
sockaddr_in ToSockaddr(const NetAddress& address)
{
    sockaddr_in out{};
    out.sin_family = AF_INET;
    out.sin_port = address.port;
    out.sin_addr.s_addr = address.address;
    return out;
}

NetAddress FromSockaddr(const sockaddr_in& in)
{
    NetAddress out;
    out.family = kNetFamilyInternet;
    out.port = in.sin_port;
    out.address = in.sin_addr.s_addr;
    return out;
}
} // namespace

bool SdlNetworkSystem::StartPlatform()
{
    return true;
}

void SdlNetworkSystem::StopPlatform() {}

void SdlNetworkSystem::CloseSocket(NetSocket& socket)
{
    // Descriptor 0 is valid, so only negative handles are skipped; resetting to -1 makes a second
    // close do nothing.
    if (socket.handle >= 0)
    {
        shutdown(socket.handle, SHUT_WR);
        close(socket.handle);
    }
    socket.handle = -1;
    socket.open = false;
}

bool SdlNetworkSystem::OpenPlatformSocket(NetSocket& socket, const NetAddress& local)
{
    const protoent* udp = getprotobyname("udp");
    const int handle = ::socket(AF_INET, SOCK_DGRAM, udp ? udp->p_proto : IPPROTO_UDP);
    if (handle < 0)
    {
        m_lastSocketError = std::strerror(errno);
        return false;
    }
    const int on = 1;
    const int flags = fcntl(handle, F_GETFL, 0);
    sockaddr_in bindAddress = ToSockaddr(local);
    // O_NONBLOCK is added to the flags already set, so the others survive. The first failing step
    // ends the chain, leaving its errno for the message.
    if (flags < 0 || fcntl(handle, F_SETFL, flags | O_NONBLOCK) != 0 ||
        setsockopt(handle, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0 ||
        bind(handle, reinterpret_cast<const sockaddr*>(&bindAddress), sizeof bindAddress) != 0)
    {
        m_lastSocketError = std::strerror(errno);
        close(handle);
        return false;
    }
    // Binding to port 0 lets the system pick one, so the actual address is read back.
    sockaddr_in bound{};
    socklen_t size = sizeof bound;
    if (getsockname(handle, reinterpret_cast<sockaddr*>(&bound), &size) != 0)
    {
        close(handle);
        return false;
    }
    socket.handle = handle;
    socket.local = FromSockaddr(bound);
    return true;
}

bool SdlNetworkSystem::SendDatagram(const NetSocket& socket, const NetAddress& to, const unsigned char* bytes,
                                    int length)
{
    if (socket.handle < 0 || length <= 0)
        return false;
    const sockaddr_in target = ToSockaddr(to);
    const ssize_t sent = sendto(socket.handle, bytes, size_t(length), 0, reinterpret_cast<const sockaddr*>(&target),
                                sizeof target);
    return sent == length;
}

int SdlNetworkSystem::ReceiveDatagram(const NetSocket& socket, unsigned char* buffer, int capacity,
                                      NetAddress& from)
{
    if (socket.handle < 0 || capacity <= 0)
        return -1;
    sockaddr_in sender{};
    socklen_t size = sizeof sender;
    const ssize_t got =
        recvfrom(socket.handle, buffer, size_t(capacity), 0, reinterpret_cast<sockaddr*>(&sender), &size);
    // An empty queue gives 0, other errors -1. An empty datagram also gives 0, but fills in the
    // sender.
    if (got < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
    from = FromSockaddr(sender);
    return int(got);
}

std::string SdlNetworkSystem::ResolveHostName(const std::string& hostName)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (hostName.empty() || getaddrinfo(hostName.c_str(), nullptr, &hints, &found) != 0 || !found)
        return std::string();
    // Only the first result is used, copied out before the list is freed.
    const NetAddress address = FromSockaddr(*reinterpret_cast<const sockaddr_in*>(found->ai_addr));
    freeaddrinfo(found);
    return AddressToText(address);
}

std::string SdlNetworkSystem::GetHostName()
{
    // The last byte stays zero, so the name is terminated even if gethostname fills the rest.
    char name[HOST_NAME_MAX + 1] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return std::string();
    return name;
}
