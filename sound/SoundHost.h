// What the sound system asks of the client above it: the window's focus, the pause, the listener and
// the entities that own sounds. The client installs one once it mirrors entities; until then the
// window's focus and the pause come from the system info and the "paused" vars, there is no player
// and every owner counts as present.
#pragma once

#include "content/ResourceManager.h"
#include "core/WorldPos.h"

class SoundHost
{
public:
    virtual ~SoundHost() = default;
    virtual bool IsWindowActive() const;
    virtual bool IsPaused() const;
    // The local player's cell, x and y (height 0); false when not in a game or while an editor is open.
    virtual bool GetPlayerPosition(WorldPos3& out) const
    {
        (void)out;
        return false;
    }
    virtual int LocalPlayerId() const { return -1; }
    // An entity of the client's list: its render position; false when the id is not in the list.
    virtual bool GetEntityPosition(int id, WorldPos3& out) const
    {
        (void)id;
        (void)out;
        return true;
    }
    // One of the local player's movement loops (their volume follows "s_volumePlayerMovement").
    virtual bool IsPlayerMovementSound(const ResourceHandle& sound) const
    {
        (void)sound;
        return false;
    }
    // The renderer draws only its overlays (streams are not refilled then).
    virtual bool IsOverlayOnly() const { return false; }
};

// The installed host, never null (a default host while none is installed).
SoundHost& GetSoundHost();
void InstallSoundHost(SoundHost* host);
