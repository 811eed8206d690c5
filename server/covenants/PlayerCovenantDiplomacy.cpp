// The player's clan in the diplomacy of the world: offers to and answers from the AI covenants go
// through its player, knowledge is offered to trade partners, and the clan carries the player's
// raids, shared adventures, relation-change texts and raid statistics.
#include "server/covenants/PlayerCovenant.h"

#include "core/EnumNames.h"
#include "core/LogSystem.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "gamedata/GameData.h"
#include "server/Game.h"
#include "server/ServerClient.h"
#include "server/ServerHost.h"
#include "server/covenants/Recruit.h"
#include "server/quests/Quest.h"
#include "server/creatures/Actor.h"
#include "server/player/Player.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace
{
constexpr int kInfoMessage = 2;
constexpr int kRefusal = 5;
constexpr int kWorldNews = 4;
constexpr int kOfferBalanceRequest = 3;
constexpr int kResponseOfferGood = 2;
constexpr int kTermIntroduction = 12;
constexpr int kRaidState = 4;
constexpr int kSharedAdventureParty = 2;
constexpr int kMostDecimals = 4;
// Raid gates open near the long edges of the target's home level.
constexpr float kRaidEdgeWeights[4] = {0.05f, 0.45f, 0.45f, 0.05f};

// Sends one command line to the client that plays this entity. The line is dropped when there is
// no entity, no host or no client for it, so callers need not check first.
void QueueTo(const Entity* player, const std::string& line)
{
    if (ServerClient* client = player && g_serverHost ? g_serverHost->FindClient(player) : nullptr)
        client->QueueCommand(line);
}

// Accepts a null player, which lets UpdatePlayers pass the entries of the player list unchecked.
void AddFunStat(Player* player, int stat, int amount)
{
    if (player)
        player->SetFunStat(stat, player->GetFunStat(stat) + amount);
}

// An open town attack or siege given by the covenant.
std::string NameOf(const Covenant* covenant)
{
    return g_game && covenant ? g_game->CovenantNameForText(covenant) : std::string();
}
} // namespace

// The clan does not decide by itself: the offer is written as one text line and sent to the
// speaker's client. The line holds the kind, the offering covenant and three numbers per term.
// Kind 0 from covenant 3 with the term 0, 12, 5 becomes "offerToPlayer 0 3 0 12 5".
int PlayerCovenant::OnDemand(Covenant* from, CovenantOffer& offer, Entity* speaker)
{
    if (!speaker || !from || (g_game && g_game->fakeGame))
        return 0;
    std::string line = FormatString("offerToPlayer %d %d", offer.kind, from->index);
    for (const AgreementTerm& term : offer.terms)
        line += FormatString(" %d %d %d", term.side, term.kind, term.value);
    QueueTo(speaker, line);
    // 1 means that the offer was passed on, not that it was accepted.
    return 1;
}

// Takes the other covenant's answer to an offer of this clan. An accepted offer is carried out
// first, then the player's client is told the result, unless the offer came from PollOffers.
int PlayerCovenant::OnOfferReply(Covenant* to, const CovenantOffer& offer, bool accepted, int result, Entity* speaker)
{
    if (!speaker || !to)
        return 0;
    if (accepted && g_game)
    {
        // The trade works on a copy, so the offer shown or reported below is still the one that
        // was answered.
        CovenantOffer agreed = offer;
        g_game->ExecuteCovenantTrade(agreed, this, to, speaker);
    }
    // Set while PollOffers runs. An accepted introduction has been traded by now, but the player
    // never asked for it and so gets no reply on screen.
    if (offerPollBusy)
        return 0;
    // A good answer to a balance request comes back as an offer from the other side: OnDemand
    // shows its terms to the player before the result line is sent.
    if (offer.kind == kOfferBalanceRequest && result == kResponseOfferGood)
    {
        CovenantOffer shown = offer;
        OnDemand(to, shown, speaker);
    }
    QueueTo(speaker, FormatString("dipRes %d %d", result, to->index));
    return result;
}

void PlayerCovenant::NotifyOfferResult(Covenant* other, int result)
{
    if (other)
        QueueTo(GetLeader(), FormatString("dipRes %d %d", result, other->index));
}

void PlayerCovenant::NotifyOfferExpired(Covenant* other)
{
    if (other)
        QueueTo(GetLeader(), FormatString("offerExpired %d", other->index));
}

// Every 27 to 33 seconds, offers trade partners an introduction to covenants that this clan has
// met and they have not. The first call only draws the waiting time, so nothing is offered at
// once.
void PlayerCovenant::PollOffers(float dt)
{
    if (!offerPollRunning)
    {
        offerPollRunning = true;
        offerPollLeft = kOfferPollMin + (kOfferPollMax - kOfferPollMin) * (g_random ? g_random->Float(0) : 0.5f);
        return;
    }
    offerPollLeft = std::max(0.0f, offerPollLeft - dt);
    // Without a game the time stays at 0, and the poll runs on the first call that finds one.
    if (offerPollLeft > 0.0f || !g_game)
        return;
    offerPollLeft = kOfferPollMin + (kOfferPollMax - kOfferPollMin) * (g_random ? g_random->Float(0) : 0.5f);
    // Must stay set for the whole loop: OnOfferReply reads it to keep the replies to these offers
    // from the player's client.
    offerPollBusy = true;
    const int count = int(g_game->covenants.size());
    // The clan's own index is checked here because the other covenants' routes and relations are
    // looked up by it.
    for (int b = 0; b < count && index >= 0 && index < kMaxCovenants; ++b)
    {
        Covenant* partner = g_game->covenants[std::size_t(b)];
        // A Tiny route pays for what it learns; its price needs the partner's valuation, so only the
        // larger routes, which take the knowledge alone, are offered it here.
        if (!partner || partner == this || partner->eliminated || partner->GetTradeRoute(index) <= 1)
            continue;
        for (int i = 0; i < count; ++i)
        {
            const Covenant* other = g_game->covenants[std::size_t(i)];
            // What remains is a living third covenant that the partner does not know but that
            // knows this clan. If partner 2 has not met covenant 5 and covenant 5 has met the
            // clan, the term offered is 0, 12, 5.
            if (!other || other == partner || other == this || other->eliminated ||
                partner->GetRelationState(i) != CovenantTreaty::Unknown ||
                other->GetRelationState(index) == CovenantTreaty::Unknown)
                continue;
            CovenantOffer offer;
            offer.kind = 0;
            offer.terms.push_back({0, kTermIntroduction, i});
            // The poll has no speaker of its own, so some player stands in; OnOfferReply does
            // nothing for a reply without one.
            partner->OnDemand(this, offer, g_game->GetRandomPlayer());
        }
    }
    offerPollBusy = false;
}

// A treaty ending with the covenant being raided also ends the raid, whatever kind of treaty it
// was.
void PlayerCovenant::OnTreatyEnded(Covenant* with, int kind)
{
    Covenant::OnTreatyEnded(with, kind);
    if (with && with->index == raidTarget && GetPlayer())
        EndRaid(GetPlayer());
}

// Finds how many decimals show the first digit of a small amount that is not 0. 0.05 is not above
// 0.1 but is above 0.01, so it gets 2. Amounts above 1 get 1, and an amount too small for the most
// decimals gets the fallback.
int PlayerCovenant::GetSignificantDecimals(int most, float amount, int fallback)
{
    const float a = std::fabs(amount);
    if (a > 1.0f)
        return 1;
    float step = 0.1f;
    for (int k = 1; k <= most; ++k, step *= 0.1f)
        if (step < a)
            return k;
    return fallback;
}

// Tells each player about a change of relation as a floating text on that player's own entity. A
// change of exactly 0 and covenants out of the game are left out.
void PlayerCovenant::PrintRelationChange(Covenant* other, float amount, const std::string& reason)
{
    if (!other || other->eliminated || amount == 0.0f || !g_game)
        return;
    const int decimals = GetSignificantDecimals(kMostDecimals, amount, 0);
    // Builds a format from a format: the doubled percent signs survive the first pass. With 2
    // decimals it becomes "%+.2f %s %s", and 0.05 is printed as +0.05.
    const std::string format = FormatString("%%+.%df %%s %%s", decimals);
    std::string text;
    MakeTextKey(text, "RelationPrint", format.c_str(), double(amount), reason.c_str(), NameOf(other).c_str());
    for (Player* p : g_game->players)
        if (p)
            // The text holds blanks: quoted, the client reads it as one argument.
            QueueTo(p, FormatString("dmg %d \"%s\"", p->entityId, text.c_str()));
}

// A raid beaten off counts both as won and in the total. Destroy adds to the total alone, so the
// difference between the two is the number of defences lost.
void PlayerCovenant::AdvancePlayerCounter(Covenant* raider)
{
    (void)raider;
    if (Player* head = GetPlayer(); head && !eliminated)
    {
        AddFunStat(head, CharacterFunStat::RaidsDefensiveWon, 1);
        AddFunStat(head, CharacterFunStat::RaidsDefensiveTotal, 1);
    }
}

void PlayerCovenant::Destroy(Entity* at, bool killMembers, bool credit)
{
    if (Player* head = GetPlayer())
    {
        // Asked before Covenant::Destroy runs, while the state of the raid is still that of the
        // moment of defeat. Without a raid, a destroyer that belongs to no covenant counts as
        // monsters.
        if (IsBeingRaided())
            AddFunStat(head, CharacterFunStat::RaidsDefensiveTotal, 1);
        else if (at && !at->GetCovenant())
            AddFunStat(head, CharacterFunStat::DestroyedByMonsters, 1);
    }
    Covenant::Destroy(at, killMembers, credit);
}

void PlayerCovenant::UpdatePlayers(Covenant* destroyed)
{
    (void)destroyed;
    if (g_game)
        for (Player* p : g_game->players)
            AddFunStat(p, CharacterFunStat::CovenantsDestroyed, 1);
}

void PlayerCovenant::OnFirstContact(Covenant* other)
{
    if (!other || !g_game || !g_gameData)
        return;
    if (!g_gameData->SendOnlyChatMessages)
        g_game->SendMsg(kWorldNews, LIFESTONE_TEXT_KEY("DiscoveredCovenantA", "%s", NameOf(other).c_str()), true, 0,
                        -1, -1);
    // The legend points are added even when the news itself is switched off.
    g_game->legendPoints += g_gameData->LegendChangeCovenantDiscovered;
}

// Checks the target, opens the player's gate at the edge of the target's home level and gathers
// the party. Refusals of a covenant that is out of the game or not yet met are logged.
void PlayerCovenant::StartRaid(int target, const std::vector<int>& slots, Player* head)
{
    if (!g_game || !head || target < 0 || target >= int(g_game->covenants.size()) || target == index)
        return;
    const Covenant* victim = g_game->covenants[std::size_t(target)];
    // The order comes from a client: a covenant out of the game or never met is no raid's target.
    const char* refusal = !victim                                  ? "no such covenant"
                          : victim->eliminated                     ? "it is out of the game"
                          : GetRelationState(target) == 0          ? "the clan has not met it"
                                                                   : nullptr;
    if (refusal)
    {
        LogPrint(FormatString("Clan %d raid on covenant %d refused: %s\n", index, target, refusal));
        return;
    }
    // Each member once, and only the clan's own.
    std::vector<int> members;
    // The list 2, 2, 99 becomes just 2 when slot 99 has no record.
    for (int slot : slots)
        if (GetRecruitRecord(slot) && std::find(members.begin(), members.end(), slot) == members.end())
            members.push_back(slot);
    LogPrint(FormatString("Clan %d raids covenant %d with %d members\n", index, target, int(members.size())));
    raidRallyPoint = g_game->GetRandomEdgePosition(victim->homePosition.cell, kRaidEdgeWeights[0], kRaidEdgeWeights[1],
                                                   kRaidEdgeWeights[2], kRaidEdgeWeights[3], false);
    head->OpenGatePair(raidRallyPoint, true, true);
    // Must be set before SendRaidParty, which looks up the victim through it.
    raidTarget = target;
    SendRaidParty(members, head);
    raidUnderWay = false;
}

void PlayerCovenant::SendRaidParty(const std::vector<int>& slots, Player* head)
{
    if (!head || !g_game)
        return;
    // The present followers go home first, so the party is built up afresh from the chosen
    // members.
    head->ReturnFollowersToCovenant();
    const Covenant* victim = g_game->GetCovenantAt(raidTarget);
    for (int slot : slots)
    {
        Recruit* record = GetRecruitRecord(slot);
        if (!record)
            continue;
        head->Invite(slot, g_game->MaxAdventureGroupSize);
        // Members start out hating the target's lifestone, which gives them something to attack on
        // arrival. Without a victim or a lifestone they are still invited.
        if (Actor* a = record->GetActor(); a && victim)
            if (Entity* stone = victim->lifestone.GetAs<Entity>())
                a->AddToHateList(stone);
    }
}

// Records the outcome, stops the raid between the covenants, then brings the raiders and, if
// needed, the player home. The raid counts as won when the target is out of the game by now.
void PlayerCovenant::EndRaid(Player* head)
{
    if (!head || !g_game)
        return;
    AddFunStat(head, CharacterFunStat::RaidsOffensiveTotal, 1);
    const Covenant* victim = g_game->GetCovenantAt(raidTarget);
    if (victim && victim->eliminated)
        AddFunStat(head, CharacterFunStat::RaidsOffensiveWon, 1);
    // Kept in a local, so the lookup after StopRaid does not depend on what raidTarget holds by
    // then.
    const int target = raidTarget;
    if (target >= 0)
        g_game->StopRaid(index, target);
    // The ids must be collected before the followers are sent back, since afterwards nothing tells
    // the raiders from the other members.
    std::set<int> ids;
    head->CollectFollowerIds(ids);
    head->ReturnFollowersToCovenant();
    head->CloseGatePair(true);
    for (Recruit* record : recruitSlots)
        if (Actor* a = record ? record->GetActor() : nullptr; a && ids.count(a->entityId))
        {
            const WorldPos2 post = Covenant::GetHomePosition(a);
            a->Relocate(post, true);
            // The guard position is set to the post as well as the actor itself, and the hate
            // list, which SendRaidParty began with the lifestone, is emptied.
            a->SetGuardPosition(post);
            a->ClearHateList();
        }
    victim = g_game->GetCovenantAt(target);
    // The player is taken home when still on the target's level or when the target no longer
    // exists. A player who has already left for another level stays there.
    if (!victim || victim->homePosition.cell == head->position.cell)
        head->Relocate(GetHomePosition(head), true);
    raidTarget = -1;
    raidUnderWay = false;
}

// Holds only while the relation with the target is in the raid state. The leaders are followed up
// from the player to the top of the group; the entity belongs to the raid if it is that top or
// follows it directly.
bool PlayerCovenant::IsRaidingMember(const Entity* entity) const
{
    const Player* head = GetPlayer();
    if (raidTarget < 0 || GetRelationState(raidTarget) != kRaidState || !head || !entity)
        return false;
    const auto* s = SentientCast<const Sentient>(entity);
    if (!s)
        return false;
    const Sentient* top = head;
    while (top->GetLeader())
        top = top->GetLeader();
    return s == top || s->GetLeader() == top;
}

void PlayerCovenant::CountRaiders(int& alive, int& dead) const
{
    // Both counts are set to 0 first, so callers get valid numbers even when there is no raid.
    alive = dead = 0;
    const Player* head = GetPlayer();
    if (raidTarget < 0 || GetRelationState(raidTarget) != kRaidState || !head)
        return;
    for (const Recruit* record : recruitSlots)
        if (const Actor* a = record ? record->GetActor() : nullptr; a && Sentient::IsInSameGroup(a, head))
            ++((a->health < 1 || a->maxHealth < 1) ? dead : alive);
}

// Makes the partner covenant's leader a follower of the player. Raids and town trouble on either
// side refuse it with a message, and at that point nothing has been changed yet.
void PlayerCovenant::StartSharedAdventure(Covenant* with)
{
    Player* head = GetPlayer();
    auto* partnerLeader = with ? SentientCast<Sentient>(with->GetLeader()) : nullptr;
    if (!head || !partnerLeader || !g_game)
        return;
    if (IsRaiding() || IsBeingRaided() || with->IsRaiding() || with->IsBeingRaided())
    {
        head->SendMsg("$$CantAdventureTogetherDuringRaids$$", kInfoMessage);
        return;
    }
    if (g_game->HasCovenantTroubleQuest(this, false, false) || g_game->HasCovenantTroubleQuest(with, false, false))
    {
        head->SendMsg("$$CantAdventureTogetherDuringTownAttacks$$", kInfoMessage);
        return;
    }
    // Sent home before the size check, so the places they held are free for the partner's leader.
    // They stay home even if the check then refuses.
    head->ReturnFollowersToCovenant();
    if (!Sentient::CanFollow(partnerLeader, head, kSharedAdventureParty, false))
    {
        head->SendMsg("$$AlreadyHaveMaxPartySize$$", kRefusal);
        return;
    }
    // Both sides record the adventure before the leader is attached; EndSharedAdventure finds the
    // partners through this index.
    adventurePartner = with->index;
    with->StartSharedAdventure(this);
    Sentient::AttachFollower(partnerLeader, head, kSharedAdventureParty, false);
    head->SendMsg(LIFESTONE_TEXT_KEY("AdventuringWithX", "%s", NameOf(with).c_str()), kInfoMessage);
}

// Called with this clan when it ends the adventure itself, and with the partner when the partner
// ends it. In the first case the partners are told in turn, in the second the player gets a
// message. A second call does nothing, because the partner index is already -1.
void PlayerCovenant::EndSharedAdventure(Covenant* caller)
{
    if (adventurePartner < 0 || !caller)
        return;
    Player* head = GetPlayer();
    if (caller == this)
    {
        if (g_game)
            for (Covenant* c : g_game->covenants)
                if (c && c != this && c->adventurePartner == index)
                    c->EndSharedAdventure(this);
    }
    else if (head)
        head->SendMsg(LIFESTONE_TEXT_KEY("XHasStoppedAdventuringWithUs", "%s", NameOf(caller).c_str()), kInfoMessage);
    if (head)
        head->DetachCovenantFollowers(caller == this && g_game ? g_game->GetCovenantAt(adventurePartner) : caller);
    // Cleared last: the line above still needs the index to find whose followers to detach.
    adventurePartner = -1;
}
