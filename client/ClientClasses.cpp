/*
 * Puts the "EntityClient" listener class into the class registry, together with the function that
 * registers its event types by name and the one that binds its handlers.
 */
#include "client/ClientClasses.h"

#include "core/ClassRegistry.h"
#include "core/EventSystem.h"
#include "client/EntityClient.h"

namespace
{
// Event type ids follow registration order: keep the list as is.
void InitEntityClient()
{
    // Without an event system the names are skipped silently, so it must exist before this runs.
    if (!g_eventSystem)
        return;
    for (const char* name : {"sound", "loopSound", "stopLoopSound", "startEffect", "stopEffect", "spawnEffect",
                             "startBeam", "stopBeam", "startSwipe", "stopSwipe", "startClientModelSwipe",
                             "stopClientModelSwipe", "startAttachedSwipe", "stopAttachedSwipe", "playDatabaseSound",
                             "footstep"})
        g_eventSystem->RegisterEvent(name);
}
} // namespace

void RegisterClientClasses()
{
    // Both functions are handed over here, not called; without a registry nothing is registered
    // and no error is given.
    if (g_classRegistry)
        g_classRegistry->Register("EntityClient", "Listener", InitEntityClient, EntityClient::BindEventHandlers);
}
