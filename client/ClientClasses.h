// The client's listener classes in the class registry, each registering its event types at init.
#pragma once

// Registers "EntityClient" below "Listener" (the server's start-up registers "Listener" first).
void RegisterClientClasses();
