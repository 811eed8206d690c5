// A stash of the town: the player's own, the one every character of the user shares, or (with neither
// flag) the player's covenant storage. Its contents live with the player, the shared-stash file and
// the covenant, so the object itself is placed again on each start.
#pragma once

#include "core/SafeClass.h"
#include "server/game/Entity.h"

class InventoryGroup;
class Player;
class Sentient;

class Stash : public Entity
{
public:
    static constexpr const char* kClassName = "Stash";
    static constexpr int kSharedStashGroup = 28;   // the shared stash's main group; its bags are 29-36
    static constexpr int kSharedBagOffset = 13;    // LootBag1-8 (16-23) to 29-36
    static constexpr int kPlayerBagOffset = -9;    // LootBag1-8 (16-23) to StashBag1-8 (7-14)

    Stash();
    ~Stash() override;

    ClassInfo* GetClassInfo() const override;
    bool ShouldSave() const override { return false; }
    // The Entity keys, then "PlayerStash" and "SharedStash" (false when missing).
    void ReadDatabase(DatabaseEntry* entry) override;
    bool IsSharedStash() const override { return sharedStash; }
    void SetUser(Sentient* sentient);
    Sentient* GetUser() const;
    // The storage group a loot group of the open stash stands for; none for other groups, without a
    // player, or for a covenant storage without a covenant.
    static InventoryGroup* GetStorageGroup(Player* player, int group, const Stash* stash);

    bool playerStash = true;
    bool sharedStash = true;
    SafePointer user;
};
