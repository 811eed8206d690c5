// Lines to players: each goes into the reliable command queue of the player's connection.
#include "server/Game.h"

#include "core/Strings.h"
#include "gamedata/GameData.h"
#include "server/ServerHost.h"
#include "server/player/Player.h"

namespace
{
constexpr int kWorldNewsType = 4; // held back while only chat is sent
}

void Game::SendToPlayer(const Player* player, const std::string& line)
{
    if (ServerClient* client = g_serverHost ? g_serverHost->FindClient(player) : nullptr)
        client->QueueCommand(line);
}

void Game::SendToPlayersInRange(const std::string& line, const WorldPos2& position, float distance,
                                const Player* always)
{
    for (const Player* player : players)
        if (player && (player == always || WorldPos2::Distance(player->position, position) < distance))
            SendToPlayer(player, line);
}

bool Game::SendMsgToPlayer(const std::string& text, int type, const Player* player, bool log)
{
    if (type == kWorldNewsType && g_gameData && g_gameData->SendOnlyChatMessages)
        return false;
    SendToPlayer(player, FormatString("msg %d \"%s\" %d %d %d %d", type, text.c_str(), log ? 1 : 0, 0, -1, -1));
    return true;
}
