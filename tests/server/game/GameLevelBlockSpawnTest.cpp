// Monsters placed on a block of a level: a given block, a drawn free block, or anywhere in the level.
#include "gamedata/StarterGameData.h"

#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "server/SpawnSystem.h"
#include "server/creatures/StarterTownWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace
{
// The started starter town world with the first wild level built and the blocks sorted by whether a
// spawn may take them.
class BlockWorld : public StarterTownWorld
{
public:
    static constexpr int kLevel = 1;

    BlockWorld()
    {
        Enter(kLevel);
        for (MonsterType* t : g_gameData->MonsterTypes)
            if (t && t->Archetype && t->Archetype->CanBeSpawned && !t->Archetype->Npc && !type)
                type = t;
        state = server.game->GetLevelState(kLevel);
        for (int b = 0; b < g_gameData->BlocksPerLevel; ++b)
            (server.game->IsLayoutBlock(kLevel, b) && spawns.IsValidSpawnBlock(b, kLevel) ? open : closed)
                .push_back(b);
    }

    // Every open block populated but those kept.
    void PopulateAllBut(const std::set<int>& kept)
    {
        for (int b : open)
            if (!kept.count(b))
                state->MarkExplored(b);
    }

    MonsterType* type = nullptr;
    LevelState* state = nullptr;
    std::vector<int> open;   // in the layout and fit for a spawn
    std::vector<int> closed; // outside the layout or unfit for a spawn
};
} // namespace

class GameLevelBlockSpawnTest : public StarterGameDataTest
{
};

TEST_F(GameLevelBlockSpawnTest, AGivenBlockIsUsedWrittenBackAndExplored)
{
    BlockWorld w;
    ASSERT_TRUE(w.started);
    ASSERT_TRUE(g_world->IsLevelGenerated(BlockWorld::kLevel));
    ASSERT_NE(w.type, nullptr);
    ASSERT_GE(w.open.size(), 3u);
    const int given = w.open[w.open.size() / 2];
    ASSERT_FALSE(w.state->IsPopulated(given));
    int block = given;
    Actor* monster = w.server.game->SpawnMonsterInLevel(w.type, BlockWorld::kLevel, block, 4, 15);
    ASSERT_NE(monster, nullptr);
    EXPECT_EQ(monster->position.cell, BlockWorld::kLevel);
    EXPECT_EQ(block, g_gameData->GetBlockIndex(monster->position));
    EXPECT_EQ(block, given);
    EXPECT_EQ(monster->GetStat(CharacterStat::Level), 4.0f); // the level goes to the spawn as given
    EXPECT_TRUE(w.state->IsPopulated(block));
    // A second call with the same variable lands in the same block, populated or not.
    Actor* second = w.server.game->SpawnMonsterInLevel(w.type, BlockWorld::kLevel, block, -1, 15);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(block, given);
}

TEST_F(GameLevelBlockSpawnTest, ADrawnBlockIsAlwaysAFreeOneThatMayHoldASpawn)
{
    BlockWorld w;
    ASSERT_TRUE(w.started);
    ASSERT_GE(w.open.size(), 3u);
    ASSERT_FALSE(w.closed.empty()); // blocks by the gates, the play circle's edge or outside the layout
    // Two free blocks left; every draw takes one of them, and over a few draws both.
    const std::set<int> kept = {w.open.front(), w.open.back()};
    w.PopulateAllBut(kept);
    std::set<int> drawn;
    for (int i = 0; i < 2; ++i)
    {
        int block = -1;
        Actor* monster = w.server.game->SpawnMonsterInLevel(w.type, BlockWorld::kLevel, block, -1, 15);
        ASSERT_NE(monster, nullptr);
        EXPECT_EQ(block, g_gameData->GetBlockIndex(monster->position));
        EXPECT_TRUE(kept.count(block)) << block;
        EXPECT_TRUE(w.state->IsPopulated(block)) << block; // explored at once: the next draw skips it
        drawn.insert(block);
    }
    EXPECT_EQ(drawn, kept);
}

TEST_F(GameLevelBlockSpawnTest, NoFreeBlockFallsBackToAnywhereInTheLevel)
{
    BlockWorld w;
    ASSERT_TRUE(w.started);
    w.PopulateAllBut({});
    const int populatedBefore = w.state->populatedCount;
    int block = -1;
    Actor* monster = w.server.game->SpawnMonsterInLevel(w.type, BlockWorld::kLevel, block, -1, 15);
    ASSERT_NE(monster, nullptr);
    EXPECT_EQ(monster->position.cell, BlockWorld::kLevel);
    EXPECT_EQ(block, g_gameData->GetBlockIndex(monster->position));
    EXPECT_GE(block, 0);
    // Only a block no spawn was fit for can still be filled by exploring it.
    if (w.state->populatedCount != populatedBefore)
        EXPECT_TRUE(std::find(w.closed.begin(), w.closed.end(), block) != w.closed.end()) << block;
    // No level, no monster; the variable is left alone.
    int untouched = -1;
    EXPECT_EQ(w.server.game->SpawnMonsterInLevel(w.type, 999, untouched, -1, 15), nullptr);
    EXPECT_EQ(untouched, -1);
}
