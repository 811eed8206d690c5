// The effects' CPU side without a GL context: one step of 2,000 living particles (spawning, moving,
// fading, ageing) and queuing them as particle surfaces ("shareOfBudget": its CPU time as a share of
// 1/8 of a 60 Hz frame, at most 1), against appending the same 2,000 quads to the batch directly
// ("ratio", at most 3).
#include "BenchRatio.h"
#include "BenchRenderContent.h"
#include "client/EntityClient.h"
#include "client/GameClient.h"
#include "content/ResourceManager.h"
#include "core/Random.h"
#include "core/Tokenizer.h"
#include "render/EffectsSystem.h"
#include "render/GraphicsSystem.h"
#include "render/Shader.h"
#include "render/ShaderSystem.h"
#include "render/effects/EffectDefinition.h"
#include "render/effects/ParticleSystem.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace
{
constexpr double kBudgetNs = 1e9 / 60.0 / 8.0;
constexpr float kStep = 1.0f / 60.0f;
constexpr int kWarmSteps = 90; // a second and a half: the particles of the first second have aged out
// 2,000 a second living one second: 2,000 particles at any time.
const char* const kEffect = "texture Effects/spark.tga\nadditive\nspawnRate 2000\nmaxAge 1.0\nsize 6\n"
                            "velocity crand 40 crand 40 randRange 20 80\naccel 0 0 -50\nfade\n";

Resource* CreateBenchEffect(const std::string& name, char*, int, int)
{
    auto* definition = new EffectDefinition;
    Tokenizer t(kEffect, int(std::char_traits<char>::length(kEffect)));
    definition->Read(name, t);
    return definition;
}

void UpdateAndQueueParticles(benchmark::State& state)
{
    BenchRenderContent content("lifestone-effects-bench");
    {
        ResourceManager resources;
        g_resourceManager = &resources;
        ShaderSystem shaders;
        g_shaderSystem = &shaders;
        shaders.Init();
        GraphicsSystem graphics;
        graphics.Init();
        g_graphicsSystem = &graphics;
        Random random;
        g_random = &random;
        std::fflush(stderr);
        GameClient game;
        g_gameClient = &game;
        EffectsSystem effects;
        g_effectsSystem = &effects;
        resources.RegisterType(&CreateBenchEffect, nullptr, "beff", kResourceMemoryGeneral, false, "", true);
        const WorldPos3 target(0, Vec3(480.0f, 480.0f, 0.0f));
        graphics.SetCamera(WorldPos3::Add(target, graphics.defaultEyeOffset), target, 1.0f, true);
        {
            EntityClient emitter;
            emitter.fading = false;
            emitter.position.SetValid(WorldPos2(0, 480.0f, 480.0f));
            ParticleSystem* system = effects.AttachEffect(&emitter, "sparks.beff", "");
            system->spawning = true;
            for (int i = 0; i < kWarmSteps; ++i)
                effects.Update(kStep);
            // The reference appends the same quads as they stand, straight to the batch.
            graphics.ResetRenderSurfaces();
            effects.AddRenderSurfaces();
            std::vector<ParticleRenderSurface> quads;
            for (RenderSurface* surface : graphics.DrawList())
                if (auto* particle = dynamic_cast<ParticleRenderSurface*>(surface))
                    quads.push_back(*particle);
            Shader* shader = graphics.DrawList().empty() ? nullptr : graphics.DrawList()[0]->shader;
            bench::RatioLoop(
                state, 4,
                [&]
                {
                    effects.Update(kStep);
                    graphics.ResetRenderSurfaces();
                    effects.AddRenderSurfaces();
                    benchmark::DoNotOptimize(graphics.DrawList().data());
                },
                [&]
                {
                    graphics.BeginBatch(shader);
                    for (const ParticleRenderSurface& quad : quads)
                        graphics.DrawParticle(quad, false);
                    benchmark::DoNotOptimize(graphics.Batch().positions.data());
                });
            state.counters["particles"] = double(system->particles.size());
            state.counters["shareOfBudget"] = state.counters["ns"].value / kBudgetNs;
            graphics.ResetRenderSurfaces();
        }
        effects.Update(kStep); // the emitter is gone: its particles go back to the pool
        g_effectsSystem = nullptr;
        g_gameClient = nullptr;
        g_random = nullptr;
        g_graphicsSystem = nullptr;
        g_shaderSystem = nullptr;
    }
    g_resourceManager = nullptr;
}
BENCHMARK(UpdateAndQueueParticles)->Unit(benchmark::kMicrosecond);
} // namespace
