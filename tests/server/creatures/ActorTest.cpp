#include "server/creatures/Actor.h"

#include "server/ServerTestSupport.h"

#include "core/FixtureWorld.h"

#include <gtest/gtest.h>

#include <vector>

using servertest::ScopedServer;

namespace
{
struct Recorder : PathObstacleSink
{
    void AddObstacle(EntityBase* entity) override { seen.push_back(entity); }
    std::vector<EntityBase*> seen;
};
} // namespace

TEST(ActorTest, NearbyObstaclesAreTheSolidEntitiesOfTheMaskWithinTheHalfExtents)
{
    ScopedServer server;
    FixtureWorld world(1, 1, 0, g_gameData->LevelWidth, g_gameData->LevelHeight);
    server.game->CreateLevelStates(1);
    auto add = [&](Entity* e, float x, float y)
    {
        e->position = WorldPos2(0, x, y);
        e->SetGridPosition(e->position);
        EXPECT_GE(server.game->AddEntity(e, 0, false), 0);
        return e;
    };
    Actor* mover = static_cast<Actor*>(add(new Actor, 50.0f, 50.0f));
    Entity* inside = add(new Entity, 53.0f, 50.0f);
    add(new Entity, 58.0f, 57.0f); // within the radius, beyond the half-height
    Entity* ghost = add(new Entity, 51.0f, 51.0f);
    ghost->solid = false;
    Entity* otherGroup = add(new Entity, 49.0f, 50.0f);
    otherGroup->solidType = 2;
    add(new Entity, 20.0f, 50.0f); // beyond the query radius

    Recorder grid;
    mover->CollectNearby(grid, 10.0f, 5.0f, 1);
    EXPECT_EQ(grid.seen, std::vector<EntityBase*>{inside});
    grid.seen.clear();
    mover->CollectNearby(grid, 10.0f, 5.0f, 1 | 4);
    EXPECT_EQ(grid.seen.size(), 2u);
}
