#include "server/quests/Quest.h"

#include "server/Game.h"
#include "server/entities/Sentient.h"

namespace
{
const Sentient* TownNpc(int slot)
{
    if (!g_game || slot < 0 || slot >= int(g_game->townNpcs.size()))
        return nullptr;
    return g_game->townNpcs[std::size_t(slot)].GetAs<Sentient>();
}
} // namespace

GameBase* Quest::GetGame() const
{
    return g_game;
}

int Quest::GetTownNpcCount() const
{
    return g_game ? int(g_game->townNpcs.size()) : 0;
}

// The name and the NPC type the clients read from the game state for the same slot.
std::string Quest::GetTownNpcName(int slot) const
{
    const Sentient* npc = TownNpc(slot);
    return npc && g_game ? g_game->GetSentientDisplayName(npc, false, false, true) : std::string();
}

int Quest::GetTownNpcValue(int slot) const
{
    const Sentient* npc = TownNpc(slot);
    return npc ? npc->GetNpcType() : 0;
}
