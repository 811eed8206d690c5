// The world map of explored levels.
#pragma once

class WorldMap
{
public:
    virtual ~WorldMap() = default;
    // Registers the map's user vars, icons and commands.
    virtual void Init() {}
};

extern WorldMap* g_worldMap;
