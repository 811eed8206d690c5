/*
 * Checks how many ambient objects a spawn launches, where they start and when none may start.
 * AmbientWorld swaps the global projectile factory for RecordLaunch, so each launch
 * SpawnAmbientObjects makes through it leaves a plain entity and its target in the shared list
 * g_fired. The tests call the spawner and then read that list. The list outlives a test, so the
 * constructor empties it, and the destructor puts the former factory back.
 */
#include "server/ServerTestSupport.h"

#include "server/entities/Gate.h"
#include "server/player/Player.h"
#include "support/ScopedRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using servertest::ScopedLevelTable;
using servertest::ScopedServer;

namespace
{
const char* kBirds = R"(
ProjTestBirds
{
	Type Projectile
}
)";

struct Fired
{
    Entity* object;
    WorldPos2 target;
};
std::vector<Fired> g_fired;

// Makes a plain entity of radius 2 for every launch and remembers where it was sent.
Entity* RecordLaunch(DatabaseEntry*, const ProjectileLaunch& launch)
{
    auto* object = new Entity;
    object->radius = 2.0f;
    object->position = launch.source ? launch.source->position : WorldPos2();
    // A negative result means the entity was not taken in, so it is still ours to delete. Nothing
    // is recorded then, and g_fired counts only objects that entered the game.
    if (g_game->AddEntity(object, 0, true) < 0)
    {
        delete object;
        return nullptr;
    }
    g_fired.push_back({object, launch.targetPosition});
    return object;
}

struct AmbientWorld
{
    // saved gets the old factory in the initializer list, before the body installs the recorder.
    // Read any later, it would hold the recorder itself and the destructor would restore nothing.
    AmbientWorld() : server(kBirds), levels(1), random(11), saved(g_projectileFactory)
    {
        g_projectileFactory = RecordLaunch;
        g_fired.clear();
        server.game->CreateLevelStates(1);
        AreaDefinition& a = *levels.world.GetLevel(0)->area;
        a.CanSpawnAmbientObjects = true;
        a.AmbientObjects = {"ProjTestBirds"};
        a.AmbientObjectChance = {1.0f};
        a.AmbientObjectDamageBase = {0.0f};
        a.AmbientObjectDamagePerLevel = {0.0f};
        // Equal minimum and maximum leave no spread: the distance setting is 20 and the count 3,
        // which the tests rely on when they expect exactly three records.
        a.AmbientObjectMinDist = {20.0f};
        a.AmbientObjectMaxDist = {20.0f};
        a.AmbientObjectMinCount = {3};
        a.AmbientObjectMaxCount = {3};
        a.AmbientObjectScaleRangePercent = {0.0f};
        player = new Player;
        player->uniqueId = 5;
        player->position = WorldPos2(0, 128.0f, 64.0f);
        server.game->AddEntity(player, 0, false);
    }
    ~AmbientWorld() { g_projectileFactory = saved; }
    AreaDefinition& area() { return *levels.world.GetLevel(0)->area; }

    ScopedServer server;
    ScopedLevelTable levels;
    ScopedRandom random;
    ProjectileFactory saved;
    Player* player = nullptr;
};

float Length(const Vec2& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}
} // namespace

TEST(GameAmbientTest, ExtraObjectsStartFiveRadiiApartAndAllFlyTheSameWay)
{
    AmbientWorld world;
    world.server.game->SpawnAmbientObjects();
    ASSERT_EQ(g_fired.size(), 3u);
    const Fired& first = g_fired[0];
    EXPECT_NEAR(WorldPos2::Distance(first.object->position, world.player->position), 20.0f, 100.0f + 0.01f);
    for (std::size_t i = 1; i < g_fired.size(); ++i)
    {
        const Vec2 start = WorldPos2::Difference(first.object->position, g_fired[i].object->position);
        const Vec2 aim = WorldPos2::Difference(first.target, g_fired[i].target);
        // Five times the recorded radius of 2 gives 10. The targets must be shifted by the same
        // vector as the starts, which makes the courses parallel.
        EXPECT_NEAR(Length(start), 10.0f, 0.01f) << i;
        EXPECT_NEAR(start.x, aim.x, 0.01f) << "each keeps the first one's course";
        EXPECT_NEAR(start.y, aim.y, 0.01f);
    }
}

TEST(GameAmbientTest, NothingFiresNearABoundJumpGateOrWhereTheAreaHasNone)
{
    AmbientWorld world;
    auto* gate = new Gate;
    gate->type = GateType::JumpGate;
    // Two units from the player, who stands at x 128.
    gate->position = WorldPos2(0, 130.0f, 64.0f);
    world.server.game->AddEntity(gate, 0, false);
    for (int i = 0; i < 10; ++i)
        world.server.game->SpawnAmbientObjects();
    EXPECT_TRUE(g_fired.empty()) << "every new character is bound to the first level's gate";
    // The gate stays where it is and only the record's value changes, so the launch that follows
    // shows that the binding, not the gate alone, held the objects back.
    world.server.game->GetCharacterRecord(world.player).value = 3;
    world.server.game->SpawnAmbientObjects();
    EXPECT_EQ(g_fired.size(), 3u) << "nobody bound here";

    g_fired.clear();
    // The object lists stay filled, so this flag alone has to stop the launches.
    world.area().CanSpawnAmbientObjects = false;
    for (int i = 0; i < 10; ++i)
        world.server.game->SpawnAmbientObjects();
    EXPECT_TRUE(g_fired.empty());
}
