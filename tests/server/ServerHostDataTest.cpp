// The server host's clock, its data rates and the ServerData it writes for each client: baselines,
// relevance, removal notices, the player list, sound events, shared handles and the host commands.
#include "server/ServerTestSupport.h"

#include "core/CommandSystem.h"
#include "core/DeltaRecord.h"
#include "net/ClientConnection.h"
#include "server/player/Player.h"
#include "support/NetTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using servertest::ScopedServer;

namespace
{
// An entity whose record is its position and health, as a replicated entity writes its common part.
class MovingEntity : public Entity
{
public:
    int GetReplicatedKind() const override { return ReplicatedKind::Actor; }
    void WriteNet(MessageBuffer& buffer, Player*) override
    {
        buffer.WriteInt(position.cell, 32, true);
        buffer.WriteFloat(position.x, true);
        buffer.WriteFloat(position.y, true);
        buffer.WriteInt(health, 32, true);
    }
};

// The client's own character, not sent: the reader here knows MovingEntity records only.
struct UnsentPlayer : Player
{
    int GetReplicatedKind() const override { return -1; }
};

struct EntityState
{
    int cell = 0;
    float x = 0.0f;
    float y = 0.0f;
    int health = 0;
};

// The client's end: reads MovingEntity records against its own baselines, as a game client does.
struct ReadingRecords : ProtocolRecords
{
    void OnRemovedEntities(const std::vector<int>& indices) override
    {
        for (int index : indices)
        {
            removed.push_back(index);
            baselines.Remove(BaselineStore::kAnyKind, index);
            states.erase(index);
        }
    }
    void ReadEntityRecord(NetReader& reader, int index, int kind) override
    {
        MessageBuffer& m = reader.Buffer();
        m.BeginDeltaRead(baselines.Find(kind, index));
        EntityState state;
        state.cell = reader.Int();
        state.x = reader.Float();
        state.y = reader.Float();
        state.health = reader.Int();
        baselines.Store(m.EndDeltaRead(), kind, index);
        states[index] = state;
        read.push_back(index);
    }
    BaselineStore baselines;
    std::map<int, EntityState> states;
    std::vector<int> read;    // entity records of the last messages
    std::vector<int> removed; // removal notices taken
};

// A game with a player whose remote client record the test drives, and that client's connection,
// which reads every ServerData the host sends it.
struct DataLink : NetEnvironment
{
    DataLink()
    {
        net.m_localOnly = false;
        net.Start();
        net.OpenSocket(server.host.m_socket, NetworkSystem::AddressFromText("127.0.0.1", kServerPort));
        server.host.Init();
        server.host.OpenSocket(true);
        server.host.m_gameRunning = true;
        // The reader below knows entity records only: the game state stays out.
        server.host.writeGameState = [](MessageBuffer&, Player*) {};
        g_gameData->EntitySendDistX = 80.0f;
        g_gameData->EntitySendDistY = 80.0f;
        player = new UnsentPlayer;
        player->position = WorldPos2(0, 100.0f, 100.0f);
        server.game->AddEntity(player, 0, false);
        ServerClient record;
        record.address = NetworkSystem::AddressFromText("127.0.0.1", kClientPort);
        record.state = kServerClientPlaying;
        record.name = "Ann";
        record.hasPlayer = true;
        record.playerId = player->entityId;
        record.dataRate = 10000;
        server.host.clients.push_back(std::move(record));
        client.m_server = NetworkSystem::AddressFromText("127.0.0.1", kServerPort);
        client.m_state = kClientInGame;
        client.m_connected = true;
        client.m_records = &records;
        client.m_connectionId = Record().connectionId;
        net.OpenSocket(client.m_socket, NetworkSystem::AddressFromText("127.0.0.1", kClientPort));
    }
    ServerClient& Record() { return server.host.clients.front(); }
    MovingEntity* Add(float x, float y)
    {
        auto* entity = new MovingEntity;
        entity->position = WorldPos2(0, x, y);
        entity->health = 7;
        server.game->AddEntity(entity, 0, false);
        return entity;
    }
    // One ServerData now; the client reads it and (when asked) acknowledges it. Returns its size.
    int Send(bool acknowledge = true)
    {
        records.read.clear();
        Record().sendTimer = 0.0f;
        const size_t before = net.sent.size();
        server.host.SendServerData(Record());
        int size = 0;
        for (size_t i = before; i < net.sent.size(); ++i)
            size += int(net.sent[i].bytes.size());
        client.ReceiveMessages();
        if (acknowledge)
            Record().OnAck(client.m_received.lastReceived);
        return size;
    }

    ScopedServer server;
    Player* player = nullptr;
    ClientConnection client;
    ReadingRecords records;
};
} // namespace

TEST(ServerHostDataTest, TheClockTakesWholeTicksAndDropsWhatIsOverTheCap)
{
    struct Case
    {
        std::vector<uint32_t> frames;
        uint32_t ticks;
        uint32_t waiting;
    };
    const Case cases[] = {
        {{50}, 0, 50},                // exactly one tick waits for more time
        {{51}, 1, 1},
        {{16, 16, 16}, 0, 48},
        {{16, 16, 16, 16}, 1, 14},
        {{1000}, 5, 50},              // 250 ms run, 700 ms are lost, a tick's worth waits
        {{1000, 40}, 6, 40},
    };
    for (const Case& c : cases)
    {
        ServerHost host;
        host.m_gameRunning = true;
        for (uint32_t frame : c.frames)
        {
            host.AccumulateTime(frame, false);
            host.Update(float(frame) / 1000.0f);
        }
        EXPECT_EQ(host.m_tickCount, c.ticks) << c.frames.size() << " frames, first " << c.frames[0];
        EXPECT_EQ(host.m_accumulatedMilliseconds, c.waiting) << c.frames[0];
        EXPECT_EQ(host.m_gameTimeMilliseconds, c.ticks * kServerTickMilliseconds);
    }
    ServerHost paused;
    paused.m_gameRunning = true;
    paused.AccumulateTime(500, true);
    paused.Update(0.5f);
    EXPECT_EQ(paused.m_tickCount, 0u);
    EXPECT_EQ(paused.m_accumulatedMilliseconds, 0u);
}

TEST(ServerHostDataTest, DataRatesAreClampedSlowedForNewAndBackedUpLinksAndPaceTheServerData)
{
    NetEnvironment env;
    env.net.m_localOnly = false;
    ServerHost host;
    host.Init();
    struct Case
    {
        int asked;
        int acknowledged;
        int sequence;
        int rate;
    };
    const Case cases[] = {
        {200000, 10, 11, 10000}, // the server's limit
        {500, 10, 11, 1000},     // the floor
        {8000, 4, 5, 4000},      // before sequence 5 is acknowledged
        {10000, 10, 35, 5000},   // 25 unacknowledged: halved
        {10000, 10, 50, 2500},   // 40: quartered
    };
    ServerClient record;
    record.address = NetworkSystem::AddressFromText("10.0.0.2", kClientPort);
    for (const Case& c : cases)
    {
        record.dataRate = c.asked;
        record.lastAcknowledged = c.acknowledged;
        record.sequence = c.sequence;
        EXPECT_EQ(host.AllowedDataRate(record), c.rate) << c.asked << " " << c.sequence;
    }
    record.dataRate = 10000;
    record.lastAcknowledged = 10;
    record.sequence = 35;
    host.UpdateDataRate(record, 1000);
    EXPECT_FLOAT_EQ(record.sendTimer, 1028.0f / 5000.0f);
    host.UpdateDataRate(record, 10);
    EXPECT_FLOAT_EQ(record.sendTimer, kMinServerDataInterval);
    record.address.family = kNetFamilyLoopback; // a local client: always 0.05 s
    host.UpdateDataRate(record, 100000);
    EXPECT_FLOAT_EQ(record.sendTimer, kMinServerDataInterval);

    // "dataRate 500" from the client sets 500, and the rate stays at the floor.
    record.address.family = kNetFamilyInternet;
    record.sequence = 11;
    env.commands.Execute("dataRate 500", &record, nullptr, true, true, true);
    EXPECT_EQ(record.dataRate, 500);
    EXPECT_EQ(host.AllowedDataRate(record), kMinDataRate);
    env.commands.Execute("lowBand 1", &record, nullptr, true, true, true);
    EXPECT_TRUE(record.lowBandwidth);
}

TEST(ServerHostDataTest, AClientGetsAboutItsRateAndAStaticWorldCostsNoEntityBytesOnceAcknowledged)
{
    DataLink link;
    link.Record().dataRate = 2000;
    std::vector<MovingEntity*> movers;
    for (int i = 0; i < 30; ++i)
        movers.push_back(link.Add(100.0f + float(i), 110.0f));
    // Everything moves every frame: the rate alone decides how often a ServerData goes.
    double bytes = 0.0;
    double seconds = 0.0;
    for (int frame = 0; frame < 600; ++frame)
    {
        for (MovingEntity* mover : movers)
            mover->SetPosition(WorldPos2(0, mover->position.x, 110.0f + float(frame % 50)));
        const size_t before = link.net.sent.size();
        link.server.host.SendServerData(link.Record(), 0.016f);
        for (size_t i = before; i < link.net.sent.size(); ++i)
            bytes += double(link.net.sent[i].bytes.size() + size_t(kDatagramOverheadBytes));
        link.client.ReceiveMessages();
        link.Record().OnAck(link.client.m_received.lastReceived);
        if (frame >= 100)
            seconds += 0.016;
        if (frame == 99)
            bytes = 0.0; // past the slow start
    }
    EXPECT_NEAR(bytes / seconds, 2000.0, 300.0);

    // A static world: once the records are acknowledged, nothing of the entities goes again.
    link.Record().commands.Clear();
    link.Send();
    link.Send();
    const int quiet = link.Send();
    EXPECT_TRUE(link.records.read.empty());
    EXPECT_EQ(link.Send(), quiet);
    EXPECT_EQ(link.records.states.size(), 30u);
}

TEST(ServerHostDataTest, EntitiesLeaveAndComeBackWithOneNoticeAndAFreshRecord)
{
    DataLink link;
    MovingEntity* near = link.Add(110.0f, 110.0f);
    MovingEntity* far = link.Add(300.0f, 100.0f); // beyond the send box of 80
    link.Send();
    EXPECT_EQ(link.records.states.count(near->entityId), 1u);
    EXPECT_EQ(link.records.states.count(far->entityId), 0u);
    link.Send();
    EXPECT_TRUE(link.records.read.empty()); // unchanged: no bytes

    // It walks out: one notice, repeated until a message carrying it is acknowledged.
    near->SetPosition(WorldPos2(0, 250.0f, 100.0f));
    link.Send(false);
    link.Send(false);
    EXPECT_EQ(link.records.removed, (std::vector<int>{near->entityId, near->entityId}));
    EXPECT_EQ(link.Record().removalNotices.size(), 1u);
    // It comes back while the notice is pending: written in full against the template, and read so.
    near->SetPosition(WorldPos2(0, 120.0f, 105.0f));
    near->health = 3;
    link.Send(false);
    EXPECT_EQ(link.records.states[near->entityId].x, 120.0f);
    link.Send(false); // the notice again, then the record again against the template
    EXPECT_EQ(link.records.states[near->entityId].health, 3);
    link.Send(true);
    link.Send(true);
    EXPECT_TRUE(link.Record().removalNotices.empty());
    EXPECT_EQ(link.records.states[near->entityId].y, 105.0f);

    // Removed from the game: told to the client that had it.
    link.records.removed.clear();
    const int id = near->entityId;
    link.server.game->DeleteEntity(near, true);
    link.Send();
    EXPECT_EQ(link.records.removed, std::vector<int>{id});
}

// A local link gets whole records and nothing is written against a baseline, yet the client still
// hears of an entity that walks out of its view or leaves the game.
TEST(ServerHostDataTest, ALocalLinkIsToldOfEntitiesThatLeaveItsViewOrTheGame)
{
    DataLink link;
    link.net.m_localOnly = true; // byte mode
    MovingEntity* walker = link.Add(110.0f, 110.0f);
    MovingEntity* doomed = link.Add(120.0f, 100.0f);
    auto notices = [&] {
        link.Record().sendTimer = 0.0f;
        link.server.host.SendServerData(link.Record());
        std::vector<int> ids;
        for (const auto& notice : link.Record().removalNotices)
            ids.push_back(notice.index);
        return ids;
    };
    EXPECT_EQ(notices(), std::vector<int>{});
    link.Record().OnAck(link.Record().sequence - 1); // the first ServerData arrived
    EXPECT_EQ(notices(), std::vector<int>{}) << "sent again in full: still nothing to announce";
    walker->SetPosition(WorldPos2(0, 250.0f, 100.0f));
    EXPECT_EQ(notices(), std::vector<int>{walker->entityId});
    const int id = doomed->entityId;
    link.server.game->DeleteEntity(doomed, true);
    EXPECT_EQ(notices(), (std::vector<int>{walker->entityId, id}));
}

TEST(ServerHostDataTest, DroppedBaselinesAlsoDropTheSavedFirstServerData)
{
    DataLink link;
    link.Add(110.0f, 110.0f);
    link.Send(false);
    ASSERT_EQ(link.Record().savedType, kMsgServerData);
    const int firstSequence = link.Record().savedSequence;
    link.server.host.SendNewWorld();
    EXPECT_EQ(link.Record().savedType, -1);
    link.client.m_baselines.Clear();
    link.records.baselines.Clear();
    link.records.states.clear();
    link.Send(false);
    EXPECT_GT(link.Record().savedSequence, firstSequence); // a new first one, against no baselines
    EXPECT_EQ(link.records.states.size(), 1u);
}

TEST(ServerHostDataTest, SoundsReachThePlayersInRangeAndTheirNamesAreShared)
{
    NetEnvironment env;
    ScopedServer server;
    ResourceManager resources;
    g_resourceManager = &resources;
    resources.RegisterType([](const std::string&, char*, int, int) { return nullptr; }, nullptr, "wav", 0, false,
                           "", false);
    std::vector<Player*> players;
    for (float x : {0.0f, 600.0f})
    {
        auto* player = new Player;
        player->position = WorldPos2(0, x, 0.0f);
        server.game->AddEntity(player, 0, false);
        ServerClient record;
        record.hasPlayer = true;
        record.playerId = player->entityId;
        server.host.clients.push_back(std::move(record));
        players.push_back(player);
    }
    server.host.QueueSoundEvent("Sounds/hit one.wav", -1, WorldPos2(0, 0.0f, 0.0f), 500.0f, 0.0f, false);
    server.host.QueueSoundEvent("Sounds/step.wav", players[1]->entityId, WorldPos2(0, 0.0f, 0.0f), 500.0f, 0.0f,
                                false);
    server.host.QueueSoundEvent("", -1, WorldPos2(0, 0.0f, 0.0f), 500.0f, 0.0f, false);
    EXPECT_EQ(server.host.clients[0].soundEvents.size(), 2u);
    ASSERT_EQ(server.host.clients[1].soundEvents.size(), 1u); // 600 away, but its own entity's sound
    EXPECT_EQ(server.host.clients[1].soundEvents[0].entityId, players[1]->entityId);
    const std::vector<std::string> lines = server.host.clients[0].QueuedLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].substr(lines[0].find(' ', 4)), " \"Sounds/hit one.wav\"");
    EXPECT_EQ(lines[1].substr(lines[1].find(' ', 4)), " Sounds/step.wav");
    // A late joiner is told every shared name at its Connect.
    ServerClient late;
    server.host.QueueSharedHandles(late);
    EXPECT_EQ(late.QueuedLines(), lines);
    server.host.clients.clear();
    g_resourceManager = nullptr;
}

TEST(ServerHostDataTest, KickAndNewWorldRunOnlyFromTheHostsOwnRecord)
{
    NetEnvironment env;
    env.net.m_localOnly = false;
    env.net.Start();
    ServerHost host;
    host.Init();
    env.net.OpenSocket(host.m_socket, NetworkSystem::AddressFromText("127.0.0.1", kServerPort));
    host.OpenSocket(true);
    ServerClient own;
    own.name = "Host";
    own.address = NetworkSystem::AddressFromText("127.0.0.1", kClientPort);
    own.address.family = kNetFamilyLoopback;
    ServerClient remote;
    remote.name = "Bob";
    remote.address = NetworkSystem::AddressFromText("10.0.0.7", kClientPort);
    host.clients.push_back(std::move(own));
    host.clients.push_back(std::move(remote));
    ServerClient* hostRecord = &host.clients[0];
    ServerClient* bob = &host.clients[1];
    env.Mark();
    env.commands.Execute("kick host", bob, nullptr, true, true, true);
    bob->lineLogWait = 0.0f; // a second later: a remote player's refusals log one a second
    env.commands.Execute("newWorld 1 Easy Easy 2 1 Other", bob, nullptr, true, true, true);
    EXPECT_EQ(host.CountClients(), 2);
    EXPECT_FALSE(host.m_gameRunning);
    EXPECT_TRUE(env.LoggedLine("Refused \"kick\" from Bob"));
    EXPECT_TRUE(env.LoggedLine("Refused \"newWorld\" from Bob"));
    env.commands.Execute("newWorld 1 Easy Easy 2 1 Other", hostRecord, nullptr, true, true, true);
    EXPECT_FALSE(host.m_gameRunning); // the host's own record, but without a player
    env.commands.Execute("kick HOST", hostRecord, nullptr, true, true, true); // never the host itself
    EXPECT_EQ(host.CountClients(), 2);
    env.net.sent.clear();
    env.commands.Execute("kick bob", hostRecord, nullptr, true, true, true);
    EXPECT_EQ(host.CountClients(), 1);
    ASSERT_FALSE(env.net.sent.empty()); // Bob was told
    EXPECT_TRUE(env.net.sent.back().to.SameHost(NetworkSystem::AddressFromText("10.0.0.7", kClientPort)));
}

// The host's own "newWorld" line sets the world-creation vars from the form's other choices before
// the world is made (a host in another process has only the line); a line without them leaves the
// host's own, and a remote player's refused line sets none.
TEST(ServerHostDataTest, TheHostsNewWorldLineSetsTheFormsOtherChoicesBeforeTheWorldIsMade)
{
    NetEnvironment env;
    env.net.m_localOnly = false;
    env.net.Start();
    ServerHost host;
    host.Init();
    env.net.OpenSocket(host.m_socket, NetworkSystem::AddressFromText("127.0.0.1", kServerPort));
    host.OpenSocket(true);
    ServerClient own;
    own.name = "Host";
    own.address = NetworkSystem::AddressFromText("127.0.0.1", kClientPort);
    own.address.family = kNetFamilyLoopback;
    ServerClient remote;
    remote.name = "Bob";
    remote.address = NetworkSystem::AddressFromText("10.0.0.7", kClientPort);
    host.clients.push_back(std::move(own));
    host.clients.push_back(std::move(remote));
    UnsentPlayer player;
    std::vector<std::string> seen;
    host.onNewWorld = [&](const ServerGameSettings& settings) {
        seen = {settings.worldName, env.vars.GetString("WorldSize"), env.vars.GetString("WorldTime"),
                env.vars.GetString("WorldPace"), env.vars.GetString("WorldNpcPace"),
                env.vars.GetString("QuelInvolvement"), env.vars.GetString("PersistentWorldName")};
    };
    env.vars.SetString("WorldSize", "1");
    env.commands.Execute("newWorld 1 Easy Easy 2 1 Other 5 3 4 0 Heavy Keep", &host.clients[1], &player, true,
                         true, true);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(env.vars.GetString("WorldSize"), "1");
    env.commands.Execute("newWorld 1 Easy Easy 2 1 Other", &host.clients[0], &player, true, true, true);
    EXPECT_EQ(seen, (std::vector<std::string>{"Other", "1", "", "", "", "", ""}));
    env.commands.Execute("newWorld 1 Easy Easy 2 1 World 5 \"\" 4 0 Heavy \"Old Realm\"", &host.clients[0], &player,
                         true, true, true);
    EXPECT_EQ(seen, (std::vector<std::string>{"World", "5", "", "4", "0", "Heavy", "Old Realm"}));
    host.clients.clear();
}

// A next world gives its players other slots: each connection, and the host's own player, follows its
// player, parked first on an id no slot has, so one player taking another's old slot moves nobody
// else; a player the world had no room for leaves its connection without one.
TEST(ServerHostDataTest, ConnectionsFollowTheirPlayersIntoTheNextWorldsSlots)
{
    ServerHost host;
    for (int id : {5, 7, 9, -1})
    {
        ServerClient client;
        client.playerId = id;
        client.hasPlayer = id >= 0;
        host.clients.push_back(std::move(client));
    }
    host.localPlayerId = 5;
    host.MovePlayerIds({{5, -1001}, {7, -1002}, {9, -1003}});
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(host.clients[std::size_t(i)].playerId, -1001 - i);
        EXPECT_TRUE(host.clients[std::size_t(i)].hasPlayer);
    }
    // Readded in turn: the first into the second's old slot, the second into the first's.
    host.MovePlayerIds({{-1001, 7}});
    host.MovePlayerIds({{-1002, 5}});
    host.MovePlayerIds({{-1003, -1}});
    const int ids[] = {7, 5, -1, -1};
    const bool players[] = {true, true, false, false};
    for (std::size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(host.clients[i].playerId, ids[i]) << i;
        EXPECT_EQ(host.clients[i].hasPlayer, players[i]) << i;
    }
    EXPECT_EQ(host.localPlayerId, 7);
    host.clients.clear();
}

// A ServerData past one piece leaves in pieces spaced by the client's own rate: 1300 bytes at 4,000 B/s
// is a piece every 325 ms; a client without a rate gets them 10 ms apart.
TEST(ServerHostDataTest, ThePiecesOfALargeServerDataAreSpacedByTheClientsRate)
{
    struct Case
    {
        int dataRate;
        float spacing; // seconds
    };
    for (const Case c : {Case{4000, 0.325f}, Case{6000, 0.216f}, Case{0, 0.010f}})
    {
        DataLink link;
        link.Record().dataRate = c.dataRate;
        link.server.host.BroadcastCommand("msg 8 \"" + std::string(12000, 'x') + "\" 0 0 -1 -1");
        const size_t before = link.net.sent.size();
        link.Record().sendTimer = 0.0f;
        link.server.host.SendServerData(link.Record());
        ASSERT_EQ(link.net.sent.size(), before + 1) << "the first piece goes at once";
        EXPECT_EQ(link.net.sent.back().bytes[0], kMsgFragment);
        // The first ServerData is kept for resends as its pieces carry it (they took the message along).
        ASSERT_EQ(link.Record().savedType, kMsgServerData);
        ASSERT_NE(link.net.LastPieces(), nullptr);
        EXPECT_GT(link.Record().savedMessage.Size(), 12000);
        EXPECT_TRUE(link.Record().savedMessage.data == *link.net.LastPieces());
        std::vector<GameTime> later;
        for (const DelayedMessage& piece : link.net.m_delayed)
            later.push_back(piece.due);
        ASSERT_GE(later.size(), 9u) << c.dataRate;
        const GameTime now = link.timer.Uptime();
        for (size_t i = 0; i < later.size(); ++i)
            EXPECT_NEAR(GameTime::Subtract(now, later[i]).ToSeconds(), float(i + 1) * c.spacing, 0.0015f)
                << c.dataRate << " piece " << i + 1;
        // On the stepped clock each piece leaves when its time has come, not before.
        const size_t sentBefore = link.net.sent.size();
        link.timer.Advance(c.spacing * 0.5f);
        link.net.SendDueDelayed(link.server.host.m_socket);
        EXPECT_EQ(link.net.sent.size(), sentBefore);
        link.timer.Advance(c.spacing * 0.6f);
        link.net.SendDueDelayed(link.server.host.m_socket);
        EXPECT_EQ(link.net.sent.size(), sentBefore + 1);
    }
}
