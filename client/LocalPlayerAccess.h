// What the item mirrors, their requests and the frame's checks ask of the local player. The player mirror implements it and
// installs itself with GameClient::SetLocalPlayer; without one every request does nothing.
#pragma once

#include <string>

class EntityClient;
class InventoryBase;

class LocalPlayerAccess
{
public:
    virtual ~LocalPlayerAccess() = default;
    // The player's own entity mirror (id, position); none before its first record.
    virtual EntityClient* GetPlayerEntity() const = 0;
    // The level the player's own position stands on (it knows it better than its mirror, whose record
    // carries no position); -1 when not known.
    virtual int GetOwnLevel() const { return -1; }
    // The player's own inventory mirror (what its item slots show); none without one.
    virtual InventoryBase* GetOwnInventory() const { return nullptr; }
    // An entity the client now knows for the first time (the player's help topics it raises).
    virtual void OnEntityKnown(const EntityClient* entity) { (void)entity; }
    // A CharacterStat value (Power, Money, Level ...).
    virtual int GetStat(int stat) const = 0;
    // Seconds left on the item timer of kind (an ItemTimer value); 0 when it is not running.
    virtual float GetItemTimer(int kind) const = 0;
    virtual void ShowNotEnoughPower() = 0;
    // The player's target under its two choice flags (the picked one, the selected one).
    virtual EntityClient* GetTarget(bool picked, bool selected) const = 0;
    virtual void SetSelectedTarget(EntityClient* target) = 0;
    // The install state of the equipment: the player's installing flag; its looping install sound, started
    // by an installing item while the flag is clear; an item's install done, or an installing item gone,
    // with the loop stopped when none is left.
    virtual void SetInstalling(bool installing) = 0;
    virtual bool IsInstalling() const = 0;
    virtual void StartInstallingSound() = 0;
    virtual void OnInstallFinished(bool anyLeft) = 0;
    virtual void OnInstallingItemRemoved() = 0;
    // The nearest live, shown, attackable projectile, whatever its distance; none without one.
    virtual EntityClient* FindNearestMissile() const = 0;
    // The player's covenant is under attack (every kind of attack counted).
    virtual bool IsCovenantUnderAttack() const = 0;
    // A line for the character's log, stamped with the game clock; a player without a log ignores it.
    virtual void AddLogLine(const std::string& text) { (void)text; }
    // Opens the help topic of that name unless it was read; a player without help topics ignores it.
    virtual void ShowHelpTopic(const std::string& name) { (void)name; }
    // The player's covenant index; -1 without one.
    virtual int GetOwnCovenantIndex() const { return -1; }
};
