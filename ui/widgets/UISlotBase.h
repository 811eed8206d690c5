// The base of the widgets that stand for one thing the player carries or uses (an inventory item or
// a skill): a small protocol through which the quick-use slots and the carry-and-drop handling treat
// every slot alike. Menu files never name it; only its subclasses are made.
#pragma once

#include "ui/UIWidget.h"

#include <cstdint>

class EntityBase;

// Where a slot's content lives: an item (group, index), a skill (tree, skill), or nothing (only the
// player's use-slot table stores that kind).
enum class SlotKind
{
    Item = 0,
    Skill = 1,
    Empty = 2,
};

class UISlotBase : public UIWidget
{
public:
    static constexpr int kNoMouseButton = 6; // a press goes straight to OnClicked, past the commands
    static constexpr int kHotKeyLabelLimit = 2;

    UISlotBase();
    ~UISlotBase() override = default;

    // --- widget operations ---
    void OnDropOutside() override;
    int GetHotKeyLabelLimit() const override { return kHotKeyLabelLimit; }

    // --- own operations, in slot order ---
    virtual void GetSlotLocation(SlotKind& kind, int& first, int& second) const = 0;
    virtual void SetSlotLocation(int first, int second) = 0;
    virtual void ClearSlotLocation() = 0;
    virtual int GetContentEntryId() const = 0;
    virtual void SetContentEntryById(int entryId) = 0;
    virtual bool RelocateContent(bool searchInventory) = 0;
    virtual bool ForceUseOn(EntityBase* entity)
    {
        (void)entity;
        return false;
    }
    virtual void OnAssignedToUseSlot() {}
    virtual bool Use(bool repeat) = 0;
    virtual bool RepeatsWhileHeld() const { return false; }
    virtual bool IsStackable() const { return false; }

    bool fullDisplay = true;
    bool inUseSlot = false;
    bool readyLatch = true;
    uint8_t useSlotValue = 0;
};
