// What deaths of monsters and NPCs mean for the world. Filled in with the kill consequences; until
// then a death changes nothing beyond the actor itself.
#include "server/Game.h"

void Game::OnActorKilled(Actor* victim, Entity* killer)
{
    (void)victim;
    (void)killer;
}

void Game::OnNpcLost(Actor* npc, Entity* killer)
{
    (void)npc;
    (void)killer;
}

void Game::OnWanderingNpcDied(Actor* npc, Entity* killer)
{
    (void)npc;
    (void)killer;
}
