// How long a fallen member waits at the lifestone, what its return costs the lifestone, and when a
// covenant has nobody left to stand for it.
#include "server/covenants/Covenant.h"

#include "content/DatabaseEntry.h"
#include "gamedata/CovenantDefinition.h"
#include "gamedata/GameData.h"
#include "server/Game.h"
#include "server/covenants/Recruit.h"
#include "core/GameTime.h"
#include "core/TextKeys.h"
#include "gamedata/GameEnums.h"
#include "gamedata/MonsterArchetype.h"
#include "server/creatures/Actor.h"
#include "server/entities/Chest.h"
#include "server/entities/Sentient.h"
#include "server/player/Player.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace
{
constexpr const char* kGravestoneChest = "ChestGravestone";
constexpr const char* kMemberDeathSound = "Sounds/NPC/NPC_death.ogg";
constexpr float kMemberDeathVolume = 1.0f; // full volume
constexpr float kResurrectionFloorRatio = 0.25f; // a return never takes the lifestone below a quarter

// A null pointer or an entity that is not an Actor gives a null cast and so counts as no guard,
// which lets callers pass either.
bool IsCovenantGuard(const Entity* e)
{
    const auto* actor = dynamic_cast<const Actor*>(e);
    return actor && actor->isGuard;
}

// Null, zero health and an entity whose maxHealth is zero all count as not standing.
bool IsStanding(const Entity* e)
{
    return e && e->maxHealth > 0 && e->health > 0;
}
} // namespace

// Returns a wait time, or -1 when there is no living covenant to return to. Callers must test for
// the negative value before using the result as a duration, since 0 is a real answer meaning no
// wait. Guards, a null actor and a covenant without a definition all get 0.
float Covenant::GetResurrectTime(const Covenant* covenant, const Entity* actor)
{
    if (!covenant || covenant->eliminated)
        return -1.0f;
    if (!actor || IsCovenantGuard(actor))
        return 0.0f;
    const CovenantDefinition* d = covenant->GetDefinition();
    if (!d)
        return 0.0f;
    // The leader's wait ignores the state of the lifestone; only the definition's multiplier
    // changes it.
    if (actor == covenant->GetLeader())
        return d->MinRezTime * d->HeroRezTimeMult;
    // The wait grows in a straight line as the lifestone weakens: a ratio of 1 gives MinRezTime
    // and 0 gives MaxRezTime. With a minimum of 10, a maximum of 60 and a ratio of 0.25, it is 10
    // + 0.75 * 50 = 47.5.
    return d->MinRezTime + (1.0f - covenant->GetLifestoneRatio()) * (d->MaxRezTime - d->MinRezTime);
}

// Takes the returning member's maxHealth out of the lifestone's health. Nothing is charged for
// guards, without a lifestone, or when the game data setting is off.
void Covenant::PayResurrectionCost(const Sentient* sentient, Covenant* covenant)
{
    if (!sentient || IsCovenantGuard(sentient) || !covenant || !g_gameData ||
        !g_gameData->LifestonesUseHealthToResurrect)
        return;
    Entity* stone = covenant->lifestone.GetAs<Entity>();
    if (!stone)
        return;
    // Rounded down to a whole number, so a maxHealth of 10 gives a floor of 2.
    const int floor = int(std::floor(float(stone->maxHealth) * kResurrectionFloorRatio));
    // The test keeps a lifestone already at or below the floor from being raised to it by
    // std::max. With maxHealth 1000 the floor is 250: at health 400, a member of maxHealth 300
    // leaves 250, not 100, and at health 200 nothing changes.
    if (floor < stone->health)
        stone->health = std::max(floor, stone->health - sentient->maxHealth);
}

// Two lists can keep a covenant alive. An entry in members counts through its recruit data alone,
// whatever its health, while a recruit slot counts only if its actor is standing. With both lists
// empty the covenant is defeated.
bool Covenant::IsDefeated() const
{
    for (const SafePointer& p : members)
        if (const auto* s = SentientCast<const Sentient>(p.GetAs<Entity>()); s && s->HasRecruitData())
            return false;
    for (const Recruit* record : recruitSlots)
        if (record && IsStanding(record->GetActor()))
            return false;
    return true;
}

void Covenant::KillMember(int slot)
{
    // An out-of-range slot is treated like an empty one, so the call does nothing.
    const Recruit* record =
        slot >= 0 && slot < int(recruitSlots.size()) ? recruitSlots[std::size_t(slot)] : nullptr;
    Actor* actor = record ? record->GetActor() : nullptr;
    if (!actor)
        return;
    // Health goes to zero first, so that the actor already reads as fallen when OnMemberDied runs.
    actor->health = 0;
    // The owner is looked up from the actor's own covenantIndex because OnMemberDied ignores a
    // member whose index is not its own. The null killer selects the plain death message.
    if (Covenant* owner = g_game ? g_game->GetCovenantAt(actor->covenantIndex) : nullptr)
        owner->OnMemberDied(actor, nullptr);
}

// Ends the covenant once; later calls return at the eliminated check. With credit, the most hated
// covenant is recorded as the destroyer, which need not be the one that "at" belongs to. Without
// it, destroyerEntryId stays -1 and the place stays invalid.
void Covenant::Destroy(Entity* at, bool killMembers, bool credit)
{
    if (eliminated)
        return;
    destroyerEntryId = -1;
    Covenant* destroyer = nullptr;
    WorldPos2 place;
    place.valid = false;
    if (credit)
    {
        // Must be read before the relations are reset further down.
        destroyer = GetMostHated();
        if (at)
            place = at->position;
        if (const DatabaseEntry* entry = destroyer ? destroyer->GetDefinitionEntry() : nullptr)
            destroyerEntryId = entry->Id();
    }
    // The game is told while the covenant still has its relations, stats and members, and before
    // eliminated is set.
    if (g_game)
        g_game->OnCovenantDestroyed(this, destroyer, place);

    // Set before any member is killed, so deaths handled below cannot start a second destruction
    // through Destroy or DestroyIfDefeated.
    eliminated = true;
    for (int stat : {CovenantStat::House, CovenantStat::AbsoluteInfluence, CovenantStat::People,
                     CovenantStat::Items, CovenantStat::LifeStone})
        stats.Set(stat, 0);
    influencePools.fill(0);
    if (g_game)
    {
        g_game->ResetRelationsOfDestroyedCovenant(index);
        g_game->ClearTradeRoutesOfDestroyedCovenant(index);
    }

    if (killMembers)
    {
        RemoveAllMembers();
        RemoveAllGuards();
        for (const SafePointer& p : members)
            if (Entity* e = p.GetAs<Entity>())
            {
                // As in KillMember, health is cleared before the owner hears of the death.
                e->health = 0;
                if (Covenant* owner = g_game ? g_game->GetCovenantAt(e->covenantIndex) : nullptr)
                    owner->OnMemberDied(e, nullptr);
            }
    }
    else
        ScheduleMembersDeletion();

    SetLifestoneGlow(0.0f);
    stats.Set(CovenantStat::Money, 0);
    if (g_game)
        g_game->UpdateLevelCovenantPresence(homePosition.cell);
    for (SafePointer* p : {&lifestone, &bulletinBoard})
    {
        // Deletion needs a running game, but the handle is cleared either way, so later lookups
        // find no lifestone or board.
        if (Entity* e = p->GetAs<Entity>(); e && g_game)
            g_game->PostDelete(e, 0.0f);
        *p = SafePointer();
    }
    for (int i = 0; i < kRelicSlots; ++i)
    {
        // Relics share one slot numbering with guards and follow them, so relic 0 sits at slot
        // kGuardSlots, while pedestals are indexed from 0.
        RemoveRelic(kGuardSlots + i);
        if (Entity* pedestal = pedestals[std::size_t(i)].GetAs<Entity>(); pedestal && g_game)
            g_game->PostDelete(pedestal, 0.0f);
        pedestals[std::size_t(i)] = SafePointer();
    }
    for (int j = 0; j < kDoorSlots; ++j)
        RemoveDoor(kDoorSlotFirst + j);
    for (int k = 0; k < kGuardSlots; ++k)
        RemoveGuard(k);
    // Comes last so that the totals are worked out after relics, doors and guards have gone.
    RecalculateStats();
}

// Returns true only if this call ended the covenant; one that was already eliminated gives false.
bool Covenant::DestroyIfDefeated(Entity* at)
{
    if (eliminated || !IsDefeated())
        return false;
    Destroy(at, true, true);
    return true;
}

namespace
{
constexpr float kAlertAfterStateSeconds = 10.0f; // a relation state this fresh alerts nobody yet
constexpr int kHateFromDamage = 1;
constexpr int kNotableRarity = 5; // killers this rare are named in their colour
constexpr int kPlainTextColour = 145;
constexpr int kNewsType = 4;

// Calls f on the actor of each filled recruit slot, then on each guard. Health is not tested, so f
// may receive fallen actors.
template <class F>
void ForEachDefender(const Covenant& c, F&& f)
{
    for (const Recruit* record : c.recruitSlots)
        if (Actor* actor = record ? record->GetActor() : nullptr)
            f(*actor);
    for (int slot = 0; slot < Covenant::kGuardSlots; ++slot)
        if (auto* guard = dynamic_cast<Actor*>(c.GetGuard(slot)))
            f(*guard);
}

// Gives an empty string for anything that is not a Sentient, or when no game is running.
std::string DisplayName(const Entity* e)
{
    const auto* s = SentientCast<const Sentient>(e);
    return s && g_game ? Game::SanitizePlayerText(g_game->GetSentientDisplayName(s, false, false, false)) : std::string();
}
} // namespace

void Covenant::AlertMembers(Entity* attacker)
{
    ForEachDefender(*this, [&](Actor& a) { a.AddToHateList(attacker); });
}

// Unlike AlertMembers, this passes on the damage amount, so hate is tied to how hard the lifestone
// was hit.
void Covenant::DefendLifestone(Entity* attacker, float amount)
{
    ForEachDefender(*this, [&](Actor& a) { a.AddHate(attacker, amount, kHateFromDamage); });
}

// Handles defeat first, then the alert, the attack on home and the lifestone. The defeat check
// precedes the attacker check, so a death with no attacker can still end the covenant.
void Covenant::OnMemberDamaged(Entity* victim, Entity* attacker, float amount, bool flag)
{
    if (!victim)
        return;
    if (victim->maxHealth > 0 && victim->health <= 0 && IsDefeated())
    {
        DestroyIfDefeated(attacker);
        // Destroy has cleared the lifestone and relations by now, so nothing below applies.
        if (eliminated)
            return;
    }
    if (!attacker || attacker == victim)
        return;
    const Covenant* other = g_game ? g_game->GetCovenantAt(attacker->covenantIndex) : nullptr;
    // Only covenants not run by players raise this alert, and only against a different covenant
    // with which they are not at War or Raid.
    if (other && other != this && !IsPlayerCovenant())
    {
        const int state = GetRelationState(other->index);
        const float since = GameTime::Subtract(GetRelationStateTime(other->index), g_game->elapsed).ToSeconds();
        if (state != CovenantTreaty::War && state != CovenantTreaty::Raid && since > kAlertAfterStateSeconds)
            AlertMembers(attacker);
    }
    // An attacker without a covenant also counts here, since other is then null; one from this
    // covenant does not.
    if (!flag && victim->position.cell == homePosition.cell && other != this)
        MarkHomeAttacked();
    if (victim == lifestone.GetAs<Entity>())
    {
        // Losing the lifestone ends the covenant even if members are still standing.
        if (victim->IsDead())
            Destroy(attacker, true, true);
        else
            DefendLifestone(attacker, amount);
    }
}

// Can be called repeatedly: the member is added to the list only if absent, and gets a record only
// if it has recruit data and no slot yet. When no slot is free it stays in members without a
// record.
void Covenant::ReadmitMember(Actor* member)
{
    if (!member || member->covenantIndex != index)
        return;
    if (std::none_of(members.begin(), members.end(), [member](const SafePointer& p) { return p.Get() == member; }))
        AddMember(member);
    if (!member->hasRecruitData || FindMemberSlot(member) >= 0)
        return;
    const int slot = FindFreeRecruitSlot();
    if (slot < 0)
        return;
    auto* record = new Recruit;
    record->covenantIndex = index;
    record->AttachActor(member, true);
    record->CopyFromActor(member);
    recruitSlots[std::size_t(slot)] = record;
}

void Covenant::OnMemberRevived(Actor* member)
{
    PayResurrectionCost(member, this);
}

// Spreads the mood changes and hate first, then settles who owns the loss, and only then reports
// it and frees the slot. The hate loop walks a copy of members, so changes to the list during
// those calls cannot break the iteration.
void Covenant::OnMemberDied(Entity* member, Entity* killer)
{
    if (!member || member->covenantIndex != index)
        return;
    if (auto* d = dynamic_cast<Actor*>(member))
    {
        if (d->isGuard)
            RecalculateStats();
        if (g_game && g_gameData)
        {
            const GameData& g = *g_gameData;
            g_game->SpreadHappinessChange(d, g.NpcKilledHappinessChangeFamily, g.NpcKilledHappinessChangeFriendsMult,
                                          g.NpcKilledHappinessChangeInView);
            g_game->SpreadMoraleChange(d, g.NpcKilledMoraleChangeFamily, g.NpcKilledMoraleChangeFriendsMult,
                                       g.NpcKilledMoraleChangeInView);
            g_game->SpreadInsanityChange(d, g.InsanityChangeNpcKilledFamily, g.InsanityChangeNpcKilledFriendsMult,
                                         g.InsanityChangeNpcKilledInView);
        }
        // Each member may come to hate the killer's kind.
        for (const SafePointer& cell : std::vector<SafePointer>(members))
            if (auto* mourner = cell.GetAs<Actor>())
                mourner->TryGainHateAfterDeath(d, killer);
    }
    // A fallen planet may go over to its killer's subrace, and is then no longer this covenant's loss.
    if (auto* planet = dynamic_cast<Actor*>(member); planet && killer && g_game && planet->HasRecruitData())
        g_game->TakePlanetForSubrace(planet, this, killer);
    // The index is tested again because the subrace takeover may have changed it. Members without
    // a recruit slot stop here, with no message or gravestone.
    const int slot = member->covenantIndex == index ? FindMemberSlot(member) : -1;
    if (slot < 0)
        return;

    const std::string name = DisplayName(member);
    const auto* k = dynamic_cast<const Actor*>(killer);
    std::string text;
    // A killer that is not an Actor, or the member itself, is reported as a plain death.
    if (!k || k == member)
        text = LIFESTONE_TEXT_KEY("RecruitDied", "%s", name.c_str());
    else if (k->IsNpc())
        text = LIFESTONE_TEXT_KEY("RecruitWasKilledByY", "%s %s", name.c_str(), DisplayName(k).c_str());
    else if (k->rarity < kNotableRarity)
    {
        // Below the rarity limit of 5 the killer is named by its archetype, so rarity 4 gives a
        // kind and rarity 5 the killer's own name.
        const std::string kind =
            Game::SanitizePlayerText(k->archetype ? k->archetype->ArchetypeName : std::string());
        text = LIFESTONE_TEXT_KEY("RecruitWaskilledByAY", "%s %s", name.c_str(), kind.c_str());
    }
    else
    {
        char plain[8];
        // Builds "^c145", five characters and a terminator, which fits the buffer; it follows the
        // coloured name so the colour does not run on.
        std::snprintf(plain, sizeof plain, "%c%c%03d", '^', 'c', kPlainTextColour);
        const std::string colour = g_gameData ? g_gameData->GetRarityColorCode(k->rarity) : std::string();
        text = LIFESTONE_TEXT_KEY("RecruitWasKilledByY", "%s %s%s%s", name.c_str(), colour.c_str(),
                                  Game::SanitizePlayerText(k->GetDisplayName(false, false)).c_str(), plain);
    }
    if (auto* head = PlayerCast<Player>(GetLeader());
        head && g_game && !(g_gameData && g_gameData->SendOnlyChatMessages))
        g_game->SendMsgToPlayer(text, kNewsType, head, true);
    // The name was copied earlier, so the gravestone below does not depend on the record removed
    // here.
    RemoveRecruitSlot(slot);
    // A clan member that died as itself is remembered where it fell.
    const auto* d = dynamic_cast<const Actor*>(member);
    if (d && !(d->flags & Sentient::kFlagTurned) && g_game && g_game->IsPlayerCovenant(this))
    {
        Chest::CreateNamedChest(kGravestoneChest, d->position, g_game->GetLevelMonsterLevel(d->position.cell),
                           "PersonalGravestone", name);
        g_game->PlaySoundForAllPlayers(kMemberDeathSound, 0.0f, kMemberDeathVolume);
    }
}
