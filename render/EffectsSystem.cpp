/*
 * Keeps the live particle systems, beams and swipes that hang on entities, and draws the lens
 * flares. A start call first looks for a live instance with the same entity, effect and tag
 * indices, and only then takes one from a pool or allocates it. A stop call merely switches the
 * instance off, so what is already in the air can run out. Update steps all instances and then
 * moves the finished ones back to their pools; AddRenderSurfaces queues what the last step left.
 */
#include "render/EffectsSystem.h"

#include "client/Client.h"
#include "client/EntityClient.h"
#include "client/GameClient.h"
#include "client/WeatherClient.h"
#include "content/FileSystem.h"
#include "core/LogSystem.h"
#include "core/Strings.h"
#include "gamedata/GameData.h"
#include "render/GraphicsSystem.h"
#include "render/effects/BeamEffect.h"
#include "render/effects/EffectDefinition.h"
#include "render/effects/EffectFileReading.h"
#include "render/effects/Flare.h"
#include "render/effects/ParticleSystem.h"
#include "render/effects/SwipeEffect.h"
#include "ui/UISystem.h"

#include <algorithm>

// Update points this at the system being stepped and puts the former value back afterwards, so
// systems stepped in turn each use their own pools.
EffectsSystem* g_effectsSystem = nullptr;

namespace
{
const EntityClient* LocalPlayerEntity()
{
    return g_client ? g_client->GetPlayerEntity() : nullptr;
}

// The definition of an instance: the effect name under "Effects"; a name that is no relative asset
// name never reaches the file system, and an instance without a definition keeps no name.
void LoadDefinition(std::string& name, ResourceHandle& handle)
{
    // Released first, so that the validity test at the end speaks of this request and not of a
    // definition held from before.
    handle.Release();
    if (!effectfile::IsSafeAssetName(name))
        PrintError(FormatString("Effect %s refused: not a relative asset name\n", name.c_str()));
    else if (g_resourceManager && !name.empty())
    {
        // Every blow's effects ask again: the path is made in storage kept between asks.
        thread_local std::string path;
        FileSystem::MakeAssetPath("Effects", name, path);
        g_resourceManager->Request(path, handle);
    }
    // The name is the caller's own field, passed by reference; once emptied it no longer equals
    // the requested name in the look-ups by effect name.
    if (!handle.IsValid())
        name.clear();
}

template <class T> void DeleteAll(std::vector<T*>& list)
{
    for (T* item : list)
        delete item;
    list.clear();
}
} // namespace

// Every instance sits either in a live list or in a pool, never in both, so freeing the lists and
// then the pools deletes each one once. Particles still held by a live system are in no pool and
// have to be freed through that system, before it goes itself.
EffectsSystem::~EffectsSystem()
{
    for (ParticleSystem* system : m_particleSystems)
    {
        for (Particle* particle : system->particles)
            delete particle;
        system->particles.clear();
    }
    DeleteAll(m_particleSystems);
    DeleteAll(m_beams);
    DeleteAll(m_swipes); // a swipe deletes its samples
    m_freeParticleSystems.DeleteAll();
    m_freeParticles.DeleteAll();
    m_freeBeams.DeleteAll();
    m_freeSwipes.DeleteAll();
    m_freeSwipePoints.DeleteAll();
}

void EffectsSystem::RegisterResourceTypes()
{
    // Each registration ties a file extension to the function that creates its definition and to
    // the one that creates the default. Without a resource manager nothing is registered.
    if (!g_resourceManager)
        return;
    g_resourceManager->RegisterType(&EffectDefinition::Create, &EffectDefinition::CreateDefault, "eff",
                                    kResourceMemoryGeneral, true, "", true);
    g_resourceManager->RegisterType(&BeamDefinition::Create, &BeamDefinition::CreateDefault, "bem",
                                    kResourceMemoryGeneral, true, "", true);
    g_resourceManager->RegisterType(&SwipeDefinition::Create, &SwipeDefinition::CreateDefault, "swp",
                                    kResourceMemoryGeneral, true, "", true);
    g_resourceManager->RegisterType(&Flare::Create, &Flare::CreateDefault, "flr", kResourceMemoryGeneral, true, "",
                                    true);
}

int EffectsSystem::AttachPointIndex(const EntityClient* entity, const std::string& name) const
{
    // The index is part of the key by which effects and beams are found again, so their start and
    // stop calls both resolve the tag here; -1 stands for no entity.
    return entity ? entity->FindAttachPoint(name) : -1;
}

// --- pools ---

Particle* EffectsSystem::GetFreeParticle()
{
    Particle* p = m_freeParticles.Take();
    return p ? p : new Particle;
}

void EffectsSystem::ReleaseParticle(Particle* particle)
{
    // Unlike ReleaseSwipePoint, this does not reset the record before putting it back. The pool
    // owns the particle from here on, so the caller must have dropped it from its own list.
    m_freeParticles.Put(particle);
}

void EffectsSystem::DiscardParticle(Particle* particle)
{
    // Frees the particle outright instead of pooling it; the pointer must be neither used nor
    // released afterwards.
    delete particle;
}

SwipePoint* EffectsSystem::GetFreeSwipePoint()
{
    SwipePoint* p = m_freeSwipePoints.Take();
    return p ? p : new SwipePoint;
}

void EffectsSystem::ReleaseSwipePoint(SwipePoint* point)
{
    // Reset comes before Put, because once pooled the point may be handed out again by the next
    // GetFreeSwipePoint.
    point->Reset();
    m_freeSwipePoints.Put(point);
}

// --- particle effects ---

ParticleSystem* EffectsSystem::AttachEffect(EntityClient* entity, const std::string& effect, const std::string& tag)
{
    // No visibility or distance test is made here, unlike in the start calls for beams and swipes.
    if (!entity)
        return nullptr;
    const int tagIndex = AttachPointIndex(entity, tag);
    // A live system with the same entity, tag index and name is returned as it stands: no second
    // emitter is stacked on it and the first is not restarted.
    for (ParticleSystem* system : m_particleSystems)
        if (system->Entity() == entity && system->tagIndex == tagIndex && system->effectName == effect)
            return system;
    ParticleSystem* system = m_freeParticleSystems.Take();
    if (!system)
        system = new ParticleSystem;
    system->entity = entity;
    system->tagName = tag;
    system->tagIndex = tagIndex;
    system->effectName = effect;
    LoadDefinition(system->effectName, system->definition);
    // Comes after the entity, tag and definition are set, so the emitter is initialised with all
    // of them in place.
    system->InitEmitter();
    m_particleSystems.push_back(system);
    return system;
}

void EffectsSystem::StopEffect(EntityClient* entity, const std::string& effect, const std::string& tag)
{
    if (!entity)
        return;
    const int tagIndex = AttachPointIndex(entity, tag);
    for (ParticleSystem* system : m_particleSystems)
        if (system->Entity() == entity && system->tagIndex == tagIndex && system->effectName == effect)
        {
            // Only the spawning ends. The entity link stays, so Recycle leaves the system in the
            // live list until the link is gone too and its last particle has died.
            system->spawning = false;
            return;
        }
}

// --- beams ---

void EffectsSystem::StartBeam(EntityClient* entity, const std::string& effect, const std::string& tag,
                              const std::string& endTag)
{
    if (!entity || !ShouldShowEntityEffects(entity, true, true))
        return;
    const int tagIndex = AttachPointIndex(entity, tag);
    BeamEffect* beam = nullptr;
    // A stopped beam has lost its entity and cannot match here, so starting again during its fade
    // makes a new beam beside the old one.
    for (BeamEffect* b : m_beams)
        if (b->Entity() == entity && b->tagIndex == tagIndex && b->effectName == effect)
            beam = b;
    if (beam)
        beam->fade = 1.0f; // started again: a fresh fade, not the one the last start spent
    else
    {
        beam = m_freeBeams.Take();
        if (!beam)
            beam = new BeamEffect;
        beam->entity = entity;
        beam->tagName = tag;
        beam->tagIndex = tagIndex;
        beam->effectName = effect;
        LoadDefinition(beam->effectName, beam->definition);
        m_beams.push_back(beam);
    }
    beam->Start();
    // The end tag is not part of the look-up key. It is resolved on each start, so a beam started
    // again can end at another tag; an empty name gives -1.
    beam->endTagIndex = endTag.empty() ? -1 : entity->FindAttachPoint(endTag);
}

void EffectsSystem::StopBeam(EntityClient* entity, const std::string& effect, const std::string& tag)
{
    // Stopping makes no visibility test: a beam started in range must still end after its entity
    // has become hidden or moved out of range.
    if (!entity)
        return;
    const int tagIndex = AttachPointIndex(entity, tag);
    for (BeamEffect* b : m_beams)
        if (b->Entity() == entity && b->tagIndex == tagIndex && b->effectName == effect)
        {
            b->on = false;
            // Cutting the link frees the key for a new beam at once, while this one stays in the
            // list until its fade reaches zero.
            b->entity = nullptr;
            return;
        }
}

// --- swipes ---

SwipeEffect* EffectsSystem::FindSwipe(const EntityClient* entity, const std::string& effect, int first, int second,
                                      int slot, int attachPoint, const Particle* particle) const
{
    // All seven values must agree. StartSwipe writes neither attachPoint nor particle on a new
    // swipe, so a fresh or reset one has to hold -1 and null there, or the next look-up would miss
    // it and start a second trail.
    for (SwipeEffect* s : m_swipes)
        if (s->Entity() == entity && s->effectName == effect && s->particle == particle && s->firstTag == first &&
            s->secondTag == second && s->slot == slot && s->attachPoint == attachPoint)
            return s;
    return nullptr;
}

SwipeEffect* EffectsSystem::NewSwipe(EntityClient* entity, const std::string& effect)
{
    SwipeEffect* swipe = m_freeSwipes.Take();
    if (!swipe)
        swipe = new SwipeEffect;
    swipe->entity = entity;
    swipe->effectName = effect;
    LoadDefinition(swipe->effectName, swipe->definition);
    // The swipe is live from here on, but its tags and its on flag are left to the caller. They
    // must be set before the next Update, because Recycle takes back a swipe that is off and has
    // no samples.
    m_swipes.push_back(swipe);
    return swipe;
}

namespace
{
// The tag indices and slot of a weapon or limb swipe: the slot's model when a location is named.
void SwipeTags(const EntityClient* entity, const std::string& firstTag, const std::string& secondTag,
               const std::string& location, int& first, int& second, int& slot)
{
    if (location.empty())
    {
        slot = EquipedLocation::None;
        first = entity->FindAttachPoint(firstTag);
        second = entity->FindAttachPoint(secondTag);
        return;
    }
    // With a location, both tags are looked up on what is equipped in that slot, not on the
    // entity's own model, so the same tag names can give other indices.
    slot = EquipedLocationFromName(location);
    first = entity->FindAttachmentTag(slot, firstTag);
    second = entity->FindAttachmentTag(slot, secondTag);
}

// The entity hanging at the named attach point and the tag indices on its model; null when none hangs there.
EntityClient* AttachedTags(const EntityClient* entity, const std::string& firstTag, const std::string& secondTag,
                           const std::string& attachPointName, int& attachPoint, int& first, int& second)
{
    attachPoint = entity->FindAttachPoint(attachPointName);
    // On this early return, and when nothing is attached, first and second keep the values the
    // caller gave them; only attachPoint has been written.
    if (attachPoint < 0 || !g_gameClient)
        return nullptr;
    EntityClient* attached = g_gameClient->FindAttachedEntity(entity, attachPoint);
    if (!attached)
        return nullptr;
    first = attached->FindAttachPoint(firstTag);
    second = attached->FindAttachPoint(secondTag);
    return attached;
}
} // namespace

void EffectsSystem::StartSwipe(EntityClient* entity, const std::string& effect, const std::string& firstTag,
                               const std::string& secondTag, const std::string& location)
{
    if (!entity || !ShouldShowEntityEffects(entity, true, true))
        return;
    int first = -1, second = -1, slot = EquipedLocation::None;
    // The names are resolved before the search because FindSwipe compares indices and the slot,
    // not tag names.
    SwipeTags(entity, firstTag, secondTag, location, first, second, slot);
    SwipeEffect* swipe = FindSwipe(entity, effect, first, second, slot, -1, nullptr);
    if (!swipe)
    {
        swipe = NewSwipe(entity, effect);
        swipe->firstTagName = firstTag;
        swipe->secondTagName = secondTag;
        swipe->firstTag = first;
        swipe->secondTag = second;
        swipe->slot = slot;
    }
    // Set for a found swipe as well as a new one, so repeated start calls keep a single trail
    // running.
    swipe->on = true;
}

void EffectsSystem::StopSwipe(EntityClient* entity, const std::string& effect, const std::string& firstTag,
                              const std::string& secondTag, const std::string& location)
{
    if (!entity)
        return;
    int first = -1, second = -1, slot = EquipedLocation::None;
    // Resolved in the same way as in StartSwipe, so that the same names lead to the same key.
    SwipeTags(entity, firstTag, secondTag, location, first, second, slot);
    if (SwipeEffect* swipe = FindSwipe(entity, effect, first, second, slot, -1, nullptr))
    {
        swipe->on = false;
        // Without its entity the swipe no longer matches any start call. It stays in the list
        // until its remaining samples are used up.
        swipe->entity = nullptr;
    }
}

void EffectsSystem::StartAttachedSwipe(EntityClient* entity, const std::string& effect, const std::string& firstTag,
                                       const std::string& secondTag, const std::string& attachPointName)
{
    if (!entity || !ShouldShowEntityEffects(entity, true, true))
        return;
    int attachPoint = -1, first = -1, second = -1;
    // The attached entity only supplies the tag indices. The swipe itself is kept under the
    // carrying entity, with the attach point as part of its key.
    if (!AttachedTags(entity, firstTag, secondTag, attachPointName, attachPoint, first, second))
        return;
    SwipeEffect* swipe = FindSwipe(entity, effect, first, second, EquipedLocation::None, attachPoint, nullptr);
    if (!swipe)
    {
        swipe = NewSwipe(entity, effect);
        swipe->firstTagName = firstTag;
        swipe->secondTagName = secondTag;
        swipe->firstTag = first;
        swipe->secondTag = second;
        swipe->attachPointName = attachPointName;
        swipe->attachPoint = attachPoint;
    }
    swipe->on = true;
}

void EffectsSystem::StopAttachedSwipe(EntityClient* entity, const std::string& effect, const std::string& firstTag,
                                      const std::string& secondTag, const std::string& attachPointName)
{
    if (!entity)
        return;
    int attachPoint = -1, first = -1, second = -1;
    if (!AttachedTags(entity, firstTag, secondTag, attachPointName, attachPoint, first, second))
        return;
    if (SwipeEffect* swipe = FindSwipe(entity, effect, first, second, EquipedLocation::None, attachPoint, nullptr))
    {
        // Ended as in StopSwipe: off and without an entity, the swipe lasts only as long as its
        // samples.
        swipe->on = false;
        swipe->entity = nullptr;
    }
}

void EffectsSystem::StartParticleSwipe(EntityClient* entity, const std::string& effect, Particle* particle)
{
    if (!entity || !ShouldShowEntityEffects(entity, true, true))
        return;
    SwipeEffect* swipe = FindParticleSwipe(entity, effect, particle);
    if (!swipe)
    {
        swipe = NewSwipe(entity, effect);
        // The particle pointer takes the place of the tags in the key, which is why
        // FindParticleSwipe compares no tag, slot or attach point.
        swipe->particle = particle;
    }
    swipe->on = true;
}

SwipeEffect* EffectsSystem::FindParticleSwipe(EntityClient* entity, const std::string& effect,
                                              const Particle* particle) const
{
    for (SwipeEffect* s : m_swipes)
        if (s->Entity() == entity && s->particle == particle && s->effectName == effect)
            return s;
    return nullptr;
}

void EffectsSystem::EndParticleSwipe(SwipeEffect& swipe)
{
    // Off, the swipe only compares its particle and never reads it again: the fading trail still draws.
    swipe.on = false;
    // Particles are pooled, so a later one can have the same address. With the entity cleared, it
    // gets a swipe of its own instead of continuing this trail.
    swipe.entity = nullptr;
}

// --- visibility ---

bool EffectsSystem::PassesDistanceRule(const EntityClient* entity) const
{
    // Without a local player there is nothing to measure from, and every entity passes. The entity
    // itself must not be null; both callers test that first.
    const EntityClient* player = LocalPlayerEntity();
    if (!player)
        return true;
    // An attached entity is judged by its parent's number and distance, so both appear and vanish
    // together.
    const EntityClient* parent = entity->GetParent();
    const EntityClient* e = parent ? parent : entity;
    if (e->entityId < 0 || e->entityId >= kFirstClientEntity || e->uiModel)
        return true; // client-side and preview entities are never culled by distance
    // Without game data the limit is 0, so only an entity at no distance from the player passes.
    const float limit = g_gameData ? g_gameData->EffectCullingDistance : 0.0f;
    return EntityBase::DistanceTo(e, player, false) <= limit;
}

bool EffectsSystem::ShouldShowEntityEffects(const EntityClient* entity, bool parentVisibility, bool distance) const
{
    // The local player's own entity is refused before anything else, so no beam or swipe starts on
    // it. An entity attached to the player is not caught by this test.
    if (!entity || entity == LocalPlayerEntity())
        return false;
    const EntityClient* parent = entity->GetParent();
    // Only the parent's opacity counts here, not the entity's own. Written as a negated
    // comparison, the test also refuses a NaN opacity.
    if (parentVisibility && parent && !(parent->GetOpacity() > 0.0f))
        return false;
    return !distance || PassesDistanceRule(entity);
}

bool EffectsSystem::IsEntityVisibleForEffects(const EntityClient* entity) const
{
    if (!entity || entity == LocalPlayerEntity())
        return false;
    const EntityClient* parent = entity->GetParent();
    // The parent's opacity replaces the entity's own, so an opaque item on a fully transparent
    // carrier shows no effects.
    const EntityClient* e = parent ? parent : entity;
    if (!(e->GetOpacity() > 0.0f))
        return false;
    // A torch that cannot be toggled also depends on whether the light model at its position is
    // shown; without a graphics system this test is skipped.
    if (e->isTorch && !e->isToggleUsable && g_graphicsSystem &&
        !g_graphicsSystem->IsLightModelShown(WorldPos3::FromWorldPos2(e->position)))
        return false;
    return PassesDistanceRule(entity);
}

// --- the step ---

float EffectsSystem::StepFor(float dt) const
{
    // A zero step still runs every Update but lets no time pass. The exception is a user interface
    // that needs moving effects during the pause.
    if (g_client && g_client->IsPaused() && !(g_uiSystem && g_uiSystem->NeedsEffectsWhilePaused()))
        return 0.0f;
    // After a long frame the effects advance by kMaxStep at most, and the time beyond it is
    // dropped, not caught up later.
    return std::min(dt, kMaxStep);
}

void EffectsSystem::Update(float dt)
{
    const float step = StepFor(dt);
    lastStep = step;
    EffectsSystem* previous = g_effectsSystem;
    g_effectsSystem = this; // the instances reach their pools through the global
    // Counted by index and not by iterator, so the loop stays valid if an Update appends to the
    // list and the vector reallocates; a system added that way is stepped in this same pass.
    for (size_t i = 0; i < m_particleSystems.size(); ++i)
        m_particleSystems[i]->Update(step);
    for (BeamEffect* beam : m_beams)
        beam->Update(step);
    for (size_t i = 0; i < m_swipes.size(); ++i)
        m_swipes[i]->Update(step);
    // Has to wait until all loops are done, because it resets instances and closes the gaps in the
    // lists they run over.
    Recycle();
    g_effectsSystem = previous;
}

namespace
{
// Moves each instance that is done to its pool, keeping the rest in order.
template <typename T, typename Done> void RecycleDone(std::vector<T*>& live, RecordPool<T>& pool, Done done)
{
    // Closes the gaps in place: with A, B, C live and B done, A is written to slot 0 and C to slot
    // 1, and the list is cut to two. The write position never passes the read position, so no
    // unread pointer is lost.
    size_t kept = 0;
    for (T* instance : live)
    {
        if (done(*instance))
        {
            instance->Reset();
            pool.Put(instance);
        }
        else
            live[kept++] = instance;
    }
    live.resize(kept);
}
} // namespace

void EffectsSystem::Recycle()
{
    // All three conditions are needed: a system that still spawns, still has its entity or still
    // holds particles has work left. Its particles must be gone because Reset and the pool take
    // only the system.
    RecycleDone(m_particleSystems, m_freeParticleSystems, [](const ParticleSystem& system) {
        return !system.spawning && !system.Entity() && system.particles.empty();
    });
    // A beam that was switched off stays live until its fade is spent, and a swipe until its last
    // sample is gone, so neither vanishes abruptly.
    RecycleDone(m_beams, m_freeBeams, [](const BeamEffect& beam) { return !beam.on && beam.fade <= 0.0f; });
    RecycleDone(m_swipes, m_freeSwipes, [](const SwipeEffect& swipe) { return !swipe.on && swipe.samples.empty(); });
}

void EffectsSystem::AddRenderSurfaces()
{
    for (ParticleSystem* system : m_particleSystems)
        system->AddRenderSurfaces();
    for (BeamEffect* beam : m_beams)
        beam->AddRenderSurface();
    for (SwipeEffect* swipe : m_swipes)
        swipe->AddRenderSurface();
}

// --- lens flares ---

void EffectsSystem::DrawLensFlares()
{
    GraphicsSystem* graphics = g_graphicsSystem;
    if (!graphics || !g_gameClient || !g_resourceManager || !SettingOn(graphics->r_flares))
        return;
    // The scene is set up at the first flare that passes every test, so a frame without visible
    // flares costs no extra pass.
    bool started = false;
    WorldPos3 eye, target;
    for (int number = 0; number < kFlareEntities; ++number)
    {
        const EntityClient* e = g_gameClient->GetEntity(number);
        if (!e || !e->lensFlare.IsValid())
            continue;
        // The cast gives null when the handle leads to no resource or to one of another type, and
        // the entity is then skipped.
        const Flare* flare = dynamic_cast<const Flare*>(g_resourceManager->Get(e->lensFlare));
        if (!flare)
            continue;
        // A flickering light shifts about its entity; the flare follows it.
        const WorldPos3 light = WorldPos3::FromWorldPos2(
            WorldPos2::Offset(e->position, Vec2(e->lightOffset[0], e->lightOffset[1])));
        if (!(e->lightFalloff > 0.0f))
            continue;
        // The light counts as a sphere of radius 1 in render space, so a flare is dropped only
        // when that whole sphere is culled.
        if (graphics->IsSphereCulled(graphics->ToRenderSpace(light), 1.0f))
            continue;
        if (!started)
        {
            // Must come before the first AddParticleSurface of this pass; eye and target are read
            // once here and serve all later flares.
            graphics->ResetRenderSurfaces();
            const float zoom = SettingOn(graphics->r_perspectiveView) ? 1.0f : graphics->Zoom();
            graphics->RenderScene(zoom, false, false);
            eye = graphics->CameraEye();
            target = graphics->CameraTarget();
            target.z = 0.0f;
            started = true;
        }
        const float d = WorldPos3::Difference(light, eye).Length();
        Vec3 view = WorldPos3::Difference(eye, target);
        view.Normalize();
        // This point lies on the line through eye and target, as far from the eye as the light is.
        // The axis joins it to the light, so an element at position 0 sits on the light itself and
        // the others are strung along that line.
        const WorldPos3 onAxis = WorldPos3::Add(eye, view * d);
        const Vec3 axis = WorldPos3::Difference(light, onAxis);
        for (const auto& element : flare->elements)
            graphics->AddParticleSurface(WorldPos3::Add(light, axis * element->position), 0.0f, element->size,
                                         element->size, element->colour, element->alpha, 0.0f,
                                         EffectDefinition::kFacingCamera, nullptr, element->shader);
    }
    // Without a set-up pass nothing was queued by this method, so there is nothing to draw.
    if (started)
        graphics->RenderQueuedMeshes(true);
}

// --- the game's weather and settings ---

float EffectsSystem::EffectsDetail() const
{
    return g_graphicsSystem ? g_graphicsSystem->GetEffectsDetail() : 0.0f;
}

float EffectsSystem::WeatherLevelIntensity() const
{
    return WeatherClient::GetLevelIntensity();
}

float EffectsSystem::WeatherIntensity() const
{
    return WeatherClient::GetIntensity();
}

bool EffectsSystem::IsWeatherFreezing() const
{
    return WeatherClient::IsFreezing();
}

Vec2 EffectsSystem::WindVector() const
{
    return WeatherClient::GetWind();
}

float EffectsSystem::FogFactor() const
{
    return WeatherClient::GetFogFactor();
}

Vec3 EffectsSystem::FogColour() const
{
    // The on flag and the end distance are required by the call but dropped, so the caller gets a
    // colour without learning whether the fog is on.
    bool on = false;
    Vec3 colour;
    float end = 0.0f;
    WeatherClient::GetFog(on, colour, end);
    return colour;
}
