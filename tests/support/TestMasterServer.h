// Our master server's side, for tests and the three-process check: logins with the channel key under
// the master server's private key, registrations, lists, searches, zone changes and relayed joins.
// It runs over whatever network system is installed (an in-memory wire in tests, UDP in the program).
#pragma once

#include "core/LogSystem.h"
#include "core/MessageBuffer.h"
#include "core/Strings.h"
#include "net/GameProtocol.h"
#include "net/MasterServerChannel.h"
#include "net/MasterServerClient.h"
#include "net/NetworkSystem.h"

#include <arpa/inet.h>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The private half of kDefaultMasterServerPublicKey (base-32 of its PKCS #8 DER encoding). It belongs
// to the test master server only.
inline const char* const kTestMasterServerPrivateKey =
    "GBASEAIAGAJSNB3KS3EN6RICAEDASKWGJDHD4A2BA6CCQNBFAIASCBBA7AAWSSD6ISA5AINJFMT23CVBFC5H4IGHBAXEE362GXWQVCX64F6S";

// Every datagram enters through Update and Handle. A login creates a Session with its own channel;
// any other message names its login id in clear, and that session's channel must open the body
// before the type is acted on. Sessions are keyed by login id, and each listed server carries the
// login id of its host, which is how a join request finds the channel to seal the invite with.
// Open must succeed before Update is called.
class TestMasterServer
{
public:
    struct Session
    {
        int loginId = -1;
        NetAddress address; // the master-server client's socket
        int zone = 0;
        // Holds the key read from the login block. Being a unique_ptr, it makes Session move-only.
        std::unique_ptr<MasterServerChannel> channel;
    };
    struct Server
    {
        // Ties the entry to its session. A login has at most one entry, since OnRegister replaces
        // an earlier one.
        int loginId = -1;
        int id = -1;
        NetAddress seen; // where the registration came from: the host's game socket
        NetAddress own;
        std::string name;
        int clients = 0;
        int maxPlayers = 0;
        bool password = false;
        int level = -1;
    };

    explicit TestMasterServer(NetworkSystem& net) : m_net(net) {}

    bool Open(int port)
    {
        // Bound to loopback, so other machines can't reach it. When this returns false, m_failure
        // is the place to look for the reason.
        return m_net.OpenSocket(m_socket, NetworkSystem::AddressFromText("127.0.0.1", port), &m_failure);
    }
    void Close()
    {
        if (m_socket.open)
            m_net.CloseSocket(m_socket);
    }
    // Handles every waiting message.
    void Update()
    {
        m_net.ReceiveAll(m_socket, [this](const NetAddress& sender, MessageBuffer& message) { Handle(sender, message); });
    }

    void Handle(const NetAddress& sender, MessageBuffer& message)
    {
        // Reading starts at the first bit wherever the cursor stood, and bit by bit, because the
        // type field is only 4 bits wide.
        message.position = 0;
        message.bitPosition = 0;
        message.bitPacked = true;
        // A message without the expected head is dropped with no answer.
        if (message.ReadInt() != kMasterServerHead)
            return;
        const int type = int(message.ReadUInt(4));
        // Login comes before the session lookup because the sender has no login id yet.
        if (type == kMsLogin)
        {
            OnLogin(sender, message);
            return;
        }
        // The id travels outside the sealed body: it is needed to pick the channel that opens the
        // body.
        const int loginId = message.ReadInt();
        Session* session = FindSession(loginId);
        if (!session)
        {
            Log(FormatString("not logged in: %d", loginId));
            MessageBuffer answer;
            // Registrations and joins come from the game's sockets, which hear the game's own message.
            if (type == kMsRegister || type == kMsUnregister || type == kMsJoinRequest)
                WriteNotLoggedIn(answer, loginId);
            else
            {
                Begin(answer, kMsNotLoggedIn);
                answer.WriteInt(loginId);
            }
            Send(sender, answer);
            return;
        }
        MessageBuffer body;
        // A refused body is counted and gets no answer, and leaves sessions and servers as they
        // were.
        if (!session->channel->Open(message, body))
        {
            ++refusedBodies;
            Log("body refused");
            return;
        }
        switch (type)
        {
        case kMsRegister: OnRegister(*session, sender, body); break;
        case kMsServerList:
            Log("server list");
            SendList(*session, [](const Server&) { return true; });
            break;
        // The session stays, so the same login can register again.
        case kMsUnregister: RemoveServers(loginId); break;
        case kMsLogout:
            // The servers go too, since an invite to their host would need the channel that is
            // erased here. After the erase, session dangles and must not be used.
            RemoveServers(loginId);
            m_sessions.erase(loginId);
            break;
        case kMsZoneChange:
        {
            session->zone = body.ReadInt();
            MessageBuffer answer;
            Begin(answer, kMsZoneChanged);
            MessageBuffer plain;
            plain.bitPacked = true;
            plain.WriteInt(loginId);
            session->channel->Seal(plain, answer);
            // The confirmation goes to the address that logged in, not to the sender of this
            // message.
            Send(session->address, answer);
            break;
        }
        case kMsSearch:
        {
            const std::string name = body.ReadString();
            // Matches any part of the name, case included; an empty search string matches every
            // server.
            SendList(*session, [&](const Server& server) { return server.name.find(name) != std::string::npos; });
            break;
        }
        // The sender is passed on because the invite must name the socket the request came from,
        // not the session's login address.
        case kMsJoinRequest: OnJoinRequest(sender, body); break;
        default: break;
        }
    }

    // The sessions' first login gets this zone list (none: the answer carries no list).
    std::vector<std::pair<std::string, std::string>> zoneList;
    // Sent only to clients with a lower version: at 1, a client reporting 0 gets the list and one
    // reporting 1 does not.
    int zoneListVersion = 1;
    std::vector<Server> servers;
    std::map<int, Session> m_sessions;
    int refusedBodies = 0;
    std::function<void(const std::string&)> onLog;
    NetSocket m_socket;
    std::string m_failure;

private:
    void Log(const std::string& line)
    {
        if (onLog)
            onLog(line);
    }
    static void Begin(MessageBuffer& message, int type)
    {
        // An answer opens with the 4-bit type alone; the head demanded of incoming messages is not
        // written.
        message.Reset();
        message.bitPacked = true;
        message.WriteUInt(uint32_t(type), 4);
    }
    void Send(const NetAddress& to, const MessageBuffer& message) { m_net.Send(0, to, m_socket, message); }
    // The pointer goes into the map and stays valid until that session is erased; adding other
    // sessions does not move it.
    Session* FindSession(int loginId)
    {
        auto it = m_sessions.find(loginId);
        return it == m_sessions.end() ? nullptr : &it->second;
    }
    void RemoveServers(int loginId)
    {
        std::erase_if(servers, [&](const Server& server) { return server.loginId == loginId; });
    }

    // Reads the clear fields, decrypts the block that carries the channel key, then answers with a
    // body sealed under that key. The fields must be read in exactly this order, including those
    // whose values are dropped.
    void OnLogin(const NetAddress& sender, MessageBuffer& message)
    {
        const uint32_t requestId = message.ReadUInt();
        message.ReadInt();
        const int gameId = message.ReadInt();
        const int version = message.ReadInt();
        const int zone = message.ReadInt();
        message.ReadInt();
        message.ReadInt();
        message.ReadInt();
        const uint32_t length = message.ReadUInt();
        // Checked before anything is allocated or read: a length of 4096 is accepted only if 32768
        // bits remain. The 64-bit product can't overflow.
        if (gameId != kMasterServerGameId || length > 4096 || message.RemainingBits() < int64_t(length) * 8)
        {
            MessageBuffer answer;
            Begin(answer, kMsLoginAnswer);
            // A refusal is result 2 with the request id echoed, all in clear because no channel
            // exists yet.
            answer.WriteInt(2);
            answer.WriteUInt(requestId);
            Send(sender, answer);
            return;
        }
        std::vector<unsigned char> cipher(length);
        for (unsigned char& byte : cipher)
            byte = static_cast<unsigned char>(message.ReadUInt(8));
        std::vector<unsigned char> plain;
        // Unlike the refusal above, a block that can't be decrypted, or one without a usable key,
        // gets no answer.
        if (!DecryptWithKey(kTestMasterServerPrivateKey, cipher, plain))
        {
            Log("login block refused");
            return;
        }
        MessageBuffer block;
        block.bitPacked = true;
        block.data.assign(plain.begin(), plain.end());
        // The data was filled in directly, so the bit count must be set by hand: 10 bytes give 80
        // bits.
        block.bitCount = int(plain.size()) * 8;
        Session session;
        // The number is used up even if the key is then refused, so login ids may have gaps.
        session.loginId = m_nextLoginId++;
        session.address = sender;
        session.zone = zone;
        session.channel = std::make_unique<MasterServerChannel>();
        if (!session.channel->ReadKey(block, true))
            return;
        MessageBuffer answer;
        Begin(answer, kMsLoginAnswer);
        answer.WriteInt(0);
        MessageBuffer body;
        body.bitPacked = true;
        body.WriteInt(session.loginId);
        const bool withList = !zoneList.empty() && version < zoneListVersion;
        body.WriteBool(withList);
        if (withList)
        {
            body.WriteInt(zoneListVersion);
            body.WriteInt(int(zoneList.size()));
            for (const auto& zoneEntry : zoneList)
            {
                body.WriteString(zoneEntry.first);
                body.WriteString(zoneEntry.second);
            }
        }
        session.channel->Seal(body, answer);
        Log(FormatString("login %d from %s:%d", session.loginId, NetworkSystem::AddressToText(sender).c_str(),
                         sender.HostPort()));
        const int id = session.loginId;
        // Stored before the answer is sent, so a request prompted by it finds its session. A
        // second login from the same address adds another session; the first stays until it logs
        // out.
        m_sessions[id] = std::move(session);
        Send(sender, answer);
    }

    // Adds the host's server or replaces the one it already has. The address recorded as seen is
    // this message's sender, where invites are later sent.
    void OnRegister(Session& session, const NetAddress& sender, MessageBuffer& body)
    {
        Server server;
        server.loginId = session.loginId;
        server.seen = sender;
        server.level = body.ReadInt();
        server.name = body.ReadString();
        server.clients = body.ReadInt();
        server.maxPlayers = body.ReadInt();
        server.password = body.ReadBool();
        server.own = NetworkSystem::ReadAddress(body);
        for (Server& old : servers)
            if (old.loginId == session.loginId)
            {
                // The id survives a new registration: if server 1 reports again with more players,
                // it is still server 1 and lists already handed out remain valid.
                server.id = old.id;
                old = server;
                Log("registered again " + server.name);
                return;
            }
        server.id = m_nextServerId++;
        Log(FormatString("registered %s (%d) at %s:%d", server.name.c_str(), server.id,
                         NetworkSystem::AddressToText(sender).c_str(), sender.HostPort()));
        servers.push_back(server);
    }

    // Goes over the servers twice because the count precedes the entries. The predicate must give
    // the same answers both times, or the count would not match what follows.
    void SendList(Session& session, const std::function<bool(const Server&)>& matches)
    {
        MessageBuffer body;
        body.bitPacked = true;
        int count = 0;
        for (const Server& server : servers)
            count += matches(server) ? 1 : 0;
        body.WriteInt(count);
        for (const Server& server : servers)
        {
            if (!matches(server))
                continue;
            NetworkSystem::WriteAddress(body, server.seen);
            // A server seen on loopback runs beside us: the address it gives for itself says no more,
            // and a joiner is sent nowhere else.
            const bool hasOwn = server.own.address != 0 && (ntohl(server.seen.address) >> 24) != 127;
            // Tells the reader whether a second address follows. A seen address whose first octet
            // is 127 gives false; with 10 there and an own address that isn't zero, it gives true.
            body.WriteBool(hasOwn);
            if (hasOwn)
                NetworkSystem::WriteAddress(body, server.own);
            body.WriteString(server.name);
            body.WriteInt(server.clients);
            body.WriteInt(server.maxPlayers);
            body.WriteBool(server.password);
            // The id a join request later names.
            body.WriteInt(server.id);
            body.WriteInt(server.level);
        }
        MessageBuffer answer;
        Begin(answer, kMsServerListAnswer);
        session.channel->Seal(body, answer);
        Send(session.address, answer);
    }

    // Tells the host who wants to join. The joiner gets no answer from here, and an unknown server
    // id is ignored.
    void OnJoinRequest(const NetAddress& sender, MessageBuffer& body)
    {
        // Read only to move on to the id, which alone selects the server.
        NetworkSystem::ReadAddress(body);
        const int id = body.ReadInt();
        for (const Server& server : servers)
        {
            if (server.id != id)
                continue;
            Session* host = FindSession(server.loginId);
            if (!host)
                return;
            MessageBuffer plain;
            plain.bitPacked = true;
            NetworkSystem::WriteAddress(plain, sender);
            MessageBuffer invite;
            // Framed as a game message, since it arrives at the host's game socket, but sealed
            // with the channel of the host's login.
            BeginMessage(invite, kMsgAssistedJoin);
            host->channel->Seal(plain, invite);
            Log(FormatString("join of server %d asked by %s:%d", id, NetworkSystem::AddressToText(sender).c_str(),
                             sender.HostPort()));
            Send(server.seen, invite);
            return;
        }
    }

    NetworkSystem& m_net;
    // Both counters only rise, so an id is not handed out again after a logout or removal.
    int m_nextLoginId = 100;
    int m_nextServerId = 1;
};
