// The minimap of the current level.
#pragma once

class MiniMap
{
public:
    virtual ~MiniMap() = default;
    // Registers the minimap's user vars, icons and commands.
    virtual void Init() {}
    // Drawn over the game view.
    virtual bool IsShown() const { return false; }
};

extern MiniMap* g_miniMap;
