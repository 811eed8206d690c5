// Particle systems on client mirrors: attaching and recycling, spawning along the emitter's path,
// bursts, bounces, fades and the client-side model particles.
#include "render/effects/ParticleSystem.h"

#include "support/EffectsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// EffectsFixture is a base, so its mirrors exist before the entity member below is made from them.
// The entity has number 100 and stands at x 50, y 50, which the expected positions build on.
struct ParticleSystemTest : testing::Test, EffectsFixture
{
    // The text has to be defined before attaching, since attaching looks the effect up by name.
    ParticleSystem* Attach(const std::string& name, const std::string& text)
    {
        Define(name, text);
        return effects.AttachEffect(entity, name, "");
    }
    EntityClient* entity = mirrors.Add(100, 50, 50);
};

TEST_F(ParticleSystemTest, AttachingFindsTheSameInstanceAndRecyclingReusesTheOldestRecord)
{
    ParticleSystem* a = Attach("a.tef", "spawnRate 10\nmaxAge 0.2\n");
    EXPECT_EQ(effects.AttachEffect(entity, "a.tef", ""), a);
    EXPECT_EQ(a->effectName, "a.tef");
    ParticleSystem* b = effects.AttachEffect(entity, "A.tef", ""); // names compare exactly
    EXPECT_NE(a, b);
    EXPECT_EQ(b->effectName, "A.tef");
    // Tests set this flag themselves to start continuous spawning; attaching alone does not need
    // to start it.
    a->spawning = true;
    effects.Update(0.25f);
    EXPECT_FALSE(a->particles.empty());
    // Stopping ends the spawning only. Particles already out live on until they pass maxAge, here
    // 0.2 against a further step of 0.25.
    effects.StopEffect(entity, "a.tef", "");
    EXPECT_FALSE(a->spawning);
    effects.Update(0.25f);
    EXPECT_TRUE(a->particles.empty()); // aged out, but kept while the entity lives
    EXPECT_EQ(effects.ParticleSystems().size(), 2u);
    // The slot is emptied before the entity is deleted, so the next update finds no entity there
    // instead of a dangling pointer. That update moves both systems to the free list, in the order
    // they were made.
    mirrors.game->SetEntity(100, nullptr);
    delete entity;
    effects.Update(0.1f);
    EXPECT_TRUE(effects.ParticleSystems().empty());
    EXPECT_EQ(effects.FreeParticleSystems(), 2u);
    entity = mirrors.Add(101, 10, 10);
    EXPECT_EQ(effects.AttachEffect(entity, "c.tef", ""), a); // the front of the free list first
}

TEST_F(ParticleSystemTest, ContinuousSpawnsAreSpreadAlongTheEmittersPath)
{
    ParticleSystem* s = Attach("rate.tef", "spawnRate 10\nmaxAge 5\n");
    s->spawning = true;
    // Without this first update the path of the next step would have no known start at x 50.
    effects.Update(0.0f); // places the emitter
    entity->position.x += 10.0f;
    effects.Update(0.25f);
    // Fractions 0.4 and 0.8 of the step: 0.25 > 0.1 and 0.15 > 0.1, then 0.05 is left.
    ASSERT_EQ(s->particles.size(), 2u);
    // Spawns fall due every 0.1 s: 0.1 / 0.25 = 0.4 of the way from 50 to 60 is 54, and 0.8 of it
    // is 58. The unused 0.05 s is carried over to the next step.
    EXPECT_NEAR(s->particles[0]->position.x, 54.0f, 1e-4f);
    EXPECT_NEAR(s->particles[1]->position.x, 58.0f, 1e-4f);
    EXPECT_NEAR(s->spawnTime, 0.05f, 1e-6f);
    // A step of 0 spawns the backlog where the emitter is, with no fraction.
    s->spawnTime = 0.35f;
    // A backlog of 0.35 s gives three more particles. Dividing by the step to find their fraction
    // would be a division by 0, so they all appear at the emitter, now at x 60.
    effects.Update(0.0f);
    ASSERT_EQ(s->particles.size(), 5u);
    for (const Particle* p : s->particles)
        EXPECT_TRUE(std::isfinite(p->position.x));
    EXPECT_FLOAT_EQ(s->particles[4]->position.x, 60.0f);
    // Spawning is cut to "maxAge" worth of particles after a long wait.
    s->spawnTime = 100.0f;
    // 100 s would be 1000 particles, but 10 a second for a maxAge of 5 allows 50. Repeated
    // subtraction in floats can end one short, hence the range of 49 to 50.
    effects.Update(0.0f);
    EXPECT_GE(s->particles.size(), 5u + 49u);
    EXPECT_LE(s->particles.size(), 5u + 50u);
}

TEST_F(ParticleSystemTest, BurstsFollowTheEffectsDetail)
{
    ParticleSystem* s = Attach("burst.tef", "spawnCount 3\nmaxAge 1\n");
    struct Case
    {
        float detail;
        size_t count;
    };
    // The count is multiplied by the detail and rounded up: 3 * 0.5 = 1.5 gives 2 and 3 * 0.1
    // gives 1. Any detail above 0 thus still shows something, and only 0 shows nothing.
    for (const Case c : {Case{0.5f, 2}, Case{1.0f, 3}, Case{0.0f, 0}, Case{0.1f, 1}})
    {
        effects.detail = c.detail;
        // No update runs between the cases, so the particles pile up and only the difference
        // counts.
        const size_t before = s->particles.size();
        s->SpawnBurst();
        EXPECT_EQ(s->particles.size() - before, c.count) << c.detail;
    }
    // A burst's particles are not moved by the next update, only by the one after.
    Particle* p = s->particles.back();
    s->particles.back()->velocity = Vec3(0, 0, 10);
    effects.Update(0.1f);
    EXPECT_FLOAT_EQ(p->age, 0.0f);
    effects.Update(0.1f);
    EXPECT_FLOAT_EQ(p->age, 0.1f);
}

TEST_F(ParticleSystemTest, LinkedParticlesKeepTheirPlaceAndOrbitsTheirDistance)
{
    ParticleSystem* linked = Attach("linked.tef", "linked\noffset 10 0 0\nmaxAge 10\n");
    ParticleSystem* orbit = Attach("orbit.tef", "offset 10 0 0\navelocity 0 0 90\nmaxAge 10\n");
    // Places both emitters before anything is spawned from them.
    effects.Update(0.0f);
    Particle* a = linked->SpawnParticle(1.0f);
    Particle* b = orbit->SpawnParticle(1.0f);
    // A new particle sits out one update. This empty step uses that up, so the four steps that
    // follow all turn the orbit.
    effects.Update(0.0f); // clears the spawn marks
    for (int i = 0; i < 4; ++i)
        effects.Update(0.25f);
    // A quarter turn a second around the emitter, at the spawn distance.
    const Vec3 d = WorldPos3::Difference(orbit->currentPosition, b->position);
    // The particle starts at (10, 0) from the emitter. Four steps of 0.25 s at 90 degrees a second
    // make a quarter turn and leave it at (0, 10), still 10 away.
    EXPECT_NEAR(d.x, 0.0f, 1e-3f);
    EXPECT_NEAR(d.y, 10.0f, 1e-3f);
    entity->position.y += 5.0f;
    effects.Update(0.25f);
    // The linked particle keeps its offset of 10 in x and follows the emitter's 5 in y: 50 + 10
    // and 50 + 5.
    EXPECT_NEAR(a->position.x, 60.0f, 1e-3f); // moved with the emitter
    EXPECT_NEAR(a->position.y, 55.0f, 1e-3f);
}

TEST_F(ParticleSystemTest, BouncesReflectDampAndEndAfterMaxBounces)
{
    ParticleSystem* s = Attach("bounce.tef", "bounce\nbounceFactor 0.5\nmaxBounces 2\nmaxAge 10\n");
    Particle* p = s->SpawnParticle(1.0f);
    ASSERT_NE(p, nullptr);
    // The depth below the ground at 0 is mirrored and damped like the speed: 4 * 0.5 = 2 above it,
    // and -10 becomes 5. The step is 0, so nothing but the bounce changes the particle.
    p->position.z = -4.0f;
    p->velocity = Vec3(0, 0, -10);
    s->UpdateParticle(*p, 0.0f, nullptr);
    EXPECT_FLOAT_EQ(p->position.z, 2.0f);
    EXPECT_FLOAT_EQ(p->velocity.z, 5.0f);
    s->UpdateParticle(*p, 0.0f, nullptr);
    EXPECT_EQ(p->bounceCount, 1); // above the ground: no bounce
    for (int bounce = 2; bounce <= 3; ++bounce)
    {
        // Being below the ground is enough for a bounce; at the first of these two the velocity
        // already points up.
        p->position.z = -1.0f;
        s->UpdateParticle(*p, 0.0f, nullptr);
        EXPECT_EQ(p->bounceCount, bounce);
        // A particle past maxBounces is ended by raising its age to maxAge, not by taking it out
        // of the list here.
        EXPECT_EQ(p->age >= 10.0f, bounce == 3) << bounce; // the third bounce kills
    }
}

TEST_F(ParticleSystemTest, FadesRiseAndFallAndAZeroMaxAgeGivesNoNaN)
{
    ParticleSystem* s = Attach("fade.tef", "fadeIn\nfadeOut\nmaxAge 2\nalpha 0.8\n");
    Particle* p = s->SpawnParticle(1.0f);
    struct Case
    {
        float age, alpha;
    };
    // Each fade takes half of the life: at 0.5 s of 2 the particle is halfway up, 0.4 of 0.8, and
    // at 1.5 s halfway down. Past maxAge the value is held at 0 instead of going negative.
    for (const Case c : {Case{0.5f, 0.4f}, Case{1.0f, 0.8f}, Case{1.5f, 0.4f}, Case{2.5f, 0.0f}})
    {
        p->age = c.age;
        s->UpdateParticle(*p, 0.0f, nullptr);
        EXPECT_NEAR(p->alpha, c.alpha, 1e-5f) << c.age;
    }
    // With a maxAge of 0 the share of life passed would be 0 / 0, which would turn the alpha into
    // NaN.
    ParticleSystem* none = Attach("zero.tef", "fade\nmaxAge 0\nspawnRate 10\n");
    none->spawning = true;
    Particle* q = none->SpawnParticle(1.0f);
    none->UpdateParticle(*q, 0.1f, nullptr);
    EXPECT_FALSE(std::isnan(q->alpha));
    effects.Update(0.25f);
    EXPECT_TRUE(none->particles.empty()); // the effect ends at once
}

TEST_F(ParticleSystemTest, ModelParticlesTakeClientEntitiesAndLogWhenNoneIsLeft)
{
    ParticleSystem* s = Attach("model.tef", "model Effects/spark\nmaxAge 1\n");
    Particle* p = s->SpawnParticle(1.0f);
    ASSERT_NE(p, nullptr);
    // The model is shown by an entity that exists on the client only, numbered above the slots the
    // server uses, so it cannot take the place of a mirrored one.
    EXPECT_GE(p->modelEntity, GameClient::kServerEntitySlots);
    EntityClient* shown = mirrors.game->GetEntity(p->modelEntity);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->model.GetName(), "Models/Effects/spark.mdl");
    // The number is copied first because Reset takes the particle back.
    const int first = p->modelEntity;
    s->Reset(); // gives the entity back
    EXPECT_EQ(mirrors.game->GetEntity(first), nullptr);

    // Takes each local slot that is left, so that the next model particle finds none.
    while (mirrors.game->CreateLocalEntity())
    {
    }
    Log();
    // When no entity can be had the spawn fails as a whole: it returns null and leaves no
    // half-made particle in the list.
    EXPECT_EQ(s->SpawnParticle(1.0f), nullptr);
    EXPECT_TRUE(s->particles.empty());
    EXPECT_NE(Log().find("No fake entities left for client side models - Models/Effects/spark.mdl"),
              std::string::npos);
    EXPECT_EQ(mirrors.game->GetEntity(GameClient::kEntitySlots), nullptr); // never a slot past the list
    // Frees exactly one slot, the last, so the final spawn can only get that number.
    mirrors.game->ReleaseLocalEntity(GameClient::kEntitySlots - 1);
    EntityClient* server = mirrors.Add(5, 0, 0);
    mirrors.game->ReleaseLocalEntity(5); // a server number is never freed by the effects
    EXPECT_EQ(mirrors.game->GetEntity(5), server);
    Particle* last = s->SpawnParticle(1.0f);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->modelEntity, GameClient::kEntitySlots - 1);
}

TEST_F(ParticleSystemTest, UnsafeEffectNamesNeverReachTheResources)
{
    Log();
    // A refused name still gives a system, not null. Its definition is invalid and its name empty,
    // so a caller has to look at the definition to know whether an effect was loaded.
    ParticleSystem* s = effects.AttachEffect(entity, "../../secret.tef", "");
    EXPECT_FALSE(s->definition.IsValid());
    EXPECT_EQ(s->effectName, "");
    EXPECT_NE(Log().find("refused"), std::string::npos);
    for (int i = 0; i < resources.Count(); ++i)
        EXPECT_EQ(resources.GetName(i).find(".."), std::string::npos);
}
} // namespace

namespace
{
TEST_F(ParticleSystemTest, AnimationEventsStartStopAndBurstEffects)
{
    Define("burst.tef", "spawnCount 4\nmaxAge 1\nsize 2\n");
    Define("smoke.tef", "spawnRate 5\nmaxAge 1\n");
    // The arguments are the effect, a second text left empty here, and the scale. This event makes
    // one burst and leaves continuous spawning off.
    entity->RunEffectEvent("spawnEffect", {"burst.tef", "", "2"});
    ASSERT_EQ(effects.ParticleSystems().size(), 1u);
    ParticleSystem* burst = effects.ParticleSystems()[0];
    EXPECT_EQ(burst->particles.size(), 4u);
    EXPECT_FLOAT_EQ(burst->scale, 2.0f);
    EXPECT_FLOAT_EQ(burst->particles[0]->size, 2.0f); // "scale" 1 times the instance's 2
    EXPECT_FALSE(burst->spawning);
    // Event names are matched without regard to case, unlike effect names. With no scale given the
    // system gets 1.
    entity->RunEffectEvent("STARTEFFECT", {"smoke.tef"});
    ASSERT_EQ(effects.ParticleSystems().size(), 2u);
    EXPECT_TRUE(effects.ParticleSystems()[1]->spawning);
    EXPECT_FLOAT_EQ(effects.ParticleSystems()[1]->scale, 1.0f);
    entity->RunEffectEvent("stopEffect", {"smoke.tef"});
    EXPECT_FALSE(effects.ParticleSystems()[1]->spawning);
    // Beams and swipes are kept in lists of their own, so the number of particle systems stays at
    // 2.
    entity->RunEffectEvent("startBeam", {"ray.tbm"});
    EXPECT_EQ(effects.Beams().size(), 1u);
    entity->RunEffectEvent("startSwipe", {"blade.tsw", "a", "b"});
    EXPECT_EQ(effects.Swipes().size(), 1u);
    entity->RunEffectEvent("sound", {"swing.wav"}); // not an effect: nothing
    EXPECT_EQ(effects.ParticleSystems().size(), 2u);
}
} // namespace
