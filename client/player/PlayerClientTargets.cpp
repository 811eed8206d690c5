// The local player's targets (the selected interaction entity, the hover entity and the one the server
// names), its action mode as the server learns it, the reach test and the walking requests.
#include "client/player/PlayerClient.h"

#include "client/Client.h"
#include "client/GameClient.h"
#include "core/LogSystem.h"
#include "core/Strings.h"
#include "core/UserVarSystem.h"
#include "gamedata/GameData.h"
#include "net/GameProtocol.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>

namespace
{
// Sight is sampled along the line this many times per grid step.
constexpr float kSightSamplesPerGridStep = 2.0f;
constexpr int kMaxSightSamples = 512; // far beyond any reach

} // namespace

// Steps along the straight line and asks the world about each point between the ends; neither end
// itself is tested. Without a world there is nothing to block, so everything is visible.
bool PlayerClient::InLineOfSight(const WorldPos2& from, const WorldPos2& to)
{
    if (!g_world)
        return true;
    const Vec2 d = WorldPos2::Difference(from, to);
    const float grid = g_gameData && g_gameData->GridSize > 0.0f ? g_gameData->GridSize : 1.0f;
    // Two samples per grid step: a line five steps long gives 10, tested at t = 0.1 to 0.9. Below
    // one step the count is 1, the loop never runs and the line counts as clear. The lower bound
    // also keeps the division by samples valid.
    const int samples = std::clamp(int(d.Length() * kSightSamplesPerGridStep / grid), 1, kMaxSightSamples);
    for (int i = 1; i < samples; ++i)
    {
        const float t = float(i) / float(samples);
        WorldPos2 p = WorldPos2::Offset(from, Vec2(d.x * t, d.y * t));
        if (g_world->IsSightBlocked(p))
            return false;
    }
    return true;
}

void PlayerClient::SetSelectedTarget(EntityClient* target, bool closeMenu)
{
    // Selecting the same entity again must change nothing, or a repeated click would close its
    // menu and drop the parked skill.
    if (target == GetInteractionEntity())
        return;
    if (closeMenu)
        OpenNpcMenu(ActionMode::None, false);
    // A parked skill and its closing-in time belong to the old target; kept, the skill would go
    // out at the new one from Update.
    pendingSkill[0] = pendingSkill[1] = -1;
    closeInLeft = 0.0f;
    interactionEntity = target;
    if (target)
        AddToBestiary(target->GetCovenantIndex());
}

// Falls back in order: a living selection, then the hover entity, then the one the server names. A
// dead selection is passed over, but the other two are returned without a death check.
EntityClient* PlayerClient::GetTarget(bool allowServerTarget, bool allowHover) const
{
    if (EntityClient* selected = GetInteractionEntity(); selected && !selected->IsDead())
        return selected;
    if (allowHover)
        if (EntityClient* hover = GetHoverEntity())
            return hover;
    // The index is -1 when the server names nobody, so it is range-checked before the lookup.
    if (allowServerTarget && g_gameClient && serverTargetIndex >= 0 &&
        serverTargetIndex < GameClient::kServerEntitySlots)
        return g_gameClient->GetEntity(serverTargetIndex);
    return nullptr;
}

// The mode as reported to the server, which can differ from the stored actionMode. Automatic
// attack is tested first, so with no mode of its own the player reports Interacting even while
// paused.
int PlayerClient::GetActionMode() const
{
    if (actionMode == ActionMode::None && serverTargetIndex != -1 && !keyboardMovement && g_gameData &&
        g_gameData->AutoAttack && ClientSettingOn("ui_autoAttack", true))
        return ActionMode::Interacting;
    if (relations && g_client && g_client->IsPaused())
        return ActionMode::Paused;
    return actionMode;
}

int PlayerClient::GetClientDataTarget() const
{
    // While Paused the same field carries the selected covenant instead of an entity id, so a
    // reader must look at the action mode first.
    if (GetActionMode() == ActionMode::Paused)
        return g_gameClient ? g_gameClient->m_selectedCovenant : -1;
    const EntityClient* target = GetInteractionEntity();
    return target ? target->entityId : -1;
}

int PlayerClient::GetPartyMember(int index) const
{
    return index >= 0 && index < int(partyMembers.size()) ? partyMembers[std::size_t(index)] : -1;
}

bool PlayerClient::IsPartyMember(const EntityClient* entity) const
{
    return entity && std::find(partyMembers.begin(), partyMembers.end(), entity->entityId) != partyMembers.end();
}

// Reach is measured between the edges of the two bodies: centres 100 apart with radii 10 and 20
// leave a gap of 70, which must be strictly below the limit. Without game data the limit is 0 and
// only overlapping bodies pass.
bool PlayerClient::IsTargetInReach() const
{
    const EntityClient* target = GetInteractionEntity();
    if (!target)
        return false;
    const float reach = !g_gameData                ? 0.0f
                        : target->IsItemEntity() ? g_gameData->NextToDistanceForItems
                                                 : g_gameData->NextToDistance;
    const float gap = WorldPos2::Distance(position, target->position) - radius - target->radius;
    if (gap >= reach)
        return false;
    // Sight ends at the target's edge: a solid object (a stash, a shelf) stands in its own way.
    const Vec2 d = WorldPos2::Difference(position, target->position);
    const float length = d.Length();
    // The share of the line to cut off at the target's end: radius 20 over length 100 gives 0.2.
    // The min caps it at 1 when the player stands inside the radius, so the line shrinks to the
    // player's own position instead of running past it.
    const float back = length > 0.0f ? std::min(target->radius, length) / length : 0.0f;
    return InLineOfSight(position, WorldPos2::Offset(target->position, Vec2(-d.x * back, -d.y * back)));
}

bool PlayerClient::HasHostileTarget() const
{
    if (const EntityClient* target = GetInteractionEntity())
        if (target->GetInteractionCursor(true, false) == ActionMode::Attack)
            return true;
    // A selection that is not hostile does not settle the answer; the entity the server names may
    // still be one to attack.
    const EntityClient* named =
        g_gameClient && serverTargetIndex >= 0 && serverTargetIndex < GameClient::kServerEntitySlots
            ? g_gameClient->GetEntity(serverTargetIndex)
            : nullptr;
    return named && named->GetInteractionCursor(true, false) == ActionMode::Attack;
}

void PlayerClient::MoveTo(const WorldPos2& p)
{
    if (IsStayStillHeld())
        return;
    moveTarget = p;
    // Clears the old path and any approach to an entity. It has to run before the flags below are
    // set, since it resets moving and pathWanted.
    StopMoving();
    destinationCopy = moveTarget;
    const Vec2 d = WorldPos2::Difference(position, destinationCopy);
    // The full offset to the destination, not scaled to unit length.
    directionToDestination[0] = d.x;
    directionToDestination[1] = d.y;
    if (!moving)
        started = true;
    moving = true;
    pathWanted = true;
}

// Ends the walk and the approach but leaves the selection alone; Update calls it every frame while
// stay-still is held.
void PlayerClient::StopMoving()
{
    moving = false;
    pathWanted = false;
    path.clear();
    approachEntity = nullptr;
    approaching = false;
}

void PlayerClient::StartInteraction(EntityClient* entity, bool operate)
{
    // Must come first: IsTargetInReach below measures the stored selection, not the argument. A
    // null entity only clears the selection.
    SetSelectedTarget(entity, true);
    if (!entity)
        return;
    LogDeveloper(FormatString("Interaction with %d\n", entity->entityId));
    const int mode = entity->GetInteractionCursor(IsTargetInReach(), operate);
    OpenNpcMenu(mode, true);
}

bool PlayerClient::IsStayStillHeld() const
{
    // In toggle mode the answer is the flag that Update flips on a key press; otherwise the keys
    // count only while they are down.
    if (ClientSettingOn("ui_useStayStillToggle"))
        return stayStill;
    // The Shift of a capital typed into the console or a text box is no stay-still: it would close
    // the window of the one the player talks to and cancel the walk.
    if (g_client && g_client->IsTextInputActive())
        return false;
    return IsVirtualKeyDown("VirtualStayStill1", false) || IsVirtualKeyDown("VirtualStayStill2", false);
}

void PlayerClient::FillInputRecord(ClientInputRecord& record) const
{
    record.positionCell = position.cell;
    record.positionX = position.x;
    record.positionY = position.y;
    // The destination fields are filled from gridPosition, not from moveTarget.
    record.destinationCell = gridPosition.cell;
    record.destinationX = gridPosition.x;
    record.destinationY = gridPosition.y;
    record.speed = speed;
    record.facing = facing;
    // Mode and target both come from the getters, so that the target is read under the mode sent
    // with it.
    record.actionMode = GetActionMode();
    record.target = GetClientDataTarget();
    record.thruster = keyboardMovement;
    record.compareItems = ClientSettingOn("ui_compareItemPriceForBetterThan");
}
