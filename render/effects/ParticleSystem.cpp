/*
 * Drives an emitter and its particles through one step at a time. Update samples the attach point,
 * turns elapsed time into new particles, advances the older ones and finally hands expired ones
 * back; AddRenderSurfaces then submits what is left. Particle records are borrowed from the
 * effects system, and a model particle also holds a client-side entity, so both have to be given
 * back when a particle ends. The emitter's previous and current transforms are shared by spawning
 * and movement, which is why they are refreshed before either runs.
 */
#include "render/effects/ParticleSystem.h"

#include "client/Client.h"
#include "gamedata/CovenantBase.h"
#include "client/EntityClient.h"
#include "client/GameClient.h"
#include "core/ColorTable.h"
#include "core/EnumNames.h"
#include "core/LogSystem.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/TimerSystem.h"
#include "core/math/Angles.h"
#include "gamedata/GameData.h"
#include "render/EffectsSystem.h"
#include "render/GraphicsSystem.h"
#include "render/effects/EffectDefinition.h"
#include "sound/SoundSystem.h"

#include <cmath>

namespace
{
// Model particles that are paused still take one small step so they appear posed.
constexpr float kPausedModelStep = 0.05f;
// The rarity from which an item counts as important (Unique).
constexpr int kImportantRarity = 5;

// Without a generator each draw is 0, and Chance below fails, so effects still run but lose their
// variation.
float Rand()
{
    return g_random ? g_random->Float(0) : 0.0f;
}

bool Chance(float p)
{
    return g_random ? g_random->Chance(p, 0) : false;
}

Vec3 Draw3(const RandomValue v[3])
{
    return Vec3(v[0].Evaluate(), v[1].Evaluate(), v[2].Evaluate());
}

Vec3 Normalised(Vec3 v)
{
    v.Normalize();
    return v;
}

float FrameSeconds()
{
    return float(g_frameMilliseconds) / 1000.0f;
}

Vec3 ColourOf(int index)
{
    if (!g_colorTable)
        return Vec3();
    const Color c = g_colorTable->Get(index);
    return Vec3(c.r, c.g, c.b);
}

bool ClientPaused()
{
    return g_client && g_client->IsPaused();
}
} // namespace

void Particle::Reset()
{
    spawnedThisStep = false;
    age = 0.0f;
    size = 1.0f;
    alpha = 1.0f;
    width = height = 0.0f;
    velocity = angularVelocity = Vec3();
    bounceCount = 0;
    rotation = yaw = pitch = roll = 0.0f;
    // The id goes back to -1 below, so a second Reset cannot release the same entity twice.
    if (modelEntity != -1 && g_gameClient)
        g_gameClient->ReleaseLocalEntity(modelEntity);
    modelEntity = -1;
}

// This is no rotation: a vector turned through it collapses to zero. A tag-oriented velocity or
// offset is therefore only meaningful once UpdateEmitterTransform has filled currentOrientation.
Matrix3 ParticleSystem::Zero()
{
    Matrix3 m;
    for (auto& row : m.m)
        for (float& v : row)
            v = 0.0f;
    return m;
}

ParticleSystem::ParticleSystem()
{
    Reset();
}

ParticleSystem::~ParticleSystem()
{
    // The particles belong to the effects system's pool.
}

EntityClient* ParticleSystem::Entity() const
{
    // The cast is unchecked, so entity must only ever be given an EntityClient.
    return static_cast<EntityClient*>(entity.Get());
}

const EffectDefinition* ParticleSystem::Definition() const
{
    if (!definition.IsValid() || !g_resourceManager)
        return nullptr;
    return dynamic_cast<const EffectDefinition*>(g_resourceManager->Get(definition));
}

// Each call shifts the current transform into the previous one, so it belongs once in a step. A
// second call with an unchanged pose would clear moved and lose the path that spawning and linked
// particles rely on.
void ParticleSystem::UpdateEmitterTransform()
{
    moved = false;
    EntityClient* e = Entity();
    if (!e)
        return;
    previousPosition = currentPosition;
    previousOrientation = currentOrientation;
    e->GetTagTransform(tagIndex, currentPosition, currentOrientation);
    const WorldPos3& a = previousPosition;
    const WorldPos3& b = currentPosition;
    moved = a.cell != b.cell || a.x != b.x || a.y != b.y || a.z != b.z || !(previousOrientation == currentOrientation);
    if (previousPosition.cell == -1)
        moved = false; // the first placement is no movement
}

// Makes the draws that are shared by all particles of this emitter rather than repeated for each.
// The draws use scale, and line or tag-oriented effects also use the current transform, so both
// must be set before this runs.
void ParticleSystem::InitEmitter()
{
    const EffectDefinition* def = Definition();
    EntityClient* e = Entity();
    if (!def || !e)
        return;
    if (def->colorFromItemType)
    {
        // A rarity outside 0 to kRarities - 1, or missing game data, falls back to colour index 0
        // instead of reading past the table.
        const int rarity = e->record.rarity;
        const int index = g_gameData && rarity >= 0 && rarity < ItemRarityConstants::kRarities
                              ? g_gameData->ItemColorType[size_t(rarity)]
                              : 0;
        colour = ColourOf(index);
    }
    else if (def->colorFromCovenant)
    {
        CovenantBase* covenant = g_gameClient ? g_gameClient->GetCovenant(e->covenantIndex) : nullptr;
        colour = ColourOf(covenant ? covenant->GetColorIndex() : 0);
    }
    if (def->line)
        lineTagIndex = e->FindAttachPoint(def->lineTag);
    if (def->velocityFromEmitter)
        emitterVelocity = ComputeEmitterVelocity();
    if (def->offsetFromEmitter)
        emitterOffset = ComputeEmitterOffset();
    if (def->randomInitialRotationFromEmitter)
        emitterRotation = Rand() * 360.0f;
}

Vec3 ParticleSystem::DrawVelocity(const EffectDefinition& def) const
{
    Vec3 d;
    // The direction is normalised first so that speed alone sets the length: direction (0, 0, 5)
    // with speed 3 gives (0, 0, 3).
    if (def.hasDirection)
        d = Normalised(Draw3(def.direction)) * def.speed.Evaluate();
    else
        d = Draw3(def.velocity);
    // A linked particle keeps its velocity in the tag's space, because UpdateParticle turns it at
    // each step; turning it here as well would apply the orientation twice.
    if (def.tagOriented && !def.linked)
        d = Vec3::Transform(d, currentOrientation);
    return d * scale;
}

Vec3 ParticleSystem::ComputeEmitterVelocity()
{
    const EffectDefinition* def = Definition();
    if (!def)
        return Vec3();
    if (def->hasDirection && def->directionFromOffset)
    {
        // The particle flies outward along the stored emitterOffset, whose length plays no part.
        Vec3 d = Normalised(emitterOffset) * def->speed.Evaluate();
        if (def->tagOriented && !def->linked)
            d = Vec3::Transform(d, currentOrientation);
        return d * scale;
    }
    return DrawVelocity(*def);
}

// Yields an offset in the emitter's own space; SpawnParticle turns it for tag-oriented effects.
// Sphere wins over circle and circle over line, and the definition's plain offset is added to
// whichever applied, or stands alone.
Vec3 ParticleSystem::ComputeEmitterOffset()
{
    const EffectDefinition* def = Definition();
    if (!def)
        return Vec3();
    Vec3 o;
    auto shape = [&](float radius, bool flat)
    {
        // Each draw is mapped from 0..1 to -1..1, so 0.75 becomes 0.5; a circle keeps z at 0.
        Vec3 u(2.0f * Rand() - 1.0f, 2.0f * Rand() - 1.0f, flat ? 0.0f : 2.0f * Rand() - 1.0f);
        u.Normalize();
        // With radius 10, a surface effect places the point at distance 10, while otherwise a
        // further draw of 0.3 places it at 3.
        o = def->onSurface ? u * radius : u * radius * Rand();
    };
    EntityClient* e = Entity();
    if (def->sphere > 0.0f)
        shape(def->sphere, false);
    else if (def->circle > 0.0f)
        shape(def->circle, true);
    else if (def->line && e)
    {
        WorldPos3 tag;
        Matrix3 unused;
        e->GetTagTransform(lineTagIndex, tag, unused);
        // Difference(a, b) runs from a to b, so this points from the emitter to the line's other
        // tag.
        Vec3 v = WorldPos3::Difference(currentPosition, tag);
        const float length = v.Length();
        v.Normalize();
        o = v * (g_random ? g_random->Scale(length, 0) : 0.0f);
    }
    return (o + Draw3(def->offset)) * scale;
}

bool ParticleSystem::WeaponLength(float& length) const
{
    EntityClient* e = Entity();
    if (!e)
        return false;
    EntityClient* parent = e->GetParent();
    // An effect entity with a parent measures the parent's weapon; one without a parent measures
    // its own.
    EntityClient* holder = parent ? parent : e;
    const int tag = holder->FindAttachmentTag(EquipedLocation::HandPrimary, "bladeTop");
    if (tag < 0)
        return false;
    WorldPos3 top;
    Matrix3 unused;
    holder->GetAttachmentTagTransform(EquipedLocation::HandPrimary, tag, top, unused);
    length = WorldPos3::Difference(top, currentPosition).Length();
    return true;
}

// Builds the offset in tag space, turns it, places the particle and then sets its motion and look.
// The particle joins the list only at the end, so the failure path for models can drop it without
// touching the list.
Particle* ParticleSystem::SpawnParticle(float f)
{
    const EffectDefinition* def = Definition();
    if (!def || !g_effectsSystem)
        return nullptr;
    EntityClient* e = Entity();
    Particle* p = g_effectsSystem->GetFreeParticle();
    p->spawnedThisStep = true;

    Vec3 o = def->offsetFromEmitter ? emitterOffset : ComputeEmitterOffset();
    if (def->offsetJitter > 0.0f)
    {
        // The jitter spans -j to j on each axis: with j = 2, a draw of 0.75 adds 0.75 * 4 - 2 = 1.
        const float j = def->offsetJitter;
        o += Vec3(Rand() * 2.0f * j - j, Rand() * 2.0f * j - j, Rand() * 2.0f * j - j);
    }
    float weapon = 0.0f;
    // This shifts along the tag's x axis, so it has to happen before the offset is turned to the
    // world.
    if (def->useWeaponLength && e && WeaponLength(weapon))
        o.x -= Rand() * weapon;
    if (def->tagOriented)
        o = Vec3::Transform(o, currentOrientation);
    p->position = WorldPos3::Add(currentPosition, o);
    // If the emitter moved 4 units, f = 0.25 puts the particle 3 units back towards the previous
    // position and f = 1 leaves it at the current one. Linked particles are left out because they
    // travel with the emitter anyway.
    if (!def->linked && moved)
    {
        // Spread along the emitter's path within the step.
        p->position.AddVector(WorldPos3::Difference(currentPosition, previousPosition) * (1.0f - f));
        p->position.Normalize();
    }

    // From here v is a copy, so the weapon length and wind added below do not build up in
    // emitterVelocity from one particle to the next.
    Vec3 v = def->velocityFromEmitter ? emitterVelocity : DrawVelocity(*def);
    if (def->useWeaponLengthForVelocity && e && WeaponLength(weapon))
        v.x -= weapon;
    if (def->velocityAddWind > 0.0f)
    {
        const float i = g_effectsSystem->WeatherLevelIntensity();
        const Vec2 wind = g_effectsSystem->WindVector();
        v.x += i * wind.x * def->velocityAddWind;
        v.y += i * wind.y * def->velocityAddWind;
    }
    p->velocity = v;
    p->angularVelocity = Draw3(def->avelocity);
    p->size = def->scale.Evaluate() * scale;
    // Particle::Reset leaves these two factors alone; without this line a reused record would keep
    // the stretch of its former particle.
    p->xFactor = p->yFactor = 1.0f;
    p->alpha = def->alpha;

    // The heading is measured on screen, from the projected start to the projected start plus v,
    // so position and velocity must be final by now. For a sprite, a screen angle of 90 degrees
    // gives rotation 0.
    if (def->matchRotationToInitialVelocity)
    {
        Vec2 d;
        if (g_client)
        {
            const Vec2 a = g_client->WorldToScreen(p->position, true);
            const Vec2 b = g_client->WorldToScreen(WorldPos3::Add(p->position, v), true);
            d = Vec2(b.x - a.x, b.y - a.y);
        }
        if (def->HasModel())
        {
            const Vec3 angles = Vec3::ToAngles(Vec3(d.x, d.y, 0.0f));
            p->yaw = angles.x;
            p->pitch = angles.y;
        }
        else
            p->rotation = d.Angle() - 90.0f;
    }
    else if (def->randomInitialRotationFromEmitter)
        p->rotation = emitterRotation;
    else if (def->randomInitialRotation)
    {
        if (def->HasModel())
        {
            p->yaw = Rand() * 360.0f;
            p->pitch = Rand() * 360.0f;
            p->roll = Rand() * 360.0f;
        }
        else
            p->rotation = Rand() * 360.0f;
    }

    if (def->HasModel())
    {
        EntityClient* shown = g_gameClient ? g_gameClient->CreateLocalEntity() : nullptr;
        if (!shown)
        {
            // The particle is not in the list yet, so it is discarded directly and the caller gets
            // null.
            p->Reset();
            g_effectsSystem->DiscardParticle(p);
            PrintError(FormatString("No fake entities left for client side models - %s\n",
                                    def->modelHandle.GetName().c_str()));
            return nullptr;
        }
        p->modelEntity = shown->entityId;
        shown->useFixedPosition = true;
        shown->fixedPosition = p->position;
        shown->SetModelHandle(def->modelHandle);
        shown->randomScale = p->size;
        shown->opacity = p->alpha;
        shown->fading = false;
        const Matrix3 turn = Matrix3::FromEuler(p->yaw, p->pitch, p->roll);
        shown->SetTransformOverride(&turn.m[0][0]);
        if (ClientPaused())
            shown->Update(kPausedModelStep);
    }
    // The trail is looked up again by this particle pointer, so it has to be ended before the
    // record is released, as Update and Reset do.
    if (!def->swipe.empty())
        g_effectsSystem->StartParticleSwipe(e, def->swipe, p);
    particles.push_back(p);
    return p;
}

// Spends the time gathered in spawnTime, one interval for each particle. Conditions that switch
// the effect off for a while set spawnTime to 0, so that no backlog bursts out when it comes back
// on.
void ParticleSystem::SpawnContinuous(float dt)
{
    const EffectDefinition* def = Definition();
    EntityClient* e = Entity();
    // An interval of 0 or less must stop here, since the loop at the end would never use up its
    // time.
    if (!spawning || !e || !g_effectsSystem || !g_effectsSystem->IsEntityVisibleForEffects(e) || !def ||
        !(def->spawnInterval > 0.0f))
        return;
    // This caps the backlog after a long gap: with maxAge 2 and an interval of 0.1, about 20
    // particles can come at once rather than hundreds.
    spawnTime = std::min(spawnTime, def->maxAge);
    const EntityClient* parent = e->GetParent();
    if (def->hideWhenParentDead && parent && parent->IsDead())
        return;
    if (def->onlyOnImportantItems && !(parent && parent->IsItemEntity() && parent->record.rarity >= kImportantRarity))
        return;
    if (def->hideWhenParentHidden && parent && (parent->flags & EntityBase::kFlagHidden))
    {
        spawnTime = 0.0f;
        return;
    }
    const float s = FrameSeconds();
    // A chance per second becomes a chance per frame: 0.5 per second in a 20 ms frame is 0.01. The
    // hide test follows directly, so an emitter that has just reappeared may vanish again in the
    // same step.
    if (hidden && def->chanceToUnhidePerSec > 0.0f && Chance(s * def->chanceToUnhidePerSec))
    {
        hidden = false;
        if (def->changeVelocityOnUnhide)
            emitterVelocity = ComputeEmitterVelocity();
        if (def->changeOffsetOnUnhide)
            emitterOffset = ComputeEmitterOffset();
    }
    if (!hidden && def->chanceToHidePerSec > 0.0f && Chance(s * def->chanceToHidePerSec))
        hidden = true;
    if (hidden)
    {
        spawnTime = 0.0f;
        return;
    }
    float interval = def->spawnInterval;
    const float detail = g_effectsSystem->EffectsDetail();
    // Half detail doubles the interval, from 0.1 to 0.2. A detail of 0 skips the division and
    // leaves the interval as defined.
    if (detail > 0.0f)
        interval /= detail;
    if (def->spawnRateMultWeather)
    {
        const bool freezing = g_effectsSystem->IsWeatherFreezing();
        float w = g_effectsSystem->WeatherIntensity();
        if (def->onlyInNonFreezingWeather && freezing)
            w = 0.0f;
        if ((def->onlyInFreezingWeather && !freezing) || w <= 0.0f)
        {
            spawnTime = 0.0f;
            return;
        }
        // Weaker weather spawns more slowly: intensity 0.25 stretches an interval of 0.1 to 0.4.
        // Zero intensity has already returned above, so the division is defined.
        interval /= w;
    }
    if (def->spawnRateMultFog)
    {
        const float g = g_effectsSystem->FogFactor();
        if (g <= 0.0f)
        {
            spawnTime = 0.0f;
            return;
        }
        interval /= g;
    }
    // Without a step there is no place within it to interpolate to.
    float f = 0.0f;
    if (dt > 0.0f)
        f = std::min(1.0f, (spawnTimeBefore + interval) / dt);
    // What remains is carried to the next step: 0.25 at an interval of 0.1 spawns two particles
    // and keeps 0.05.
    while (spawnTime > interval)
    {
        SpawnParticle(f);
        spawnTime -= interval;
        if (dt > 0.0f)
            f += interval / dt;
    }
}

void ParticleSystem::SpawnBurst()
{
    UpdateEmitterTransform();
    const EffectDefinition* def = Definition();
    if (!def || !g_effectsSystem)
        return;
    if (def->spawnChancePerSec > 0.0f && !Chance(FrameSeconds() * def->spawnChancePerSec))
        return;
    // Rounding up keeps a burst visible at low detail: 5 particles at detail 0.5 become 3, and a
    // single one stays 1 at any detail above 0 and up to 1.
    const int n = int(std::ceil(float(def->spawnCount) * g_effectsSystem->EffectsDetail()));
    for (int i = 0; i < n; ++i)
        SpawnParticle(1.0f);
}

void ParticleSystem::Update(float dt)
{
    EntityClient* e = Entity();
    // Losing the entity only stops spawning; particles already in flight go on moving and ageing
    // until they expire.
    if (!e)
        spawning = false;
    UpdateEmitterTransform();
    const EffectDefinition* def = Definition();
    if (!def)
        return; // no definition: nothing spawns, moves or ages
    if (spawning)
    {
        spawnTimeBefore = spawnTime;
        spawnTime += dt;
    }
    SpawnContinuous(dt);
    const EntityClient* parent = e ? e->GetParent() : nullptr;
    for (Particle* p : particles)
    {
        // The flag is cleared instead of advancing the particle, so a fresh one is not moved by a
        // step it was just placed in. This also covers particles from a burst made before this
        // update.
        if (p->spawnedThisStep)
            p->spawnedThisStep = false;
        else
            UpdateParticle(*p, dt, parent);
    }
    // Survivors are moved down in place, which keeps the oldest-first order: if B of A, B, C
    // expires, the list becomes A, C.
    size_t kept = 0;
    for (size_t i = 0; i < particles.size(); ++i)
    {
        Particle* p = particles[i];
        if (p->age >= def->maxAge)
        {
            // The trail must be ended while the particle still holds its record; after release the
            // pool could hand the same pointer to another effect.
            if (!def->swipe.empty() && g_effectsSystem)
                if (SwipeEffect* swipe = g_effectsSystem->FindParticleSwipe(e, def->swipe, p))
                    g_effectsSystem->EndParticleSwipe(*swipe);
            p->Reset();
            if (g_effectsSystem)
                g_effectsSystem->ReleaseParticle(p);
            else
                delete p;
        }
        else
            particles[kept++] = p;
    }
    particles.resize(kept);
}

// Needs a valid definition, which Update has checked before calling. Position is settled first,
// then size, alpha and colour, since later stages read the earlier ones; a particle is ended by
// setting its age to maxAge, which Update picks up after the loop.
void ParticleSystem::UpdateParticle(Particle& p, float dt, const EntityClient* parent)
{
    const EffectDefinition& def = *Definition();
    p.age += dt;
    p.velocity += def.accel * dt;
    if (def.velocityChangeChance > 0.0f && Rand() < def.velocityChangeChance && p.bounceCount == 0)
        p.velocity += Draw3(def.velocityChange);
    // Linked velocities are stored in tag space, so they follow the emitter's present orientation;
    // others were turned once at spawn and keep their heading.
    const Vec3 step = def.linked && def.tagOriented ? Vec3::Transform(p.velocity, currentOrientation) : p.velocity;
    p.position.AddVector(step * dt);
    p.position.Normalize();
    if (def.linked && moved)
    {
        // The particle is carried along rigidly: its offset from the old emitter position is
        // re-applied at the new one. An emitter going from x = 0 to 2 takes a particle at 1 to 3.
        Vec3 d = WorldPos3::Difference(previousPosition, p.position);
        if (def.tagOriented)
        {
            Matrix3 back = previousOrientation;
            // The transpose of a rotation is its inverse, so the offset loses the old orientation
            // before it takes the new one.
            back.Transpose();
            d = Vec3::Transform(Vec3::Transform(d, back), currentOrientation);
        }
        p.position = WorldPos3::Add(currentPosition, d);
    }
    if (p.angularVelocity.x != 0.0f || p.angularVelocity.y != 0.0f || p.angularVelocity.z != 0.0f)
    {
        // The particle orbits the emitter: its offset becomes angles, these advance, and the
        // position is rebuilt at the same distance r, so orbiting alone never changes the radius.
        const Vec3 d = WorldPos3::Difference(currentPosition, p.position);
        const float r = d.Length();
        Vec3 angles = Vec3::ToAngles(d);
        angles.x += p.angularVelocity.z * dt;
        angles.y += p.angularVelocity.x * dt;
        p.position = WorldPos3::Add(currentPosition, Vec3::FromAngles(angles.x, angles.y) * r);
    }
    // Without a direction, speed acts as a radial push: distance 3 with a fixed speed of 2 and dt
    // 0.5 becomes 4. With a direction, speed is already part of the velocity and would count
    // twice.
    if (!def.hasDirection && def.speed.Evaluate() != 0.0f)
    {
        const Vec3 d = WorldPos3::Difference(currentPosition, p.position);
        const float r = d.Length();
        p.position = WorldPos3::Add(currentPosition, Normalised(d) * (r + def.speed.Evaluate() * dt));
    }
    if (def.dieTouch && p.position.z < 0.0f && p.velocity.z < 0.0f)
        p.age = def.maxAge;
    if (def.bounce && p.position.z < def.bounceHeight)
    {
        const float bh = def.bounceHeight;
        // The depth below the bounce height is mirrored and damped: at height 0 with factor 0.5, z
        // = -2 becomes 1, and a fall of -4 becomes a rise of 2.
        p.position.z = bh - (p.position.z - bh) * def.bounceFactor;
        p.velocity.z = -p.velocity.z;
        p.velocity *= def.bounceFactor;
        ++p.bounceCount;
        // A limit of 2 ends the particle on its third bounce, without a sound; a limit of 0 means
        // no limit.
        if (def.maxBounces > 0 && p.bounceCount > def.maxBounces)
            p.age = def.maxAge;
        else if (def.bounceSound.IsValid() && g_soundSystem)
        {
            if (SoundChannel* channel = g_soundSystem->GetFreeChannel())
                g_soundSystem->StartChannel(p.position, channel, def.bounceSound, -1, 0, false, 0.0f, 0.0f);
        }
    }
    if (def.scaleRate != 0.0f)
        p.size *= 1.0f + def.scaleRate * dt;
    if (def.scaleRateX != 0.0f)
        p.xFactor *= 1.0f + def.scaleRateX * dt;
    if (def.scaleRateY != 0.0f)
        p.yFactor *= 1.0f + def.scaleRateY * dt;
    p.width = def.sizeX * p.size * p.xFactor;
    p.height = def.sizeY * p.size * p.yFactor;
    const float a = def.alpha;
    // Alpha restarts from the definition at each step, so the fade, flicker, opacity and fog
    // factors below do not compound over time.
    p.alpha = a;
    if (def.fadeIn || def.fadeOut)
    {
        // Without a fade time each fade takes half the life: with maxAge 4, ages 1 and 3 both give
        // half alpha. Where the two fades overlap, fading in wins.
        const float t = def.fadeTime > 0.0f ? def.fadeTime : def.maxAge / 2.0f;
        if (def.fadeIn && t > 0.0f && p.age < t)
            p.alpha = p.age / t * a;
        else if (def.fadeOut && t > 0.0f && p.age > def.maxAge - t)
            p.alpha = std::max(0.0f, (1.0f - (p.age - (def.maxAge - t)) / t) * a);
    }
    if (def.flicker)
        p.alpha *= Rand();
    if (parent)
        p.alpha *= parent->GetOpacity();
    if (def.alphaMultFromFog && g_effectsSystem)
        p.alpha *= g_effectsSystem->FogFactor();
    if (def.colorFromItemType || def.colorFromCovenant)
        p.colour = colour;
    else if (def.colorFromFog && g_effectsSystem)
        p.colour = g_effectsSystem->FogColour();
    else
        p.colour = def.color;
    // This has to follow all alpha factors, so that the colour carries the final fade; colour was
    // set afresh just above and does not darken from step to step.
    if (def.additive)
        p.colour *= p.alpha;
    if (def.HasModel())
    {
        p.yaw = NormalizeAngle360(p.yaw + def.spinYaw * dt);
        p.pitch = NormalizeAngle360(p.pitch + def.spinPitch * dt);
        p.roll = NormalizeAngle360(p.roll + def.spinRoll * dt);
    }
    else
        p.rotation = NormalizeAngle360(p.rotation + def.spin * dt);
    if (p.modelEntity != -1 && g_gameClient)
    {
        // The entity is found again by id at each step, and one that no longer exists is simply
        // skipped.
        if (EntityClient* shown = g_gameClient->GetEntity(p.modelEntity))
        {
            shown->useFixedPosition = true;
            shown->fixedPosition = p.position;
            shown->randomScale = p.size;
            shown->opacity = p.alpha;
            const Matrix3 turn = Matrix3::FromEuler(p.yaw, p.pitch, p.roll);
            shown->SetTransformOverride(&turn.m[0][0]);
        }
    }
}

void ParticleSystem::AddRenderSurfaces()
{
    const EffectDefinition* def = Definition();
    // Model particles are shown by their own client entities, so they add no surfaces here.
    if (!def || def->HasModel() || !g_graphicsSystem)
        return;
    for (const Particle* p : particles)
        g_graphicsSystem->AddParticleSurface(p->position, p->rotation, p->width, p->height, p->colour, p->alpha, p->age,
                                             def->orientation, &currentOrientation, def->textureShader);
}

void ParticleSystem::Reset()
{
    // The trails of the particles end with them, before the records go back to the pool.
    const EffectDefinition* def = Definition();
    // This must run while entity is still set, because the trail lookup needs it. The definition
    // and the names stay as they are, for the next user of this system to replace.
    if (def && !def->swipe.empty() && g_effectsSystem)
        for (Particle* p : particles)
            if (SwipeEffect* swipe = g_effectsSystem->FindParticleSwipe(Entity(), def->swipe, p))
                g_effectsSystem->EndParticleSwipe(*swipe);
    entity = nullptr;
    spawnTime = spawnTimeBefore = 0.0f;
    tagIndex = lineTagIndex = -1;
    spawning = false;
    for (Particle* p : particles)
    {
        p->Reset();
        if (g_effectsSystem)
            g_effectsSystem->ReleaseParticle(p);
        else
            delete p;
    }
    particles.clear();
    moved = false;
    currentPosition = WorldPos3();
    hidden = false;
    scale = 1.0f;
}
