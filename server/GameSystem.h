// A server system the game tells of every kill. Systems put themselves into the list when they are
// made and take themselves out when they go.
#pragma once

#include <vector>

class Entity;

class GameSystem
{
public:
    GameSystem();
    virtual ~GameSystem();
    GameSystem(const GameSystem&) = delete;
    GameSystem& operator=(const GameSystem&) = delete;

    virtual void OnKill(Entity* killer, Entity* victim, bool noCredit) = 0;

    // Every listed system, in the order they were made.
    static void NotifyKill(Entity* killer, Entity* victim, bool noCredit);
    static const std::vector<GameSystem*>& Systems();
};
