/*
 * Answers the sound system's questions about pause, listener and sound owners from the global
 * client and game client. The two queries about the player share one lookup, which yields nothing
 * unless the client is connected with the level editor closed; other entities are found by id
 * through the game client. One static host object serves the whole program, and installing only
 * passes its address or null.
 */
#include "client/ClientSoundHost.h"

#include "client/Client.h"
#include "client/EntityClient.h"
#include "client/GameClient.h"
#include "core/math/Matrix3.h"

namespace
{
ClientSoundHost g_clientSoundHost;

const EntityClient* PlayerEntity()
{
    return g_client && g_client->IsConnected() && !g_client->m_levelEditorActive ? g_client->GetPlayerEntity()
                                                                                 : nullptr;
}
} // namespace

bool ClientSoundHost::IsPaused() const
{
    return g_client ? g_client->IsPaused() : SoundHost::IsPaused();
}

bool ClientSoundHost::GetPlayerPosition(WorldPos3& out) const
{
    const EntityClient* player = PlayerEntity();
    if (!player || player->position.cell == -1)
        return false;
    out = WorldPos3::FromWorldPos2(player->position);
    return true;
}

int ClientSoundHost::LocalPlayerId() const
{
    const EntityClient* player = PlayerEntity();
    return player ? player->entityId : -1;
}

bool ClientSoundHost::GetEntityPosition(int id, WorldPos3& out) const
{
    const EntityClient* entity = g_gameClient ? g_gameClient->GetEntity(id) : nullptr;
    if (!entity)
        return false;
    // GetRenderPosition fills an orientation as well; only the position is wanted here, so the
    // matrix is dropped.
    Matrix3 orientation;
    entity->GetRenderPosition(out, orientation);
    return true;
}

void InstallClientSoundHost(bool install)
{
    InstallSoundHost(install ? &g_clientSoundHost : nullptr);
}
