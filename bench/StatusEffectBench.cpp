// Status effects on the starter content. "tick_fraction": the effect lists of 1,000 sentients with four
// running effects each (regeneration, a poison, a stat change and a shield), ticked once, as a fraction
// of the 50 ms tick; the goal is at most 1/50 (0.02).
#include "BenchServerClasses.h"
#include "BenchStarterContent.h"
#include "gamedata/CharacterClass.h"
#include "server/CombatSystem.h"
#include "server/Game.h"
#include "server/entities/Sentient.h"
#include "server/entities/StatusEffect.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace
{
constexpr double kTickSeconds = 0.05;
constexpr int kSentients = 1000;
const char* const kEffects[] = {"StatusEffectBasicRegen", "StatusEffectStarterPoison", "StatusEffectHungry",
                                "StatusEffectStarterShield"};

struct Being : Sentient
{
    bool IsInanimate() const override { return false; }
};

void StatusEffectTicks(benchmark::State& state)
{
    BenchStarterScope starter;
    BenchServerClasses server;
    auto game = std::make_unique<Game>();
    g_game = game.get();
    CombatSystem::Create();

    const CharacterClass* warrior = g_gameData->FindCharacterClass("ClassWarrior");
    std::vector<Being*> beings;
    for (int i = 0; i < kSentients; ++i)
    {
        auto* b = new Being;
        b->position = WorldPos2(0, 10.0f + float(i % 40) * 30.0f, 10.0f + float(i / 40) * 30.0f);
        game->AddEntity(b, 0, false);
        for (int s = 0; s < 5; ++s)
            b->SetStat(CharacterStat::BaseStrength + s, 12);
        if (warrior)
            b->SetCharacterClass(warrior->ClassIndex, false);
        b->RecalculateStats(true);
        for (const char* effect : kEffects)
            b->AddStatusEffectByName(effect, b, 1, 0);
        beings.push_back(b);
    }
    double seconds = 0.0;
    for (auto _ : state)
    {
        // Health and the poison's time back outside the timing: every tick finds the same work.
        for (Being* b : beings)
        {
            b->health = b->maxHealth;
            for (StatusEffect* effect : b->GetStatusEffects())
                if (effect->DurationTimer.armed)
                    effect->DurationTimer.remaining = effect->DurationTimer.duration;
        }
        const auto start = std::chrono::steady_clock::now();
        for (Being* b : beings)
            b->UpdateStatusEffects(0.05f);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        game->ProcessEvents(0.0f);
    }
    state.counters["tick_fraction"] = seconds / double(state.iterations()) / kTickSeconds;

    CombatSystem::Destroy();
    game.reset();
    g_game = nullptr;
}
BENCHMARK(StatusEffectTicks)->Unit(benchmark::kMicrosecond);
} // namespace
