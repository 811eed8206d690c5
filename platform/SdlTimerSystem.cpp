#include "platform/SdlTimerSystem.h"

#include <SDL.h>

SdlTimerSystem::SdlTimerSystem()
{
    m_wrapValue = 4294967295u;
}

uint32_t SdlTimerSystem::GetMilliseconds()
{
    return SDL_GetTicks();
}
