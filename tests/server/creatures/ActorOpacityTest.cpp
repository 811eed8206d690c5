#include "gamedata/GameData.h"
#include "gamedata/MonsterArchetype.h"
#include "server/creatures/CreatureTestSupport.h"
#include "server/player/Player.h"

#include <gtest/gtest.h>

namespace
{
// An archetype that hides until an enemy comes within 10 units, then shows at 0.8.
const char* const kShade = R"(
ArchetypeShade
{
	Base ArchetypeTest
	InvisibleDistance 10
	Alpha 0.8
}
MonsterShade
{
	Base MonsterGrunt
	Archetype ArchetypeShade
}
)";

void RunEvents(Game& game, int ticks)
{
    for (int i = 0; i < ticks; ++i)
        game.ProcessEvents(0.05f);
}
} // namespace

TEST(ActorOpacityTest, AnInvisibleArchetypeShowsOnlyWithAHatedEnemyNear)
{
    creaturetest::CreatureServer c(kShade);
    Game& game = *c.server.game;
    g_gameData->MaxRadarRange = 0.0f;
    g_gameData->MinRadarRange = 0.0f;
    Actor* shade = c.Make("MonsterShade", 5);
    ASSERT_FLOAT_EQ(shade->archetype->InvisibleDistance, 10.0f);
    shade->position = WorldPos2(0, 10.0f, 10.0f);
    game.AddEntity(shade, 0, false);
    EXPECT_FLOAT_EQ(shade->opacity, 0.0f);

    // Nobody near: it stays unseen.
    shade->UpdateOpacity();
    RunEvents(game, 30);
    EXPECT_FLOAT_EQ(shade->opacity, 0.0f);

    // A hated player 5 away (farther than 10 would change nothing): it fades in to its alpha.
    auto* player = new Player;
    player->position = WorldPos2(0, 15.0f, 10.0f);
    game.AddEntity(player, 0, false);
    shade->UpdateOpacity();
    RunEvents(game, 30);
    EXPECT_FLOAT_EQ(shade->opacity, 0.0f) << "not hated yet";
    shade->AddToHateList(player);
    EXPECT_FALSE(shade->CanStayInvisible());
    shade->UpdateOpacity();
    RunEvents(game, 30);
    EXPECT_NEAR(shade->opacity, 0.8f, 1e-4f);

    // The enemy gone from its list: back to invisible.
    shade->ClearHateList();
    shade->UpdateOpacity();
    RunEvents(game, 30);
    EXPECT_FLOAT_EQ(shade->opacity, 0.0f);
}
