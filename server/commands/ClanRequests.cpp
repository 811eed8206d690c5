// The requests of a player's clan: recruiting, the party, kicking out, raids, member activities and
// the quests a player takes and hands in. Each acts only on the issuing player's own clan, and on
// NPCs within the player's reach.
#include "server/commands/ServerCommandHandlers.h"

#include "server/Game.h"
#include "server/commands/ServerCommands.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/creatures/Actor.h"
#include "server/player/Player.h"
#include "world/World.h"

#include <vector>

namespace requests
{
namespace
{
// The clan the player leads; none for a player in no clan or in one it does not lead.
PlayerCovenant* OwnClan(Player* player)
{
    // The cast drops a covenant that is not a player's clan, and the leader test drops plain
    // members. Both cases give null, so callers need only one check, which also covers a missing
    // player.
    auto* clan = player ? dynamic_cast<PlayerCovenant*>(player->GetCovenant()) : nullptr;
    return clan && clan->GetLeader() == player ? clan : nullptr;
}

// Reads the arguments from index "from" to the end as numbers; the list is empty when nothing is
// left. For a hunt line "3 12 15" the level is 3 and Ints(a, 1) gives 12 and 15.
std::vector<int> Ints(const CommandArguments& a, std::size_t from)
{
    std::vector<int> out;
    for (std::size_t i = from; i < a.size(); ++i)
        out.push_back(RequestInt(a, i));
    return out;
}

bool IsLevel(int level)
{
    // Levels run from 0 to LevelCount() - 1: with 5 levels, 4 passes and 5 fails. Without a world
    // no level is valid.
    return g_world && level >= 0 && level < g_world->LevelCount();
}
} // namespace

void RecruitNpc(const CommandArguments& a, ServerClient*, Player* player)
{
    Actor* npc = RequestNpc(a.empty() ? "" : a[0]);
    if (OwnClan(player) && npc && player->CanReach(npc))
        player->RecruitNpc(npc, RequestInt(a, 1) != 0);
}

void Invite(const CommandArguments& a, ServerClient*, Player* player)
{
    // The request supplies only its first number; the size limit comes from the server's own game
    // object.
    if (OwnClan(player) && g_game)
        player->Invite(RequestInt(a, 0), g_game->MaxAdventureGroupSize);
}

void RemoveNpc(const CommandArguments& a, ServerClient*, Player* player)
{
    if (OwnClan(player))
        player->RemoveNpc(RequestNpc(a.empty() ? "" : a[0]));
}

void Kickout(const CommandArguments& a, ServerClient*, Player* player)
{
    if (OwnClan(player))
        player->KickOut(RequestNpc(a.empty() ? "" : a[0]));
}

void Raid(const CommandArguments& a, ServerClient*, Player* player)
{
    // A raid line has no level in front, so the list starts at index 0, not 1 as for the
    // expeditions. A line without arguments starts nothing.
    if (OwnClan(player) && !a.empty())
        player->StartRaid(Ints(a, 0));
}

void StopRaid(const CommandArguments&, ServerClient*, Player* player)
{
    // A negative raidTarget means no raid is running, so a late or repeated stop does nothing.
    if (PlayerCovenant* clan = OwnClan(player); clan && clan->raidTarget >= 0)
        clan->EndRaid(player);
}

void StartHunt(const CommandArguments& a, ServerClient*, Player* player)
{
    // Argument 0 is the level and is checked before the clan sees it; the rest of the line becomes
    // the list. StartForage and StartAdventure read their lines the same way.
    if (PlayerCovenant* clan = OwnClan(player); clan && IsLevel(RequestInt(a, 0)))
        clan->StartHunt(RequestInt(a, 0), Ints(a, 1), player);
}

void StopHunt(const CommandArguments&, ServerClient*, Player* player)
{
    // Only a running hunt is ended. The forage and adventure stops ask about their own expedition,
    // so a stop of one kind leaves the others alone.
    if (PlayerCovenant* clan = OwnClan(player); clan && clan->IsOnHuntingExpedition())
        clan->EndHunt(false, player);
}

void StartForage(const CommandArguments& a, ServerClient*, Player* player)
{
    if (PlayerCovenant* clan = OwnClan(player); clan && IsLevel(RequestInt(a, 0)))
        clan->StartForage(RequestInt(a, 0), Ints(a, 1), player);
}

void StopForage(const CommandArguments&, ServerClient*, Player* player)
{
    if (PlayerCovenant* clan = OwnClan(player); clan && clan->IsOnForagingExpedition())
        clan->EndForage(false, player);
}

void StartAdventure(const CommandArguments& a, ServerClient*, Player* player)
{
    if (PlayerCovenant* clan = OwnClan(player); clan && IsLevel(RequestInt(a, 0)))
        clan->StartAdventure(RequestInt(a, 0), Ints(a, 1), player);
}

void StopAdventure(const CommandArguments&, ServerClient*, Player* player)
{
    if (PlayerCovenant* clan = OwnClan(player); clan && clan->IsOnAdventureExpedition())
        clan->EndAdventure(false, player);
}

void AcceptQuest(const CommandArguments& a, ServerClient*, Player* player)
{
    // Taking and handing in quests needs no clan, so these two handlers ask only for a player.
    if (player)
        player->AcceptQuest(RequestInt(a, 0), 0);
}

void SolveQuest(const CommandArguments& a, ServerClient*, Player* player)
{
    if (player)
        player->TurnInQuest(RequestInt(a, 0));
}
} // namespace requests
