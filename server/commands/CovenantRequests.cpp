// The requests about covenants: the causes of a covenant's relation, and the influence rumour.
#include "server/commands/ServerCommandHandlers.h"
#include "server/commands/ServerCommands.h"

#include "server/Game.h"
#include "server/covenants/Covenant.h"
#include "server/player/Player.h"

namespace
{
constexpr int kPlannings = 3; // Quick, Planned, WellCrafted
} // namespace

namespace requests
{
void GetRelationCauses(const CommandArguments& a, ServerClient*, Player* player)
{
    if (!player || !g_game)
        return;
    const std::string line = g_game->FormatRelationCauses(RequestInt(a, 0));
    if (!line.empty())
        g_game->SendToPlayer(player, line);
}

void StartInfluenceRumor(const CommandArguments& a, ServerClient*, Player* player)
{
    Covenant* own = player ? player->GetCovenant() : nullptr;
    const int level = RequestInt(a, 1);
    Covenant* target = g_game ? g_game->GetCovenantAt(RequestInt(a, 0)) : nullptr;
    if (own && target && level >= 0 && level < kPlannings)
        g_game->StartInfluenceRumor(own, target, level);
}

void Ceasefire(const CommandArguments& a, ServerClient*, Player* player)
{
    if (g_game)
        g_game->RequestCeasefire(player, g_game->GetCovenantAt(RequestInt(a, 0)));
}

void RequestBeacon(const CommandArguments& a, ServerClient*, Player* player)
{
    if (g_game)
        g_game->RequestBeacon(player, g_game->GetCovenantAt(RequestInt(a, 0)));
}
} // namespace requests
