/*
 * Checks two steps that prepare a level: moving entities out of blocked cells and placing the
 * level's bonus chest. Both tests build a SetUpWorld, change the level's cells, name or depth,
 * call the Game method, then read back entity positions, chest lists or the per-level bit vectors.
 * The bit vectors carry the chest's history between calls, so the order of placing, opening and
 * deleting matters.
 */
#include "server/ServerTestSupport.h"

#include "server/SpawnSystem.h"
#include "server/entities/Chest.h"
#include "server/player/Player.h"
#include "support/ScopedRandom.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
const char* kBonusChests = R"(
ChestBonusTest
{
	Type Chest
}
)";

// Three levels, the first generated with every cell open and collision on.
struct SetUpWorld
{
    SetUpWorld() : server(kBonusChests), levels(3), random(4)
    {
        servertest::GiveOpenLayout(levels.world.GetLevel(0));
        Game& game = *server.game;
        game.CreateLevelStates(3);
        // Both vectors are indexed by level and need an entry for each of the three levels. In
        // these tests secondLevelBits records that a chest was placed and firstLevelBits that it
        // was opened.
        game.firstLevelBits.assign(3, false);
        game.secondLevelBits.assign(3, false);
        g_gameData->CollisionLeeway = 0.25f;
    }
    std::vector<Chest*> Chests(int level) const
    {
        std::vector<int> ids;
        server.game->CollectLevelEntityIds(level, ids);
        std::vector<Chest*> out;
        // The ids cover entities of other kinds too; the cast drops those, and a null from
        // GetEntity as well.
        for (int id : ids)
            if (auto* chest = dynamic_cast<Chest*>(server.game->GetEntity(id)))
                out.push_back(chest);
        return out;
    }
    template <typename T> T* Add(T* entity, const WorldPos2& at)
    {
        // Position, destination and radius are set before AddEntity, so the entity enters the game
        // with them in place.
        entity->position = at;
        entity->SetDestination(at);
        entity->radius = 0.4f;
        server.game->AddEntity(entity, 0, false);
        return entity;
    }

    // Members are built in this order and destroyed in reverse, so the level table, the grid and
    // the random source go before the server does.
    servertest::ScopedServer server;
    servertest::ScopedLevelTable levels;
    servertest::ScopedCollisionGrid grid;
    ScopedRandom random;
};
} // namespace

TEST(GameLevelSetUpTest, PlayersAndSolidEntitiesInWallsMoveToTheNearestFreeCell)
{
    SetUpWorld world;
    Game& game = *world.server.game;
    Level* level = world.levels.world.GetLevel(0);
    servertest::Block(level, 50, 50, true, true);
    servertest::Block(level, 60, 60, true, true);
    Player* player = world.Add(new Player, WorldPos2(0, 50.0f, 50.0f));
    Entity* blocker = world.Add(new Entity, WorldPos2(0, 60.0f, 60.0f));
    Entity* open = world.Add(new Entity, WorldPos2(0, 70.0f, 70.0f));

    game.UnstickEntitiesOnLevel(0);
    EXPECT_FALSE(player->position.x == 50.0f && player->position.y == 50.0f) << "out of the wall";
    EXPECT_TRUE(game.IsPositionFree(player->position, player, 23, false, nullptr));
    EXPECT_EQ(blocker->position.x, 60.0f) << "a level without a name leaves entities where they are";

    // The name is the only thing changed between the two passes, so the blocker's move in the
    // second one comes from it.
    level->name = "Deepwood";
    game.UnstickEntitiesOnLevel(0);
    EXPECT_TRUE(game.IsPositionFree(blocker->position, blocker, 23, false, nullptr));
    EXPECT_FALSE(blocker->position.x == 60.0f && blocker->position.y == 60.0f);
    EXPECT_EQ(open->position.x, 70.0f) << "free ones stay";
}

TEST(GameLevelSetUpTest, ALevelsBonusChestIsPlacedOnceAndAnOpenedOneNeverReturns)
{
    SetUpWorld world;
    Game& game = *world.server.game;
    SpawnSystem spawns;
    SpawnSystem* saved = g_spawnSystem;
    g_spawnSystem = &spawns;
    g_gameData->BonusChestNormalName = "ChestBonusTest";
    g_gameData->BonusChestGoodDepth = 3;
    g_gameData->BonusChestGreatDepth = 6;
    world.levels.world.GetLevel(2)->depth = 6; // the great chest, which has no entry here

    game.PlaceLevelBonusChest(0);
    // The world has levels 0 to 2, so 3 is one past the end of both bit vectors.
    game.PlaceLevelBonusChest(3);
    game.PlaceLevelBonusChest(2);
    EXPECT_TRUE(world.Chests(0).empty()) << "level 0 and levels outside the world get none";
    EXPECT_TRUE(world.Chests(2).empty());
    EXPECT_FALSE(game.secondLevelBits[2]) << "nothing was made";

    game.PlaceLevelBonusChest(1);
    game.PlaceLevelBonusChest(1);
    ASSERT_EQ(world.Chests(1).size(), 1u) << "placed once";
    Chest* chest = world.Chests(1)[0];
    EXPECT_EQ(chest->bonusChestLevel, 1);

    // Opened, and the world forgets it was placed (a purge): the level still never gets another.
    game.OnChestOpened(nullptr, chest);
    EXPECT_EQ(game.firstLevelBits, (std::vector<bool>{false, true, false})) << "marked by its level, not its id";
    game.DeleteEntity(chest, true);
    // With the placed mark cleared, the opened mark in firstLevelBits is the only record left, so
    // the empty result below shows that it alone blocks a new chest.
    game.secondLevelBits[1] = false;
    game.PlaceLevelBonusChest(1);
    EXPECT_TRUE(world.Chests(1).empty());
    g_spawnSystem = saved;
}
