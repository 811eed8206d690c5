// The player's inventory requests: the loot windows onto other holders' storage, moves, uses, splits,
// pick-ups and the item-use timers.
#include "server/player/Player.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/Strings.h"
#include "gamedata/GameData.h"
#include "gamedata/InteractionKind.h"
#include "server/Game.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Vendor.h"
#include "server/entities/Inventory.h"
#include "server/entities/Item.h"
#include "server/entities/Stash.h"
#include "server/entities/ItemGround.h"
#include "server/quests/Quest.h"
#include "world/World.h"
#include "server/SpawnSystem.h"
#include "core/TextKeys.h"
#include "core/Random.h"

#include <algorithm>

namespace G = InventoryGroupIndex;

namespace
{
constexpr int kRefusal = 5; // "msg" type of a refused action
constexpr int kInformation = 2;
// The distribution slot of the loot window: an item dropped there goes to the covenant's people.
constexpr int kDistributionSlot = 16;
constexpr int kCovenantKind = InteractionKind::Covenant;
constexpr int kAnnouncement = 4; // "msg" type of an ambush notice
// An ambush out of a find calls up its monster with these rarity bounds.
constexpr int kAmbushMinRarity = 5;
constexpr int kAmbushMaxRarity = 15;
// The state flag of a player whose pick-ups come identified.
constexpr uint32_t kFlagIdentifiesPickups = 1u << 20;

bool IsLootBag(int group)
{
    return group >= G::LootBag1 && group <= G::LootBag8;
}

bool IsVendorKind(int kind)
{
    return InteractionKind::IsVendorTrade(kind);
}

// Types are compared by id, not by name. A true result implies that the item is not null, and
// PickUp relies on this when it reads the stack count of money.
bool IsEntryOfType(const ItemBase* item, const char* type)
{
    const DatabaseEntry* entry = item ? item->GetEntry() : nullptr;
    return entry && g_database && DatabaseEntry::GetTypeId(entry) == g_database->TypeIndex(type);
}

InventoryGroup* GroupOf(EntityBase* holder, int group)
{
    InventoryBase* inventory = holder ? holder->GetInventory() : nullptr;
    return inventory ? inventory->GetGroup(group) : nullptr;
}

bool IsVendor(const Entity* entity)
{
    return Game::IsInstanceOf(entity, "Vendor");
}
} // namespace

// Translates a group number into the storage behind it. The loot groups have no fixed storage:
// what they show depends on the open stash, the interaction kind and the trade partner, so the
// same number can mean another holder from one request to the next. Null means that nothing is
// open there.
InventoryGroup* Player::GetInventoryBag(int group)
{
    // An open stash shows the storage it stands for in the loot groups.
    if (auto* stash = interactionStash.GetAs<Stash>(); stash && (group == G::Loot || IsLootBag(group)))
        return Stash::GetStorageGroup(this, group, stash);
    if (group == G::Loot)
    {
        auto* sentient = interactionSentient.GetAs<Sentient>();
        Entity* target = GetInteractionTarget();
        switch (interactionKind)
        {
        case InteractionKind::Loot:
            // The body's own Loot group (a group it borrows answers through it in turn), else the stash's.
            return GroupOf(sentient ? sentient : interactionStash.GetAs<Entity>(), G::Loot);
        case InteractionKind::Equipment:
            return sentient ? GroupOf(sentient, G::Equipment) : nullptr;
        case InteractionKind::CovenantHouse:
        {
            Covenant* covenant = target ? target->GetCovenant() : nullptr;
            return covenant && covenant->inventory ? covenant->inventory->GetGroup(G::House) : nullptr;
        }
        case kCovenantKind:
            return interactionCovenant && interactionCovenant->inventory
                       ? interactionCovenant->inventory->GetGroup(G::Stash)
                       : nullptr;
        default:
            // The vendor's stock, as the vendor shows it to this player.
            if (!IsVendorKind(interactionKind) || !IsVendor(target))
                return nullptr;
            // This must come before the group is fetched, so that the stock handed out is the one
            // prepared for this player.
            static_cast<Vendor*>(target)->PrepareStockFor(this);
            return GroupOf(target, G::Loot);
        }
    }
    if (IsLootBag(group))
    {
        // A trade partner takes precedence over an open loot stash. The partner's group is 14
        // numbers below the loot bag asked for.
        if (auto* partner = tradePartner.GetAs<Player>())
            return GroupOf(partner, group - 14);
        if (interactionKind == InteractionKind::Loot)
            return GroupOf(interactionStash.GetAs<Entity>(), group);
        return nullptr;
    }
    // The qualified name calls the base class version directly, so an override of GetGroup is not
    // run here.
    return inventory ? inventory->InventoryBase::GetGroup(group) : nullptr;
}

// During a trade the loot bags show the partner's goods, which can be looked at only. MoveItem
// checks both ends against this, while UseItem and SplitItem check the group they act on.
bool Player::IsReadOnlyGroup(int group) const
{
    if (IsLootBag(group))
        return tradePartner.Get() != nullptr;
    // Another covenant's stash may be looked at, not taken from or filled.
    return group == G::Loot && interactionKind == kCovenantKind && interactionCovenant &&
           interactionCovenant != GetCovenant();
}

// A sentient whose window is open decides on an exchange with its goods: an actor weighs a swap of
// its own equipment (and may tell the player why not); any other holder keeps what it has.
static bool AcceptItemExchange(Sentient* holder, Player* player, int kind, int fromGroup, int fromSlot, int toGroup,
                               int toSlot)
{
    // The cast gives null for a holder that is no actor, and also for a null holder, so both
    // refuse.
    const auto* actor = dynamic_cast<const Actor*>(holder);
    return actor && kind == InteractionKind::Equipment &&
           actor->AcceptsItemSwap(player, fromGroup, fromSlot, toGroup, toSlot, true);
}

// Returns true when the move must not happen. A vendor target decides alone: the function returns
// inside that branch, and the holder and house tests below are not reached.
bool Player::MoveRefusedByWindow(int fromGroup, int fromSlot, int toGroup, int toSlot)
{
    Entity* target = GetInteractionTarget();
    if (IsVendor(target))
    {
        // The vendor's own stock moves only between places it lets the customer arrange.
        return fromGroup == G::Loot && toGroup == G::Loot &&
               (toSlot <= 0 ||
                !Vendor::CanMoveStock(static_cast<const Vendor*>(target), fromSlot, G::Loot, toSlot));
    }
    // Only an open sentient is asked. A loot window backed by a stash has no holder to object, so
    // the move goes on to the next test.
    if (fromGroup == G::Loot || toGroup == G::Loot)
        if (auto* holder = interactionSentient.GetAs<Sentient>())
            if (!AcceptItemExchange(holder, this, interactionKind, fromGroup, fromSlot, toGroup, toSlot))
                return true;
    if (fromGroup == G::House || toGroup == G::House)
        if (const Covenant* covenant = GetCovenant(); covenant && covenant->IsHomeAttacked())
        {
            SendMsg("$$CantChangeHouseLayoutDuringAttack$$", kRefusal);
            return true;
        }
    return false;
}

// The checks go from cheap and final to those with effects: read-only groups, distribution, the
// window's refusal, the socket, and only then the swap. Each earlier exit leaves the item where it
// was, except distribution and socketing, which are complete actions of their own.
void Player::MoveItem(int fromGroup, int fromSlot, int toGroup, int toSlot)
{
    if (!inventory || IsReadOnlyGroup(fromGroup))
        return;
    // The distribution place is no storage: what goes there leaves for the covenant's people.
    if (toGroup == G::Loot && toSlot == kDistributionSlot)
    {
        if (g_game && g_game->DistributeFromPlayer(this, fromGroup, fromSlot))
            PublishStats();
        return;
    }
    if (IsReadOnlyGroup(toGroup))
        return;
    if (MoveRefusedByWindow(fromGroup, fromSlot, toGroup, toSlot))
        return;
    ItemBase* item = inventory->GetItem(fromGroup, fromSlot);
    if (!item)
        return;
    // The slot the client asked for is ignored on the bookshelf, as each item brings its own place
    // there. It has to be set before the occupancy, socket and swap steps, which all use toSlot.
    if (toGroup == G::Bookshelf)
        toSlot = item->ForcedItemSlot;
    // An item leaves the shelf only for an empty place. Otherwise the swap would put the displaced
    // item onto the shelf in a slot that may not be its own.
    if (fromGroup == G::Bookshelf && toGroup != G::Bookshelf && inventory->GetItem(toGroup, toSlot))
        return;
    // A gem dropped onto an item goes into its socket instead of swapping places.
    if (SocketItem(fromGroup, fromSlot, toGroup, toSlot))
        return;
    // The destination comes first in this call, then the source, the reverse of the parameter
    // order of this method.
    if (inventory->SwapItems(toGroup, toSlot, fromGroup, fromSlot))
    {
        PublishStats();
        if (g_game)
            g_game->NotifyQuestsItemRemoved(item, this);
        // The other holder's goods have changed too, for instance in an equipment window, so its
        // stats are worked out again along with the player's.
        if (fromGroup == G::Loot || toGroup == G::Loot)
            if (auto* sentient = interactionSentient.GetAs<Sentient>())
                sentient->RecalculateStats(false);
        // The house's guards, doors and relics count for every member.
        if (fromGroup == G::House || toGroup == G::House)
            if (Covenant* covenant = GetCovenant())
                covenant->RecalculateMemberStats(nullptr);
        if (toGroup == G::Bookshelf && fromGroup != G::Bookshelf)
            SendMsg(FormatString("%s $$AddedToBookshelf$$", item->GetDisplayName(false, true).c_str()), kInformation);
        return;
    }
    // Reached only when the swap failed. An exclusive-group conflict gets its own message, as the
    // general one would not tell the player what is in the way.
    SendMsg(item->ConflictsWithEquippedGroup(toGroup, inventory) ? "$$AlreadyUsingExclusiveItemGroup$$"
                                                                  : "$$CantMoveItemHere$$",
            kRefusal);
}

void Player::UseItem(int group, int slot, Entity* target, const WorldPos2& p)
{
    if (IsDead() || group == G::Loot || IsReadOnlyGroup(group) || !inventory)
        return;
    lastUseTarget = p;
    const ItemBase* item = inventory->GetItem(group, slot);
    // The item is read before the use, so the count does not depend on it still existing
    // afterwards. The count therefore also rises when the use itself comes to nothing.
    if (item && item->CanBeUsed && !item->UseOnPickup)
        ++funStats[CharacterFunStat::PowerupsUsed];
    Inventory::UseItemAt(slot, GetServerInventory(), group, this, target, &p);
    CompactPowerups();
    PublishStats();
}

// The return value settles ownership. True means the item was taken over: used up, merged into a
// stack or stored, and the caller must not touch it as its own. False leaves it with the caller,
// who has to keep or delete it.
bool Player::ReceiveItem(Item* item, int wantedGroup, int wantedSlot)
{
    if (!item)
        return false;
    if (item->UseOnPickup)
    {
        item->Use(this, this, nullptr);
        PlaySound(item->UseSoundName, 100.0f, 1.0f);
        delete item;
        return true;
    }
    if (!inventory)
        return false;
    if (!CanTakeItemIntoGroup(item, G::Bag1))
    {
        SendMsg(IsEntryOfType(item, "QuestItem") ? "$$AlreadyHaveAllWeNeed$$" : "$$NoRoomInInventory$$",
                kRefusal);
        return false;
    }
    InventoryGroup* first = inventory->GetGroup(G::Bag1);
    // Stacks in Bag1 are tried first and the following groups only if that fails. Once merged, the
    // item's count lives on in the other stack, so the object itself is deleted.
    if ((first && first->MergeIntoStacks(item)) || inventory->MergeIntoFollowingGroups(item, G::Bag1))
    {
        delete item;
        PublishStats();
        return true;
    }
    if (inventory->AddToGroup(item, G::Bag1, 0, 0, false) != 0)
    {
        SendMsg(IsEntryOfType(item, "QuestItem") ? "$$AlreadyHaveAllWeNeed$$" : "$$NoRoomInInventory$$", kRefusal);
        return false;
    }
    // The wished place is only a second step: the item is already stored in the bags and is moved
    // from there with all of MoveItem's checks. If that move is refused, it stays in the bags and
    // the call still succeeds. A negative group or slot means no wish.
    if (wantedGroup >= 0 && wantedGroup <= 36 && wantedSlot >= 0)
    {
        const auto [group, slot] = inventory->FindItem(item);
        if (slot >= 0 && (group != wantedGroup || slot != wantedSlot))
            MoveItem(group, slot, wantedGroup, wantedSlot);
    }
    OnFoundUniqueItem(item);
    PublishStats();
    return true;
}

// Takes a single piece off a stack: 5 become 4 and 1. A stack of one is left alone, and so is a
// vendor's stock.
void Player::SplitItem(int slot, int group)
{
    if (!inventory || IsReadOnlyGroup(group) || (group == G::Loot && IsVendor(GetInteractionTarget())))
        return;
    auto* item = ItemCast<Item>(inventory->GetItem(group, slot));
    if (!item || item->MaxStack <= 1 || item->StackCount <= 1)
        return;
    auto* part = new Item;
    part->SetEntry(item->GetEntry());
    part->RollInstanceValues();
    part->Identified = item->Identified;
    part->StackCount = 1;
    // The source stack is reduced only after the new piece has found a place, so a full inventory
    // changes nothing and the total stays the same.
    if (inventory->AddToGroup(part, G::Bag1, 0, 0, false) != 0)
    {
        delete part;
        return;
    }
    --item->StackCount;
}

bool Player::PlaceIntoSlots(Item* item, int first, int count)
{
    // Main's own placement rule is the bag holders' (its first slots): the powerup and key slots are
    // filled by their range alone.
    InventoryGroup* main = inventory ? inventory->GetGroup(G::Main) : nullptr;
    // The range is cut to the slots that Main really has. First 10 and count 4 try slots 10 to 13;
    // first -1 and count 4 try 0 to 2, as the end is reckoned from the uncut start. On false the
    // item still belongs to the caller.
    for (int slot = std::max(first, 0); main && slot < first + count && slot < main->GetSlotCount(); ++slot)
        if (!main->GetItem(slot))
        {
            inventory->SetItem(G::Main, slot, item, false, false);
            return true;
        }
    return false;
}

void Player::PickUpMoney(int amount)
{
    GiveMoneyCapped(amount);
    // The statistic and the text at the client both use the full amount, whatever GiveMoneyCapped
    // credits of it.
    funStats[CharacterFunStat::GoldFound] += amount;
    // The inner format builds a text prefix: '^', 'f' and 6 give "^f006". For entity 7 and an
    // amount of 25 the command reads: dmg 7 "^f006+25$$CreditsPickup$$".
    SendCommandToClient(FormatString("dmg %d \"%s+%s$$CreditsPickup$$\"", entityId,
                                     FormatString("%c%c%03d", '^', 'f', 6).c_str(), FormatString("%d", amount).c_str()));
}

// A find that hides a monster: an unidentified item below the set rarity may call up the creature it
// names instead of being picked up; the item is gone with its ground object.
bool Player::AmbushFromPickup(ItemGround* ground, Item* item)
{
    const float chance = item->Rarity >= ItemRarity::Set || item->Identified ? 0.0f : item->MonsterSpawnChance;
    // The roll comes last in the condition, so a random number is drawn only for an item that can
    // really cause an ambush.
    if (chance <= 0.0f || item->MonsterSpawnArchetype.empty() || !g_random || !g_spawnSystem ||
        !(g_random->Float(0) < chance))
        return false;
    const int level = g_world ? g_world->GetLevelMonsterLevel(ground->position.cell) : 1;
    Actor* monster = g_spawnSystem->SpawnMonsterByName(ground->position, item->MonsterSpawnArchetype, level,
                                                       kAmbushMinRarity, kAmbushMaxRarity, nullptr);
    // If no monster appeared, the ground object is untouched and PickUp goes on as with an
    // ordinary item.
    if (!monster)
        return false;
    // g_game is used unguarded from here on because PickUp has already tested it; another caller
    // would have to do the same. The message reads the item's name, so it must be sent before the
    // ground object is deleted.
    if (!(g_gameData && g_gameData->SendOnlyChatMessages))
        g_game->SendMsgToPlayer(LIFESTONE_TEXT_KEY("MonsterSpawnAnnounce", "%s %s",
                                                   item->GetDisplayName(false, true).c_str(),
                                                   g_game->GetSentientDisplayName(monster, true, false, false).c_str()),
                                kAnnouncement, this, false);
    g_game->DeleteEntity(ground, true);
    return true;
}

// Sorts the find by kind and then removes the ground object at the end. Each early return either
// leaves the object lying there for another try or follows a step that has already dealt with it.
// A ground object without an item matches no kind and is simply removed.
void Player::PickUp(int entityId)
{
    if (IsDead() || !g_game || entityId < 0 || entityId >= Game::kEntitySlots)
        return;
    auto* ground = dynamic_cast<ItemGround*>(g_game->GetEntity(entityId));
    if (!ground || !ItemGround::IsSettled(ground))
        return;
    Item* item = ground->item;
    // This comes before the ambush test, which spares identified items, so a player with this flag
    // is never ambushed by a find.
    if (item && (flags & kFlagIdentifiesPickups))
        item->Identified = true;
    if (item && AmbushFromPickup(ground, item))
        return;
    if (item && item->UseOnPickup)
    {
        // UseOnPickup releases the item and deletes the ground object itself, so the code below
        // must not run after it.
        UseOnPickup(this, item, ground);
        return;
    }
    // Read now because a stacked item is deleted before the end of the method, where the choice is
    // needed.
    const bool fade = item && item->FadeOnPickup;
    if (IsEntryOfType(item, "Money"))
        PickUpMoney(item->StackCount);
    else if (IsClassItemOnGround(ground))
        ReduceXpDebt(item->StackCount); // a soul stone pays off experience debt
    else if (IsEntryOfType(item, "QuestItem"))
    {
        if (!g_game->OnQuestItemPickedUp(this, item))
        {
            ItemGround::PlayFallAnimation(ground);
            SendMsg("$$AlreadyHaveAllWeNeed$$", kRefusal);
            return;
        }
    }
    else if (item)
    {
        // Three ways to store the item, with one result code. A powerup joins a stack in Main or
        // takes a free powerup slot, a key takes a free key slot, and anything else goes to the
        // bags. Powerups and keys without room are refused rather than put into the bags, as long
        // as the rules give them slots of their own.
        const GameData* rules = g_gameData;
        int result = kGiveRefused;
        if (item->IsUseFromInventory() && rules && rules->InventoryNumPowerups > 0)
        {
            InventoryGroup* main = inventory ? inventory->GetGroup(G::Main) : nullptr;
            if (main && main->MergeIntoStacks(item))
                result = kGiveStacked;
            else if (PlaceIntoSlots(item, rules->InventoryPowerupsStart, rules->InventoryNumPowerups))
                result = 0;
        }
        else if (item->HasKeyNames() && rules && rules->InventoryNumKeys > 0)
            result = PlaceIntoSlots(item, rules->InventoryKeysStart, rules->InventoryNumKeys) ? 0 : kGiveRefused;
        else
        {
            result = GiveItem(item, G::Bag1, false);
            // A result of 1 from GiveItem is treated as a refusal too, so the item then stays on
            // the ground.
            if (result == kGiveRefused || result == 1)
                result = kGiveRefused;
        }
        if (result == kGiveRefused)
        {
            ItemGround::PlayFallAnimation(ground);
            SendMsg("$$NoRoomInInventory$$", kRefusal);
            return;
        }
        // The item must be detached before the ground object is deleted below, or it would go with
        // it. Clearing its back pointer keeps it from referring to an object that no longer
        // exists.
        ground->ReleaseItem(item);
        item->ground = nullptr;
        // In a shared world a found key opens the door for everybody.
        if (item->HasKeyNames() && rules && rules->ShouldShareKeys)
            g_game->GiveKeyToOtherPlayers(this, item);
        // A stacked item is now surplus, since another stack has its count. It may be deleted only
        // here, after its key names were read and the key was shared with the others.
        if (result == kGiveStacked)
            delete item;
        else
        {
            if (!item->IsMagic())
                item->Identified = true;
            Item::SendObtainedMessage(item, this, false);
        }
        PublishStats();
    }
    // A fading object stays for two more seconds before it is deleted; any other is removed at
    // once.
    if (fade)
    {
        ground->fading = true;
        ground->ScheduleDelete(2.0f);
    }
    else
        g_game->DeleteEntity(ground, true);
}

bool Player::IsItemTimerReady(int kind) const
{
    // A kind of None or outside the table counts as ready, so items without a timer are never held
    // back. The test also keeps the index below within the array.
    if (kind <= ItemTimer::None || kind >= kItemTimerCount)
        return true;
    const RandomTimer& timer = itemTimers[std::size_t(kind)];
    return !(timer.armed && timer.remaining > 0.0f);
}

void Player::StartItemTimer(int timerKind, float seconds)
{
    if (timerKind <= ItemTimer::None || timerKind >= kItemTimerCount)
        return;
    // Potion time is handled before the seconds are stored and sent, so the server's timer and the
    // client's display start from the same value.
    if (timerKind == ItemTimer::HealthPotion || timerKind == ItemTimer::ManaPotion)
        ApplyValueModifiers(DynamicCharacterStat::PotionTime, nullptr, nullptr, seconds);
    RandomTimer& timer = itemTimers[std::size_t(timerKind)];
    // A running timer is replaced, not extended: with 3 seconds left, a start with 10 leaves 10.
    timer.duration = seconds;
    timer.remaining = seconds;
    timer.armed = true;
    SendCommandToClient(FormatString("itemTimer %d %.1f", timerKind, double(seconds)));
}

void Player::OnItemAdded(int group, int slot, ItemBase* item, bool install)
{
    Sentient::OnItemAdded(group, slot, item, install);
    auto* serverItem = ItemCast<Item>(item);
    if (!serverItem)
        return;
    // The house's guards, doors and relics take their posts with the covenant's home objects.
    if (group == G::Equipment && install)
        serverItem->StartInstall(this, group, slot, true);
    // The client is told only when the item's skill has a reuse time; 0 sends nothing.
    const float reuse = serverItem->GetUseSkillReuseTime();
    if (reuse != 0.0f)
        SendCommandToClient(FormatString("itemReuseTime %d %d %.1f", group, slot, double(reuse)));
}

void Player::OnCantEquipTwoHandedAndShield(ItemBase* item, ItemBase* displaced, bool moved)
{
    Sentient::OnCantEquipTwoHandedAndShield(item, displaced, moved);
    // When the displaced item could not be moved elsewhere, it is looked up in the inventory and
    // dropped. A negative slot means it is not held there, and nothing is dropped. The message
    // goes out in each case.
    if (!moved && displaced && inventory)
    {
        const auto [group, slot] = inventory->FindItem(displaced);
        if (slot >= 0)
            DropItem(slot, group, nullptr);
    }
    SendMsg("$$CantEquip2HandedWeaponAndShield$$", kRefusal);
}

bool Player::CanReach(const Entity* entity) const
{
    // A negative cell on either side means there is no place to measure from, so the answer is no.
    // A distance of exactly kRequestReach is already too far.
    if (!entity || entity->position.cell < 0 || position.cell < 0)
        return false;
    const float distance = EntityBase::DistanceTo(this, entity, true);
    return distance < kRequestReach;
}

bool Player::IsClassItemOnGround(const ItemGround* ground)
{
    const Item* item = ground ? ground->item : nullptr;
    return item && item->BoundEntry && g_database &&
           DatabaseEntry::GetTypeId(item->BoundEntry) == g_database->TypeIndex("Class");
}

void Player::PickUpMoneyNearby()
{
    // Money is collected by itself only for a player alone; with a second active player each has
    // to pick it up.
    if (!g_game || !g_gameData || g_game->GetNumActivePlayers() > 1)
        return;
    std::vector<Entity*> near;
    // The list is filled completely before the loop, as PickUp removes ground objects from the
    // game while the loop runs.
    g_game->QueryEntitiesInRadius(position, g_gameData->NextToDistanceForItems + radius, false, false, near);
    for (Entity* entity : near)
    {
        auto* ground = dynamic_cast<ItemGround*>(entity);
        if (!ground || !IsEntryOfType(ground->item, "Money") || !ItemGround::IsSettled(ground))
            continue;
        PlaySound("Sounds/Items/money.snd", 200.0f, 1.0f);
        // Passing the id sends the money through all of PickUp's checks again, so it is handled
        // just like a requested pick-up.
        PickUp(ground->entityId);
    }
}

void Player::PublishStats()
{
    // Stats are worked out first, so that whatever OnInventoryChanged does finds them up to date.
    RecalculateStats(false);
    OnInventoryChanged();
}
