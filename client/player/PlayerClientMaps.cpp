#include "client/player/PlayerClient.h"

#include "world/KnownGateList.h"
#include "world/World.h"

#include <utility>

bool PlayerClient::CanDetect(const EntityClient& entity) const
{
    // The party's sight is what it detects with: the attack radar's range (a few tiles) would empty
    // the minimap of everything but the player's neighbours.
    return &entity == this || entity.IsVisibleToPlayer();
}

bool PlayerClient::IsJumpGateActivated(int level) const
{
    if (!knownGates || !g_world)
        return false;
    const KnownGateRecord* gate = std::as_const(*knownGates).Find(level, g_world->difficulty);
    return gate && gate->known;
}
