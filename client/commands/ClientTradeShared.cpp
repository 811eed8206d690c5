// The trade-between-players buttons of the trade screen: they ask the local player, which sends the
// requests.
#include "client/Client.h"
#include "client/commands/ClientCommandTable.h"
#include "client/player/PlayerClient.h"

namespace
{
void WithPlayer(void (PlayerClient::*operation)())
{
    if (PlayerClient* player = g_client ? g_client->m_localPlayer : nullptr)
        (player->*operation)();
}
} // namespace

void AddPlayerTradeHandlers(ClientCommandHandlers& h)
{
    h["requestTradeClient"] = [](const CommandArguments&) { WithPlayer(&PlayerClient::RequestTrade); };
    h["cancelTradeRequestClient"] = [](const CommandArguments&) { WithPlayer(&PlayerClient::CancelTradeRequest); };
    h["finalizeTradeClient"] = [](const CommandArguments&) { WithPlayer(&PlayerClient::FinalizeTrade); };
    h["changeMindAboutTrade"] = [](const CommandArguments&) { WithPlayer(&PlayerClient::ChangeMindAboutTrade); };
}
