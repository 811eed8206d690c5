/*
 * Parses beam definitions from key text and runs the beams that use them. The definition is a
 * shared resource that beams only read, while each BeamEffect holds its own ends, fade, colour and
 * seed. A beam is Reset, given its entity, tags and definition, and started; Update then moves its
 * ends and ages it, and AddRenderSurface hands the result to the graphics system. The definition
 * is looked up again at each step, so a beam without one does nothing more than switch off when
 * its entity is gone.
 */
#include "render/effects/BeamEffect.h"

#include "client/Client.h"
#include "client/EntityClient.h"
#include "client/GameClient.h"
#include "client/LocalPlayerAccess.h"
#include "core/Random.h"
#include "core/Tokenizer.h"
#include "render/EffectsSystem.h"
#include "render/GraphicsSystem.h"
#include "render/effects/EffectFileReading.h"

#include <cmath>

// Uses the keys that Read understands. There is no "numSegments", so the band is divided by
// "segmentLength": a beam 1000 long gets 10 segments.
const char* const BeamDefinition::kDefaultText = "additive\n"
                                                 "texture Textures/white.tga\n"
                                                 "maxAge 0.2\n"
                                                 "size 25\n"
                                                 "segmentLength 100.0\n"
                                                 "minOffset 0.0\n"
                                                 "maxOffset 20.0\n"
                                                 "startSize 25\n"
                                                 "endSize 6\n"
                                                 "changeTime 0.05\n"
                                                 "endPointsFromEntity 1\n"
                                                 "alpha 1.0\n";

Resource* BeamDefinition::Create(const std::string& name, char* data, int size, int userValue)
{
    (void)userValue;
    return effectfile::CreateDefinition<BeamDefinition>(name, data, size);
}

Resource* BeamDefinition::CreateDefault(const std::string& name)
{
    return effectfile::CreateDefaultDefinition<BeamDefinition>(name);
}

void BeamDefinition::Read(const std::string& name, Tokenizer& t)
{
    using namespace effectfile;
    std::string key, texture;
    // Keys may come in any order, and a repeated value replaces the earlier one. The number after
    // "alpha" is read and dropped so that it isn't taken for the next key.
    while (NextKey(t, key))
    {
        if (Is(key, "texture"))
            texture = Name(t);
        else if (Is(key, "linked") || Is(key, "fade"))
        {
            // accepted; a beam's alpha is its fade
        }
        else if (Is(key, "additive"))
            additive = true;
        else if (Is(key, "size"))
            size = Number(t);
        else if (Is(key, "maxAge"))
            maxAge = Number(t);
        else if (Is(key, "alpha"))
            Number(t);
        else if (Is(key, "color"))
            color = Numbers3(t);
        else if (Is(key, "length"))
            length = Number(t);
        else if (Is(key, "numSegments"))
            numSegments = Integer(t);
        else if (Is(key, "segmentLength"))
            segmentLength = Number(t);
        else if (Is(key, "minOffset"))
            minOffset = Number(t);
        else if (Is(key, "maxOffset"))
            maxOffset = Number(t);
        else if (Is(key, "startSize"))
            startSize = Number(t);
        else if (Is(key, "endSize"))
            endSize = Number(t);
        else if (Is(key, "changeTime"))
            changeTime = Number(t);
        else if (Is(key, "endPointsFromEntity"))
            endPointsFromEntity = Bool(t);
        else if (Is(key, "randomEndPoint"))
            randomEndPoint = Number(t);
        else
            ReportUnknown("beam", key, name);
    }
    // Resolved after the loop because "size" may follow in the file. With "size 25" and no
    // "startSize", the start is 25 wide.
    if (startSize == -1.0f)
        startSize = size;
    if (endSize == -1.0f)
        endSize = size;
    // Also left until the end, since the shader depends on both the texture and "additive".
    SetTextureShader(texture, additive, textureShader);
}

// The cast is unchecked, so entity must hold nothing but an EntityClient. Null once the entity is
// gone.
EntityClient* BeamEffect::Entity() const
{
    return static_cast<EntityClient*>(entity.Get());
}

const BeamDefinition* BeamEffect::Definition() const
{
    if (!definition.IsValid() || !g_resourceManager)
        return nullptr;
    // A resource of another type gives null too, so callers have to test the result.
    return dynamic_cast<const BeamDefinition*>(g_resourceManager->Get(definition));
}

void BeamEffect::Start()
{
    const BeamDefinition* def = Definition();
    if (!def)
        return;
    on = true;
    // Drawn once per start, so the random end keeps its place relative to the attach point instead
    // of jumping at each update.
    if (def->randomEndPoint > 0.0f && g_random)
        randomEndOffset = g_random->Direction3(0) * def->randomEndPoint;
}

int BeamEffect::SegmentCount(const BeamDefinition& def, float distance)
{
    if (def.numSegments > 0)
        return def.numSegments;
    // With a segmentLength of 100, a distance of 260 gives 3 segments, and 40 rounds to 0 and is
    // raised to 1.
    if (def.segmentLength > 0.0f)
        return std::max(1, int(std::floor(distance / def.segmentLength + 0.5f)));
    return 1;
}

void BeamEffect::Update(float dt)
{
    EntityClient* e = Entity();
    // A beam that outlives its entity is switched off but still fades below, at its last ends.
    if (!e)
        on = false;
    const BeamDefinition* def = Definition();
    if (!def)
        return;
    if (e)
    {
        Matrix3 orientation;
        Matrix3 unused;
        // The first case that fits sets the ends: two attach points, then the entities of a beam
        // entity, then a random end, then straight ahead.
        if (tagIndex != -1 && endTagIndex != -1)
        {
            e->GetTagTransform(tagIndex, start, unused);
            e->GetTagTransform(endTagIndex, end, unused);
        }
        else if (def->endPointsFromEntity)
        {
            // The local player's number names its own object, which moves ahead of its mirror.
            const EntityClient* mirror = g_client ? g_client->GetPlayerEntity() : nullptr;
            EntityClient* own = g_gameClient ? dynamic_cast<EntityClient*>(g_gameClient->GetLocalPlayer()) : nullptr;
            auto find = [&](int number) -> EntityClient*
            {
                if (mirror && own && number == mirror->entityId)
                    return own;
                return g_gameClient && number >= 0 ? g_gameClient->GetEntity(number) : nullptr;
            };
            // Without a source nothing more is updated, not even the fade; without a target the
            // beam ends at beamFallback.
            EntityClient* source = find(e->beamSource);
            if (!source)
                return; // the source is gone: the beam keeps its ends and its fade
            source->GetTagTransform(e->beamSourceTag, start, unused);
            if (EntityClient* target = find(e->beamTarget))
                target->GetTagTransform(e->beamTargetTag, end, unused);
            else
                end = WorldPos3::FromWorldPos2(e->beamFallback);
        }
        else if (def->randomEndPoint > 0.0f)
        {
            e->GetTagTransform(tagIndex, start, unused);
            end = WorldPos3::Add(start, randomEndOffset);
        }
        else
        {
            e->GetTagTransform(tagIndex, start, orientation);
            // The first row of the attach point's orientation is its forward direction.
            const Vec3 forward(orientation.m[0][0], orientation.m[0][1], orientation.m[0][2]);
            end = WorldPos3::Add(start, forward * def->length);
        }
        changeTimer += dt;
        // One new seed at most per update, with the rest of the time carried over: at a changeTime
        // of 0.05, steps of 0.02 reseed on the third and leave 0.01.
        if (changeTimer >= def->changeTime)
        {
            seed = g_random ? g_random->Next(0) : seed + 1;
            changeTimer -= def->changeTime;
        }
    }
    // A maxAge of 0.2 and steps of 0.05 take 0.25 off each time, whether the beam is on or not. A
    // beam without a maxAge holds its fade while on and loses it at once when off, so it must be
    // started before its first update.
    if (def->maxAge > 0.0f)
        fade -= dt / def->maxAge;
    else if (!on)
        fade = 0.0f;
    // Taken afresh from the definition each time, or the fade would multiply up from update to
    // update. Beams that aren't additive keep the full colour, and their fade goes to the surface
    // separately.
    colour = def->color;
    if (def->additive)
        colour *= fade;
}

void BeamEffect::AddRenderSurface()
{
    EntityClient* e = Entity();
    const BeamDefinition* def = Definition();
    if ((e && g_effectsSystem && !g_effectsSystem->IsEntityVisibleForEffects(e)) || !def || !g_graphicsSystem)
        return;
    // Without a tag or entities to take the ends from, the beam has no attach point to start at.
    if (tagIndex == -1 && !def->endPointsFromEntity)
        return;
    const int n = SegmentCount(*def, WorldPos3::Difference(end, start).Length());
    g_graphicsSystem->AddBeamSurface(start, end, n, def->size, def->minOffset, def->maxOffset, def->startSize,
                                     def->endSize, colour, fade, seed, def->textureShader);
}

// Leaves the definition, names, ends and random offset as they were. Set the entity and tags after
// this call, since it clears them.
void BeamEffect::Reset()
{
    entity = nullptr;
    fade = 1.0f;
    tagIndex = endTagIndex = -1;
    on = false;
    colour = Vec3(1.0f, 1.0f, 1.0f);
    changeTimer = 0.0f;
    seed = g_random ? g_random->Next(0) : 0u;
}
