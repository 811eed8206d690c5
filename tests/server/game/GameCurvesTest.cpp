#include "server/ServerTestSupport.h"

#include "gamedata/MonsterArchetype.h"
#include "server/creatures/Actor.h"

#include <gtest/gtest.h>

using servertest::ScopedServer;

TEST(GameCurvesTest, TimesFollowTheLevelDifferenceWithinTheirBounds)
{
    ScopedServer server;
    const Game& game = *server.game;
    // Identify: min 1, max 10, base 3, up 2, down 1.
    EXPECT_FLOAT_EQ(game.GetIdentifyTime(7, 3), 10.0f); // 11, capped
    EXPECT_FLOAT_EQ(game.GetIdentifyTime(4, 3), 5.0f);
    EXPECT_FLOAT_EQ(game.GetIdentifyTime(1, 3), 1.0f);
    EXPECT_FLOAT_EQ(game.GetIdentifyTime(0, 30), 1.0f);
    EXPECT_FLOAT_EQ(game.GetIdentifyTime(3, 3), 3.0f);
    // Chest: its maximum of 0 bounds nothing, so a harder chest never opens faster than an equal one.
    EXPECT_FLOAT_EQ(game.GetChestOpenTime(10, 3), 9.0f);
    EXPECT_FLOAT_EQ(game.GetChestOpenTime(2, 3), 1.5f);
    // Planet scan: no key sets a maximum, and targets above the level limit count as 100.
    EXPECT_FLOAT_EQ(game.GetPlanetScanTime(5, 3), 7.0f);
    EXPECT_FLOAT_EQ(game.GetPlanetScanTime(150, 99), 5.0f);
    EXPECT_GE(game.GetPlanetScanTime(8, 3), game.GetPlanetScanTime(3, 3));
}

TEST(GameCurvesTest, TheDifficultyHealthFactorIsForMonstersInsideTheTable)
{
    ScopedServer server;
    const Game& game = *server.game;
    Actor monster;
    EXPECT_FLOAT_EQ(game.GetDifficultyHealthMult(&monster, 1), 1.5f);
    EXPECT_FLOAT_EQ(game.GetDifficultyHealthMult(&monster, 0), 1.0f);
    EXPECT_FLOAT_EQ(game.GetDifficultyHealthMult(nullptr, 1), 1.0f);
    EXPECT_FLOAT_EQ(game.GetDifficultyHealthMult(&monster, 8), 1.0f);
    EXPECT_FLOAT_EQ(game.GetDifficultyHealthMult(&monster, -1), 1.0f);

    MonsterArchetype townsfolk;
    townsfolk.Npc = true;
    Actor tutor;
    tutor.archetype = &townsfolk;
    tutor.npcType = NpcType::Tutor;
    EXPECT_FLOAT_EQ(game.GetDifficultyHealthMult(&tutor, 1), 1.0f);
    tutor.npcType = NpcType::None;
    EXPECT_FLOAT_EQ(game.GetDifficultyHealthMult(&tutor, 1), 1.5f);
}
