/*
 * Turns a loot group of an open stash into the inventory group that holds its contents, taken from
 * the player or from the player's covenant, as two flags read from the database decide.
 */
#include "server/entities/Stash.h"

#include "content/DatabaseEntry.h"
#include "gamedata/InventoryBase.h"
#include "server/covenants/Covenant.h"
#include "server/entities/Sentient.h"
#include "server/player/Player.h"

namespace G = InventoryGroupIndex;

Stash::Stash() = default;

Stash::~Stash() = default;

ClassInfo* Stash::GetClassInfo() const
{
    return FindServerClass(kClassName);
}

void Stash::ReadDatabase(DatabaseEntry* entry)
{
    Entity::ReadDatabase(entry);
    if (!entry)
        return;
    playerStash = DatabaseEntry::GetBool(entry, "PlayerStash");
    sharedStash = DatabaseEntry::GetBool(entry, "SharedStash");
}

void Stash::SetUser(Sentient* sentient)
{
    user = sentient;
}

Sentient* Stash::GetUser() const
{
    return user.GetAs<Sentient>();
}

InventoryGroup* Stash::GetStorageGroup(Player* player, int group, const Stash* stash)
{
    if (!player || !stash)
        return nullptr;
    int mapped = -1;
    // The player's own stash wins when both flags are set; group 28 needs sharedStash alone.
    if (group == G::Loot)
        mapped = stash->sharedStash && !stash->playerStash ? kSharedStashGroup : G::Stash;
    else if (group >= G::LootBag1 && group <= G::LootBag8)
        mapped = stash->sharedStash && !stash->playerStash ? group + kSharedBagOffset : group + kPlayerBagOffset;
    else
        return nullptr;
    if (stash->playerStash || stash->sharedStash)
        return player->GetInventoryBag(mapped);
    Covenant* covenant = player->GetCovenant();
    return covenant && covenant->inventory ? covenant->inventory->GetGroup(mapped) : nullptr;
}
