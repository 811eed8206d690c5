// What a turned-in quest gives the town: outfit pieces handed down to those who will wear them.
#include "server/Game.h"

#include "server/entities/Item.h"

void Game::DonateItemToTown(Item* item, Player* donor)
{
    DistributeItem(item, true, donor, -1, -1);
}

