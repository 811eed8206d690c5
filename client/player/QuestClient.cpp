/*
 * Hands the shared quest code the client's global game object.
 */
#include "client/player/QuestClient.h"

#include "client/GameClient.h"

GameBase* QuestClient::GetGame() const
{
    return g_gameClient;
}
