// libFuzzer target: the fragment reassembly and every game-protocol reader over arbitrary datagrams.
// The input is a list of datagrams, each behind a 16-bit length: fragments go to one reassembly buffer
// (a completed message is read too), other types to their readers, on both links.
#include "core/DeltaRecord.h"
#include "core/FragmentBuffer.h"
#include "net/GameProtocol.h"
#include "net/NetworkSystem.h"

#include <cstdint>
#include <cstring>

namespace
{
// Cuts one input into datagrams and feeds them to the protocol readers, with the platform hooks
// overridden to do nothing. Fragments collect in a FragmentBuffer through HandleFragment, and a
// message that completes there goes to ReadOne. Other datagrams go straight to ReadOne, once per
// value of local. ReadOne picks a reader by message type and drops what it decoded. The network
// object and the buffer live for one input, so fragments can join across its datagrams but not
// across inputs.
class FuzzNetworkSystem : public NetworkSystem
{
public:
    bool StartPlatform() override { return true; }
    void StopPlatform() override {}
    void CloseSocket(NetSocket&) override {}
};

// Records that read a few fields each, so the readers around them meet every kind of field.
struct FuzzRecords : ProtocolRecords
{
    void ReadTemplateRecords(NetReader& r) override { r.Int(), r.String(); }
    void ReadCovenantRecord(NetReader& r, bool) override { r.String(), r.Int(); }
    void ReadCharacterRecord(NetReader& r) override { r.String(), r.Float(); }
    void ReadPlayerList(NetReader& r) override { r.Int(); }
    void ReadGameState(NetReader& r) override { r.Bool(); }
    void ReadEntityRecord(NetReader& r, int, int) override { r.Int(); }
    bool HasPlayerCovenantRecord() const override { return true; }
    void ReadPlayerCovenant(NetReader& r) override { r.Bool(); }
    void ReadOwnPlayer(NetReader& r) override { r.Float(); }
};

// The type has to be read first, since it selects the reader for the rest of the message. Only
// kMsgServerData and kMsgConnect use local.
void ReadOne(MessageBuffer& message, bool local)
{
    const int type = ReadMessageType(message);
    NetReader reader(message);
    FuzzRecords records;
    switch (type)
    {
    case kMsgFindServer: ReadFindServer(reader); break;
    case kMsgClientData:
    case kMsgOutOfGameClientData:
    {
        ClientData data;
        // ReadClientData hands back a delta record, which is released here so that it does not
        // pile up over many inputs.
        DeltaRecord::Delete(ReadClientData(reader, data, nullptr, type == kMsgOutOfGameClientData));
        break;
    }
    case kMsgFindServerResponse:
    {
        FindServerResponse response;
        ReadFindServerResponse(reader, response);
        break;
    }
    case kMsgServerData:
    {
        ServerData data;
        ReadServerData(reader, data, records, local);
        break;
    }
    case kMsgOutOfGameServerData:
    {
        ServerData data;
        ReadOutOfGameServerData(reader, data, records);
        break;
    }
    case kMsgJoin:
    {
        JoinRequest join;
        ReadJoin(reader, join);
        break;
    }
    case kMsgJoinResponse:
    {
        JoinResponse response;
        ReadJoinResponse(reader, response, records);
        break;
    }
    case kMsgReadyToConnectResponse:
    case kMsgNewWorld:
    {
        WorldDescription world;
        ReadWorldMessage(reader, type, world);
        break;
    }
    case kMsgConnect: ReadConnect(reader, records, local); break;
    case kMsgConnectResponse:
    {
        ConnectResponse response;
        ReadConnectResponse(reader, response);
        break;
    }
    case kMsgAssistedJoin:
    {
        std::vector<unsigned char> body;
        ReadAssistedJoin(reader, body);
        break;
    }
    case kMsgNotLoggedIntoMasterServer: ReadNotLoggedIn(reader); break;
    case kMsgDisconnect:
    {
        std::string reason;
        ReadDisconnect(reader, reason);
        break;
    }
    // Also takes a reassembled message that is itself typed kMsgFragment, so reassembly never
    // nests.
    default: ReadShortMessage(reader); break;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzNetworkSystem net;
    FragmentBuffer buffer;
    size_t at = 0;
    while (at + 2 <= size)
    {
        // The length is low byte first and is cut to what remains: with size 5 and a prefix of 05
        // 00, min(3, 5) gives 3. The loop condition keeps the subtraction from wrapping. A length
        // of 0 makes an empty datagram, and the loop still moves on by the two prefix bytes.
        const size_t length = std::min<size_t>(size - at - 2, size_t(data[at]) | size_t(data[at + 1]) << 8);
        at += 2;
        MessageBuffer datagram;
        datagram.data.assign(data + at, data + at + length);
        at += length;
        if (ReadMessageType(datagram) == kMsgFragment)
        {
            net.HandleFragment(buffer, datagram);
            if (buffer.complete)
            {
                ReadOne(buffer.message, false);
                // Empties the buffer so that later fragments start a new message.
                buffer.Reset();
            }
            continue;
        }
        for (bool local : {false, true})
        {
            // Only the bytes are copied, so each pass starts with fresh read state, whatever the
            // type check did to the datagram's.
            MessageBuffer copy;
            copy.data = datagram.data;
            ReadOne(copy, local);
        }
    }
    return 0;
}
