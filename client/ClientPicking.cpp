// The mouse in world terms and back: the entity under a screen point, the nearest attackable one,
// the ground under a point and the screen point of a world position. Both views go through the
// scene camera's own view matrix, so what is picked is what is drawn.
#include "client/Client.h"
#include "ui/MiniMap.h"
#include "ui/WorldMap.h"

#include "client/EntityClient.h"
#include "client/GameClient.h"
#include "client/LocalPlayerAccess.h"
#include "client/player/PlayerClient.h"
#include "client/player/PlayerCovenantClient.h"
#include "client/player/RecruitClient.h"
#include "content/AnimationResource.h"
#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "content/ModelResource.h"
#include "core/InputSystem.h"
#include "core/UserVarSystem.h"
#include "gamedata/GameData.h"
#include "render/CameraMath.h"
#include "render/EffectsSystem.h"
#include "render/GraphicsSystem.h"
#include "ui/UIMenu.h"
#include "ui/UISystem.h"
#include "ui/UIWidget.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>

namespace
{
// Lies far outside the 640 x 480 layout and doubles as a marker: a rectangle whose left edge is at
// or past it is treated as not on screen.
constexpr float kOffScreen = 10000.0f;
constexpr float kWideAspect = 1.3333334f;
constexpr float kInverseTolerance = 0.001f;

// A point in homogeneous coordinates. It is x, y and z divided by w that give a position, so users
// test w for zero first.
struct Clip
{
    float x, y, z, w;
};

// Multiplies the matrix by a column vector, with At taking the row first and the column second.
Clip Apply(const GLMatrix& m, float x, float y, float z, float w)
{
    return {m.At(0, 0) * x + m.At(0, 1) * y + m.At(0, 2) * z + m.At(0, 3) * w,
            m.At(1, 0) * x + m.At(1, 1) * y + m.At(1, 2) * z + m.At(1, 3) * w,
            m.At(2, 0) * x + m.At(2, 1) * y + m.At(2, 2) * z + m.At(2, 3) * w,
            m.At(3, 0) * x + m.At(3, 1) * y + m.At(3, 2) * z + m.At(3, 3) * w};
}

// Gauss-Jordan with partial pivoting; false when the matrix is singular within the tolerance.
bool Invert(const GLMatrix& in, GLMatrix& out)
{
    // The left half starts as the matrix and the right half as the identity. Row steps that turn
    // the left into the identity turn the right into the inverse.
    float a[4][8];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
        {
            a[r][c] = in.At(r, c);
            a[r][c + 4] = r == c ? 1.0f : 0.0f;
        }
    for (int c = 0; c < 4; ++c)
    {
        // The largest value left in the column becomes the divisor, which keeps rounding errors
        // small and avoids a zero on the diagonal when another row can serve.
        int pivot = c;
        for (int r = c + 1; r < 4; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c]))
                pivot = r;
        // The limit works out at 0.000001. Below it the column has no usable divisor, and out has
        // not been written yet.
        if (std::fabs(a[pivot][c]) < kInverseTolerance * 1e-3f)
            return false;
        for (int k = 0; k < 8; ++k)
            std::swap(a[c][k], a[pivot][k]);
        // Copied because the loop overwrites a[c][c] itself when k reaches c; dividing by the
        // element directly would use 1 from there on.
        const float d = a[c][c];
        for (int k = 0; k < 8; ++k)
            a[c][k] /= d;
        for (int r = 0; r < 4; ++r)
            if (r != c && a[r][c] != 0.0f)
            {
                // Copied for the same reason: a[r][c] becomes zero partway through the loop.
                const float f = a[r][c];
                for (int k = 0; k < 8; ++k)
                    a[r][k] -= f * a[c][k];
            }
    }
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out.At(r, c) = a[r][c + 4];
    return true;
}

// A height of zero, as with no window size yet, falls back to 4:3 instead of dividing by zero.
float Aspect(const GraphicsSystem& g)
{
    return g.ScreenHeight() > 0 ? float(g.ScreenWidth()) / float(g.ScreenHeight()) : kWideAspect;
}

// The orthographic projection the scene camera uses at a zoom.
GLMatrix Orthographic(const GraphicsSystem& g, float zoom)
{
    // At zoom 1 and an aspect factor of 1, x = 320 and y = 240 land on the clip edge at 1. At zoom
    // 2 it takes 640 and 480, so a larger zoom shows more of the world.
    const float k = g.GetAspectFactor();
    GLMatrix m;
    m.At(0, 0) = 1.0f / (320.0f * zoom * k);
    m.At(1, 1) = 1.0f / (240.0f * zoom);
    m.At(2, 2) = -1.0f / 1024.0f;
    return m;
}

bool Perspective(const GraphicsSystem& g, bool ignorePerspective)
{
    return !ignorePerspective && SettingOn(g.r_perspectiveView);
}

// The zoom counts only for the orthographic view; the perspective one takes the graphics system's
// projection as it is. Projecting and picking both build their matrix here, which keeps them each
// other's inverse.
GLMatrix ViewProjection(const GraphicsSystem& g, bool perspective, float zoom)
{
    return GLMatrix::Multiply(perspective ? g.ProjectionMatrix() : Orthographic(g, zoom), g.ModelViewMatrix());
}

// Stretches x about the screen centre when the 4:3 layout sits in the middle of a wider screen. At
// 16:9 the factor is 1.7778 / 1.3333, about 1.333; otherwise it is 1.
float WideFactor(const GraphicsSystem& g)
{
    const float a = Aspect(g);
    return g.IsWidescreenCentered() ? a / kWideAspect : 1.0f;
}

// The screen point of a render-space point; off screen when it cannot be projected.
Vec2 ProjectLocal(const GraphicsSystem& g, const Vec3& p, bool perspective, float zoom)
{
    // ProjectLocal and GroundUnder must change together, since one undoes the other's mapping.
    const Clip c = Apply(ViewProjection(g, perspective, zoom), p.x, p.y, p.z, 1.0f);
    if (c.w == 0.0f || !std::isfinite(c.w))
        return Vec2(kOffScreen, kOffScreen);
    // Clip x and y from -1 to 1 become layout units, with y turned over because screen y grows
    // downward: clip y 1 gives 0 and -1 gives 480. With a wide factor of 1.333, clip x 1 gives
    // about 746.7, past the layout's right edge of 640.
    return Vec2((c.x / c.w * 0.5f * WideFactor(g) + 0.5f) * 640.0f, (0.5f - 0.5f * c.y / c.w) * 480.0f);
}

// The ground point (render space, z = 0) under a screen point; false when the ray never meets it.
bool GroundUnder(const GraphicsSystem& g, float x, float y, bool perspective, float zoom, Vec3& ground)
{
    GLMatrix inverse;
    if (!Invert(ViewProjection(g, perspective, zoom), inverse))
        return false;
    // The steps of ProjectLocal backwards: with a factor of 1.333, x = 746.7 is 426.7 from the
    // centre, shrinks to 320 and comes out as 1.
    const float nx = ((x - 320.0f) / WideFactor(g) + 320.0f) / 640.0f * 2.0f - 1.0f;
    const float ny = (1.0f - y / 480.0f) * 2.0f - 1.0f;
    // The same screen point is taken back at both ends of the depth range, -1 and 1, which gives
    // two points on the ray under the mouse.
    const Clip n = Apply(inverse, nx, ny, -1.0f, 1.0f), f = Apply(inverse, nx, ny, 1.0f, 1.0f);
    if (n.w == 0.0f || f.w == 0.0f)
        return false;
    const Vec3 nearPoint(n.x / n.w, n.y / n.w, n.z / n.w), farPoint(f.x / f.w, f.y / f.w, f.z / f.w);
    const Vec3 d = farPoint - nearPoint;
    // With no change in z the ray runs level with the ground and there is nothing to divide by.
    if (d.z == 0.0f || !std::isfinite(d.z))
        return false;
    // The share of the way from the near to the far point at which z is 0: a near z of 100 and a
    // d.z of -400 give 0.25.
    const float t = -nearPoint.z / d.z;
    ground = Vec3(nearPoint.x + d.x * t, nearPoint.y + d.y * t, 0.0f);
    return std::isfinite(ground.x) && std::isfinite(ground.y);
}

// The rectangle is left, bottom, right, top, so x pairs with z and y with w.
Vec2 Centre(const Vec4& r)
{
    return Vec2((r.x + r.z) * 0.5f, (r.y + r.w) * 0.5f);
}

// Left squared: it is used just to compare distances, and the order is the same without the root.
float DistanceSquared(const Vec2& a, float x, float y)
{
    return (a.x - x) * (a.x - x) + (a.y - y) * (a.y - y);
}
} // namespace

// The fallback covers both a missing variable system and a name it does not know. A variable that
// exists decides by its number, whatever the fallback says.
bool ClientSettingOn(const char* name, bool fallback)
{
    if (!g_userVarSystem)
        return fallback;
    UserVarRef var(g_userVarSystem->Find(name));
    return var.IsValid(false) ? var.GetInt() != 0 : fallback;
}

EntityClient* Client::GetPlayerEntity() const
{
    const LocalPlayerAccess* player = g_gameClient ? g_gameClient->GetLocalPlayer() : nullptr;
    return player ? player->GetPlayerEntity() : nullptr;
}

// Without a local player the id is -1, which takes the same path to null as an empty party place.
EntityClient* Client::GetPartyMemberEntity(int index) const
{
    const int id = m_localPlayer ? m_localPlayer->GetPartyMember(index) : -1;
    return id >= 0 && g_gameClient ? g_gameClient->GetEntity(id) : nullptr;
}

// The index counts recruits that are away, not slots: with slots of home, away, away, index 1 is
// the third slot. The count goes down only for an away recruit because the tests before it stop
// the expression.
EntityClient* Client::GetHuntMemberEntity(int index) const
{
    if (!m_playerCovenant || !m_playerCovenant->hunting || index < 0 || !g_gameClient)
        return nullptr;
    for (const RecruitClient* recruit : m_playerCovenant->recruitSlots)
        if (recruit && recruit->away && index-- == 0)
            return recruit->entityId >= 0 ? g_gameClient->GetEntity(recruit->entityId) : nullptr;
    return nullptr;
}

namespace
{
// The one place that decides whether an index is usable: outside the list, or a slot with a
// negative entity id, gives null. The four getters below turn that null into their own empty
// value.
const ServerPlayerList::Slot* ServerPlayerSlot(const ServerPlayerList& list, int index)
{
    if (index < 0 || index >= int(list.slots.size()) || list.slots[std::size_t(index)].entityId < 0)
        return nullptr;
    return &list.slots[std::size_t(index)];
}
} // namespace

int Client::GetServerPlayerId(int index) const
{
    const ServerPlayerList::Slot* slot = ServerPlayerSlot(ServerPlayers(), index);
    return slot ? slot->entityId : -1;
}

std::string Client::GetServerPlayerName(int index) const
{
    const ServerPlayerList::Slot* slot = ServerPlayerSlot(ServerPlayers(), index);
    return slot ? slot->name : std::string();
}

int Client::GetServerPlayerLevel(int index) const
{
    const ServerPlayerList::Slot* slot = ServerPlayerSlot(ServerPlayers(), index);
    return slot ? slot->characterLevel : 0;
}

WorldPos2 Client::GetServerPlayerPosition(int index) const
{
    const ServerPlayerList::Slot* slot = ServerPlayerSlot(ServerPlayers(), index);
    // Cell -1 marks that there is no position to give.
    if (!slot)
        return WorldPos2(-1, 0.0f, 0.0f);
    // The own entry carries no position: the local player knows it better.
    if (m_localPlayer && m_localPlayer->ownEntityId >= 0 && slot->entityId == m_localPlayer->ownEntityId)
        return m_localPlayer->position;
    return WorldPos2(slot->level, slot->x, slot->y);
}

bool Client::IsInServerPlayerSet(int covenantIndex) const
{
    // A negative index is refused up front, so it cannot match a slot that stores a negative
    // covenant.
    if (covenantIndex < 0)
        return false;
    for (const ServerPlayerList::Slot& slot : ServerPlayers().slots)
        if (slot.entityId >= 0 && slot.covenant == covenantIndex)
            return true;
    return false;
}

EntityClient* Client::GetHoverEntity() const
{
    return m_hoverEntity.GetAs<EntityClient>();
}

// Gives the way from the player to the ground under a screen point, or from the camera's target
// when there is no player entity. A point with no ground under it gives a zero offset, the same as
// pointing at the player.
Vec2 Client::ScreenToWorldOffset(float x, float y, bool ignorePerspective) const
{
    const GraphicsSystem* g = g_graphicsSystem;
    if (!g)
        return Vec2();
    Vec3 ground;
    if (!GroundUnder(*g, x, y, Perspective(*g, ignorePerspective), g->CameraZoom(), ground))
        return Vec2();
    const EntityClient* player = GetPlayerEntity();
    WorldPos3 from = player ? WorldPos3::FromWorldPos2(player->position)
                            : WorldPos3(g->CameraCell(), g->CameraTargetLocal());
    // Both points must be in render space before they are subtracted, as GroundUnder answers in
    // it.
    const Vec3 origin = g->ToRenderSpace(from);
    return Vec2(ground.x - origin.x, ground.y - origin.y);
}

WorldPos2 Client::ScreenToWorld(float x, float y, bool ignorePerspective) const
{
    // The base stays at cell -1 unless the client is connected, outside the level editor and has a
    // player entity.
    WorldPos2 from(-1, 0.0f, 0.0f);
    const EntityClient* player = GetPlayerEntity();
    if (IsConnected() && !m_levelEditorActive && player)
        from = player->position;
    WorldPos2 out = WorldPos2::Offset(from, ScreenToWorldOffset(x, y, ignorePerspective));
    out.Normalize();
    out.valid = true;
    return out;
}

// Measures from a given origin and keeps to the orthographic view whatever the perspective setting
// says. On failure the origin itself comes back, so the result is still a usable position.
WorldPos2 Client::ScreenToWorldFrom(const WorldPos2& origin, float x, float y) const
{
    const GraphicsSystem* g = g_graphicsSystem;
    Vec3 ground;
    if (!g || !GroundUnder(*g, x, y, false, g->CameraZoom(), ground))
        return origin;
    const Vec3 at = g->ToRenderSpace(WorldPos3::FromWorldPos2(origin));
    WorldPos2 out = WorldPos2::Offset(origin, Vec2(ground.x - at.x, ground.y - at.y));
    out.Normalize();
    return out;
}

// Without applyZoom the point is placed as at zoom 1. Under the perspective view the zoom has no
// effect, as ViewProjection ignores it.
Vec2 Client::ProjectToScreen(const WorldPos2& position, bool applyZoom, bool ignorePerspective) const
{
    const GraphicsSystem* g = g_graphicsSystem;
    if (!g)
        return Vec2(kOffScreen, kOffScreen);
    return ProjectLocal(*g, g->ToRenderSpace(WorldPos3::FromWorldPos2(position)), Perspective(*g, ignorePerspective),
                        applyZoom ? g->CameraZoom() : 1.0f);
}

Vec2 Client::WorldToScreen(const WorldPos3& position, bool applyZoom) const
{
    const GraphicsSystem* g = g_graphicsSystem;
    if (!g)
        return Vec2(kOffScreen, kOffScreen);
    return ProjectLocal(*g, g->ToRenderSpace(position), Perspective(*g, false), applyZoom ? g->CameraZoom() : 1.0f);
}

// Projects the corners of the current animation frame's box and takes the rectangle round them. No
// model, no graphics system or a culled box gives a left edge of kOffScreen, which callers test
// before using the rest.
Vec4 Client::GetEntityScreenBounds(const EntityClient& entity) const
{
    // Starts inside out, with left past right, so no point can lie in it if the function returns
    // early.
    Vec4 rect(kOffScreen, -kOffScreen, -kOffScreen, kOffScreen); // left, bottom, right, top
    ModelResource* model = entity.GetModelResource();
    GraphicsSystem* g = g_graphicsSystem;
    if (!model || !g)
        return rect;
    const ModelAnimation* entry = model->GetAnimationByIndex(std::max(entity.currentAnimation, 0));
    const AnimationResource* animation = entry ? entry->GetAnimationResource() : nullptr;
    int frame = 0;
    // The position is cut to a frame that exists: with 30 frames, 34.6 gives 29 and a negative
    // position gives 0.
    if (animation && animation->GetFrameCount() > 0)
        frame = std::clamp(int(std::max(entity.GetAnimationPosition(), 0.0f)), 0, animation->GetFrameCount() - 1);
    const float scale = entity.GetScale();
    // Without an animation the default bounds are used, so the entity can still be picked.
    const Vec3 lo = (animation ? animation->GetBoundsMin(frame) : AnimationResource::kDefaultBoundsMin) * scale;
    const Vec3 hi = (animation ? animation->GetBoundsMax(frame) : AnimationResource::kDefaultBoundsMax) * scale;
    WorldPos3 at;
    Matrix3 orientation;
    // Takes the position and turn the entity is drawn with, so the rectangle follows the picture.
    entity.GetRenderPosition(at, orientation);
    const Vec3 base = g->ToRenderSpace(at);
    Vec3 corners[8];
    BoundingBox box;
    for (int c = 0; c < 8; ++c)
    {
        // Each bit of c picks the low or high side of one axis: 5 is binary 101 and gives high x,
        // low y, high z.
        const Vec3 local((c & 1) ? hi.x : lo.x, (c & 2) ? hi.y : lo.y, (c & 4) ? hi.z : lo.z);
        corners[c] = base + Vec3::Transform(local, orientation);
        ExtendBox(box, corners[c]);
    }
    if (g->IsBoxCulled(box.min, box.max))
        return Vec4(kOffScreen, kOffScreen, kOffScreen, kOffScreen);
    const bool perspective = Perspective(*g, false);
    for (int c = 0; c < 8; ++c)
    {
        const Vec2 p = ProjectLocal(*g, corners[c], perspective, g->CameraZoom());
        if (c == 0)
        {
            rect = Vec4(p.x, p.y, p.x, p.y);
            continue;
        }
        // Screen y grows downward, so the bottom edge takes the largest y and the top edge the
        // smallest.
        rect.x = std::min(rect.x, p.x);
        rect.y = std::max(rect.y, p.y);
        rect.z = std::max(rect.z, p.x);
        rect.w = std::min(rect.w, p.y);
    }
    // Small or distant entities get a rectangle of at least this size about the same middle. With
    // a least of 20, edges at 300 and 308 have their middle at 304 and become 294 and 314.
    const float least = g_gameData ? g_gameData->MinSelectionSize : 0.0f;
    if (rect.z - rect.x < least)
    {
        const float mid = (rect.x + rect.z) * 0.5f;
        rect.x = mid - least * 0.5f;
        rect.z = mid + least * 0.5f;
    }
    if (rect.y - rect.w < least)
    {
        const float mid = (rect.y + rect.w) * 0.5f;
        rect.w = mid - least * 0.5f;
        rect.y = mid + least * 0.5f;
    }
    return rect;
}

// Goes through the server's entity slots and keeps the best one whose rectangle holds the point.
// The pick weight decides first, then the distance to the rectangle's middle; on a full tie the
// lower slot stays.
EntityClient* Client::PickEntityAt(float x, float y, const EntityClient* excluded, bool includeDead) const
{
    if (!IsConnected() || !g_gameClient)
        return nullptr;
    const EntityClient* player = GetPlayerEntity();
    // Asking for the dead is not enough: the player must also have the skill for it, as told by
    // the hook when one is set and by the local player otherwise. Without a player entity the
    // request stands as given.
    if (player)
        includeDead = includeDead && (hasDeadBodySkill ? hasDeadBodySkill()
                                                       : m_localPlayer && m_localPlayer->HasCorpseSkill());
    const bool pets = ClientSettingOn("ui_canClickOnPets");
    const bool itemsByText = ClientSettingOn("ui_pickupItemsOnlyByText");
    EntityClient* best = nullptr;
    float bestWeight = 0.0f, bestDistance = 0.0f;
    for (int index = 0; index < GameClient::kServerEntitySlots; ++index)
    {
        EntityClient* e = g_gameClient->GetEntity(index);
        if (!e || e == excluded || (excluded && excluded == player && e == player))
            continue;
        if (e->IsPet() && !pets)
            continue;
        // Dead means a maximum health of at least 1 and none left, so things without health pass.
        // Of the dead, only monsters can be picked.
        if (e->maxHealth >= 1 && e->health <= 0 && !(includeDead && e->IsMonsterTypeEntity()))
            continue;
        if (e->GetInteractionCursor(true, false) == ActionMode::None || (itemsByText && e->IsItemEntity()))
            continue;
        const Vec4 r = GetEntityScreenBounds(*e);
        // The marker is tested before the point. Edges count as inside.
        if (r.x >= kOffScreen || !(x >= r.x && x <= r.z && y >= r.w && y <= r.y))
            continue;
        float weight = e->GetPickWeight();
        if (weight <= 0.0f)
            continue;
        const float distance = DistanceSquared(Centre(r), x, y);
        if (!best)
        {
            best = e;
            bestWeight = weight;
            bestDistance = distance;
            continue;
        }
        // Between a planet and an item the candidate's own weight is set aside: an item challenges
        // a planet with 1, a planet challenges an item with 0.75.
        if (best->IsPlanet() && e->IsItemEntity())
            weight = 1.0f;
        else if (best->IsItemEntity() && e->IsPlanet())
            weight = 0.75f;
        if (weight > bestWeight || (weight == bestWeight && distance < bestDistance))
        {
            best = e;
            // Asked for again because weight may hold the substitute from above, which is meant
            // for that one comparison.
            bestWeight = e->GetPickWeight();
            bestDistance = distance;
        }
    }
    return best;
}

// Unlike PickEntityAt, the point need not lie in the rectangle and there is no limit on distance:
// the attackable entity with the nearest middle wins, however far off it is.
EntityClient* Client::PickEntityNear(float x, float y, bool skipProjectiles) const
{
    if (!IsConnected() || !g_gameClient)
        return nullptr;
    EntityClient* best = nullptr;
    float bestDistance = 0.0f;
    for (int index = 0; index < GameClient::kServerEntitySlots; ++index)
    {
        EntityClient* e = g_gameClient->GetEntity(index);
        if (!e || (skipProjectiles && e->GetEntry() && g_database &&
                   g_database->TypeName(DatabaseEntry::GetTypeId(e->GetEntry())) == "Projectile"))
            continue;
        if (e->GetInteractionCursor(true, false) != ActionMode::Attack)
            continue;
        const Vec4 r = GetEntityScreenBounds(*e);
        if (r.x >= kOffScreen)
            continue;
        const float distance = DistanceSquared(Centre(r), x, y);
        if (!best || distance < bestDistance)
        {
            best = e;
            bestDistance = distance;
        }
    }
    return best;
}

void Client::UpdateHoverEntity()
{
    const EntityClient* player = GetPlayerEntity();
    const EntityClient* interaction =
        g_gameClient && m_interactionEntityIndex >= 0 ? g_gameClient->GetEntity(m_interactionEntityIndex) : nullptr;
    const float x = g_inputSystem ? float(g_inputSystem->MouseX()) : 0.0f;
    const float y = g_inputSystem ? float(g_inputSystem->MouseY()) : 0.0f;
    // The entity being interacted with is left out if there is one, and the player otherwise. The
    // dead are asked for here, but PickEntityAt still checks the skill.
    m_hoverEntity = PickEntityAt(x, y, interaction ? interaction : player, true);
}

void Client::RemoveSceneHooks()
{
    // The hooks are cleared only on the graphics system they were put on. If the global one has
    // changed since, the stored pointer is compared but not followed.
    if (!m_hookedGraphics || m_hookedGraphics != g_graphicsSystem)
        return; // never installed, or that graphics system is gone
    m_hookedGraphics->playerPositionSource = nullptr;
    m_hookedGraphics->worldToScreen = nullptr;
    m_hookedGraphics->addSceneSurfaces = nullptr;
    m_hookedGraphics->drawEntityOverlays = nullptr;
    m_hookedGraphics->drawMapInstead = nullptr;
    m_hookedGraphics->debugGridBlocked = nullptr;
    if (m_hookedViewTarget)
        m_hookedGraphics->viewTargetSource = nullptr;
    m_hookedGraphics = nullptr;
}

// Gives the graphics system callbacks into this client. Several of them hold this client's
// pointer, so RemoveSceneHooks has to run before the client goes away while the graphics system
// lives on.
void Client::InstallSceneHooks(GraphicsSystem& graphics)
{
    m_hookedGraphics = &graphics;
    // Decided before the source is set below. A view target source that was already there is kept,
    // and this flag stops RemoveSceneHooks from clearing one that is not ours.
    m_hookedViewTarget = !graphics.viewTargetSource;
    graphics.playerPositionSource = [this](WorldPos2& out)
    {
        const EntityClient* player = GetPlayerEntity();
        if (player)
            out = player->position;
        return player != nullptr;
    };
    graphics.worldToScreen = [this](const WorldPos3& p) { return WorldToScreen(p, true); };
    if (!graphics.viewTargetSource)
        graphics.viewTargetSource = [this]()
        {
            ViewTarget target;
            target.inGame = ConnectionState() == kClientInGame && g_gameClient;
            if (const EntityClient* player = GetPlayerEntity())
            {
                Matrix3 orientation;
                player->GetRenderPosition(target.position, orientation);
                target.hasPlayerEntity = true;
                target.facing = player->GetFacingVector();
            }
            else
                target.position.cell = -1;
            // With no player entity the cell is -1 and hasPlayerEntity is not set here, so the
            // receiver can tell that there is nothing to follow.
            return target;
        };
    graphics.drawEntityOverlays = [this]()
    {
        // The minimap lies over the scene, under the entities' texts and the menus.
        if (g_miniMap)
            g_miniMap->Draw();
        DrawEntityOverlays();
    };
    graphics.drawMapInstead = []()
    {
        // False means that no map was drawn: it is absent, not shown, or no game is running.
        if (!g_worldMap || !g_worldMap->IsShown() || !g_gameClient || !g_gameClient->m_gameRunning)
            return false;
        g_worldMap->Draw();
        return true;
    };
    graphics.debugGridBlocked = [this](const WorldPos2& point, GraphicsSystem::DebugGrid grid)
    { return IsDebugGridPointBlocked(point, int(grid)); };
    graphics.addSceneSurfaces = []()
    {
        // All entity slots are covered here, not just the server's slots that picking looks
        // through. Their surfaces go in before those of the effects.
        if (g_gameClient)
            for (int index = 0; index < GameClient::kEntitySlots; ++index)
                if (EntityClient* e = g_gameClient->GetEntity(index))
                    e->DrawSurfaces();
        if (g_effectsSystem)
            g_effectsSystem->AddRenderSurfaces();
    };
}

bool Client::IsDebugGridPointBlocked(const WorldPos2& point, int grid) const
{
    using Grid = GraphicsSystem::DebugGrid;
    // Without a world or a game client no point counts as blocked.
    if (!g_world || !g_gameClient)
        return false;
    switch (Grid(grid))
    {
    case Grid::SightCollision:
        return g_world->IsSightBlocked(point);
    case Grid::Sight:
        return !g_gameClient->IsPlayerInLineOfSight(point);
    // The two sight grids have answered by now; the collision grid goes on to the walk test and
    // the entities below.
    case Grid::Collision:
        break;
    }
    if (g_world->IsWalkBlocked(point))
        return true;
    // A solid character, item or object in the way blocks it as the server's collision would.
    const EntityClient* player = GetPlayerEntity();
    const float playerRadius = player ? player->radius : 0.0f;
    const float leeway = g_gameData ? g_gameData->CollisionLeeway : 0.0f;
    for (int index = 0; index < GameClient::kEntitySlots; ++index)
    {
        const EntityClient* e = g_gameClient->GetEntity(index);
        const int kind = e ? e->replicatedKind : -1;
        if (!e || e == player || !e->solid || (kind != 0 && kind != 2 && kind != 4))
            continue;
        const WorldPos2 at(e->position.cell, e->position.x, e->position.y);
        // The leeway lets bodies overlap a little: with radii of 16 and 20 and a leeway of 4, a
        // point is blocked at a distance of 32 or less.
        if (WorldPos2::Difference(at, point).Length() - playerRadius - e->radius + leeway <= 0.0f)
            return true;
    }
    return false;
}

void Client::DrawEntityOverlays()
{
    if (!g_gameClient || (g_uiSystem && g_uiSystem->IsFullScreenMenuVisible()))
        return;
    const EntityClient* own = GetPlayerEntity();
    // Kept from frame to frame (one client draws at a time): a steady frame reuses their room.
    static std::vector<NameLabelCandidate> labels;
    labels.clear();
    // While this points at the list, entities can queue their name labels in it as they draw. It
    // is set back to null below so that nothing is queued outside this pass.
    EntityClient::s_nameLabelQueue = &labels;
    if (m_localPlayer)
        m_localPlayer->DrawOverlay();
    // The slots past these hold no entity that draws over itself.
    constexpr int kOverlaySlots = 4000;
    // The player's own entity is passed over here, since the local player's overlay was drawn just
    // above.
    for (int index = 0; index < kOverlaySlots; ++index)
        if (EntityClient* e = g_gameClient->GetEntity(index); e && e != own)
            e->DrawOverlay();
    EntityClient::s_nameLabelQueue = nullptr;
    // Labels come last because choosing among them needs the whole set.
    DrawNameLabels(labels);
}

namespace
{
// The boxes of the interface a name label must not cover: each open window, and the drawn widgets of
// a menu that spans the screen (the HUD).
void InterfaceBoxes(std::vector<ScreenBox>& boxes)
{
    boxes.clear();
    if (!g_uiSystem)
        return;
    constexpr float kScreenW = 640.0f, kScreenH = 480.0f; // the menus' virtual screen
    for (const UIMenu* menu : g_uiSystem->Menus())
    {
        if (!menu->IsVisible() || !menu->inGameOnly)
            continue;
        const Vec2 size = menu->GetSize();
        if (size.x <= 0.0f || size.y <= 0.0f)
            continue;
        // A menu smaller than the screen in either direction counts as one box.
        if (size.x < kScreenW || size.y < kScreenH)
        {
            boxes.push_back(ScreenBox{menu->position.x, menu->position.y, menu->position.x + size.x,
                                      menu->position.y + size.y});
            continue;
        }
        // One box for a menu of full size would cover the whole screen and leave no label a place,
        // so its widgets are taken one by one. Those without size, hidden, or with neither texture
        // nor text cover nothing.
        for (const UIWidget* widget : menu->widgets)
        {
            const Vec2 at = widget->GetScreenPosition(false), extent = widget->GetSize();
            if (extent.x > 0.0f && extent.y > 0.0f && widget->IsVisible(true) &&
                (widget->texture.IsValid() || !widget->text.empty()))
                boxes.push_back(ScreenBox{at.x, at.y, at.x + extent.x, at.y + extent.y});
        }
    }
}
} // namespace

void Client::DrawNameLabels(std::vector<NameLabelCandidate>& labels)
{
    GraphicsSystem* g = g_graphicsSystem;
    if (!g || labels.empty())
        return;
    const EntityClient* hovered = entityUnderMouse ? entityUnderMouse() : nullptr;
    const EntityClient* target = m_localPlayer ? m_localPlayer->GetTarget(true, false) : nullptr;
    // Marks the labels of the hovered entity and of the player's target. The test for a null
    // entity is needed because hovered and target may be null too and would then match.
    for (NameLabelCandidate& label : labels)
        label.first = label.entity && (label.entity == hovered || label.entity == target);
    const ResourceHandle& font = g->GetDefaultTextureSlot(kDefaultSlotSmallFont);
    // Static so that their memory is reused from frame to frame; InterfaceBoxes empties the boxes
    // before filling them.
    static std::vector<ScreenBox> boxes;
    static std::vector<std::size_t> order, chosen;
    InterfaceBoxes(boxes);
    ChooseNameLabels(labels, boxes, order, chosen);
    // The chosen values are indices into labels, so that list must not be reordered between the
    // choice and the drawing.
    for (std::size_t i : chosen)
        if (labels[i].text)
            g->DrawText(*labels[i].text, font, labels[i].box.x0, labels[i].box.y0, 0xFFFFFFFFu);
}
