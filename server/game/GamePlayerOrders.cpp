// Running player orders to covenant members: asked by the members' tick, ended early when the member
// they name can no longer follow them.
#include "server/Game.h"

#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/player/Player.h"

#include <algorithm>

namespace
{
// A negative value in an order stands for "anyone". It works one way only: a wanted -1 still fails
// against an order that names 7.
bool Matches(int wanted, int ordered)
{
    return ordered < 0 || wanted == ordered;
}
} // namespace

bool Game::HasPlayerOrder(const Player* player, const Covenant* covenant, int kind, const Actor* actor) const
{
    // A null argument becomes -1, so it matches only orders that leave that field open.
    const int playerId = player ? player->entityId : -1;
    const int covenantIndex = covenant ? covenant->index : -1;
    const int actorId = actor ? actor->entityId : -1;
    return std::any_of(playerOrders.begin(), playerOrders.end(),
                       [&](const PlayerOrder& order)
                       {
                           return order.kind == kind && order.remaining > 0.0f &&
                                  Matches(playerId, order.playerId) &&
                                  Matches(covenantIndex, order.covenantIndex) && Matches(actorId, order.actorId);
                       });
}

void Game::CancelPlayerOrdersFor(int entityId)
{
    // Zeroing the time instead of erasing stops the order matching in HasPlayerOrder at once; the
    // next UpdatePlayerOrders drops it.
    for (PlayerOrder& order : playerOrders)
        if (order.actorId == entityId)
            order.remaining = 0.0f;
}

void Game::UpdatePlayerOrders(float dt)
{
    for (PlayerOrder& order : playerOrders)
        order.remaining -= dt;
    // An order with 0.5 left and a dt of 0.5 reaches zero and goes in this same call.
    std::erase_if(playerOrders, [](const PlayerOrder& order) { return order.remaining <= 0.0f; });
}
