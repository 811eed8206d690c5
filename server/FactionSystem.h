// Factions and personal relationships of the server's world.
#pragma once

class FactionSystem
{
public:
    virtual ~FactionSystem() = default;
};

extern FactionSystem* g_factionSystem;
