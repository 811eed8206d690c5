// How an AI covenant takes the world's relation events: treaties and trade routes broken by others
// (the victim most, witnesses a share), a war declared, a treaty ended, and deaths in the world.
#include "server/covenants/ActorCovenant.h"

#include "core/Random.h"
#include "core/TextKeys.h"
#include "gamedata/GameData.h"
#include "gamedata/CovenantDefinition.h"
#include "gamedata/GameEnums.h"
#include "server/Game.h"
#include "server/creatures/Actor.h"
#include "server/entities/Sentient.h"
#include "world/World.h"
#include "server/game/Entity.h"

#include <algorithm>

namespace
{
constexpr int kTreatyReason = 4;
constexpr int kWorldNews = 4;
constexpr float kFriendRelation = 55.0f; // above it a covenant minds its friends' losses
} // namespace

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
    float cap = d->AgreementWarMaxRelation;
    if (!quiet)
        cap += d->RollRelationChangeWarStart();
    if (GetRelation(on->index) > cap)
        SetRelation(on->index, cap);
    WithdrawPendingOffer(on, false);
    if (on->index == adventurePartner)
        EndSharedAdventure(this);
}

void ActorCovenant::OnTreatyEnded(Covenant* with, int kind)
{
    Covenant::OnTreatyEnded(with, kind);
    const CovenantDefinition* d = GetDefinition();
    if (!with || !d)
        return;
    if (raidTarget == with->index && raidTarget >= 0)
        EndRaid();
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

namespace
{
bool IsListed(const std::vector<SafePointer>& list, const Entity* entity)
{
    return std::any_of(list.begin(), list.end(), [entity](const SafePointer& p) { return p.Get() == entity; });
}
} // namespace

void ActorCovenant::AnnounceMemberDeath(Entity* victim, Entity* killer)
{
    const auto* actor = dynamic_cast<const Actor*>(victim);
    if (!actor || !g_gameData || !g_gameData->PrintOtherCovenantDeaths || g_gameData->SendOnlyChatMessages ||
        IsListed(guards, victim) || IsListed(doors, victim) || IsListed(relics, victim))
        return;
    const int n = CountActiveMembers();
    const auto* k = dynamic_cast<const Sentient*>(killer);
    const std::string level = g_world ? g_world->GetLevelName(victim->position.cell, g_game) : std::string();
    g_game->SendMsg(kWorldNews,
                    LIFESTONE_TEXT_KEY("OtherCovenantMemberDeath", "%s %s %d %s %s",
                                       g_game->GetSentientDisplayName(actor, false, false, false).c_str(),
                                       level.c_str(), n, n == 1 ? "" : "s",
                                       k ? g_game->GetSentientDisplayName(k, false, false, false).c_str() : ""),
                    true, 0, -1, -1);
}

void ActorCovenant::ReactToDeath(Entity* victim, Entity* killer)
{
    const CovenantDefinition* d = GetDefinition();
    if (!victim || !d || !g_game || eliminated)
        return;
    Covenant* ce = victim->GetCovenant();
    Covenant* ck = killer ? killer->GetCovenant() : nullptr;
    if (ce == this)
        AnnounceMemberDeath(victim, killer);
    if ((!ce && !ck) || ck == this)
        return;
    const auto* dead = dynamic_cast<const Sentient*>(victim);
    const bool recruit = dead && dead->HasRecruitData();
    const auto victimName = [&] {
        std::string name;
        if (ce)
            g_game->GetCovenantName(ce->index, name);
        return name;
    };
    if (ce && ck && ce != ck && ce != this && ce->index >= 0)
    {
        const int state = GetRelationState(ce->index);
        if (state == CovenantTreaty::War || state == CovenantTreaty::Raid)
        {
            const float v = (recruit ? d->RollRelationChangeKilledPlanet() : d->RollRelationChangeKilledEnemy()) /
                            float(std::max(1, ce->GetRecruitCount()));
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
        if (ce && ck && ck != ce && ce->index >= 0 && GetRelation(ce->index) > kFriendRelation && g_random &&
            g_random->Chance(d->ComplainStatementChance))
            SendDiplomacyText(ck, "DiplomacyTextKillingFriend", victimName(), "");
        return;
    }
    if (!ck)
        return;
    const float v = recruit ? d->RollRelationChangeKilledOurPlanet() : d->RollRelationChangeKilledOurMember();
    if (ck->IsPlayerCovenant())
        ChangeRelation(ck->index, v, false, killer, 9);
    if (g_random && g_random->Chance(d->ComplainStatementChance))
        SendDiplomacyText(ck, "DiplomacyTextKillingUs", "", "");
}
