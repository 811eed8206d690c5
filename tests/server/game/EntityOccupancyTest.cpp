#include "server/game/EntityOccupancy.h"

#include "server/ServerTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using servertest::ScopedServer;

namespace
{
// Open generated levels (256 by 128) with collision on, and a crowd dense enough to split the level's
// tree to its deepest leaves.
struct CrowdWorld
{
    CrowdWorld() : table(2)
    {
        for (int i = 0; i < 2; ++i)
            servertest::GiveOpenLayout(table.world.GetLevel(i));
        server.game->CreateLevelStates(2);
        g_gameData->CollisionLeeway = 0.25f;
        for (int i = 0; i < 12; ++i)
            for (int j = 0; j < 12; ++j)
                crowd.push_back(Add(WorldPos2(0, 100.0f + 7.0f * float(i), 20.0f + 7.0f * float(j)), 2.0f));
    }

    Entity* Add(const WorldPos2& at, float radius)
    {
        auto* entity = new Entity;
        entity->position = at;
        entity->SetDestination(at);
        entity->radius = radius;
        EXPECT_GE(server.game->AddEntity(entity, 0, false), 0);
        return entity;
    }

    ScopedServer server;
    servertest::ScopedLevelTable table;
    servertest::ScopedCollisionGrid grid;
    std::vector<Entity*> crowd;
    std::vector<std::unique_ptr<Entity>> removed; // taken out of the game, so its own
};

struct Recorder : PathObstacleSink
{
    void AddObstacle(EntityBase* entity) override { found.push_back(entity); }
    std::vector<EntityBase*> found;
};

// Every free-place answer and obstacle list (sorted: the grid does not depend on their order) at the
// places, as text that names the entities.
std::vector<std::string> Ask(Game& game, const std::vector<WorldPos2>& places)
{
    Entity mover; // never added: it blocks nothing and is nobody's obstacle
    mover.radius = 3.0f;
    std::vector<std::string> answers;
    for (const WorldPos2& p : places)
    {
        std::string line = game.IsPositionFree(p, &mover, 0, true, nullptr) ? "free" : "taken";
        for (const auto& [hx, hy] : {std::pair{40.0f, 30.0f}, std::pair{320.0f, 240.0f}})
        {
            mover.position = p;
            Recorder recorder;
            game.CollectObstacles(mover, recorder, hx, hy, ~0);
            std::vector<int> ids;
            for (const EntityBase* e : recorder.found)
                ids.push_back(e->entityId);
            std::sort(ids.begin(), ids.end());
            line += " |";
            for (int id : ids)
                line += " " + std::to_string(id);
        }
        answers.push_back(line);
    }
    return answers;
}

std::vector<WorldPos2> Places()
{
    std::vector<WorldPos2> places;
    for (float x : {2.0f, 103.0f, 130.0f, 150.0f, 170.0f, 200.0f, 220.0f, 240.0f, 254.0f})
        for (float y : {2.0f, 23.0f, 41.0f, 60.0f, 70.0f, 97.0f, 110.0f, 126.0f})
            places.push_back(WorldPos2(0, x, y));
    return places;
}
} // namespace

TEST(EntityOccupancyTest, ATickAnswersAsTheLevelIndexWhereDestinationsAndIndexedPlacesPartWays)
{
    CrowdWorld w;
    Game& game = *w.server.game;
    // A shot keeps its shooter's place as its destination.
    Entity* shot = w.Add(WorldPos2(0, 240.0f, 110.0f), 1.0f);
    shot->gridPosition = w.crowd[5]->position;
    // A place written past the index: the index keeps the old one.
    Entity* stale = w.Add(WorldPos2(0, 150.0f, 60.0f), 2.0f);
    stale->position = stale->gridPosition = WorldPos2(0, 230.0f, 120.0f);
    // The next move finds no entry at the written place and leaves the old one behind as a ghost.
    Entity* ghost = w.Add(WorldPos2(0, 200.0f, 50.0f), 2.0f);
    ghost->position = WorldPos2(0, 210.0f, 60.0f);
    ghost->SetPosition(WorldPos2(0, 220.0f, 70.0f));
    ghost->SetDestination(ghost->position);
    // Headed into the other level, and big.
    Entity* away = w.Add(WorldPos2(0, 170.0f, 41.0f), 2.0f);
    away->gridPosition = WorldPos2(1, 170.0f, 41.0f);
    // Headed past the level's bounds.
    Entity* outside = w.Add(WorldPos2(0, 250.0f, 60.0f), 2.0f);
    outside->gridPosition = WorldPos2(0, 258.0f, 60.0f);
    w.Add(WorldPos2(0, 240.0f, 30.0f), 40.0f);
    Entity* ghostly = w.Add(WorldPos2(0, 130.0f, 23.0f), 2.0f);
    ghostly->solid = false;
    w.Add(WorldPos2(0, 2.0f, 2.0f), 2.0f); // at the level's corner

    const std::vector<WorldPos2> places = Places();
    const std::vector<std::string> byIndex = Ask(game, places);
    {
        const EntityOccupancy::Tick tick(game);
        ASSERT_NE(EntityOccupancy::For(game), nullptr);
        // Answered by the buckets, not handed back to the tree.
        std::vector<int> candidates;
        EntityOccupancy::Square square;
        EXPECT_TRUE(EntityOccupancy::For(game)->Candidates(WorldPos2(0, 230.0f, 120.0f), 10.0f, 10.0f, 74.0f, false,
                                                           square, candidates));
        EXPECT_LT(candidates.size(), w.crowd.size() / 10);
        const std::vector<std::string> byOccupancy = Ask(game, places);
        for (std::size_t i = 0; i < places.size(); ++i)
            EXPECT_EQ(byOccupancy[i], byIndex[i]) << places[i].x << "," << places[i].y;
    }
    EXPECT_EQ(EntityOccupancy::For(game), nullptr);
}

TEST(EntityOccupancyTest, ChangesDuringATickReachItAsTheyReachTheLevelIndex)
{
    struct Change
    {
        const char* what;
        void (*apply)(CrowdWorld& w);
    } changes[] = {
        {"moves", [](CrowdWorld& w) { w.crowd[3]->SetPosition(WorldPos2(0, 200.0f, 110.0f)); }},
        {"a new destination", [](CrowdWorld& w) { w.crowd[136]->SetDestination(WorldPos2(0, 220.0f, 41.0f)); }},
        {"a destination written and told",
         [](CrowdWorld& w) {
             w.crowd[137]->gridPosition = WorldPos2(0, 240.0f, 60.0f);
             NoteOccupancyChange(*w.crowd[137]);
         }},
        {"a destination in the other level",
         [](CrowdWorld& w) { w.crowd[7]->SetDestination(WorldPos2(1, 50.0f, 50.0f)); }},
        {"a place written, then a move (a ghost)",
         [](CrowdWorld& w) {
             w.crowd[8]->position = WorldPos2(0, 240.0f, 110.0f);
             w.crowd[8]->SetPosition(WorldPos2(0, 130.0f, 23.0f));
         }},
        {"removed",
         [](CrowdWorld& w) {
             w.server.game->RemoveEntity(w.crowd[9]);
             w.removed.emplace_back(w.crowd[9]);
         }},
        {"a new entity", [](CrowdWorld& w) { w.Add(WorldPos2(0, 254.0f, 126.0f), 2.0f); }},
        {"grown",
         [](CrowdWorld& w) {
             w.crowd[10]->radius = 60.0f;
             NoteOccupancyChange(*w.crowd[10]);
         }},
    };
    const std::vector<WorldPos2> places = Places();
    // The destinations set lie in another bucket than the old ones, yet near enough to the indexed
    // places for the tree to return them.
    // After each change the tick's answers, then the level index's for the state it ended in: each
    // prefix of the changes on a world of its own.
    for (std::size_t last = 0; last < std::size(changes); ++last)
    {
        CrowdWorld w;
        Game& game = *w.server.game;
        std::optional<EntityOccupancy::Tick> tick(std::in_place, game);
        for (std::size_t i = 0; i <= last; ++i)
            changes[i].apply(w);
        const std::vector<std::string> during = Ask(game, places);
        tick.reset();
        const std::vector<std::string> byIndex = Ask(game, places);
        for (std::size_t i = 0; i < places.size(); ++i)
            EXPECT_EQ(during[i], byIndex[i]) << changes[last].what << " at " << places[i].x << "," << places[i].y;
    }
}
