// The requests about covenants: the causes of a covenant's relation, and the influence rumour.
#include "server/commands/ServerCommandHandlers.h"
#include "server/commands/ServerCommands.h"

#include "core/Strings.h"
#include "server/Game.h"
#include "server/covenants/ActorCovenant.h"
#include "server/creatures/Actor.h"
#include "server/player/Player.h"

namespace
{
constexpr int kPlannings = 3; // Quick, Planned, WellCrafted
constexpr int kFirstPact = 6;  // relation states from here on are treaties
constexpr int kCantMoveMessageType = 5; // the message kind of a refused order
} // namespace

namespace requests
{
void GetRelationCauses(const CommandArguments& a, ServerClient*, Player* player)
{
    if (!player || !g_game)
        return;
    // An empty text means there is nothing to tell, and then nothing is sent.
    const std::string line = g_game->FormatRelationCauses(RequestInt(a, 0));
    if (!line.empty())
        g_game->SendToPlayer(player, line);
}

void GetPlanetStatus(const CommandArguments&, ServerClient*, Player* player)
{
    // The planet is the player's current interaction target; the request has no argument to name
    // another. A missing player or game gives null here and ends at the covenant check below.
    auto* planet = player && g_game ? dynamic_cast<Actor*>(player->GetInteractionTarget()) : nullptr;
    Covenant* covenant = planet && planet->HasRecruitData() ? planet->GetCovenant() : nullptr;
    if (!covenant)
        return;
    const Covenant* own = player->GetCovenant();
    // Stays -1 in the reply when the ship time is not told to this player.
    float shipTime = -1.0f;
    auto* ai = dynamic_cast<ActorCovenant*>(covenant);
    // The time is told under a treaty or while the planet is giving a guard quest. Relation state
    // 6 is enough, 5 is not. A player without a covenant has no relation to look up, so only the
    // quest can open it.
    if (ai && ((own && covenant->GetRelationState(own->index) >= kFirstPact) || g_game->IsGivingGuardPlanetQuest(planet)))
        shipTime = ai->GetGuardWaitTime(planet);
    const float pop = planet->GetPopulation();
    // The reply carries two whole numbers and eight decimals without field names, so their order
    // is the format: a value added or moved here must be matched by whatever reads "PlanetStatus".
    g_game->SendToPlayer(
        player, FormatString("PlanetStatus %d %d %f %f %f %f %f %f %f %f", planet->GetStat(CharacterStat::Food),
                             planet->GetStat(CharacterStat::Minerals), double(planet->GetFoodIncome(pop, planet)),
                             double(planet->GetFoodNeeded(pop)), double(planet->GetMineralsIncome(pop, planet, true)),
                             double(planet->ComputeTechnologyIncome(pop, planet, true)),
                             double(planet->ComputeMoneyIncome(pop, planet, true)), double(planet->growth),
                             double(covenant->RateActor(planet, covenant, false, nullptr, false)), double(shipTime)));
}

void StartInfluenceRumor(const CommandArguments& a, ServerClient*, Player* player)
{
    Covenant* own = player ? player->GetCovenant() : nullptr;
    const int level = RequestInt(a, 1);
    Covenant* target = g_game ? g_game->GetCovenantAt(RequestInt(a, 0)) : nullptr;
    // Argument 0 picks the target covenant and argument 1 the planning. Plannings 0, 1 and 2 pass,
    // while 3 is refused.
    if (own && target && level >= 0 && level < kPlannings)
        g_game->StartInfluenceRumor(own, target, level);
}

void Ceasefire(const CommandArguments& a, ServerClient*, Player* player)
{
    if (g_game)
        g_game->RequestCeasefire(player, g_game->GetCovenantAt(RequestInt(a, 0)));
}

void ChangeNpcLocation(const CommandArguments& a, ServerClient*, Player* player)
{
    Covenant* own = player ? player->GetCovenant() : nullptr;
    if (!own || !g_game)
        return;
    // Nobody is moved about while the home is under attack.
    if (Covenant::IsTimeStampInFuture(own->homeAttackedUntil))
    {
        // This refusal is told to the player, unlike the missing covenant above, which ends
        // silently. The return after it keeps the member where it is.
        g_game->SendToPlayer(player, FormatString("msg %d \"%s\" %d %d %d %d", kCantMoveMessageType,
                                                  "$$CantChangeNpcLocationDuringAttack$$", 1, 0, -1, -1));
        return;
    }
    own->MoveMemberToTownPost(RequestInt(a, 0), RequestInt(a, 1));
}

void RequestBeacon(const CommandArguments& a, ServerClient*, Player* player)
{
    if (g_game)
        g_game->RequestBeacon(player, g_game->GetCovenantAt(RequestInt(a, 0)));
}
} // namespace requests
