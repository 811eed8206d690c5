// Told of every SetGridPosition: the server keeps an index of entities by destination, and gamedata
// cannot call into the server.
#pragma once

class EntityBase;

using GridPositionListener = void (*)(EntityBase& entity);
extern GridPositionListener g_gridPositionListener; // null when no one listens
