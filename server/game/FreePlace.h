// Where a level object or a chest is set down: near its position, on a free cell of the layout.
#pragma once

#include "core/WorldPos.h"

class Entity;

// The snapped cell of the position, then the first free cell for the entity in rings 0 to rings
// around it; the snapped cell when none is free, the position itself off a laid-out level.
WorldPos2 FindFreePlace(const WorldPos2& position, const Entity* entity, int rings);
