// The local player walking on a level of plain floor with walls drawn into its collision grid.
#include "client/player/PlayerClient.h"

#include "client/player/PlayerTestSupport.h"
#include "core/math/Angles.h"
#include "world/FloorLevelSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace worldtest;

namespace
{
// Must be a whole number, because `Stand` casts it to int when it sets the movement stat.
constexpr float kSpeed = 10.0f; // units a second

// Builds on a level whose grid cells can be walled off, and adds the variables, commands and game
// client that the player reaches through globals. Each test makes its own player and steps it with
// `UpdateMovement`.
class PlayerClientMovementTest : public ::testing::Test, protected FloorLevel
{
protected:
    PlayerClientMovementTest()
    {
        g_gameData->UsePathfinding = true;
        vars.SetReady(true);
        g_userVarSystem = &vars;
        g_commandSystem = &commands;
        g_gameClient = &game;
    }
    // Runs before the members are destroyed, and after the players, which are locals of the test
    // bodies. The game client must not keep a pointer to one of them.
    ~PlayerClientMovementTest() override
    {
        game.SetLocalPlayer(nullptr);
        g_gameClient = nullptr;
        g_commandSystem = nullptr;
        g_userVarSystem = nullptr;
    }

    // A walker with a body in the entity list, standing at (x, y).
    void Stand(playertest::TestPlayer& p, float x, float y)
    {
        // A second player in the same test takes over the body already at id 1. Its health is
        // filled up again, so every walker starts alive.
        EntityClient* body = game.GetEntity(1);
        if (!body)
        {
            body = new EntityClient();
            body->entityId = 1;
            game.SetEntity(1, body);
        }
        body->maxHealth = body->health = 50;
        p.SetEntityIndex(1);
        p.SetPosition(WorldPos2(0, x, y));
        // The grid position is set from the new position, so the walker starts with the two in
        // agreement.
        p.SetGridPosition(p.position);
        p.radius = 0.4f;
        p.stats.Set(PlayerClient::kMovementStat, int(kSpeed));
    }
    UserVarSystem vars;
    CommandSystem commands;
    GameClient game;
};

TEST_F(PlayerClientMovementTest, ALongFrameWalksNoFartherThanAQuarterSecond)
{
    // Both frames must end at x 103.0, since 10 units a second for 0.25 s is 2.5. Without the
    // limit, 0.4 s would carry the player 4 units, to 104.5.
    for (float frame : {0.25f, 0.4f})
    {
        playertest::TestPlayer player;
        Stand(player, 100.5f, 100.5f);
        player.MoveTo(WorldPos2(0, 120.5f, 100.5f));
        EXPECT_TRUE(player.UpdateMovement(frame));
        EXPECT_NEAR(player.position.x, 100.5f + kSpeed * 0.25f, 1e-3f) << frame;
        EXPECT_NEAR(player.position.y, 100.5f, 1e-3f) << frame;
        EXPECT_TRUE(player.keyboardMovement);
    }
}

TEST_F(PlayerClientMovementTest, AWalkRoundAWallNeverEntersABlockedCellAndStopsAtTheGoal)
{
    // The two walls form an L: a column at x 105 from y 94 to 106 and a row at y 106 running back
    // to x 99. The way over the top is longer, so the path goes under y 94.
    for (int y = 94; y <= 106; ++y)
        Wall(105, y);
    for (int x = 99; x <= 105; ++x)
        Wall(x, 106);
    playertest::TestPlayer player;
    Stand(player, 100.5f, 100.5f);
    player.MoveTo(WorldPos2(0, 110.5f, 100.5f));
    bool wentBelow = false;
    // A hundred steps of 0.1 s allow up to 100 units, far more than the way round needs, so the
    // player has arrived well before the loop ends.
    for (int frame = 0; frame < 100; ++frame)
    {
        player.UpdateMovement(0.1f);
        ASSERT_FALSE(scoped.world.IsWalkBlocked(player.position)) << player.position.x << " " << player.position.y;
        wentBelow = wentBelow || player.position.y < 94.0f;
    }
    EXPECT_TRUE(wentBelow) << "round the open end of the L";
    EXPECT_NEAR(player.position.x, 110.5f, 1e-3f);
    EXPECT_NEAR(player.position.y, 100.5f, 1e-3f);
    EXPECT_FALSE(player.moving);
    EXPECT_FALSE(player.UpdateMovement(0.1f)) << "arrived: no more steps";
}

// A held button orders the walk anew every step (and an approach does when its target moves): the new
// path goes on from the waypoint being walked to, so the player never turns back to where the step began.
TEST_F(PlayerClientMovementTest, AWalkOrderedAgainEveryStepKeepsGoingForward)
{
    playertest::TestPlayer player;
    Stand(player, 100.5f, 100.5f);
    float last = player.position.x;
    // Sixty steps make two seconds, or 20 units at this speed, for a straight distance of about
    // 10.8. Time lost at each new order would show in the final position.
    for (int frame = 0; frame < 60; ++frame)
    {
        player.MoveTo(WorldPos2(0, 110.5f, 104.5f));
        player.UpdateMovement(1.0f / 30.0f);
        // The goal lies to the east with nothing in between, so x may never fall; the small
        // tolerance only allows for rounding.
        ASSERT_GE(player.position.x, last - 1e-4f) << "frame " << frame;
        last = player.position.x;
    }
    EXPECT_NEAR(player.position.x, 110.5f, 1e-3f);
    EXPECT_NEAR(player.position.y, 104.5f, 1e-3f);
}

// A click far across the screen lies beyond the path finder's window (25 cells each way): the walk
// goes there in legs, round what stands in the way, and ends on the spot clicked.
TEST_F(PlayerClientMovementTest, ADestinationBeyondThePathWindowIsWalkedToInLegs)
{
    struct Case
    {
        float toX, toY;
        bool wall;
    };
    // The walled case comes last because walls stay in the grid: drawn earlier, this one would
    // stand in the way of the other walks too.
    for (const Case c : {Case{180.5f, 100.5f, false}, Case{40.5f, 160.5f, false}, Case{180.5f, 100.5f, true}})
    {
        if (c.wall)
            for (int y = 90; y <= 110; ++y)
                Wall(140, y);
        playertest::TestPlayer player;
        Stand(player, 100.5f, 100.5f);
        // At 40 units a second a step covers 4 units, so the 80 units east take about 20 of the
        // 100 steps allowed and leave plenty for the detour.
        player.stats.Set(PlayerClient::kMovementStat, 40);
        player.MoveTo(WorldPos2(0, c.toX, c.toY));
        // Between two legs the player may have stopped while still waiting for its next path, so
        // the loop ends only when both flags are clear.
        for (int frame = 0; frame < 100 && (player.moving || player.pathWanted); ++frame)
        {
            player.UpdateMovement(0.1f);
            ASSERT_FALSE(scoped.world.IsWalkBlocked(player.position)) << player.position.x << " " << player.position.y;
        }
        EXPECT_NEAR(player.position.x, c.toX, 1e-3f) << c.toX << " " << c.wall;
        EXPECT_NEAR(player.position.y, c.toY, 1e-3f) << c.toY << " " << c.wall;
        EXPECT_FALSE(player.moving);
        EXPECT_GT(finder.searchCount, 1) << "one search per leg";
    }
}

// A leg that cannot get anywhere ends the walk instead of searching again every step.
TEST_F(PlayerClientMovementTest, AFarDestinationBehindAClosedWallStopsTheWalk)
{
    // The column runs over every y from 0 to 255, so there is no open end to walk round.
    for (int y = 0; y < 256; ++y)
        Wall(102, y);
    playertest::TestPlayer player;
    Stand(player, 100.5f, 100.5f);
    player.MoveTo(WorldPos2(0, 180.5f, 100.5f));
    for (int frame = 0; frame < 20; ++frame)
        player.UpdateMovement(0.1f);
    EXPECT_LT(player.position.x, 102.0f);
    EXPECT_FALSE(player.moving);
    EXPECT_FALSE(player.pathWanted);
    // A new search in each step would make 20 over the loop; fewer than 10 shows that the walk was
    // given up.
    EXPECT_LT(finder.searchCount, 10);
}

// The health is taken away before the order is given, so the order itself must already be refused:
// no path is stored and the finder is not asked once.
TEST_F(PlayerClientMovementTest, ADeadPlayerNeverMovesNorStartsAPath)
{
    playertest::TestPlayer player;
    Stand(player, 100.5f, 100.5f);
    player.GetOwnEntity()->health = 0;
    player.MoveTo(WorldPos2(0, 110.5f, 100.5f));
    for (int frame = 0; frame < 5; ++frame)
        EXPECT_FALSE(player.UpdateMovement(0.1f));
    EXPECT_FLOAT_EQ(player.position.x, 100.5f);
    EXPECT_FALSE(player.moving);
    EXPECT_TRUE(player.path.empty());
    EXPECT_EQ(finder.searchCount, 0);
}

TEST_F(PlayerClientMovementTest, APlayerInsideABlockerJumpsToTheNearestFreeSpotWithoutWalking)
{
    playertest::TestPlayer player;
    Stand(player, 100.5f, 100.5f);
    auto* crate = new EntityClient();
    crate->entityId = 2;
    // The crate's centre is 0.3 from the player while their radii add up to 0.8, so the two
    // overlap from the start. One unit further in y would still be only 0.7 from the crate, but
    // one unit in x gives about 1.04 and fits.
    crate->position = WorldPos2(0, 100.5f, 100.8f);
    crate->radius = 0.4f;
    game.SetEntity(2, crate);
    player.MoveTo(WorldPos2(0, 110.5f, 100.5f));
    EXPECT_TRUE(player.UpdateMovement(0.1f));
    EXPECT_TRUE(player.CanPlaceAt(player.position, PlayerClient::kBlockingKinds));
    // East and south fit equally near: the lower direction wins.
    EXPECT_FLOAT_EQ(player.position.x, 101.5f);
    EXPECT_FLOAT_EQ(player.position.y, 100.5f);
    // The jump turns the player as well: it faces direction 2, the way it was moved.
    EXPECT_FLOAT_EQ(player.facing, DirectionToAngle(2));
    EXPECT_TRUE(player.path.empty()) << "no walking in that step";
}

// The player stands well away from the spot asked about, so the search must centre on the position
// passed in and not on its own.
TEST_F(PlayerClientMovementTest, FreeSpotsAreSearchedRingByRingInRowOrder)
{
    playertest::TestPlayer player;
    Stand(player, 50.5f, 50.5f);
    WorldPos2 out;
    ASSERT_TRUE(player.FindFreeSpotNear(out, WorldPos2(0, 60.5f, 60.5f)));
    EXPECT_FLOAT_EQ(out.x, 60.5f) << "the position itself first";
    // Blocks the spot's own cell and the eight around it, which leaves ring 2 as the nearest with
    // anything free.
    for (int x = 59; x <= 61; ++x)
        for (int y = 59; y <= 61; ++y)
            Wall(x, y);
    ASSERT_TRUE(player.FindFreeSpotNear(out, WorldPos2(0, 60.5f, 60.5f)));
    EXPECT_FLOAT_EQ(out.x, 58.5f) << "ring 2, first row, first column";
    // Rows start at the highest y and columns at the lowest x: two cells from 60.5 gives y 62.5
    // and x 58.5.
    EXPECT_FLOAT_EQ(out.y, 62.5f);
    // Six rings round cell 60 reach from 54 to 66. The block goes one cell further on each side,
    // so no spot in the last ring is next to open floor.
    for (int x = 53; x <= 67; ++x)
        for (int y = 53; y <= 67; ++y)
            Wall(x, y);
    EXPECT_FALSE(player.FindFreeSpotNear(out, WorldPos2(0, 60.5f, 60.5f))) << "nothing within six rings";
}
} // namespace
