// Services over everything the player carries: identifying all its items and repairing all its gear
// and its own structure, paid to the vendor it talks to (or free when the game grants them).
#include "server/player/Player.h"

#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/MonsterArchetype.h"
#include "server/Game.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Vendor.h"
#include "server/entities/Inventory.h"
#include "server/entities/Item.h"

#include <cmath>

namespace G = InventoryGroupIndex;

namespace
{
constexpr int kRefusal = 5;
constexpr float kRepairSoundRange = 100.0f;
constexpr const char* kRepairSound = "Sounds/Items/itemRepair.ogg";
// Serves as an exclusive loop bound in IdentifyAll, so it relies on these groups having
// consecutive indices that start at 0.
constexpr int kCarriedGroups = G::Bag4 + 1; // Main, Equipment and Bag1 to Bag4

// Null covers three cases alike: no vendor is serving the player, the vendor has no archetype, or
// the archetype cannot repair. Callers take null to mean that no paid service is available here.
Vendor* Smith(const Player* player)
{
    Vendor* vendor = player->GetServingVendor();
    return vendor && vendor->archetype && vendor->archetype->CanRepairItems ? vendor : nullptr;
}

// A Normal item counts only when NeedToIdentify is set, while any other rarity counts by itself.
// An empty slot gives false, so callers can pass it unchecked.
bool NeedsIdentifying(const ItemBase* item)
{
    return item && !item->Identified && !item->AlwaysIdentified &&
           (item->NeedToIdentify || item->Rarity != ItemRarity::Normal);
}

// Fractions round up in the vendor's favour: a cost of 7 at a factor of 1.5 is 10.5 and becomes
// 11. Without a vendor the cost passes through unchanged.
int WithRepairRate(int cost, const Vendor* vendor)
{
    return vendor ? int(std::ceil(double(cost) * double(vendor->GetRepairPriceFactor()))) : cost;
}
} // namespace

void Player::IdentifyAll(bool free)
{
    if (!inventory || !g_gameData)
        return;
    Vendor* vendor = dynamic_cast<Vendor*>(GetInteractionTarget());
    // With a vendor only hostility matters; without one the player must stand at a crafting
    // station. A free call skips both conditions.
    if (!free && (vendor ? IsEnemyOf(vendor) : !IsAtCraftingStation()))
        return;
    int cost = free ? 0 : g_gameData->GetInventoryIdentifyCost(inventory);
    // The multiplier depends on the quartermasters of the player's own covenant, not the vendor's.
    // It also rounds up, so 10 at 0.75 costs 8, and a free call stays at 0.
    if (const Covenant* covenant = GetCovenant())
        cost = int(std::ceil(double(cost) * double(g_gameData->GetIdentifyCostMult(covenant->CountQuartermasters()))));
    if (GetStat(CharacterStat::Money) < cost)
    {
        SendMsg("$$DontHaveEnoughMoneyToIdentifyEverything$$", kRefusal);
        return;
    }
    // Payment comes after the last refusal and before the first item changes. The vendor is null
    // at a crafting station.
    Charge(cost, vendor);
    for (int g = 0; g < kCarriedGroups; ++g)
    {
        const InventoryGroup* group = inventory->GetGroup(g);
        if (!group || group->borrowed)
            continue;
        for (int slot = 0; slot < group->GetSlotCount(); ++slot)
            if (ItemBase* item = group->GetItem(slot); NeedsIdentifying(item))
            {
                // The flag is set before the call, which runs for every item identified here
                // whatever its rarity.
                item->Identified = true;
                OnFoundUniqueItem(item);
            }
    }
    PublishStats();
}

int Player::GetStructureRepairCost() const
{
    return g_gameData ? g_gameData->GetPointsValue(float(GetMaxHealth()), float(GetHealth())) : 0;
}

void Player::RepairAll(bool free)
{
    if (!inventory)
        return;
    Vendor* vendor = Smith(this);
    if (!free && !vendor)
        return;
    if (vendor && !free && IsNearHostile())
    {
        SendMsg("$$RepairNotSafe$$", kRefusal);
        return;
    }
    // Broken gear stays broken in the hard modes, and is not charged for.
    const bool keepBroken = IsHardcoreMode() || IsSemiHardcore();
    // The pricing loop and the mending loop share this test, so gear left broken is neither
    // charged nor repaired.
    const auto mendable = [keepBroken](const ItemBase* item) { return item && !(keepBroken && item->IsBroken()); };
    int cost = 0;
    if (!free)
    {
        for (int slot = 0; slot < InventoryBase::kEquipmentSlots; ++slot)
            if (const ItemBase* item = inventory->GetItem(G::Equipment, slot); mendable(item))
                cost += item->GetRepairCost();
        cost += GetStructureRepairCost();
        // A paid call with nothing to mend ends here, without a charge or a sound. Free calls
        // never reach this test.
        if (cost <= 0)
            return;
        // The rate applies once to the whole sum, so rounding up happens once: two items at 3 each
        // and a factor of 1.5 cost 9, not 5 plus 5.
        cost = WithRepairRate(cost, vendor);
    }
    if (GetStat(CharacterStat::Money) < cost)
    {
        SendMsg("$$DontHaveEnoughMoneyToRepairEverything$$", kRefusal);
        return;
    }
    Charge(cost, vendor);
    for (int slot = 0; slot < InventoryBase::kEquipmentSlots; ++slot)
        if (auto* item = ItemCast<Item>(inventory->GetItem(G::Equipment, slot)); mendable(item))
            Item::UpdateMaxDurability(item, this);
    // The structure's cost is already in the total, so this call must be free. It is silent
    // because the sound follows below.
    RepairStructure(true, true);
    PlaySound(kRepairSound, kRepairSoundRange, 1.0f);
    PublishStats();
}

void Player::RepairStructure(bool free, bool silent)
{
    Vendor* vendor = Smith(this);
    if (!free && !vendor)
        return;
    if (IsNearHostile())
    {
        SendMsg("$$RepairNotSafe$$", kRefusal);
        return;
    }
    int cost = 0;
    if (!free)
    {
        cost = GetStructureRepairCost();
        if (cost <= 0)
            return;
        cost = WithRepairRate(cost, vendor);
    }
    if (GetStat(CharacterStat::Money) < cost)
    {
        SendMsg("$$DontHaveEnoughMoneyToRepairStructure$$", kRefusal);
        return;
    }
    Charge(cost, vendor);
    SetHealth(GetMaxHealth());
    if (!silent)
        PlaySound(kRepairSound, kRepairSoundRange, 1.0f);
    PublishStats();
}

// The vendor's covenant takes orders for new stock; the money goes to the vendor.
void Player::OrderStock(bool goods)
{
    Vendor* vendor = Smith(this);
    const Covenant* covenant = vendor ? vendor->GetCovenant() : nullptr;
    // A covenant can only come from a non-null vendor, so passing this line also makes the vendor
    // calls below valid.
    if (!covenant || !(goods ? covenant->CanOrderNewGoodsItem() : covenant->CanOrderNewItem()) || !g_gameData)
        return;
    // The price follows the vendor's effective level, not the player's.
    const int level = vendor->GetEffectiveLevel();
    const int cost = goods ? g_gameData->GetOrderNewGoodsItemCost(level) : g_gameData->GetOrderNewItemCost(level);
    if (GetStat(CharacterStat::Money) < cost)
    {
        SendMsg(goods ? "$$CantAffordOrderNewGoodsItem$$" : "$$CantAffordOrderNewItem$$", kRefusal);
        return;
    }
    Charge(cost, vendor);
    if (goods)
        vendor->OrderNewGoodsItem();
    else
        vendor->OrderNewItem();
    PlaySound("Sounds/Items/money.wav", kRepairSoundRange, 1.0f);
    PublishStats();
}
