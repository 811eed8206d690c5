// A UDP relay on 127.0.0.1 between one client and one server that loses, reorders and doubles datagrams,
// from a seeded stream so a failing run can be repeated. The client sends to the proxy's port; the proxy
// takes the first sender that is not the server as the client. Every datagram it relays is kept.
#pragma once

#include "support/UdpTestNetworkSystem.h"

#include <cstdint>
#include <optional>
#include <random>
#include <vector>

class LossyUdpProxy
{
public:
    struct Datagram
    {
        bool toServer = false;
        std::vector<unsigned char> bytes;
    };

    LossyUdpProxy(const NetAddress& server, double loss, double reorder, uint32_t seed)
        : m_server(server), m_loss(loss), m_reorder(reorder), m_random(seed)
    {
        m_socket = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address = UdpTestNetworkSystem::ToSockaddr(NetworkSystem::AddressFromText("127.0.0.1", 0));
        socklen_t length = sizeof address;
        ::fcntl(m_socket, F_SETFL, O_NONBLOCK);
        ::bind(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_address = UdpTestNetworkSystem::FromSockaddr(address);
    }
    ~LossyUdpProxy() { ::close(m_socket); }
    LossyUdpProxy(const LossyUdpProxy&) = delete;
    LossyUdpProxy& operator=(const LossyUdpProxy&) = delete;

    // Where the client sends.
    const NetAddress& Address() const { return m_address; }

    // Relays what waits: each datagram is lost, held back behind the next one of its direction, sent
    // twice (those whose first byte is in `doubledTypes`) or sent as it came.
    void Pump()
    {
        unsigned char buffer[65536];
        for (;;)
        {
            sockaddr_in from{};
            socklen_t length = sizeof from;
            const ssize_t n =
                ::recvfrom(m_socket, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
            if (n <= 0)
                return;
            const NetAddress sender = UdpTestNetworkSystem::FromSockaddr(from);
            const bool fromServer = sender.SameEndpoint(m_server);
            if (!fromServer && !m_client)
                m_client = sender;
            if (!fromServer && !sender.SameEndpoint(*m_client))
                continue;
            Datagram datagram{!fromServer, std::vector<unsigned char>(buffer, buffer + n)};
            seen.push_back(datagram);
            Relay(datagram);
        }
    }

    std::vector<Datagram> seen;
    std::vector<int> doubledTypes;
    int lost = 0;
    int reordered = 0;
    int doubled = 0;

private:
    void Relay(const Datagram& datagram)
    {
        std::uniform_real_distribution<double> chance(0.0, 1.0);
        std::optional<Datagram>& held = datagram.toServer ? m_heldToServer : m_heldToClient;
        if (chance(m_random) < m_loss)
        {
            ++lost;
            return;
        }
        if (!held && chance(m_random) < m_reorder)
        {
            held = datagram; // goes after the next one
            ++reordered;
            return;
        }
        Send(datagram);
        for (int type : doubledTypes)
            if (!datagram.bytes.empty() && datagram.bytes[0] == type)
            {
                Send(datagram);
                ++doubled;
            }
        if (held)
        {
            Send(*held);
            held.reset();
        }
    }
    void Send(const Datagram& datagram)
    {
        const sockaddr_in to = UdpTestNetworkSystem::ToSockaddr(datagram.toServer ? m_server : *m_client);
        ::sendto(m_socket, datagram.bytes.data(), datagram.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to),
                 sizeof to);
    }

    int m_socket = -1;
    NetAddress m_address;
    NetAddress m_server;
    std::optional<NetAddress> m_client;
    double m_loss;
    double m_reorder;
    std::mt19937 m_random;
    std::optional<Datagram> m_heldToServer;
    std::optional<Datagram> m_heldToClient;
};
