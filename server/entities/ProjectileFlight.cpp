// The projectile in flight: movement, victims, hits, chains, explosions, and being shot down.
#include "server/entities/Projectile.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/EventSystem.h"
#include "core/Random.h"
#include "core/math/Angles.h"
#include "gamedata/GameData.h"
#include "server/CombatSystem.h"
#include "server/Game.h"
#include "server/SpawnSystem.h"
#include "server/game/EntityOccupancy.h"
#include "world/World.h"
#include "server/player/Player.h"

#include <algorithm>
#include <cmath>

namespace
{
// Range filters of the victim searches.
constexpr int kLiveHostiles = RangeFilter::Hostiles | RangeFilter::AliveOnly;
constexpr int kLiveAll = RangeFilter::All | RangeFilter::AliveOnly;
constexpr int kTorchesToo = RangeFilter::Torches;
constexpr int kStackFilter = RangeFilter::Projectiles; // projectiles of the querier's kind

// Null counts as gone too, so a Normal projectile without a target is removed by its first Update.
bool Gone(const Entity* e)
{
    return !e || e->IsDead();
}

bool IsTorch(const Entity* e)
{
    return e && e->GetReplicatedKind() == ReplicatedKind::Torch;
}

float Draw()
{
    return g_random ? g_random->Float(0) : 0.0f;
}

// Without a generator, a chance succeeds only when it is certain, at 1 or more.
bool Roll(float chance)
{
    return g_random ? g_random->Chance(chance, 0) : chance >= 1.0f;
}

// An empty name is the ordinary case of a definition without that effect.
void Effect(const std::string& name, const WorldPos2& at)
{
    if (!name.empty() && g_game)
        g_game->SpawnEffect(name, at, Projectile::kEffectTime, nullptr);
}
} // namespace

// SpawnLink points chainParent at the first link, not at the one before, so a single hop finds the
// shared list. A link whose first link is gone falls back to its own list.
std::vector<SafePointer>& Projectile::Victims()
{
    Projectile* first = chainParent.GetAs<Projectile>();
    return first && first != this ? first->victims : victims;
}

// Pass a real entity: null would match an entry whose pointer has become empty.
bool Projectile::WasStruck(const Entity* entity)
{
    for (const SafePointer& v : Victims())
        if (v.Get() == entity)
            return true;
    return false;
}

float Projectile::RingFalloff(float distance) const
{
    // A missing MaxRangeDamageMult reads as 0, which lets the damage fall to nothing at the edge
    // of the reach. The value has to be 1 or more to switch the falloff off.
    if (maxRangeDamageMult >= 1.0f || !life.armed || life.duration <= 0.0f)
        return 1.0f;
    const float reach = speed * life.duration;
    // Keeps the divisor below positive. It also covers a ring without speed, whose reach is 0.
    if (fullDamageRange >= reach)
        return 1.0f;
    // With a reach of 200, full damage to 50 and a multiplier of 0.4, a victim at 125 gets 1 - 0.6
    // * 75 / 150 = 0.7. Inside the full range the result exceeds 1 and the clamp brings it back.
    const float m =
        1.0f - (1.0f - maxRangeDamageMult) * (distance - fullDamageRange) / (reach - fullDamageRange);
    return std::clamp(m, 0.0f, 1.0f);
}

std::vector<float> Projectile::FanAngles(int n)
{
    if (n == 3)
        return {-45.0f, 0.0f, 45.0f};
    if (n == 2)
        return {-30.0f, 0.0f};
    // Other counts fire all their shots along the aim, and a negative count gives none.
    return std::vector<float>(std::size_t(std::max(n, 0)), 0.0f);
}

WorldPos2 Projectile::GetTargetPosition()
{
    // A standing cone has no target point of its own, so one is set ahead along its facing. It is
    // stored because IsInCone measures from targetPosition; the live target returned above it is
    // not.
    if (type == ProjectileType::Ring && speed == 0.0f && coneDegrees > 0.0f)
    {
        if (useDirectionToTarget && Target())
            return Target()->position;
        targetPosition = WorldPos2::Offset(position, GetFacingVector() * kConeAheadDistance);
        return targetPosition;
    }
    return Target() ? Target()->position : targetPosition;
}

void Projectile::Spend()
{
    if (!g_game)
        return;
    if (fadeOut)
    {
        // The life left outlasts the wait for the delete by 0.1 seconds, so Update doesn't reach
        // EndOfLife a second time during the fade.
        life.remaining = kFadeOutLife;
        ScheduleDelete(kFadeOutTime);
    }
    else
        g_game->PostDelete(this, 0.0f);
}

// An empty or unknown name makes nothing. A life time of 0 or less leaves the object without a
// timed delete.
void Projectile::MakeObject(const std::string& name, const WorldPos2& at, float lifeTime) const
{
    if (name.empty() || !g_spawnSystem || !g_database)
        return;
    DatabaseEntry* entry = g_database->FindEntry(name);
    if (!entry)
        return;
    Entity* made = g_spawnSystem->CreateEntity(at, facing, entry);
    if (made && lifeTime > 0.0f && g_game)
        g_game->PostDelete(made, lifeTime);
}

int Projectile::CountStacked() const
{
    if (!g_game)
        return 0;
    std::vector<Entity*> near;
    g_game->GetEntitiesInRange(this, kStackRadius, RangeFilter::All, position, false, false, near);
    int n = 0;
    // Same kind means the same entry pointer. Those already waiting for deletion don't count, so a
    // projectile that just gave way doesn't push out another.
    for (const Entity* e : near)
        if (const auto* p = dynamic_cast<const Projectile*>(e);
            p && p->GetEntry() == GetEntry() && !p->IsDeletePending())
            ++n;
    return n;
}

bool Projectile::IsInCone(const Entity* entity) const
{
    if (coneDegrees <= 0.0f || !entity)
        return true;
    const Vec2 toEntity = WorldPos2::Difference(position, entity->position);
    const Vec2 toTarget = WorldPos2::Difference(position, targetPosition);
    // The angle is allowed to each side: 45 covers 90 degrees in all. Normalising handles the
    // wrap, so directions of 170 and -170 count as 20 apart, not 340.
    return std::fabs(NormalizeAngle180(toEntity.Angle() - toTarget.Angle())) <= coneDegrees;
}

// Something in the way takes precedence over something merely near. The touch search is centred on
// the present position, not on the path, and needs an owner to tell hostiles by.
bool Projectile::FindVictimOnPath(const WorldPos2& from, const WorldPos2& to, Entity*& victim)
{
    victim = nullptr;
    if (dontFindVictims || !g_game)
        return false;
    Entity* blocker = nullptr;
    // A line blocked by something that is no entity yields no victim; FlyStraight checks the world
    // itself. A blocker already pierced is passed over, or the shot would hit it again on each
    // update.
    if (g_game->IsLineBlocked(from, to, collisionMask, this, Owner(), &blocker) && blocker &&
        !(pierce && WasStruck(blocker)))
    {
        victim = blocker;
        return true;
    }
    if (touchDistance > 0.0f && Owner())
    {
        std::vector<Entity*> near;
        g_game->GetEntitiesInRange(Owner(), touchDistance, hitsEverything ? kLiveAll : kLiveHostiles, position,
                                   false, false, near);
        float best = 0.0f;
        for (Entity* e : near)
        {
            if (e == this || (pierce && WasStruck(e)))
                continue;
            const float d = WorldPos2::Distance(e->position, position);
            // The first candidate is taken whatever its distance, so the starting value of best is
            // never compared.
            if (!victim || d < best)
            {
                victim = e;
                best = d;
            }
        }
    }
    return victim != nullptr;
}

void Projectile::GiveEffectAround(const WorldPos2& at)
{
    if (statusEffect.empty() || explosionRadius <= 0.0f || !g_game || !g_database)
        return;
    DatabaseEntry* effect = g_database->FindEntry(statusEffect);
    std::vector<Entity*> near;
    g_game->GetEntitiesInRange(this, explosionRadius, kLiveHostiles, at, false, false, near);
    // The range search is made from the projectile's side, so hostility is checked again from the
    // owner's.
    for (Entity* e : near)
        if (!Owner() || Owner()->IsHostileTo(e))
            CombatSystem::AddStatusEffectFromCallback(Owner(), e, effect, int(statusEffectStrength));
}

// The checks run from removal to movement: stacking, a lost target, chaining, the arming wait, the
// end of life, then flight by type. Each removal returns at once, so a projectile on its way out
// neither moves nor strikes in that update.
void Projectile::Update(float dt)
{
    Entity::Update(dt);
    if (!g_game || IsDeletePending())
        return;
    // 2. Too many of one kind on a spot: the newest goes.
    if (maxStack > 0)
    {
        if (CountStacked() > maxStack)
        {
            g_game->PostDelete(this, 0.0f);
            return;
        }
        // Zeroing the limit makes this a test for the first update alone. Older projectiles of the
        // kind therefore don't remove themselves when a newer one arrives.
        maxStack = 0;
    }
    if (type == ProjectileType::Normal && Gone(Target()))
    {
        g_game->PostDelete(this, 0.0f);
        return;
    }
    if (type == ProjectileType::Beam)
    {
        if (chainTimer.IsExpired())
        {
            // Disarmed first, so the chain gets one attempt. If nobody is in range at that moment,
            // this link ends the chain.
            chainTimer.armed = false;
            ChainToNext();
        }
        // Once the target is gone, the beam keeps pointing at the last place it stood.
        if (Target())
            targetPosition = Target()->position;
    }
    // Until it is armed the projectile neither moves nor strikes, and an expired life isn't acted
    // on. Beams chain above this point and so don't wait.
    if (armTimer.armed && !armTimer.IsExpired())
        return;
    // Granted again each time the life runs out while a player is that close. Without game data
    // the distance is 0, and the life ends normally.
    if (dontExpireInView && life.IsExpired() && g_game->GetDistanceToClosestPlayer(position) <
                                                    (g_gameData ? g_gameData->OnScreenDistance : 0.0f))
        life.remaining = kInViewExtraLife;
    if (life.IsExpired() || (removeIfNoEnemy && Gone(Target())))
    {
        EndOfLife();
        return;
    }
    switch (type)
    {
    case ProjectileType::Straight:
        FlyStraight(dt);
        break;
    // Moves first, so the circle strikes from the new centre.
    case ProjectileType::MovingRing:
        FlyStraight(dt);
        StrikeCircle(dt);
        break;
    case ProjectileType::Normal:
    case ProjectileType::Lob:
    case ProjectileType::StraightLob:
        FlyHoming(dt);
        break;
    case ProjectileType::Ring:
        StrikeCircle(dt);
        break;
    // Beams end up here: their damage was dealt in Launch.
    default:
        break;
    }
}

// The path is searched before the move. On a hit the projectile stays at the start of the step,
// and that is where its explosion takes place.
void Projectile::FlyStraight(float dt)
{
    const float step = speed * speedFactor * dt;
    Vec2 direction;
    if (useOriginalPositions)
    {
        direction = WorldPos2::Difference(position, targetPosition);
        direction.Normalize();
    }
    else
    {
        // Rolled once per update; a success turns the shot 45 degrees to either side.
        if (directionChangeChance > 0.0f && Roll(directionChangeChance))
            facing = NormalizeAngle180(facing + ((g_random ? g_random->Scale(1.0f) : 1.0f) < 0.5f ? -45.0f : 45.0f));
        direction = GetFacingVector();
    }
    const WorldPos2 next = WorldPos2::Offset(position, direction * step);
    Entity* victim = nullptr;
    if (!FindVictimOnPath(position, next, victim))
    {
        // Reached only when nobody was hit. The projectile is spent without going through
        // HitVictim, so a wall sets off no explosion here.
        if (removeIfCollideWithWorld && g_world && g_world->IsWalkBlockedWithin(next, 0.0f))
        {
            Spend();
            return;
        }
        SetPosition(next);
        return;
    }
    HitVictim(victim);
    GiveEffectAround(position);
    // Picks one of eight directions 45 degrees apart: a draw of 5 gives 225, normalised to -135.
    if (type == ProjectileType::MovingRing && directionChangeChance > 0.0f)
        facing = NormalizeAngle180(float(g_random ? g_random->Range(0, 7) : 0) * 45.0f);
}

void Projectile::FlyHoming(float dt)
{
    const float step = speed * speedFactor * dt;
    const WorldPos2 aim = GetTargetPosition();
    Vec2 v = WorldPos2::Difference(position, aim);
    const float d = v.Length();
    if (turnSpeed > 0.0f)
    {
        const float wanted = v.Angle();
        // Limits the turn per update: at 90 degrees per second and 0.1 seconds it is at most 9
        // degrees. The vector then follows the new facing but keeps the true distance, which the
        // arrival test needs.
        const float turn = std::clamp(NormalizeAngle180(wanted - facing), -turnSpeed * dt, turnSpeed * dt);
        facing = NormalizeAngle180(facing + turn);
        v = GetFacingVector() * d;
    }
    // At speed 300 and 0.05 seconds a step is 15 units, so a target 12 away is hit now instead of
    // being overshot. A straight lob has no target any more and lands with a null victim.
    if (d < step)
    {
        HitVictim(Target());
        return;
    }
    v.Normalize();
    SetPosition(WorldPos2::Offset(position, v * step));
    if (turnSpeed <= 0.0f)
        facing = v.Angle();
    if (type == ProjectileType::Lob)
        height += (d > halfDistance ? lobSpeed : -lobSpeed) * dt;
    else if (type == ProjectileType::StraightLob)
    {
        // Launch chose the starting speed so that it reaches 0 about halfway, after which the
        // height falls again.
        height += lobVerticalSpeed * dt;
        lobVerticalSpeed -= lobVerticalAccel * dt;
    }
}

void Projectile::StrikeCircle(float dt)
{
    const float grow = speed * speedFactor * dt;
    // startDistance doubles as the current radius. A Ring grows even between damage pulses, while
    // a MovingRing keeps the radius of its definition.
    if (type == ProjectileType::Ring)
        startDistance += grow;
    if (constantDamage)
    {
        if (damageTimer.armed && !damageTimer.IsExpired())
            return;
        const bool first = !damageTimerStarted;
        // The wait is drawn anew for each pulse: a DamageTime of 1 with a variance of 0.2 lies
        // between 0.8 and 1.2 seconds.
        const float variance = g_random ? g_random->Lerp(-damageTimeVariance, damageTimeVariance, 0) : 0.0f;
        damageTimer.min = damageTimer.max = damageTime + variance;
        damageTimer.Start();
        damageTimerStarted = true;
        // DamagePause turns the first pulse into a wait of one interval.
        if (first && damagePause)
            return;
        // Lets each pulse strike the same entities again. Without constant damage the list is
        // kept, so a growing ring hits each one once as it passes.
        Victims().clear();
    }
    const float radius = startDistance;
    if (!hazardObject.empty() && Roll(hazardChance))
    {
        // A standing ring drops its hazard anywhere between centre and edge; the others drop it on
        // the edge.
        const float at = speed == 0.0f && type == ProjectileType::Ring ? Draw() * radius : radius;
        MakeObject(hazardObject, WorldPos2::Offset(position, Vec2::FromAngle(Draw() * 360.0f) * at),
                   hazardLifeTime);
    }
    if (!Owner() || !g_game)
        return;
    // The band this pulse swept: a ring without speed burns its whole disc.
    if (environmentFire)
        g_game->SpreadFireInArea(&damage, position, speed == 0.0f ? 0.0f : std::max(0.0f, radius - grow), radius,
                                 false, false, false);
    if (constantDamage)
        Effect(constantDamageExplosionName, position);
    std::vector<Entity*> near;
    // Torches can still come in under hitsEverything, but HitVictim turns them away unless
    // canHitTorches is set.
    const int filter = hitsEverything ? kLiveAll : (kLiveHostiles | (canHitTorches ? kTorchesToo : 0));
    g_game->GetEntitiesInRange(Owner(), radius, filter, position, false, false, near);
    for (Entity* e : near)
    {
        if (e == this || e == Owner() || !IsInCone(e) || WasStruck(e))
            continue;
        if (g_game->IsLineBlocked(position, e->position, CollisionMask::Sight, nullptr, nullptr))
        {
            // Cover counts as having been struck: someone shielded when the ring reaches them
            // isn't hit later by the same sweep. With constant damage, the next pulse clears this.
            Victims().emplace_back(e);
            continue;
        }
        HitVictim(e);
        if (type == ProjectileType::Ring)
            GiveEffectAround(e->position);
    }
}

// Deals the damage and effects of one hit, then decides whether the projectile goes on. A null
// victim means it arrived without striking anyone; the explosion still happens. Rings stay until
// their life ends, piercing shots fly on, and the rest are normally deleted.
void Projectile::HitVictim(Entity* victim)
{
    Entity* shooter = Owner();
    if (IsTorch(victim) && !canHitTorches)
        return;
    if (pierce && victim && WasStruck(victim))
        return;
    // The shooter hears of the hit: a monster steps off the spot it shot from.
    if (victim && shooter)
        shooter->RaiseAlarm();
    const bool ring = type == ProjectileType::Ring || type == ProjectileType::MovingRing;
    // Allies are hurt only through alwaysHit or hitsEverything, and without a shooter anyone can
    // be. The status effect further down has its own test, so a noDamage projectile can still
    // apply it.
    if (victim && !noDamage &&
        (!shooter || shooter->IsEnemyOf(victim) || IsTorch(victim) || alwaysHit || hitsEverything))
    {
        float m = ring ? RingFalloff(WorldPos2::Distance(position, victim->position)) : 1.0f;
        if (pointBlank && g_gameData && g_gameData->PointBlankDistance > 0.0f)
        {
            // Measured from where the shot was launched. With a multiplier of 1.5 and a
            // point-blank distance of 400, a victim 200 away takes 1.5 - 0.5 = 1 times the damage,
            // and from 600 on nothing.
            const float f = g_gameData->PointBlankDamageMult -
                            WorldPos2::Distance(startPosition, victim->position) / g_gameData->PointBlankDistance;
            m = f >= 0.0f ? m * f : 0.0f;
        }
        // The beam made here strikes in its own Launch, so no damage is dealt directly as well.
        if (beamAttack)
            SpawnLink(this, victim, false);
        else if (g_combatSystem)
        {
            if (meleeAttack)
                accumulatedDamage += g_combatSystem->Attack(shooter, victim, context, true, m);
            else if (indirectAttack)
                accumulatedDamage += g_combatSystem->AttackIndirect(shooter, victim, context, m, rollToHit);
            else if (damage.HasDamage())
            {
                // Scaling the projectile's own list would add up over several victims: two hits at
                // 0.5 would leave 0.25 for the second.
                DamageList copy;
                copy.Assign(damage);
                copy.Scale(m);
                accumulatedDamage += resolveHit ? g_combatSystem->ResolveHit(shooter, victim, context, true, copy)
                                                : g_combatSystem->ApplyDamage(shooter, victim, copy, constantDamage,
                                                                              false, context, rollToHit);
            }
        }
    }
    if (!statusEffect.empty() && victim && (!shooter || shooter->IsHostileTo(victim) || hitsEverything))
        victim->AddStatusEffectByName(statusEffect, shooter, int(statusEffectStrength), 0);
    // A ring's centre can be far from whom it strikes, so its blast is placed at the victim.
    const WorldPos2 point = ring && victim ? victim->position : position;
    if (explosionRadius > 0.0f && explosionDamage.HasDamage() && !noDamage && g_combatSystem)
    {
        DamageList copy;
        copy.Assign(explosionDamage);
        accumulatedDamage += g_combatSystem->DamageArea(shooter, point, explosionRadius, copy, hitsEverything, context);
    }
    // A victim that dies with an effect of its own shows that one instead of the explosion.
    const bool ownDeathEffect = victim && victim->IsDead() && !DatabaseEntry::GetString(victim->GetEntry(), "DeathEffect").empty();
    if (!(victim && (victim->flags & kFlagTakeNoDamage)) && !ownDeathEffect)
        Effect(explosionName, point);
    // With explodeAtEndOfLife set, EndOfLife does this part, so a hit must not do it too.
    if (!explodeAtEndOfLife)
    {
        Explode();
        MakeObject(explosionSpawn, position, explosionSpawnTime);
    }
    if (!hazardExplosionObject.empty() && Draw() < hazardChance)
        MakeObject(hazardExplosionObject, position, hazardLifeTime);
    // The running total over all hits so far is reported, not this hit alone.
    if (shooter)
        shooter->RecordHighestDamage(accumulatedDamage);
    if (ring)
    {
        // Recorded so that StrikeCircle doesn't strike the same entity again in this sweep.
        if (victim)
            Victims().emplace_back(victim);
        return;
    }
    // Earthquakes wait for the world's ground shake.
    if (pierce && victim)
    {
        // A homing shot would turn back to the victim it has just passed through, and a Normal one
        // would be removed when that victim dies. Flying straight avoids both.
        type = ProjectileType::Straight;
        Victims().emplace_back(victim);
        return;
    }
    if (continueIfVictimDestroyed && victim && victim->IsDead())
        return;
    if (destroyIfVictimNotDestroyed)
    {
        // Zero health gets past the check in FireSpread, which fires the death shots and deletes
        // the projectile. That function also demands a maxHealth above 0, so the entry has to give
        // the projectile health.
        health = 0;
        OnAttackedBy(nullptr);
        return;
    }
    if (type == ProjectileType::Straight && shooter && !victim)
        shooter->OnShotMissed();
    if (g_game)
        g_game->PostDelete(this, 0.0f);
}

void Projectile::EndOfLife()
{
    if (explodeAtEndOfLife)
    {
        Explode();
        Effect(explosionName, position);
        MakeObject(explosionSpawn, position, explosionSpawnTime);
    }
    Spend();
}

void Projectile::Explode()
{
    if (explosionProjectile.empty() || !Owner())
        return;
    for (int i = 0; i < explosionProjectileCount; ++i)
    {
        ProjectileLaunch shot;
        shot.entryName = explosionProjectile;
        shot.damage = damage.HasDamage() ? &damage : nullptr;
        // Naming this projectile as the source starts the shots where it is, while the owner stays
        // the shooter and keeps the credit.
        shot.source = this;
        shot.shooter = Owner();
        shot.target = Target();
        shot.targetPosition = GetTargetPosition();
        shot.radius = explosionRadius;
        shot.secondDamage = &explosionDamage;
        shot.value = statusEffectStrength;
        shot.thirdFlag = rollToHit;
        shot.objectLevel = level;
        if (auto* p = dynamic_cast<Projectile*>(FireProjectile(shot)))
        {
            p->context = context;
            // The child's own definition wins; the effect is inherited only where it names none.
            if (p->statusEffect.empty())
                p->statusEffect = statusEffect;
        }
    }
}

Projectile* Projectile::SpawnLink(Entity* source, Entity* victim, bool isChainLink)
{
    // A chain link repeats this projectile's own entry; a beam for a hit uses the definition named
    // by its Beam key. Without one there is no link.
    DatabaseEntry* kind = isChainLink ? GetEntry() : beamDefinition;
    if (!kind || !g_game)
        return nullptr;
    auto* link = new Projectile;
    link->SetObjectLevel(objectLevel);
    link->SetEntry(kind);
    link->SetOwner(Owner());
    link->context = context;
    link->damage.Assign(damage);
    link->position = link->gridPosition = position;
    NoteOccupancyChange(*link);
    link->meleeAttack = meleeAttack;
    link->indirectAttack = indirectAttack;
    link->resolveHit = resolveHit;
    link->statusEffect = statusEffect;
    link->statusEffectStrength = statusEffectStrength;
    link->explosionRadius = explosionRadius;
    link->explosionDamage.Assign(explosionDamage);
    // After the entry and the owner, for the same reason as in Fire: both decide the attach
    // points.
    link->SetBeamSource(source);
    link->SetTarget(victim);
    link->level = level;
    Projectile* first = chainParent.GetAs<Projectile>();
    // Every link refers to the first one, which holds the shared victims and the chain limit.
    // Chain indices run 0, 1, 2 from there.
    link->chainParent = first ? first : this;
    link->chainIndex = isChainLink ? chainIndex + 1 : chainIndex;
    link->Launch(false);
    Victims().emplace_back(this);
    if (g_game->AddEntity(link, 0, true) < 0)
    {
        delete link;
        return nullptr;
    }
    return link;
}

bool Projectile::PickChainTarget(const Entity* candidate) const
{
    if (!candidate || candidate == this || (IsTorch(candidate) && !canHitTorches))
        return false;
    // The cast is needed because Victims hands out a list that can be changed; nothing is changed
    // here.
    return !const_cast<Projectile*>(this)->WasStruck(candidate);
}

void Projectile::ChainToNext()
{
    Projectile* first = chainParent.GetAs<Projectile>();
    if (!first)
        first = this;
    // With maxChains 3, links 0 and 1 may go on and link 2 stops, which makes three beams in all.
    // The limit comes from the first link.
    if (chainIndex >= first->maxChains - 1 || !Owner() || nextLinkSpawned || !g_game)
        return;
    // This link's own victim counts as struck by the chain.
    if (Target() && !WasStruck(Target()))
        Victims().emplace_back(Target());
    std::vector<Entity*> near;
    g_game->GetEntitiesInRange(this, chainDistance, kLiveHostiles, position, false, false, near);
    for (Entity* candidate : near)
    {
        if (candidate == Owner() || !PickChainTarget(candidate))
            continue;
        // The new beam starts at this one's victim, so the chain joins end to end. The first
        // acceptable candidate in the search result is taken.
        Projectile* link = SpawnLink(Target() ? Target() : this, candidate, true);
        if (link)
            nextLink = link;
        Effect(chainTargetEffect, candidate->position);
        // Set even if the link could not be made, so this link doesn't try again.
        nextLinkSpawned = true;
        return;
    }
}

// Uses ChainDistance as the radius around the owner, not around the projectile. Without a
// generator the first enemy found is taken.
Entity* Projectile::PickRandomEnemy() const
{
    if (!Owner() || !g_game)
        return nullptr;
    std::vector<Entity*> near;
    g_game->GetEntitiesInRange(Owner(), chainDistance, kLiveHostiles | RangeFilter::VisibleOnly, Owner()->position,
                               false, false, near);
    if (near.empty())
        return nullptr;
    const int i = g_random ? g_random->Range(0, int(near.size()) - 1) : 0;
    return near[std::size_t(std::clamp(i, 0, int(near.size()) - 1))];
}

void Projectile::FireSpread(Entity* attacker)
{
    (void)attacker;
    // Health must already have been brought to 0 by the caller. The check for a pending delete
    // keeps a second attack from firing the death shots twice.
    if (maxHealth <= 0 || health > 0 || IsDeletePending() || !g_game)
        return;
    Effect(explosionName, position);
    if (!deathShot.empty())
    {
        const int n = g_random ? g_random->Range(deathShotMin, deathShotMax) : deathShotMin;
        const float aim = WorldPos2::Difference(position, GetTargetPosition()).Angle();
        for (float angle : FanAngles(n))
        {
            // With an aim of 90 degrees and three shots, they leave at 45, 90 and 135.
            const Vec2 direction = Vec2::FromAngle(aim + angle);
            ProjectileLaunch shot;
            shot.entryName = deathShot;
            shot.damage = &damage;
            shot.source = Owner() ? Owner() : this;
            shot.shooter = Owner();
            shot.targetPosition = WorldPos2::Offset(position, direction * 100.0f);
            shot.objectLevel = level;
            if (Entity* p = FireProjectile(shot))
            {
                // Fire places the shot at its source, here normally the owner, so it is moved back
                // to where this projectile was shot down. Its facing is set as well, since Launch
                // may have copied the owner's.
                p->SetPosition(WorldPos2::Offset(position, direction * touchDistance));
                p->facing = NormalizeAngle180(aim + angle);
            }
        }
    }
    if (itemChance > 0.0f && g_spawnSystem)
        g_spawnSystem->SpawnProjectileLoot(this, itemChance);
    g_game->PostDelete(this, 0.0f);
}

void Projectile::OnSteppedOn(Player* player)
{
    // Only what is set off by stepping near reacts (and counts for the quests that clear such
    // things): every arrow flying past a walking player would count again on each move.
    if (!g_game || IsDeletePending() || steppedOnEffect.empty())
        return;
    g_game->OnObjectEvent(this, player);
    Effect(steppedOnEffect, position);
    g_game->PostDelete(this, 0.0f);
}

// Sends the projectile back at whoever fired it, with its former target as the attacker from now
// on. Both pointers are read first: after SetTarget, Target() would already return the shooter.
void Projectile::Hack()
{
    Entity* shooter = Owner();
    Entity* aim = Target();
    if (!shooter || !aim)
        return;
    SetTarget(shooter);
    SetOwner(aim);
    SpawnTimedAttachment(this, "Models/Effects/hackedMissile.mdl", "origin", kHackedTime);
}
