// The covenant benchmarks' scene: a game of AI covenants of the given kinds in turn, every one of
// them met by every other, their diplomacy started. The game and the faction system are installed
// for the scene's life.
#pragma once

#include "server/FactionSystem.h"
#include "server/Game.h"
#include "server/covenants/ActorCovenant.h"

#include <iterator>
#include <memory>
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
