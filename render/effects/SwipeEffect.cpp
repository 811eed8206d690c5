/*
 * Turns a moving edge into a queue of timed samples and hands them to the graphics system as a
 * fading ribbon. Update takes samples at the definition's interval, posing the entity for each,
 * then ages them and drops the faded ones; AddRenderSurface copies the rest into m_trail for
 * drawing. Sample points come from the effects system when there is one, else from the heap. The
 * definition and the entity are looked up anew on each use, so both can be null.
 */
#include "render/effects/SwipeEffect.h"

#include "client/EntityClient.h"
#include "client/GameClient.h"
#include "core/Tokenizer.h"
#include "render/EffectsSystem.h"
#include "render/GraphicsSystem.h"
#include "render/effects/EffectFileReading.h"
#include "render/effects/ParticleSystem.h"

#include <algorithm>

const char* const SwipeDefinition::kDefaultText = "texture Textures/white.tga\n"
                                                  "maxAge 0.75\n"
                                                  "additive\n"
                                                  "color 1.0 0.2 0.0\n"
                                                  "updateTime 0.02\n"
                                                  "alpha 0.7\n";

Resource* SwipeDefinition::Create(const std::string& name, char* data, int size, int userValue)
{
    (void)userValue;
    return effectfile::CreateDefinition<SwipeDefinition>(name, data, size);
}

Resource* SwipeDefinition::CreateDefault(const std::string& name)
{
    return effectfile::CreateDefaultDefinition<SwipeDefinition>(name);
}

void SwipeDefinition::Read(const std::string& name, Tokenizer& t)
{
    using namespace effectfile;
    std::string key, texture;
    while (NextKey(t, key))
    {
        if (Is(key, "texture"))
            texture = Name(t);
        else if (Is(key, "additive"))
            additive = true;
        else if (Is(key, "maxAge"))
            maxAge = Number(t);
        else if (Is(key, "alpha"))
            alpha = Number(t);
        else if (Is(key, "color"))
            color = Numbers3(t);
        else if (Is(key, "updateTime"))
            updateTime = Number(t);
        else
            ReportUnknown("swipe", key, name);
    }
    // Waits for the end of the file because the shader depends on both keys, and "additive" may
    // stand before or after "texture".
    SetTextureShader(texture, additive, textureShader);
}

SwipeEffect::~SwipeEffect()
{
    for (SwipePoint* point : samples)
        delete point;
}

EntityClient* SwipeEffect::Entity() const
{
    return static_cast<EntityClient*>(entity.Get());
}

const SwipeDefinition* SwipeEffect::Definition() const
{
    if (!definition.IsValid() || !g_resourceManager)
        return nullptr;
    // Null as well when the handle leads to a resource of another type, so callers must test the
    // result.
    return dynamic_cast<const SwipeDefinition*>(g_resourceManager->Get(definition));
}

// Sources are tried in order: particle, attached entity, the entity's own tags, then the equipment
// slot. On false, both outputs are left unset.
bool SwipeEffect::SampleEnds(EntityClient& e, WorldPos3& first, WorldPos3& second) const
{
    Matrix3 unused;
    if (particle)
    {
        // The edge runs along x and is twice the width long: a particle at x 10 with width 0.5
        // gives 9.5 to 10.5.
        first = WorldPos3::Add(particle->position, Vec3(-particle->width, 0.0f, 0.0f));
        second = WorldPos3::Add(particle->position, Vec3(particle->width, 0.0f, 0.0f));
    }
    else if (attachPoint != -1)
    {
        EntityClient* attached = g_gameClient ? g_gameClient->FindAttachedEntity(&e, attachPoint) : nullptr;
        if (!attached)
            return false;
        attached->GetTagTransform(firstTag, first, unused);
        attached->GetTagTransform(secondTag, second, unused);
    }
    else if (slot == EquipedLocation::None)
    {
        e.GetTagTransform(firstTag, first, unused);
        e.GetTagTransform(secondTag, second, unused);
    }
    else
    {
        e.GetAttachmentTagTransform(slot, firstTag, first, unused);
        e.GetAttachmentTagTransform(slot, secondTag, second, unused);
    }
    return true;
}

void SwipeEffect::Update(float dt)
{
    EntityClient* e = Entity();
    // Without its entity the swipe takes no more samples, but the code below still runs so that
    // the existing ribbon fades out.
    if (!e)
        on = false;
    const SwipeDefinition* def = Definition();
    if (!def)
        return;
    // A zero interval would sample without end.
    const float interval = def->updateTime > 0.0f ? def->updateTime : SwipeDefinition::kFallbackUpdateTime;
    sinceSample += dt;
    totalTime += dt;
    while (on && e && sinceSample >= interval)
    {
        const float p = e->GetAnimationPosition();
        float stamp = 0.0f;
        float q = p;
        if (!samples.empty() && p > samples.front()->animationPosition)
        {
            const SwipePoint& newest = *samples.front();
            stamp = newest.stamp + interval;
            const float span = totalTime - newest.stamp;
            // A long step yields several samples, spread evenly over the movement. With the newest
            // at position 4 and stamp 0.10, interval 0.02, total time 0.15 and p 9, t is 0.4 and q
            // is 6; the next pass gives 8. The clamp keeps q from passing p.
            const float t = span > 0.0f ? std::clamp((stamp - newest.stamp) / span, 0.0f, 1.0f) : 1.0f;
            q = newest.animationPosition + t * (p - newest.animationPosition);
        }
        // Pose the entity at the sample's nominal time while the ends are read, then put it back.
        const float before = e->animationTime;
        e->animationTime = e->animationBackwards ? float(e->animationFrames) - q : q;
        WorldPos3 first, second;
        const bool sampled = SampleEnds(*e, first, second);
        // Restored before the early return, so a failed sample can't leave the entity in a
        // borrowed pose.
        e->animationTime = before;
        if (!sampled)
            return; // the attached entity is away: no sample and no ageing in this step
        SwipePoint* point = g_effectsSystem ? g_effectsSystem->GetFreeSwipePoint() : new SwipePoint;
        // All five fields are written, so nothing remains from a point's earlier use.
        point->first = first;
        point->second = second;
        point->alpha = def->alpha;
        point->animationPosition = q;
        point->stamp = stamp;
        // Must go to the front: the next pass interpolates from it, and ageing removes from the
        // back.
        samples.push_front(point);
        sinceSample -= interval;
    }
    // A sample lasts alpha * maxAge seconds: 0.7 * 0.75 = 0.525 with the default text, or about 26
    // samples at 0.02 apart. With maxAge 0 or less, each update takes off a full 1.
    const float fall = def->maxAge > 0.0f ? dt / def->maxAge : 1.0f;
    for (SwipePoint* point : samples)
        point->alpha -= fall;
    while (!samples.empty() && samples.back()->alpha < 0.0f)
    {
        // Samples age at one rate, so the oldest go first.
        SwipePoint* point = samples.back();
        samples.pop_back();
        if (g_effectsSystem)
            g_effectsSystem->ReleaseSwipePoint(point);
        else
            delete point;
    }
    // Any other faded sample (an alpha set below a newer one's) goes too.
    for (auto it = samples.begin(); it != samples.end();)
    {
        if ((*it)->alpha < 0.0f)
        {
            if (g_effectsSystem)
                g_effectsSystem->ReleaseSwipePoint(*it);
            else
                delete *it;
            // Erasing invalidates the iterator, so the loop goes on from the returned one and
            // steps forward only when nothing was erased.
            it = samples.erase(it);
        }
        else
            ++it;
    }
}

void SwipeEffect::AddRenderSurface()
{
    const SwipeDefinition* def = Definition();
    EntityClient* e = Entity();
    if (!def || !g_graphicsSystem || (e && g_effectsSystem && !g_effectsSystem->IsEntityVisibleForEffects(e)))
        return;
    // Only a particle swipe can do without tags.
    if (!particle && (firstTag == -1 || secondTag == -1))
        return;
    m_trail.samples.resize(samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        m_trail.samples[i] = SwipeSample{samples[i]->first, samples[i]->second, samples[i]->alpha};
    g_graphicsSystem->AddSwipeSurface(&m_trail, def->color, def->textureShader);
}

// Also run by the constructor. The definition, the names and m_trail keep their values.
void SwipeEffect::Reset()
{
    entity = nullptr;
    sinceSample = totalTime = 0.0f;
    particle = nullptr;
    on = false;
    slot = EquipedLocation::None;
    firstTag = secondTag = attachPoint = -1;
    for (SwipePoint* point : samples)
    {
        if (g_effectsSystem)
            g_effectsSystem->ReleaseSwipePoint(point);
        else
            delete point;
    }
    samples.clear();
}
