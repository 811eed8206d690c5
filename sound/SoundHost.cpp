/*
 * Holds the pointer to the installed host, falls back to a static default while that is null, and
 * answers focus and pause from globals that may be unset.
 */
#include "sound/SoundHost.h"

#include "core/SystemInfo.h"
#include "core/UserVarSystem.h"

namespace
{
SoundHost g_defaultSoundHost;
SoundHost* g_soundHost = nullptr;
} // namespace

SoundHost& GetSoundHost()
{
    return g_soundHost ? *g_soundHost : g_defaultSoundHost;
}

void InstallSoundHost(SoundHost* host)
{
    g_soundHost = host;
}

bool SoundHost::IsWindowActive() const
{
    return !g_systemInfo || g_systemInfo->m_windowActive;
}

bool SoundHost::IsPaused() const
{
    return g_userVarSystem && (g_userVarSystem->GetBool("paused") || g_userVarSystem->GetBool("pausedAuto"));
}
