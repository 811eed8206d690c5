#include "client/QuestClient.h"

#include "client/GameClient.h"

namespace
{
const TownNpcSlot* TownNpc(int slot)
{
    if (!g_gameClient || slot < 0 || slot >= int(g_gameClient->m_state.townNpcs.size()))
        return nullptr;
    return &g_gameClient->m_state.townNpcs[std::size_t(slot)];
}
} // namespace

GameBase* QuestClient::GetGame() const
{
    return g_gameClient;
}

int QuestClient::GetTownNpcCount() const
{
    return g_gameClient ? int(g_gameClient->m_state.townNpcs.size()) : 0;
}

std::string QuestClient::GetTownNpcName(int slot) const
{
    const TownNpcSlot* npc = TownNpc(slot);
    return npc ? npc->name : std::string();
}

int QuestClient::GetTownNpcValue(int slot) const
{
    const TownNpcSlot* npc = TownNpc(slot);
    return npc ? npc->type : 0;
}

bool QuestClient::ReadUpdate(MessageBuffer& buffer)
{
    // The network form carries every field whatever the version.
    Read(buffer, true, false, 0);
    return !readFailed;
}
