// The entity operations the whole server shares: scaling and moving in steps, attachments, hazards
// named by an entry, placement in free cells, spreading, sight and a few small queries.
#include "server/game/Entity.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "content/FileSystem.h"
#include "content/ModelAnimation.h"
#include "core/EnumNames.h"
#include "core/Event.h"
#include "core/EventSystem.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/math/Angles.h"
#include "core/math/Grid.h"
#include "core/math/Matrix3.h"
#include "content/ModelResource.h"
#include "core/math/Vec3.h"
#include "gamedata/Attachment.h"
#include "gamedata/DefinitionKeyReaders.h"
#include "gamedata/GameData.h"
#include "server/Game.h"
#include "server/ServerHost.h"
#include "server/SpawnSystem.h"
#include "server/covenants/Covenant.h"
#include "server/entities/Hazard.h"
#include "server/player/Player.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kTeleportNearRings = 4;   // how far TeleportNear looks for a free cell
// SpawnTimedAttachment takes this as the distance when no player is found, so the attachment is
// refused as long as EffectCullingDistance is below 10000.
constexpr float kNoPlayerDistance = 10000.0f; // the distance to the nearest player when there is none

const Event* EventType(const char* name)
{
    return g_eventSystem ? g_eventSystem->FindEvent(name) : nullptr;
}

// The first float of a queued event, read without moving its cursor.
float PeekFloat(Event* event)
{
    // The event is still queued, so the cursor goes back to where it was; otherwise whoever
    // handles the event later would start reading after the target.
    const int position = event->parameters.position;
    const float value = event->parameters.ReadFloat();
    event->parameters.position = position;
    return value;
}

// Linear search that ignores case; the first entry with a matching name wins. Null without game
// data or for an unknown name.
const Attachment* FindAttachment(const std::string& name)
{
    if (!g_gameData)
        return nullptr;
    for (const Attachment* attachment : g_gameData->Attachments)
        if (attachment && CompareNoCase(attachment->GetEntryName(), name) == 0)
            return attachment;
    return nullptr;
}
} // namespace

namespace
{
// Starts stepping value towards target: a running step of the same target goes on; otherwise the
// queued steps are cancelled and, for a positive time, the first step is posted.
void StepTo(Entity* entity, float& value, float target, float seconds, const char* typeName, float interval)
{
    if (!g_game)
        return;
    const Event* type = EventType(typeName);
    // Calling again with the same target does not restart the steps, so a caller may repeat the
    // request freely. The new seconds are then ignored and the running step keeps its pace. The
    // comparison is exact because the queued float is the very target that was passed in earlier.
    if (Event* running = g_game->FindPendingEvent(type, entity);
        running && seconds > 0.0f && PeekFloat(running) == target)
        return;
    // At most one chain of steps may work on a value; a leftover one would pull it towards the old
    // target.
    g_game->CancelPendingEvents(type, entity);
    if (seconds <= 0.0f)
    {
        value = target;
        return;
    }
    const float d = target - value;
    if (d == 0.0f)
        return;
    if (Event* event = Game::NewEvent(typeName))
    {
        // The target has to be written first, since PeekFloat compares the first float of the
        // queued event with a new target.
        event->parameters.WriteFloat(target);
        // The signed change per interval. Fading from 1 to 0 over 0.98 seconds at an interval of
        // 0.049 gives -1 * 0.049 / 0.98 = -0.05, which is 20 steps.
        event->parameters.WriteFloat(d * interval / seconds);
        g_game->PostEvent(event, entity, interval);
    }
}
} // namespace

void Entity::FadeTo(float target, float seconds)
{
    StepTo(this, opacity, target, seconds, "fadeTo", kFadeInterval);
}

void Entity::ScaleTo(float target, float seconds)
{
    StepTo(this, scale, target, seconds, "scaleTo", kScaleInterval);
}

// For zero or negative seconds the opacity stays as it is; nothing is made visible or hidden.
void Entity::FadeIn(float seconds)
{
    if (seconds <= 0.0f)
        return;
    // Opacity must drop to 0 before FadeTo, which works out its step from the current value; with
    // opacity already at 1 there would be no difference to step over.
    opacity = 0.0f;
    FadeTo(1.0f, seconds);
}

void Entity::GrowIn(float seconds)
{
    if (seconds <= 0.0f)
        return;
    // The present scale is the size to grow to, so the final scale has to be set before this call.
    // During the growth the full size is held only in the queued event.
    const float full = scale;
    scale = 0.0f;
    ScaleTo(full, seconds);
}

void Entity::MoveTo(const WorldPos2& target, float seconds)
{
    if (!g_game)
        return;
    // Unlike StepTo, a new request always replaces the running walk, even one to the same target,
    // so its speed is worked out again from the present position.
    g_game->CancelPendingEvents(EventType("moveTo"), this);
    if (seconds <= 0.0f)
    {
        SetPosition(target);
        return;
    }
    const Vec2 d = WorldPos2::Difference(position, target);
    const float distance = std::sqrt(d.x * d.x + d.y * d.y);
    if (distance == 0.0f)
        return;
    if (Event* event = Game::NewEvent("moveTo"))
    {
        event->parameters.WriteInt(target.cell);
        event->parameters.WriteFloat(target.x);
        event->parameters.WriteFloat(target.y);
        // The last parameter is a length per step without direction, unlike the signed step of
        // StepTo. A walk of 10 units in 2 seconds gives 10 * 0.05 / 2 = 0.25 per step, which is 40
        // steps.
        event->parameters.WriteFloat(distance * kMoveInterval / seconds);
        g_game->PostEvent(event, this, kMoveInterval);
    }
}

// Sets only the child's side of the link. The parent's children list is left alone, so a caller
// that wants the child found there must also call AddChild, as SpawnAttachedEntity does. A null
// parent simply leaves the entity detached.
void Entity::AttachTo(Entity* parent, const std::string& attachPointName)
{
    Detach();
    if (!parent)
        return;
    // The parent is remembered by id, not by pointer, so it should have its id in the entity table
    // before anything is attached to it.
    parentEntity = parent->entityId;
    parentAttachPoint = parent->FindAttachPoint(attachPointName);
}

bool Entity::HasChildAt(const std::string& attachPointName) const
{
    // An unknown name gives -1, which then matches children that hang without a point.
    const int point = FindAttachPoint(attachPointName);
    return std::any_of(children.begin(), children.end(), [this, point](const SafePointer& cell) {
        const Entity* child = cell.GetAs<Entity>();
        // Being in the list is not enough: the child must also name this entity as its parent, so
        // one that has since been hung elsewhere does not count.
        return child && child->parentEntity == entityId && child->parentAttachPoint == point;
    });
}

bool Entity::RemoveAttachmentsAt(const std::string& modelName, const std::string& attachPointName)
{
    const int point = FindAttachPoint(attachPointName);
    // A child keeps its model by the asset path it was loaded from, which definitions leave out.
    std::string path;
    FileSystem::MakeAssetPath("Models", modelName, path);
    // Removes the first child that passes the given test and stops there. The loop must not go on
    // after a removal, because that changes the vector being walked.
    auto take = [this, &path](auto matches) {
        for (SafePointer& cell : children)
        {
            Entity* child = cell.GetAs<Entity>();
            if (!child || !EqualsNoCase(child->modelName, path) || !matches(child))
                continue;
            RemoveSafePointerFromVector(children, child);
            if (g_game)
                g_game->PostDelete(child, 0.0f);
            return true;
        }
        return false;
    };
    // First choice is a child of the model at exactly this point.
    if (point >= 0 && take([point](const Entity* child) { return child->parentAttachPoint == point; }))
        return true;
    // If the model has no such point, the first child of that model is taken wherever it hangs. If
    // the point exists but holds no match, only a child without a point will do, so an attachment
    // at another point is left in place.
    return take([point](const Entity* child) { return point < 0 || child->parentAttachPoint < 0; });
}

void Entity::RemoveAttachmentsAtPoint(const std::string& attachPointName)
{
    const int point = FindAttachPoint(attachPointName);
    // The matches are gathered first because each removal changes children, which would upset a
    // loop over it. Unlike RemoveAttachmentsAt, this takes every child at the point, whatever its
    // model.
    std::vector<Entity*> leaving;
    for (const SafePointer& cell : children)
        if (Entity* child = cell.GetAs<Entity>(); child && child->parentAttachPoint == point)
            leaving.push_back(child);
    for (Entity* child : leaving)
    {
        RemoveSafePointerFromVector(children, child);
        if (g_game)
            g_game->PostDelete(child, 0.0f);
    }
}

Entity* Entity::SpawnAttachedEntity(Entity* parent, const std::string& modelName, const std::string& attachPointName,
                                    float scale, DatabaseEntry* entry, bool topSlot)
{
    if (!g_game)
        return nullptr;
    auto* child = new Entity;
    child->SetModel(modelName);
    child->scale = scale;
    if (entry)
        child->SetEntry(entry);
    // Placed before AddEntity, so the child enters the world where its parent stands and not at a
    // default position.
    if (parent)
        child->position = parent->position;
    // A negative result means the table refused the child. Until it is accepted this function owns
    // it and has to delete it; afterwards the entity table does. A slot of -1 asks for no
    // particular place.
    if (g_game->AddEntity(child, 0, false, topSlot ? g_game->FindTopFreeSlot() : -1) < 0)
    {
        delete child;
        return nullptr;
    }
    // Both halves of the link are needed: AttachTo records the parent on the child, AddChild lists
    // the child with the parent, and HasChildAt checks the two together.
    child->AttachTo(parent, attachPointName);
    if (parent)
        parent->AddChild(child);
    return child;
}

Entity* Entity::SpawnTimedAttachment(Entity* sentient, const std::string& modelName,
                                     const std::string& attachPointName, float seconds)
{
    if (!sentient || !g_game || modelName.empty())
        return nullptr;
    // The distance test comes before anything is created, so an effect that nobody is near enough
    // to see costs no entity slot. Without game data there is no culling distance and the
    // attachment is refused as well.
    const Player* closest = g_game->GetClosestPlayerAnyState(sentient->position);
    const float distance =
        closest ? WorldPos2::Distance(closest->position, sentient->position) : kNoPlayerDistance;
    if (!g_gameData || distance > g_gameData->EffectCullingDistance)
        return nullptr;
    Entity* child = SpawnAttachedEntity(sentient, modelName, attachPointName, 1.0f, nullptr);
    if (child)
    {
        child->flags |= kFlagHideModel;
        // The returned child is deleted through the queue after the given seconds, so a caller
        // must not hold the raw pointer beyond that.
        g_game->PostDelete(child, seconds);
    }
    return child;
}

void Entity::AddAttachment(const Attachment* definition, Entity* sentient, bool topSlot)
{
    definition = Attachment::PickVariant(definition);
    if (!definition || !sentient)
        return;
    // The model and the item are independent: a definition may bring either, both or neither.
    if (!definition->ModelName.empty())
        SpawnAttachedEntity(sentient, definition->ModelName, definition->TagName, definition->Scale,
                            definition->GetEntry(), topSlot);
    if (!definition->ItemName.empty() && g_database)
        if (DatabaseEntry* item = g_database->FindEntry(definition->ItemName))
            sentient->EquipItemFromEntry(item, 0, 0, 0);
}

void Entity::AddAttachments(const std::vector<Attachment*>& list, Entity* actor)
{
    for (const Attachment* definition : list)
        AddAttachment(definition, actor, true);
}

void Entity::AddAttachmentsFromEntry(const DatabaseEntry* entry, Entity* sentient)
{
    std::vector<std::string> names;
    DatabaseEntry::GetStrings(entry, "Attachment", names);
    for (const std::string& name : names)
        if (const Attachment* definition = FindAttachment(name))
            AddAttachment(definition, sentient);
}

void Entity::RemoveAttachmentsFromEntry(const DatabaseEntry* entry, Entity* sentient)
{
    if (!sentient)
        return;
    std::vector<std::string> names;
    DatabaseEntry::GetStrings(entry, "Attachment", names);
    // Only the models are taken back, one child per name; an item that AddAttachment equipped
    // stays with the entity.
    for (const std::string& name : names)
        if (const Attachment* definition = Attachment::PickVariant(FindAttachment(name)))
            sentient->RemoveAttachmentsAt(definition->ModelName, definition->TagName);
}

void Entity::SetOwner(Entity* other)
{
    // Ownership is flattened when it is set: if A is given the owner B and B already belongs to C,
    // A stores C. A later change of B's owner does not reach A. Null clears the owner.
    Entity* root = other ? other->GetOwner() : nullptr;
    owner = root ? root : other;
}

Entity* Entity::GetOwner() const
{
    return owner.GetAs<Entity>();
}

// Adds to the hazards already present and does not replace them. The entity owns what is pushed
// here.
void Entity::AddHazardsFromEntry(const DatabaseEntry* entry)
{
    std::vector<std::string> names;
    DatabaseEntry::GetStrings(entry, "Hazard", names);
    for (const std::string& name : names)
        if (Hazard* hazard = Hazard::Create(g_database ? g_database->FindEntry(name) : nullptr, this))
            hazards.push_back(hazard);
}

float Entity::GetHazardValueOfKind(int kind) const
{
    // Rounding decides whether a hazard counts, but the unrounded strength is returned: 0.4 rounds
    // to 0 and is passed over, while 0.6 rounds to 1 and comes back as 0.6.
    // GetHazardSourceStrength would return 1 for the latter.
    for (const Hazard* hazard : hazards)
        if (hazard && hazard->GetSourceType() == kind && std::lround(hazard->GetSourceStrength()) > 0)
            return hazard->GetSourceStrength();
    return 0.0f;
}

int Entity::GetHazardSourceStrength(int damageType) const
{
    for (const Hazard* hazard : hazards)
        if (hazard && hazard->GetSourceType() == damageType)
            if (const long strength = std::lround(hazard->GetSourceStrength()); strength > 0)
                return int(strength);
    return 0;
}

bool Entity::IsFlammable() const
{
    return std::any_of(hazards.begin(), hazards.end(), [](const Hazard* h) { return h && h->flammable; });
}

bool Entity::AnyHazardActive() const
{
    return std::any_of(hazards.begin(), hazards.end(), [](const Hazard* h) { return h && h->IsActive(); });
}

void Entity::Relocate(const WorldPos2& p, bool flag)
{
    (void)flag;
    // A level that is out of range or fake leaves the entity where it is, without any report to
    // the caller.
    if (p.cell < 0 || !g_world || p.cell >= g_world->LevelCount() || g_world->IsFakeLevel(p.cell))
        return;
    WorldPos2 place = p;
    // Free cells are searched only on a generated level; on any other the requested position is
    // used unchanged. If the search finds nothing, the normalised position is used even though it
    // may be occupied.
    if (g_world->IsLevelGenerated(p.cell))
    {
        place.Normalize();
        const int rings = g_gameData ? g_gameData->GridCellsPerLevelX : 0;
        WorldPos2 free;
        if (g_game &&
            g_game->FindValidPosition(place, rings, free, this, false, false, false, CollisionMask::Teleport))
            place = free;
    }
    SetPosition(place);
    // The destination moves along because CanSee prefers it to the position; a stale one would
    // have sight lines drawn to the place the entity has left.
    SetDestination(place);
}

void Entity::TeleportNear(const WorldPos2& target)
{
    WorldPos2 place = target;
    if (g_world && g_world->IsLevelGenerated(target.cell))
    {
        WorldPos2 centre = target;
        centre.Normalize();
        WorldPos2 free;
        // This narrow search, with collision mask 0, only proposes a place. Relocate then runs its
        // own search with the Teleport mask and may shift the entity again.
        if (g_game &&
            g_game->FindValidPosition(centre, kTeleportNearRings, free, this, false, false, false, 0))
            place = free;
    }
    Relocate(place, true);
}

void Entity::Spread(float fadeInSeconds, float growInSeconds, float moveInSeconds)
{
    if (!g_game || !g_spawnSystem || !GetEntry())
        return;
    Vec2 direction(g_random ? 2.0f * g_random->Float(0) - 1.0f : 0.0f,
                   g_random ? 2.0f * g_random->Float(0) - 1.0f : 0.0f);
    direction.Normalize();
    const float step = g_gameData ? g_gameData->GridSize : 0.0f;
    WorldPos2 place = position;
    place.x += direction.x * step;
    place.y += direction.y * step;
    place.Normalize();
    if (g_gameData && g_gameData->UseCollision && g_worldGrid.cellWidth > 0.0f && g_worldGrid.cellHeight > 0.0f)
    {
        const Vec2 snapped = WorldToCell(Vec2(place.x, place.y), true, true);
        place.x = snapped.x;
        place.y = snapped.y;
        place.Normalize();
    }
    // Only this one direction is tried; if the cell is taken, nothing spreads and the caller has
    // to try again later.
    if (!g_game->IsPositionFree(place, this, CollisionMask::Liquid, false, this))
        return;
    // A copy that is to walk starts on top of the original and moves out to the checked place;
    // otherwise it is created there directly.
    Entity* copy = g_spawnSystem->CreateEntity(moveInSeconds > 0.0f ? position : place, facing, GetEntry());
    if (!copy)
        return;
    copy->facing = NormalizeAngle180(facing);
    // Fade, growth and walk use separate event types, so they can run at the same time on one
    // copy.
    if (fadeInSeconds > 0.0f)
        copy->FadeIn(fadeInSeconds);
    if (growInSeconds > 0.0f)
        copy->GrowIn(growInSeconds);
    if (moveInSeconds > 0.0f)
        copy->MoveTo(place, moveInSeconds);
}

bool Entity::CanSee(const Entity* viewer, const Entity* target)
{
    if (!viewer || !target)
        return false;
    if (viewer == target)
        return true;
    const float grid = g_gameData ? g_gameData->GridSize : 0.0f;
    // Measured between the edges, not the centres. With a grid size of 2, centres 5 apart and
    // radii of 1 each, the gap of 3 is below 4 and the target is seen. This comes before the line
    // test, so at such range a wall between them does not matter.
    if (WorldPos2::Distance(viewer->position, target->position) - viewer->radius - target->radius < 2.0f * grid)
        return true;
    if (g_gameData && g_gameData->CanAlwaysSeeInSameLevel && viewer->position.cell == target->position.cell)
        return true;
    // Between where both are heading; an entity never given a destination stands where it is.
    const WorldPos2& from = target->gridPosition.cell >= 0 ? target->gridPosition : target->position;
    const WorldPos2& to = viewer->gridPosition.cell >= 0 ? viewer->gridPosition : viewer->position;
    return !g_game || !g_game->IsLineBlocked(from, to, CollisionMask::Sight, viewer, target);
}

int Entity::GetRelativeDirection(const Entity* other) const
{
    if (!other)
        return 0;
    const Vec2 d = WorldPos2::Difference(position, other->position);
    // In this angle 90 means straight ahead, which is why the sector below is counted down from
    // 90.
    const float angle = NormalizeAngle180(Vec3::ToAngles(Vec3(d.x, d.y, 0.0f)).x - facing);
    const int sector = int(std::lround((90.0f - angle) / 45.0f));
    // The remainder of a negative number is negative in C++, so 8 is added and the remainder taken
    // again. An angle of 180 gives (90 - 180) / 45 = -2, which becomes 6, to the left; -180 gives
    // 6 directly.
    return ((sector % 8) + 8) % 8;
}

float Entity::GetAnimationMarkerTime(const std::string& animationName, const std::string& markerName) const
{
    const ModelAnimation* animation = GetAnimationByName(animationName);
    if (!animation)
        return 0.0f;
    float fps = animation->m_fps;
    // An animation tied to attack or skill speed is stretched to last as long as the stat says, so
    // its marker shifts too. The stat is scaled by 0.001: 1500 becomes a duration of 1.5. Attack
    // speed wins if both flags are set.
    if (animation->m_matchAttackSpeed)
        fps = animation->GetSpeedForDuration(float(GetStat(CharacterStat::AttackSpeed)) * 0.001f);
    else if (animation->m_matchSkillSpeed)
        fps = animation->GetSpeedForDuration(float(GetStat(CharacterStat::SkillSpeed)) * 0.001f);
    return animation->GetEventTime(markerName, fps);
}

void Entity::PlaySound(const std::string& soundName, float range, float volume) const
{
    if (g_serverHost)
        g_serverHost->QueueSoundEvent(soundName, entityId, position, range, volume, false);
}

bool Entity::CanRespawn() const
{
    // An entity without an entry has no key to forbid it and may respawn.
    return !GetEntry() || GetInt("DontRespawn") == 0;
}

Entity* Entity::GetCovenantLeaderEntity() const
{
    const Covenant* covenant = GetCovenant();
    return covenant ? covenant->GetLeader() : nullptr;
}

int Entity::GetCovenantDefinitionValue() const
{
    const Covenant* covenant = GetCovenant();
    const DatabaseEntry* definition = covenant ? covenant->GetDefinitionEntry() : nullptr;
    // The database id of the definition entry; -1 stands for no covenant or no definition.
    return definition ? definition->Id() : -1;
}

void Entity::DeleteEntitiesInList(std::vector<SafePointer>& list)
{
    std::vector<SafePointer> taken;
    // The list is emptied before the first deletion, so code that runs while an entity is
    // destroyed can edit the caller's list without disturbing this loop.
    taken.swap(list);
    for (SafePointer& cell : taken)
    {
        Entity* entity = cell.GetAs<Entity>();
        if (!entity)
            continue;
        // No slot may keep pointing at a deleted entity.
        if (g_game)
            g_game->RemoveEntity(entity);
        delete entity;
    }
}

void Entity::RemoveFromList(std::vector<SafePointer>& list, const Entity* entity)
{
    // The pointer is only compared, not followed. Just the first match is erased, so a duplicate
    // would remain.
    const auto found =
        std::find_if(list.begin(), list.end(), [entity](const SafePointer& cell) { return cell.Get() == entity; });
    if (found != list.end())
        list.erase(found);
}

void Entity::PostEventAfter(Event* event, float delay)
{
    if (g_game && event)
        g_game->PostEvent(event, this, delay);
}

void Entity::GetAttachPointTransform(const std::string& attachPointName, WorldPos3& out, Matrix3& rotation) const
{
    // Set first so that every early way out leaves a usable place. The rotation is not written
    // without a model, so the caller should pass one that already holds a sensible value.
    out = WorldPos3(position.cell, Vec3(position.x, position.y, 0.0f));
    const ModelResource* model = GetModelResource();
    if (!model)
        return;
    rotation = Matrix3::FromYaw(facing);
    const int point = model->FindAttachPoint(attachPointName);
    // While blending, the pose follows the animation that is coming in.
    const int animation = currentAnimation;
    // Played backwards, the time counts from the end: with 30 frames and a time of 10 the pose is
    // that of frame 20.
    const float frame = animationBackwards ? float(animationFrames) - animationTime : animationTime;
    model->GetAnimatedTagTransform(out, rotation, point, animation, frame, GetScale(), previousAnimation,
                                   previousAnimationTime);
}

ProjectileFactory g_projectileFactory = nullptr;

Entity* FireProjectile(const ProjectileLaunch& launch)
{
    DatabaseEntry* entry = g_database ? g_database->FindEntry(launch.entryName) : nullptr;
    // Checking the type here means the factory is handed nothing but Projectile entries, even if
    // the name belongs to an entry of another kind.
    if (!entry || DatabaseEntry::GetTypeId(entry) != definitionkeys::EntryTypeIndex("Projectile"))
        return nullptr;
    return g_projectileFactory ? g_projectileFactory(entry, launch) : nullptr;
}
