/*
 * Checks the game's spatial queries: which entities lie within a radius, which ids a level holds
 * and which player is closest. TwoLevels places two levels next to each other so that distances
 * can run across their border, and its helpers add entities and run a range query with a set of
 * filter bits. Positions are chosen so that distances come out as whole numbers, often exactly on
 * the limit. The index behind the queries has to follow each move and removal, which one test
 * checks through the id lists of the levels.
 */
#include "server/ServerTestSupport.h"

#include "core/FixtureWorld.h"
#include "server/creatures/Actor.h"
#include "server/entities/Chest.h"
#include "server/entities/Projectile.h"
#include "server/entities/Torch.h"
#include "server/player/Player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using servertest::ScopedServer;

namespace
{
// Two levels side by side (0 at -x, 1 at +x), each as large as the game data's level.
struct TwoLevels
{
    TwoLevels() : world(2, 1, 0, g_gameData->LevelWidth, g_gameData->LevelHeight) { server.game->CreateLevelStates(2); }

    // The defaults give a living entity without extent; a health of 0 makes a dead one. AddEntity
    // returns a negative number on failure, which is reported here so that a later empty result is
    // not misread.
    Entity* Add(const WorldPos2& at, float health = 10.0f, float radius = 0.0f)
    {
        auto* entity = new Entity;
        entity->position = at;
        entity->maxHealth = 10.0f;
        entity->health = health;
        entity->radius = radius;
        EXPECT_GE(server.game->AddEntity(entity, 0, false), 0);
        return entity;
    }

    std::vector<Entity*> Range(const Entity* querier, float radius, int bits, const WorldPos2& at, bool edge = false)
    {
        std::vector<Entity*> out;
        server.game->GetEntitiesInRange(querier, radius, bits, at, edge, false, out);
        return out;
    }

    // Members are built in the order of declaration, so the server exists before the world is made
    // from the game data's level size.
    ScopedServer server;
    FixtureWorld world;
};
} // namespace

TEST(GameSpatialTest, ARadiusQueryReachesAcrossALevelBorder)
{
    TwoLevels levels;
    const float width = g_gameData->LevelWidth;
    Entity* across = levels.Add(WorldPos2(1, 1.0f, 50.0f));
    // 2 units inside level 0, 3 units from the entity in level 1.
    const WorldPos2 edge(0, width - 2.0f, 50.0f);
    // From 2 units before the border to 1 unit behind it is 3, which a radius of 5 covers and 2.5
    // does not.
    EXPECT_EQ(levels.Range(nullptr, 5.0f, RangeFilter::All, edge), std::vector<Entity*>{across});
    EXPECT_TRUE(levels.Range(nullptr, 2.5f, RangeFilter::All, edge).empty());
    // No level: nothing is found.
    EXPECT_TRUE(levels.Range(nullptr, 1000.0f, RangeFilter::All, WorldPos2(-1, 0.0f, 0.0f)).empty());
}

TEST(GameSpatialTest, FilterBitsAloneSelectNothingAndTheEdgeFlagMeasuresEdgeToEdge)
{
    TwoLevels levels;
    Entity* self = levels.Add(WorldPos2(0, 50.0f, 50.0f), 10.0f, 1.0f);
    Entity* alive = levels.Add(WorldPos2(0, 52.0f, 50.0f));
    Entity* dead = levels.Add(WorldPos2(0, 53.0f, 50.0f), 0.0f);
    Entity* wide = levels.Add(WorldPos2(0, 56.0f, 50.0f), 10.0f, 2.0f);
    const WorldPos2 at = self->position;

    // These bits only narrow a selection. Without a bit that picks something, the result is empty
    // although living entities are in reach.
    EXPECT_TRUE(levels.Range(self, 10.0f, RangeFilter::ExcludeSelf | RangeFilter::AliveOnly, at).empty());
    // All four entities lie within 10, at 0, 2, 3 and 6. The filter drops the querier and the dead
    // one.
    EXPECT_EQ(levels.Range(self, 10.0f, 0x51, at), (std::vector<Entity*>{alive, wide}));
    EXPECT_EQ(levels.Range(self, 10.0f, RangeFilter::Dead, at), std::vector<Entity*>{dead});

    // Radius 3 from a querier of radius 1 reaches a candidate of radius 2 whose centre is 6 away.
    std::vector<Entity*> found = levels.Range(self, 3.0f, RangeFilter::All | RangeFilter::ExcludeSelf, at, true);
    // 1 + 3 + 2 = 6 is exactly the distance between the centres, so the limit itself still counts
    // as in range.
    EXPECT_NE(std::find(found.begin(), found.end(), wide), found.end());
    // Without the flag the centre distance of 6 is held against the radius of 3 alone.
    found = levels.Range(self, 3.0f, RangeFilter::All | RangeFilter::ExcludeSelf, at, false);
    EXPECT_EQ(std::find(found.begin(), found.end(), wide), found.end());
}

TEST(GameSpatialTest, CreatureAndSightBitsSelectByKindAndByWhatTheCandidateSees)
{
    TwoLevels levels;
    Entity* self = levels.Add(WorldPos2(0, 50.0f, 50.0f));
    auto* monster = new Actor;
    monster->position = WorldPos2(0, 50.0f, 60.0f);
    ASSERT_GE(levels.server.game->AddEntity(monster, 0, false), 0);
    Entity* hidden = levels.Add(WorldPos2(0, 60.0f, 50.0f));
    // Stands halfway between the querier at x = 50 and the hidden entity at x = 60, covering 53 to
    // 57. The monster lies in the y direction, so the line to it stays clear of the wall.
    Entity* wall = levels.Add(WorldPos2(0, 55.0f, 50.0f), 10.0f, 2.0f);
    wall->blocksSight = true;
    const WorldPos2 at = self->position;
    const int others = RangeFilter::All | RangeFilter::ExcludeSelf;

    EXPECT_EQ(levels.Range(self, 20.0f, others | RangeFilter::CreaturesOnly, at),
              std::vector<Entity*>{monster});
    std::vector<Entity*> things =
        levels.Range(self, 20.0f, RangeFilter::ExcludeSelf | RangeFilter::NonCreatures, at);
    // Both lists are sorted by address, so the check does not depend on the order in which the
    // query returns its finds.
    std::sort(things.begin(), things.end());
    std::vector<Entity*> expected{hidden, wall};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(things, expected);

    // The wall hides the entity behind it from the querier; the wall itself and the monster see it.
    std::vector<Entity*> seen = levels.Range(self, 20.0f, others | RangeFilter::VisibleOnly, at);
    EXPECT_EQ(std::find(seen.begin(), seen.end(), hidden), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), monster), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), wall), seen.end());
    // Sight needs someone who looks: without a querier, the visibility bit leaves nothing.
    EXPECT_TRUE(levels.Range(nullptr, 20.0f, RangeFilter::All | RangeFilter::VisibleOnly, at).empty());
}

TEST(GameSpatialTest, TheIndexFollowsMovesBetweenLevelsAndRemovals)
{
    TwoLevels levels;
    Entity* mover = levels.Add(WorldPos2(0, 10.0f, 10.0f));
    // The move must take the id out of level 0 and enter it in level 1. A leftover entry would
    // show up in the first list.
    mover->SetPosition(WorldPos2(1, 10.0f, 10.0f));
    std::vector<int> ids;
    levels.server.game->CollectLevelEntityIds(0, ids);
    EXPECT_TRUE(ids.empty());
    levels.server.game->CollectLevelEntityIds(1, ids);
    EXPECT_EQ(ids, std::vector<int>{mover->entityId});

    mover->SetPosition(WorldPos2(-1, 0.0f, 0.0f)); // out of every level: the entry goes
    ids.clear();
    levels.server.game->CollectLevelEntityIds(1, ids);
    EXPECT_TRUE(ids.empty());
    mover->SetPosition(WorldPos2(0, 5.0f, 5.0f)); // back in
    // The entity has just come back from outside every level, so this also shows that its new
    // entry can be removed.
    levels.server.game->RemoveEntity(mover);
    levels.server.game->CollectLevelEntityIds(0, ids);
    EXPECT_TRUE(ids.empty());
    // RemoveEntity takes the entity out of the game but does not free it, so the test has to.
    delete mover;
}

TEST(GameSpatialTest, ClosestPlayersAndTheDistanceWithoutOne)
{
    TwoLevels levels;
    Game& game = *levels.server.game;
    // With no player at all the distance is a fixed 10000.
    EXPECT_EQ(game.GetDistanceToClosestPlayer(WorldPos2(0, 0.0f, 0.0f)), 10000.0f);
    // Health is left unset here, and this player counts as dead. At 1 unit he is nearer than the
    // living one at 10, so the two queries must give different answers.
    auto* deadPlayer = new Player;
    deadPlayer->position = WorldPos2(0, 11.0f, 10.0f);
    deadPlayer->maxHealth = 10.0f;
    auto* livePlayer = new Player;
    livePlayer->position = WorldPos2(0, 20.0f, 10.0f);
    livePlayer->maxHealth = 10.0f;
    livePlayer->health = 10.0f;
    game.AddEntity(deadPlayer, 0, false);
    game.AddEntity(livePlayer, 0, false);
    const WorldPos2 at(0, 10.0f, 10.0f);
    EXPECT_EQ(game.GetClosestPlayerAnyState(at), deadPlayer);
    EXPECT_EQ(game.GetClosestPlayer(at, true), livePlayer);
    // The distance goes to the dead player at 1, not to the living one at 10.
    EXPECT_FLOAT_EQ(game.GetDistanceToClosestPlayer(at), 1.0f);
    EXPECT_TRUE(game.IsAnyPlayerInLevel(0));
    EXPECT_FALSE(game.IsAnyPlayerInLevel(1));
    // Level 1 is empty, but its neighbour, level 0, has players.
    EXPECT_TRUE(game.IsPlayerInOrBesideLevel(1));
}

TEST(GameSpatialTest, TheClassBitsSelectTorchesProjectilesAndChests)
{
    TwoLevels levels;
    const WorldPos2 at(0, 50.0f, 50.0f);
    // Puts everything on the same spot, so that only the class bits decide what is found.
    auto add = [&levels, &at](Entity* entity) {
        entity->position = at;
        EXPECT_GE(levels.server.game->AddEntity(entity, 0, false), 0);
        return entity;
    };
    Entity* torch = add(new Torch);
    Entity* projectile = add(new Projectile);
    Entity* chest = add(new Chest);
    // A plain entity on the same spot, which none of the class bits may return.
    levels.Add(at);
    EXPECT_EQ(levels.Range(nullptr, 5.0f, RangeTorches, at), std::vector<Entity*>{torch});
    EXPECT_EQ(levels.Range(nullptr, 5.0f, RangeProjectiles, at), std::vector<Entity*>{projectile});
    EXPECT_EQ(levels.Range(nullptr, 5.0f, RangeChests, at), std::vector<Entity*>{chest});
    // Class bits add up: an entity that matches either of them is found.
    EXPECT_EQ(levels.Range(nullptr, 5.0f, RangeTorches | RangeChests, at), (std::vector<Entity*>{torch, chest}));
    // A torch lives: a projectile that may hit torches finds it among the living.
    EXPECT_EQ(levels.Range(nullptr, 5.0f, RangeTorches | RangeAliveOnly, at), std::vector<Entity*>{torch});
}

TEST(GameSpatialTest, IdQueriesAppendByCentreAcrossTheBorderAndWidenBySixtyFour)
{
    TwoLevels levels;
    const float width = g_gameData->LevelWidth;
    Entity* near = levels.Add(WorldPos2(0, width - 10.0f, 50.0f), 10.0f, 30.0f);
    Entity* across = levels.Add(WorldPos2(1, 5.0f, 50.0f));
    Entity* far = levels.Add(WorldPos2(0, width - 80.0f, 50.0f));
    // Centre distances from here are 8 to near, 2 + 5 = 7 to across and 78 to far. The radius of
    // 30 on near would cover this point if radii counted.
    const WorldPos2 at(0, width - 2.0f, 50.0f);
    auto ids = [&](float radius, bool widen)
    {
        std::vector<int> out{-7}; // what the caller holds stays
        levels.server.game->GetEntityIdsInRange(at, radius, widen, out);
        // Skips the leading -7. Had the query cleared the list first, this would drop a real id
        // and the comparisons below would fail.
        return std::vector<int>(out.begin() + 1, out.end());
    };
    // Centres count, not radii: the wide one 8 away is out at radius 7.
    EXPECT_EQ(ids(7.0f, false), std::vector<int>{across->entityId});
    // The limit counts as in range: a radius of 8 takes in the entity exactly 8 away.
    EXPECT_EQ(ids(8.0f, false), (std::vector<int>{near->entityId, across->entityId}));
    // The one 78 away: out at 8 + 64, in at 14 + 64.
    const std::vector<int> narrow = ids(8.0f, true);
    EXPECT_EQ(std::count(narrow.begin(), narrow.end(), far->entityId), 0);
    const std::vector<int> widened = ids(14.0f, true);
    EXPECT_EQ(std::count(widened.begin(), widened.end(), far->entityId), 1);
    // The widened query adds far to near and across. 14 + 64 = 78 is exactly its distance, while 8
    // + 64 = 72 falls short.
    EXPECT_EQ(widened.size(), 3u);
}
