// A mirror moves smoothly toward each received position, turns toward each received facing, spins
// or banks as its definition asks, fades in and out and ages its floating texts.
#include "client/EntityClient.h"

#include "client/Client.h"
#include "client/GameClient.h"
#include "core/LogSystem.h"
#include "core/Strings.h"
#include "core/math/Angles.h"
#include "gamedata/GameData.h"
#include "content/DatabaseEntry.h"
#include "content/ModelResource.h"
#include "render/GraphicsSystem.h"
#include "render/LightingSystem.h"

#include <algorithm>
#include <cmath>

namespace
{
// Relation changes (kinds 6 and 7) stay up longer than damage.
constexpr int kFirstRelationEvent = 6;
constexpr int kLastRelationEvent = 7;
// This is the one temporary state kind that Update lets run on after the entity dies; death clears
// the others at once.
constexpr int kStateSurvivingDeath = 8;

float GameTimeStep()
{
    // Without a game client the step reads as 0, so callers that divide by it test for a positive
    // value first.
    return g_gameClient ? g_gameClient->m_gameTimeStep : 0.0f;
}

// Taking a pointer to member lets every tunable share one null check; with no game data loaded,
// each of them reads as 0.
float Setting(float GameData::*value)
{
    return g_gameData ? g_gameData->*value : 0.0f;
}

bool ClientPaused()
{
    return g_client && g_client->IsPaused();
}
} // namespace

bool EntityClient::IsLocalPlayer() const
{
    return g_client && g_client->GetPlayerEntity() == this;
}

bool EntityClient::IsHidden() const
{
    return superseded || (flags & kFlagHidden) || IsParentHidden();
}

// Sets up the glide that InterpolatePosition then carries out. The speed is chosen so that the
// distance from moveStart to the new target takes one game time step. A move longer than a tile is
// not glided at all but placed directly.
void EntityClient::SetNetPosition(const WorldPos2& p)
{
    const float tile = Setting(&GameData::TileSize);
    // A mirror drawn more than a tile away from the new target measures its move from the previous
    // target instead of from its drawn place, so lag does not by itself turn an ordinary step into
    // a jump. The very first position starts on its own target, which makes InterpolatePosition
    // place it at once.
    if (hasNetPosition)
        moveStart = WorldPos2::Distance(position, p) > tile ? moveTarget : position;
    else
        moveStart = p;
    hasNetPosition = true;
    moveTarget = p;
    moving = true;
    const float step = GameTimeStep();
    if (step > 0.0f)
    {
        // With a step of 0.25 and a distance of 0.5, moveRate becomes 2 per unit of time.
        // UpdateRotation also reads this rate to decide how strongly a turning entity banks.
        const float distance = WorldPos2::Distance(moveStart, p);
        if (distance > tile)
        {
            SetPosition(p);
            moving = false;
        }
        else
            moveRate = distance / step;
    }
    else
        moveRate = 0.0f;
}

void EntityClient::SetNetFacing(float newYaw)
{
    const float step = GameTimeStep();
    // The rate must be taken before facing is overwritten, because it compares the new yaw with
    // the old one. UpdateRotation falls back on it when the turn speed setting is not positive.
    turnRate = step > 0.0f ? std::fabs(newYaw - facing) / step : 0.0f;
    facing = NormalizeAngle180(newYaw);
}

void EntityClient::InterpolatePosition(float dt, bool snap)
{
    if (!moving)
        return;
    const Vec2 v = WorldPos2::Difference(position, moveTarget);
    const float step = moveRate * dt;
    const float length = v.Length();
    // When the remaining distance fits into this frame's step, the mirror lands exactly on the
    // target, so it cannot overshoot and swing back. The same test catches a remaining length of 0
    // before the division below.
    if (length <= step || snap || WorldPos2::Equals(moveStart, moveTarget))
    {
        SetPosition(moveTarget);
        moving = false;
        return;
    }
    SetPosition(WorldPos2::Offset(position, v * (step / length)));
}

void EntityClient::UpdateRotation(float dt, bool snap)
{
    // An entity with no turn or spin speed gets no transform override from here, and GetTransform
    // then derives its orientation from facing alone, as long as none was set elsewhere.
    if (turnSpeed <= 0.0f && yawSpeed <= 0.0f && pitchSpeed <= 0.0f && rollSpeed <= 0.0f)
        return;
    const float targetRoll = GetTargetRoll();
    const bool localPlayer = IsLocalPlayer();
    if (snap)
    {
        yaw = facing;
        pitch = 0.0f;
        roll = targetRoll;
    }
    else
    {
        // A large gap between drawn yaw and facing selects the faster setting, so the mirror
        // catches up quickly and then eases into the last part of the turn at the normal speed.
        const bool fast = AngleDifference(yaw, facing) >= Setting(&GameData::ClientTurnSpeedThreshold);
        const float speed =
            localPlayer ? Setting(fast ? &GameData::PlayerClientFastTurnSpeed : &GameData::PlayerClientTurnSpeed)
                        : Setting(fast ? &GameData::ClientFastTurnSpeed : &GameData::ClientTurnSpeed);
        bool banks = true;
        // A yawSpeed of 0 means the entity follows its received facing: by the configured speed if
        // positive, else by the rate from SetNetFacing, else by jumping there. Any other yawSpeed
        // spins it steadily, ignores facing and rules out banking.
        if (yawSpeed == 0.0f)
        {
            if (speed > 0.0f)
                yaw = RotateAngleTowards(yaw, facing, dt * speed);
            else if (turnRate == 0.0f)
                yaw = facing;
            else
                yaw = RotateAngleTowards(yaw, facing, dt * turnRate);
        }
        else
        {
            yaw = NormalizeAngle360(yaw + dt * yawSpeed);
            banks = false;
        }
        if (!localPlayer && banks && rollSpeed == 0.0f)
        {
            // This is measured after the yaw step above, so it is the turn still left to make. The
            // roll builds up while some remains and levels out once yaw has reached facing.
            const float turn = SignedAngleDifference(yaw, facing);
            const float maxSpeed = Setting(&GameData::MaxSpeed);
            const float fullSpeed = Setting(&GameData::ShipRollSpeed), fullMax = Setting(&GameData::ShipRollMax);
            float rate = fullSpeed, limit = fullMax;
            if (maxSpeed > 0.0f && moveRate < maxSpeed)
            {
                // Slow movers bank less and more slowly, but with a floor. At 10% of MaxSpeed the
                // roll rate is 25% of its full value and the limit 50%; at 80% both are 80%.
                const float f = moveRate / maxSpeed;
                rate = std::max(fullSpeed * f, fullSpeed * 0.25f);
                limit = std::max(fullMax * f, fullMax * 0.5f);
            }
            const float frameSeconds = g_graphicsSystem ? g_graphicsSystem->FrameTime() : 0.0f;
            if (turn > 0.0f)
                roll = std::min(roll + rate * frameSeconds, limit);
            else if (turn < 0.0f)
                roll = std::max(roll - rate * frameSeconds, -limit);
            else
            {
                // Levelling uses the full roll speed however slowly the entity moves, and the
                // clamp at 0 keeps it from tipping over to the other side.
                const float back = fullSpeed * frameSeconds;
                roll = roll > 0.0f ? std::max(roll - back, 0.0f) : std::min(roll + back, 0.0f);
            }
        }
        else if (!localPlayer && rollSpeed != 0.0f)
            roll = NormalizeAngle360(roll + dt * rollSpeed);
        if (pitchSpeed != 0.0f)
            pitch = NormalizeAngle360(pitch + dt * pitchSpeed);
    }
    const Matrix3 m = Matrix3::FromEuler(yaw, pitch, roll);
    SetTransformOverride(&m.m[0][0]);
}

void EntityClient::UpdateFade(float dt)
{
    if (!fading)
        return;
    // The fade heads for the entity's own opacity, scaled by how well its place is seen. Gates are
    // exempt from the sight scaling unless they have no entry.
    float target = opacity;
    if ((hideWhenOutOfSight && !IsGate()) || !GetEntry())
    {
        float sight = 1.0f, explored = 1.0f;
        WorldPos3 at = WorldPos3::FromWorldPos2(position);
        if (g_graphicsSystem && g_graphicsSystem->GetSightAt(at, sight, explored))
            target *= sight;
        // A developer's trace of what walls hide: an entity set to hide out of sight that never shows
        // is then told from one that is not drawn at all.
        if (const bool hidden = sight <= 0.0f; hideWhenOutOfSight && hidden != outOfSight)
        {
            outOfSight = hidden;
            if (g_logSystem)
                g_logSystem->PrintDeveloper(FormatString("Entity %d (%s) %s\n", entityId,
                                                         GetEntry() ? GetEntry()->Name().c_str() : "",
                                                         hidden ? "goes out of sight" : "comes into sight"));
        }
    }
    // The fade changes by 2 per unit of time, so going from 0 to 1 takes 0.5. Clamping to the
    // target on either side stops it from oscillating around it.
    const float step = 2.0f * dt;
    fadedOpacity = fadedOpacity < target ? std::min(fadedOpacity + step, target) : std::max(fadedOpacity - step, target);
}

void EntityClient::StartFadeIn()
{
    // While the client is paused no fade starts, and the entity keeps whatever opacity state it
    // had.
    if (ClientPaused())
        return;
    fading = true;
    fadedOpacity = 0.0f;
}

// Multiplies the entity's opacity by that of each parent up the chain, so an attached mirror fades
// along with its carrier: 0.5 on a parent at 0.8 gives 0.4. Each link uses its faded value only if
// it is fading, the setting allows it and it has not opted out.
float EntityClient::GetOpacity() const
{
    const bool fadeIn = g_gameData && g_gameData->FadeInNewEntities;
    float a = fading && fadeIn && !dontFade ? fadedOpacity : opacity;
    // A chain from a peer may loop: each parent counts once.
    const EntityClient* seen[kMaxParentDepth + 1] = {this};
    int count = 1;
    for (const EntityClient* parent = GetParent(); parent && count <= kMaxParentDepth; parent = parent->GetParent())
    {
        if (std::find(seen, seen + count, parent) != seen + count)
            break;
        seen[count++] = parent;
        a *= parent->fading && fadeIn && !parent->dontFade ? parent->fadedOpacity : parent->opacity;
    }
    // Nearly opaque results are rounded up to exactly 1, so small remainders in the product do not
    // leave an entity slightly transparent.
    return a > 0.99f ? 1.0f : a;
}

void EntityClient::Update(float dt)
{
    // An entry's "DontAnimate" and a freezing effect both hold the pose.
    const bool held = animationPaused;
    const bool frozen = !CanAnimate();
    // The freeze is merged into animationPaused only for the base update and the old value is put
    // back afterwards. Otherwise a passing effect would leave the entity paused for good.
    animationPaused = held || frozen;
    EntityBase::Update(dt);
    animationPaused = held;
    // The blend into a replayed animation holds its first pose for the update it started in. Only an
    // advance clears the start mark, and the hold skips the advance: left set, every animation the
    // server replays after another would stand still on its first frame.
    if (frozen && !held)
        animationJustStarted = false;
    // Its light for the frame; the local player's own light is the player client's.
    const bool dead = GetMaxHealth() > 0 && GetHealth() <= 0;
    if (g_lightingSystem && !IsHidden() && !IsLocalPlayer() && !dead && lightFalloff > 0.0f &&
        (lightColor[0] > 0.0f || lightColor[1] > 0.0f || lightColor[2] > 0.0f))
    {
        WorldPos3 at = WorldPos3::FromWorldPos2(WorldPos2::Offset(position, Vec2(lightOffset[0], lightOffset[1])));
        at.z = lightOffset[2];
        if (const ModelResource* model = GetModelResource())
            at.z += model->m_zOffset;
        // A negative light type is raised to 0 first, since the unsigned conversion would turn it
        // into a huge number.
        g_lightingSystem->AddEntityLight(at, Vec3(lightColor[0], lightColor[1], lightColor[2]), lightFalloff,
                                         uint32_t(std::max(lightType, 0)));
    }
    for (DamageEvent& event : damageEvents)
        event.age += dt;
    while (!damageEvents.empty())
    {
        // Only the front of the queue is tested, and the loop stops at the first event still
        // within its limit, so texts leave in the order they were queued.
        const DamageEvent& oldest = damageEvents.front();
        const bool relation = oldest.kind >= kFirstRelationEvent && oldest.kind <= kLastRelationEvent;
        const float limit = Setting(relation ? &GameData::RelationEventMaxTime : &GameData::DamageEventMaxTime);
        if (oldest.age <= limit)
            break;
        damageEvents.pop_front();
    }
    if (tempStateDuration > 0.0f)
        tempStateElapsed += dt;
    // With no state running both times are 0, so this also holds then and merely writes the same
    // zeros again.
    if (tempStateDuration <= tempStateElapsed || (IsDead() && tempStateKind != kStateSurvivingDeath))
        tempStateElapsed = tempStateDuration = 0.0f, tempStateKind = 0;
    UpdateRotation(dt, false);
    // Movement comes before the fade because UpdateFade samples sight at the position the mirror
    // has just reached.
    InterpolatePosition(dt, false);
    UpdateFade(dt);
    if (isGateFlag)
        UpdateGateAnimation();
    spawnFade = std::min(spawnFade + 2.0f * dt, 1.0f);
}
