// The overlay over entities each frame: 100 hurt monsters, each with four floating texts of a fight,
// a shields bar and a health bar, drawn through a graphics system without a display (the client's own
// CPU work: choosing, placing, colouring and stacking). The goal is at most 1/16 of a 60 Hz frame:
// "frame_share" is the measured time over that budget.
#include "bench/BenchGlobals.h"
#include "client/EntityClient.h"
#include "client/GameClient.h"
#include "client/LocalPlayerAccess.h"
#include "tests/support/FakeLocalPlayer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

namespace
{
constexpr double kBudgetSeconds = 1.0 / 60.0 / 16.0; // a sixteenth of a 60 Hz frame
constexpr int kEntities = 100;
const char* const kTexts[] = {"17", "$$CritHitPrint$$ 42", "+8", "12$$xp$$"};

struct OverlayScene
{
    OverlayScene()
    {
        vars.SetReady(true);
        g_userVarSystem = &vars;
        g_graphicsSystem = &graphics;
        g_gameData = &data;
        g_colorTable = &colours;
        data.DamageEventSpeed = 2.0f;
        data.DamageEventMaxTime = 1.5f;
        data.RelationEventMaxTime = 3.0f;
        data.DamageEventFadeTime = 0.5f;
        g_client = &client;
        g_uiSystem = &ui;
        ui.CreateUserVars();
        ui.HealthBarWidth = 32.0f;
        ui.HealthBarHeight = 4.0f;
        ui.HealthBarSpacing = 2.0f;
        savedGameClient = g_gameClient;
        game = std::make_unique<GameClient>();
        g_gameClient = game.get();
        auto* own = new EntityClient;
        own->position.SetValid(WorldPos2(0, 0.0f, 0.0f));
        own->maxHealth = own->health = 100;
        game->SetEntity(0, own);
        player.entity = own;
        game->SetLocalPlayer(&player);
        for (int i = 1; i <= kEntities; ++i)
        {
            auto* e = new EntityClient;
            e->entityId = i;
            e->fading = false;
            e->canAttack = true;
            e->position.SetValid(
                WorldPos2(0, float(i % 10) * 20.0f - 100.0f, float(i / 10) * 20.0f - 100.0f));
            e->maxHealth = 100;
            e->health = 40 + i % 50;
            e->record.maxShields = 50;
            e->record.shields = i % 50;
            for (int t = 0; t < 4; ++t)
            {
                e->AddDamageEvent(kTexts[t]);
                e->damageEvents.back().age = 0.3f * float(t);
            }
            game->SetEntity(i, e);
            entities[i - 1] = e;
        }
    }
    ~OverlayScene()
    {
        game->SetLocalPlayer(nullptr);
        game.reset();
        g_gameClient = savedGameClient;
    }
    BenchGlobals saved;
    UserVarSystem vars;
    GraphicsSystem graphics;
    GameData data;
    ColorTable colours;
    Client client;
    UISystem ui;
    GameClient* savedGameClient = nullptr;
    std::unique_ptr<GameClient> game;
    FakeLocalPlayer player;
    EntityClient* entities[kEntities] = {};
};

void BM_EntityOverlays(benchmark::State& state)
{
    OverlayScene scene;
    using Clock = std::chrono::steady_clock;
    double seconds = 0.0;
    for (auto _ : state)
    {
        Clock::time_point start = Clock::now();
        for (EntityClient* e : scene.entities)
            e->DrawOverlay();
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    const double perFrame = state.iterations() > 0 ? seconds / double(state.iterations()) : 0.0;
    state.counters["frame_share"] = perFrame / kBudgetSeconds;
}
BENCHMARK(BM_EntityOverlays)->Unit(benchmark::kMicrosecond);
} // namespace
