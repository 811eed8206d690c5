// The projectile's definition, its firing and launch, and its network record.
#include "server/entities/Projectile.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/LogSystem.h"
#include "core/MessageBuffer.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/math/Angles.h"
#include "net/EntityRecord.h"
#include "server/CombatSystem.h"
#include "server/Game.h"
#include "server/ServerHost.h"
#include "server/entities/Sentient.h"
#include "server/game/EntityOccupancy.h"
#include "server/player/Player.h"

#include <algorithm>
#include <cmath>

namespace
{
// Gives 0 when there is no generator, so a range built on it collapses to its lower end.
float Draw()
{
    return g_random ? g_random->Float(0) : 0.0f;
}

float LerpDraw(float a, float b)
{
    return g_random ? g_random->Lerp(a, b, 0) : a;
}

// Without a generator this rounds to the nearest whole number, halves away from zero: 2.5 becomes
// 3.
int RoundDraw(float x)
{
    return g_random ? g_random->RoundProbabilistic(x) : int(std::lround(x));
}

// Equal bounds leave the timer no spread to pick from, so it runs for the given number of seconds.
void Arm(RandomTimer& timer, float seconds)
{
    timer.min = timer.max = seconds;
    timer.Start();
}

// A per-level value of the entry: base, plus the per-level part from level 2 on.
float PerLevel(const DatabaseEntry* entry, const char* base, const char* perLevel, int level)
{
    float v = DatabaseEntry::GetFloat(entry, base, 0.0f);
    // With base 10 and 2 per level, level 4 gives 10 + 2 * 3 = 16. Levels below 2 give the bare
    // base, so level 0 subtracts nothing.
    if (level >= 2)
        v += DatabaseEntry::GetFloat(entry, perLevel, 0.0f) * float(level - 1);
    return v;
}

// The four readers are named after the kinds in the key list, because ReadDatabase pastes
// Read##kind together. A new kind needs a reader here and a ProjectileKey alias in the header.
float ReadFloat(const DatabaseEntry* entry, const char* key)
{
    return DatabaseEntry::GetFloat(entry, key, 0.0f);
}
bool ReadFlag(const DatabaseEntry* entry, const char* key)
{
    return DatabaseEntry::GetInt(entry, key, 0, true) != 0;
}
int ReadInt(const DatabaseEntry* entry, const char* key)
{
    return DatabaseEntry::GetInt(entry, key, 0, true);
}
std::string ReadText(const DatabaseEntry* entry, const char* key)
{
    return DatabaseEntry::GetString(entry, key);
}

bool IsOwnerNpc(const Entity* owner)
{
    return SentientCast<const Sentient>(owner) && !PlayerCast<const Player>(owner);
}
} // namespace

Projectile::Projectile()
{
    // The base class's list holds the addresses of this object's own members, so it must not
    // outlast them.
    timers = {&life, &damageTimer, &chainTimer, &armTimer};
}

Projectile::~Projectile()
{
    // Members are destroyed before the base destructor runs. Emptying the list here leaves the
    // base no pointers to dead timers.
    timers.clear();
}

// Returns null for a null entry or when the game refuses the entity, and in the second case frees
// it here. The entry comes first because it sets the type, then owner, ends and damage, then
// Launch, which works from all of them.
Entity* Projectile::Fire(DatabaseEntry* entry, const ProjectileLaunch& launch)
{
    if (!entry)
        return nullptr;
    auto* p = new Projectile;
    p->SetObjectLevel(launch.objectLevel);
    p->SetEntry(entry);
    // The source is where the shot starts from, the shooter is who is credited with its hits. They
    // differ for shots out of an explosion, where the source is the spent projectile.
    Entity* shooter = launch.shooter ? launch.shooter : launch.source;
    p->SetOwner(shooter);
    // Must follow SetEntry and SetOwner: the attach point depends on the type and on whether the
    // source is the owner.
    p->SetBeamSource(launch.source);
    p->SetTarget(launch.target);
    p->targetPosition = launch.targetPosition;
    if (launch.damage)
        p->damage.Assign(*launch.damage);
    const Entity* from = launch.source;
    // A beam whose source is not a player is placed at its target instead of at its source.
    if (p->type == ProjectileType::Beam && launch.target && !PlayerCast<const Player>(launch.source))
        from = launch.target;
    if (from)
    {
        p->position = from->position;
        p->gridPosition = from->position;
        NoteOccupancyChange(*p);
    }
    p->pierce = launch.firstFlag;
    p->pointBlank = launch.secondFlag;
    p->rollToHit = launch.thirdFlag;
    float radius = launch.radius;
    // The source is asked here, not the shooter. A shot from Explode has a projectile as its
    // source, so a radius that was already modified is passed on unchanged.
    if (const auto* sentient = SentientCast<const Sentient>(launch.source))
        sentient->ApplyValueModifiers(DynamicCharacterStat::ProjectileRadiusMult, nullptr, nullptr, radius);
    p->explosionRadius = radius;
    if (launch.secondDamage)
        p->explosionDamage.Assign(*launch.secondDamage);
    p->SetObjectLevel(launch.objectLevel);
    p->statusEffectStrength = launch.value;
    if (p->usePreviousProjectilePosition && launch.startEntity)
        p->position = launch.startEntity->position;
    // Scaled before Launch, which derives the rise of a lob and the lead on a moving target from
    // the speed.
    p->speed *= launch.speedScale;
    // Launch reads this through GetEffectiveLevel for health and damage per level, so it has to be
    // set by then.
    p->level = std::max(1, launch.objectLevel);
    p->Launch(launch.finalSetUp != 0 || launch.fourthFlag);
    if (!g_game || g_game->AddEntity(p, 0, true) < 0)
    {
        delete p;
        return nullptr;
    }
    return p;
}

// Keys that are absent overwrite their members with 0, false or empty text. The members outside
// the key list need a calculation or keep their default instead.
void Projectile::ReadDatabase(DatabaseEntry* entry)
{
    Entity::ReadDatabase(entry);
    if (!entry)
        return;
    auto f = [entry](const char* key) { return ReadFloat(entry, key); };
    const float minSpeed = f("MinSpeed"), maxSpeed = f("MaxSpeed");
    // MinSpeed 100 and MaxSpeed 200 with a draw of 0.25 give 125. One positive bound is enough to
    // override Speed, and the bound left out then counts as 0.
    speed = minSpeed > 0.0f || maxSpeed > 0.0f ? minSpeed + Draw() * (maxSpeed - minSpeed) : f("Speed");
    // Without a positive Life the timer stays unarmed. Launch then leaves constant damage unscaled
    // and RingFalloff returns 1.
    if (const float t = f("Life"); t > 0.0f)
        Arm(life, t);
    if (const float t = f("ArmTime"); t > 0.0f)
        Arm(armTimer, t);
// Expands to one assignment per listed key, so a key added to the list in the header is declared
// and read without further code.
#define LIFESTONE_PROJECTILE_READ(kind, member, key) member = Read##kind(entry, key);
    LIFESTONE_PROJECTILE_KEYS(LIFESTONE_PROJECTILE_READ)
#undef LIFESTONE_PROJECTILE_READ
    if (const float t = f("ChainTime"); t > 0.0f)
        Arm(chainTimer, t);
    PlayAnimation("idle", kPriorityIdle, kLoopRepeat, false);
    if (const std::string name = ReadText(entry, "ProjectileType"); !name.empty())
        type = ProjectileTypeFromName(name);
    // Cleared first so that a second read can't keep the beam of an earlier entry. With no
    // definition, SpawnLink makes no beam for a hit.
    beamDefinition = nullptr;
    if (const std::string beam = ReadText(entry, "Beam"); !beam.empty())
    {
        beamDefinition = g_database ? g_database->FindEntry(beam) : nullptr;
        if (!beamDefinition)
            PrintError(FormatString("Unknown beam - %s!", beam.c_str()));
    }
}

// The steps depend on their order. Facing is set several times and the last write wins: by type,
// then by the direction flags, then towards the target, then at random. The start position is
// noted after any move to the target, since point-blank damage is measured from it. The speed
// modifier comes after the lead and the lob's rise are worked out.
void Projectile::Launch(bool randomise)
{
    const DatabaseEntry* entry = GetEntry();
    Entity* shooter = Owner();
    Entity* aim = Target();
    bool faceTargetLast = false;
    // 1. A monster's homing shot flies straight for a short while.
    if (type == ProjectileType::Normal && IsOwnerNpc(shooter) && !randomise)
    {
        // As a straight shot it no longer follows its target and isn't removed when that target
        // dies. The Straight case below copies the shooter's facing, hence the flag that turns it
        // to the target position afterwards.
        type = ProjectileType::Straight;
        Arm(life, kNpcStraightLife);
        faceTargetLast = true;
    }
    // 2. Health: such a projectile can be shot down.
    if (const float h = PerLevel(entry, "HealthBase", "HealthPerLevel", GetEffectiveLevel()); h > 0.0f)
    {
        // Rounded up so that any positive value gives at least 1: 0.2 becomes 1. FireSpread
        // ignores projectiles whose maxHealth is 0.
        maxHealth = int(std::ceil(h));
        health = maxHealth;
    }
    // 3. Damage of its own.
    if (DatabaseEntry::GetInt(entry, "DamageFromSelf", 0, true) != 0)
    {
        const int lv = GetEffectiveLevel();
        const float lo = PerLevel(entry, "MinDamageBase", "MinDamagePerLevel", lv);
        const float hi = PerLevel(entry, "MaxDamageBase", "MaxDamagePerLevel", lv);
        if (lo > 0.0f || hi > 0.0f)
        {
            // The launch's damage is replaced only when one of the bounds is positive; otherwise
            // it stays as it was given.
            damage = DamageList();
            const std::string typeName = DatabaseEntry::GetString(entry, "DamageType");
            damage.AddRange(typeName.empty() ? int(DamageType::Physical) : DamageTypeFromName(typeName),
                            RoundDraw(lo), RoundDraw(hi));
        }
    }
    // 4.
    if (randomEnemyTarget)
        if (Entity* enemy = PickRandomEnemy())
        {
            // The local copy has to change with the target, because the beam strike and the lead
            // below use it.
            SetTarget(enemy);
            aim = enemy;
            targetPosition = enemy->position;
        }
    // 5. A beam strikes at once.
    if (type == ProjectileType::Beam && damage.HasDamage() && g_combatSystem && aim)
    {
        // The strike works on a copy so that the projectile's own list stays whole for SpawnLink,
        // which hands it to the next link.
        DamageList copy;
        copy.Assign(damage);
        accumulatedDamage += g_combatSystem->ApplyDamage(shooter, aim, copy, false, false, nullptr, false);
        if (shooter)
            shooter->RecordHighestDamage(accumulatedDamage);
    }
    // 6. Facing and aim by type.
    const Vec2 ownerFacing = shooter ? shooter->GetFacingVector() : GetFacingVector();
    switch (type)
    {
    case ProjectileType::Ring:
    case ProjectileType::MovingRing:
        // A ring without speed stays where it is and takes the shooter's facing. The others turn
        // to the target position.
        if (!useDirectionToTarget && speed == 0.0f && shooter)
            facing = shooter->facing;
        else
            FaceTowards(targetPosition, false);
        break;
    case ProjectileType::Lob:
        // FlyHoming lets the lob rise while more than this distance is left and sink afterwards.
        halfDistance = WorldPos2::Distance(position, targetPosition) * 0.5f;
        break;
    case ProjectileType::StraightLob:
    {
        // The landing point is fixed now and the target dropped further down, so a victim can walk
        // out from under the lob. A cell below 0 means no position was given.
        if (aim && !ignoreTarget)
            targetPosition = aim->position;
        else if (targetPosition.cell < 0)
            targetPosition = position;
        // Scatter is measured along the shooter's facing, then at a right angle to it. A range
        // from -50 to 50 spreads to both sides.
        if (randomForwardMin > 0.0f || randomForwardMax > 0.0f)
            targetPosition =
                WorldPos2::Offset(targetPosition, ownerFacing * LerpDraw(randomForwardMin, randomForwardMax));
        if (randomRightMin > 0.0f || randomRightMax > 0.0f)
            targetPosition = WorldPos2::Offset(targetPosition, Vec2::Rotate(ownerFacing, 90.0f) *
                                                                   LerpDraw(randomRightMin, randomRightMax));
        halfDistance = WorldPos2::Distance(position, targetPosition) * 0.5f;
        // Time to the halfway point times the deceleration. With 100 units to halfway, speed 100
        // and acceleration 50, it starts at 50 and is 0 after one second, at the top.
        if (const float v = speed * speedFactor; v > 0.0f)
            lobVerticalSpeed = halfDistance / v * lobVerticalAccel;
        break;
    }
    case ProjectileType::Straight:
        if (shooter)
            facing = shooter->facing;
        break;
    default:
        break;
    }
    // 7.
    if (useParentDirection && shooter)
        facing = shooter->facing;
    else if (useDirectionToTarget)
    {
        WorldPos2 aimAt = GetTargetPosition();
        if (compensateForVelocity > 0.0f && aim)
        {
            // Flight time to where the target is now. At 300 units and speed 100 that is 3
            // seconds, so a speed factor of 40 with a compensation of 0.5 aims 60 units ahead.
            const float t = speed > 0.0f ? WorldPos2::Distance(aim->position, position) / speed : 0.0f;
            aimAt = WorldPos2::Offset(aimAt, aim->GetFacingVector() *
                                                 (aim->GetSpeedFactor() * compensateForVelocity * t));
            if (type == ProjectileType::StraightLob)
                targetPosition = aimAt;
        }
        FaceTowards(aimAt, false);
    }
    // 8.
    if (type == ProjectileType::StraightLob)
        SetTarget(nullptr);
    // 9.
    if (startsAtTarget && targetPosition.cell >= 0)
        SetPosition(targetPosition);
    // 10.
    if (useOriginalPositions || type == ProjectileType::Beam)
    {
        // Fixes the target's present place as the point FlyStraight will head for under
        // useOriginalPositions.
        if (Entity* t = Target())
            targetPosition = t->position;
        if (randomRightMin > 0.0f || randomRightMax > 0.0f)
            targetPosition = WorldPos2::Offset(targetPosition, Vec2::Rotate(ownerFacing, 90.0f) *
                                                                   LerpDraw(randomRightMin, randomRightMax));
        FaceTowards(targetPosition, false);
    }
    // 11.
    if (faceTargetLast)
        FaceTowards(targetPosition, false);
    // 12.
    startPosition = position;
    // 13. Constant damage: the list is dealt per second in pulses.
    if (constantDamage && life.armed && life.duration > 0.0f)
        damage.Scale(1.0f / life.duration);
    // 14.
    if (randomStartDirection || randomise)
        facing = NormalizeAngle180(facing + 30.0f + Draw() * 300.0f);
    // 15.
    if (useSelfAsAttacker)
        SetOwner(this);
    // 16. The ground shake waits for the world's earthquakes.
    // 17.
    if (const auto* sentient = SentientCast<const Sentient>(Owner()))
        sentient->ApplyValueModifiers(DynamicCharacterStat::ProjectileSpeedMult, nullptr, nullptr, speed);
    // 18.
    if (randomise)
        turnSpeed = kRandomTurnSpeed;
}

// Gives -1 for no entity or a type other than Beam, so the type must be known first. A tag the
// entity lacks falls back to its origin point.
int Projectile::BeamAttachPoint(const Entity* entity, bool ownerEnd) const
{
    if (!entity || type != ProjectileType::Beam)
        return -1;
    const int point = entity->FindAttachPoint(ownerEnd ? sourceTag : destinationTag);
    return point >= 0 ? point : entity->FindAttachPoint("origin");
}

// A source other than the owner uses the destination tag. A chained beam therefore leaves the
// previous victim at the point where the last beam ended.
void Projectile::SetBeamSource(Entity* entity)
{
    beamSource = entity;
    sourceAttachPoint = BeamAttachPoint(entity, entity && entity == Owner());
}

// Leaves targetPosition alone; a caller that needs both to agree sets it too, as the random enemy
// step in Launch does.
void Projectile::SetTarget(Entity* entity)
{
    target = entity;
    targetAttachPoint = BeamAttachPoint(entity, false);
}

void Projectile::SetOwner(Entity* entity)
{
    firedBy = entity;
    ownerAttachPoint = BeamAttachPoint(entity, true);
}

void Projectile::WriteNet(MessageBuffer& buffer, Player* receiver)
{
    Entity::WriteNet(buffer, receiver);
    EntityRecordFields f;
    const bool beam = type == ProjectileType::Beam;
    f.active = beam;
    if (beam)
    {
        const Entity* source = beamSource.GetAs<Entity>();
        if (!source)
            source = Owner();
        f.owner = source ? source->entityId : -1;
        // The tag must belong to the entity that was sent: the source's own, or the owner's when
        // the owner stands in for a source that is gone.
        f.ownerTag = source == beamSource.GetAs<Entity>() ? sourceAttachPoint : ownerAttachPoint;
        f.target = Target() ? Target()->entityId : -1;
        f.targetTag = targetAttachPoint;
    }
    const WorldPos2 aim = Target() ? Target()->position : targetPosition;
    f.targetCell = aim.cell;
    f.targetX = aim.x;
    f.targetY = aim.y;
    f.elevation = height;
    WriteEntityRecordPart(buffer, f, EntityRecordPart::Projectile);
}

bool Projectile::IsRelevantTo(const ServerClient* client, const Player* player) const
{
    // A long beam can cross the view while its own position is far off, so either end being
    // relevant is enough. The projectile itself is skipped as an end, since useSelfAsAttacker
    // makes it its own owner.
    if (type == ProjectileType::Beam && client && g_serverHost)
        for (const Entity* end : {Target(), Owner()})
            if (end && end != this && g_serverHost->IsRelevant(end, *client, player))
                return true;
    return Entity::IsRelevantTo(client, player);
}

void Projectile::AddRelatedEntities(std::vector<Entity*>& out)
{
    if (type != ProjectileType::Beam)
        return;
    // The net record names the ends by entity id alone, so both are listed along with the beam.
    // Entities already in the list are not added twice.
    for (Entity* end : {Target(), Owner()})
        if (end && end != this && std::find(out.begin(), out.end(), end) == out.end())
            out.push_back(end);
}
