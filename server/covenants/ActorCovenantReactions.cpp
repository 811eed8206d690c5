// How an AI covenant takes the world's relation events: treaties and trade routes broken by others
// (the victim most, witnesses a share), a war declared, a treaty ended, and deaths in the world.
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/Recruit.h"

#include "core/Random.h"
#include "core/TextKeys.h"
#include "gamedata/GameData.h"
#include "gamedata/CovenantDefinition.h"
#include "gamedata/GameEnums.h"
#include "server/Game.h"
#include "server/creatures/Actor.h"
#include "gamedata/MonsterArchetype.h"
#include "server/entities/Sentient.h"
#include "server/FactionSystem.h"
#include "gamedata/MonsterType.h"
#include "world/World.h"
#include "server/game/Entity.h"

#include <algorithm>

namespace
{
// These codes go to ChangeRelation as its last argument and record why a relation moved.
constexpr int kTreatyReason = 4;
constexpr int kNearbyEnemyReason = 6;
constexpr int kWorldNews = 4;
constexpr float kFriendRelation = 55.0f; // above it a covenant minds its friends' losses
} // namespace

// The victim takes the full change, hears the speaker and has its natural hate scaled; a witness
// takes only a share. If the definition gives -20 and the witness multiplier is 0.25, the victim
// moves by -20 and a witness by -5. The index range is checked up front because perCovenant is
// indexed with it below.
void ActorCovenant::OnTreatyBroken(Covenant* breaker, Covenant* victim, int kind, Entity* speaker)
{
    const CovenantDefinition* d = GetDefinition();
    if (!breaker || breaker == this || !d || breaker->index < 0 || breaker->index >= kMaxCovenants)
        return;
    float x = d->GetCancelledTreatyRelationChange(kind);
    const bool witness = victim != this;
    if (witness)
    {
        speaker = nullptr;
        x *= d->CancelledTreatyMultiplierNotMe;
    }
    ChangeRelation(breaker->index, x, false, speaker, kTreatyReason);
    if (!witness)
    {
        breaker->PrintRelationChange(this, x, "$$RelationChangeBrokeTreaty$$");
        perCovenant[std::size_t(breaker->index)].naturalHate *= d->NaturalHateMultCancelledTreaty;
    }
}

// Works like OnTreatyBroken with its own table and witness share, but no message is printed and
// natural hate is left as it is.
void ActorCovenant::OnTradeRouteBroken(Covenant* breaker, Covenant* victim, int kind)
{
    const CovenantDefinition* d = GetDefinition();
    if (!breaker || breaker == this || !d)
        return;
    float x = d->GetCancelledTradeRouteRelationChange(kind);
    if (victim != this)
        x *= d->CancelledTradeRouteMultiplierNotMe;
    ChangeRelation(breaker->index, x, false, nullptr, kTreatyReason);
}

void ActorCovenant::DeclareWar(Covenant* on, bool quiet)
{
    const CovenantDefinition* d = GetDefinition();
    if (!on || on == this || !d)
        return;
    // The cap can only lower a relation. With a cap of 20 and a roll of -15 it becomes 5, so a
    // relation of 60 drops to 5 while one of 2 stays. A quiet declaration skips the roll and uses
    // the definition's cap as it stands.
    float cap = d->AgreementWarMaxRelation;
    if (!quiet)
        cap += d->RollRelationChangeWarStart();
    if (GetRelation(on->index) > cap)
        SetRelation(on->index, cap);
    WithdrawPendingOffer(on, false);
    // A shared adventure cannot outlast a war with the partner, so it is ended here.
    if (on->index == adventurePartner)
        EndSharedAdventure(this);
}

void ActorCovenant::OnTreatyEnded(Covenant* with, int kind)
{
    Covenant::OnTreatyEnded(with, kind);
    const CovenantDefinition* d = GetDefinition();
    if (!with || !d)
        return;
    // The second test matters when both indices are negative: no raid target must not match a
    // covenant without an index.
    if (raidTarget == with->index && raidTarget >= 0)
        EndRaid();
    // -1 means the ended treaty has no relation threshold, and then the relation is left alone.
    // Otherwise it is held one point under the level that treaty asks for: with a threshold of 50,
    // a relation of 70 falls to 49 and one of 30 is unchanged.
    float most = -1.0f;
    if (kind == CovenantTreaty::NonAggressionPact)
        most = d->RelationForNonAggresionPact;
    else if (kind == CovenantTreaty::MutualProtectionPact)
        most = d->RelationForMutualProtectionPact;
    else if (kind == CovenantTreaty::Alliance)
        most = d->RelationForAlliance;
    if (most >= 0.0f && GetRelation(with->index) > most - 1.0f)
        SetRelation(with->index, most - 1.0f);
}

void ActorCovenant::OnRelationStateChanged(int covenantIndex)
{
    const CovenantDefinition* d = GetDefinition();
    if (d && covenantIndex != index && GetRelationState(covenantIndex) == CovenantTreaty::War)
        ChangeRelation(covenantIndex, d->RollRelationChangeWarStart(), false, nullptr, kTreatyReason);
    // Runs for every state change and not just for war, because a new pact or alliance is what
    // makes a covenant eligible for introductions.
    IntroduceAllies();
}

namespace
{
constexpr int kSpyReason = 5;
constexpr int kEventReason = 9;
constexpr float kBeaconKillRange = 500.0f; // kills this close to the beacon count as its fleet's

// A caught spy costs the acting covenant this covenant's good will; the acting side is told.
void ReactToSpy(ActorCovenant& self, Covenant* acting, float (CovenantDefinition::*roll)() const,
                bool positive, const char* text)
{
    const CovenantDefinition* d = self.GetDefinition();
    if (!acting || acting == &self || !d)
        return;
    const float x = (d->*roll)();
    self.ChangeRelation(acting->index, x, positive, nullptr, kSpyReason);
    acting->PrintRelationChange(&self, x, text);
}

bool IsNear(const WorldPos2& a, const WorldPos2& b, float range)
{
    // A negative cell means no valid place, and places in different cells are never near, whatever
    // their coordinates. Such a position therefore fails this test even against itself.
    return a.cell >= 0 && a.cell == b.cell && WorldPos2::Distance(a, b) <= range;
}

// Looks at the task alone and not at whose ship it is. A null entity fails the cast and gives
// false.
bool IsBeaconShip(const Entity* e)
{
    const auto* ship = dynamic_cast<const Actor*>(e);
    return ship && ship->covenantTask == ActorCovenant::kBeaconTask;
}

// How much a monster menaces those around it: rarer and tougher kinds more.
float ThreatOf(const Actor& monster)
{
    const float kind = monster.archetype && monster.archetype->XpMult > 0.0f ? monster.archetype->XpMult : 1.0f;
    // Rarity counts from one, so a rarity of 2 with an XpMult of 1.5 gives 3 * 1.5 = 4.5. A
    // negative rarity is treated as 0 and a missing or non-positive XpMult as 1, which keeps the
    // result above zero.
    return float(std::max(0, monster.rarity) + 1) * kind;
}
} // namespace

void ActorCovenant::OnRumour(Covenant* acting, bool positive)
{
    // The flag picks the roll and is also handed on to ChangeRelation; the text is the same for
    // both kinds of rumour.
    ReactToSpy(*this, acting,
               positive ? &CovenantDefinition::RollRelationChangeStartedPositiveRumor
                        : &CovenantDefinition::RollRelationChangeStartedNegativeRumor,
               positive, "$$RelationChangeStartedRumor$$");
}

void ActorCovenant::OnPropaganda(Covenant* acting)
{
    ReactToSpy(*this, acting, &CovenantDefinition::RollRelationChangeStartedPropaganda, false,
               "$$RelationChangeStartedPropaganda$$");
}

void ActorCovenant::OnEspionage(Covenant* acting)
{
    ReactToSpy(*this, acting, &CovenantDefinition::RollRelationChangeStartedEspionage, false,
               "$$RelationChangeEspionage$$");
}

void ActorCovenant::OnSabotage(Covenant* acting)
{
    ReactToSpy(*this, acting, &CovenantDefinition::RollRelationChangeStartedSabotage, false,
               "$$RelationChangeSabotage$$");
}

// Splits on recruit data. A dead actor without it may have been a threat near home, which changes
// the relation with the killer's covenant; one with it makes this covenant's sightings at that
// spot obsolete.
void ActorCovenant::OnNpcKilled(Entity* killer, Actor* dead)
{
    Covenant* theirs = killer ? killer->GetCovenant() : nullptr;
    const CovenantDefinition* d = GetDefinition();
    if (!dead || !theirs || theirs == this || !d || eliminated)
        return;
    if (!dead->HasRecruitData())
    {
        // Without game data the range is 0, so only a death exactly at the home position would
        // count.
        const float range = g_gameData ? g_gameData->MaxDistanceThreateningMonster : 0.0f;
        if (!IsNear(dead->position, homePosition, range))
            return;
        const float x = d->RollRelationChangeKilledThreateningQuestMonster() * ThreatOf(*dead);
        if (x != 0.0f)
        {
            ChangeRelation(theirs->index, x, true, nullptr, kEventReason);
            theirs->PrintRelationChange(this, x, "$$RelationChangeNearbyQuestEntity$$");
        }
        return;
    }
    const Covenant* owner = dead->GetCovenant();
    if (!owner || !IsKnownCovenant(owner->index))
        return;
    for (Sighting& s : sightings)
        if (WorldPos2::Equals(s.position, dead->position))
        {
            // The sighting is voided in place and not erased, which keeps the vector stable during
            // the loop. The index is invalidated with it, since it was built while the entry still
            // had a valid cell.
            s.position.cell = -1;
            InvalidateSightingIndex();
        }
}

namespace
{
bool IsListed(const std::vector<SafePointer>& list, const Entity* entity)
{
    return std::any_of(list.begin(), list.end(), [entity](const SafePointer& p) { return p.Get() == entity; });
}
} // namespace

// Guards, doors and relics die without an announcement. g_game is used here without a test, so a
// caller must have checked it, as ReactToDeath does.
void ActorCovenant::AnnounceMemberDeath(Entity* victim, Entity* killer)
{
    const auto* actor = dynamic_cast<const Actor*>(victim);
    if (!actor || !g_gameData || !g_gameData->PrintOtherCovenantDeaths || g_gameData->SendOnlyChatMessages ||
        IsListed(guards, victim) || IsListed(doors, victim) || IsListed(relics, victim))
        return;
    const int n = CountActiveMembers();
    const auto* k = SentientCast<const Sentient>(killer);
    const std::string level = g_world ? g_world->GetLevelName(victim->position.cell, g_game) : std::string();
    g_game->SendMsg(kWorldNews,
                    LIFESTONE_TEXT_KEY("OtherCovenantMemberDeath", "%s %s %d %s %s",
                                       g_game->GetSentientDisplayName(actor, false, false, false).c_str(),
                                       level.c_str(), n, n == 1 ? "" : "s",
                                       k ? g_game->GetSentientDisplayName(k, false, false, false).c_str() : ""),
                    true, 0, -1, -1);
}

// The cases are tried in a fixed order, and the first that applies ends the reaction: our own
// kill, a kill of a covenant we are at war with or raiding, a shared adventure, a stranger's loss,
// and last our own loss. Moving one changes which reaction wins when several fit.
void ActorCovenant::ReactToDeath(Entity* victim, Entity* killer)
{
    const CovenantDefinition* d = GetDefinition();
    if (!victim || !d || !g_game || eliminated)
        return;
    Covenant* ce = victim->GetCovenant();
    Covenant* ck = killer ? killer->GetCovenant() : nullptr;
    if (ce == this)
        AnnounceMemberDeath(victim, killer);
    if (!ce && !ck)
        return;
    const auto* dead = SentientCast<const Sentient>(victim);
    const bool recruit = dead && dead->HasRecruitData();
    const auto* beaconEntity = beacon.GetAs<Entity>();
    const bool nearBeacon = beaconEntity && IsNear(victim->position, beaconEntity->position, kBeaconKillRange);
    // The roll is shared out over the victim covenant's recruits, so a kill weighs more against a
    // small covenant: a roll of 12 against four recruits gives 3. The max avoids dividing by zero.
    // It dereferences ce, so it may be called only where the victim has a covenant.
    const auto killValue = [&] {
        return (recruit ? d->RollRelationChangeKilledPlanet() : d->RollRelationChangeKilledEnemy()) /
               float(std::max(1, ce->GetRecruitCount()));
    };
    if (ck == this)
    {
        if (killer)
            RecordVisit(killer->position, killer);
        if (recruit)
            RecordSighting(victim, killer, true);
        if (!ce)
            return;
        if (currentResearch && g_random && g_random->Chance(d->ReverseEngineeringChance))
            ConsumeTechnologyItem(currentResearch);
        // A kill by one of the beacon ships close to the beacon is credited to the relation with
        // the player's covenant, whose beacon the fleet answers.
        if (nearBeacon && IsBeaconShip(killer))
            ChangeRelation(g_game->GetPlayerCovenantIndex(), killValue() * d->RelationMultRaceKillNearBeacon, true,
                           nullptr, 3);
        return;
    }
    const auto victimName = [&] {
        std::string name;
        if (ce)
            g_game->GetCovenantName(ce->index, name);
        return name;
    };
    // Somebody else killed a member of a covenant we are at war with or raiding, which earns the
    // killer our good will. In any other relation state the code falls through to the cases below.
    if (ce && ck && ce != ck && ce != this && ce->index >= 0)
    {
        const int state = GetRelationState(ce->index);
        if (state == CovenantTreaty::War || state == CovenantTreaty::Raid)
        {
            float v = killValue();
            if (ck->IsPlayerCovenant() && nearBeacon)
                v *= d->RelationMultRaceKillNearBeacon;
            if (v > 0.0f)
            {
                ChangeRelation(ck->index, v, true, killer, 3);
                ck->PrintRelationChange(this, v, "$$RelationChangeEnemyKill$$");
                if (g_random && g_random->Chance(d->PraiseStatementChance))
                    SendDiplomacyText(ck, "DiplomacyTextKillingEnemy", victimName(), "");
            }
            return;
        }
    }
    // During a shared adventure only the two leaders' deaths matter. The return below covers other
    // victims as well, so an ordinary member's death brings neither a relation loss nor a
    // complaint while the adventure lasts.
    if (adventurePartner >= 0)
    {
        Covenant* partner = g_game->GetCovenantAt(adventurePartner);
        if (!partner)
            return;
        if (victim == GetLeader())
        {
            ChangeRelation(partner->index, d->RelationChangeSharedAdventureDeath, false, nullptr, 9);
            partner->PrintRelationChange(this, d->RelationChangeSharedAdventureDeath,
                                         "$$RelationChangeSharedAdventureDeath$$");
        }
        else if (victim == partner->GetLeader())
        {
            ChangeRelation(partner->index, d->RelationChangeSharedAdventurePartnerDeath, true, nullptr, 9);
            partner->PrintRelationChange(this, d->RelationChangeSharedAdventurePartnerDeath,
                                         "$$RelationChangeSharedAdventurePartnerDeath$$");
        }
        return;
    }
    if (ce != this)
    {
        // The relation must be strictly above the limit: at exactly 55 there is no complaint. Only
        // a statement is sent; the relation with the killer does not move.
        if (ce && ck && ck != ce && ce->index >= 0 && GetRelation(ce->index) > kFriendRelation && g_random &&
            g_random->Chance(d->ComplainStatementChance))
            SendDiplomacyText(ck, "DiplomacyTextKillingFriend", victimName(), "");
        return;
    }
    // Recorded before the test for a killer's covenant, so the loss of a recruit is noted even
    // when nobody can be blamed.
    if (recruit)
        RecordSighting(victim, nullptr, true);
    if (!ck)
        return;
    // The roll is drawn for any killer's covenant but applied only to the player's. The complaint
    // below can go to either.
    const float v = recruit ? d->RollRelationChangeKilledOurPlanet() : d->RollRelationChangeKilledOurMember();
    if (ck->IsPlayerCovenant())
        ChangeRelation(ck->index, v, false, killer, kEventReason);
    if (g_random && g_random->Chance(d->ComplainStatementChance))
        SendDiplomacyText(ck, "DiplomacyTextKillingUs", "", "");
    // The relation that suffers is the one with the player's covenant, not with the covenant that
    // owns the ship, since the fleet is there for the player's beacon.
    if (IsBeaconShip(killer))
        ChangeRelation(g_game->GetPlayerCovenantIndex(), d->RollRelationChangeBeaconOurDeath(), false, nullptr, 6);
}

// The conditions must stay in step with the order of cases in ReactToDeath. A death without a
// killer's covenant passes as well, because ck is then null. Only a member whose slot record is
// marked away loses a level.
void ActorCovenant::LowerAwayMemberLevel(Entity* victim, Entity* killer)
{
    // The same case as the death reaction's own loss: killed by another, with no adventure partner.
    const Covenant* ck = killer ? killer->GetCovenant() : nullptr;
    if (!victim || victim->GetCovenant() != this || ck == this || adventurePartner >= 0 || eliminated ||
        !GetDefinition())
        return;
    if (Recruit* record = GetMemberSlotRecord(victim); record && record->away)
        record->ChangeLevel(-1);
}

// Rewards a covenant whose member killed an enemy in sight of one of ours. The witness must be a
// living actor not led by the killer, and the killer's covenant must be known, different from the
// victim's, and neither at war with us nor our raid target.
void ActorCovenant::OnNearbyEnemy(Entity* victim, Entity* killer, Entity* witness)
{
    const auto* seer = dynamic_cast<const Actor*>(witness);
    const CovenantDefinition* d = GetDefinition();
    if (!victim || !killer || !seer || !d || eliminated || seer->IsDead() || seer->GetLeader() == killer)
        return;
    Covenant* theirs = killer->GetCovenant();
    const auto* dead = dynamic_cast<const Actor*>(victim);
    // Actors carry no mode that spares a player's kills, so every kill of an enemy counts.
    if (!theirs || theirs == this || theirs == victim->GetCovenant() || !dead || !IsKnownCovenant(theirs->index))
        return;
    const int state = GetRelationState(theirs->index);
    if (state == CovenantTreaty::War || state == CovenantTreaty::Raid)
        return;
    // Only a kill of the witness's enemy (hated or disliked) is a service.
    if (!g_factionSystem || g_factionSystem->GetRelation(witness, victim) > 1)
        return;
    // A witness without a monster type has a multiplier of 0, so its b comes out as 0 and nothing
    // changes. Unless it is a bulletin board, the roll below is still drawn.
    const float mult = seer->monsterType ? seer->monsterType->SavedRelationMult : 0.0f;
    // A bulletin board that owes nobody thanks sees the kill without a draw: its town's play keeps its
    // rolls as they were before the board stood there.
    if (mult == 0.0f && seer->archetype && seer->archetype->BulletinBoard)
        return;
    // With a multiplier of 0.5, a threat of 3 and a roll of 2, the change is 3. Testing for zero
    // afterwards avoids an empty change and a message about nothing.
    const float b = mult * ThreatOf(*dead) * d->RollRelationChangeKilledThreateningMonster();
    if (b == 0.0f)
        return;
    ChangeRelation(theirs->index, b, true, killer, kNearbyEnemyReason);
    theirs->PrintRelationChange(this, b, "$$RelationChangeNearbyEnemy$$");
    // Praise is spoken only for a witness with recruit data, whose display name goes into the
    // text. As this test comes before Chance, other witnesses use no draw for it.
    if (seer->HasRecruitData() && g_random && g_random->Chance(d->PraiseStatementChance) && g_game)
        SendDiplomacyText(theirs, "DiplomacyTextProtectingPlanet",
                          g_game->GetSentientDisplayName(seer, true, false, false), "");
}
