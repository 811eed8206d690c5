// A mirror's motion between received positions, its turning and banking, its fading and the timed
// state of its per-frame update.
#include "client/EntityClient.h"

#include "gamedata/GameData.h"
#include "render/LightingSystem.h"
#include "support/ScopedGameClient.h"

#include <gtest/gtest.h>

namespace
{
// Drives one mirror by hand through positions, facings, fades and whole updates, checking its
// numbers along the way. SetUp points g_gameData at the fixture's own settings and places the
// mirror at 0 0, so a test sends something new and then passes the elapsed seconds itself.
// Movement speed follows from the settings: a distance within a tile is spread over the game time
// step of 0.5 seconds. The light test puts its own lighting system in the global and counts what
// Update adds to it.
class EntityClientMotionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        game->m_gameTimeStep = 0.5f;
        g_gameData = &data;
        data.TileSize = 10.0f;
        data.ClientTurnSpeed = 360.0f;
        data.ClientFastTurnSpeed = 720.0f;
        data.ClientTurnSpeedThreshold = 30.0f;
        data.DamageEventMaxTime = 1.5f;
        data.RelationEventMaxTime = 3.0f;
        data.FadeInNewEntities = true;
        entity.position.SetValid(WorldPos2(0, 0.0f, 0.0f));
        entity.SetNetPosition(WorldPos2(0, 0.0f, 0.0f));
        entity.InterpolatePosition(0.0f, false);
    }
    // The global points at a member, so it is cleared before the fixture and its data go away.
    void TearDown() override { g_gameData = nullptr; }

    GameData data;
    ScopedGameClient mirrors;
    // Initialised from mirrors, so it has to stay declared after it.
    GameClient* game = mirrors.game.get();
    EntityClient entity;
};

TEST_F(EntityClientMotionTest, APositionWithinATileIsReachedInOneStepAndFartherOnesAtOnce)
{
    entity.SetNetPosition(WorldPos2(0, 0.0f, 6.0f));
    EXPECT_TRUE(entity.moving);
    // 6 away over a step of 0.5 seconds gives 12 a second, so each 0.25 seconds below covers 3.
    EXPECT_FLOAT_EQ(entity.moveRate, 12.0f);
    entity.InterpolatePosition(0.25f, false);
    EXPECT_NEAR(entity.position.y, 3.0f, 1e-4f);
    entity.InterpolatePosition(0.25f, false);
    EXPECT_NEAR(entity.position.y, 6.0f, 1e-4f);
    EXPECT_FALSE(entity.moving);

    entity.SetNetPosition(WorldPos2(0, 0.0f, 30.0f)); // 24 away: more than a tile
    EXPECT_FLOAT_EQ(entity.position.y, 30.0f);
    EXPECT_FALSE(entity.moving);
}

TEST_F(EntityClientMotionTest, ASecondQuickPositionStartsFromTheFirstTarget)
{
    entity.SetNetPosition(WorldPos2(0, 0.0f, 8.0f));
    entity.SetNetPosition(WorldPos2(0, 0.0f, 15.0f)); // 15 from where it stands, 7 from the first target
    EXPECT_FLOAT_EQ(entity.moveStart.y, 8.0f);
    // Measured from the first target: (15 - 8) / 0.5 = 14. Measured from the drawn place, 15 would
    // exceed the tile of 10 and snap.
    EXPECT_FLOAT_EQ(entity.moveRate, 14.0f);
    EXPECT_TRUE(entity.moving);
    // Receiving a target within reach leaves the drawn position alone; InterpolatePosition moves
    // it.
    EXPECT_FLOAT_EQ(entity.position.y, 0.0f);
}

TEST_F(EntityClientMotionTest, AGameTimeStepOfZeroHoldsTheEntityUntilASnap)
{
    game->m_gameTimeStep = 0.0f;
    entity.SetNetPosition(WorldPos2(0, 0.0f, 5.0f));
    // With no step to spread the 5 over, the rate is 0 and a whole second moves nothing.
    EXPECT_EQ(entity.moveRate, 0.0f);
    entity.InterpolatePosition(1.0f, false);
    EXPECT_FLOAT_EQ(entity.position.y, 0.0f);
    // A snap goes to the target whatever the rate, even with no time elapsed.
    entity.InterpolatePosition(0.0f, true);
    EXPECT_FLOAT_EQ(entity.position.y, 5.0f);
}

TEST_F(EntityClientMotionTest, TurningTakesTheShortWayAcrossTheWrap)
{
    entity.turnSpeed = 1.0f;
    entity.yaw = 170.0f;
    // Going up through 180 is 20 degrees, going down would be 340.
    entity.SetNetFacing(-170.0f);
    entity.UpdateRotation(0.01f, false); // 3.6 degrees at the slow speed (20 < 30)
    EXPECT_NEAR(entity.yaw, 173.6f, 1e-3f);
    for (int i = 0; i < 10; ++i)
        entity.UpdateRotation(0.01f, false);
    // The 16.4 degrees left take five steps of 3.6 at most, and the steps after that must not
    // overshoot. The yaw stays at 190 and is not rewritten as -170.
    EXPECT_NEAR(entity.yaw, 190.0f, 1e-3f);
    EXPECT_TRUE(entity.transformOverrideSet);
}

TEST_F(EntityClientMotionTest, ASpinningEntitySpinsForeverAndNeverBanks)
{
    data.ShipRollSpeed = 50.0f;
    data.ShipRollMax = 30.0f;
    entity.yawSpeed = 90.0f;
    entity.SetNetFacing(90.0f);
    for (int i = 0; i < 18; ++i)
        entity.UpdateRotation(0.5f, false);
    EXPECT_NEAR(entity.yaw, 90.0f, 1e-3f); // two and a quarter turns
    EXPECT_EQ(entity.roll, 0.0f);
}

TEST_F(EntityClientMotionTest, OpacityFadesAndReadsOneAboveNinetyNineHundredths)
{
    entity.fading = false;
    entity.opacity = 0.995f;
    EXPECT_EQ(entity.GetOpacity(), 1.0f);
    entity.opacity = 1.0f;
    entity.StartFadeIn();
    EXPECT_EQ(entity.GetOpacity(), 0.0f);
    entity.UpdateFade(0.25f);
    // A quarter of a second gives half the opacity, so a full fade takes 0.5 seconds; the longer
    // step below stops at 1.
    EXPECT_FLOAT_EQ(entity.GetOpacity(), 0.5f);
    entity.UpdateFade(1.0f);
    EXPECT_EQ(entity.GetOpacity(), 1.0f);
    entity.dontFade = true;
    entity.fadedOpacity = 0.2f;
    EXPECT_EQ(entity.GetOpacity(), 1.0f);
}

TEST_F(EntityClientMotionTest, ATimedStateOfKindEightSurvivesDeath)
{
    entity.maxHealth = 10;
    entity.health = 0;
    for (int kind : {8, 3})
    {
        entity.tempStateKind = kind;
        entity.tempStateDuration = 5.0f;
        entity.tempStateElapsed = 0.0f;
        entity.Update(0.1f);
        // Only 0.1 of the 5 seconds has passed, so a duration of 0 here comes from the death, not
        // from the state running out.
        EXPECT_EQ(entity.tempStateDuration > 0.0f, kind == 8) << kind;
    }
    // Damage texts age out by kind: relation changes stay longer.
    entity.damageEvents = {{0.0f, "-5", 1}, {0.0f, "+rel", 6}};
    // At age 2.0 the kind 1 text is past its 1.5 seconds, while kind 6 has until 3.0.
    entity.Update(2.0f);
    EXPECT_EQ(entity.damageEvents.size(), 1u);
    entity.Update(1.5f);
    EXPECT_TRUE(entity.damageEvents.empty());
}
} // namespace

// A torch, a glowing drake: the mirror's light joins the frame's lights, raised by its offset; a hidden
// or dead mirror, or one without a light, adds none.
TEST_F(EntityClientMotionTest, AMirrorsLightJoinsTheFrameUnlessItIsHiddenOrDead)
{
    LightingSystem lights;
    lights.SetMaxLights(8);
    LightingSystem* saved = g_lightingSystem;
    g_lightingSystem = &lights;
    entity.lightColor[0] = 1.0f;
    entity.lightColor[1] = 0.5f;
    entity.lightFalloff = 40.0f;
    entity.lightOffset[0] = 3.0f;
    entity.lightOffset[2] = 20.0f;
    entity.Update(0.05f);
    ASSERT_EQ(lights.Count(), 1);
    EXPECT_EQ(lights.Light(0).type, uint32_t(DynamicLight::Point));
    EXPECT_EQ(lights.Light(0).colour, Vec3(1.0f, 0.5f, 0.0f));
    EXPECT_FLOAT_EQ(lights.Light(0).position.z, 20.0f);
    EXPECT_FLOAT_EQ(lights.Light(0).position.x, 3.0f); // the mirror stands at 0 0

    // Each call builds a new lit mirror, applies the change last and empties the light list first,
    // so the count is that mirror's alone.
    const auto count = [&](auto change) {
        EntityClient other;
        other.position.SetValid(WorldPos2(0, 0.0f, 0.0f));
        other.lightColor[0] = 1.0f;
        other.lightFalloff = 40.0f;
        change(other);
        lights.ClearLights();
        other.Update(0.05f);
        return lights.Count();
    };
    EXPECT_EQ(count([](EntityClient&) {}), 1);
    EXPECT_EQ(count([](EntityClient& e) { e.flags |= EntityBase::kFlagHidden; }), 0);
    EXPECT_EQ(count([](EntityClient& e) { e.lightFalloff = 0.0f; }), 0);
    // The unchanged mirror above has no health set and still gives light; a maximum of 10 with
    // health 0 is what makes this one dead.
    EXPECT_EQ(count([](EntityClient& e) {
                  e.maxHealth = 10;
                  e.SetHealth(0);
              }),
              0);
    g_lightingSystem = saved;
}
