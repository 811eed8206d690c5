/*
 * Keeps one list of the living systems and passes each kill to them, skipping any system that has
 * left the list since the call began.
 */
#include "server/GameSystem.h"

#include <algorithm>

namespace
{
std::vector<GameSystem*>& List()
{
    // Built on first use, so even a system constructed during static initialisation finds it
    // ready.
    static std::vector<GameSystem*> list; // not owned
    return list;
}
} // namespace

GameSystem::GameSystem()
{
    List().push_back(this);
}

GameSystem::~GameSystem()
{
    auto& list = List();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void GameSystem::NotifyKill(Entity* killer, Entity* victim, bool noCredit)
{
    // A copy: a system may end while it is told.
    const std::vector<GameSystem*> systems = List();
    for (GameSystem* system : systems)
        if (std::find(List().begin(), List().end(), system) != List().end())
            system->OnKill(killer, victim, noCredit);
}

const std::vector<GameSystem*>& GameSystem::Systems()
{
    return List();
}
