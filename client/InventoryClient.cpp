/*
 * Ties the inventory to the client's game and creates items already linked to it.
 */
#include "client/InventoryClient.h"

#include "client/GameClient.h"
#include "client/ItemClient.h"

GameBase* InventoryClient::GetGame() const
{
    return g_gameClient;
}

ItemBase* InventoryClient::CreateItem()
{
    auto* item = new ItemClient;
    item->inventory = this;
    return item;
}
