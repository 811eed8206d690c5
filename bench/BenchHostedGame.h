// A game of the starter content and its server host, without sockets, with the player whose clients
// the benchmarks write for. The settings come first: the host registers its own with them.
#pragma once

#include "BenchServerClasses.h"
#include "BenchStarterContent.h"
#include "net/NetworkSystem.h"
#include "server/Game.h"
#include "server/ServerHost.h"
#include "server/player/Player.h"

#include <memory>

// No sockets: the host only needs to tell a remote link from a local one.
class SilentNetworkSystem : public NetworkSystem
{
public:
    bool StartPlatform() override { return true; }
    void StopPlatform() override {}
    void CloseSocket(NetSocket& socket) override { socket.open = false; }
};

struct BenchHostedGame : BenchStarterScope, BenchUserVars
{
    BenchHostedGame()
    {
        g_networkSystem = &net;
        net.m_localOnly = false;
        game = std::make_unique<Game>();
        g_game = game.get();
        g_serverHost = &host;
        host.Init();
        player = new Player;
        player->position = WorldPos2(0, 100.0f, 100.0f);
        game->AddEntity(player, 0, false);
    }
    ~BenchHostedGame()
    {
        host.clients.clear();
        g_serverHost = nullptr;
        game.reset();
        g_game = nullptr;
        g_networkSystem = nullptr;
    }
    BenchHostedGame(const BenchHostedGame&) = delete;
    BenchHostedGame& operator=(const BenchHostedGame&) = delete;

    // A playing client of the player, remote or over the loopback link.
    ServerClient& AddClient(bool local)
    {
        ServerClient record;
        record.address = NetworkSystem::AddressFromText("10.0.0.9", kClientPort);
        if (local)
            record.address.family = kNetFamilyLoopback;
        record.state = kServerClientPlaying;
        record.hasPlayer = true;
        record.playerId = player->entityId;
        host.clients.push_back(std::move(record));
        return host.clients.back();
    }

    // One ServerData of the record; the client acknowledges it at once. Its size in bytes.
    int Build(ServerClient& record)
    {
        MessageBuffer message;
        host.BuildServerData(record, player, message);
        ++record.sequence;
        record.OnAck(record.sequence - 1);
        return message.Size();
    }

    SilentNetworkSystem net;
    ServerHost host;
    std::unique_ptr<Game> game;
    Player* player = nullptr;
};
