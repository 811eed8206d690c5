// The actor's small answers: what its archetype lets it do, how fast it walks, whether it may sleep.
#include "server/creatures/Actor.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/Event.h"
#include "core/Random.h"
#include "core/ScratchVector.h"
#include "core/Strings.h"
#include "gamedata/CovenantDefinition.h"
#include "gamedata/GameData.h"
#include "gamedata/ItemBase.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "gamedata/SkillDefinition.h"
#include "server/FactionSystem.h"
#include "server/Game.h"
#include "server/ServerHost.h"
#include "server/covenants/Covenant.h"
#include "server/covenants/CovenantTasks.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/entities/Item.h"
#include "server/entities/Skill.h"
#include "server/entities/StatusEffect.h"
#include "server/creatures/BehaviorBase.h"
#include "server/player/Player.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>

// Answers questions about an actor by combining its archetype, stats, covenant, leader and current
// behavior, and adds a few small reactions to events. The answers are worked out anew on request,
// so they follow a change of covenant, leader or behavior at once. An actor may lack an archetype,
// and the game's global systems may be absent, so both are tested before use and a neutral value
// such as false, 0 or 1.0 stands in. Some queries rest on others: speed on the walking test, sleep
// and adventuring on mobility, the fighter bay check on the effective level. The methods that do
// change the actor touch its hate list, faction, immunities, attachments, name seed or facing.
bool Actor::CanMove() const
{
    return archetype && archetype->CanMove;
}

// Asks for the stat as well as the archetype's flag, so an actor whose Movement has dropped to 0
// can't turn even though CanMove may still say true.
bool Actor::CanTurn() const
{
    return archetype && archetype->CanTurn && GetStat(CharacterStat::Movement) > 0;
}

float Actor::GetAttackTime() const
{
    return archetype ? archetype->RollAttackTime() : kDefaultAttackTime;
}

void Actor::GetHitSoundName(int impactKind, std::string& out) const
{
    out.clear();
    // An impact kind outside the table leaves the name empty, as does an empty table entry. Both
    // then fall through to the sentient's sound below.
    if (archetype && impactKind >= 0 && impactKind < MonsterArchetype::kAttackSoundTypes)
        out = archetype->AttackSound[std::size_t(impactKind)];
    if (out.empty())
        Sentient::GetHitSoundName(impactKind, out);
}

// Tells whether an NPC strolls instead of running. Without pathfinding or a current behavior the
// answer is false, which means full speed.
bool Actor::WalksSlowly() const
{
    if (!IsNpc() || !g_gameData || !g_gameData->UsePathfinding || !currentBehavior)
        return false;
    switch (currentBehavior->GetType())
    {
    case ActorBehavior::Activity:
    case ActorBehavior::ReturnHome:
    case ActorBehavior::Idle:
        return true;
    case ActorBehavior::Adventure:
    {
        // Adventurers of a running expedition hurry.
        const auto* covenant = dynamic_cast<const PlayerCovenant*>(GetCovenant());
        // Hurrying takes all three: a player covenant, its running expedition, and this actor
        // being on it. A member who stayed at home walks, and so does an adventurer whose covenant
        // is of another kind, since the cast then gives null.
        return !(covenant && covenant->IsOnAdventureExpedition() && IsOnExpedition());
    }
    default:
        return false;
    }
}

// The Movement stat, scaled down or up by WalkSpeedMult while WalksSlowly holds. With Movement 100
// and a multiplier of 0.5, an idle NPC moves at 50 and a fighting one at 100.
float Actor::GetMoveSpeed() const
{
    const float speed = float(GetStat(CharacterStat::Movement));
    return WalksSlowly() && g_gameData ? speed * g_gameData->WalkSpeedMult : speed;
}

bool Actor::MayGoIdle() const
{
    // The exceptions concern mobile actors; one that can't move goes straight to its own mayGoIdle
    // flag, even in a home town.
    if (CanMove())
    {
        const Covenant* covenant = GetCovenant();
        // Town folk of a covenant's home town and a player's covenant members stay awake.
        if (!covenant && g_game && g_game->IsCovenantHomeTown(position.cell))
            return false;
        if (covenant && g_game && g_game->IsPlayerCovenant(covenant))
            return false;
    }
    return mayGoIdle;
}

bool Actor::IsOnCovenantDuty() const
{
    if (!GetCovenant())
        return false;
    // Following another actor that has no recruit data rules duty out. No leader, or a leader that
    // is not an Actor, makes the cast null and lets the task decide.
    if (const auto* leaderActor = dynamic_cast<const Actor*>(GetLeader());
        leaderActor && !leaderActor->HasRecruitData())
        return false;
    // Errands, transfers (11) and outings (12).
    return IsErrandTask(covenantTask) || covenantTask == 11 || covenantTask == 12;
}

bool Actor::IsLedByPlayer() const
{
    return PlayerCast<const Player>(GetLeader()) != nullptr;
}

void Actor::HaltForAction()
{
    // The behavior hears that its path failed before the movement is stopped, so it can give up
    // its goal. An actor that stands still sends no event but goes through StopMoving all the
    // same.
    if (moving)
        SendBehaviorEvent(SimpleEvent::PathFindingFailed, 0);
    StopMoving(true);
}

// Guards count whatever their covenant or leader. Others must be NPC members without a leader, so
// a member who is following someone is not a defender.
bool Actor::DefendsCovenant() const
{
    if (IsGuard())
        return true;
    return GetCovenant() && IsNpc() && !GetLeader();
}

bool Actor::CanAdventure(int unused) const
{
    (void)unused;
    const bool mobile = CanMove();
    if (g_game && g_game->fakeGame && !GetCovenant() && !HasRecruitData() && !IsStar() && mobile)
        return true;
    // These two flags don't ask for mobility or a missing covenant, unlike the tests before and
    // after them.
    if (freeToRoam || (archetype && archetype->AlwaysWander))
        return true;
    return mobile && !GetCovenant() && g_world && g_world->IsTownLevel(position.cell);
}

// Looks at the closest player alone: if that one is busy with something else, the result is null
// even when a player farther off is talking to this actor. The distance must be strictly below
// MaxLookAtDistance.
Player* Actor::FindTalkingPlayer() const
{
    Player* player = g_game ? g_game->GetClosestPlayer(position, false) : nullptr;
    if (!player || player->interactionTarget.Get() != this || !CanTurn() || !archetype)
        return nullptr;
    return EntityBase::DistanceTo(player, this, false) < archetype->MaxLookAtDistance ? player : nullptr;
}

bool Actor::IsIdleOrAsleep() const
{
    return currentBehavior &&
           (currentBehavior->GetType() == ActorBehavior::Sleep || currentBehavior->GetType() == ActorBehavior::Idle);
}

bool Actor::IsUsingBehavior(const Entity* object) const
{
    return currentBehavior && currentBehavior->IsUsing(object);
}

void Actor::NoticeObject(Event* event)
{
    if (!event)
        return;
    // The behaviors share one event and read its parameters through one cursor. It is rewound
    // before each of them, or the second would start where the first stopped reading, and once
    // more after the loop for whoever reads the event next.
    for (BehaviorBase* behavior : behaviors)
    {
        event->parameters.position = 0;
        event->parameters.bitPosition = 0;
        behavior->OnNotice(event);
    }
    event->parameters.position = 0;
    event->parameters.bitPosition = 0;
}

void Actor::CollectTargetsInRadius(std::vector<Sentient*>& list, float radius)
{
    // Only an empty list is filled: targets the caller already holds stand.
    if (!list.empty() || !g_game)
        return;
    constexpr int kLikedOthers = RangeFilter::Liked | RangeFilter::ExcludeSelf;
    ScratchVector<Entity*> near;
    g_game->GetEntitiesInRange(this, radius, kLikedOthers, position, false, false, near.Items());
    // Entities that are not sentient fail the cast and are left out, so the list can stay empty
    // although something was in range.
    for (Entity* entity : near)
        if (auto* sentient = SentientCast<Sentient>(entity))
            list.push_back(sentient);
}

// The actor's own behaviors notice the event first. NoticeObject leaves the cursor at the start,
// so the broadcast gets the event unread.
void Actor::BroadcastEvent(Event* event, bool queueAfterwards)
{
    NoticeObject(event);
    Sentient::BroadcastEvent(event, queueAfterwards);
}

void Actor::PlayOnSightSound() const
{
    if (archetype && !archetype->OnSightSound.empty() && g_serverHost)
        g_serverHost->QueueSoundEvent(archetype->OnSightSound, entityId, position, kOnSightSoundRange, 0.0f, false);
}

// Multiplies the rarity's factor by the archetype's: 2.0 and 1.5 give 3.0. A rarity outside the
// table counts as 1.0 and is not used as an index.
float Actor::GetXpMult() const
{
    const float byRarity = g_gameData && rarity >= 0 && rarity < MonsterRarityConstants::kRarities
                               ? g_gameData->XpMultMonster[std::size_t(rarity)]
                               : 1.0f;
    return byRarity * (archetype ? archetype->XpMult : 1.0f);
}

// Favors covenant members who are behind their leader. Level decides first and experience breaks a
// tie: at level 5 with 300 Xp against a leader at level 5 with 400, the bonus applies. Equal in
// both, or being the leader, gives 1.0.
float Actor::GetXpBonusFactor() const
{
    const Covenant* covenant = GetCovenant();
    const auto* owner = covenant ? covenant->leader.GetAs<Sentient>() : nullptr;
    if (!owner || owner == this || !g_gameData)
        return 1.0f;
    const int level = GetStat(CharacterStat::Level);
    const int ownerLevel = owner->GetStat(CharacterStat::Level);
    const bool weaker = level < ownerLevel ||
                        (level == ownerLevel && GetStat(CharacterStat::Xp) < owner->GetStat(CharacterStat::Xp));
    return weaker ? g_gameData->XpBonusWeakRecruits : 1.0f;
}

int Actor::GetKillScore() const
{
    // Once the loot has dropped, the kill is worth nothing more.
    if (lootDropped)
        return 0;
    const float byRarity = g_gameData && rarity >= 0 && rarity < MonsterRarityConstants::kRarities
                               ? g_gameData->ScoreMultMonster[std::size_t(rarity)]
                               : 1.0f;
    // Adding 0.5 before the floor rounds to the nearest whole number: 1.5 times a score of 5 is
    // 7.5, which becomes 8.
    return int(std::floor(byRarity * float(archetype ? archetype->ScoreForKill : 0) + 0.5f));
}

// A negative build stage means finished. An actor whose type names no building model counts as
// finished at whatever stage.
bool Actor::IsBuildingFinished() const
{
    return buildStage < 0 || !monsterType || monsterType->BuildingModelName.empty();
}

void Actor::OnTriggered(Entity* entity, const std::string& triggerName)
{
    if (monsterType && !monsterType->TriggerName.empty() && CompareNoCase(monsterType->TriggerName, triggerName) == 0)
        AddHate(entity, 1.0f, 0);
}

// Takes the actor out of the named faction and back to its own, and does nothing if it sides with
// another. The monster type's faction name goes before the archetype's.
void Actor::ResetFaction(const std::string& factionName)
{
    if (!g_factionSystem)
        return;
    const Covenant* covenant = GetCovenant();
    // A member's side is that of its covenant, so the comparison uses the covenant's index, while
    // the actor's own index is the one rewritten below.
    const int side = covenant ? covenant->factionIndex : factionIndex;
    if (side != g_factionSystem->GetOrAddFactionIndex(factionName))
        return;
    std::string own = monsterType ? monsterType->FactionName : std::string();
    if (own.empty() && archetype)
        own = archetype->FactionName;
    factionIndex = g_factionSystem->GetOrAddFactionIndex(own);
}

// Appends to the immunities without clearing them. Names that are not in the database or belong to
// another entry type are dropped.
void Actor::ReadImmunities(DatabaseEntry* entry)
{
    if (!entry || !g_database)
        return;
    std::vector<std::string> names;
    DatabaseEntry::GetStrings(entry, "Immunity", names);
    const int effectType = g_database->TypeIndex("MonsterEnhancement"); // the enhancements
    for (const std::string& name : names)
        if (const DatabaseEntry* effect = g_database->FindEntry(name); effect && DatabaseEntry::GetTypeId(effect) == effectType)
            immunities.push_back(name);
}

// Compares names exactly, including case, against the list that ReadImmunities filled.
bool Actor::IsImmuneToEffect(const DatabaseEntry* definition) const
{
    if (!definition)
        return false;
    for (const std::string& name : immunities)
        if (name == definition->Name())
            return true;
    return false;
}

void Actor::HandleEnemyKilled(Listener* listener, Event* event)
{
    // The cast is unchecked, so this handler may be registered for listeners that are actors and
    // no others. A dead object that is not an Entity reads as null, which OnEnemyKilled ignores.
    auto* actor = static_cast<Actor*>(listener);
    actor->OnEnemyKilled(dynamic_cast<Entity*>(event->ReadObjectRef()));
}

void Actor::OnEnemyKilled(Entity* dead)
{
    if (dead)
        RemoveFromHateList(dead);
}

// A recruit counts at its covenant's level, with 1 as the floor, so a covenant at level 0 gives 1.
// Without recruit data or a covenant its own Level stat stands.
int Actor::GetEffectiveLevel() const
{
    if (HasRecruitData())
        if (const Covenant* covenant = GetCovenant())
            return std::max(1, covenant->GetLevel());
    return GetStat(CharacterStat::Level);
}

bool Actor::IsCovenantMember() const
{
    return GetCovenant() && !IsPet() && !IsGuard();
}

float Actor::GetHealthToShieldsMult() const
{
    return archetype ? archetype->HealthToShieldsMult : 0.0f;
}

float Actor::GetHealthToArmorPlatingMult() const
{
    return archetype ? archetype->HealthToArmorPlatingMult : 0.0f;
}

void Actor::ShowDeletedEffect() const
{
    if (archetype && !archetype->DeletedEffect.empty() && g_game)
        g_game->SpawnEffect(archetype->DeletedEffect, position, kDeletedEffectSeconds, nullptr);
}

bool Actor::CanBeHurt() const
{
    return !archetype || archetype->CanBeHurt;
}

void Actor::TurnToVisitor(Entity* other)
{
    // A walking actor or one busy with a behavior is not disturbed. Idle, asleep or without a
    // behavior, it may turn.
    if (walking || (currentBehavior && !IsIdleOrAsleep()))
        return;
    if (other && other != this && g_gameData && g_gameData->CanEverChangeDirectionInstantly)
        FaceTowards(other->position, false);
}

bool Actor::HasRightHandWeapon() const
{
    // The model's "tag_rightHand" joins once tags are asked by name on the server.
    return GetItem(InventoryGroupIndex::Equipment, EquipedLocation::HandPrimary) != nullptr;
}

bool Actor::ShouldAttackObjectUser(const Entity* user) const
{
    const Entity* object = user ? user->GetInteractionTarget() : nullptr;
    if (!object || object->maxHealth <= 0 || object->health <= 0 || !IsEnemyOf(object) || !archetype)
        return false;
    // This is a fresh roll on each call that gets here, so repeated questions about the same user
    // can get different answers. The cheaper tests above come first and spend no draw.
    if (!g_random || !g_random->Chance(archetype->ChanceToAttackEnemyUseObjects, 0))
        return false;
    return object->GetEntry() && DatabaseEntry::GetInt(object->GetEntry(), "UsableObject") != 0;
}

// Searches the leader's equipment for a bay whose skill launches this actor's own entry and still
// has room for it.
bool Actor::HasFighterBay() const
{
    Sentient* leader = GetLeader();
    if (!leader || !GetEntry())
        return false;
    for (int slot = 0; slot < EntityBase::kEquipmentSlots; ++slot)
    {
        const auto* item = ItemCast<const Item>(leader->GetItem(EntityBase::kEquipmentGroup, slot));
        const Skill* launch = item && item->HasFighterBay ? item->GetUseSkill() : nullptr;
        const SkillDefinition* definition = launch ? launch->Definition() : nullptr;
        if (!definition || definition->MonsterTypeEntry != GetEntry())
            continue;
        // A bay of another level launches other fighters.
        if (definition->CountsMonstersPerItem() && launch->GetLevel() != GetEffectiveLevel())
            continue;
        // The limit itself still passes: with a maximum of 3, a count of 3 gives true, while 4
        // moves on to the next slot.
        if (launch->CountSummons(leader, GetEntry()) <= launch->GetMaxSummons(launch->GetLevel(), leader))
            return true;
    }
    return false;
}

void Actor::GetTitleParts(std::string& prefix, std::string& suffix) const
{
    prefix.clear();
    suffix.clear();
    const StatusEffect* prefixEffect = nullptr;
    const StatusEffect* suffixEffect = nullptr;
    GetTitleEffects(prefixEffect, suffixEffect, monsterType && monsterType->Rarity >= MonsterType::kFirstUniqueRarity);
    // Rarities 1 to 4 may carry a prefix; rarity 0 gets neither part.
    if (rarity >= 1 && rarity <= 4 && prefixEffect)
        prefix = prefixEffect->EntityNamePrefix;
    // Above rarity 2 the suffix joins the prefix. At 1 or 2 it stands in when the prefix came out
    // empty, so those show one part at most.
    if ((rarity > 2 || (rarity > 0 && prefix.empty())) && suffixEffect)
        suffix = suffixEffect->EntityNameSuffix;
}

void Actor::OnAdded(int loading)
{
    Sentient::OnAdded(loading);
    if (!loading && archetype && archetype->AttachmentsAllowed)
    {
        // The actor's own draw, so that it wears the same variants whenever it is made again.
        if (g_random)
            g_random->Seed(kAttachmentStream, nameListIndex);
        // Both calls draw after the same seeding, so their order matters: swapping them would
        // change the variants an actor wears.
        if (monsterType)
            AddAttachments(monsterType->Attachments, this);
        AddAttachments(archetype->Attachments, this);
    }
    // Unlike the attachments, this also runs while loading. Without a world the seed is 0.
    if (archetype && archetype->NameSeedFromLevel)
        SetNameSeed(g_world ? g_world->GetLevelNameSeed(position.cell) : 0u);
}

// The returned target may be null, but the position is usable either way: it falls back to the
// actor's own place and is marked valid.
Entity* Actor::GetAttentionPosition(WorldPos2& out) const
{
    Entity* current = GetTarget();
    out = current ? current->position : position;
    out.valid = true;
    return current;
}

void Actor::GetCombatEffect(int combatEvent, std::string& out) const
{
    out.clear();
    if (archetype && combatEvent >= 0 && combatEvent < int(archetype->CombatEffect.size()))
        out = archetype->CombatEffect[std::size_t(combatEvent)];
}

// Falls back to the actor itself when it has no leader, so the result is not null.
const Sentient* Actor::GetFactionSource() const
{
    const Sentient* leader = GetLeader();
    return archetype && archetype->UseLeaderFaction && leader ? leader : this;
}

int Actor::GetReputationChangeForKill() const
{
    const int base = archetype ? archetype->ReputationChangeForKill : 0;
    if (!IsNpc() || !g_game)
        return base;
    // Rounds up, toward positive infinity: 4.2 becomes 5, but -4.2 becomes -4. Actors that are not
    // NPCs returned the unmodified base above.
    return int(std::ceil(g_game->ApplyWorldModifiers(GetStat(CharacterStat::Level), float(base), kReputationModifierKind)));
}

bool Actor::IsHittable() const
{
    return !(archetype && (archetype->Trap || archetype->Inanimate));
}

bool Actor::IsNpcOrMember() const
{
    return IsNpc() || GetCovenant() != nullptr;
}

bool Actor::IsSimpleDefenseOnly() const
{
    return archetype && archetype->SimpleDefenseOnly;
}

// Recruits and stars need one whatever their archetype says.
bool Actor::NeedsLevelObject() const
{
    return HasRecruitData() || IsStar() || (archetype && archetype->RequiredLevelObject);
}
