// Saving and loading the world file's actor records on the starter content: 1,000 actors, half of
// them monsters, half of them characters with their recruit state. "tick_fraction": writing all
// their records (ActorSave), or reading them into new actors set up from their types (ActorLoad), as
// a fraction of the 50 ms tick; each must stay at or below 1/10.
#include "BenchActorWorld.h"
#include "core/MessageBuffer.h"
#include "server/creatures/Actor.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace
{
constexpr double kTickSeconds = 0.05;
constexpr int kActors = 1000;

// Half wolves, half villagers, spread over the level, with the records they write.
struct SavedActors
{
    explicit SavedActors(BenchActorWorld& bench)
    {
        for (int i = 0; i < kActors; ++i)
        {
            Actor* actor = bench.Spawn(i % 2 == 0 ? "MonsterWolf" : "MonsterVillager", 8.0f + float(i % 40) * 30.0f,
                                       8.0f + float(i / 40) * 30.0f);
            actors.push_back(actor);
        }
    }
    void Write(MessageBuffer& buffer) const
    {
        buffer.Reset();
        for (Actor* actor : actors)
            actor->Save(buffer);
    }
    std::vector<Actor*> actors; // owned by the game
};

void ActorSave(benchmark::State& state)
{
    BenchActorWorld bench;
    if (const std::string missing = bench.Lacks({"MonsterWolf", "MonsterVillager"}); !missing.empty())
    {
        state.SkipWithError(missing.c_str());
        return;
    }
    SavedActors saved(bench);
    MessageBuffer buffer;
    double seconds = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        saved.Write(buffer);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(buffer.Size());
    }
    state.counters["tick_fraction"] = seconds / double(state.iterations()) / kTickSeconds;
    state.counters["bytes"] = double(buffer.Size());
}
BENCHMARK(ActorSave)->Unit(benchmark::kMillisecond);

void ActorLoad(benchmark::State& state)
{
    BenchActorWorld bench;
    if (const std::string missing = bench.Lacks({"MonsterWolf", "MonsterVillager"}); !missing.empty())
    {
        state.SkipWithError(missing.c_str());
        return;
    }
    SavedActors saved(bench);
    MessageBuffer buffer;
    saved.Write(buffer);
    const std::vector<unsigned char> bytes(buffer.data.begin(), buffer.data.end());
    double seconds = 0.0;
    int failed = 0;
    for (auto _ : state)
    {
        MessageBuffer in;
        in.data = bytes;
        std::vector<std::unique_ptr<Actor>> loaded;
        loaded.reserve(kActors);
        const auto start = std::chrono::steady_clock::now();
        // As a world file's load makes them.
        const Actor::SharedBareReckoning sharedReckoning;
        for (const Actor* original : saved.actors)
        {
            auto actor = std::make_unique<Actor>();
            actor->SetEntry(original->GetEntry());
            actor->SetModel(original->modelName);
            actor->Load(kSavedFileVersion, in);
            failed += actor->loadFailed ? 1 : 0;
            loaded.push_back(std::move(actor));
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        loaded.clear();
        state.ResumeTiming();
    }
    if (failed > 0)
        state.SkipWithError("an actor record was refused");
    state.counters["tick_fraction"] = seconds / double(state.iterations()) / kTickSeconds;
}
BENCHMARK(ActorLoad)->Unit(benchmark::kMillisecond);
} // namespace
