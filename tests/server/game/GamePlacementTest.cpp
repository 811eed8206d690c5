/*
 * Checks where entities and drops may be placed and whether a line between two points is clear, on
 * levels that are open until a test blocks cells. IsPositionFree and IsDropPositionFree judge one
 * spot, FindFreeCellNear walks one ring around a centre, and FindValidPosition tries rings out to
 * a limit with an optional fallback. IsLineBlocked combines the grid with the entities along the
 * line. The answers depend on the collision settings in g_gameData and on entities placed through
 * PlacementWorld::Add, so tests that change a setting midway affect the checks after it.
 */
#include "server/ServerTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using servertest::ScopedServer;

namespace
{
// Generated levels with every cell open (one-unit cells, grid points on whole units) and collision on.
struct PlacementWorld
{
    // The first generated levels of the table get a layout; passing fewer than levels leaves the
    // rest without cells.
    explicit PlacementWorld(int levels = 1, int generated = 1) : table(levels)
    {
        for (int i = 0; i < generated; ++i)
            servertest::GiveOpenLayout(table.world.GetLevel(i));
        server.game->CreateLevelStates(levels);
        g_gameData->CollisionLeeway = 0.25f;
    }

    // Places an entity at rest. The destination is set along with the position because overlap is
    // judged by where an entity is headed; without it the entity would not block the spot it
    // stands on. A negative index from AddEntity means failure.
    Entity* Add(const WorldPos2& at, float radius, int solidType = 0, Entity* entity = nullptr)
    {
        if (!entity)
            entity = new Entity;
        entity->position = at;
        entity->SetDestination(at);
        entity->radius = radius;
        entity->solidType = solidType;
        EXPECT_GE(server.game->AddEntity(entity, 0, false), 0);
        return entity;
    }

    Level* Level0() const { return table.world.GetLevel(0); }

    ScopedServer server;
    servertest::ScopedLevelTable table;
    servertest::ScopedCollisionGrid grid;
};

// Reports the class registered as "Chest", so a test has to register that name before the drop
// check asks for it.
class TestChest : public Entity
{
public:
    ClassInfo* GetClassInfo() const override { return FindServerClass("Chest"); }
};

// Writes a position as cell:x,y and cuts off fractions, which suits results already snapped to
// whole units.
std::string At(const WorldPos2& p)
{
    return std::to_string(p.cell) + ":" + std::to_string(int(p.x)) + "," + std::to_string(int(p.y));
}
} // namespace

TEST(GamePlacementTest, RingZeroIsTheCentreAndRingOneRunsRowByRowFromPlusY)
{
    PlacementWorld w;
    Game& game = *w.server.game;
    // A radius of 0 makes the cell itself decide, and the mover stands far from the area searched.
    Entity* mover = w.Add(WorldPos2(0, 200.0f, 100.0f), 0.0f);
    const WorldPos2 centre(0, 50.0f, 50.0f);
    WorldPos2 out;
    ASSERT_TRUE(game.FindFreeCellNear(out, centre, 0, mover, false, false, 0));
    EXPECT_EQ(At(out), "0:50,50");
    // The two flags block movement and sight; passing false for both opens the cell again.
    servertest::Block(w.Level0(), 50, 50, true, true);
    EXPECT_FALSE(game.FindFreeCellNear(out, centre, 0, mover, false, false, 0));

    // Each cell found is blocked in turn: the order of the walk, then nothing is left.
    std::vector<std::string> order;
    // The loop ends because each cell found is blocked before the next search. Ring one has 3 * 3
    // - 1 = 8 cells, with y running from 51 down to 49 and x rising within a row.
    while (game.FindFreeCellNear(out, centre, 1, mover, false, false, 0))
    {
        order.push_back(At(out));
        servertest::Block(w.Level0(), int(out.x), int(out.y), true, true);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"0:49,51", "0:50,51", "0:51,51", "0:49,50", "0:51,50",
                                               "0:49,49", "0:50,49", "0:51,49"}));
}

TEST(GamePlacementTest, AFreePositionNeedsOpenCellsWithinTheRadiusAndNoOverlapInTheMask)
{
    PlacementWorld w;
    Game& game = *w.server.game;
    Entity* mover = w.Add(WorldPos2(0, 200.0f, 100.0f), 1.0f);
    servertest::Block(w.Level0(), 52, 50, true, true);
    Entity* rock = w.Add(WorldPos2(0, 60.0f, 50.0f), 1.0f);
    Entity* pool = w.Add(WorldPos2(0, 60.0f, 70.0f), 1.0f, 3); // solid type 3, "Liquid" only
    // Without a mover the answer is false even on open ground.
    EXPECT_FALSE(game.IsPositionFree(WorldPos2(0, 50.0f, 50.0f), nullptr, 0, false, nullptr));

    // Positions are snapped to whole units first: 61.4 becomes 61, 1 away from the rock's centre,
    // while 61.6 becomes 62, 2 away. The wall at 52 is within the mover's radius of 1 from 51.
    // Mask 0 still tests the level although it has no bit 0 either, so it acts as a default and
    // not as an empty mask.
    struct Case
    {
        WorldPos2 at;
        int mask;
        bool skipLevel;
        const Entity* ignored;
        bool free;
        const char* why;
    } cases[] = {
        {WorldPos2(0, 50.0f, 50.0f), 0, false, nullptr, true, "open within the radius"},
        {WorldPos2(0, 51.0f, 50.0f), 0, false, nullptr, false, "a wall one cell away"},
        {WorldPos2(0, 51.0f, 50.0f), 4, false, nullptr, true, "a mask without bit 0 ignores the level"},
        {WorldPos2(0, 51.0f, 50.0f), 0, true, nullptr, true, "the level test skipped"},
        {WorldPos2(0, 61.4f, 50.0f), 0, false, nullptr, false, "snapped onto 61: edges touch"},
        {WorldPos2(0, 61.6f, 50.0f), 0, false, nullptr, true, "snapped onto 62: the gap beats the leeway"},
        {WorldPos2(0, 61.0f, 50.0f), 0, false, rock, true, "the ignored entity"},
        {WorldPos2(0, 61.0f, 70.0f), CollisionMask::Normal, false, nullptr, true,
         "solid type outside the mask"},
        {WorldPos2(0, 61.0f, 70.0f), CollisionMask::Liquid, false, nullptr, false, "solid type in the mask"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(game.IsPositionFree(c.at, mover, c.mask, c.skipLevel, c.ignored), c.free) << c.why;

    // Others count where they are headed, not where they stand.
    Entity* walker = w.Add(WorldPos2(0, 100.0f, 100.0f), 1.0f);
    // The two spots are 6 apart, far enough that neither check touches the other one.
    walker->SetDestination(WorldPos2(0, 106.0f, 100.0f));
    EXPECT_TRUE(game.IsPositionFree(WorldPos2(0, 100.0f, 100.0f), mover, 0, false, nullptr));
    EXPECT_FALSE(game.IsPositionFree(WorldPos2(0, 106.0f, 100.0f), mover, 0, false, nullptr));
    // A mover never blocks itself.
    EXPECT_TRUE(game.IsPositionFree(mover->position, mover, 0, false, nullptr));

    pool->solid = false;
    EXPECT_TRUE(
        game.IsPositionFree(WorldPos2(0, 61.0f, 70.0f), mover, CollisionMask::Liquid, false, nullptr));
    mover->flags |= 1u << 7; // fits anywhere
    EXPECT_TRUE(game.IsPositionFree(WorldPos2(0, 52.0f, 50.0f), mover, 0, false, nullptr));
    // The flag is cleared so that the next check passes because of UseCollision alone; 52,50 is
    // the wall itself.
    mover->flags = 0;
    g_gameData->UseCollision = false;
    EXPECT_TRUE(game.IsPositionFree(WorldPos2(0, 52.0f, 50.0f), mover, 0, false, nullptr));
}

TEST(GamePlacementTest, DropsSnapToTheirCellAndKeepOffChests)
{
    PlacementWorld w;
    Game& game = *w.server.game;
    w.server.classes.registry.Register("Chest", "Entity", nullptr, nullptr);
    servertest::Block(w.Level0(), 70, 50, true, false);
    w.Add(WorldPos2(0, 80.0f, 50.0f), 1.0f, 0, new TestChest);
    w.Add(WorldPos2(0, 90.0f, 50.0f), 1.0f);
    // Snapping decides here: 70.3 and 69.6 both land on the blocked 70, and 80.02 lands on the
    // chest. One cell beside the chest is free despite its radius of 1, and the plain entity at 90
    // does not keep a drop away.
    const std::pair<WorldPos2, bool> cases[] = {
        {WorldPos2(0, 71.0f, 50.0f), true},  {WorldPos2(0, 70.3f, 50.0f), false},
        {WorldPos2(0, 69.6f, 50.0f), false}, {WorldPos2(0, 80.02f, 50.0f), false},
        {WorldPos2(0, 80.0f, 51.0f), true},  {WorldPos2(0, 90.0f, 50.0f), true},
    };
    for (const auto& [at, free] : cases)
        EXPECT_EQ(game.IsDropPositionFree(at), free) << at.x << " " << at.y;
    EXPECT_TRUE(Game::IsInstanceOf(game.GetEntity(0), "Entity"));
    EXPECT_FALSE(Game::IsInstanceOf(nullptr, "Entity"));
}

TEST(GamePlacementTest, AValidPositionFallsBackToTheStartOrTheCentreOnlyWhenAsked)
{
    PlacementWorld w(2, 1); // level 1 has no layout
    Game& game = *w.server.game;
    Entity* mover = w.Add(WorldPos2(0, 200.0f, 100.0f), 0.0f);
    const WorldPos2 ungenerated(1, 10.3f, 20.7f);
    WorldPos2 out;
    // A level without a layout has no cell to offer, however many rings are allowed. With the
    // fallback flag the start comes back as given, not snapped.
    EXPECT_FALSE(game.FindValidPosition(ungenerated, 3, out, mover, false, false, false, 0));
    ASSERT_TRUE(game.FindValidPosition(ungenerated, 3, out, mover, false, false, true, 0));
    EXPECT_FLOAT_EQ(out.x, 10.3f);
    EXPECT_FLOAT_EQ(out.y, 20.7f);

    // Blocks the centre and the whole of ring one.
    for (int y = 49; y <= 51; ++y)
        for (int x = 49; x <= 51; ++x)
            servertest::Block(w.Level0(), x, y, true, true);
    const WorldPos2 start(0, 50.4f, 49.8f);
    EXPECT_FALSE(game.FindValidPosition(start, 1, out, mover, false, false, false, 0));
    // The start snaps to 50,50, and the fallback returns that centre although it is blocked.
    ASSERT_TRUE(game.FindValidPosition(start, 1, out, mover, false, false, true, 0));
    EXPECT_EQ(At(out), "0:50,50") << "the snapped centre";
    ASSERT_TRUE(game.FindValidPosition(start, 2, out, mover, false, false, false, 0));
    // Ring two begins at its first cell in walking order, x - 2 and y + 2 from the centre.
    EXPECT_EQ(At(out), "0:48,52");
    ASSERT_TRUE(game.FindValidPosition(start, 2, out, mover, true, false, false, 0));
    EXPECT_EQ(At(out), "0:48,52") << "the drop test";
}

TEST(GamePlacementTest, LinesStopAtTheLayerOfTheirMaskAndAtSolidEntitiesAcrossThem)
{
    PlacementWorld w;
    Game& game = *w.server.game;
    Entity* viewer = w.Add(WorldPos2(0, 10.0f, 20.0f), 0.5f);
    // The line climbs 2 over a length of 20, so at x = 20 it is at y = 21 and crosses the cell
    // blocked below.
    const WorldPos2 from(0, 10.0f, 20.0f);
    const WorldPos2 to(0, 30.0f, 22.0f);
    const int sight = CollisionMask::Sight;
    const int normal = CollisionMask::Normal;
    EXPECT_FALSE(game.IsLineBlocked(from, to, sight, viewer, nullptr));

    // Water stops walking, not looking; a wall stops both.
    servertest::Block(w.Level0(), 20, 21, true, false);
    EXPECT_FALSE(game.IsLineBlocked(from, to, sight, viewer, nullptr));
    EXPECT_TRUE(game.IsLineBlocked(from, to, normal, viewer, nullptr));
    servertest::Block(w.Level0(), 20, 21, true, true);
    EXPECT_TRUE(game.IsLineBlocked(from, to, sight, viewer, nullptr));
    g_gameData->CanAlwaysSeeInSameLevel = true;
    EXPECT_FALSE(game.IsLineBlocked(from, to, sight, viewer, nullptr));
    EXPECT_TRUE(game.IsLineBlocked(from, to, normal, viewer, nullptr));
    // The setting is reset and the cell opened so that the checks that follow depend on entities
    // alone.
    g_gameData->CanAlwaysSeeInSameLevel = false;
    servertest::Block(w.Level0(), 20, 21, false, false);

    // A solid entity across the line blocks movement; sight only when it blocks sight.
    Entity* post = w.Add(WorldPos2(0, 20.0f, 21.5f), 1.0f);
    // Starts out non-null, so the null after an unblocked line shows that the call clears it.
    Entity* blocker = viewer;
    EXPECT_FALSE(game.IsLineBlocked(from, to, sight, viewer, nullptr, &blocker));
    EXPECT_EQ(blocker, nullptr);
    EXPECT_TRUE(game.IsLineBlocked(from, to, normal, viewer, nullptr, &blocker));
    EXPECT_EQ(blocker, post);
    post->blocksSight = true;
    EXPECT_TRUE(game.IsLineBlocked(from, to, sight, viewer, nullptr));
    // The second entity is left out of the test just as the viewer is, so the post no longer
    // blocks its own line.
    EXPECT_FALSE(game.IsLineBlocked(from, to, sight, viewer, post));
    EXPECT_FALSE(game.IsLineBlocked(from, to, sight, nullptr, nullptr)) << "no entity: the grid alone";
    post->solidType = 3;
    EXPECT_FALSE(game.IsLineBlocked(from, to, normal, viewer, nullptr)) << "solid type outside the mask";
}
