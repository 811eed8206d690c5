// An AI covenant's planets: a refused colonisation, a lost planet, its statements to players, and
// what it does with the loot its members take.
#include "server/covenants/ActorCovenant.h"

#include "core/Strings.h"
#include "core/TextKeys.h"
#include "gamedata/InventoryBase.h"
#include "gamedata/GameData.h"
#include "server/Game.h"
#include "server/creatures/Actor.h"
#include "server/entities/Sentient.h"
#include "server/player/Player.h"
#include "world/World.h"
#include "world/level/Level.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Only the planet's covenant is charged: its relation with this one drops by
// kColonizeRefusedRelation. A null planet, an unowned one or one of this covenant's own changes
// nothing.
void ActorCovenant::OnColonizeRefused(Actor* actor, Actor* planet)
{
    (void)actor;
    const Covenant* theirs = planet ? planet->GetCovenant() : nullptr;
    if (theirs && theirs != this)
        ChangeRelationWith(theirs->index, -kColonizeRefusedRelation);
}

// The lost planet's position is dropped from the sightings; who destroyed it plays no part.
void ActorCovenant::OnMemberPlanetLost(Actor* member, Entity* killer)
{
    (void)killer;
    if (member)
        RemoveSighting(member->position);
}

// The text goes out only when the other covenant's leader is a player; for any other leader, or an
// empty key, the call does nothing.
void ActorCovenant::SendDiplomacyText(Covenant* to, const std::string& key, const std::string& parameters)
{
    if (!to || !g_game || key.empty())
        return;
    const auto* player = PlayerCast<const Player>(to->GetLeader());
    if (!player)
        return;
    std::string statement;
    MakeTextKey2(statement, key, parameters);
    g_game->SendDiplomacyStatement(nullptr, nullptr, player, this, GetName(), statement);
}

void ActorCovenant::CollectLoot(Sentient* victim)
{
    InventoryBase* from = victim ? victim->GetInventory() : nullptr;
    // The victim may share this very inventory, and moving items onto themselves would only
    // shuffle them.
    if (!from || !inventory || from == inventory)
        return;
    for (int group = InventoryGroupIndex::Loot; group <= InventoryGroupIndex::LootBag8; ++group)
        for (int slot = 0; slot < from->GetGroupSize(group); ++slot)
        {
            ItemBase* item = from->GetItem(group, slot);
            if (!item)
                continue;
            // The slot is emptied before the item is added, so that the item is not held by both
            // inventories at once; a refused item goes back into the same slot.
            from->ClearSlot(slot, group);
            if (inventory->AddToGroup(item, InventoryGroupIndex::Main, 0, inventory->GetGroupSize(InventoryGroupIndex::Main), false) != 0)
                from->SetItem(group, slot, item, false, true); // no room: it stays with the victim
        }
}
