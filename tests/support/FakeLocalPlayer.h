// The local player as the game client and its item mirrors see it: plain fields, and what they were told.
#pragma once

#include "client/LocalPlayerAccess.h"
#include "core/EnumNames.h"

#include <vector>

// Getters answer from the public fields, which a test sets directly, and notifications are counted
// or appended to lists for it to check. The pointers are borrowed: nothing here deletes them.
class FakeLocalPlayer : public LocalPlayerAccess
{
public:
    EntityClient* GetPlayerEntity() const override { return entity; }
    int GetOwnLevel() const override { return ownLevel; }
    InventoryBase* GetOwnInventory() const override { return inventory; }
    int GetStat(int stat) const override
    {
        // Any stat other than Power and Money reads as 1.
        return stat == CharacterStat::Power ? power : stat == CharacterStat::Money ? money : 1;
    }
    // One timer can run at a time; with timerKind 3 and timerLeft 2.5, kind 3 gives 2.5 and the
    // others 0.
    float GetItemTimer(int kind) const override { return kind == timerKind ? timerLeft : 0.0f; }
    void ShowNotEnoughPower() override { ++notEnoughPower; }
    EntityClient* GetTarget(bool picked, bool selected) const override
    {
        // The target is given only to callers that accept both picked and selected ones.
        return picked && selected ? target : nullptr;
    }
    // Only recorded: GetTarget keeps returning the target field.
    void SetSelectedTarget(EntityClient* t) override { selectedTargets.push_back(t); }
    // The parameter hides the field of the same name, so this call is logged but does not change
    // what IsInstalling returns. StartInstallingSound sets that field, and a test clears it by
    // hand.
    void SetInstalling(bool installing) override { installingStates.push_back(installing); }
    bool IsInstalling() const override { return installing; }
    void StartInstallingSound() override
    {
        installing = true;
        ++installSoundsStarted;
    }
    void OnInstallFinished(bool anyLeft) override { finished.push_back(anyLeft); }
    void OnInstallingItemRemoved() override { ++installingRemoved; }
    bool IsCovenantUnderAttack() const override { return underAttack; }
    EntityClient* FindNearestMissile() const override { return missile; }

    EntityClient* entity = nullptr;
    int ownLevel = -1;
    InventoryBase* inventory = nullptr;
    EntityClient* target = nullptr;
    EntityClient* missile = nullptr;
    bool underAttack = false;
    int power = 100;
    int money = 1000;
    int timerKind = -1;
    float timerLeft = 0.0f;
    int notEnoughPower = 0;
    bool installing = false;
    int installSoundsStarted = 0;
    int installingRemoved = 0;
    std::vector<EntityClient*> selectedTargets;
    std::vector<bool> installingStates;
    std::vector<bool> finished;
};
