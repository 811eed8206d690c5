// Mouse buttons and thruster keys that nothing else took: a click selects, walks, attacks or uses a
// skill or an item; a held button keeps the player as the client's held-button hook until released.
#include "client/player/PlayerClient.h"

#include "client/Client.h"
#include "client/GameClient.h"
#include "client/ItemClient.h"
#include "content/KeyBindings.h"
#include "core/InputSystem.h"
#include "core/Strings.h"
#include "core/UserVarSystem.h"
#include "gamedata/GameData.h"
#include "gamedata/ItemBase.h"
#include "gamedata/SkillDefinition.h"

// kind keeps keyboard codes and mouse buttons apart, since the same number can occur in both. An
// unknown virtual key, or no key bindings, counts as not bound.
bool PlayerClient::BoundTo(const char* virtualKey, int code, int kind)
{
    if (!g_keyBindings)
        return false;
    const int virtualCode = g_keyBindings->FindVirtualKey(virtualKey, true);
    return virtualCode >= 0 && g_keyBindings->VirtualKeyMatches(virtualCode, code, kind);
}

// Returns true when the key was one of the two thruster keys, even if the state did not change.
bool PlayerClient::OnThrusterKey(int key, bool repeat)
{
    if (BoundTo("VirtualThrusterOn", key, kVirtualKeyKeyboard))
    {
        // Without the toggle setting this key just switches on, and repeats do no harm. With it,
        // repeats are skipped, or a key held down would flip the thrusters over and over; the
        // repeat still counts as taken.
        if (!ClientSettingOn("ui_usingThrusterToggle"))
            thrusters = true;
        else if (!repeat)
            thrusters = !thrusters;
        return true;
    }
    if (BoundTo("VirtualThrusterOff", key, kVirtualKeyKeyboard))
    {
        thrusters = false;
        return true;
    }
    return false;
}

// The hook is a plain function without a player, so it looks up the local player at each call and
// reports the event as not taken when there is none.
bool PlayerClient::OnHeldMouseButton(int button, bool down, int x, int y)
{
    PlayerClient* player = g_client ? g_client->m_localPlayer : nullptr;
    return player && player->OnMouseButton(button, down, x, y);
}

// Clears the three flags of one button, and does nothing for a button that is not held. The hook
// goes once neither button is held: with both down, releasing the left one leaves it in place for
// the right.
void PlayerClient::ReleaseMouseButton(int button)
{
    if (button == 0 && mouseButtons[kLeftHeld])
    {
        mouseButtons[kLeftHeld] = mouseButtons[kLeftStarted] = mouseButtons[kLeftSkill] = false;
        // In this setting the walk lasts as long as the button is held, so the release stops it.
        if (g_gameData && g_gameData->PointAndClickDirectionOnly)
            StopMoving();
    }
    else if (button == 1 && mouseButtons[kRightHeld])
        mouseButtons[kRightHeld] = mouseButtons[kRightStarted] = mouseButtons[kRightItemInUse] = false;
    // The comparison leaves a hook alone that something else has installed in the meantime.
    if (!mouseButtons[kLeftHeld] && !mouseButtons[kRightHeld] && g_client &&
        g_client->m_mouseHook == &PlayerClient::OnHeldMouseButton)
        g_client->m_mouseHook = nullptr;
}

// Marks the left button as holding an attack. Started keeps the target fixed in OnMouseButton, and
// Skill keeps the held button from turning into a walk.
void PlayerClient::HoldLeftAction()
{
    mouseButtons[kLeftStarted] = mouseButtons[kLeftSkill] = mouseButtons[kLeftHeld] = true;
    if (g_client)
        g_client->m_mouseHook = &PlayerClient::OnHeldMouseButton;
}

// The first rule that fits takes the event, so the order of the tests sets the priority:
// thrusters, throw or fill, selecting with the right button, then the left and right actions. True
// means the event was taken.
bool PlayerClient::OnMouseButton(int button, bool down, int x, int y)
{
    using namespace ActionMode;
    const bool toggle = ClientSettingOn("ui_usingThrusterToggle");
    if (BoundTo("VirtualThrusterOn", button, kVirtualKeyMouse))
    {
        thrusters = toggle ? !thrusters : true;
        return true;
    }
    const WorldPos2 p = ScreenToWorld(x, y);
    // The press after an item asked for a throw or a fill makes it; its release finds the mode ended.
    if (button == 0 && down && g_gameClient && g_gameClient->m_throwMode)
    {
        g_gameClient->SendThrowObject(p);
        return true;
    }
    if (button == 0 && down && g_gameClient && g_gameClient->m_fillMode)
    {
        g_gameClient->SendFillObject(x, y);
        return true;
    }
    // A left click ends toggled thrusters if the setting asks for it, and then goes on to its
    // normal action.
    if (button == 0 && thrusters && toggle && ClientSettingOn("ui_thrusterDisengage"))
        thrusters = false;

    EntityClient* target = nullptr;
    EntityClient* selected = GetInteractionEntity();
    // While an action is held, moving the pointer over another entity does not change the target.
    // Once that target is dead, kLeftSkill prevents a new pick, so target stays null until the
    // button is released. A held walk sets no Started flag and picks anew each time.
    if ((mouseButtons[kLeftHeld] || mouseButtons[kRightHeld]) &&
        (mouseButtons[kLeftStarted] || mouseButtons[kRightStarted]) && selected && !selected->IsDead())
        target = selected; // a held action keeps its target
    else if (!mouseButtons[kLeftSkill])
        target = PickEntityAt(x, y, CheckInteractionEntity(), true);

    // Sets the one flag given and installs the hook; the Started flags are left to the caller.
    auto hold = [this](int flag) {
        mouseButtons[flag] = true;
        if (g_client)
            g_client->m_mouseHook = &PlayerClient::OnHeldMouseButton;
    };

    // A press on empty ground and any release pass on to the rules below.
    if (button == 1 && g_gameData && g_gameData->RightClickSelects && down && target)
    {
        SetSelectedTarget(target, true);
        return true;
    }
    if (button == 0)
    {
        if (!down)
        {
            ReleaseMouseButton(0);
            return false;
        }
        // Alive is not dead: items, chests and doors have no health and still take the click.
        if (target && !target->IsDead())
        {
            int tree = 0, slot = 0;
            GetDefaultAttackSkill(tree, slot);
            // The button is held only if the skill was accepted, but the click is taken either
            // way, so a refused attack does not become a walk.
            if (UseSkillOn(tree, slot, target, false, false, false))
                HoldLeftAction();
            return true;
        }
        // The held attack has lost its target: the event is swallowed, or the player would start
        // walking to the pointer.
        if (mouseButtons[kLeftSkill])
            return true;
        // A dead target is selected and also walked to, without asking the movement setting. On
        // empty ground that setting can forbid the walk, except in the background game.
        if (target)
            SetSelectedTarget(target, true);
        else if (!ClientSettingOn("ui_allowBasicMouseMove", true) && !(g_gameClient && g_gameClient->m_backgroundGame))
            return true;
        MoveTo(p);
        OpenNpcMenu(None, false);
        hold(kLeftHeld);
        return true;
    }
    if (button == 1 && g_gameData && g_gameData->RightClickUsesSkill)
    {
        if (!down)
        {
            if (mouseButtons[kRightHeld])
                ReleaseMouseButton(1);
            return false;
        }
        // Tree 0, slot 1 is used when no use slot is configured for the right button (index -1).
        int tree = 0, slot = 1;
        const int k = g_gameData->RightClickSkillSlotIndex;
        if (k != -1)
        {
            const UseSlot use = GetUseSlot(k);
            if (use.type == UseSlot::kItem)
            {
                // The cast gives null both for an empty place and for an object of another class;
                // both continue below the block.
                if (auto* item = dynamic_cast<ItemClient*>(GetItem(use.first, use.second)))
                {
                    if (item->CanBeThrown)
                    {
                        if (g_gameClient)
                        {
                            // The throw mode and the item's group and slot are set before
                            // SendThrowObject, so the throw follows from this same press.
                            // Returning false leaves the button unheld.
                            g_gameClient->m_throwMode = true;
                            g_gameClient->m_thrownItemGroup = use.first;
                            g_gameClient->m_thrownItemSlot = use.second;
                            g_gameClient->SendThrowObject(p);
                        }
                        return false;
                    }
                    item->RequestUse(use.first, use.second, mouseButtons[kRightHeld]);
                    // A weapon keeps the button held so that its use goes on; other items are used
                    // once per press.
                    if (item->IsWeapon())
                    {
                        mouseButtons[kRightStarted] = mouseButtons[kRightItemInUse] = true;
                        hold(kRightHeld);
                    }
                    return true;
                }
                // The item is gone: its place is taken as a skill's.
                tree = use.first;
                slot = use.second;
            }
            else if (use.type == UseSlot::kSkill && use.first != -1 && use.second != -1)
            {
                tree = use.first;
                slot = use.second;
            }
            else
            {
                // An empty slot, or a skill with -1 in either half, makes the click a plain
                // selection.
                SetSelectedTarget(target, true);
                return true;
            }
        }
        // The pair (0, 0) stands for the default attack, which is looked up here.
        if (tree == 0 && slot == 0)
            GetDefaultAttackSkill(tree, slot);
        // Read before hold() sets the flag. If the skill fails while the button was already held,
        // the hold ends; a first press that fails has nothing to release.
        const bool wasHeld = mouseButtons[kRightHeld];
        if (UseSkillOn(tree, slot, target, true, false, wasHeld))
        {
            mouseButtons[kRightStarted] = true;
            mouseButtons[kRightItemInUse] = false;
            hold(kRightHeld);
        }
        else if (wasHeld)
            ReleaseMouseButton(1);
        return true;
    }
    return false;
}
