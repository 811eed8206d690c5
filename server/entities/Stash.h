// A stash of the town: the player's own or the one every player shares. Its contents live with the
// player and the shared-stash file, so the object itself is placed again on each start.
#pragma once

#include "server/game/Entity.h"

class Stash : public Entity
{
public:
    bool ShouldSave() const override { return false; }
};
