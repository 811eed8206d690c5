// What the relations screen asks the game client: the covenants met, the mutual relation and the
// trade-route size.
#include "client/CovenantClient.h"
#include "client/player/PlayerCovenantClient.h"
#include "client/player/PlayerTestSupport.h"

#include <gtest/gtest.h>

namespace
{
constexpr int kPeace = 2;

TEST(GameClientRelationsTest, CountsMetCovenantsAndAveragesRelationsButThePlayersOwn)
{
    playertest::ConnectedPlayer c;
    auto* own = new PlayerCovenantClient();
    own->index = 0;
    c.client.m_playerCovenant = own;
    for (int i = 0; i < 4; ++i)
        g_gameClient->AddCovenantClient(i);
    g_gameClient->m_covenantCount = 4;
    auto covenant = [](int i) -> CovenantClient& { return *g_gameClient->GetCovenantClient(i); };
    covenant(1).SetRelationState(0, kPeace);
    covenant(3).SetRelationState(0, kPeace);
    EXPECT_EQ(g_gameClient->GetKnownCovenantCount(), 3); // its own, 1 and 3; 2 never met

    covenant(1).SetRelation(2, 30);
    covenant(2).SetRelation(1, 70);
    covenant(1).SetRelation(0, 20);
    covenant(0).SetRelation(1, 90); // the player's own covenant's value does not count
    const struct
    {
        int a, b;
        float relation;
    } cases[] = {{1, 2, 50}, {2, 1, 50}, {1, 0, 20}, {0, 1, 20}, {0, 0, 0.5f}, {1, 9, 0}};
    for (const auto& pair : cases)
        EXPECT_FLOAT_EQ(g_gameClient->GetMutualRelation(pair.a, pair.b), pair.relation) << pair.a << " " << pair.b;

    covenant(1).SetTradeRoute(2, 3);
    EXPECT_EQ(g_gameClient->GetTradeRouteSize(1, 2), 3);
    EXPECT_EQ(g_gameClient->GetTradeRouteSize(2, 1), 0); // the record of the first named
    EXPECT_EQ(g_gameClient->GetTradeRouteSize(1, 9), 0);
}
} // namespace
