// The per-tick state stream of a busy level to one remote client: a hundred monsters of the starter
// content around the player, a quarter of them moving each tick, written against the game's start-up
// baselines and the records the client acknowledged. "delta_bytes": the tick's whole ServerData;
// "full_bytes": the same entities' records whole (full state, bit-packed, with their headers);
// "bytes_ratio": delta / full, measured in the same run (at most 0.25 is the goal);
// "bytes_per_second": the stream at 20 ticks a second.
#include "BenchServerClasses.h"
#include "BenchStarterContent.h"
#include "core/DeltaRecord.h"
#include "gamedata/GameData.h"
#include "net/NetworkSystem.h"
#include "server/Game.h"
#include "server/ServerHost.h"
#include "server/creatures/Actor.h"
#include "server/game/Entity.h"
#include "server/player/Player.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
constexpr int kMonsters = 100;
constexpr int kMovingShare = 4;       // one in four moves each tick
constexpr double kTicksPerSecond = 20.0; // the server's 50 ms tick

// No sockets: the host only needs to tell a remote link from a local one.
class SilentNetworkSystem : public NetworkSystem
{
public:
    bool StartPlatform() override { return true; }
    void StopPlatform() override {}
    void CloseSocket(NetSocket& socket) override { socket.open = false; }
};

struct BusyLevel : BenchServerClasses
{
    BusyLevel()
    {
        UseBenchStarterContent();
        g_networkSystem = &net;
        net.m_localOnly = false;
        game = std::make_unique<Game>();
        g_game = game.get();
        g_serverHost = &host;
        host.Init();
        game->BuildNetworkBaselines();
        g_gameData->EntitySendDistX = 80.0f;
        g_gameData->EntitySendDistY = 80.0f;
        player = new Player;
        player->position = WorldPos2(0, 100.0f, 100.0f);
        game->AddEntity(player, 0, false);
        MonsterType* type = g_gameData->FindMonsterType("MonsterOrc1");
        for (int i = 0; i < kMonsters; ++i)
        {
            auto* monster = new Actor;
            if (type)
                monster->SetArchetype(type, 1 + i % 5);
            monster->SetPosition(WorldPos2(0, 70.0f + float(i % 10) * 6.0f, 70.0f + float(i / 10) * 6.0f));
            game->AddEntity(monster, 0, false);
            monsters.push_back(monster);
        }
        ServerClient record;
        record.address = NetworkSystem::AddressFromText("10.0.0.9", kClientPort);
        record.state = kServerClientPlaying;
        record.hasPlayer = true;
        record.playerId = player->entityId;
        host.clients.push_back(std::move(record));
    }
    ~BusyLevel()
    {
        host.clients.clear();
        g_serverHost = nullptr;
        game.reset();
        g_game = nullptr;
        g_networkSystem = nullptr;
    }

    // A quarter of the monsters, a different quarter each tick, step and turn.
    void Move(int tick)
    {
        for (int i = tick % kMovingShare; i < kMonsters; i += kMovingShare)
        {
            Actor* monster = monsters[std::size_t(i)];
            const float step = (tick / kMovingShare) % 2 == 0 ? 0.25f : -0.25f;
            monster->SetPosition(WorldPos2(0, monster->position.x + step, monster->position.y + step));
            monster->facing = float((tick * 7 + i) % 360) - 180.0f;
        }
    }

    // The tick's ServerData; the client acknowledges it at once.
    int Build()
    {
        ServerClient& record = host.clients.front();
        MessageBuffer message;
        host.BuildServerData(record, player, message);
        ++record.sequence;
        record.OnAck(record.sequence - 1);
        return message.Size();
    }

    // The same monsters' records whole: each its header and its full state.
    int FullRecords()
    {
        MessageBuffer message;
        message.bitPacked = true;
        for (Actor* monster : monsters)
        {
            message.WriteInt(monster->entityId, kEntityIndexBits);
            message.WriteUInt(uint32_t(monster->GetReplicatedKind()), kRecordKindBits);
            DeltaRecord::BeginFullStateWrite(message);
            monster->WriteNet(message, player);
            DeltaRecord::ReleaseToPool(message.EndDeltaWrite());
        }
        return message.Size();
    }

    SilentNetworkSystem net;
    ServerHost host;
    std::unique_ptr<Game> game;
    Player* player = nullptr;
    std::vector<Actor*> monsters;
};

void ReplicationOfABusyLevel(benchmark::State& state)
{
    BusyLevel level;
    int tick = 0;
    level.Build(); // the first message carries every record against the baselines
    double deltaBytes = 0.0;
    double fullBytes = 0.0;
    int64_t ticks = 0;
    for (auto _ : state)
    {
        level.Move(++tick);
        deltaBytes += level.Build();
        state.PauseTiming();
        fullBytes += level.FullRecords();
        state.ResumeTiming();
        ++ticks;
    }
    const double perTick = ticks > 0 ? deltaBytes / double(ticks) : 0.0;
    state.counters["delta_bytes"] = perTick;
    state.counters["full_bytes"] = ticks > 0 ? fullBytes / double(ticks) : 0.0;
    state.counters["bytes_ratio"] = fullBytes > 0.0 ? deltaBytes / fullBytes : 0.0;
    state.counters["bytes_per_second"] = perTick * kTicksPerSecond;
}
} // namespace

BENCHMARK(ReplicationOfABusyLevel)->Unit(benchmark::kMicrosecond);
