// The player between requests: the tick, the position and interaction of the client's input record,
// the automatic melee attack and the current target.
#include "server/player/Player.h"

#include "content/Localization.h"
#include "core/LogSystem.h"
#include "core/Random.h"
#include "core/TextKeys.h"
#include "gamedata/GameData.h"
#include "gamedata/InteractionKind.h"
#include "gamedata/InventoryBase.h"
#include "gamedata/ItemBase.h"
#include "server/entities/Item.h"
#include "server/entities/Projectile.h"
#include "server/entities/Skill.h"
#include "server/entities/SkillList.h"
#include "server/Game.h"
#include "server/ServerHost.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Vendor.h"
#include "server/entities/Stash.h"
#include "server/entities/StatusEffect.h"
#include "server/entities/Torch.h"
#include "server/quests/Quest.h"
#include "world/World.h"

#include <cmath>
#include <limits>

namespace
{
// The animation priorities the player's own animations use.
constexpr const char* kBonusSound = "Sounds/Items/uniqueSpawn.ogg";
constexpr float kBonusSoundRange = 100.0f;
constexpr int kIdle = 2;
constexpr int kMovement = 5;
constexpr int kDying = 13;
constexpr int kHighest = 15;

bool IsDeadEntity(const EntityBase* e)
{
    return e && e->maxHealth >= 1 && e->health < 1;
}

bool IsContainerKind(int kind)
{
    return InteractionKind::IsOpenedContainer(kind);
}

// The covenant kind names a covenant: it sets no target entity.
constexpr int kCovenantKind = InteractionKind::Covenant;

Entity* EntityOf(int id)
{
    return g_game && id >= 0 && id < Game::kEntitySlots ? g_game->GetEntity(id) : nullptr;
}

} // namespace

void Player::AwardBonusScore(const char* bonus, int score, const char* extra)
{
    if (score <= 0)
        return;
    std::string text;
    MakeTextKey(text, bonus, "%s %s", FormatThousands(score).c_str(), extra ? extra : "");
    SendCommandToClient(FormatString("dmg %d %s", entityId, text.c_str()));
    stats.AddClamped(CharacterStat::Score, score, -1);
    if (g_game)
        g_game->AddScoreToOtherPlayers(this, score);
    CountFunStat(CharacterFunStat::BonusScores);
    if (g_serverHost)
        g_serverHost->QueueSoundEvent(kBonusSound, entityId, position, kBonusSoundRange, 1.0f, false);
}

void Player::Update(float dt)
{
    if (!autoTarget.Get() || IsDeadEntity(autoTarget.GetAs<Entity>()))
        autoTarget = FindAutoTarget();
    if (IsContainerKind(interactionKind) && IsDeadEntity(GetInteractionTarget()))
        StopUsingTarget();
    UpdateFriendlyPlace();
    Sentient::Update(dt);
    combatIntensity.Update(dt);
    AddPlayTime(dt);
    if (!IsDeadEntity(this))
    {
        UpdateAnimation();
        if (g_gameData && g_gameData->AutoAttack && interactionKind == InteractionKind::Attack && !IsUsingSkill(nullptr) &&
            !HasFlag(kNoAutoAttackFlag))
            TryAutoAttack();
        UpdateQuestSlots(dt);
        UpdateItems(dt);
        if (g_gameData && g_gameData->BonusNearDeathScore >= 1)
            CheckHealthBonus(g_gameData->BonusNearDeathScore, g_gameData->BonusNearDeathMinHealth,
                             g_gameData->BonusNearDeathMaxHealth, "BonusNearDeath");
        if (g_gameData && g_gameData->BonusCloseCallScore >= 1)
            CheckHealthBonus(g_gameData->BonusCloseCallScore, g_gameData->BonusCloseCallMinHealth,
                             g_gameData->BonusCloseCallMaxHealth, "BonusCloseCall");
        UpdateStamina(dt);
        UpdateHunger(dt);
        UpdateOverloadPenalty();
        const float chance = g_gameData ? g_gameData->EscapePodRecentlyRemoveChance : 0.0f;
        if (HasPlayerFlag(kFlagEscapePodRecently) && chance > 0.0f && g_random && g_random->Float(0) < chance)
            SetPlayerFlag(kFlagEscapePodRecently, false);
    }
    else
        UpdateDeathAnimation();
}

void Player::AddPlayTime(float seconds)
{
    const int ms = int(std::floor(seconds * 1000.0f));
    int& played = funStats[CharacterFunStat::TimePlayedMilliSeconds];
    // Added in 64 bits: a counter near the top never wraps into negative time.
    long long total = (long long)played + ms;
    if (total > kMillisecondsPerDay)
    {
        total = std::max(0LL, total - kMillisecondsPerDay);
        int& days = funStats[CharacterFunStat::TimePlayedDays];
        // The maximum is tested before adding: a full counter reads -1 rather than overflowing.
        days = days == std::numeric_limits<int>::max() ? -1 : days + 1;
    }
    played = int(std::min<long long>(total, std::numeric_limits<int>::max()));
}

bool Player::WieldsBow() const
{
    const ItemBase* weapon = GetItem(InventoryGroupIndex::Equipment, kWeaponSlot);
    return weapon && weapon->ItemRequirement == ItemRequirement::WeaponBow;
}

void Player::UpdateAnimation()
{
    const bool bow = WieldsBow();
    if (isMoving)
    {
        PlayAnimation(bow ? "walkBow" : "walk", kMovement, kLoopRepeat, false);
        return;
    }
    // A walk is replaced at once when the player stops, though idle ranks below it.
    PlayAnimation(bow ? "idleBow" : "idle", kIdle, kLoopRepeat, animationPriority == kMovement);
}

void Player::UpdateDeathAnimation()
{
    if (deathAnimationState == kDeathAnimationNone)
    {
        PlayAnimation(WieldsBow() ? "dyingBow" : "dying", kDying, kLoopStop, false);
        deathAnimationState = kDeathAnimationDying;
    }
    if (animationFinished && PlayAnimation("dead", kHighest, kLoopRepeat, false))
        deathAnimationState = kDeathAnimationDead;
}

void Player::UpdateFriendlyPlace()
{
    const std::string effect = g_gameData ? g_gameData->StatusEffectAtFriendlyPlanet : std::string();
    if (effect.empty())
        return;
    const auto* target = interactionTarget.GetAs<Sentient>();
    const Covenant* theirs = target ? target->GetCovenant() : nullptr;
    const float reach = g_gameData->NextToDistance;
    if (target && target->HasRecruitData() && !IsDeadEntity(target) && theirs &&
        theirs->GetRelation(GetCovenantIndex()) > 50.0f &&
        EntityBase::DistanceTo(this, target, false) < radius + reach + target->radius)
    {
        if (!friendlyPlaceEffectOn)
            AddStatusEffectByName(effect, this, 1, 0);
        friendlyPlaceEffectOn = true;
        return;
    }
    if (friendlyPlaceEffectOn)
    {
        RemoveStatusEffectsByName(effect);
        friendlyPlaceEffectOn = false;
    }
}

void Player::UpdateQuestSlots(float dt)
{
    for (Quest* quest : questSlots)
        if (IsSlotLive(quest) && !quest->failed && !quest->solved)
            quest->Update(dt, this);
}

void Player::UpdateItems(float dt)
{
    if (!inventory)
        return;
    for (int group : {int(InventoryGroupIndex::Equipment), int(InventoryGroupIndex::House)})
        if (InventoryGroup* bag = inventory->GetGroup(group))
            for (int slot = 0; slot < bag->GetSlotCount(); ++slot)
                if (auto* item = ItemCast<Item>(bag->GetItem(slot)))
                    item->ThinkActive(dt, this);
    for (int group = InventoryGroupIndex::Bag1; group <= InventoryGroupIndex::Bag4; ++group)
        if (InventoryGroup* bag = inventory->GetGroup(group))
            for (int slot = 0; slot < bag->GetSlotCount(); ++slot)
                if (auto* item = ItemCast<Item>(bag->GetItem(slot)))
                    item->ThinkInactive(dt, this);
}

void Player::CheckHealthBonus(int score, int minHealth, int maxHealth, const char* bonus)
{
    if (lowestHealthSeen < 1 || health < lowestHealthSeen)
        lowestHealthSeen = health;
    if (lowestHealthSeen >= 1 && lowestHealthSeen <= minHealth && health > maxHealth)
    {
        AwardBonusScore(bonus, score);
        lowestHealthSeen = 0;
    }
}

void Player::SetPosition(const WorldPos2& p)
{
    if (WorldPos2::InRange(position, p, kPositionDeadZone) && position.cell == p.cell)
        return;
    if (g_gameData && g_gameData->TownIsFirstLevel && position.cell == 0 && p.cell != 0 &&
        !GetItem(InventoryGroupIndex::Equipment, kWeaponSlot))
        SendMsg("$$NoWeaponEquipped$$", 5);
    // Being put on a level (a join, a load) is no step: only a step explores, so a world loaded and
    // saved again is the world saved.
    const bool stepped = position.cell >= 0;
    Entity::SetPosition(p);
    if (g_world)
    {
        int level = currentLevel;
        g_world->UpdateLevelUser(entityId, position, &level);
        if (level != currentLevel)
            currentLevel = level;
    }
    VisitLevel(position.cell);
    // Effects that end when their bearer moves end now.
    // Index walk: moving damage may add effects (the low-health one) to the list.
    for (std::size_t i = 0; i < statusEffects.size(); ++i)
        statusEffects[i]->OnSimpleEvent(SimpleEvent::Move, nullptr);
    autoTarget = nullptr;
    PickUpMoneyNearby();
    LightTorchesNearby();
    AlertProjectilesNearby();
    // The block stepped into counts towards exploring its level.
    if (g_game && stepped)
        g_game->OnBlockVisited(position, this);
}

void Player::AlertProjectilesNearby()
{
    if (!g_game)
        return;
    // Gathered first: a projectile that reacts is deleted, which the visit must not see happen.
    std::vector<SafePointer> near;
    g_game->VisitEntitiesInRadius(position, kProjectileAlertRange, [&near](Entity* entity) {
        if (dynamic_cast<Projectile*>(entity))
            near.emplace_back(entity);
    });
    for (const SafePointer& cell : near)
        if (auto* projectile = cell.GetAs<Projectile>())
            projectile->OnSteppedOn(this);
}

void Player::LightTorchesNearby()
{
    if (!g_game || !g_gameData)
        return;
    g_game->VisitEntitiesInRadius(position, g_gameData->NextToDistanceForItems + radius, [this](Entity* entity) {
        auto* torch = dynamic_cast<Torch*>(entity);
        if (torch && torch->ShouldRelightFor())
            torch->Use(this);
    });
}

void Player::StopUsingTarget()
{
    if (Entity* target = GetInteractionTarget())
        target->Toggle(this);
}

void Player::SetInteraction(int kind, int id)
{
    id &= 0x1fff;
    Covenant* covenant = nullptr;
    Entity* target = nullptr;
    if (kind == kCovenantKind)
        covenant = g_game ? g_game->GetCovenantAt(id) : nullptr;
    else
        target = EntityOf(id);
    if (kind == interactionKind && target == GetInteractionTarget() && covenant == interactionCovenant)
        return;
    if (IsContainerKind(interactionKind) && GetInteractionTarget())
        StopUsingTarget();
    interactionKind = kind;
    SetInteractionTarget(kind == kCovenantKind ? -1 : id);
    interactionCovenant = covenant;
    if (auto* vendor = dynamic_cast<Vendor*>(target); vendor && InteractionKind::IsVendorTrade(kind))
    {
        LogDeveloper(FormatString("Vendor open - %s\n", vendor->GetEntryName().c_str()));
        vendor->PrepareForCustomer(this);
    }
    if (IsContainerKind(kind) && target && IsUsingSkill(nullptr))
    {
        // Opening a container breaks off a skill being readied.
        InterruptPendingActions();
        ResetToIdle();
    }
    // Opening a container (a chest, a gate, a usable object) tries it: a chest starts its timed
    // opening, which leaving the kind calls off. The reach is checked as for any request.
    if (IsContainerKind(kind) && target && CanReach(target))
    {
        LogDeveloper(FormatString("Object opened - %s %d\n", target->GetEntryName().c_str(), target->entityId));
        target->TryUse(this);
    }
    // Operating an object (a door, a lever) uses it; operating it again, which the client reports as
    // the other of the two kinds, uses it once more. The client says it is in reach: the reach is
    // checked here as for any request.
    if (InteractionKind::IsUsedObject(kind) && target && CanReach(target))
    {
        LogDeveloper(FormatString("Object used - %s %d\n", target->GetEntryName().c_str(), target->entityId));
        target->Use(this);
    }
}

void Player::SetInteractionTarget(int id)
{
    Entity* target = EntityOf(id);
    interactionTarget = target;
    if (target != focusTarget.Get())
    {
        if (auto* old = focusTarget.GetAs<Entity>())
            if (auto* sentient = SentientCast<Sentient>(old))
                sentient->RemoveHatedBy(this);
        focusTarget = target;
        if (target && IsEnemyOf(target))
            target->AddHatedBy(this);
    }
    interactionSentient = SentientCast<Sentient>(target);
    interactionActor = dynamic_cast<Actor*>(target);
    interactionStash = dynamic_cast<Stash*>(target);
}

Entity* Player::GetCurrentTarget() const
{
    auto living = [](Entity* e) { return e && (e->maxHealth < 1 || e->health > 0) ? e : nullptr; };
    if (Entity* focus = living(focusTarget.GetAs<Entity>()))
        return focus;
    return interactionKind == InteractionKind::Attack ? living(autoTarget.GetAs<Entity>()) : nullptr;
}

void Player::TryAutoAttack()
{
    Entity* target = GetCurrentTarget();
    if (!target || !IsEnemyOf(target))
        return;
    const float grid = g_gameData ? g_gameData->GridSize : 0.0f;
    if (!WieldsBow() && !(EntityBase::DistanceTo(target, this, true) < 2.0f * grid))
        return;
    if (attackTimer.armed && attackTimer.remaining > 0.0f)
        return;
    attackTarget = target;
    StartAttack();
    const float factor = g_random ? 0.95f + 0.1f * g_random->Float(0) : 1.0f;
    const float seconds = float(GetStat(CharacterStat::AttackSpeed)) / 1000.0f * factor;
    attackTimer.duration = seconds;
    attackTimer.remaining = seconds;
    attackTimer.armed = true;
    NotifyGroupTarget(this, target, this);
}

void Player::UseSkillAt(int tree, int skill, Entity* target, const WorldPos2& p)
{
    lastUseTarget = p;
    if (IsContainerKind(interactionKind))
        StopUsingTarget();
    auto* used = dynamic_cast<Skill*>(skills->FindSkillAt(tree, skill));
    if (!used)
        return;
    // The requested target when the skill accepts it, else the one the player points at.
    Entity* aim = used->IsValidTarget(target) ? target : nullptr;
    if (!aim && used->IsValidTarget(GetCurrentTarget()))
        aim = GetCurrentTarget();
    if (aim && IsEnemyOf(aim))
        attackTarget = aim;
    used->Use(aim, this, Skill::kStageFresh, false, nullptr);
}
