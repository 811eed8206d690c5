// Reading the game update of a server data that carries 100 moving entities (delta-coded, bit-packed,
// as on a network link) against the host-side writing of the same messages. ratio is the client's read
// time over the write time; the goal is at most 2.
#include "BenchRatio.h"

#include "client/GameClient.h"
#include "net/GameProtocol.h"
#include "tests/support/GameUpdateWriter.h"

#include <benchmark/benchmark.h>

#include <deque>
#include <memory>

namespace
{
constexpr int kEntities = 100;

std::vector<TestEntityRecord> Entities()
{
    std::vector<TestEntityRecord> entities;
    const int kinds[] = {kRecordActor, kRecordActor, kRecordPlayerCharacter, kRecordGroundItem, kRecordProjectile};
    for (int i = 0; i < kEntities; ++i)
    {
        TestEntityRecord e;
        e.index = i * 7;
        e.kind = kinds[i % 5];
        EntityRecordFields& f = e.fields;
        f.entryId = -1;
        f.positionCell = 1;
        f.positionX = 10.0f + float(i);
        f.positionY = 20.0f;
        f.destinationCell = 1;
        f.health = f.maxHealth = 100;
        f.animation = 2;
        f.statusEffects = {{5, 1, 30}};
        f.surfaceVisibility = {true, true};
        f.quests = {1, 2};
        f.appearanceSeed = uint32_t(i * 2654435761u);
        entities.push_back(e);
    }
    return entities;
}

void BM_ReadServerDataOf100Entities(benchmark::State& state)
{
    GameUpdateWriter writer;
    GameClient client;
    {
        MessageBuffer templates;
        writer.WriteTemplates(templates);
        templates.position = templates.bitPosition = 0;
        NetReader reader(templates);
        client.BuildNetSchemas(reader);
    }
    std::vector<TestEntityRecord> entities = Entities();
    GameStateRecord gameState;
    gameState.covenantsPresent.assign(4, false);
    gameState.covenantColors = {1, 2, 3, 4};
    std::deque<std::unique_ptr<MessageBuffer>> pending;
    int tick = 0;
    auto write = [&] {
        ++tick;
        gameState.seconds = float(tick % 60) * 0.05f;
        for (TestEntityRecord& e : entities)
        {
            e.fields.positionX += 0.25f;
            e.fields.facing = float(tick % 360);
            if (tick % 10 == e.index % 10)
                e.fields.health = 50 + tick % 50;
        }
        auto message = std::make_unique<MessageBuffer>();
        message->bitPacked = true;
        writer.WriteUpdate(*message, gameState, {}, entities);
        pending.push_back(std::move(message));
    };
    auto read = [&] {
        if (pending.empty())
            return;
        MessageBuffer& message = *pending.front();
        message.position = message.bitPosition = 0;
        NetReader reader(message);
        benchmark::DoNotOptimize(client.ReadUpdate(reader));
        pending.pop_front();
    };
    constexpr int kBatch = 20;
    for (int i = 0; i < kBatch; ++i)
        write(); // the reads of each batch take the messages the batch before wrote
    bench::RatioLoop(state, kBatch, read, write);
}
BENCHMARK(BM_ReadServerDataOf100Entities)->Unit(benchmark::kMicrosecond);
} // namespace
