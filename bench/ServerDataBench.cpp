// The ServerData of one client on a level of 100 moving entities, each tick. "delta_bytes": the
// remote client's message, each entity written against what the client acknowledged; "full_bytes":
// the same tick with every entity's record whole (the local link's form); "ratio": delta / full,
// measured in the same run. Every entity moves and turns every tick.
#include "BenchHostedGame.h"
#include "server/game/Entity.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int kMovers = 100;

// A monster as the client is sent it: the base part and the sentient part of its record.
class BenchMonster : public Entity
{
public:
    int GetReplicatedKind() const override { return ReplicatedKind::Actor; }
    void WriteNet(MessageBuffer& b, Player*) override
    {
        b.WriteInt(entryId, 32, true);
        b.WriteUInt(flags, 32, true);
        b.WriteBool(solid, true);
        b.WriteInt(covenantIndex, 32, true);
        for (const WorldPos2& p : {position, destination})
        {
            b.WriteInt(p.cell, 32, true);
            b.WriteFloat(p.x, true);
            b.WriteFloat(p.y, true);
        }
        b.WriteInt(-1, 13, true); // parent
        b.WriteInt(-1, 32, true); // parent tag
        for (float value : {0.8f, 0.6f, 0.2f, lightFalloff, 0.0f, 0.0f, 1.5f})
            b.WriteFloat(value, true);
        b.WriteInt(2, 32, true); // light type
        b.WriteInt(model, 32, true);
        b.WriteInt(health, 32, true);
        b.WriteInt(maxHealth, 32, true);
        b.WriteInt(animation, 32, true);
        b.WriteUInt(0, 2, true);
        b.WriteInt(animationCounter, 32, true);
        b.WriteFloat(facing, true);
        b.WriteFloat(scale, true);
        b.WriteFloat(1.0f, true); // opacity
        b.WriteBool(false, true); // easy to find
        for (int item : equipment)
            b.WriteInt(item, 32, true);
        for (int stat = 0; stat < 6; ++stat)
            b.WriteInt(40 + stat, 32, true);
    }

    int entryId = 120;
    int model = 7;
    int animation = 3;
    int animationCounter = 0;
    WorldPos2 destination;
    int equipment[10] = {11, 12, -1, 14, 15, -1, 17, 18, 19, 20};
};

struct BenchServer : BenchHostedGame
{
    BenchServer()
    {
        for (int i = 0; i < kMovers; ++i)
        {
            auto* monster = new BenchMonster;
            monster->position = WorldPos2(0, 70.0f + float(i % 10) * 6.0f, 70.0f + float(i / 10) * 6.0f);
            monster->destination = monster->position;
            monster->health = monster->maxHealth = 50;
            game->AddEntity(monster, 0, false);
            monsters.push_back(monster);
        }
        AddClient(false);
        AddClient(true);
    }

    void Move(int tick)
    {
        for (BenchMonster* monster : monsters)
        {
            const float step = (tick % 2 == 0 ? 0.25f : -0.25f);
            monster->SetPosition(WorldPos2(0, monster->position.x + step, monster->position.y + step));
            monster->destination = WorldPos2(0, monster->position.x + 1.0f, monster->position.y);
            monster->facing = float((tick * 7) % 360) - 180.0f;
            ++monster->animationCounter;
        }
    }

    std::vector<BenchMonster*> monsters;
};

void ServerDataOfMovingEntities(benchmark::State& state)
{
    BenchServer bench;
    ServerClient& remote = bench.host.clients[0];
    ServerClient& local = bench.host.clients[1];
    int tick = 0;
    bench.Build(remote); // the first message carries every record against the templates
    double deltaBytes = 0.0;
    double fullBytes = 0.0;
    int64_t ticks = 0;
    for (auto _ : state)
    {
        bench.Move(++tick);
        deltaBytes += bench.Build(remote);
        state.PauseTiming();
        fullBytes += bench.Build(local);
        state.ResumeTiming();
        ++ticks;
    }
    state.counters["delta_bytes"] = deltaBytes / double(ticks);
    state.counters["full_bytes"] = fullBytes / double(ticks);
    state.counters["ratio"] = deltaBytes / fullBytes;
}
} // namespace

BENCHMARK(ServerDataOfMovingEntities)->Unit(benchmark::kMicrosecond);
