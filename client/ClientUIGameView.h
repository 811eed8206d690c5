// The interface's view of the game through the client's mirrors: the local player's stats, its
// entity's health, its item timers and what a click on the entity under the mouse would start.
// Installed at start-up; what no mirror holds yet (the stashes, the covenant's inventories, the item
// modes) keeps the view's "nothing".
#pragma once

#include "ui/UIGameView.h"

class ClientUIGameView : public UIGameView
{
public:
    bool HasLocalPlayer() const override;
    EntityBase* GetPlayerEntity() const override;
    int GetInteractionKindUnderMouse() const override;
    int GetStatValue(int entityType, int entityIndex, int statType, int index) const override;
    float GetItemTimerRemaining(const ItemBase* item) const override;
    // The places of the player's own inventory mirror (equipment, main, bags).
    ItemBase* GetInventoryItem(UIInventoryOwner owner, int group, int index) const override;
    int CountInventoryItems(int group) const override;
    int GetInventoryGroupSize(int group) const override;
    void SendRequest(const std::string& line) override;
    void ShowNotice(const std::string& text) override;
    bool IsBagOpen(int group, int index) const override;
    bool IsBetterThanEquipped(const ItemBase* item) const override;
    void AddUseHint(UIWidget* slot) override;
    void ForgetUseHint(const UIWidget* slot) override;
    void ClearUseHints() override;
};

// Installs the client's view as the interface's (once; the object lives as long as the program).
void InstallClientUIGameView();
