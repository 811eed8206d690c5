// The per-tick state stream of a busy level to one remote client: a hundred monsters of the starter
// content around the player, a quarter of them moving each tick, written against the game's start-up
// baselines and the records the client acknowledged. "delta_bytes": the tick's whole ServerData;
// "full_bytes": the same entities' records whole (full state, bit-packed, with their headers);
// "bytes_ratio": delta / full, measured in the same run (at most 0.25 is the goal);
// "bytes_per_second": the stream at 20 ticks a second.
#include "BenchHostedGame.h"
#include "core/DeltaRecord.h"
#include "gamedata/GameData.h"
#include "server/creatures/Actor.h"
#include "server/game/Entity.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
constexpr int kMonsters = 100;
constexpr int kMovingShare = 4;       // one in four moves each tick
constexpr double kTicksPerSecond = 20.0; // the server's 50 ms tick

struct BusyLevel : BenchHostedGame
{
    BusyLevel()
    {
        game->BuildNetworkBaselines();
        g_gameData->EntitySendDistX = 80.0f;
        g_gameData->EntitySendDistY = 80.0f;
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
        AddClient(false);
    }
    // The entities go while the classes they were made with still stand. The shared content gets
    // its send distances back.
    ~BusyLevel()
    {
        host.clients.clear();
        game.reset();
        g_game = nullptr;
        g_gameData->EntitySendDistX = sendDistance[0];
        g_gameData->EntitySendDistY = sendDistance[1];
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

    servertest::ScopedServerClasses classes;
    std::vector<Actor*> monsters;
    float sendDistance[2] = {g_gameData->EntitySendDistX, g_gameData->EntitySendDistY};
};

void ReplicationOfABusyLevel(benchmark::State& state)
{
    BusyLevel level;
    if (const std::string missing = level.Lacks({"MonsterOrc1"}); !missing.empty())
    {
        state.SkipWithError(missing.c_str());
        return;
    }
    int tick = 0;
    level.Build(level.host.clients.front()); // the first message carries every record against the baselines
    double deltaBytes = 0.0;
    double fullBytes = 0.0;
    int64_t ticks = 0;
    for (auto _ : state)
    {
        level.Move(++tick);
        deltaBytes += level.Build(level.host.clients.front());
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
