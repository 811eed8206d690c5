// Beams and swipes on client mirrors: segments, seeds, fades and recycling; sampling, ageing and
// the animation position put back.
#include "render/effects/BeamEffect.h"
#include "render/effects/SwipeEffect.h"
#include "render/effects/ParticleSystem.h"

#include "support/EffectsTestSupport.h"

#include <gtest/gtest.h>

namespace
{
struct BeamSwipeTest : testing::Test, EffectsFixture
{
    EntityClient* entity = mirrors.Add(100, 50, 50);
};

TEST_F(BeamSwipeTest, BeamSegmentsRoundTheLengthOverTheSegmentLength)
{
    BeamDefinition def;
    def.segmentLength = 100.0f;
    struct Case
    {
        float distance;
        int segments;
    };
    for (const Case c : {Case{349, 3}, Case{350, 4}, Case{20, 1}, Case{0, 1}})
        EXPECT_EQ(BeamEffect::SegmentCount(def, c.distance), c.segments) << c.distance;
    def.numSegments = 5;
    EXPECT_EQ(BeamEffect::SegmentCount(def, 20), 5);
    def.numSegments = 0;
    def.segmentLength = 0.0f;
    EXPECT_EQ(BeamEffect::SegmentCount(def, 1000), 1);
}

TEST_F(BeamSwipeTest, ABeamFadesWhileOnChangesItsSeedAndIsRecycledOnceStoppedAndFaded)
{
    Define("ray.tbm", "maxAge 0.2\nchangeTime 0.05\nlength 40\nadditive\ncolor 1 0.5 0\n");
    effects.StartBeam(entity, "ray.tbm", "", "");
    ASSERT_EQ(effects.Beams().size(), 1u);
    BeamEffect* beam = effects.Beams()[0];
    EXPECT_TRUE(beam->on);
    uint32_t seed = beam->seed;
    effects.Update(0.05f);
    EXPECT_NE(beam->seed, seed); // a new jitter pattern every "changeTime"
    EXPECT_NEAR(beam->fade, 0.75f, 1e-5f);
    EXPECT_NEAR(beam->colour.y, 0.5f * 0.75f, 1e-5f); // additive: the colour fades too
    EXPECT_NEAR(WorldPos3::Difference(beam->start, beam->end).Length(), 40.0f, 1e-3f); // straight ahead
    seed = beam->seed;
    effects.Update(0.05f);
    EXPECT_NE(beam->seed, seed);
    // Started again without a stop: a fresh fade.
    effects.StartBeam(entity, "ray.tbm", "", "");
    EXPECT_EQ(effects.Beams().size(), 1u);
    EXPECT_FLOAT_EQ(beam->fade, 1.0f);
    effects.Update(0.25f);
    EXPECT_LE(beam->fade, 0.0f);
    EXPECT_EQ(effects.Beams().size(), 1u); // still on
    effects.StopBeam(entity, "ray.tbm", "");
    EXPECT_FALSE(beam->on);
    EXPECT_EQ(beam->Entity(), nullptr);
    effects.Update(0.05f);
    EXPECT_TRUE(effects.Beams().empty());
}

TEST_F(BeamSwipeTest, ABeamWithoutDefinitionOrEntityStaysOff)
{
    effects.StartBeam(nullptr, "ray.tbm", "", "");
    EXPECT_TRUE(effects.Beams().empty());
    // A missing file gives the built-in beam (ends from the beam entity's fields).
    effects.StartBeam(entity, "missing.bem", "", "");
    ASSERT_EQ(effects.Beams().size(), 1u);
    BeamEffect* beam = effects.Beams()[0];
    EntityClient* source = mirrors.Add(7, 10, 10);
    entity->beamSource = 7;
    entity->beamTarget = 8; // gone: the fallback at height 0
    entity->beamFallback = WorldPos2(0, 90, 20);
    effects.Update(0.05f);
    EXPECT_FLOAT_EQ(beam->start.x, source->position.x);
    EXPECT_FLOAT_EQ(beam->end.x, 90.0f);
    EXPECT_FLOAT_EQ(beam->end.z, 0.0f);
    const float fade = beam->fade;
    entity->beamSource = 9; // the source is gone: no fade in this step
    effects.Update(0.05f);
    EXPECT_FLOAT_EQ(beam->fade, fade);
}

// A projectile's record starts its beam while active, with the ends it names: from the owner to the
// target, or to the target position once the target is gone; inactive, the beam stops.
TEST_F(BeamSwipeTest, AnActiveProjectileRecordDrawsItsBeamBetweenItsEnds)
{
    EntityClient* owner = mirrors.Add(7, 10, 10);
    EntityClient* target = mirrors.Add(8, 30, 70);
    EntityRecordFields& f = entity->record;
    f.active = true;
    f.owner = 7;
    f.target = 8;
    f.ownerTag = f.targetTag = -1;
    f.targetCell = 0, f.targetX = 90.0f, f.targetY = 20.0f;
    entity->ApplyProjectileBeam();
    ASSERT_EQ(effects.Beams().size(), 1u);
    BeamEffect* beam = effects.Beams()[0];
    EXPECT_TRUE(beam->on);
    effects.Update(0.05f);
    EXPECT_FLOAT_EQ(beam->start.x, owner->position.x);
    EXPECT_FLOAT_EQ(beam->end.y, target->position.y);
    f.target = 9; // the target is gone: the beam ends at the target position
    entity->ApplyProjectileBeam();
    effects.Update(0.05f);
    EXPECT_FLOAT_EQ(beam->end.x, 90.0f);
    EXPECT_FLOAT_EQ(beam->end.y, 20.0f);
    EXPECT_EQ(effects.Beams().size(), 1u); // the same beam, not a second one
    f.active = false;
    f.owner = f.target = -1;
    entity->ApplyProjectileBeam();
    EXPECT_FALSE(beam->on);
    EXPECT_EQ(entity->beamSource, -1);
}

TEST_F(BeamSwipeTest, SwipesSampleEveryUpdateTimeAndCarryTheRest)
{
    effects.StartSwipe(entity, "blade.swp", "a", "b", ""); // the built-in swipe: 0.02 s, alpha 0.7, 0.75 s
    ASSERT_EQ(effects.Swipes().size(), 1u);
    SwipeEffect* swipe = effects.Swipes()[0];
    effects.Update(0.05f);
    EXPECT_EQ(swipe->samples.size(), 2u);
    EXPECT_NEAR(swipe->sinceSample, 0.01f, 1e-5f);
    EXPECT_NEAR(swipe->samples.front()->alpha, 0.7f - 0.05f / 0.75f, 1e-5f);
    // Stopped, the trail only ages: about 0.525 s after its last sample it is gone and recycled.
    effects.StopSwipe(entity, "blade.swp", "a", "b", "");
    EXPECT_FALSE(swipe->on);
    for (int i = 0; i < 9; ++i)
        effects.Update(0.05f);
    EXPECT_FALSE(swipe->samples.empty());
    effects.Update(0.05f);
    effects.Update(0.05f);
    EXPECT_TRUE(effects.Swipes().empty());
}

TEST_F(BeamSwipeTest, AZeroUpdateTimeSamplesAtTheFallbackAndTheAnimationTimeIsPutBack)
{
    Define("zero.tsw", "updateTime 0\nmaxAge 1\n");
    effects.StartSwipe(entity, "zero.tsw", "a", "b", "");
    ASSERT_EQ(effects.Swipes().size(), 1u);
    SwipeEffect* swipe = effects.Swipes()[0];
    entity->animationBackwards = true;
    entity->animationFrames = 10;
    entity->animationTime = 3.0f;
    effects.Update(0.1f);
    EXPECT_EQ(swipe->samples.size(), 2u); // at 0.05 s
    EXPECT_FLOAT_EQ(entity->animationTime, 3.0f);
}
} // namespace

namespace
{
TEST_F(BeamSwipeTest, AParticleTrailFollowsItsParticleAndFadesOutAfterIt)
{
    Define("trail.tsw", "updateTime 0.05\nmaxAge 0.2\n");
    Define("comet.tef", "swipe trail.tsw\nmaxAge 0.3\nsize 4\n");
    ParticleSystem* comets = effects.AttachEffect(entity, "comet.tef", "");
    Particle* p = comets->SpawnParticle(1.0f);
    ASSERT_EQ(effects.Swipes().size(), 1u);
    SwipeEffect* trail = effects.Swipes()[0];
    EXPECT_EQ(trail->particle, p);
    effects.Update(0.1f);
    effects.Update(0.1f);
    ASSERT_FALSE(trail->samples.empty());
    // The ends lie either side of the particle by its width.
    const SwipePoint& newest = *trail->samples.front();
    EXPECT_NEAR(newest.second.x - newest.first.x, 2.0f * p->width, 1e-4f);
    effects.Update(0.25f); // the particle dies: the trail goes off and keeps fading
    EXPECT_TRUE(comets->particles.empty());
    EXPECT_FALSE(trail->on);
    EXPECT_EQ(trail->Entity(), nullptr);
    for (int i = 0; i < 4; ++i)
        effects.Update(0.1f);
    EXPECT_TRUE(effects.Swipes().empty());
}
} // namespace
