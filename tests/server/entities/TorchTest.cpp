#include "server/ServerTestSupport.h"

#include "content/Database.h"
#include "server/entities/Torch.h"
#include "server/game/Weather.h"

#include <gtest/gtest.h>

TEST(TorchTest, RainAtItsThresholdPutsATorchOutAndRelightingRestoresItsLight)
{
    servertest::ScopedServer server("TorchRed\n{\nType Object\nObjectType Torch\nLightColor Red\nRainThreshold 0.5\n}\n"
                                    "TorchHooded\n{\nType Object\nObjectType Torch\nLightColor Red\n}\n");
    auto make = [&](const char* entry) {
        auto* torch = new Torch;
        torch->SetEntry(g_database->FindEntry(entry));
        torch->position = WorldPos2(0, 10.0f, 10.0f);
        server.game->AddEntity(torch, 0, true);
        torch->litColor[0] = 1.0f; // the fixture has no colour names
        torch->SetLit(true);
        return torch;
    };
    Torch* open = make("TorchRed");
    Torch* hooded = make("TorchHooded");
    ASSERT_TRUE(open->IsLit());
    const float red = open->lightColor[0];
    EXPECT_GT(red, 0.0f);
    ASSERT_TRUE(server.game->weather->extinguishTorch);
    server.game->weather->extinguishTorch(open, 0.4f);
    EXPECT_TRUE(open->IsLit());
    server.game->weather->extinguishTorch(open, 0.5f);
    server.game->weather->extinguishTorch(hooded, 1.0f);
    EXPECT_FALSE(open->IsLit());
    EXPECT_EQ(open->lightColor[0], 0.0f);
    EXPECT_TRUE(hooded->IsLit()); // a threshold of 0 never goes out
    open->SetLit(true);
    EXPECT_EQ(open->lightColor[0], red);
}
