#include "ui/WorldMap.h"

WorldMap* g_worldMap = nullptr;
