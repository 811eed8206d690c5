// The two behaviours that use what lies around and what the actor knows: UseObject walks to a world
// object and uses it, UseSkill casts the skill the actor's skill list prefers.
#include "server/creatures/Behaviors.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/EventSystem.h"
#include "core/LogSystem.h"
#include "core/Strings.h"
#include "gamedata/GameData.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/SkillDefinition.h"
#include "server/CombatSystem.h"
#include "server/Game.h"
#include "server/creatures/Actor.h"
#include "server/entities/ItemGround.h"
#include "server/entities/Skill.h"
#include "server/entities/SkillList.h"
#include "server/entities/Torch.h"
#include "server/entities/TrapGround.h"
#include "server/entities/Trigger.h"

#include <vector>

namespace
{
constexpr int kSearchFilter = 0x11; // GetEntitiesInRange: every kind, not the owner
constexpr int kFireDamage = 1;

// The replicated kind sorts candidates first: a search weighs every entity in range, and a failing
// dynamic_cast costs far more than a virtual call.
bool IsMoney(const Entity* entity)
{
    if (!entity || entity->GetReplicatedKind() != ReplicatedKind::GroundItem)
        return false;
    const auto* ground = dynamic_cast<const ItemGround*>(entity);
    const DatabaseEntry* entry = ground && ground->item ? ground->item->GetEntry() : nullptr;
    // Money is told by the type of the item's database entry, not by its class: an ItemGround can
    // carry other items as well.
    return entry && g_database && DatabaseEntry::GetTypeId(entry) == g_database->TypeIndex("Money");
}

Torch* AsLitSwitchableTorch(Entity* entity)
{
    if (!entity || entity->GetReplicatedKind() != ReplicatedKind::Torch)
        return nullptr;
    auto* torch = dynamic_cast<Torch*>(entity);
    return torch && torch->lit && torch->toggleUsable ? torch : nullptr;
}

Trigger* AsMonsterTrigger(Entity* entity)
{
    if (!entity || entity->GetReplicatedKind() != ReplicatedKind::OtherEntity)
        return nullptr;
    auto* trigger = dynamic_cast<Trigger*>(entity);
    return trigger && !trigger->triggered && trigger->canMonsterUse ? trigger : nullptr;
}

bool HealthBelowMaximum(const Actor* actor)
{
    return actor->GetHealth() < actor->GetMaxHealth();
}

bool ShieldsBelowMaximum(const Actor* actor)
{
    return actor->GetStat(CharacterStat::Shields) < actor->GetStat(CharacterStat::MaxShields);
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// UseObject.

BehaviorUseObject::BehaviorUseObject() : TunedBehavior(ActorBehavior::UseObject)
{
    timers.push_back(&senseTimer);
}

void BehaviorUseObject::ApplyTuning()
{
    animName = tuning.Text("AnimName");
    const float sense = tuning.Number("SenseTime");
    // With a SenseTime of 10 and a spread of 0.2, the timer's bounds would be 8 and 12.
    senseTimer.min = sense * (1.0f - kSenseSpread);
    senseTimer.max = sense * (1.0f + kSenseSpread);
    maxRange = tuning.Number("MaxRange");
    objectEffect = tuning.Text("ObjectEffect");
    useEffect = tuning.Text("UseEffect");
    useSoundName = tuning.Text("UseSoundName");
    const std::string source = tuning.Text("SourceType");
    sourceType = source.empty() ? kNoSourceType : DamageTypeFromName(source);
    sourceUseEffect = tuning.Text("SourceUseEffect");
    pickupGold = tuning.Flag("PickupGold");
    pickupItems = tuning.Flag("PickupItems");
    turnTorchesOff = tuning.Flag("TurnTorchesOff");
    useTriggers = tuning.Flag("UseTriggers");
    const std::string entryName = tuning.Text("UseObject");
    // Looked up once here; candidates are then compared by pointer. An empty name or a missing
    // database leaves null, which turns this kind of search off.
    useObjectEntry = !entryName.empty() && g_database ? g_database->FindEntry(entryName) : nullptr;
    startFire = tuning.Flag("StartFire");
    onlyWhenHurt = tuning.Flag("OnlyWhenHurt");
    onlyIfNewEffect = tuning.Flag("OnlyIfNewEffect");
    onlyClanObject = tuning.Flag("OnlyClanObject");
    onlyWhenShieldsHurt = tuning.Flag("OnlyWhenShieldsHurt");
    holdUse = tuning.Flag("HoldUse");
}

bool BehaviorUseObject::OwnerTargetedByTarget() const
{
    const Entity* target = owner ? owner->GetTarget() : nullptr;
    return target && target->GetTarget() == owner;
}

bool BehaviorUseObject::CanStart()
{
    if (!owner || OwnerTargetedByTarget())
        return false;
    // The first call starts the timer, so a new actor waits one sense time before its first
    // search. A search that finds nothing starts the wait anew, which limits how often the costly
    // range query runs.
    if (!senseTimer.armed)
        senseTimer.Start();
    if (senseTimer.remaining > 0.0f)
        return false;
    if (FindObject())
        return true;
    senseTimer.Start();
    return false;
}

bool BehaviorUseObject::IsOfUseEntry(Entity* candidate) const
{
    const DatabaseEntry* entry = candidate ? candidate->GetEntry() : nullptr;
    if (!useObjectEntry || !entry)
        return false;
    // The entry itself or one derived from it will do, so one base entry can stand for a family of
    // objects.
    if (entry != useObjectEntry && !DatabaseEntry::DerivesFrom(entry, useObjectEntry))
        return false;
    return !onlyIfNewEffect || !owner->HasStatusEffectOfDefinition(candidate->useStatusEffect);
}

// The first kind set, in this order, decides alone: with a source type and PickupGold both set,
// gold is not sought. FindObject has ruled out a null candidate and a missing owner before it
// calls this.
bool BehaviorUseObject::Qualifies(Entity* candidate) const
{
    if (sourceType != kNoSourceType)
        return candidate->GetHazardSourceStrength(sourceType) > 0;
    if (pickupGold)
        return IsMoney(candidate);
    if (pickupItems)
        return owner->ShouldPickUpItem(candidate);
    if (turnTorchesOff)
        return AsLitSwitchableTorch(candidate) != nullptr;
    if (useTriggers)
        return AsMonsterTrigger(candidate) != nullptr;
    if (useObjectEntry)
        return IsOfUseEntry(candidate);
    return startFire && candidate->IsFlammable();
}

Entity* BehaviorUseObject::FindObject() const
{
    if (!owner || !g_game)
        return nullptr;
    if (sourceType == kNoSourceType && !pickupGold && !pickupItems && !turnTorchesOff && !useTriggers &&
        !useObjectEntry && !startFire)
        return nullptr;
    // An owner that would refuse the effect gains nothing from the source, so it does not walk
    // there.
    if (sourceType != kNoSourceType && !owner->WouldAcceptStatusEffect(sourceUseEffect, owner))
        return nullptr;
    if ((onlyWhenHurt && !HealthBelowMaximum(owner)) || (onlyWhenShieldsHurt && !ShieldsBelowMaximum(owner)) ||
        (pickupItems && (!owner->archetype || owner->archetype->PickupItemTypes.empty())))
        return nullptr;
    const Covenant* own = owner->GetCovenant();
    Entity* best = nullptr;
    float bestDistance = 0.0f;
    // One list for every search: steady play allocates nothing.
    static std::vector<Entity*> near;
    // The list is shared by all actors and keeps its memory between calls. A FindObject called
    // from within the loop would empty the list being walked, so the tests below must not lead to
    // one.
    near.clear();
    g_game->GetEntitiesInRange(owner, maxRange, kSearchFilter, owner->position, false, false, near);
    for (Entity* candidate : near)
    {
        // Dead objects are skipped, but one with a maxHealth of 0 has no health to lose and stays
        // a candidate.
        if (!candidate || candidate == owner || (candidate->health <= 0 && candidate->maxHealth > 0))
            continue;
        const Covenant* covenant = candidate->GetCovenant();
        // Objects of another covenant are left alone; those of none count unless onlyClanObject is
        // set.
        if ((covenant && covenant != own) || (onlyClanObject && !covenant) || !Qualifies(candidate))
            continue;
        const float d = EntityBase::DistanceTo(owner, candidate, false);
        // The pending-delete lookup searches the event queue: asked only of a new nearest.
        if ((!best || d < bestDistance) && !candidate->IsDeletePending())
        {
            best = candidate;
            bestDistance = d;
        }
    }
    return best;
}

bool BehaviorUseObject::IsUsing(const Entity* candidate) const
{
    return candidate && candidate == object.GetAs<Entity>();
}

void BehaviorUseObject::Start()
{
    // CanStart keeps no result, so the search runs again. It may find nothing this time; object is
    // then empty and ShouldContinue answers false.
    object = FindObject();
    stage = Walking;
}

void BehaviorUseObject::Stop()
{
    if (!owner)
        return;
    owner->StopMoving(false);
    // Only a held use needs this: using_ is set by the holdUse branch of UseObjectNow. An owner
    // stopped on the way leaves the object untouched.
    if (Entity* held = object.GetAs<Entity>(); using_ && held)
        held->Toggle(owner);
    using_ = false;
}

bool BehaviorUseObject::ShouldContinue()
{
    const Entity* target = object.GetAs<Entity>();
    if (!owner || !target || (target->maxHealth > 0 && target->health < 1))
        return false;
    // Recovery ends the use: with onlyWhenHurt, an owner back at full health lets go, and likewise
    // for shields.
    if ((onlyWhenHurt && !HealthBelowMaximum(owner)) || (onlyWhenShieldsHurt && !ShieldsBelowMaximum(owner)))
        return false;
    if (done)
        return false;
    // Being targeted blocks the start; once begun, it breaks off a held use but not the walk.
    return !(using_ && OwnerTargetedByTarget());
}

void BehaviorUseObject::OnEvent(int code, int argument)
{
    (void)argument;
    if (code == SimpleEvent::PathFindingFailed)
    {
        done = true;
        // The restarted timer keeps the owner from choosing the same unreachable object at once.
        senseTimer.Start();
    }
    else if (code == SimpleEvent::PathFindingSuccess && stage == Walking)
        stage = Arrived;
}

void BehaviorUseObject::Update(float dt)
{
    (void)dt;
    Entity* target = object.GetAs<Entity>();
    if (!owner || !target)
        return;
    // Walking renews the move each tick until OnEvent hears of the path's success and sets
    // Arrived. Arrived lasts one tick, to turn and start the animation; Using waits for that
    // animation and then acts. With holdUse the stage stays at Using, so UseObjectNow runs again
    // each tick until ShouldContinue refuses.
    switch (stage)
    {
    case Walking:
        owner->MoveToEntity(target);
        break;
    case Arrived:
        if (g_gameData && g_gameData->CanEverChangeDirectionInstantly)
            owner->FaceTowards(target->position, false);
        owner->PlayAnimation(animName, kUseAnimationPriority, EntityBase::kLoopStop, false);
        stage = Using;
        break;
    case Using:
        // Waits for the animation at the object; one the model lacks is not waited for.
        if (!animName.empty() && owner->currentAnimation >= 0 && owner->currentAnimation == owner->PickAnimationIndex(animName) &&
            !owner->animationFinished)
            break;
        UseObjectNow(target);
        if (!holdUse)
        {
            done = true;
            stage = Finished;
        }
        break;
    default:
        break;
    }
}

void BehaviorUseObject::UseObjectNow(Entity* target)
{
    if (g_game && !objectEffect.empty())
        g_game->SpawnEffect(objectEffect, target->position, kEffectSeconds, nullptr);
    if (g_game && !useEffect.empty())
        g_game->SpawnEffect(useEffect, owner->position, kEffectSeconds, nullptr);
    if (!sourceUseEffect.empty())
        owner->AddStatusEffectByName(sourceUseEffect, owner, 1, 0);
    if (!useSoundName.empty())
        owner->PlaySound(useSoundName, kUseSoundRange, 0.0f);
    // Every kind that is set, each only on an object of its kind.
    if (pickupGold && IsMoney(target))
    {
        // IsMoney has proved the type and that item is set, so neither is tested again. A pile of
        // 0 is neither counted nor removed.
        auto* ground = static_cast<ItemGround*>(target);
        if (const int amount = ground->item->StackCount; amount > 0)
        {
            owner->stats.AddClamped(CharacterStat::Money, amount, -1);
            ground->ScheduleDelete(0.0f);
        }
    }
    if (pickupItems)
        owner->PickUpItem(target);
    // The torch may have gone out during the walk, so it is tested again.
    if (turnTorchesOff)
        if (Torch* torch = AsLitSwitchableTorch(target))
            torch->GoOut();
    if (useTriggers)
        if (Trigger* trigger = AsMonsterTrigger(target))
        {
            LogDeveloper(FormatString("Actor %d pulls %d\n", owner->entityId, trigger->entityId));
            trigger->Use(owner);
        }
    if (useObjectEntry && IsOfUseEntry(target))
    {
        if (holdUse)
        {
            // With holdUse this is reached on tick after tick; using_ lets TryUse through once and
            // tells Stop to toggle the object.
            if (!using_)
            {
                target->TryUse(owner);
                using_ = true;
            }
        }
        else if (auto* trap = dynamic_cast<TrapGround*>(target))
            trap->OnTriggered(owner, std::string()); // a trap that waits for a name of its own stays
        else
            target->Use(owner);
    }
    // The damage asked for equals the object's present health: one with 40 left is dealt 40, the
    // amount that would use it up.
    if (startFire && target->IsFlammable() && g_combatSystem)
        g_combatSystem->DealDamage(target->health, owner, target, kFireDamage, false, false);
}

// ---------------------------------------------------------------------------------------------------
// UseSkill.

BehaviorUseSkill::BehaviorUseSkill() : TunedBehavior(ActorBehavior::UseSkill)
{
    timers.push_back(&waitTimer);
}

bool BehaviorUseSkill::CanStart()
{
    Skill* skill = owner && owner->skills ? owner->skills->bestSkill : nullptr;
    if (!skill || (waitTimer.armed && waitTimer.remaining > 0.0f) || !owner->IsBuildingFinished())
        return false;
    // CheckUse returns 0 when the skill may be used and another value when it may not.
    return skill->CheckUse(owner, owner->GetTarget(), 0, false, nullptr) == 0;
}

void BehaviorUseSkill::Start()
{
    Skill* skill = owner && owner->skills ? owner->skills->bestSkill : nullptr;
    if (!skill)
    {
        done = true;
        return;
    }
    // The skill may pick another target than the one CanStart checked, so CheckUse runs again on
    // the one that will be used.
    Entity* target = skill->PickAiTarget(owner);
    if (skill->CheckUse(owner, target, 0, false, nullptr) != 0)
    {
        done = true;
        return;
    }
    owner->StopMoving(false);
    skill->Use(target, owner, 0, false, nullptr);
    if (target && owner->CanTurn())
        EntityBase::TurnTowardsEntity(target, owner, false);
    // The roll is given the share of health left: 50 of 200 passes 0.25, and an owner without a
    // maximum passes 1. A result of 0 or less sets no new wait.
    const float health = owner->GetMaxHealth() > 0 ? float(owner->GetHealth()) / float(owner->GetMaxHealth()) : 1.0f;
    if (const float wait = owner->archetype ? owner->archetype->RollSkillWait(health) : 0.0f; wait > 0.0f)
    {
        waitTimer.armed = true;
        waitTimer.duration = waitTimer.remaining = wait;
    }
    const SkillDefinition* definition = skill->Definition();
    // The two animation indices let ShouldContinue recognise the skill by what the owner is
    // playing; a skill without a definition gets -1.
    castAnimIndex = definition ? owner->PickAnimationIndex(definition->CastingAnimation) : -1;
    skillAnimIndex = definition ? owner->PickAnimationIndex(definition->Animation) : -1;
    owner->StopMoving(false);
}

bool BehaviorUseSkill::ShouldContinue()
{
    if (!owner)
        return false;
    // Until SkillFinished arrives, a pending use event keeps the behaviour going even when no
    // animation shows it. After that, just the animation counts.
    if (!done && g_game && g_eventSystem)
        for (const char* name : {"UseSkill", "UseSkillUninteruptible"})
            if (const Event* type = g_eventSystem->FindEvent(name); type && g_game->FindPendingEvent(type, owner))
                return true;
    const int playing = owner->currentAnimation;
    // Without the test for -1, an owner playing nothing would match a skill that has no
    // animations, and the behaviour would not end.
    return playing != -1 && (playing == castAnimIndex || playing == skillAnimIndex);
}

void BehaviorUseSkill::Stop()
{
    if (owner)
        owner->PlayAnimation("idle", kIdlePriority, EntityBase::kLoopRepeat, false);
}

void BehaviorUseSkill::OnEvent(int code, int argument)
{
    (void)argument;
    if (code == SimpleEvent::SkillFinished)
        done = true;
}
