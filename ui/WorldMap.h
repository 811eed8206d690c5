// The world map of explored levels.
#pragma once

class WorldMap
{
public:
    virtual ~WorldMap() = default;
    // Registers the map's user vars, icons and commands.
    virtual void Init() {}
    // The level the map shows, -1 for none; the entity index of the NPC picked on it, -1 for none;
    // whether it shows the whole galaxy.
    virtual int GetShownLevel() const { return -1; }
    virtual int GetSelectedNpc() const { return -1; }
    virtual bool IsGalaxyMapShown() const { return false; }
};

extern WorldMap* g_worldMap;
