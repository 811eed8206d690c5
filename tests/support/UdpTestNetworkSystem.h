// Real UDP sockets through plain POSIX calls, for server-side test programs that link no platform layer.
// Every datagram sent is also handed to `onSend` (when set), so a test can read what went on the wire.
#pragma once

#include "net/NetworkSystem.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

// Carries NetworkSystem traffic over non-blocking IPv4 UDP sockets. Opening binds the socket and
// reads its real address back into the NetSocket, so a caller that asked for port 0 learns the
// port the system chose. Sending and receiving pass through the two converters at the end, which
// copy port and address unchanged: a NetAddress must already hold both in network byte order.
class UdpTestNetworkSystem : public NetworkSystem
{
public:
    bool StartPlatform() override { return true; }
    void StopPlatform() override {}
    void CloseSocket(NetSocket& socket) override
    {
        // Resetting the handle to -1 makes a second call skip ::close, which could otherwise hit a
        // descriptor number the system has since reused.
        if (socket.handle >= 0)
            ::close(socket.handle);
        socket.handle = -1;
        socket.open = false;
    }
    bool OpenPlatformSocket(NetSocket& socket, const NetAddress& local) override
    {
        const int handle = ::socket(AF_INET, SOCK_DGRAM, 0);
        if (handle < 0)
            return false;
        sockaddr_in address = ToSockaddr(local);
        socklen_t length = sizeof address;
        // The checks run left to right and stop at the first failure; getsockname comes last
        // because the final port exists only after bind.
        if (::fcntl(handle, F_SETFL, O_NONBLOCK) != 0 ||
            ::bind(handle, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            ::getsockname(handle, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        {
            ::close(handle);
            return false;
        }
        socket.handle = handle;
        socket.local = FromSockaddr(address);
        return true;
    }
    bool SendDatagram(const NetSocket& socket, const NetAddress& to, const unsigned char* bytes, int length) override
    {
        // Runs before sendto, so a test also sees datagrams whose send then fails.
        if (onSend)
            onSend(std::vector<unsigned char>(bytes, bytes + length));
        const sockaddr_in address = ToSockaddr(to);
        return ::sendto(socket.handle, bytes, size_t(length), 0, reinterpret_cast<const sockaddr*>(&address),
                        sizeof address) == length;
    }
    int ReceiveDatagram(const NetSocket& socket, unsigned char* buffer, int capacity, NetAddress& from) override
    {
        sockaddr_in address{};
        socklen_t length = sizeof address;
        const ssize_t n =
            ::recvfrom(socket.handle, buffer, size_t(capacity), 0, reinterpret_cast<sockaddr*>(&address), &length);
        // An empty queue is normal on a non-blocking socket and gives 0; other errors give -1. In
        // both cases `from` is left untouched.
        if (n < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
        from = FromSockaddr(address);
        return int(n);
    }

    static sockaddr_in ToSockaddr(const NetAddress& address)
    {
        sockaddr_in out{};
        out.sin_family = AF_INET;
        out.sin_port = address.port;
        out.sin_addr.s_addr = address.address;
        return out;
    }
    static NetAddress FromSockaddr(const sockaddr_in& address)
    {
        NetAddress out;
        out.family = kNetFamilyInternet;
        out.port = address.sin_port;
        out.address = address.sin_addr.s_addr;
        return out;
    }

    std::function<void(const std::vector<unsigned char>&)> onSend;
};
