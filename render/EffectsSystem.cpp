#include "render/EffectsSystem.h"

#include "client/Client.h"
#include "client/EntityClient.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/Tokenizer.h"
#include "gamedata/GameData.h"
#include "render/GraphicsSystem.h"

#include <algorithm>
#include <cstdlib>

EffectsSystem* g_effectsSystem = nullptr;

namespace
{
// The first entity number of the client's own entities: they never come from the server.
constexpr int kFirstClientEntity = 4000;

float LeadingNumber(const std::string& text)
{
    return text.empty() ? 0.0f : std::strtof(text.c_str(), nullptr);
}

float NextNumber(Tokenizer& t)
{
    std::string token;
    return t.ReadToken(token, false) ? LeadingNumber(token) : 0.0f;
}

const EntityClient* LocalPlayerEntity()
{
    return g_client ? g_client->GetPlayerEntity() : nullptr;
}
} // namespace

float RandomValue::Evaluate() const
{
    if (kind == 0)
        return first;
    if (kind == 1)
        return first + (g_random ? g_random->Float(0) : 0.0f) * (second - first);
    return 0.0f;
}

RandomValue ReadRandomValue(Tokenizer& t)
{
    RandomValue value;
    std::string token;
    if (!t.ReadToken(token, false))
        return value;
    if (CompareNoCase(token, "rand") == 0)
    {
        value.kind = 1;
        value.second = NextNumber(t);
    }
    else if (CompareNoCase(token, "crand") == 0)
    {
        value.kind = 1;
        value.second = NextNumber(t);
        value.first = -value.second;
    }
    else if (CompareNoCase(token, "randRange") == 0)
    {
        value.kind = 1;
        value.first = NextNumber(t);
        value.second = NextNumber(t);
    }
    else
        value.first = value.second = LeadingNumber(token);
    return value;
}

ParticleSystem* EffectsSystem::AttachEffect(EntityClient* entity, const std::string& effect, const std::string& tag)
{
    (void)entity, (void)effect, (void)tag;
    return nullptr; // particle systems are not built yet
}

void EffectsSystem::StopEffect(EntityClient* entity, const std::string& effect, const std::string& tag)
{
    (void)entity, (void)effect, (void)tag;
}

void EffectsSystem::StartBeam(EntityClient* entity, const std::string& effect, const std::string& tag,
                              const std::string& endTag)
{
    (void)entity, (void)effect, (void)tag, (void)endTag;
}

void EffectsSystem::StopBeam(EntityClient* entity, const std::string& effect, const std::string& tag)
{
    (void)entity, (void)effect, (void)tag;
}

void EffectsSystem::StartSwipe(EntityClient* entity, const std::string& effect, const std::string& firstTag,
                               const std::string& secondTag, const std::string& location)
{
    (void)entity, (void)effect, (void)firstTag, (void)secondTag, (void)location;
}

void EffectsSystem::StopSwipe(EntityClient* entity, const std::string& effect, const std::string& firstTag,
                              const std::string& secondTag, const std::string& location)
{
    (void)entity, (void)effect, (void)firstTag, (void)secondTag, (void)location;
}

void EffectsSystem::StartAttachedSwipe(EntityClient* entity, const std::string& effect, const std::string& firstTag,
                                       const std::string& secondTag, const std::string& attachPoint)
{
    (void)entity, (void)effect, (void)firstTag, (void)secondTag, (void)attachPoint;
}

void EffectsSystem::StopAttachedSwipe(EntityClient* entity, const std::string& effect, const std::string& firstTag,
                                      const std::string& secondTag, const std::string& attachPoint)
{
    (void)entity, (void)effect, (void)firstTag, (void)secondTag, (void)attachPoint;
}

bool EffectsSystem::PassesDistanceRule(const EntityClient* entity) const
{
    const EntityClient* player = LocalPlayerEntity();
    if (!player)
        return true;
    const EntityClient* parent = entity->GetParent();
    const EntityClient* e = parent ? parent : entity;
    if (e->entityId < 0 || e->entityId >= kFirstClientEntity || e->uiModel)
        return true; // client-side and preview entities are never culled by distance
    const float limit = g_gameData ? g_gameData->EffectCullingDistance : 0.0f;
    return EntityBase::DistanceTo(e, player, false) <= limit;
}

bool EffectsSystem::ShouldShowEntityEffects(const EntityClient* entity, bool parentVisibility, bool distance) const
{
    if (!entity || entity == LocalPlayerEntity())
        return false;
    const EntityClient* parent = entity->GetParent();
    if (parentVisibility && parent && !(parent->GetOpacity() > 0.0f))
        return false;
    return !distance || PassesDistanceRule(entity);
}

bool EffectsSystem::IsEntityVisibleForEffects(const EntityClient* entity) const
{
    if (!entity || entity == LocalPlayerEntity())
        return false;
    const EntityClient* parent = entity->GetParent();
    const EntityClient* e = parent ? parent : entity;
    if (!(e->GetOpacity() > 0.0f))
        return false;
    if (e->isTorch && !e->isToggleUsable && g_graphicsSystem &&
        !g_graphicsSystem->IsLightModelShown(WorldPos3::FromWorldPos2(e->position)))
        return false;
    return PassesDistanceRule(entity);
}

float EffectsSystem::StepFor(float dt) const
{
    // No menu keeps effects running while paused yet (a model preview would).
    if (g_client && g_client->IsPaused())
        return 0.0f;
    return std::min(dt, kMaxStep);
}

void EffectsSystem::Update(float dt)
{
    // Every instance would advance by this step; there are none yet.
    lastStep = StepFor(dt);
}
