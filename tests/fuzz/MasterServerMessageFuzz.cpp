// libFuzzer target: what arrives on the master-server client's socket. The first byte picks the client's
// state and whether the rest goes as it is or as a body sealed under the login's key (so the readers
// behind the channel are reached); the second gives the message type. The client may list at most
// kMaxListedServers servers from one answer and must write only safe texts into the zone file.
#include "core/MessageBuffer.h"
#include "net/MasterServerChannel.h"
#include "net/MasterServerClient.h"
#include "net/NetworkSystem.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
constexpr int kPendingRequests[] = {-1, kMsLogin, kMsServerList, kMsSearch, kMsZoneChange};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const uint8_t mode = data[0];
    const uint32_t type = data[1] & 0x0fu;
    MasterServerClient client;
    client.LoadZones();
    client.m_masterServerAddress = NetworkSystem::AddressFromText("192.0.2.1", kMasterServerPort);
    client.m_state = (mode >> 1) & 3;
    client.m_loginId = client.m_state == kMsLoggedIn ? 7 : -1;
    client.m_pendingRequest = kPendingRequests[((mode >> 3) & 7) % 5];
    int listed = 0;
    client.hooks.addServer = [&listed](const NetAddress&, const NetAddress&, const std::string&, int, int, bool,
                                       int, int) { ++listed; };
    client.hooks.saveZoneFile = [](const std::string& text) {
        if (text.find('\0') != std::string::npos)
            std::abort();
        return true;
    };
    MessageBuffer message;
    message.bitPacked = true;
    if (mode & 1)
    {
        MasterServerChannel masterServer;
        client.NewSessionKey();
        MessageBuffer key;
        key.bitPacked = true;
        client.AppendSessionKey(key);
        key.position = 0;
        key.bitPosition = 0;
        if (!masterServer.ReadKey(key, true))
            std::abort();
        MessageBuffer body;
        body.bitPacked = true;
        body.data.assign(data + 2, data + size);
        body.bitCount = int(body.data.size()) * 8;
        message.WriteUInt(type, 4);
        if (type == kMsLoginAnswer)
            message.WriteInt(0);
        masterServer.Seal(body, message);
    }
    else
    {
        message.data.assign(data + 1, data + size);
        message.bitCount = int(message.data.size()) * 8;
    }
    client.HandleMessage(client.m_masterServerAddress, message);
    if (listed > kMaxListedServers)
        std::abort();
    for (const std::string& name : client.m_zoneServerNames)
        if (!MasterServerClient::IsSafeZoneText(name, kMaxZoneServerNameBytes) && name != kDefaultMasterServerHost)
            std::abort();
    return 0;
}
