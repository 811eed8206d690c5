// The server's listener classes in the class registry, each registering its event types at init.
#pragma once

// Registers "Listener" and the server entity classes below it, in their fixed order.
void RegisterServerClasses();
