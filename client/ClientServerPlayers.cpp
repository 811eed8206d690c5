// The players of the server the client plays on: the list's queries, the player texts and the
// tooltip line of a player's entity.
#include "client/Client.h"

#include "client/EntityClient.h"
#include "client/GameClient.h"
#include "client/player/PlayerClient.h"
#include "core/Strings.h"
#include "gamedata/CharacterClass.h"
#include "net/GameProtocol.h"
#include "world/World.h"

namespace
{
// Gives null for a negative index or one at or past the end, so callers need only one check before
// choosing their own default. The pointer leads into the list's vector, so don't keep it across a
// ReadServerPlayers call.
const ServerPlayerList::Slot* Slot(const ServerPlayerList& list, int index)
{
    return index >= 0 && index < int(list.slots.size()) ? &list.slots[std::size_t(index)] : nullptr;
}
} // namespace

void Client::ReadServerPlayers(NetReader& reader)
{
    // The message is read into a local list and moved over the old one only if the reader is still
    // ok at the end. A read that fails halfway leaves the previous list whole.
    ServerPlayerList list;
    list.Read(reader);
    if (reader.ok())
        m_connection.m_serverPlayers = std::move(list);
}

int Client::GetServerPlayerValueA(int index) const
{
    const ServerPlayerList::Slot* slot = Slot(ServerPlayers(), index);
    // A bad index also gives 0, so a caller can't tell a missing slot from a player whose health
    // is 0.
    return slot ? slot->health : 0;
}

int Client::GetServerPlayerValueB(int index) const
{
    const ServerPlayerList::Slot* slot = Slot(ServerPlayers(), index);
    return slot ? slot->maxHealth : 0;
}

std::string Client::GetServerPlayerLevelName(int index) const
{
    const WorldPos2 position = GetServerPlayerPosition(index);
    // The cell indexes the world's levels and is checked at both ends: with 5 levels, cells 0 to 4
    // have a name, while -1 and 5 give an empty string.
    if (position.cell < 0 || !g_world || position.cell >= g_world->LevelCount())
        return std::string();
    return g_world->GetLevelName(position.cell, g_gameClient);
}

std::string Client::GetServerPlayerNameById(int entityId) const
{
    // Slots without a player can carry a negative id, so searching for -1 could match one of them
    // and return its name.
    if (entityId == -1)
        return std::string();
    for (const ServerPlayerList::Slot& slot : ServerPlayers().slots)
        if (slot.entityId == entityId)
            return slot.name;
    return std::string();
}

int Client::CountServerPlayers() const
{
    return ServerPlayers().CountPlayers();
}

int Client::FindServerPlayerIndex(const EntityClient* entity) const
{
    if (!IsMultiplayerConnection() || !entity || entity->entityId < 0)
        return -1;
    const std::vector<ServerPlayerList::Slot>& slots = ServerPlayers().slots;
    // The result is the position in the full slot list, with slots that hold no player counted, so
    // it can subscript the slots directly.
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (slots[i].entityId == entity->entityId)
            return int(i);
    return -1;
}

bool Client::IsServerPlayer(const EntityClient* entity) const
{
    return FindServerPlayerIndex(entity) != -1;
}

void Client::AppendServerPlayerList(std::string& text) const
{
    const std::vector<ServerPlayerList::Slot>& slots = ServerPlayers().slots;
    for (std::size_t i = 0; i < slots.size(); ++i)
    {
        if (slots[i].entityId < 0)
            continue;
        // Names come from the peers: shown as they are, never as keys, parameters or colours.
        text += "  " + EntityClient::EscapeServerText(slots[i].name);
        const WorldPos2 position = GetServerPlayerPosition(int(i));
        if (position.cell != -1)
            text += " (" + GetServerPlayerLevelName(int(i)) + ")";
        text += "\n";
    }
}

void Client::AppendServerPlayersText(std::string& text) const
{
    text += "\n\n";
    if (CountServerPlayers() > 0)
        text += "$$ServerPlayers$$:\n";
    AppendServerPlayerList(text);
}

void Client::AppendServerPlayerTooltip(const EntityClient* entity, bool withName, bool withLevel,
                                       std::string& text) const
{
    const int index = FindServerPlayerIndex(entity);
    if (index == -1)
        return;
    const ServerPlayerList::Slot& slot = ServerPlayers().slots[std::size_t(index)];
    if (withName)
    {
        text += EntityClient::EscapeServerText(slot.name);
        if (withLevel)
            text += " - ";
    }
    if (withLevel)
    {
        // With both flags set, a slot named Rook at level 12 gives "Rook - $$LevelAbrev$$ 12 "
        // followed by the class name. The class comes from the entity, the level and skill trees
        // from the slot.
        text += FormatString("$$LevelAbrev$$ %d ", slot.characterLevel);
        if (const CharacterClass* characterClass = entity->GetCharacterClass())
            text += characterClass->GetDisplayName(nullptr, slot.skillTree1, slot.skillTree2);
    }
}
