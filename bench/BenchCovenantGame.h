// What the covenant benchmarks share: a game of bandit covenants, each with its house group sized.
// Made once the starter content is in place and known to hold "CovenantBandits".
#pragma once

#include "BenchServerClasses.h"
#include "gamedata/InventoryBase.h"
#include "server/Game.h"
#include "server/covenants/ActorCovenant.h"

#include <memory>
#include <vector>

struct BenchCovenantGame
{
    static constexpr int kHouse = 24; // the inventory group of a covenant's house

    explicit BenchCovenantGame(int covenants)
    {
        g_game = game.get();
        for (int i = 0; i < covenants; ++i)
        {
            auto* c = new ActorCovenant;
            game->AddCovenant(c);
            c->SetDefinitionByName("CovenantBandits");
            c->inventory->SetGroupSize(kHouse, Covenant::kHouseValueSlots);
            all.push_back(c);
        }
    }
    ~BenchCovenantGame()
    {
        game.reset();
        g_game = nullptr;
    }
    BenchCovenantGame(const BenchCovenantGame&) = delete;
    BenchCovenantGame& operator=(const BenchCovenantGame&) = delete;

    BenchServerClasses classes;
    std::unique_ptr<Game> game = std::make_unique<Game>();
    std::vector<ActorCovenant*> all;
};
