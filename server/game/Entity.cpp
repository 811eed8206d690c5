/*
 * Gives every server entity its base behaviour: settings read from its database entry, damage and
 * healing, use, attachment to a parent, the network record, and removal. Work spread over time
 * runs through events: a fade, scale or move handler does one step and posts itself again until
 * the target is reached, and removal is a posted "delete" event whose handler frees the entity.
 * Whether an entity is fading or about to go is therefore read from the game's pending events, not
 * from a member. BindEventHandlers needs the class registry and the event system to exist, and
 * without it none of these events reach their handlers. Many of the remaining methods are neutral
 * answers or empty hooks, which the damage, network and delete paths here call and more specific
 * entities can replace.
 */
#include "server/game/Entity.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "content/ModelResource.h"
#include "core/ClassRegistry.h"
#include "core/ColorTable.h"
#include "core/DebugSystem.h"
#include "core/EnumNames.h"
#include "core/Event.h"
#include "core/EventSystem.h"
#include "core/LogSystem.h"
#include "core/MessageBuffer.h"
#include "core/Random.h"
#include "core/ResetKeepingStorage.h"
#include "core/ScratchVector.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "core/WorldLayout.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/RandomTimer.h"
#include "gamedata/StatusEffectBase.h"
#include "net/EntityRecord.h"
#include "server/Game.h"
#include "server/ServerHost.h"
#include "server/covenants/Covenant.h"
#include "server/entities/Hazard.h"
#include "server/entities/Sentient.h"
#include "server/entities/Skill.h"
#include "server/game/EntityOccupancy.h"
#include "server/player/Player.h"

#include <algorithm>
#include <cmath>

namespace
{
// Facing of each compass direction, North first.
constexpr float kDirectionAngles[8] = {45.0f, 0.0f, -45.0f, -90.0f, -135.0f, 180.0f, 135.0f, 90.0f};

struct CollisionMaskName
{
    const char* name;
    int mask;
};
// ReadCollisionMask compares these names without regard to case; a mask that is not listed cannot
// be chosen from a database entry.
constexpr CollisionMaskName kCollisionMasks[] = {
    {"Normal", CollisionMask::Normal}, {"Player", CollisionMask::Player}, {"Teleport", CollisionMask::Teleport},
    {"Sight", CollisionMask::Sight},   {"Liquid", CollisionMask::Liquid}, {"Spider", CollisionMask::Spider},
    {"Ghost", CollisionMask::Ghost}};

// An integer key counts as set when it is anything but 0; an absent one reads as 0 and so as
// false.
bool Flag(const DatabaseEntry* entry, const char* key)
{
    return DatabaseEntry::GetInt(entry, key, 0, true) != 0;
}

// Without a random source each draw is 0, which makes PickOne take the first name.
float Draw()
{
    return g_random ? g_random->Float(0) : 0.0f;
}

// An element of the list picked with one draw; the last when the product rounds up to the count.
const std::string& PickOne(const std::vector<std::string>& names)
{
    // names must not be empty, since n - 1 would wrap around; ReadDatabase checks that before the
    // call. With 3 names a draw of 0.5 gives 1.5, so index 1 is taken.
    const std::size_t n = names.size();
    std::size_t i = std::size_t(std::floor(Draw() * float(n)));
    return names[std::min(i, n - 1)];
}

// Carries out the "delete" event. BeforeDelete and the hazards come first, while the entity is
// still whole and known to the game; then the game lets go of it, and only then is the memory
// freed. The entity must not be touched after this handler.
void OnDelete(Listener* listener, Event* event)
{
    (void)event;
    Entity* entity = static_cast<Entity*>(listener);
    entity->BeforeDelete();
    for (Hazard* hazard : entity->hazards)
        if (hazard && hazard->Definition())
            hazard->OnOwnerDeleted(*entity);
    if (g_game)
    {
        g_game->ReleaseUsersOf(entity);
        g_game->RemoveEntity(entity);
    }
    delete entity;
}

// Does not remove at once: it starts the usual fade and lets ScheduleDelete post the deletion for
// its end.
void OnFadeRemove(Listener* listener, Event* event)
{
    (void)event;
    static_cast<Entity*>(listener)->ScheduleDelete(Entity::kFadeRemoveDelay);
}

// One step of a fade or a scale: value moves by the step until it reaches the target; the event
// is posted again for the next step.
void StepTowards(Entity* entity, float& value, Event* event, const char* typeName, float interval, bool clamp)
{
    // Reads must keep the order in which the parameters are written: target, then step.
    const float target = event->parameters.ReadFloat();
    const float step = event->parameters.ReadFloat();
    const float next = value + step;
    // The sign of the step tells which side the target is approached from. Opacity 0.25 with
    // target 0 and step -0.1 goes to 0.15, then 0.05; the next value would be -0.05, so it is set
    // to exactly 0 and no further event is posted, which ends the chain.
    if ((step < 0.0f && next <= target) || (step > 0.0f && next >= target))
    {
        value = target;
        return;
    }
    Event* again = Game::NewEvent(typeName);
    if (again && g_game)
    {
        again->parameters.WriteFloat(target);
        again->parameters.WriteFloat(step);
        g_game->PostEvent(again, entity, interval);
    }
    // Opacity is held within 0..1, while a scale may go beyond 1 and is left as computed.
    value = clamp ? std::clamp(next, 0.0f, 1.0f) : next;
}

void OnFadeTo(Listener* listener, Event* event)
{
    Entity* entity = static_cast<Entity*>(listener);
    StepTowards(entity, entity->opacity, event, "fadeTo", Entity::kFadeInterval, true);
}

void OnScaleTo(Listener* listener, Event* event)
{
    Entity* entity = static_cast<Entity*>(listener);
    StepTowards(entity, entity->scale, event, "scaleTo", Entity::kScaleInterval, false);
}

void PostMoveStep(Entity* entity, const WorldPos2& target, float step)
{
    Event* event = Game::NewEvent("moveTo");
    if (!event || !g_game)
        return;
    // OnMoveTo reads these back as one WorldPos2 followed by the step, so the order of cell, x, y
    // and step has to match.
    event->parameters.WriteInt(target.cell);
    event->parameters.WriteFloat(target.x);
    event->parameters.WriteFloat(target.y);
    event->parameters.WriteFloat(step);
    g_game->PostEvent(event, entity, Entity::kMoveInterval);
}

void OnMoveTo(Listener* listener, Event* event)
{
    Entity* entity = static_cast<Entity*>(listener);
    const WorldPos2 target = event->parameters.ReadWorldPos2();
    const float step = event->parameters.ReadFloat();
    Vec2 way = WorldPos2::Difference(entity->position, target);
    WorldPos2 next = target;
    // Normalize turns way into a unit vector and returns the distance that was left. With 1.2 left
    // and a step of 0.5 the entity moves 0.5 twice; then 0.2 is no more than a step, so it lands
    // exactly on the target and nothing is posted again.
    const float left = way.Normalize();
    if (left > step)
    {
        next = entity->position;
        next.x += way.x * step;
        next.y += way.y * step;
        next.Normalize();
        PostMoveStep(entity, target, step);
    }
    // Goes through SetPosition rather than writing the member, so that the level index follows
    // each step.
    entity->SetPosition(next);
}

void OnSpread(Listener* listener, Event* event)
{
    const float fadeIn = event->parameters.ReadFloat();
    const float growIn = event->parameters.ReadFloat();
    const float moveIn = event->parameters.ReadFloat();
    static_cast<Entity*>(listener)->Spread(fadeIn, growIn, moveIn);
}

void OnTriggerEvent(Listener* listener, Event* event)
{
    (void)event;
    Entity* entity = static_cast<Entity*>(listener);
    // The event carries no activator, so the nearest player stands in for one. At equal distance
    // the earlier player in the list is kept, and without players OnTrigger gets null.
    Player* closest = nullptr;
    float best = 0.0f;
    if (g_game)
        for (Player* player : g_game->players)
        {
            if (!player)
                continue;
            const float d = WorldPos2::Distance(player->position, entity->position);
            if (!closest || d < best)
            {
                closest = player;
                best = d;
            }
        }
    entity->OnTrigger(closest, "TriggeredByEvent");
}
} // namespace

ClassInfo* FindServerClass(const char* name)
{
    return g_classRegistry ? g_classRegistry->Find(name) : nullptr;
}

Entity::Entity() = default;

// Frees what the entity owns and cuts its ties. It leaves its parent's list before its own
// children are deleted, and ends the use of its status effect while the definition is still at
// hand. BeforeDelete is not called from here, only from the "delete" handler.
Entity::~Entity()
{
    ReleaseModel();
    Detach();
    DeleteChildren();
    // Users in the same cell would otherwise keep an effect whose object is gone. Toggle reads
    // useStatusEffect, so the member is cleared only after the loop.
    if (useStatusEffect && g_game)
    {
        for (const EntitySlot& slot : g_game->entities)
        {
            Entity* other = slot.entity;
            // Within a destructor this runs Entity's own Toggle, even if a derived class has
            // another.
            if (other && other != this && other->position.cell == position.cell && other->IsInteractingWith(this))
                Toggle(other);
        }
        useStatusEffect = nullptr;
    }
    // The skill and the hazards were created for this entity alone in ReadDatabase and
    // ReadHazards, so they are deleted with it.
    delete useSkill;
    useSkill = nullptr;
    for (Hazard* hazard : hazards)
        delete hazard;
    hazards.clear();
    owner = nullptr;
    children.clear();
    // Events still queued for this entity are dropped when they fall due (their target reads none).
}

ClassInfo* Entity::GetClassInfo() const
{
    return FindServerClass(kClassName);
}

// The handlers cast their listener to Entity without a check, which is why they are bound on the
// class record of Entity. An event name the event system does not know is passed over, and that
// event then has no handler here.
void Entity::BindEventHandlers()
{
    ClassInfo* record = FindServerClass(kClassName);
    if (!record || !g_eventSystem)
        return;
    const std::pair<const char*, EventHandler> handlers[] = {
        {"delete", OnDelete},   {"fadeRemove", OnFadeRemove}, {"fadeTo", OnFadeTo},          {"scaleTo", OnScaleTo},
        {"moveTo", OnMoveTo},   {"spread", OnSpread},         {"trigger", OnTriggerEvent}};
    for (const auto& [name, handler] : handlers)
        if (const Event* type = g_eventSystem->FindEvent(name))
            record->AddEventHandler(type, handler);
}

// An index outside 0..7 gives 0, the same facing as index 1, so a caller cannot tell the two
// apart.
float Entity::DirectionFacing(int direction)
{
    return direction >= 0 && direction < 8 ? kDirectionAngles[direction] : 0.0f;
}

void Entity::SetCollisionMask(const std::string& name, Entity* entity)
{
    if (entity)
        ReadCollisionMask(name, entity->collisionMask);
}

// mask keeps its value when the name is empty or unknown; only the unknown name is reported. The
// caller's mask thus serves as the default.
void Entity::ReadCollisionMask(const std::string& name, int& mask)
{
    if (name.empty())
        return;
    for (const CollisionMaskName& known : kCollisionMasks)
        if (CompareNoCase(name, known.name) == 0)
        {
            mask = known.mask;
            return;
        }
    PrintError(FormatString("Unknown collision mask %s", name.c_str()));
}

// Applies the entry's keys to the entity. Some members are overwritten on every read, with 0 or
// false for an absent key; others, noted below, change only when their key is present, so that
// values set earlier survive.
void Entity::ReadDatabase(DatabaseEntry* entry)
{
    if (!entry)
        return;
    // A fixed model is not replaced by the entry's. Otherwise a RandomModelName list takes
    // precedence, and ModelName is read only when that list is empty.
    if (!modelFixed)
    {
        std::vector<std::string> models;
        DatabaseEntry::GetStrings(entry, "RandomModelName", models, true, false);
        SetModel(models.empty() ? DatabaseEntry::GetString(entry, "ModelName") : PickOne(models));
    }
    const std::string direction = DatabaseEntry::GetString(entry, "InitDirection");
    if (!direction.empty())
    {
        const int d = DirectionFromName(direction);
        facing = DirectionFacing(d);
    }
    // 0 stands for an absent key here, so an entry cannot set a scale of 0 and the current scale
    // stays.
    if (const float s = DatabaseEntry::GetFloat(entry, "Scale", 0.0f); s != 0.0f)
        scale = s;
    const std::string effect = DatabaseEntry::GetString(entry, "UseStatusEffect");
    useStatusEffect = effect.empty() || !g_database ? nullptr : g_database->FindEntry(effect);
    useSoundName = DatabaseEntry::GetString(entry, "UseSoundName");
    // Frees the skill of an earlier read, so reading an entry again does not leak it.
    delete useSkill;
    useSkill = nullptr;
    const std::string skillName = DatabaseEntry::GetString(entry, "UseSkill");
    if (SkillDefinition* skill = skillName.empty() || !g_gameData ? nullptr : g_gameData->FindSkill(skillName))
    {
        useSkill = new Skill(skill);
        useSkill->Init();
    }
    disappearAfterUse = Flag(entry, "DisappearAfterUse");
    disappearAfterPlayerUse = Flag(entry, "DisappearAfterPlayerUse");
    disappearOnDeath = Flag(entry, "DisappearOnDeath");
    radius = DatabaseEntry::GetFloat(entry, "Radius", 0.0f);
    NoteOccupancyChange(*this);
    solidType = SolidTypeFromName(DatabaseEntry::GetString(entry, "SolidType"));
    solid = Flag(entry, "Solid");
    ReadCollisionMask(DatabaseEntry::GetString(entry, "CollisionMask"), collisionMask);
    const std::string light = DatabaseEntry::GetString(entry, "LightColor");
    if (!light.empty())
    {
        // Starts from the current colour, so whatever FindColor does not write stays as it was.
        Color color(lightColor[0], lightColor[1], lightColor[2]);
        FindColor(color, light);
        lightColor[0] = color.r;
        lightColor[1] = color.g;
        lightColor[2] = color.b;
    }
    lightFalloff = DatabaseEntry::GetFloat(entry, "LightFalloff", 0.0f);
    blocksSight = Flag(entry, "BlocksSight");
    // These flags are only ever switched on: an entry without the key leaves them as they were.
    // The same holds for mayMove and dontSave below, unlike solid or blocksSight, which follow the
    // entry each time.
    if (Flag(entry, "Hidden"))
        flags |= kFlagHidden;
    if (Flag(entry, "HideModel"))
        flags |= kFlagHideModel;
    if (Flag(entry, "CantBeFullyKilled"))
        flags |= kFlagCantBeFullyKilled;
    if (Flag(entry, "HoldPosition"))
        mayMove = false;
    if (Flag(entry, "DontSave"))
        dontSave = true;
    ReadHazards(entry);
    if (Flag(entry, "TakeNoDamage"))
        flags |= kFlagTakeNoDamage;
    // Posts the end of a limited life right away. Such an entity has a "delete" event waiting for
    // all its life, and IsDeletePending must not take that for being on its way out.
    if (const float life = DatabaseEntry::GetFloat(entry, "MaxLife", 0.0f); life > 0.0f && g_game)
        g_game->PostDelete(this, life);
    lightOffset[2] = DatabaseEntry::GetFloat(entry, "LightHeight", 0.0f);
    cantPurge = Flag(entry, "CantPurge");
    neverSendAcrossNetwork = Flag(entry, "NeverSendAcrossNetwork");
}

// Adds one hazard for each name that Hazard::Create turns into one; the entity owns them from then
// on.
void Entity::ReadHazards(DatabaseEntry* entry)
{
    std::vector<std::string> names;
    DatabaseEntry::GetStrings(entry, "Hazard", names, true, false);
    for (const std::string& name : names)
        if (Hazard* hazard = Hazard::Create(g_database ? g_database->FindEntry(name) : nullptr, this))
            hazards.push_back(hazard);
}

void Entity::SetPosition(const WorldPos2& p)
{
    // Must come before the base call: the index needs the old position to find the entity, and the
    // base call overwrites it.
    if (g_game)
        g_game->MoveEntityInLevelIndex(this, position, p);
    EntityBase::SetPosition(p);
}

// The base entity has no stats of its own. Its covenant answers for it, and without a covenant
// each stat is 0, so TakeDamage finds no shields.
int Entity::GetStat(int stat) const
{
    const Covenant* covenant = GetCovenant();
    return covenant ? covenant->GetEntityStat(stat, this) : 0;
}

GameBase* Entity::GetGame() const
{
    return g_game;
}

void Entity::Update(float elapsed)
{
    EntityBase::Update(elapsed);
    auxInt = 0; // damage taken this tick
    for (Hazard* hazard : hazards)
        if (hazard)
            hazard->Update(*this, elapsed);
}

// Draws the maximum health from the entry's range times the level's monster level and starts the
// entity at full health. With a range of 10 to 15 and monster level 4 it lies between 40 and 60,
// rounded up; without a random source it is 40. If either key is not above 0, health stays
// untouched.
void Entity::SetupForLevel(int level)
{
    const float minimum = GetFloat("MinHealthPerLevel");
    const float maximum = GetFloat("MaxHealthPerLevel");
    if (minimum <= 0.0f || maximum <= 0.0f)
        return;
    const float m = float(g_game ? g_game->GetLevelMonsterLevel(level) : 1);
    const float drawn = g_random ? g_random->Lerp(m * minimum, m * maximum, 0) : m * minimum;
    maxHealth = int(std::ceil(drawn));
    health = maxHealth;
}

void Entity::SetObjectLevel(int value)
{
    objectLevel = value;
}

bool Entity::CanStandAt(const WorldPos2& p) const
{
    (void)p;
    return false;
}

bool Entity::SpareQuery() const
{
    return true;
}

// Adds nothing, so the record of a plain entity carries no status effects.
void Entity::CollectReplicatedEffects(std::vector<StatusEffectBase*>& out) const
{
    (void)out;
}

void Entity::WriteNet(MessageBuffer& buffer, Player* receiver)
{
    WriteNetRecord(this, buffer, false, receiver);
}

void Entity::FillNetRecord(EntityRecordFields& f, bool baselineMode, const Player* receiver) const
{
    // A player's record of itself leaves out position, destination and facing: the cells go out as
    // -1 and the numbers as 0. Each field added here that depends on those needs the same test.
    const bool own = receiver && static_cast<const Entity*>(receiver) == this;
    f.entryId = GetEntry() ? GetEntry()->Id() : -1;
    f.flags = flags;
    f.solid = solid;
    f.covenantIndex = GetCovenantIndex();
    f.positionCell = own ? -1 : position.cell;
    f.positionX = own ? 0.0f : position.x;
    f.positionY = own ? 0.0f : position.y;
    f.destinationCell = own ? -1 : gridPosition.cell;
    f.destinationX = own ? 0.0f : gridPosition.x;
    f.destinationY = own ? 0.0f : gridPosition.y;
    f.parentNumber = parentEntity;
    f.parentTag = parentAttachPoint;
    for (int i = 0; i < 3; ++i)
        f.lightColor[i] = lightColor[i];
    f.lightFalloff = lightFalloff;
    f.lightType = lightType;
    for (int i = 0; i < 3; ++i)
        f.lightOffset[i] = lightOffset[i];
    f.model = model.Index();
    f.health = GetHealth();
    f.maxHealth = GetMaxHealth();
    // In a baseline an entity without an animation is written as animation 0 on repeat; in other
    // records the negative index goes out as it is.
    const bool idle = baselineMode && currentAnimation < 0;
    f.animation = idle ? 0 : currentAnimation;
    f.animationMode = idle ? kLoopRepeat : animationLoopMode;
    f.animationCounter = animationStartCount;
    f.facing = own ? 0.0f : facing;
    f.scale = GetScale();
    f.opacity = GetOpacity();
    f.surfaceVisibility = stateBits;
    f.easyToFind = stateFlag;
    ScratchVector<StatusEffectBase*> effects;
    CollectReplicatedEffects(effects.Items());
    f.statusEffects.clear();
    for (const StatusEffectBase* effect : effects)
    {
        if (!effect)
            continue;
        ReplicatedStatusEffect e;
        e.entryId = effect->GetEntry() ? effect->GetEntry()->Id() : -1;
        e.level = effect->Level;
        // Rounded up, so 2.1 seconds are sent as 3 and an effect with any time left is never sent
        // as 0.
        e.secondsLeft = int(std::ceil(effect->GetTimeLeft()));
        f.statusEffects.push_back(e);
    }
}

void Entity::WriteNetRecord(const Entity* entity, MessageBuffer& buffer, bool baselineMode, const Player* receiver)
{
    if (!entity)
        return;
    // Kept from record to record (every entity, every tick), with the lists' storage.
    thread_local EntityRecordFields fields;
    // The fields object is shared by all records of a thread. Without the reset, a field that
    // FillNetRecord does not set would carry over from the entity written before.
    ResetKeepingStorage(fields, &EntityRecordFields::surfaceVisibility, &EntityRecordFields::statusEffects,
                        &EntityRecordFields::quests, &EntityRecordFields::displayName);
    entity->FillNetRecord(fields, baselineMode, receiver);
    const bool own = receiver && static_cast<const Entity*>(receiver) == entity;
    WriteEntityRecordBase(buffer, fields, !own && !entity->CanTurn());
}

// The entity's own detailObject wins over notDetailObject, which only overrules the model. As the
// model counts only once loaded, the answer can change from false to true during the entity's
// life.
bool Entity::IsDetailObject() const
{
    if (detailObject)
        return true;
    const ModelResource* resource = GetModelResource(); // none while the model is not loaded
    return resource && resource->m_detailModel && !notDetailObject;
}

void Entity::SpareHook(int value)
{
    (void)value;
}

// Takes a hit through its layers in order: shields, absorption, reduction, equipment, then health.
// Each layer gets only what the one before let through, and lastHitLayer notes how far the hit
// came: 0 for no layer, 1 for shields, 3 for health. The result is the damage after all layers,
// not the health lost: with 20 health left, a hit of 50 that nothing lessens returns 50.
int Entity::TakeDamage(int amount, Entity* attacker, int kind, int hitKind, int extra1, int extra2, int extra3,
                       int extra4, bool damageEquipment, bool ignoreShields)
{
    (void)kind;
    (void)hitKind;
    (void)extra1;
    (void)extra2;
    (void)extra3;
    (void)extra4;
    lastHitLayer = 0;
    if (amount < 1)
        return 0;
    if (IsDead())
        return health;
    if (flags & kFlagTakeNoDamage)
        return 0;
    if (!ignoreShields)
    {
        const int shields = GetStat(CharacterStat::Shields);
        if (shields > 0)
        {
            lastHitLayer = 1;
            // A hit of 30 on 10 shields empties them and passes on 20; on 50 shields it leaves 20
            // and passes on 0. Shields equal to the hit take the other branch and both end at 0.
            if (shields > amount)
            {
                SetStat(CharacterStat::Shields, shields - amount);
                amount = 0;
            }
            else
            {
                SetStat(CharacterStat::Shields, 0);
                amount -= shields;
            }
        }
        amount = AbsorbDamage(amount);
    }
    int dealt = ReduceDamage(amount);
    if (damageEquipment)
        dealt = DamageEquipment(dealt);
    if (dealt <= 0)
        return dealt;
    int newHealth = std::max(health - dealt, 0);
    // A 4 can only have been set by one of the steps above, since the method starts by writing 0,
    // and it is kept.
    if (lastHitLayer != 4)
        lastHitLayer = 3;
    // A blow that would kill refills the health instead, so the death branch below is not entered.
    if ((flags & kFlagKeepFullHealth) && newHealth < 1)
    {
        newHealth = maxHealth;
        if (g_debugSystem)
            g_debugSystem->Beep();
    }
    // Health stops at 1 instead of 0: 5 health and a hit of 20 leave 1. An entity with no maximum
    // health is left out, as it has no health to keep.
    if ((flags & kFlagCantBeFullyKilled) && newHealth < 1 && maxHealth > 0)
        newHealth = 1;
    SetHealth(newHealth);
    // Asked after SetHealth, so it judges the new health. The same test near the top stops later
    // hits on a dead entity, so this branch does not run again for them.
    if (IsDead())
    {
        for (Hazard* hazard : hazards)
            if (hazard)
                hazard->OnOwnerDied(*this, attacker);
        if (disappearOnDeath)
            ScheduleDelete(kDisappearDelay);
        ShowDeathEffect();
    }
    return dealt;
}

void Entity::ShowDeathEffect()
{
    if (g_game)
        g_game->SpawnDeathEffect(this, HasFancyDeath());
}

// Returns the health really gained: at 90 of 100 an amount of 25 reaches 115, 15 too many, so 10
// is returned. The dead cannot be healed this way, so healing never revives.
int Entity::Heal(int amount, Entity* source, bool showText)
{
    (void)source;
    if (IsDead())
        return 0;
    int h = std::max(health + amount, 0);
    int healed = amount;
    if (h > maxHealth)
    {
        healed = amount - (h - maxHealth);
        h = maxHealth;
    }
    SetHealth(h);
    const float onScreen = g_gameData ? g_gameData->OnScreenDistance : 0.0f;
    // The text is built only when something was gained and a player is near enough to see it.
    if (showText && healed > 0 && g_game && g_game->HasPlayerInRange(position, onScreen))
        g_game->SendToPlayersInRange(FormatString("dmg %d +%d", entityId, amount), position, onScreen, nullptr);
    return healed;
}

void Entity::OnDamaged(Entity* attacker, int amount, int kind)
{
    for (Hazard* hazard : hazards)
        if (hazard)
            hazard->OnOwnerDamaged(*this, attacker, amount, kind);
}

// False only when the entity both takes no damage and has a maximum health of 1. One with
// TakeNoDamage and 50 health still counts as damageable, although TakeDamage returns 0 for it and
// IsAttackable refuses it.
bool Entity::IsDamageable() const
{
    return !((flags & kFlagTakeNoDamage) && maxHealth == 1);
}

bool Entity::IsAttackable() const
{
    constexpr uint32_t kFlagDead = 0x10u;
    // Both the health and the dead flag are tested, so either one is enough to rule the entity
    // out. An entity on its way out is no target either, even with health left.
    return maxHealth > 0 && health > 0 && !(flags & (kFlagDead | kFlagTakeNoDamage)) && !IsDeletePending() &&
           IsDamageable() && CanBeHurt();
}

// The entity keeps only an index, so the covenant is looked up at each call, and the result is
// null without a game.
Covenant* Entity::GetCovenant() const
{
    return g_game ? g_game->GetCovenantAt(covenantIndex) : nullptr;
}

void Entity::OnAttackedBy(Entity* attacker)
{
    (void)attacker;
}

// A plain entity carries no status effects: it accepts none, reports none, and the two methods
// that add them do nothing.
bool Entity::CanReceiveEffect(DatabaseEntry* effect, Entity* source) const
{
    (void)effect;
    (void)source;
    return false;
}

bool Entity::HasStatusEffectType(int type) const
{
    (void)type;
    return false;
}

void Entity::AddStatusEffectByName(const std::string& name, Entity* source, int level, int effectFlags)
{
    (void)name;
    (void)source;
    (void)level;
    (void)effectFlags;
}

void Entity::AddStatusEffect(DatabaseEntry* effect, Entity* source, int level, int effectFlags)
{
    (void)effect;
    (void)source;
    (void)level;
    (void)effectFlags;
}

void Entity::SendBehaviorEvent(int kind, int argument)
{
    (void)kind;
    (void)argument;
}

void Entity::TryUse(Entity* user)
{
    // Something with a maximum health can no longer be used once its health is gone. A maximum of
    // 0 means the object has no health at all, and it stays usable.
    if (maxHealth >= 1 && health <= 0)
        return;
    const Covenant* own = GetCovenant();
    const Covenant* theirs = user ? user->GetCovenant() : nullptr;
    // Refused only when both sides have a covenant and the user's is hostile to the owner's; if
    // either has none, the use goes through.
    if (own && theirs && theirs->IsHostileTo(own->index, false))
    {
        if (g_game)
        {
            std::string text;
            MakeTextKey(text, "CantUseEnemyCovenantObject", nullptr);
            g_game->SendMsgToPlayer(text, 5, PlayerCast<Player>(user), true);
        }
        return;
    }
    // Names this entity as the source of the effect, while Use passes none.
    if (useStatusEffect && user)
        user->AddStatusEffect(useStatusEffect, this, 1, 0);
}

void Entity::Use(Entity* user)
{
    // An object already on its way out gives nothing more, so one that disappears after use cannot
    // be used again while it fades.
    if (IsDeletePending())
        return;
    if (useStatusEffect && user)
        user->AddStatusEffect(useStatusEffect, nullptr, 1, 0);
    if (useSkill && user)
        useSkill->Use(nullptr, user, Skill::kStageFresh, true, nullptr);
    // With only disappearAfterPlayerUse set, the object stays when something other than a player
    // uses it. ScheduleDelete merely posts an event, so the entity is still intact for the sound
    // below.
    if (disappearAfterUse || (disappearAfterPlayerUse && PlayerCast<Player>(user)))
        ScheduleDelete(kDisappearDelay);
    if (user && !useSoundName.empty() && g_serverHost)
        g_serverHost->QueueSoundEvent(useSoundName, user->entityId, user->position, 0.0f, 0.0f, false);
}

// Ends a use by taking the object's status effect off the user again; only a sentient has effects
// to take off. The destructor relies on this as well.
void Entity::Toggle(Entity* user)
{
    if (!useStatusEffect || !user || !GetEntry())
        return;
    // An entry with either key set keeps its effect on the user when the use ends. GetEntry was
    // checked before, as both keys come from the entry.
    if (GetInt("ToggleUsableObject") != 0 || GetInt("DontStopUsing") != 0)
        return;
    if (Sentient* sentient = SentientCast<Sentient>(user))
        sentient->RemoveStatusEffectsFrom(useStatusEffect);
}

void Entity::RecordEntityState(int state, int value)
{
    (void)state;
    (void)value;
}

int Entity::AdjustByEffects(Entity* source, int amount, int unused)
{
    (void)source;
    (void)unused;
    return amount;
}

bool Entity::PassesEffectChecks() const
{
    return true;
}

void Entity::DumpInfo() const
{
    LogPrint(FormatString("Position %d %f %f\n", position.cell, double(position.x), double(position.y)));
    LogPrint(FormatString("Health %d/%d\n", health, maxHealth));
    LogPrint(FormatString("Model %s\n", modelName.c_str()));
    if (currentAnimation >= 0 && GetAnimationByIndex(currentAnimation))
        LogPrint(FormatString("Anim name: %s\n", currentAnimationName.c_str()));
}

void Entity::AddHatedBy(Sentient* sentient)
{
    (void)sentient;
}

void Entity::RemoveHatedBy(Sentient* sentient)
{
    (void)sentient;
}

void Entity::SetStat(int stat, int value)
{
    (void)stat;
    (void)value;
}

Entity* Entity::GetTarget() const
{
    return nullptr;
}

// Decides whether the client should hear of this entity at all: for its own sake when it is marked
// as always relevant, else for the sake of the parent it is attached to.
bool Entity::IsRelevantTo(const ServerClient* client, const Player* player) const
{
    const bool sameLevel = player && player->position.cell == position.cell;
    if (stateFlag) // always relevant
    {
        const bool starLanes = g_worldLayout && g_worldLayout->addStarLanes;
        // With star lanes the mark holds only for a player in the same cell; others fall through
        // to the tests below.
        if (!starLanes || sameLevel)
            return true;
    }
    if (IsAlwaysRelevant() && sameLevel)
        return true;
    // An attached entity is as relevant as its parent. The comparison with this keeps an entity
    // that names itself as parent from asking without end.
    if (const Entity* parent = GetParent(); parent && parent != this && client && g_serverHost)
        return g_serverHost->IsRelevant(parent, *client, player);
    return false;
}

void Entity::AddRelatedEntities(std::vector<Entity*>& out)
{
    (void)out;
}

bool Entity::IsAllyOf(const Entity* other) const
{
    (void)other;
    return false;
}

// Together with IsAllyOf this makes a plain entity hostile to everyone and allied with no one,
// whatever is passed, null included.
bool Entity::IsHostileTo(const Entity* other) const
{
    (void)other;
    return true;
}

void Entity::GetHitSoundName(int impactKind, std::string& out) const
{
    (void)impactKind;
    out.clear();
}

void Entity::GetHitEffectName(int hitKind, std::string& out) const
{
    (void)hitKind;
    out.clear();
}

void Entity::BuildDamageList(StatusEffectBase* effect, Entity* source, DamageList& out)
{
    (void)effect;
    (void)source;
    (void)out;
}

float Entity::GetHamstringChance() const
{
    return 0.0f;
}

// A plain entity has no home; a caller must check for cell -1 before using the result as a place.
WorldPos2 Entity::GetHomePosition() const
{
    return WorldPos2(-1, 0.0f, 0.0f);
}

void Entity::OnAttackEvent(Entity* target, bool flag)
{
    (void)target;
    (void)flag;
}

void Entity::OnHitTaken(Entity* attacker, int type)
{
    (void)attacker;
    (void)type;
}

void Entity::OnHitDodged(Entity* attacker, int a, int b)
{
    (void)attacker;
    (void)a;
    (void)b;
}

void Entity::RecordHighestDamage(int amount)
{
    (void)amount;
}

void Entity::OnNoticed(Sentient* by, int extra)
{
    (void)by;
    (void)extra;
}

int Entity::GetMusicIndex() const
{
    return 0;
}

void Entity::PickLock(Entity* user)
{
    (void)user;
}

bool Entity::IsZombie() const
{
    return false;
}

// 1 is the neutral factor, as in the durability multipliers further down: multiplying by it
// changes nothing.
float Entity::GetCovenantShare() const
{
    return 1.0f;
}

void Entity::NotifyCovenant(int notice)
{
    (void)notice;
}

void Entity::OnAdded(int argument)
{
    (void)argument;
    SetAttachmentOwners();
}

void Entity::OnRewarded(int reward)
{
    (void)reward;
}

bool Entity::IsTrap() const
{
    return false;
}

bool Entity::CanPurge() const
{
    return !stateFlag && !cantPurge; // stateFlag: always relevant
}

bool Entity::TakesKey() const
{
    return false;
}

void Entity::SetKey(const std::string& key)
{
    (void)key;
}

void Entity::OnTrigger(Entity* activator, const std::string& triggerName)
{
    (void)activator;
    (void)triggerName;
}

bool Entity::IsKillable() const
{
    return false;
}

bool Entity::CanBeCriticallyHit() const
{
    return false;
}

bool Entity::CanGetDeepWounds() const
{
    return false;
}

// An attached entity is not saved by itself, nor is one without an entry or a model name. An
// entity with a limited life is still saved while its end is merely waiting, since IsDeletePending
// is false then.
bool Entity::ShouldSave() const
{
    return !dontSave && parentEntity < 0 && !modelName.empty() && GetEntry() && !IsDeletePending();
}

// Nothing is written here and nothing is read in Load. An override of one needs the other to
// match, in the same order, or the reads after it go wrong.
void Entity::Save(MessageBuffer& buffer)
{
    (void)buffer;
}

void Entity::Load(int version, MessageBuffer& buffer)
{
    (void)version;
    (void)buffer;
}

int Entity::GetReplicatedKind() const
{
    return ReplicatedKind::OtherEntity;
}

bool Entity::IsInWorld() const
{
    return true;
}

bool Entity::CanBeEaten() const
{
    return false;
}

void Entity::SetOwnerEntity(Entity* ownerEntity)
{
    (void)ownerEntity;
}

Entity* Entity::GetOwnerEntity() const
{
    return nullptr;
}

bool Entity::IsRoaming() const
{
    return false;
}

float Entity::GetHitDurabilityMult() const
{
    return 1.0f;
}

float Entity::GetHitOtherDurabilityMult() const
{
    return 1.0f;
}

bool Entity::EquipItemFromEntry(DatabaseEntry* item, int a, int b, int c)
{
    (void)item;
    (void)a;
    (void)b;
    (void)c;
    return false;
}

bool Entity::IsBroken() const
{
    return false;
}

void Entity::OnNearbyLightningStrike() {}

int Entity::AddXp(int amount, int sourceKind, float factor)
{
    (void)amount;
    (void)sourceKind;
    (void)factor;
    return 0;
}

// The destructor asks this of the others in its cell, so only entities with an answer of their own
// are released there.
bool Entity::IsInteractingWith(const Entity* other) const
{
    (void)other;
    return false;
}

// This, DamageEquipment and ReduceDamage are the steps of TakeDamage. Here each hands the amount
// on unchanged, so a plain entity loses exactly what its shields let through.
int Entity::AbsorbDamage(int amount)
{
    return amount;
}

int Entity::DamageEquipment(int amount)
{
    return amount;
}

int Entity::ReduceDamage(int amount)
{
    return amount;
}

bool Entity::IsAlwaysRelevant() const
{
    return false;
}

void Entity::OnJoinCovenant(Covenant* covenant, bool flag)
{
    (void)covenant;
    (void)flag;
}

bool Entity::HasCovenantDuty() const
{
    return false;
}

void Entity::OnItemEffect(int effect, int value)
{
    (void)effect;
    (void)value;
}

int Entity::GetEffectCount(const DatabaseEntry* entry) const
{
    (void)entry;
    return 0;
}

bool Entity::HasFancyDeath() const
{
    return false;
}

void Entity::ReportToCovenant(int a, int b)
{
    (void)a;
    (void)b;
}

Entity* Entity::GetInteractionTarget() const
{
    return nullptr;
}

bool Entity::CanHoldGold() const
{
    return true;
}

bool Entity::CanHoldTech() const
{
    return true;
}

bool Entity::CanHoldCrew() const
{
    return true;
}

void Entity::UpdateGuardQuest() {}

float Entity::GetSpeedFactor() const
{
    return 0.0f;
}

void Entity::ApplyToEquipment(Sentient* sentient, int value)
{
    (void)sentient;
    (void)value;
}

void Entity::ArmTrap(float value)
{
    (void)value;
}

float Entity::GetZombieInfectionChance() const
{
    return 0.0f;
}

bool Entity::HasStateFlag(int type) const
{
    (void)type;
    return false;
}

bool Entity::HasEffectFlagA() const
{
    return false;
}

float Entity::GetLootSkewChance() const
{
    return 0.0f;
}

int Entity::GetLootSkewType() const
{
    return 0;
}

// The neutral pair: all damage is kept and none is turned into damage over time. Both outputs are
// written on every call, so callers need not set them first.
void Entity::GetDamageMultipliers(float& keepMultiplier, float& overTimeConversion) const
{
    keepMultiplier = 1.0f;
    overTimeConversion = 0.0f;
}

bool Entity::HasEffectFlagB() const
{
    return false;
}

bool Entity::HasEffectFlagC() const
{
    return false;
}

void Entity::OnAlerted(Entity* other)
{
    (void)other;
}

bool Entity::CanUseItem(const ItemBase* item) const
{
    (void)item;
    return true;
}

// Read by IsAttackable but not by TakeDamage: answering false keeps an entity from being chosen as
// a target, not from being damaged by a direct call.
bool Entity::CanBeHurt() const
{
    return true;
}

void Entity::AddInsanity(float amount)
{
    (void)amount;
}

// OnDelete calls this before anything else, while the entity still has its hazards and children
// and is known to the game. Deleting an entity directly skips it.
void Entity::BeforeDelete() {}

bool Entity::BelongsToCovenant() const
{
    return false;
}

void Entity::OnShotMissed() {}

void Entity::OnTrapDisarmed(Trap* trap)
{
    (void)trap;
}

// Judged by a waiting "fadeTo" event and not by the opacity. StepTowards posts the next step until
// the target is reached, so the fade is over as soon as none is waiting.
bool Entity::IsFading() const
{
    const Event* type = g_eventSystem ? g_eventSystem->FindEvent("fadeTo") : nullptr;
    return g_game && g_game->FindPendingEvent(type, this);
}

// Fades the entity out and posts its deletion for the end of the fade.
void Entity::ScheduleDelete(float seconds)
{
    if (!g_game)
        return;
    const Event* type = g_eventSystem ? g_eventSystem->FindEvent("delete") : nullptr;
    if (const Event* pending = g_game->FindPendingEvent(type, this))
    {
        // A removal already under way is left alone, so a second call does not start it over. A
        // "delete" event that still has a delay, with no fade running, is the far end of a limited
        // life and does not stop an earlier removal.
        if (pending->delay <= 0.0f || IsFading())
            return;
    }
    FadeTo(0.0f, seconds);
    // FadeTo has to come first, because IsFading then tells whether a fade really started. If none
    // did, there is nothing to wait for and the delay is 0.
    g_game->PostDelete(this, IsFading() ? seconds : 0.0f);
    // Cleared at once and not at the end, so the entity is no longer solid while it fades.
    solid = false;
}

// True only when the entity is really going: its "delete" event is due, or a fade is running
// beside it. An entity with 60 seconds of life ahead and no fade has the event too, but is not
// pending, so it can still be used, attacked and saved.
bool Entity::IsDeletePending() const
{
    const Event* type = g_eventSystem ? g_eventSystem->FindEvent("delete") : nullptr;
    const Event* pending = g_game ? g_game->FindPendingEvent(type, this) : nullptr;
    return pending && (pending->delay <= 0.0f || IsFading());
}

// The parent is kept by number and looked up each time, so no pointer is left behind when the
// parent goes.
Entity* Entity::GetParent() const
{
    return g_game ? g_game->GetEntity(parentEntity) : nullptr;
}

// Fills only this side of the link. The child's parentEntity is not touched and has to be set by
// the caller or by SetAttachmentOwners.
void Entity::AddChild(Entity* child)
{
    children.emplace_back(child);
}

void Entity::Detach()
{
    // The parent is found through parentEntity, so leaving its list has to come before the number
    // is cleared.
    if (Entity* parent = GetParent())
        RemoveSafePointerFromVector(parent->children, this);
    parentEntity = -1;
    parentAttachPoint = -1;
}

// Cuts the children loose before deleting them. Otherwise each child's destructor would call
// Detach and remove itself from this very list while the list is being worked through.
void Entity::DeleteChildren()
{
    for (SafePointer& cell : children)
        if (Entity* child = cell.GetAs<Entity>())
        {
            child->parentEntity = -1;
            child->parentAttachPoint = -1;
        }
    DeleteEntitiesInList(children);
}

// Writes this entity's id into children that hold another number. OnAdded calls it, so that
// GetParent leads each child here; Detach and IsRelevantTo depend on that.
void Entity::SetAttachmentOwners()
{
    for (SafePointer& cell : children)
        if (Entity* child = cell.GetAs<Entity>(); child && child->parentEntity != entityId)
            child->parentEntity = entityId;
}
