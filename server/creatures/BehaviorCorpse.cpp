// Behaviours that bring other creatures into the fight or deal with the dead: the spawner, the raiser
// of the dead, and the destroyer and eater of corpses.
#include "server/creatures/Behaviors.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/LogSystem.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/math/Angles.h"
#include "core/math/Grid.h"
#include "gamedata/GameData.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "server/CombatSystem.h"
#include "server/FactionSystem.h"
#include "server/Game.h"
#include "server/SpawnSystem.h"
#include "server/creatures/Actor.h"
#include "server/entities/StatusEffect.h"

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace
{
constexpr int kCorpseFilter = RangeFilter::Dead | RangeFilter::NoCovenant; // dead and no covenant's to revive

// Judges by health alone: something with a maximum of 0 is not dead, and a null entity is not
// either. The behaviours below use it to notice that their body has gone or has been raised.
bool IsStillDead(const Entity* e)
{
    return e && e->GetMaxHealth() > 0 && e->GetHealth() < 1;
}

void StartSpread(RandomTimer& timer)
{
    timer.Start();
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// Spawner.

BehaviorSpawner::BehaviorSpawner() : TunedBehavior(ActorBehavior::Spawner)
{
    timers.push_back(&spawnTimer);
}

void BehaviorSpawner::ApplyTuning()
{
    maxRange = tuning.Number("MaxRange");
    spawnTimer.min = tuning.Number("SpawnTime");
    // SpawnTime is the shortest wait and the spread only lengthens it: a factor of 1.5 would turn
    // 10 into 10 to 15.
    spawnTimer.max = kCooldownSpread * spawnTimer.min;
    // Cleared first, so a missing or unsuitable name leaves no entry from an earlier tuning
    // behind. Start creates nothing while it is null.
    spawnEntity = nullptr;
    const std::string name = tuning.Text("SpawnEntity");
    if (name.empty() || !g_database || !g_gameData)
        return;
    // Only a monster type makes a proper creature (archetype, stats, behaviours).
    DatabaseEntry* entry = g_database->FindEntry(name);
    if (entry && g_gameData->FindMonsterTypeByEntryId(entry->Id()))
        spawnEntity = entry;
    else
    {
        // Every actor's copy reads the same name: one warning per name.
        static std::set<std::string> s_warned;
        if (s_warned.insert(name).second)
            PrintWarning(FormatString("Spawner: \"SpawnEntity\" %s names no monster type\n", name.c_str()));
    }
}

// Needs a target closer than maxRange. Only an armed timer with time left holds it back, so the
// first spawn does not wait for a cooldown.
bool BehaviorSpawner::CanStart()
{
    const Entity* target = owner ? owner->GetTarget() : nullptr;
    if (!target || (spawnTimer.armed && spawnTimer.remaining > 0.0f))
        return false;
    return EntityBase::DistanceTo(owner, target, false) < maxRange;
}

// Takes the first free one of the eight neighbouring places, always beginning at the same side.
// The test is made for the new creature rather than for the spawner, and out is written only on
// success.
bool BehaviorSpawner::FindSpawnSpot(const Actor* spawned, WorldPos2& out) const
{
    if (!g_game)
        return false;
    // +y, +x+y, +x, +x-y, -y, -x-y, -x, -x+y.
    static constexpr int kOrder[kDirections] = {0, 1, 2, 3, 4, 5, 6, 7};
    for (int direction : kOrder)
    {
        WorldPos2 p = WorldPos2::Offset(owner->position, DirectionToCellOffset(direction));
        p.Normalize();
        if (g_game->IsPositionFree(p, spawned, 0, false, nullptr))
        {
            out = p;
            return true;
        }
    }
    return false;
}

void BehaviorSpawner::Start()
{
    // ApplyTuning kept only the database entry, so the monster type is looked up again by its id.
    MonsterType* type =
        spawnEntity && g_gameData ? g_gameData->FindMonsterTypeByEntryId(spawnEntity->Id()) : nullptr;
    if (type && g_spawnSystem && g_game)
    {
        // The creature is made before a place is sought, because FindSpawnSpot needs it for its
        // test. Until AddEntity accepts it, it belongs to this method, and the failing branches
        // delete it.
        Actor* spawned = g_spawnSystem->CreateMonster(type, MonsterRarity::Normal, owner->GetStat(CharacterStat::Level),
                                                      0, true, false, owner->position.cell, owner);
        WorldPos2 spot;
        if (spawned && FindSpawnSpot(spawned, spot))
        {
            // CreateMonster was given only the owner's cell; the exact spot is set here, before
            // the creature enters the game. The guard position goes along so that its post is this
            // spot.
            spawned->SetPosition(spot);
            spawned->SetGridPosition(spot);
            spawned->SetGuardPosition(spot);
            // A minion's death queues no respawn: the spawner makes its own.
            spawned->respawns = false;
            // A negative result means the game did not take the creature, so it must still be
            // deleted here.
            if (g_game->AddEntity(spawned, 0, true) < 0)
                delete spawned;
            else
                LogDeveloper(FormatString("Actor %d spawns %d\n", owner->entityId, spawned->entityId));
        }
        else
            delete spawned;
    }
    // Runs after a failure too: a spawner hemmed in on all eight sides waits a full interval
    // instead of building and deleting a creature every tick.
    StartSpread(spawnTimer);
}

// ---------------------------------------------------------------------------------------------------
// Raise dead.

BehaviorRaiseDead::BehaviorRaiseDead() : TunedBehavior(ActorBehavior::RaiseDead)
{
    timers.push_back(&raiseTimer);
}

void BehaviorRaiseDead::ApplyTuning()
{
    maxRange = tuning.Number("MaxRange");
    const std::string name = tuning.Text("RaiseEntity");
    raiseEntity = !name.empty() && g_database ? g_database->FindEntry(name) : nullptr;
    raiseTimer.min = tuning.Number("RaiseTime");
    raiseTimer.max = kCooldownSpread * raiseTimer.min;
    // Chooses the test FindCorpse applies. With the flag set, raiseEntity is not consulted at all;
    // without it, a null raiseEntity matches no body.
    raiseAnyFriendly = tuning.Flag("RaiseAnyFriendly");
    animName = tuning.Text("AnimName");
    effectName = tuning.Text("EffectName");
    statusEffect = tuning.Text("StatusEffect");
    effectTime = tuning.Number("EffectTime");
}

// Returns the first match in visiting order, which need not be the nearest. The visitor cannot
// stop the visit, so once found is set the remaining calls return at once.
Actor* BehaviorRaiseDead::FindCorpse() const
{
    if (!g_game)
        return nullptr;
    Actor* found = nullptr;
    g_game->VisitEntitiesInRadius(owner->position, maxRange, [&](Entity* e) {
        auto* actor = dynamic_cast<Actor*>(e);
        if (found || !actor || actor == owner)
            return;
        if (raiseAnyFriendly)
        {
            // Without a faction system no relation can be asked, and nobody counts as friendly.
            if (!g_factionSystem || g_factionSystem->GetRelation(actor, owner) < kFriendlyRelation)
                return;
        }
        else if (!raiseEntity || actor->GetEntry() != raiseEntity)
            return;
        if (actor->CanBeRaised(false) && Entity::CanSee(owner, actor))
            found = actor;
    });
    return found;
}

bool BehaviorRaiseDead::CanStart()
{
    if (!owner)
        return false;
    // The first question starts the cooldown, so the first raise has to wait as well, unlike the
    // spawner's first spawn.
    if (!raiseTimer.armed)
        StartSpread(raiseTimer);
    if (!raiseTimer.IsExpired() || !owner->CanUseSkill(true, false))
        return false;
    if (FindCorpse())
        return true;
    // Finding no body costs another full wait, which keeps the radius search from running on every
    // tick.
    StartSpread(raiseTimer);
    return false;
}

bool BehaviorRaiseDead::ShouldContinue()
{
    return IsStillDead(corpse.GetAs<Entity>()) && !done;
}

void BehaviorRaiseDead::Start()
{
    // The cooldown restarts when the raising begins, so the time the animation takes counts
    // towards it.
    StartSpread(raiseTimer);
    // CanStart kept only the yes or no, so the search is made again and may now come back empty;
    // done then ends the behaviour.
    Actor* body = FindCorpse();
    corpse = body;
    if (!body)
    {
        done = true;
        return;
    }
    if (!animName.empty() && owner->GetModelResource())
        owner->PlayAnimation(animName, kAnimationPriority, EntityBase::kLoopStop, false);
    if (!effectName.empty() && g_game)
        g_game->SpawnEffect(effectName, body->position, effectTime, nullptr);
}

void BehaviorRaiseDead::Update(float dt)
{
    (void)dt;
    // Holds the raise back while an animation runs. With none playing, currentAnimation is
    // negative and the body is raised on the first step.
    if (!owner->animationFinished && owner->currentAnimation >= 0)
        return;
    // A body gone, or raised by another meanwhile, is left alone.
    if (auto* body = corpse.GetAs<Actor>(); body && IsStillDead(body))
    {
        body->Revive();
        // The effect is given only if Revive really brought the body back to life.
        if (!body->IsDead() && !statusEffect.empty())
            body->AddStatusEffectByName(statusEffect, owner, 1, 0);
    }
    done = true;
}

// ---------------------------------------------------------------------------------------------------
// Destroy corpse.

BehaviorDestroyCorpse::BehaviorDestroyCorpse() : TunedBehavior(ActorBehavior::DestroyCorpse)
{
    timers.push_back(&destroyTimer);
}

void BehaviorDestroyCorpse::ApplyTuning()
{
    maxRange = tuning.Number("MaxRange");
    destroyTimer.min = tuning.Number("DestroyTime");
    destroyTimer.max = kCooldownSpread * destroyTimer.min;
}

Actor* BehaviorDestroyCorpse::FindCorpse() const
{
    if (!g_game)
        return nullptr;
    // The filter does not promise an Actor, so the result is cast, and anything else becomes null.
    return dynamic_cast<Actor*>(g_game->GetClosestEntity(kCorpseFilter, owner, owner->position, maxRange));
}

bool BehaviorDestroyCorpse::CanStart()
{
    if (!owner)
        return false;
    if (!destroyTimer.armed)
        StartSpread(destroyTimer);
    if (destroyTimer.remaining > 0.0f)
        return false;
    if (FindCorpse())
        return true;
    // As with the raiser, an empty search is paid for with a new wait.
    StartSpread(destroyTimer);
    return false;
}

// Does the whole job in one call. The body is searched for again, and if it has gone meanwhile the
// cooldown has still been restarted.
void BehaviorDestroyCorpse::Start()
{
    StartSpread(destroyTimer);
    Actor* body = FindCorpse();
    if (!body)
        return;
    // The blow is centred on the body, with the owner as its source, and comes before the removal
    // because it needs the body's position.
    if (g_combatSystem)
        g_combatSystem->DealScaledDamage(kBlowDamage, owner, body->position, kBlowRadius, DamageType::Physical, false);
    body->RemoveCorpse();
}

// ---------------------------------------------------------------------------------------------------
// Eat corpse.

BehaviorEatCorpse::BehaviorEatCorpse() : TunedBehavior(ActorBehavior::EatCorpse)
{
    timers.push_back(&senseTimer);
}

void BehaviorEatCorpse::ApplyTuning()
{
    maxCorpsesToEat = int(tuning.Number("MaxCorpsesToEat"));
    animName = tuning.Text("AnimName");
    const float sense = tuning.Number("SenseTime");
    // SenseTime is a middle value that two factors spread: with 0.8 and 1.2, a time of 10 would
    // give waits of 8 to 12.
    senseTimer.min = kSenseLow * sense;
    senseTimer.max = kSenseHigh * sense;
    maxRange = tuning.Number("MaxRange");
    const std::string effect = tuning.Text("StatusEffect");
    statusEffect = !effect.empty() && g_database ? g_database->FindEntry(effect) : nullptr;
    healthRegen = tuning.Number("HealthRegen");
    // Emptied before filling, because a second tuning would otherwise append to the old list and
    // Finish, which indexes it by meal number, would keep using the old values.
    showSurface.clear();
    for (const std::string& s : tuning.Texts("ShowSurface"))
        showSurface.push_back(std::atoi(s.c_str()));
    canMove = tuning.Flag("CanMove");
    victimEffect = tuning.Text("VictimEffect");
    eatEffect = tuning.Text("EatEffect");
    doneSoundName = tuning.Text("DoneSoundName");
    foodSpecificBonus = tuning.Flag("FoodSpecificBonus");
    sprint = tuning.Flag("Sprint");
}

// Gives the nearest body whose archetype allows eating; one without an archetype or marked
// gargoyle is passed over. At equal distance the first one listed stays.
Actor* BehaviorEatCorpse::FindCorpse() const
{
    if (!g_game)
        return nullptr;
    std::vector<Entity*> found;
    g_game->GetEntitiesInRange(owner, maxRange, kCorpseFilter, owner->position, false, false, found);
    Actor* best = nullptr;
    float bestDistance = 0.0f;
    for (Entity* e : found)
    {
        auto* actor = dynamic_cast<Actor*>(e);
        if (!actor || !actor->archetype || !actor->archetype->CanBeEaten || actor->gargoyle)
            continue;
        const float d = EntityBase::DistanceTo(actor, owner, false);
        if (!best || d < bestDistance)
        {
            best = actor;
            bestDistance = d;
        }
    }
    return best;
}

bool BehaviorEatCorpse::CanStart()
{
    // eatenCount is not reset in this code, so the limit spans all meals: with a limit of 3 the
    // fourth is refused, and with 0 there is no meal at all.
    if (!owner || eatenCount >= maxCorpsesToEat)
        return false;
    if (const Entity* target = owner->GetTarget(); target && target->GetTarget() == owner)
        return false; // no meal while being fought
    if (!senseTimer.armed)
        StartSpread(senseTimer);
    if (senseTimer.remaining > 0.0f)
        return false;
    if (FindCorpse())
        return true;
    StartSpread(senseTimer);
    return false;
}

bool BehaviorEatCorpse::ShouldContinue()
{
    return IsStillDead(corpse.GetAs<Entity>()) && !done;
}

void BehaviorEatCorpse::Start()
{
    corpse = FindCorpse();
    // The phases are 0 for walking, 1 for starting the animation, 2 for waiting until it ends and
    // 3 for finished. An owner that cannot move skips the walk and, having no animation either,
    // goes straight to 2.
    phase = canMove ? 0 : !animName.empty() ? 1 : 2;
    // The stats are recalculated whenever the flag changes, here and in Stop, so that they match
    // it.
    if (sprint && !owner->sprinting)
    {
        owner->sprinting = true;
        owner->RecalculateStats(false);
    }
}

void BehaviorEatCorpse::Stop()
{
    owner->StopMoving(false);
    if (sprint && owner->sprinting)
    {
        owner->sprinting = false;
        owner->RecalculateStats(false);
    }
}

void BehaviorEatCorpse::OnEvent(int code, int argument)
{
    (void)argument;
    // A failed walk also restarts the sense timer; without that the same unreachable body could be
    // chosen again at once.
    if (code == SimpleEvent::PathFindingFailed)
    {
        done = true;
        StartSpread(senseTimer);
    }
    else if (code == SimpleEvent::PathFindingSuccess)
        phase = 1;
}

// Advances one phase per tick at most. When the meal has vanished nothing is done here, since
// ShouldContinue answers no for the same empty reference.
void BehaviorEatCorpse::Update(float dt)
{
    (void)dt;
    auto* meal = corpse.GetAs<Actor>();
    if (!meal)
        return;
    switch (phase)
    {
    case 0:
        // Kept heading for the corpse every tick; a walk already under way toward it is not planned again.
        if (!owner->moving || owner->followTarget.Get() != meal)
            owner->MoveToEntity(meal);
        break;
    case 1:
        if (canMove)
        {
            // At arm's length the owner takes the direction opposite to the body's own facing: 30
            // becomes 210, which is normalized to -150. Farther off it turns towards the body.
            if (WorldPos2::InRange(owner->position, meal->position, kArrivedDistance))
                owner->facing = NormalizeAngle180(meal->facing + 180.0f);
            else
                EntityBase::TurnTowardsEntity(meal, owner, false);
        }
        if (owner->GetModelResource() && !animName.empty())
            owner->PlayAnimation(animName, kAnimationPriority, EntityBase::kLoopStop, false);
        phase = 2;
        break;
    case 2:
        // Without an animation name, or with no animation current, the meal ends on this very
        // tick.
        if (!animName.empty() && !owner->animationFinished && owner->currentAnimation >= 0)
            break;
        Finish(meal);
        break;
    default:
        break;
    }
}

void BehaviorEatCorpse::Finish(Actor* meal)
{
    if (g_game)
    {
        if (!victimEffect.empty())
            g_game->SpawnEffect(victimEffect, meal->position, kEffectSeconds, nullptr);
        if (!eatEffect.empty())
            g_game->SpawnEffect(eatEffect, owner->position, kEffectSeconds, nullptr);
    }
    if (!doneSoundName.empty())
        owner->PlaySound(doneSoundName, kSoundRange, 0.0f);
    meal->RemoveCorpse();
    // eatenCount still holds the number of earlier meals, which makes it the index. With
    // ShowSurface values 4 and 7, the first meal sets bit 4, the second bit 7 and later ones none.
    if (eatenCount < int(showSurface.size()))
    {
        const int s = showSurface[std::size_t(eatenCount)];
        // The number comes from data, so it is checked against the size of stateBits before use.
        if (s >= 0 && s < int(owner->stateBits.size()))
            owner->stateBits[std::size_t(s)] = true;
    }
    ++eatenCount;
    // The count already includes this meal, so the third one passes 3 where the bonus effects
    // below pass 1.
    owner->AddStatusEffectFromEntry(statusEffect, owner, eatenCount, 0);
    if (foodSpecificBonus)
    {
        if (meal->archetype && meal->archetype->Entry)
        {
            const std::string bonus = DatabaseEntry::GetString(meal->archetype->Entry, "EatenBonus");
            if (!bonus.empty())
                owner->AddStatusEffectByName(bonus, owner, 1, 0);
        }
        std::vector<StatusEffect*> effects;
        meal->GetPublicEffects(effects);
        // Of the meal's public effects only those marked CanEat whose entry is a
        // "MonsterEnhancement" pass to the eater.
        const int enhancementType = g_database ? g_database->TypeIndex("MonsterEnhancement") : -1;
        for (const StatusEffect* effect : effects)
        {
            DatabaseEntry* entry = effect->GetEntry();
            if (entry && effect->CanEat && DatabaseEntry::GetTypeId(entry) == enhancementType)
                owner->AddStatusEffectFromEntry(entry, owner, 1, 0);
        }
    }
    // healthRegen is a fraction of maximum health, cut to a whole number: 0.25 of 250 heals 62.
    owner->Heal(int(healthRegen * float(owner->GetMaxHealth())), nullptr, false);
    done = true;
    // Phase 3 has no case in Update, so another step would do nothing.
    phase = 3;
}
