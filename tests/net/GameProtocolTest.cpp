/*
 * Pins the byte layout of the network messages and proves that each one reads back to what was
 * written. Samples() supplies pairs of a writer and a checker, WriteForLink turns a sample into
 * the bytes one kind of link would carry, and the first test compares those bytes with a stored
 * hex file before handing them to the checker. Records inside the messages come from
 * SampleRecords, whose fixed values the checkers expect. The second test covers the optional
 * reason text that may follow a Disconnect.
 */
#include "net/GameProtocol.h"

#include "core/DeltaRecord.h"
#include "net/NetworkSystem.h"
#include "support/NetTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

namespace
{
// Small stand-ins for the game's records, each a few typed fields, so the messages around them can be
// checked field by field.
struct SampleRecords : ProtocolRecords
{
    // Each Write here has a Read that takes the same types in the same order. Change one and the
    // other must follow, or every value after it in the message is read from the wrong place.
    void WriteTemplateRecords(MessageBuffer& m) override { m.WriteInt(1234), m.WriteString("template"); }
    void ReadTemplateRecords(NetReader& r) override { templateValue = r.Int(), templateName = r.String(); }
    bool HasCovenantRecord() const override { return hasCovenant; }
    void WriteCovenantRecord(MessageBuffer& m) override { m.WriteString("Red Hand"), m.WriteInt(7); }
    void ReadCovenantRecord(NetReader& r, bool use) override
    {
        // Both values are taken from the reader even when use is false, because the data behind
        // this record can only be found once it has been read past.
        std::string name = r.String();
        int level = r.Int();
        if (use)
            covenantName = name, covenantLevel = level;
        // Counted whether or not the record is used, so a test can tell a record that was absent
        // from one that was read and dropped.
        ++covenantReads;
    }
    void WriteCharacterRecord(MessageBuffer& m) override { m.WriteString("Hero"), m.WriteFloat(2.5f); }
    void ReadCharacterRecord(NetReader& r) override { characterName = r.String(), characterValue = r.Float(); }
    void WritePlayerList(MessageBuffer& m) override { m.WriteInt(2); }
    void ReadPlayerList(NetReader& r) override { playerCount = r.Int(); }
    void WriteGameState(MessageBuffer& m) override { m.WriteInt(-40000); }
    void ReadGameState(NetReader& r) override { gameState = r.Int(); }
    void WriteEntityRecords(MessageBuffer& m) override
    {
        // A low and a high index, both of kind 7. The value is three times the index, so entity 5
        // carries 15 and entity 4000 carries 12000, and a value landing on the wrong entity shows
        // up.
        for (int index : {5, 4000})
        {
            WriteEntityRecordHeader(m, index, 7);
            m.WriteInt(index * 3);
        }
    }
    void ReadEntityRecord(NetReader& r, int index, int kind) override
    {
        entities[index] = {kind, r.Int()};
    }
    // Shares the flag with HasCovenantRecord, so clearing hasCovenant removes both the covenant
    // record and the player's covenant part.
    bool HasPlayerCovenantRecord() const override { return hasCovenant; }
    void WritePlayerCovenant(MessageBuffer& m) override { m.WriteBool(true); }
    void ReadPlayerCovenant(NetReader& r) override { playerCovenantFlag = r.Bool(); }
    void WriteOwnPlayer(MessageBuffer& m) override { m.WriteFloat(0.75f); }
    void ReadOwnPlayer(NetReader& r) override { ownPlayer = r.Float(); }

    bool hasCovenant = true;
    int templateValue = 0;
    std::string templateName;
    std::string covenantName;
    int covenantLevel = 0;
    int covenantReads = 0;
    std::string characterName;
    float characterValue = 0;
    int playerCount = 0;
    int gameState = 0;
    std::map<int, std::pair<int, int>> entities;
    bool playerCovenantFlag = false;
    float ownPlayer = 0;
};

// Serves two purposes: it is the id written inside the messages and the key that scrambles them on
// a network link.
constexpr uint32_t kConnectionId = 0x9e3779b9u;

// Every field has a different value, so two fields swapped between writer and reader cannot
// compare equal by chance.
WorldDescription SampleWorld()
{
    WorldDescription w;
    w.worldSizeEntryId = 3;
    w.worldSeed = 123456789u;
    w.secondSeed = 42;
    w.worldName = "Ashen Vale";
    w.extraDifficultyLevels = 2;
    w.secretLevelSeed = 99999u;
    w.worldDifficultyLevel = 1;
    w.generationOption = 5;
    return w;
}

// The first command holds quotes and $$ marks, so text that needs exact copying passes through
// every message that carries commands.
std::vector<SequencedCommand> SampleCommands()
{
    return {{10, "msg 4 \"$$Hello$$\" 1 0 -1 -1"}, {11, "warp 3 10.5 20.0"}};
}

ClientData SampleClientData()
{
    ClientData d;
    d.acknowledgement = 41;
    // Above 65535, so a sequence cut to 16 bits would come back as 4464 and fail the comparison.
    d.sequence = 70000;
    d.input = {2, 10.5f, -3.25f, 2, 11.0f, -3.0f, 5.0f, -90.0f, 32, 3, true, false};
    d.commands = SampleCommands();
    return d;
}

ServerData SampleServerData()
{
    ServerData d;
    d.acknowledgement = 69999;
    d.sequence = 42;
    d.commands = SampleCommands();
    d.removedEntities = {1, 17, 3999};
    d.soundEvents = {{4, 120, 2, 1.5f, 2.0f, 0.5f}};
    return d;
}

// One sample message: how it is written for a link, and how it is read back and compared.
struct Sample
{
    // Also the key of the golden bytes, with ".local" or ".network" added. The fixture is split at
    // whitespace, so a name must be unique and hold no spaces.
    std::string name;
    int type;
    std::function<void(MessageBuffer&, bool local)> write;
    std::function<void(NetReader&, bool local)> check;
};

// Order matters only for the regenerated file, which lists the samples as they are pushed here.
// Adding a message type means adding a sample, since the main test compares the number of types it
// saw with kMessageTypeCount.
std::vector<Sample> Samples()
{
    std::vector<Sample> s;
    s.push_back({"FindServer", kMsgFindServer, [](MessageBuffer& m, bool) { WriteFindServer(m); },
                 [](NetReader& r, bool) { EXPECT_EQ(ReadFindServer(r), kFindServerValue); }});
    // Both directions pass null as the record to work against, and they have to agree on that. The
    // DeltaRecord each call returns belongs to the caller, so it is deleted on the spot.
    s.push_back({"ClientData", kMsgClientData,
                 [](MessageBuffer& m, bool) { DeltaRecord::Delete(WriteClientData(m, SampleClientData(), nullptr)); },
                 [](NetReader& r, bool) {
                     ClientData d;
                     DeltaRecord::Delete(ReadClientData(r, d, nullptr));
                     EXPECT_EQ(d, SampleClientData());
                 }});
    const FindServerResponse response{"Lifestone server", 2, 4, true, 7};
    s.push_back({"FindServerResponse", kMsgFindServerResponse,
                 [response](MessageBuffer& m, bool) { WriteFindServerResponse(m, response); },
                 [response](NetReader& r, bool) {
                     FindServerResponse got;
                     ReadFindServerResponse(r, got);
                     EXPECT_EQ(got, response);
                 }});
    s.push_back({"ServerData", kMsgServerData,
                 [](MessageBuffer& m, bool local) {
                     SampleRecords records;
                     WriteServerData(m, SampleServerData(), records, local);
                 },
                 [](NetReader& r, bool local) {
                     // Reading fills a fresh SampleRecords, so the values checked below can only
                     // have come from the message. The local flag must be the one used for
                     // writing, because the two links encode server data differently.
                     SampleRecords records;
                     ServerData got;
                     ReadServerData(r, got, records, local);
                     EXPECT_EQ(got, SampleServerData());
                     EXPECT_EQ(records.playerCount, 2);
                     EXPECT_EQ(records.gameState, -40000);
                     EXPECT_EQ(records.entities, (std::map<int, std::pair<int, int>>{{5, {7, 15}}, {4000, {7, 12000}}}));
                     EXPECT_TRUE(records.playerCovenantFlag);
                     EXPECT_EQ(records.ownPlayer, 0.75f);
                 }});
    const JoinRequest join{kProtocolId, "Hero", 8000, true, "open sesame"};
    s.push_back({"Join", kMsgJoin, [join](MessageBuffer& m, bool) { WriteJoin(m, join); },
                 [join](NetReader& r, bool) {
                     JoinRequest got;
                     ReadJoin(r, got);
                     EXPECT_EQ(got, join);
                 }});
    s.push_back({"JoinResponse", kMsgJoinResponse,
                 [](MessageBuffer& m, bool) {
                     SampleRecords records;
                     WriteJoinResponse(m, {kJoinAccepted, kConnectionId, {}}, records);
                 },
                 [](NetReader& r, bool) {
                     SampleRecords records;
                     JoinResponse got;
                     ReadJoinResponse(r, got, records);
                     EXPECT_EQ(got, (JoinResponse{kJoinAccepted, kConnectionId, {}}));
                     EXPECT_EQ(records.templateValue, 1234);
                     EXPECT_EQ(records.templateName, "template");
                 }});
    // Shares its message type with JoinResponse but takes the other branch: a challenge text
    // instead of an accepted connection. The plain ProtocolRecords base is enough here, as no
    // template values are expected back.
    s.push_back({"JoinChallenge", kMsgJoinResponse,
                 [](MessageBuffer& m, bool) {
                     ProtocolRecords none;
                     WriteJoinResponse(m, {kJoinChallenge, 0, "00ff"}, none);
                 },
                 [](NetReader& r, bool) {
                     ProtocolRecords none;
                     JoinResponse got;
                     ReadJoinResponse(r, got, none);
                     EXPECT_EQ(got, (JoinResponse{kJoinChallenge, 0, "00ff"}));
                 }});
    // These types share one layout that carries just the connection id. The writer captures type
    // by value because it runs long after this loop has ended.
    for (int type : {kMsgReadyToConnect, kMsgDisconnect, kMsgAlive, kMsgLeaveGame, kMsgReadyToPlay})
    {
        s.push_back({MessageTypeName(type), type,
                     [type](MessageBuffer& m, bool) { WriteShortMessage(m, type, kConnectionId); },
                     [](NetReader& r, bool) { EXPECT_EQ(ReadShortMessage(r), kConnectionId); }});
    }
    s.push_back({"DisconnectWithReason", kMsgDisconnect,
                 [](MessageBuffer& m, bool) { WriteDisconnect(m, kConnectionId, "no free start cell"); },
                 [](NetReader& r, bool) {
                     std::string reason;
                     EXPECT_EQ(ReadDisconnect(r, reason), kConnectionId);
                     EXPECT_EQ(reason, "no free start cell");
                 }});
    for (int type : {kMsgReadyToConnectResponse, kMsgNewWorld})
    {
        s.push_back({MessageTypeName(type), type,
                     [type](MessageBuffer& m, bool) { WriteWorldMessage(m, type, SampleWorld()); },
                     [type](NetReader& r, bool) {
                         WorldDescription got;
                         ReadWorldMessage(r, type, got);
                         WorldDescription want = SampleWorld();
                         // The secret level seed arrives with kMsgNewWorld but not with
                         // kMsgReadyToConnectResponse, where the reader leaves it at 0.
                         // SampleWorld sets 99999, so sending it by mistake would fail here.
                         if (type == kMsgReadyToConnectResponse)
                             want.secretLevelSeed = 0;
                         EXPECT_EQ(got, want);
                     }});
    }
    // The covenant record is optional in a Connect. Without it the reader must not call
    // ReadCovenantRecord at all, and the character record behind it must still be found.
    for (bool covenant : {true, false})
    {
        s.push_back({covenant ? "ConnectWithCovenant" : "Connect", kMsgConnect,
                     [covenant](MessageBuffer& m, bool) {
                         SampleRecords records;
                         records.hasCovenant = covenant;
                         WriteConnect(m, records);
                     },
                     [covenant](NetReader& r, bool) {
                         SampleRecords records;
                         ReadConnect(r, records, true);
                         EXPECT_EQ(records.covenantReads, covenant ? 1 : 0);
                         EXPECT_EQ(records.covenantName, covenant ? "Red Hand" : "");
                         EXPECT_EQ(records.characterName, "Hero");
                         EXPECT_EQ(records.characterValue, 2.5f);
                     }});
    }
    const ConnectResponse connect{43, 2, SampleWorld(), SampleCommands()};
    s.push_back({"ConnectResponse", kMsgConnectResponse,
                 [connect](MessageBuffer& m, bool) { WriteConnectResponse(m, connect); },
                 [connect](NetReader& r, bool) {
                     ConnectResponse got;
                     ReadConnectResponse(r, got);
                     // Compared whole, secret level seed included, so this message carries the
                     // full world description.
                     EXPECT_EQ(got, connect);
                 }});
    s.push_back({"OutOfGameClientData", kMsgOutOfGameClientData,
                 [](MessageBuffer& m, bool) { WriteClientData(m, SampleClientData(), nullptr, true); },
                 [](NetReader& r, bool) {
                     ClientData got;
                     ReadClientData(r, got, nullptr, true);
                     ClientData want = SampleClientData();
                     // The final true argument selects the out-of-game form, which leaves the
                     // input out. The reader gives back default input, while sequence,
                     // acknowledgement and commands survive.
                     want.input = {};
                     EXPECT_EQ(got, want);
                 }});
    s.push_back({"OutOfGameServerData", kMsgOutOfGameServerData,
                 [](MessageBuffer& m, bool) {
                     SampleRecords records;
                     WriteOutOfGameServerData(m, SampleServerData(), records);
                 },
                 [](NetReader& r, bool) {
                     SampleRecords records;
                     ServerData got;
                     ReadOutOfGameServerData(r, got, records);
                     // Only the commands, the sequence and the player list are checked, so this
                     // test makes no promise about the other ServerData fields in this form.
                     EXPECT_EQ(got.commands, SampleCommands());
                     EXPECT_EQ(got.sequence, 42);
                     EXPECT_EQ(records.playerCount, 2);
                 }});
    s.push_back({"Fragment", kMsgFragment,
                 [](MessageBuffer& m, bool) {
                     BeginMessage(m, kMsgFragment);
                     // The header is written by hand with explicit widths of 16, 24 and 16 bits.
                     // The checker must use the same widths, and it stops there, leaving the two
                     // bytes that follow unread.
                     m.WriteInt(3, 16), m.WriteInt(1300, 24), m.WriteInt(2, 16);
                     m.WriteUInt(0xAB, 8), m.WriteUInt(0xCD, 8);
                 },
                 [](NetReader& r, bool) {
                     EXPECT_EQ(r.Int(16), 3);
                     EXPECT_EQ(r.Int(24), 1300);
                     EXPECT_EQ(r.Int(16), 2);
                 }});
    const std::vector<unsigned char> body{1, 2, 3, 250};
    s.push_back({"AssistedJoin", kMsgAssistedJoin, [body](MessageBuffer& m, bool) { WriteAssistedJoin(m, body); },
                 [body](NetReader& r, bool) {
                     std::vector<unsigned char> got;
                     ReadAssistedJoin(r, got);
                     EXPECT_EQ(got, body);
                 }});
    s.push_back({"JoinInvite", kMsgJoinInvite, [](MessageBuffer& m, bool) { BeginMessage(m, kMsgJoinInvite); },
                 [](NetReader& r, bool) { EXPECT_EQ(r.Buffer().RemainingBits(), 0); }});
    // The one sample whose checker expects a plain number back from a notice about the login, here
    // 123456.
    s.push_back({"NotLoggedIntoMasterServer", kMsgNotLoggedIntoMasterServer,
                 [](MessageBuffer& m, bool) { WriteNotLoggedIn(m, 123456); },
                 [](NetReader& r, bool) { EXPECT_EQ(ReadNotLoggedIn(r), 123456); }});
    return s;
}

// Writes two lowercase digits per byte, high half first: 0xAB becomes "ab" and 250 becomes "fa".
// The fixture must use the same form, as the comparison is between texts.
std::string Hex(const std::vector<unsigned char>& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes)
        out += digits[b >> 4], out += digits[b & 15];
    return out;
}

// The directory comes from the build as a string literal, which the compiler joins with the path
// after it.
const char* kFixture = LIFESTONE_FIXTURES_DIR "/net/messages.hex";

// Both links: the local one (in-process, never scrambled, server data in byte mode) and a network one
// (scrambled types keyed by the connection id).
std::vector<unsigned char> WriteForLink(const Sample& sample, bool local)
{
    WireNetworkSystem net;
    net.m_localOnly = false;
    NetAddress peer = NetworkSystem::AddressFromText("127.0.0.1", kClientPort);
    // The family alone turns the address into an in-process peer, and that is what exempts the
    // message from scrambling.
    if (local)
        peer.family = kNetFamilyLoopback;
    MessageBuffer m;
    sample.write(m, local);
    // Done after the whole message is written, since scrambling works on the finished bytes. The
    // network object is asked which types need it, so the test follows the same rule as the game.
    if (net.IsScrambledMessageType(sample.type, peer))
        m.Scramble(kConnectionId);
    return m.data;
}
} // namespace

TEST(GameProtocolTest, EveryMessageMatchesItsGoldenBytesAndReadsBackFieldEqual)
{
    std::map<std::string, std::string> golden;
    {
        std::ifstream in(kFixture);
        std::string name, hex;
        // One pair of name and hex text per line. If the file cannot be opened the map stays
        // empty, and each comparison below then fails against an empty string instead of being
        // skipped.
        while (in >> name >> hex)
            golden[name] = hex;
    }
    // Only the presence of the variable counts, so even an empty value or "0" turns regeneration
    // on.
    const bool regenerate = std::getenv("LIFESTONE_REGENERATE_FIXTURES") != nullptr;
    std::ostringstream fresh;
    std::set<int> typesSeen;
    for (const Sample& sample : Samples())
    {
        for (bool local : {true, false})
        {
            const std::string key = sample.name + (local ? ".local" : ".network");
            std::vector<unsigned char> bytes = WriteForLink(sample, local);
            fresh << key << " " << Hex(bytes) << "\n";
            if (!regenerate)
            {
                EXPECT_EQ(Hex(bytes), golden[key]) << key;
            }
            MessageBuffer m;
            m.data = bytes;
            // The type is read before the scrambling is undone, so it has to stay legible in a
            // scrambled message. A wrong type ends the test here, before any fixture is rewritten.
            ASSERT_EQ(ReadMessageType(m), sample.type) << key;
            // Scrambling a second time with the same key restores the original bytes. A local
            // message always equals its own rewrite and is left alone, while a network one differs
            // and is turned back. This relies on the writers giving the same bytes on every call.
            if (WriteForLink(sample, true) != bytes)
                m.Scramble(kConnectionId);
            NetReader reader(m);
            sample.check(reader, local);
            EXPECT_TRUE(reader.ok()) << key;
            typesSeen.insert(sample.type);
        }
    }
    // A set, so JoinResponse and JoinChallenge count once. A message type without a sample leaves
    // the count short.
    EXPECT_EQ(int(typesSeen.size()), kMessageTypeCount);
    // The reading checks above still run while regenerating; only the golden comparison is
    // skipped.
    if (regenerate)
        std::ofstream(kFixture) << fresh.str();
}

// The reason of a refusing Disconnect goes to the user's log: it is cut to one short line with its
// control characters blanked, and one that cannot be read leaves the Disconnect itself standing.
TEST(GameProtocolTest, ADisconnectsReasonIsReadAsOneBoundedLineOrNotAtAll)
{
    const std::string longReason(kMaxDisconnectReasonLength + 50, 'x');
    struct Case
    {
        const char* name;
        std::function<void(MessageBuffer&)> write;
        std::string reason;
    };
    // In the control character case the newline and the escape byte each become one space, so the
    // text keeps its length and "full" is followed by two spaces.
    const Case cases[] = {
        {"plain", [](MessageBuffer& m) { WriteShortMessage(m, kMsgDisconnect, kConnectionId); }, ""},
        {"empty reason", [](MessageBuffer& m) { WriteDisconnect(m, kConnectionId, ""); }, ""},
        {"control characters", [](MessageBuffer& m) { WriteDisconnect(m, kConnectionId, "full\n\x1b[31mred"); },
         "full  [31mred"},
        {"too long",
         [&](MessageBuffer& m) {
             // Put together from a short message and a string, so all of the text, 50 characters
             // over the limit, reaches the reader, which must do the cutting itself.
             WriteShortMessage(m, kMsgDisconnect, kConnectionId);
             m.WriteString(longReason);
         },
         longReason.substr(0, kMaxDisconnectReasonLength)},
        {"no terminator",
         [](MessageBuffer& m) {
             WriteShortMessage(m, kMsgDisconnect, kConnectionId);
             // Three characters and no closing zero. The reader finds no end to the text, so it
             // reports no reason, yet the connection id before it still counts.
             for (char c : std::string("cut"))
                 m.WriteUInt(uint32_t(c), 8);
         },
         ""},
    };
    for (const Case& c : cases)
    {
        MessageBuffer m;
        c.write(m);
        ASSERT_EQ(ReadMessageType(m), kMsgDisconnect) << c.name;
        NetReader reader(m);
        // Filled beforehand to show that ReadDisconnect overwrites the text even when the message
        // has no reason to give.
        std::string reason = "stale";
        EXPECT_EQ(ReadDisconnect(reader, reason), kConnectionId) << c.name;
        EXPECT_TRUE(reader.ok()) << c.name;
        EXPECT_EQ(reason, c.reason) << c.name;
    }
}
