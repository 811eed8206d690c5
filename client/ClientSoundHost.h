// The client's answers to the sound system: the listener at the local player, the owners of sounds in
// the client's entity list, and the client's own pause. Installed with the client, removed with it.
#pragma once

#include "sound/SoundHost.h"

class ClientSoundHost : public SoundHost
{
public:
    // Reads the global client and game client (either may be missing).
    bool IsPaused() const override;
    // The local player's cell, x and y while connected and the level editor is closed.
    bool GetPlayerPosition(WorldPos3& out) const override;
    int LocalPlayerId() const override;
    // False for an id the client's entity list does not hold, so a looping sound whose owner went stops.
    bool GetEntityPosition(int id, WorldPos3& out) const override;
};

// Installs the one client host (true) or the default again (false).
void InstallClientSoundHost(bool install);
