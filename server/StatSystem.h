// The players' kill statistics: every kill the game reports counts kills, deaths, planet and zombie
// kills in the players' statistics records.
#pragma once

#include "server/GameSystem.h"

class StatSystem : public GameSystem
{
public:
    // The single instance; a second call does nothing.
    static void Create();
    static void Destroy();
    void OnKill(Entity* killer, Entity* victim, bool noCredit) override;
};

extern StatSystem* g_statSystem;
