// Changes of the state between two covenants: war, raids, ceasefires, peace and the three treaties,
// trade routes, and what each change sets off. Every change of a relation state goes through
// SetCovenantRelation.
#include "server/Game.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/Event.h"
#include "core/Random.h"
#include "core/TextKeys.h"
#include "gamedata/CovenantDefinition.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "server/covenants/ActorCovenant.h"
#include "server/entities/Projectile.h"
#include "server/entities/Sentient.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"

#include <algorithm>

namespace
{
constexpr int kDiplomacyNews = 5; // messageSpecificType of diplomacy news
constexpr int kEndedSharedWarReason = 3;
constexpr float kLifestoneDanger = 0.25f;
constexpr float kLifestoneThreat = 0.5f;

// Peace and ceasefire are not treaties here, so leaving them does not reach OnTreatyBroken.
bool IsTreaty(int state)
{
    return state == CovenantTreaty::NonAggressionPact || state == CovenantTreaty::MutualProtectionPact ||
           state == CovenantTreaty::Alliance;
}

// A raid counts as war wherever allies, treaties and shared enemies are weighed.
bool IsWarLike(int state)
{
    return state == CovenantTreaty::War || state == CovenantTreaty::Raid;
}

// Without game data the name is empty, and the message is still built around the gap.
std::string TreatyName(int kind)
{
    return g_gameData ? g_gameData->GetTreatyName(kind) : std::string();
}

std::string TradeRouteNameOf(int size)
{
    return g_gameData ? g_gameData->GetTradeRouteName(size) : std::string();
}

bool Live(const Covenant* covenant)
{
    return covenant && !covenant->eliminated;
}
} // namespace

std::string Game::CovenantNameForText(const Covenant* covenant) const
{
    return SanitizePlayerText(CovenantBase::GetColoredName(covenant));
}

// A one-way switch: once diplomacyStarted is set, later calls return at once.
void Game::UpdateDiplomacyStart()
{
    if (diplomacyStarted)
        return;
    // Unless the game data says that the town is the first level, there is nothing to wait for.
    // Otherwise diplomacy waits until some player stands in a cell other than 0.
    if (!(g_gameData && g_gameData->TownIsFirstLevel))
    {
        diplomacyStarted = true;
        return;
    }
    for (const Player* player : players)
        if (player && player->position.cell != 0)
            diplomacyStarted = true;
}

// Writes the state on both sides, then runs what follows from it: text, the handler of the new
// state, quests and leader stats. The handlers may call back in here for third covenants. Such
// chains come to rest because both sides are written before a handler runs, so a repeated request
// finds its state in place and returns. Missing, equal or eliminated sides change nothing.
void Game::SetCovenantRelation(int ia, int ib, int state, bool silent, Entity* breaker)
{
    Covenant* a = GetCovenantAt(ia);
    Covenant* b = GetCovenantAt(ib);
    if (!a || !b || a == b || a->eliminated || b->eliminated)
        return;
    // A request with a player covenant as the first side starts diplomacy even if the relation
    // then turns out to be unchanged.
    if (!diplomacyStarted && IsPlayerCovenant(a))
        diplomacyStarted = true;
    const int oldAB = a->GetRelationState(ib);
    const int oldBA = b->GetRelationState(ia);
    // A war between a raider and its target is kept as the raid.
    if (state == CovenantTreaty::War && (a->raidTarget == ib || b->raidTarget == ia))
    {
        SetCovenantRelation(ia, ib, CovenantTreaty::Raid, true, nullptr);
        return;
    }
    // Both sides must already match. If just one holds the state, the call goes on and brings the
    // other into line.
    if (oldAB == state && oldBA == state)
        return;
    // Told before the new state is written, so that a covenant looking at the relation in
    // OnTreatyBroken still finds the treaty there. A move from one treaty to another does not
    // count as a break.
    if (IsTreaty(oldBA) && (state == CovenantTreaty::Peace || IsWarLike(state)))
        for (Covenant* c : covenants)
            if (Live(c))
                c->OnTreatyBroken(a, b, oldBA, breaker);
    a->SetRelationState(ib, state);
    b->SetRelationState(ia, state);

    // Taken from the old states, as the new ones are already stored. It picks the war text below
    // and decides whether OnWarStarted runs.
    const bool fromCeasefire = oldAB == CovenantTreaty::Ceasefire || oldBA == CovenantTreaty::Ceasefire;
    if (!silent)
    {
        const std::string an = CovenantNameForText(a);
        const std::string bn = CovenantNameForText(b);
        std::string text;
        // Raid has no case here and leaves the text empty, because StartRaid sends its own
        // message.
        switch (state)
        {
        case CovenantTreaty::War:
            if (fromCeasefire)
                MakeTextKey(text, "XAndYHaveEndedCeasefire", "%s %s", an.c_str(), bn.c_str());
            else
                MakeTextKey(text, "XDeclaresWarOnY", "%s %s %s", an.c_str(),
                            TreatyName(CovenantTreaty::War).c_str(), bn.c_str());
            break;
        // Leaving an alliance reads as a cancelled treaty, and leaving a war reads as peace
        // declared. Two covenants that had not met get no text, so nothing is sent.
        case CovenantTreaty::Peace:
            if (IsTreaty(oldAB))
                MakeTextKey(text, "XCancelledTreatyWithY", "%s %s %s", an.c_str(), TreatyName(oldAB).c_str(),
                            bn.c_str());
            else if (oldAB != CovenantTreaty::Unknown)
                MakeTextKey(text, "XAndYDeclarePeace", "%s %s", an.c_str(), bn.c_str());
            break;
        case CovenantTreaty::Alliance:
            MakeTextKey(text, "XAndYHaveForgedAnAlliance", "%s %s %s", an.c_str(), bn.c_str(),
                        TreatyName(state).c_str());
            break;
        case CovenantTreaty::NonAggressionPact:
        case CovenantTreaty::MutualProtectionPact:
            MakeTextKey(text, "XAndYHaveSignedZTreaty", "%s %s %s", an.c_str(), bn.c_str(),
                        TreatyName(state).c_str());
            break;
        case CovenantTreaty::Ceasefire:
            MakeTextKey(text, "XAndYHaveSignedCeasefire", "%s %s", an.c_str(), bn.c_str());
            break;
        default:
            break;
        }
        if (!text.empty())
            SendMsgToInvolvedPlayers(a, b, nullptr, text, kDiplomacyNews);
    }

    // The handlers run even when silent is set, since that flag holds back only the text above.
    switch (state)
    {
    case CovenantTreaty::War:
    case CovenantTreaty::Raid:
        // War after a ceasefire resumes the old one: trade routes are not cancelled again, allies
        // are not called and no war bonus is given.
        if (!fromCeasefire)
            OnWarStarted(a, b);
        break;
    case CovenantTreaty::Peace:
        OnPeaceMade(a, b, oldAB, oldBA);
        break;
    // Hostility is dropped on both sides, and shots in flight between them are removed so that
    // they don't land during the ceasefire.
    case CovenantTreaty::Ceasefire:
        a->ForgetHostility(b);
        b->ForgetHostility(a);
        RemoveProjectilesBetween(a, b);
        break;
    case CovenantTreaty::NonAggressionPact:
        OnNonAggressionPactSigned(a, b);
        break;
    case CovenantTreaty::MutualProtectionPact:
        OnMutualProtectionPactSigned(a, b);
        break;
    case CovenantTreaty::Alliance:
        OnAllianceSigned(a, b);
        break;
    default:
        break;
    }

    // Quests hear of the change after the handler, so wars that it set off between other covenants
    // have already been reported to them.
    for (Quest* quest : worldQuests)
        if (quest && quest->IsValid())
            quest->OnRelationChanged(ia, ib, state);
    // Leaders are refreshed last, when the relation and its consequences are in place. A side
    // whose leader is not a Sentient is skipped.
    for (const Covenant* side : {a, b})
        if (auto* head = SentientCast<Sentient>(side->GetLeader()))
            head->RecalculateStats(false);
}

namespace
{
// Whether the players' covenant takes part in or knows of a change between a and b.
bool PlayersConcerned(const Game& game, const Covenant* a, const Covenant* b)
{
    const Covenant* own = game.GetPlayerCovenant();
    if (!own)
        return false;
    return own == a || own == b || a->GetRelationState(own->index) != CovenantTreaty::Unknown ||
           b->GetRelationState(own->index) != CovenantTreaty::Unknown;
}

// The NPC comment of a change seen by an outside player's covenant: "Both", "One" (or which one) or
// "Neither".
struct Onlooker
{
    Covenant* covenant = nullptr;
    bool likesA = false;
    bool likesB = false;
};

// The covenant is drawn at random, so with several player covenants the same change may be
// commented on from different points of view.
Onlooker PickOnlooker(const Game& game, const Covenant* a, const Covenant* b)
{
    Onlooker o;
    o.covenant = game.GetRandomPlayerCovenant();
    if (o.covenant)
    {
        o.likesA = o.covenant->HasAgreementWith(a->index);
        o.likesB = o.covenant->HasAgreementWith(b->index);
    }
    return o;
}

// The bonus of a pair of covenant kinds, once a world: a chest for every player (none without a
// "ChestRewardMedium" entry), told with the colour names of the pair in the order the bonus holds them.
void GrantPairBonus(Game& game, const DatabaseEntry* first, const DatabaseEntry* second, bool& given,
                    const Covenant* a, const Covenant* b, int chestLevel, const char* key)
{
    if (given || !first || !second)
        return;
    const DatabaseEntry* ea = a->GetDefinitionEntry();
    const DatabaseEntry* eb = b->GetDefinitionEntry();
    // Either order matches, so it does not matter which covenant declared the war or proposed the
    // alliance.
    if (!((ea == first && eb == second) || (ea == second && eb == first)))
        return;
    if (g_database && g_database->FindEntry("ChestRewardMedium"))
    {
        std::string parameters;
        MakeTextParams(parameters, "%s %s", DatabaseEntry::GetString(first, "ColorName").c_str(),
                       DatabaseEntry::GetString(second, "ColorName").c_str());
        game.GiveBonusChestToAllPlayers("ChestRewardMedium", chestLevel, key, parameters);
    }
    // Set outside the chest test: a matching pair uses up the bonus even when the database has no
    // chest entry.
    given = true;
}

// The speaker may be null, as when StopRaid reports a raid between two AI covenants.
void Comment(Game& game, const char* event, const std::string& parameters, Covenant* speaker)
{
    game.SendNpcMessage(false, event, parameters, 0, nullptr, speaker, nullptr, nullptr);
}

std::string Param(const std::string& only)
{
    std::string out;
    MakeTextParams(out, "%s", only.c_str());
    return out;
}

std::string Params(const std::string& first, const std::string& second)
{
    std::string out;
    MakeTextParams(out, "%s %s", first.c_str(), second.c_str());
    return out;
}
} // namespace

// Here a is the aggressor and b the victim, and their new state is already stored. The victim's
// allies are handled before the aggressor's, and each ally that joins starts its own war through
// SetCovenantRelation, which comes back here with that ally as aggressor.
void Game::OnWarStarted(Covenant* a, Covenant* b)
{
    // Silent drops only the text. If a route existed, the living covenants still hear of it
    // through OnTradeRouteBroken.
    SetCovenantTradeRoute(a, b, 0, true);
    b->DeclareWar(a, false);
    a->DeclareWar(b, true);

    // Allies of the victim honour their treaties.
    for (Covenant* c : covenants)
    {
        if (!Live(c) || c == a || c == b)
            continue;
        const int sBC = b->GetRelationState(c->index);
        const int sAC = a->GetRelationState(c->index);
        // Covenants already fighting the aggressor need no call. This also keeps the nested calls
        // from drawing in the same covenant again.
        if (IsWarLike(sAC))
            continue;
        // The stronger bond wins, and equal bonds keep c out. An ally of the victim joins even
        // against a partner in a protection pact. With protection pacts on both sides c stays
        // neutral, while a pact with the victim and an alliance with the aggressor leaves c to the
        // second loop.
        const bool honours =
            (sBC == CovenantTreaty::MutualProtectionPact && sAC != CovenantTreaty::MutualProtectionPact &&
             sAC != CovenantTreaty::Alliance) ||
            (sBC == CovenantTreaty::Alliance && sAC != CovenantTreaty::Alliance);
        if (!honours)
            continue;
        std::string text;
        MakeTextKey(text, "DeclareWarHonorTreaty", "%s %s %s %s %s", CovenantNameForText(c).c_str(),
                    TreatyName(sBC).c_str(), CovenantNameForText(b).c_str(),
                    TreatyName(CovenantTreaty::War).c_str(), CovenantNameForText(a).c_str());
        SendMsgToInvolvedPlayers(c, a, b, text, 0);
        // Silent because the treaty message above already tells of this war. If c had a treaty
        // with the aggressor, the call also reports it as broken.
        SetCovenantRelation(c->index, a->index, CovenantTreaty::War, true, nullptr);
    }
    // Allies of the aggressor join it.
    for (Covenant* c : covenants)
    {
        if (!Live(c) || c == a || c == b)
            continue;
        // Read afresh, since the wars of the first loop may have changed these relations.
        const int sBC = b->GetRelationState(c->index);
        const int sAC = a->GetRelationState(c->index);
        // Only a full alliance makes c join an attack, while a protection pact covers defence
        // alone. A covenant allied with both sides stays out.
        if (IsWarLike(sBC) || sAC != CovenantTreaty::Alliance || sBC == CovenantTreaty::Alliance)
            continue;
        std::string text;
        MakeTextKey(text, "DeclareWarHonorTreaty", "%s %s %s %s %s", CovenantNameForText(c).c_str(),
                    TreatyName(CovenantTreaty::Alliance).c_str(), CovenantNameForText(a).c_str(),
                    TreatyName(CovenantTreaty::War).c_str(), CovenantNameForText(b).c_str());
        SendMsgToInvolvedPlayers(c, b, a, text, 0);
        SetCovenantRelation(c->index, b->index, CovenantTreaty::War, true, nullptr);
    }
    if (PlayersConcerned(*this, a, b))
        PlaySoundForAllPlayers("Sounds/declaredWar.snd", 0.0f, 1.0f);
    // The chest takes the level of the victim, and the pair comes from slots 4 and 5.
    GrantPairBonus(*this, winBonusCovenants[4], winBonusCovenants[5], warBonusGiven, a, b, b->GetLevel(),
                   "BonusChestForStartingWar");

    const std::string an = CovenantNameForText(a);
    const std::string bn = CovenantNameForText(b);
    // The aggressor is tested first, so in a war between two player covenants the attacker's side
    // speaks.
    if (IsPlayerCovenant(a))
        Comment(*this, "StartedWarUs", Param(bn), a);
    else if (IsPlayerCovenant(b))
        Comment(*this, "StartedWarThem", Param(an), b);
    else if (const Onlooker o = PickOnlooker(*this, a, b); o.covenant)
    {
        const char* event = o.likesA && o.likesB ? "StartedWarOtherLikeBoth"
                            : o.likesA           ? "StartedWarOtherLikeAttacker"
                            : o.likesB           ? "StartedWarOtherLikeVictim"
                                                 : "StartedWarOtherLikeNeither";
        Comment(*this, event, Params(an, bn), o.covenant);
    }
}

// Both relations already read Peace here, so the old states must be passed in for OnTreatyEnded.
void Game::OnPeaceMade(Covenant* a, Covenant* b, int oldAB, int oldBA)
{
    a->OnTreatyEnded(b, oldAB);
    b->OnTreatyEnded(a, oldBA);
    RemoveProjectilesBetween(a, b);
    for (Covenant* c : covenants)
    {
        // Only ActorCovenant objects react. For others the cast gives null, which Live rejects.
        auto* ai = dynamic_cast<ActorCovenant*>(c);
        if (!Live(ai) || c == a || c == b)
            continue;
        const CovenantDefinition* d = ai->GetDefinition();
        const float low = d ? d->RelationChangeMinEndedSharedWar : 0.0f;
        const float high = d ? d->RelationChangeMaxEndedSharedWar : 0.0f;
        // A covenant still fighting a changes its view of b, who has left the shared war. The
        // amount lies at low plus a share of the span: with limits of -10 and -4 and no random
        // source, the share 0.5 gives -7. If c fights both sides, this test and the next both
        // apply.
        if (IsWarLike(c->GetRelationState(a->index)))
            c->ChangeRelation(b->index, low + (high - low) * (g_random ? g_random->Float(0) : 0.5f), false,
                              nullptr, kEndedSharedWarReason);
        if (IsWarLike(c->GetRelationState(b->index)))
            c->ChangeRelation(a->index, low + (high - low) * (g_random ? g_random->Float(0) : 0.5f), false,
                              nullptr, kEndedSharedWarReason);
    }
    const std::string an = CovenantNameForText(a);
    const std::string bn = CovenantNameForText(b);
    if (IsPlayerCovenant(a))
        Comment(*this, "StartedPeaceUs", Param(bn), a);
    else if (IsPlayerCovenant(b))
        Comment(*this, "StartedPeaceUs", Param(an), b);
    else if (const Onlooker o = PickOnlooker(*this, a, b); o.covenant)
    {
        // With one side liked, the liked covenant is named first, so the names swap when that is
        // b.
        if (o.likesA && o.likesB)
            Comment(*this, "StartedPeaceOtherLikeBoth", Params(an, bn), o.covenant);
        else if (o.likesA || o.likesB)
            Comment(*this, "StartedPeaceOtherLikeOne", o.likesA ? Params(an, bn) : Params(bn, an),
                    o.covenant);
        else
            Comment(*this, "StartedPeaceOtherLikeNeither", Params(an, bn), o.covenant);
    }
}

// Scans every entity slot and matches shots in both directions. Shots without an owner or a target
// are left alone, as they can't be tied to the pair.
void Game::RemoveProjectilesBetween(const Covenant* a, const Covenant* b)
{
    for (int id = 0; id < kEntitySlots; ++id)
    {
        auto* projectile = dynamic_cast<Projectile*>(GetEntity(id));
        const Entity* shooter = projectile ? projectile->Owner() : nullptr;
        const Entity* target = projectile ? projectile->Target() : nullptr;
        if (!shooter || !target)
            continue;
        const Covenant* s = shooter->GetCovenant();
        const Covenant* t = target->GetCovenant();
        // The deletion is scheduled with no delay instead of freeing the object in the middle of
        // the scan.
        if ((s == a && t == b) || (s == b && t == a))
            projectile->ScheduleDelete(0.0f);
    }
}

void Game::OnNonAggressionPactSigned(Covenant* a, Covenant* b)
{
    if (PlayersConcerned(*this, a, b))
        PlaySoundForAllPlayers("Sounds/non-aggressionAgreementSigned.ogg", 0.0f, 1.0f);
    AnnounceTreatyStarted(CovenantTreaty::NonAggressionPact, a, b);
}

// The new protector answers raids that are already running. If c raids b while a and c are at
// peace, c and a go to war, with a message. Ordinary wars of the partner are not taken over here,
// unlike in an alliance.
void Game::OnMutualProtectionPactSigned(Covenant* a, Covenant* b)
{
    auto protects = [](int state)
    { return state == CovenantTreaty::MutualProtectionPact || state == CovenantTreaty::Alliance; };
    for (Covenant* c : covenants)
    {
        // The signers themselves are not skipped. Should one of them match below,
        // SetCovenantRelation gets the same covenant twice and returns.
        if (!Live(c))
            continue;
        if (c->raidTarget == b->index && !protects(a->GetRelationState(c->index)))
            SetCovenantRelation(c->index, a->index, CovenantTreaty::War, false, nullptr);
        if (c->raidTarget == a->index && !protects(b->GetRelationState(c->index)))
            SetCovenantRelation(c->index, b->index, CovenantTreaty::War, false, nullptr);
    }
    if (PlayersConcerned(*this, a, b))
        PlaySoundForAllPlayers("Sounds/mutualProtectionPactSigned.ogg", 0.0f, 1.0f);
    AnnounceTreatyStarted(CovenantTreaty::MutualProtectionPact, a, b);
}

// Each side takes over the other's wars and raids, except against its own allies. If c fights b, a
// declares war on c unless a and c are allied. The reverse test follows for the enemies of a.
void Game::OnAllianceSigned(Covenant* a, Covenant* b)
{
    for (Covenant* c : covenants)
    {
        if (!Live(c))
            continue;
        if (c != b && IsWarLike(c->GetRelationState(b->index)) &&
            a->GetRelationState(c->index) != CovenantTreaty::Alliance)
            SetCovenantRelation(a->index, c->index, CovenantTreaty::War, false, nullptr);
        if (c != a && IsWarLike(c->GetRelationState(a->index)) &&
            b->GetRelationState(c->index) != CovenantTreaty::Alliance)
            SetCovenantRelation(b->index, c->index, CovenantTreaty::War, false, nullptr);
    }
    if (PlayersConcerned(*this, a, b))
        PlaySoundForAllPlayers("Sounds/allianceSigned.ogg", 0.0f, 1.0f);
    // Uses slots 2 and 3 and the level of a, with a flag separate from the war bonus, so a world
    // can grant both.
    GrantPairBonus(*this, winBonusCovenants[2], winBonusCovenants[3], allianceBonusGiven, a, b, a->GetLevel(),
                   "BonusChestForBuildingAlliance");
    AnnounceTreatyStarted(CovenantTreaty::Alliance, a, b);
}

// Player covenants hear the other side's name and the treaty. With no player covenant involved, an
// onlooker gets both names, the liked one first if it likes just one.
void Game::AnnounceTreatyStarted(int treaty, Covenant* a, Covenant* b)
{
    if (!a || !b)
        return;
    const std::string an = CovenantNameForText(a);
    const std::string bn = CovenantNameForText(b);
    const std::string name = TreatyName(treaty);
    auto params3 = [](const std::string& x, const std::string& y, const std::string& z)
    {
        std::string out;
        MakeTextParams(out, "%s %s %s", x.c_str(), y.c_str(), z.c_str());
        return out;
    };
    if (IsPlayerCovenant(a))
        Comment(*this, "StartedTreatyUs", Params(bn, name), a);
    else if (IsPlayerCovenant(b))
        Comment(*this, "StartedTreatyUs", Params(an, name), b);
    else if (const Onlooker o = PickOnlooker(*this, a, b); o.covenant)
    {
        if (o.likesA != o.likesB)
            Comment(*this, "StartedTreatyOtherLikeOne",
                    o.likesA ? params3(an, bn, name) : params3(bn, an, name), o.covenant);
        else
            Comment(*this, o.likesA ? "StartedTreatyOtherLikeBoth" : "StartedTreatyOtherLikeNeither",
                    params3(an, bn, name), o.covenant);
    }
}

// Size 0 means no route. The size is written on both sides before anyone is told, and the reports
// and texts work from the old sizes saved beforehand.
void Game::SetCovenantTradeRoute(Covenant* a, Covenant* b, int size, bool silent)
{
    if (!a || !b || a == b || a->eliminated || b->eliminated)
        return;
    const int oldAB = a->GetTradeRoute(b->index);
    const int oldBA = b->GetTradeRoute(a->index);
    a->SetTradeRoute(b->index, size);
    b->SetTradeRoute(a->index, size);
    // A route held by just one side is enough for a cancellation. Setting 0 where both had 0 is
    // not one and ends without text.
    const bool cancelled = size == 0 && (oldAB != 0 || oldBA != 0);
    if (cancelled)
        for (Covenant* c : covenants)
            if (Live(c))
                c->OnTradeRouteBroken(a, b, oldAB);
    // Comes after OnTradeRouteBroken, so silent callers such as OnWarStarted still set off the
    // reactions of other covenants.
    if (silent)
        return;
    std::string text;
    if (cancelled)
        MakeTextKey(text, "XCancelledYTradeRouteWithZ", "%s %s %s", CovenantNameForText(a).c_str(),
                    TradeRouteNameOf(oldAB).c_str(), CovenantNameForText(b).c_str());
    else if (size == oldAB && size == oldBA)
        return;
    else if (size != 0)
        MakeTextKey(text, "XAndYStartZTradeRoute", "%s %s %s", CovenantNameForText(a).c_str(),
                    CovenantNameForText(b).c_str(), TradeRouteNameOf(size).c_str());
    else
        return;
    // The first player's covenant decides whether and how the text is sent: without one there is
    // no message, and its kind depends on whether that covenant is a.
    const Player* first = GetPlayerAt(0);
    const Covenant* own = first ? first->GetCovenant() : nullptr;
    if (own)
        SendMsg(own == a ? 2 : 4, text, true, 0, a->index, -1);
}

// Sends its own text because SetCovenantRelation has none for raids. That is also why passing
// silent as false at the end does not announce the raid twice.
void Game::StartRaid(int raider, int target, bool silent)
{
    Covenant* r = GetCovenantAt(raider);
    Covenant* t = GetCovenantAt(target);
    if (!r || !t || r == t)
        return;
    if (!silent)
    {
        std::string text;
        MakeTextKey(text, "XIsRaidingY", "%s %s", CovenantNameForText(r).c_str(),
                    CovenantNameForText(t).c_str());
        // The sound follows the message: it plays only if the send call reports success.
        if (SendMsgToInvolvedPlayers(r, t, nullptr, text, kDiplomacyNews))
            PlaySoundForAllPlayers("Sounds/startedRaid.ogg", 0.0f, 1.0f);
    }
    t->OnRaidStarted(raider);
    SetCovenantRelation(raider, target, CovenantTreaty::Raid, false, nullptr);
}

// Ends the raid but not the hostility, as the pair falls back to plain war.
void Game::StopRaid(int raider, int target)
{
    Covenant* r = GetCovenantAt(raider);
    Covenant* t = GetCovenantAt(target);
    // The raid target goes whenever the raider exists: a target that is gone must not stay raided.
    if (r)
        r->raidTarget = -1;
    if (!r || !t || r == t || r->eliminated || t->eliminated ||
        r->GetRelationState(target) != CovenantTreaty::Raid)
        return;
    const std::string rn = CovenantNameForText(r);
    const std::string tn = CovenantNameForText(t);
    std::string text;
    MakeTextKey(text, "XHasStoppedRaidingY", "%s %s", rn.c_str(), tn.c_str());
    SendMsgToInvolvedPlayers(r, t, nullptr, text, kDiplomacyNews);
    // Works only because raidTarget was cleared above; otherwise the war would be turned back into
    // a raid. If the target raids the raider in return, the relation stays Raid. Silent hides just
    // the text: OnWarStarted still runs, so allies may join.
    if (t->raidTarget != raider)
        SetCovenantRelation(raider, target, CovenantTreaty::War, true, nullptr);
    t->AdvancePlayerCounter(r);
    // Elimination is tested again because the calls above may have changed it, and an eliminated
    // side should get no comment.
    if (r->eliminated || t->eliminated)
        return;
    if (IsPlayerCovenant(r))
        Comment(*this, "CovenantDefendedPlayerRaid", Params(tn, rn), r);
    else if (IsPlayerCovenant(t))
        Comment(*this, "PlayerDefendedRaid", Params(tn, rn), t);
    else
        Comment(*this, "CovenantDefendedRaid", Params(tn, rn), nullptr);
}

void Game::AnnounceLifestoneDanger(int index, float ratio)
{
    const Covenant* covenant = GetCovenantAt(index);
    if (!Live(covenant))
        return;
    const std::string name = CovenantNameForText(covenant);
    if (ratio < kLifestoneDanger)
        SendMsg(4, name + " $$CovenantsLifestoneInDanger$$", true, 0, -1, -1);
    else if (ratio < kLifestoneThreat)
        SendMsg(4, name + " $$CovenantsLifestoneIsThreatened$$", true, 0, -1, -1);
}

// Writes the states directly, because SetCovenantRelation returns at once for an eliminated
// covenant. No text, treaty reaction or peace handler runs, and pairs that had never met are set
// to Peace as well.
void Game::ResetRelationsOfDestroyedCovenant(int index)
{
    Covenant* x = GetCovenantAt(index);
    if (!x)
        return;
    for (Covenant* c : covenants)
        if (c && c != x)
        {
            x->SetRelationState(c->index, CovenantTreaty::Peace);
            c->SetRelationState(index, CovenantTreaty::Peace);
        }
}

// Goes past SetCovenantTradeRoute, which refuses eliminated covenants and would report a broken
// route. The time stored with each route is reset too.
void Game::ClearTradeRoutesOfDestroyedCovenant(int index)
{
    Covenant* x = GetCovenantAt(index);
    if (!x)
        return;
    for (Covenant* c : covenants)
        if (c && c != x)
        {
            x->SetTradeRouteAt(c->index, 0, GameTime{});
            c->SetTradeRouteAt(index, 0, GameTime{});
        }
}

// Brings the tables into line by direct writes, so no messages, sounds or alliance handlers are
// set off. Entries that already fit are not written again.
void Game::UpdatePlayerCovenantRelations()
{
    std::vector<Covenant*> own;
    for (Covenant* covenant : covenants)
        if (covenant && IsPlayerCovenant(covenant))
            own.push_back(covenant);
    // Each pair comes up in both orders, so writing a's side alone covers both.
    for (Covenant* a : own)
        for (Covenant* b : own)
            if (a != b && a->GetRelationState(b->index) != CovenantTreaty::Alliance)
                a->SetRelationState(b->index, CovenantTreaty::Alliance);
    // An AI covenant that knows one player covenant knows them all, at peace where they had not met.
    for (Covenant* ai : covenants)
    {
        if (!ai || IsPlayerCovenant(ai))
            continue;
        // Only the AI's own table is asked. With no player covenants the result is false and the
        // AI is skipped.
        const bool metOne = std::any_of(own.begin(), own.end(), [ai](const Covenant* p) {
            return ai->GetRelationState(p->index) != CovenantTreaty::Unknown;
        });
        if (!metOne)
            continue;
        // Only unknown entries are filled. If an AI covenant is at war with player covenant 1 and
        // has not met 2, the war stays and 2 gets Peace. Each direction is tested separately,
        // since one may be known while the other is not.
        for (Covenant* p : own)
        {
            if (ai->GetRelationState(p->index) == CovenantTreaty::Unknown)
                ai->SetRelationState(p->index, CovenantTreaty::Peace);
            if (p->GetRelationState(ai->index) == CovenantTreaty::Unknown)
                p->SetRelationState(ai->index, CovenantTreaty::Peace);
        }
    }
}
