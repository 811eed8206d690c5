/*
 * Checks the rule formulas that turn GameData values into sun state, play area, start positions,
 * speed limits, ship roll and fog weights. The fixture pairs one set of rules with a 3 x 3 world
 * whose level size comes from those rules. Where a test needs another setting it builds a second
 * RulesData with some keys replaced, while the same world stays in place. Expected values are
 * worked out by hand, with the limits and the zero settings tested beside the ordinary cases.
 */
#include "gamedata/WorldFormulas.h"

#include "core/FixtureWorld.h"
#include "gamedata/GameData.h"
#include "gamedata/RulesTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using rulestest::RulesData;
using rulestest::WithKeys;

namespace
{
// The fixture's levels are 165 x 100 units; the centre level of the 3 x 3 world is 4.
constexpr int kCentre = 4;

// Compares each component with gtest's relative float tolerance; the text tells which case of a
// loop failed.
void ExpectVec(const Vec3& got, const Vec3& want, const std::string& what)
{
    EXPECT_FLOAT_EQ(got.x, want.x) << what;
    EXPECT_FLOAT_EQ(got.y, want.y) << what;
    EXPECT_FLOAT_EQ(got.z, want.z) << what;
}

class WorldFormulasTest : public testing::Test
{
protected:
    // This must be declared before the world: members are initialised in order of declaration, and
    // the world's initialiser reads the level size from it.
    RulesData d;
    FixtureWorld world{3, 3, 0, d->LevelWidth, d->LevelHeight};
};
} // namespace

TEST_F(WorldFormulasTest, SunColourAndPitchThroughTheDay)
{
    // Blue hour from 5, sunrise 6 to 8, sunset 18 to 20, blue hour until 21; golden = day x (1, 0.5, 0.25).
    const Vec3 day(1, 1, 1);
    const Vec3 night(0, 0, 0.2f);
    const Vec3 golden(1, 0.5f, 0.25f);
    // The pitch rests at this value through the morning and at the next one through the evening.
    // Between 8 and 18 it runs from one to the other: at 12 that is 4 / 10 of the way, -10 + 0.4 x
    // -160 = -74. At night it runs back over the 8 hours from 21 to 29, so hour 3 counts as 27 and
    // lies 6 / 8 of the way.
    const float rise = -10;
    const float down = -170;
    const struct
    {
        float hour;
        Vec3 color;
        float pitch;
    } cases[] = {
        {8, day, rise},    // the end of the sunrise is still sunrise, and exactly day
        {7, golden, rise}, // the sunrise's midpoint
        {6.5f, golden, rise},
        {5.5f, Vec3(0.5f, 0.25f, 0.225f), rise}, // halfway through the morning blue hour
        {12, day, rise + 0.4f * (down - rise)},
        {18.5f, Vec3(1, 0.75f, 0.625f), down}, // toward golden until the sunset's midpoint
        {19, golden, down},
        {21, night, down},                         // the end of the evening blue hour is exactly night
        {23, night, down + 0.25f * (rise - down)}, // a quarter of the way over 21 to 29
        {3, night, down + 0.75f * (rise - down)},
    };
    for (const auto& c : cases)
    {
        Vec3 color, sun;
        d->GetSunState(day, night, c.hour, false, color, sun);
        ExpectVec(color, c.color, "hour " + std::to_string(c.hour));
        // The sun is placed 100 units from the middle of the level along the direction given by
        // the yaw of 90 and the expected pitch. The tolerance is absolute because a component of
        // the direction can be close to 0.
        const Vec3 direction = Vec3::FromAngles(90, c.pitch);
        EXPECT_NEAR(sun.x, d->HalfLevelWidth + direction.x * 100, 1e-3f) << c.hour;
        EXPECT_NEAR(sun.y, d->HalfLevelHeight + direction.y * 100, 1e-3f) << c.hour;
        EXPECT_NEAR(sun.z, direction.z * 100, 1e-3f) << c.hour;
    }

    // Underground the golden colour is the day colour, and the underground angles apply.
    Vec3 color, sun;
    d->GetSunState(day, night, 7, true, color, sun);
    ExpectVec(color, day, "underground sunrise");
    // Hour 7 would give a pitch of -10 and a yaw of 90 above ground; here the angles are 0 and -30
    // instead.
    const Vec3 below = Vec3::FromAngles(0, -30);
    EXPECT_NEAR(sun.x, d->HalfLevelWidth + below.x * 100, 1e-3f);
}

TEST(WorldFormulasSunTest, ASunriseWithoutLengthIsDay)
{
    // With all four times equal, both the sunrise and the sunset last 0 hours, so a plain division
    // by their length would give NaN. At 7 the colour must be exactly day; at 7.5 it only has to
    // be a number.
    const RulesData d(
        WithKeys({{"SunriseStart", "7"}, {"SunriseEnd", "7"}, {"SunsetStart", "7"}, {"SunsetEnd", "7"}}));
    for (float hour : {7.0f, 7.5f})
    {
        Vec3 color, sun;
        d->GetSunState(Vec3(1, 0.5f, 0.5f), Vec3(0, 0, 0), hour, false, color, sun);
        EXPECT_FALSE(std::isnan(color.x) || std::isnan(color.y) || std::isnan(color.z)) << hour;
        if (hour == 7.0f)
            ExpectVec(color, Vec3(1, 0.5f, 0.5f), "sunrise start = end");
    }
}

TEST_F(WorldFormulasTest, PlayCircle)
{
    const float cx = d->HalfLevelWidth;
    const float cy = d->HalfLevelHeight;
    // The distance is measured from the middle of the level, and the limit of 60 itself still
    // counts as inside.
    EXPECT_FALSE(d->IsOutsidePlayCircle(WorldPos2(kCentre, cx + 60, cy))) << "on the limit is inside";
    EXPECT_TRUE(d->IsOutsidePlayCircle(WorldPos2(kCentre, cx + 60.5f, cy)));
    EXPECT_FALSE(d->IsOutsidePlayCircle(WorldPos2(kCentre, cx + 40, cy)));
    // The point 40 units out, inside a moment ago, must now be outside, so the answer depends on
    // the world's state as well as on the rules.
    world.SetSecret(kCentre);
    EXPECT_TRUE(d->IsOutsidePlayCircle(WorldPos2(kCentre, cx + 40, cy))) << "secret levels are smaller";
    EXPECT_FALSE(d->IsOutsidePlayCircle(WorldPos2(99, cx + 40, cy))) << "outside the world: no secret level";

    // A distance of 0 switches the limit off instead of shrinking the circle to a point.
    const RulesData unlimited(WithKeys({{"OutOfLevelDistance", "0"}}));
    EXPECT_FALSE(unlimited->IsOutsidePlayCircle(WorldPos2(kCentre, cx + 1000, cy)));
}

TEST_F(WorldFormulasTest, StartPositions)
{
    // "StartPosition" 12.5 -3 lies below the level: with collision it moves into the -y neighbour.
    WorldPos2 p = d->GetLevelStartPosition(kCentre);
    // Cell 4 - 3 = 1 is the neighbour in a world 3 levels wide, and y becomes -3 + 100 = 97.
    // Without collision, cell and position stay as written.
    EXPECT_EQ(p.cell, 1);
    EXPECT_FLOAT_EQ(p.x, 12.5f);
    EXPECT_FLOAT_EQ(p.y, 97);
    EXPECT_TRUE(p.valid);

    const RulesData noCollision(WithKeys({{"UseCollision", "0"}}));
    p = noCollision->GetLevelStartPosition(kCentre);
    EXPECT_EQ(p.cell, kCentre);
    EXPECT_FLOAT_EQ(p.y, -3);

    const RulesData ownStart(WithKeys({{"UseLevelStartPosition", "1"}}));
    // With "UseLevelStartPosition" on, the level's own start replaces the one from the rules.
    world.SetStart(kCentre, 70, 45);
    p = ownStart->GetLevelStartPosition(kCentre);
    EXPECT_FLOAT_EQ(p.x, 70);
    EXPECT_FLOAT_EQ(p.y, 45);
    // Starting at -1 makes a result that was never written show up as a failure.
    int x = -1, y = -1;
    ownStart->GetLevelStartCell(kCentre, x, y);
    EXPECT_EQ(x, 2); // 70 / 33 level tiles
    EXPECT_EQ(y, 2); // 45 / 20
    p = ownStart->GetLevelStartPosition(42);
    EXPECT_FLOAT_EQ(p.x, 0) << "outside the world";

    const RulesData noTiles(WithKeys({{"UseLevelStartPosition", "1"}, {"LevelTileWidth", "0"}}));
    // The tile width is a divisor, so 0 must give column 0 and a message in the log rather than a
    // division by zero.
    testing::internal::CaptureStderr();
    noTiles->GetLevelStartCell(kCentre, x, y);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(x, 0);
    EXPECT_NE(log.find("\"LevelTileWidth\" is 0"), std::string::npos) << log;
}

TEST_F(WorldFormulasTest, SpeedsAndRolls)
{
    const WorldPos2 own(kCentre, 10, 10);
    const WorldPos2 next(kCentre, 10, 30);
    // The target lies 20 units away and the turn takes 90 / 45 = 2 seconds, so 10 / 2 = 5. A
    // result of 0 stands for no limit, and that is also the answer for a turn speed of 0.
    EXPECT_FLOAT_EQ(d->GetTurnSpeedLimit(90, 0, 45, next, own), 5); // half of 20 in 90 / 45
    EXPECT_FLOAT_EQ(d->GetTurnSpeedLimit(90, 90, 45, next, own), 0) << "no turn: no limit";
    EXPECT_FLOAT_EQ(d->GetTurnSpeedLimit(90, 0, 0, next, own), 0);

    EXPECT_FLOAT_EQ(d->GetMaxSpeedFromThrustSimple(10, 5, 3), 4);
    // A zero in either of the first two arguments gives back the third.
    EXPECT_FLOAT_EQ(d->GetMaxSpeedFromThrustSimple(0, 5, 3), 3);
    EXPECT_FLOAT_EQ(d->GetMaxSpeedFromThrustSimple(10, 0, 3), 3);
    // The order matters: 10 is cut to 8 and then halved to 4, whereas without the cap 10 is halved
    // to 5. Scaling first and capping afterwards would give 5 in both cases.
    EXPECT_FLOAT_EQ(d->GetMaxSpeedFromThrust(10, 0, 10, 20, true), 4); // capped at 8 first, then x 10 / 20
    EXPECT_FLOAT_EQ(d->GetMaxSpeedFromThrust(10, 0, 10, 20, false), 5);
    EXPECT_FLOAT_EQ(d->GetMaxSpeedFromThrust(20, 1, 10, 0, true), 8);
    EXPECT_FLOAT_EQ(d->ClampTurnSpeed(120), 90);
    EXPECT_FLOAT_EQ(d->ClampTurnSpeed(30), 30);

    EXPECT_FLOAT_EQ(d->GetShipRoll(0), 15);
    // 22.5 is halfway between the 15 at rest and the 30 that a very high speed reaches without
    // passing it.
    EXPECT_FLOAT_EQ(d->GetShipRoll(6), 22.5f);
    EXPECT_FLOAT_EQ(d->GetShipRoll(100), 30);
    EXPECT_FLOAT_EQ(d->GetShipRollSpeed(0), 10);
    // A maximum speed of 0 can't serve as a divisor, so the full roll of 30 applies even at rest.
    const RulesData noMax(WithKeys({{"MaxSpeed", "0"}}));
    EXPECT_FLOAT_EQ(noMax->GetShipRoll(0), 30);
}

TEST_F(WorldFormulasTest, FogBlending)
{
    Vec3 acc(1, 0, 0);
    float weight = 2;
    // Both the colour and the weight are updated in place. The expected weights fit the product
    // over the sum: 2 x 2 / 4 = 1 here, then 1 x 3 / 4 = 0.75, and 3 x 3 / 6 = 1.5 at the end. A
    // smaller weight means nearer, so it counts more.
    BlendWeightedDirection(Vec3(0, 1, 0), acc, weight, 2);
    ExpectVec(acc, Vec3(0.5f, 0.5f, 0), "two equal weights");
    EXPECT_FLOAT_EQ(weight, 1);

    acc = Vec3(1, 0, 0);
    weight = 1;
    BlendWeightedDirection(Vec3(0, 0, 1), acc, weight, 3);
    ExpectVec(acc, Vec3(1, 0, 1.0f / 3.0f), "the nearer colour counts more");
    EXPECT_FLOAT_EQ(weight, 0.75f);

    acc = Vec3(0.2f, 0.2f, 0.2f);
    // A stored weight of 0 means that nothing has been blended yet, so the old colour is replaced,
    // not mixed in.
    weight = 0;
    BlendWeightedDirection(Vec3(0, 0, 1), acc, weight, 3);
    ExpectVec(acc, Vec3(0, 0, 1), "the first colour");
    EXPECT_FLOAT_EQ(weight, 3);
    BlendWeightedDirection(Vec3(1, 0, 0), acc, weight, 0);
    ExpectVec(acc, Vec3(0, 0, 1), "no weight: unchanged");
    BlendWeightedDirection(Vec3(0, 0, 1), acc, weight, 3);
    ExpectVec(acc, Vec3(0, 0, 1), "the same colour");
    // 1.5 also shows that the call with weight 0 left the stored weight at 3.
    EXPECT_FLOAT_EQ(weight, 1.5f);

    const WorldPos2 centre(kCentre, 50, 50);
    // The point is 30 away and 5 comes off, which leaves 25. At a distance of 5 that difference
    // would be 0, yet 5 is expected, so the weight doesn't vanish there. A third argument of 0
    // gives 0, which BlendWeightedDirection takes as no weight.
    EXPECT_FLOAT_EQ(GetBlendWeight(WorldPos2(kCentre, 80, 50), centre, 5, 10), 25);
    EXPECT_FLOAT_EQ(GetBlendWeight(WorldPos2(kCentre, 55, 50), centre, 5, 10), 5);
    EXPECT_FLOAT_EQ(GetBlendWeight(WorldPos2(kCentre, 80, 50), centre, 0, 10), 0);
}
