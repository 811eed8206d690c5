// The player's action keys (use slots and target stepping) and what the server's notifications change
// in the player: warps, facing and item timers.
#include "client/player/PlayerClient.h"

#include "client/Client.h"
#include "client/GameClient.h"
#include "client/commands/ClientCommandTable.h"
#include "content/KeyBindings.h"
#include "core/CommandSystem.h"
#include "core/math/Angles.h"

namespace
{
constexpr int kUseSlotKeys = 10; // "UseSlot1" to "UseSlot10": use slots 0 to 9

// Target keys: a virtual key of the command's name runs the command.
const char* const kTargetCommands[] = {"nextEnemy",         "nextEnemyInSight",  "prevEnemyInSight",
                                       "nextAlly",          "selectPrevRecruit", "selectNextRecruit",
                                       "selectFirstRecruit", "selectPlayer"};
} // namespace

bool PlayerClient::IsKeyBoundTo(const char* virtualKey, int key) const
{
    return BoundTo(virtualKey, key, kVirtualKeyKeyboard);
}

bool PlayerClient::OnActionKey(int key, bool repeat)
{
    if (repeat)
        return false;
    for (int i = 1; i <= kUseSlotKeys; ++i)
        if (IsKeyBoundTo(FormatString("UseSlot%d", i).c_str(), key))
        {
            UseSlotNow(i - 1);
            return true;
        }
    for (const char* command : kTargetCommands)
        if (IsKeyBoundTo(command, key))
        {
            // The program's own line: the selection commands are not for typing.
            if (g_commandSystem)
                g_commandSystem->Execute(command, CommandSource::Interface);
            return true;
        }
    return false;
}

void PlayerClient::Warp(const WorldPos2& p)
{
    SetPosition(p);
    destination = p;
    destinationCopy = p;
    moveTarget = p;
    if (EntityClient* own = GetOwnEntity())
    {
        // No sliding from the old place: the drawn body starts and ends its smoothing here.
        own->SetPosition(p);
        own->netPosition = own->moveStart = own->moveTarget = p;
        own->hasNetPosition = true;
        own->moving = false;
    }
    StopMoving();
    speed = 0.0f;
    started = true;
    keyboardMovement = false;
    if (g_client)
        g_client->SendCommand(FormatString("warpConfirm %d ", p.cell) + FormatCommandFloat(p.x, 1) + " " +
                              FormatCommandFloat(p.y, 1));
}

void PlayerClient::SetFacingNow(float degrees)
{
    facing = NormalizeAngle180(degrees);
    if (EntityClient* own = GetOwnEntity())
        own->facing = own->netFacing = own->yaw = facing;
}

void PlayerClient::StartItemTimer(int index, float seconds)
{
    // 0 is no timer; the shields and armour alarms past the item timers are the player's own.
    if (index < 1 || index >= kItemTimers)
        return;
    PlayerTimer& timer = itemTimers[std::size_t(index)];
    timer.running = true;
    timer.armed = true;
    timer.duration = seconds;
    timer.remaining = seconds;
}
