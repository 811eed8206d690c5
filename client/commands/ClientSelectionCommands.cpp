// The selection commands the target keys, the party bar and the NPC window run, and the NPC requests
// that act on the selected target.
#include "client/Client.h"
#include "client/EntityClient.h"
#include "client/GameClient.h"
#include "client/commands/ClientCommandTable.h"
#include "client/player/PlayerClient.h"

namespace
{
constexpr float kInSightRange = 500.0f; // the "in sight" target keys reach this far, edge to edge

PlayerClient* LocalPlayer()
{
    return g_client ? g_client->m_localPlayer : nullptr;
}

// A request about the selected target: "<request> <its entity id>", only with a player and a target.
CommandHandler TargetRequest(const char* request)
{
    return [request](const CommandArguments&) {
        PlayerClient* player = LocalPlayer();
        const EntityClient* target = player ? player->GetInteractionEntity() : nullptr;
        if (target)
            g_client->SendCommand(FormatString("%s %d", request, target->entityId));
    };
}

// A request about a party member, by its place in the party.
CommandHandler PartyRequest(const char* request)
{
    return [request](const CommandArguments& a) {
        const EntityClient* member = LocalPlayer() ? g_client->GetPartyMemberEntity(CommandInt(a, 0)) : nullptr;
        if (member)
            g_client->SendCommand(FormatString("%s %d", request, member->entityId));
    };
}

// The selection through the player, when there is one.
CommandHandler WithPlayer(void (*act)(PlayerClient&))
{
    return [act](const CommandArguments&) {
        if (PlayerClient* player = LocalPlayer())
            act(*player);
    };
}
} // namespace

void AddSelectionHandlers(ClientCommandHandlers& handlers)
{
    handlers["nextEnemy"] = WithPlayer([](PlayerClient& p) { p.SelectNextEnemy(true, 0.0f, false); });
    handlers["nextEnemyInSight"] = WithPlayer([](PlayerClient& p) { p.SelectNextEnemy(false, kInSightRange, true); });
    handlers["prevEnemyInSight"] = WithPlayer([](PlayerClient& p) { p.SelectPrevEnemy(false, kInSightRange, true); });
    handlers["nextAlly"] = WithPlayer([](PlayerClient& p) { p.SelectNextAlly(); });
    handlers["selectPrevRecruit"] = WithPlayer([](PlayerClient& p) { p.SelectPrevRecruit(); });
    handlers["selectNextRecruit"] = WithPlayer([](PlayerClient& p) { p.SelectNextRecruit(); });
    handlers["selectFirstRecruit"] = WithPlayer([](PlayerClient& p) {
        if (!p.SelectFirstRecruit(true))
            p.SelectFirstRecruit(false);
    });
    handlers["selectPlayer"] = WithPlayer([](PlayerClient& p) { p.SetSelectedTarget(&p, true); });
    handlers["NextItemComparision"] = WithPlayer([](PlayerClient& p) { p.StepComparisonTarget(1); });
    handlers["PrevItemComparision"] = WithPlayer([](PlayerClient& p) { p.StepComparisonTarget(-1); });
    handlers["switchItemSetClient"] = WithPlayer([](PlayerClient& p) {
        p.SwitchItemSet();
        if (g_client)
            g_client->SendCommand("switchItemSet");
    });
    handlers["selectPartyMember"] = [](const CommandArguments& a) {
        PlayerClient* player = LocalPlayer();
        if (EntityClient* member = player ? g_client->GetPartyMemberEntity(CommandInt(a, 0)) : nullptr)
            player->SetSelectedTarget(member, true);
    };
    handlers["selectLifestone"] = [](const CommandArguments& a) {
        PlayerClient* player = LocalPlayer();
        if (!player || !g_gameClient)
            return;
        const int covenant = CommandInt(a, 0);
        // Every lifestone of the covenant in turn: the last one found stays selected.
        for (int id = 0; id < GameClient::kServerEntitySlots; ++id)
        {
            EntityClient* e = g_gameClient->GetEntity(id);
            if (!e || !e->isLifeStone || e->GetCovenantIndex() != covenant)
                continue;
            player->SetSelectedTarget(e, true);
            player->OpenNpcMenu(e->GetInteractionCursor(player->IsTargetInReach(), false), true);
        }
    };
    handlers["npcDirectRemove"] = TargetRequest("removeNpc");
    handlers["npcRescue"] = TargetRequest("rescue");
    handlers["npcDelivery"] = TargetRequest("delivery");
    handlers["colonizePlanet"] = TargetRequest("colonize");
    handlers["npcEscort"] = TargetRequest("escort");
    handlers["npcExtraFood"] = TargetRequest("giveFood");
    handlers["npcRemove"] = PartyRequest("removeNpc");
    handlers["clientForceFood"] = PartyRequest("forceFood");
    handlers["clientForcePotion"] = PartyRequest("forcePotion");
}
