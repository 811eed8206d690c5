/*
 * Enters the server's listener classes into the class registry, each with its parent's name, an
 * init function and a post-init function. The init functions add event names to the event system;
 * the post-init functions bind the handlers that answer them. RegisterServerClasses is the single
 * entry point and needs the registry to exist when it is called.
 */
#include "server/ServerClasses.h"

#include "core/ClassRegistry.h"
#include "core/EventSystem.h"
#include "server/creatures/Actor.h"
#include "server/entities/ChestContents.h"
#include "server/entities/Door.h"
#include "server/entities/Projectile.h"
#include "server/entities/Sentient.h"
#include "server/entities/Trap.h"
#include "server/game/Entity.h"
#include "server/player/Player.h"

#include <initializer_list>

namespace
{
// Event type ids follow registration order, which peers and saved files rely on: keep each list as is.
void RegisterEvents(std::initializer_list<const char*> names)
{
    // Without an event system the names are dropped silently, so it must exist before the registry
    // runs the init functions.
    if (!g_eventSystem)
        return;
    for (const char* name : names)
        g_eventSystem->RegisterEvent(name);
}

// Stands in where a class has no events or handlers of its own.
void Nothing() {}

void InitEntity()
{
    RegisterEvents({"delete", "fadeRemove", "fadeTo", "scaleTo", "moveTo", "spread", "trigger"});
}

void InitSentient()
{
    RegisterEvents({"SuccessfulHit", "AttackMiss", "WhenHit", "WhenMissed", "WhenKilled", "EnemyKilled",
                    "SuccessfulKill", "IdentifyItem", "UseSkill", "UseSkillUninteruptible", "UseEntity", "Attack",
                    "CreateGate", "Resurrect", "Rumor", "Sabotage", "Propaganda", "Espionage"});
}

void InitActor() { RegisterEvents({"EnemyHealed", "EnemyBuffed", "PassToBehavior", "HeardSound"}); }
void InitPlayer() { RegisterEvents({"ThrowItem", "EscapePodRescue"}); }
// The trap class holds its own list of names; their ids still depend on where this call falls in
// the order.
void InitTrap() { Trap::RegisterEventNames(); }
void InitDoor() { RegisterEvents({"CloseDoor"}); }
} // namespace

void RegisterServerClasses()
{
    // Set before the registry is tested, so the projectile factory and chest contents are
    // installed even without one.
    g_projectileFactory = Projectile::Fire;
    InstallChestContents();
    if (!g_classRegistry)
        return;
    // Handlers are stored by each class's post-init once the classes that answer events exist.
    g_classRegistry->Register("Listener", "", Nothing, Nothing);
    // The second argument names the parent, which is registered earlier for every class below.
    g_classRegistry->Register("Entity", "Listener", InitEntity, Entity::BindEventHandlers);
    g_classRegistry->Register("Sentient", "Entity", InitSentient, Sentient::BindEventHandlers);
    g_classRegistry->Register("Actor", "Sentient", InitActor, Actor::BindEventHandlers);
    g_classRegistry->Register("Player", "Sentient", InitPlayer, Player::BindEventHandlers);
    // Traps sit directly under Listener, while TrapGround is an Entity.
    g_classRegistry->Register("Trap", "Listener", InitTrap, Trap::RegisterEventHandlers);
    g_classRegistry->Register("Door", "Sentient", InitDoor, Door::BindEventHandlers);
    g_classRegistry->Register("Chest", "Entity", Nothing, Nothing);
    g_classRegistry->Register("Secret", "Entity", Nothing, Nothing);
    g_classRegistry->Register("Torch", "Entity", Nothing, Nothing);
    g_classRegistry->Register("TrapGround", "Entity", Nothing, Nothing);
    g_classRegistry->Register("Trigger", "Entity", Nothing, Nothing);
    // Later classes go after these: their ids follow registration order.
    g_classRegistry->Register("Vendor", "Actor", Nothing, Nothing);
    g_classRegistry->Register("Stash", "Entity", Nothing, Nothing);
}
