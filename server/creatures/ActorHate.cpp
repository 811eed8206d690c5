// An actor's hate list and its target: who is an enemy, how hate is gained, and the per-tick
// choice of the target among the valid, reachable entries.
#include "server/creatures/Actor.h"

#include "gamedata/GameData.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/Personality.h"
#include "server/FactionSystem.h"
#include "server/Game.h"
#include "server/creatures/CreatureHelpers.h"
#include "server/entities/StatusEffect.h"
#include "server/player/Player.h"

#include <algorithm>

namespace
{
// Turns hostility into a target in three stages: IsEnemyOf decides who may be fought, AddHate and
// AddToHateList record how much, and SelectTarget picks from the list each tick. The list and the
// target are shared by nearly all methods here, and sentients on the list are told through
// AddHatedBy and RemoveHatedBy, so entries should come and go through these methods. SelectTarget
// also counts down the reach timers and resets the hate of invalid entries. Forced and immediate
// switches go through SetTarget too, which keeps sounds and the players-only flag in one place.
constexpr uint32_t kFlagNotHateable = 0x40u;     // never listed or hated
constexpr float kHateSoundRange = 500.0f;        // "OnSightSound" and "OnHateSound"
constexpr float kPlayersOnlyRange = 350.0f;      // the fight's surroundings for the players-only flag
constexpr float kMissingReputation = 50.0f;      // either side missing
constexpr float kTauntShare = 1.1f;              // a taunt beats the target's hate by 10 %
constexpr int kPetStanceAggressive = 1;
constexpr int kPetStancePassive = 2;
constexpr int kRarityAnnounced = 4;              // rarer monsters are special: never invisible

bool IsDeadEntity(const Entity* e)
{
    return e && e->maxHealth > 0 && e->health <= 0;
}

const Player* PlayerLeader(const Actor& actor)
{
    return PlayerCast<const Player>(actor.GetLeader());
}

// Takes the flag as a pointer to member, so one loop serves any boolean of StatusEffectBase.
// Effects already marked Removed but still listed do not count.
bool HasEffectFlag(const Sentient& s, bool StatusEffectBase::*flag)
{
    for (const StatusEffect* effect : s.GetStatusEffects())
        if (!effect->Removed && (*effect).*flag)
            return true;
    return false;
}

float Reputation(const Entity* holder, const Entity* target)
{
    if (!holder || !target || !g_factionSystem)
        return kMissingReputation;
    return g_factionSystem->GetReputation(holder, target);
}
} // namespace

HateEntry* Actor::FindHateEntry(const Entity* entity)
{
    for (HateEntry& entry : hateList)
        if (entry.entity.Get() == entity)
            return &entry;
    return nullptr;
}

const HateEntry* Actor::FindHateEntry(const Entity* entity) const
{
    return const_cast<Actor*>(this)->FindHateEntry(entity);
}

// With UseLeaderFaction a follower is judged by its leader's standing; without a leader it falls
// back to its own.
const Sentient* Actor::GetReputationOwner() const
{
    const Sentient* leader = GetLeader();
    return archetype && archetype->UseLeaderFaction && leader ? leader : this;
}

bool Actor::IsOfHatedFaction(const Entity* entity) const
{
    if (!entity)
        return false;
    if (!g_factionSystem)
    {
        // Without factions the sides are plain: monsters against players and characters, characters
        // against monsters.
        const Sentient* sentient =
            entity->IsActor() ? static_cast<const Actor*>(entity) : SentientCast<const Sentient>(entity);
        // A shared covenant rules out hatred here, but two entities without a covenant are not
        // treated as sharing one.
        if (!sentient || sentient == this || (GetCovenant() && sentient->GetCovenant() == GetCovenant()))
            return false;
        // The casts are asked only where the answer depends on them: an actor is never a player.
        const auto* actor = sentient->IsActor() ? static_cast<const Actor*>(sentient) : nullptr;
        const bool npc = actor && actor->IsNpc();
        auto playerSide = [&]
        { return (!actor && PlayerCast<const Player>(sentient)) || PlayerCast<const Player>(sentient->GetTopLeader()); };
        // For a monster, the hated are NPCs, players and anyone whose top leader is a player;
        // other monsters are not.
        if (!IsNpc())
            return npc || playerSide();
        // For an NPC, only actors that are neither NPCs nor led by a player remain, so a player's
        // pet is spared.
        return actor && !npc && !playerSide();
    }
    // The asked entity comes first and the reputation owner second; relations 0 and 1 are the
    // hostile ones, the same pair AddHate accepts as levels.
    const int relation = g_factionSystem->GetRelation(entity, GetReputationOwner());
    return relation == 0 || relation == 1;
}

void Actor::ApplyHateModifiers(const Entity* entity, float& amount) const
{
    if (const auto* actor = entity && entity->IsActor() ? static_cast<const Actor*>(entity) : nullptr;
        actor && actor->archetype)
        for (const Personality* personality : personalities)
            if (personality)
                personality->ApplyHateMult(actor->archetype, amount);
    // Reputation scales hate linearly: at 50, which also stands in when a side or the faction
    // system is missing, 20 becomes 10; at -50 it becomes 30; at 100 nothing is left.
    amount = amount * (100.0f - Reputation(this, entity)) / 100.0f;
}

// Does nothing for an entity already listed, which keeps one entry per entity; FindHateEntry
// relies on that by returning the first match. It can refuse silently, so callers must look the
// entry up again.
void Actor::AddToHateList(Entity* entity)
{
    if (!entity || (entity->flags & kFlagNotHateable) || IsDeadEntity(entity) || !IsEnemyOf(entity) || statue ||
        FindHateEntry(entity))
        return;
    // A rare monster turning on a covenant's planet is news to the players who know that covenant.
    if (g_game)
        g_game->AnnounceMonsterAttackingPlanet(this, dynamic_cast<const Actor*>(entity));
    float hate = HateEntry::kStartHate;
    if (const auto* sentient = SentientCast<const Sentient>(entity))
        sentient->ApplyValueModifiers(DynamicCharacterStat::HateChange, nullptr, nullptr, hate);
    ApplyHateModifiers(entity, hate);
    HateEntry entry;
    entry.entity = entity;
    entry.hate = hate;
    entry.reachTimer.min = HateEntry::kCheckMin;
    entry.reachTimer.max = HateEntry::kCheckMax;
    // The range is set before the timer is rearmed, and the entry starts as reachable until a
    // check says otherwise.
    entry.RearmCheck();
    entry.reachable = true;
    if (auto* sentient = SentientCast<Sentient>(entity))
        sentient->AddHatedBy(this);
    else
        entity->AddHatedBy(this);
    hateList.push_back(entry);
    // Two characters of one side and one covenant falling out: the listed one started the fight.
    if (auto* npc = dynamic_cast<Actor*>(entity); npc && IsNpc() && npc->IsNpc() && !npc->IsHostile(this) &&
                                                  npc->factionIndex == factionIndex &&
                                                  npc->GetCovenant() == GetCovenant() && g_game)
        g_game->StartNpcFight(npc, this);
    // Must follow the push_back, since TrySwitchTarget ignores anyone without an entry.
    if (archetype && archetype->ChangeEnemyEveryHateChange)
        TrySwitchTarget(entity);
}

// The kind selects the modifiers: 1 applies the HateChange stat, 2 the HealingHate stat and later
// the archetype's healing multiplier, and others neither. An unlisted entity is first given an
// entry with its starting hate, and the amount is added on top of that.
void Actor::AddHate(Entity* entity, float amount, int kind)
{
    if (!entity || (entity->flags & kFlagNotHateable) || !IsEnemyOf(entity))
        return;
    if (g_factionSystem)
    {
        // Only the two lowest relation levels may gain hate, so an enemy by IsEnemyOf can still be
        // turned away here when factions exist.
        const int level = g_factionSystem->GetRelationLevel(Reputation(GetReputationOwner(), entity));
        if (level != 0 && level != 1)
            return;
    }
    // An actor that is both passive and deaf reacts to kind 1 alone.
    if (IsPassive() && deaf && kind != 1)
        return;
    HateEntry* entry = FindHateEntry(entity);
    if (!entry)
    {
        AddToHateList(entity);
        entry = FindHateEntry(entity);
        // AddToHateList refuses dead entities and does nothing for a statue, so the entry may
        // still be absent.
        if (!entry)
            return;
    }
    if (const auto* sentient = SentientCast<const Sentient>(entity))
    {
        if (kind == 1)
            sentient->ApplyValueModifiers(DynamicCharacterStat::HateChange, nullptr, nullptr, amount);
        else if (kind == 2)
            sentient->ApplyValueModifiers(DynamicCharacterStat::HealingHate, nullptr, nullptr, amount);
        ApplyHateModifiers(entity, amount);
        if (sentient->IsGuard() && g_gameData)
            amount *= g_gameData->GuardHateMult;
    }
    else
        ApplyHateModifiers(entity, amount);
    // Plays only when hate climbs from exactly zero, so it has to be tested before the amount is
    // added; further gains stay silent.
    if (entry->hate == 0.0f && amount > 0.0f && archetype && !archetype->OnHateSound.empty())
        PlaySound(archetype->OnHateSound, kHateSoundRange, 1.0f);
    if (kind == 2 && archetype)
        amount *= archetype->HealingHateMult;
    entry->hate += amount;
    if (archetype && archetype->ChangeEnemyEveryHateChange)
        TrySwitchTarget(entity);
}

void Actor::RemoveFromHateList(Entity* entity)
{
    if (!entity)
        return;
    // The target is cleared even if the entity has no entry, so a target set without one does not
    // linger.
    if (target.Get() == entity)
        target = nullptr;
    const auto before = hateList.size();
    hateList.remove_if([entity](const HateEntry& entry) { return entry.entity.Get() == entity; });
    // The size comparison tells whether an entry was really removed; only then is the sentient
    // told that it is no longer hated.
    if (hateList.size() != before)
        if (auto* sentient = SentientCast<Sentient>(entity))
            sentient->RemoveHatedBy(this);
}

void Actor::RemoveCovenantFromHateList(const Covenant* covenant)
{
    if (!covenant)
        return;
    // Collected first because RemoveFromHateList erases from the very list being walked.
    std::vector<Entity*> leaving;
    for (const HateEntry& entry : hateList)
        if (Entity* e = entry.GetEntity(); e && e->GetCovenant() == covenant)
            leaving.push_back(e);
    for (Entity* e : leaving)
        RemoveFromHateList(e);
}

void Actor::ClearHateList()
{
    target = nullptr;
    HateList hated;
    // The swap empties the member list before anyone is notified, so whatever RemoveHatedBy sets
    // off finds no entries here and cannot disturb the loop.
    hated.swap(hateList);
    for (HateEntry& entry : hated)
        if (auto* sentient = entry.entity.GetAs<Sentient>())
            sentient->RemoveHatedBy(this);
    ClearSafePointerList(hated);
}

// The present target is judged first and then defends its place against the rest of the list: a
// rival needs more hate, or equal hate and a shorter distance. If nobody qualifies the target
// becomes null.
void Actor::SelectTarget(float dt)
{
    Entity* current = GetTarget();
    if (current && ShouldStopFight(current))
    {
        const auto* other = dynamic_cast<const Actor*>(current);
        // The fight is called off only if the other side does not count as hostile to this actor;
        // otherwise just this side lets go.
        if (g_game && (!other || !other->IsHostile(this)))
            g_game->StopNpcFight(this, SentientCast<Sentient>(current));
        RemoveFromHateList(current);
        // Read again because the removal has just cleared the target.
        current = GetTarget();
    }
    HateEntry* currentEntry = current ? FindHateEntry(current) : nullptr;
    Entity* best = nullptr;
    // Starts below zero so that a valid entry with a hate of 0 can still win when there is no
    // current target.
    float bestHate = -1.0f;
    if (currentEntry && currentEntry->IsValidTarget() && currentEntry->IsReachable(*this))
    {
        best = current;
        bestHate = currentEntry->hate;
        // Leaves before the loop, so while such an actor keeps a valid, reachable target, the
        // other entries' timers stand still.
        if (archetype && archetype->NeverChangeEnemies)
            return;
    }
    for (HateEntry& entry : hateList)
    {
        // Runs before any entry is skipped, so the current target's timer counts down as well.
        if (entry.reachTimer.armed)
            entry.reachTimer.remaining = std::max(entry.reachTimer.remaining - dt, 0.0f);
        Entity* e = entry.GetEntity();
        if (e && e == best)
            continue;
        if (!entry.IsValidTarget())
        {
            // An invalid entry stays listed but loses its hate; -1 marks it, and once valid again
            // it restarts from 0, not from its former value.
            entry.hate = -1.0f;
            continue;
        }
        if (entry.hate < 0.0f)
            entry.hate = 0.0f;
        if (entry.hate > bestHate)
        {
            // Reachability is asked only of entries that would win. An unreachable one leaves
            // bestHate alone: with hates 80 (unreachable) and 50, the entry with 50 is still
            // chosen.
            if (entry.IsReachable(*this))
            {
                best = e;
                bestHate = entry.hate;
            }
        }
        else if (entry.hate == bestHate && best &&
                 EntityBase::DistanceTo(this, e, false) < EntityBase::DistanceTo(this, best, false) &&
                 entry.IsReachable(*this))
        {
            best = e;
            bestHate = entry.hate;
        }
    }
    SetTarget(best);
}

void Actor::SetTarget(Entity* entity)
{
    // Choosing the same target again, as SelectTarget does on many ticks, must not repeat the
    // sound.
    if (entity && entity != GetTarget() && archetype && !archetype->OnSightSound.empty())
        PlaySound(archetype->OnSightSound, kHateSoundRange, 1.0f);
    target = entity;
    // A value of 2 means undecided. The first real target settles it to 1 or 0, and later targets
    // leave it alone; clearing the target decides nothing.
    if (!entity || playersOnlyFight != 2)
        return;
    bool onlyPlayers = Game::IsPlayerControlled(entity);
    if (onlyPlayers)
        for (const HateEntry& entry : hateList)
            if (const Entity* e = entry.GetEntity(); e && e->GetCovenant() && !Game::IsPlayerControlled(e))
                onlyPlayers = false;
    if (onlyPlayers && g_game)
    {
        std::vector<Entity*> around;
        // The search is centred on the target's position, not on this actor's.
        g_game->GetEntitiesInRange(this, kPlayersOnlyRange, RangeFilter::All | RangeFilter::AliveOnly, entity->position,
                                   false, false, around);
        for (const Entity* e : around)
        {
            if (e == this || !e->GetCovenant() || Game::IsPlayerControlled(e))
                continue;
            const bool hated = FindHateEntry(e) != nullptr;
            // Without factions the relation counts as 2, which is not hostile, so only the hate
            // list can then speak against a players-only fight.
            const int relation = g_factionSystem ? g_factionSystem->GetRelation(this, e) : 2;
            if (hated || relation == 0 || relation == 1)
                onlyPlayers = false;
        }
    }
    playersOnlyFight = onlyPlayers ? 1 : 0;
}

// Switches regardless of how much hate others hold, but only to a listed, valid and reachable
// entity. SelectTarget may overrule the choice on a later tick.
void Actor::TrySwitchTarget(Entity* entity)
{
    if (!entity)
        return;
    HateEntry* entry = FindHateEntry(entity);
    if (entry && entry->IsValidTarget() && entry->IsReachable(*this))
        SetTarget(entity);
}

void Actor::ForceTarget(Entity* entity, int kind)
{
    if (!entity)
        return;
    const HateEntry* current = GetTarget() ? FindHateEntry(GetTarget()) : nullptr;
    // If the current target has a hate of 50, the taunt passes 55 to AddHate, which still applies
    // its modifiers and adds the result to any hate already there. With no target, or none of its
    // hate left, 1 is used.
    float amount = current ? kTauntShare * current->hate : 0.0f;
    if (amount <= 0.0f)
        amount = 1.0f;
    AddHate(entity, amount, kind);
    // The target is set directly, without asking whether it is valid or reachable, and even if
    // AddHate turned the amount away.
    if (IsEnemyOf(entity))
        SetTarget(entity);
}

void Actor::CopyHateFrom(Actor* other)
{
    if (!other || other == this)
        return;
    // Copied first: adding hate may change the other list through the entities' notices.
    std::vector<std::pair<SafePointer, float>> entries;
    for (const HateEntry& entry : other->hateList)
        if (entry.entity)
            entries.emplace_back(entry.entity, entry.hate);
    for (const auto& [entity, hate] : entries)
        if (Entity* e = entity.GetAs<Entity>())
            AddHate(e, hate, 0);
}

// The fraction is the part taken away: 0.25 turns 80 into 60, 1 leaves nothing, and 0 changes
// nothing.
void Actor::ScaleAllHate(float fraction)
{
    for (HateEntry& entry : hateList)
        if (entry.entity)
            entry.hate -= entry.hate * fraction;
}

bool Actor::HateListHasPlayer() const
{
    for (const HateEntry& entry : hateList)
        if (entry.entity.GetAs<Player>())
            return true;
    return false;
}

// Reads the result stored in each entry and runs no new check, so it can lag behind the world.
bool Actor::HasUnreachableEnemy() const
{
    for (const HateEntry& entry : hateList)
        if (!entry.reachable && entry.entity)
            return true;
    return false;
}

void Actor::DropUnreachableTarget(Entity* entity)
{
    if (!entity || target.Get() != entity)
        return;
    // The entry keeps its hate and its place in the list, so the entity can be chosen again once a
    // later check finds it reachable.
    if (HateEntry* entry = FindHateEntry(entity))
    {
        entry->reachable = false;
        entry->AdjustCheckInterval(*this, false);
        entry->RearmCheck();
    }
    target = nullptr;
}

// A chain of vetoes whose order matters: general exclusions and leaders come first, then the
// shared covenant, then what is attackable, and last the stance of a player leader. It calls
// itself for the leaders of both sides, so a follower is an enemy only if its leader is one too.
bool Actor::IsEnemyOf(const EntityBase* otherBase) const
{
    // Most of those asked about are actors: their flag answers what the cast would, without it.
    const auto* other = otherBase && otherBase->IsActor() ? static_cast<const Actor*>(otherBase)
                                                          : dynamic_cast<const Entity*>(otherBase);
    if (!other || other == this)
        return false;
    // An NPC takes up enmity only against something breakable.
    if (IsNpc() && !other->IsBreakable())
        return false;
    const Player* playerLeader = PlayerLeader(*this);
    if (playerLeader && playerLeader->petStance == kPetStancePassive)
        return false;
    const auto* otherActor = other->IsActor() ? static_cast<const Actor*>(other) : nullptr;
    const bool otherIsPlayer = !otherActor && PlayerCast<const Player>(other);
    if (otherActor)
    {
        // An actor with recruit data but no covenant is left alone by everyone.
        if (otherActor->HasRecruitData() && !otherActor->GetCovenant())
            return false;
        const Sentient* theirLeader = otherActor->GetLeader();
        if (theirLeader == this)
            return false;
        // Whoever spares a leader spares its followers; the question climbs the other side's chain
        // one link at a time.
        if (theirLeader && !IsEnemyOf(theirLeader))
            return false;
    }
    // The same rule for this side: a follower may not fight what its own leader would not.
    if (const Sentient* leader = GetLeader(); leader && !leader->IsEnemyOf(other))
        return false;
    if (heldByQuest && (otherIsPlayer || (otherActor && (otherActor->IsNpc() || otherActor->IsPet()))))
        return false;
    if (IsNpc() && otherActor && otherActor->heldByQuest)
        return false;
    const Covenant* own = GetCovenant();
    if (own && other->GetCovenant() == own)
    {
        const Entity* covenantOwner = GetCovenantLeaderEntity();
        if (PlayerCast<const Player>(covenantOwner) && HasEffectFlag(*this, &StatusEffectBase::AllowsPlayerToAttack))
            return true;
        // Within one covenant only a personal quarrel makes an enemy: one who wants to fight, or
        // one already fighting.
        if (otherActor && otherActor->IsPersonalEnemy(this))
            return true;
        // Being on the other's hate list is enough to strike back within the covenant, which lets
        // a quarrel become mutual.
        if (otherActor && (otherActor->IsNpc() || otherActor->GetCovenant()) && otherActor->FindHateEntry(this))
            return true;
        // Members of one covenant never reach the tests below, so neither stance nor CanBeAttacked
        // matters between them.
        return false;
    }
    if (playerLeader && otherIsPlayer)
        return false;
    // A ground trap is no actor: the class walk is asked only of what is not one.
    if (!otherActor)
        return !Game::IsInstanceOf(other, "TrapGround");
    if (otherActor->archetype && !otherActor->archetype->CanBeAttacked)
        return false;
    if (!playerLeader)
        return true;
    if (!playerLeader->IsEnemyOf(other))
        return false;
    if (playerLeader->petStance == kPetStanceAggressive)
        return true;
    // The defensive stance: only someone who fights the group.
    std::vector<Sentient*> group;
    const Sentient* top = GetTopLeader();
    if (top)
    {
        group.push_back(const_cast<Sentient*>(top));
        top->GetFollowers(group);
    }
    for (const Sentient* member : group)
    {
        if (other->IsHostileTo(member))
            return true;
        // This actor's own target is left out; otherwise a target once chosen would justify itself
        // for good.
        if (member != this && member->GetTarget() == other)
            return true;
    }
    return false;
}

bool Actor::IsHostile(const Entity* entity) const
{
    // A dead actor counts as hostile to any enemy, even one it never listed; a living one needs an
    // entry. Null gives false either way.
    if (IsDeadEntity(this) && IsEnemyOf(entity))
        return true;
    return entity && FindHateEntry(entity) != nullptr;
}

int Actor::CountEnemiesTargeting(bool targetingOnly, bool targetInGroup, bool sight, float range) const
{
    int count = CountHatedBy(targetingOnly, targetInGroup, sight, range, false) > 0 ? 1 : 0;
    for (const HateEntry& entry : hateList)
        if (const Entity* e = entry.GetEntity(); e && e->GetTarget() == this)
            ++count;
    return count;
}

bool Actor::CanStayInvisible() const
{
    if (questSpecial || rarity > kRarityAnnounced || !archetype || archetype->InvisibleDistance <= 0.0f)
        return false;
    for (const HateEntry& entry : hateList)
    {
        const Entity* e = entry.GetEntity();
        if (!e)
            continue;
        const float d = EntityBase::DistanceTo(this, e, false);
        // Any listed entity closer than InvisibleDistance reveals the actor, whatever its radar.
        if (d < archetype->InvisibleDistance)
            return false;
        float radar = 0.0f;
        if (g_gameData)
        {
            const int level = GetEffectiveLevel();
            const float b = g_gameData->RadarForMaxRangeBase +
                            (level > 1 ? float(level - 1) * g_gameData->RadarForMaxRangePerLevel : 0.0f);
            const float s = float(e->GetStat(CharacterStat::Radar));
            // Each point of Radar short of the need for this level costs one unit of range, down
            // to the minimum. With a maximum of 30 and a minimum of 5, being 10 short gives 20,
            // and being 40 short gives 5.
            radar = b <= s ? g_gameData->MaxRadarRange
                           : std::max(g_gameData->MinRadarRange, g_gameData->MaxRadarRange - (b - s));
        }
        if (d < radar)
            return false;
    }
    return true;
}

Actor* Actor::GetMainEnemy() const
{
    // A recorded killer outranks the hate list, whatever hate the others have.
    if (auto* slayer = killer.GetAs<Actor>())
        return slayer;
    Actor* main = nullptr;
    float most = 0.0f;
    // The first living actor is accepted whatever its hate, so even an entry marked -1 can be
    // returned when nothing better follows. On equal hate the earlier entry stays.
    for (const HateEntry& entry : hateList)
        if (auto* other = dynamic_cast<Actor*>(entry.GetEntity()); other && !other->IsDead() && (!main || entry.hate > most))
        {
            main = other;
            most = entry.hate;
        }
    return main;
}
