// The covenant benchmarks' scene: a game of AI covenants of the given kinds in turn, every one of
// them met by every other, their diplomacy started. The game and the faction system are installed
// for the scene's life.
#pragma once

#include "BenchServerClasses.h"
#include "BenchStarterContent.h"
#include "server/FactionSystem.h"
#include "server/Game.h"
#include "server/covenants/ActorCovenant.h"

#include <benchmark/benchmark.h>

#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct BenchMetCovenants
{
    template <class Kinds> BenchMetCovenants(int count, const Kinds& kinds) : game(std::make_unique<Game>())
    {
        g_game = game.get();
        g_factionSystem = &factions;
        const int kindCount = int(std::size(kinds));
        for (int i = 0; i < count; ++i)
        {
            auto* c = new ActorCovenant;
            game->AddCovenant(c);
            c->SetDefinitionByName(kinds[i % kindCount]);
            c->DeriveTimerRanges();
            all.push_back(c);
        }
        for (ActorCovenant* a : all)
            for (ActorCovenant* b : all)
                game->MeetCovenants(a, b);
        game->diplomacyStarted = true;
    }
    ~BenchMetCovenants()
    {
        g_factionSystem = nullptr;
        game.reset();
        g_game = nullptr;
    }
    BenchMetCovenants(const BenchMetCovenants&) = delete;
    BenchMetCovenants& operator=(const BenchMetCovenants&) = delete;

    FactionSystem factions;
    std::unique_ptr<Game> game;
    std::vector<ActorCovenant*> all; // owned by the game
};

// The covenant step benches' whole set-up: the starter content, the server classes and `count` met
// covenants of merchants and bandits in turn. Without those starter entries the bench is skipped and
// Ready() is false.
struct BenchMerchantsAndBandits
{
    BenchMerchantsAndBandits(benchmark::State& state, int count)
    {
        const char* kinds[] = {"CovenantMerchants", "CovenantBandits"};
        if (const std::string missing = starter.Lacks(kinds); !missing.empty())
        {
            state.SkipWithError(missing.c_str());
            return;
        }
        classes.emplace();
        scene.emplace(count, kinds);
    }
    bool Ready() const { return scene.has_value(); }

    BenchStarterScope starter;
    std::optional<BenchServerClasses> classes;
    std::optional<BenchMetCovenants> scene;
};
