// What the player does with an item place by mouse: picking the item up, carrying it, putting it on
// another place, buying, selling, gambling, dropping it into the world, giving it to a companion and
// using it. The slot checks what it can and shows a refusal; otherwise it asks the server, and the
// inventory changes when the server's next record arrives.
#include "ui/widgets/UIItemSlot.h"

#include "core/EnumNames.h"
#include "core/InputSystem.h"
#include "core/Strings.h"
#include "gamedata/EntityBase.h"
#include "gamedata/GameData.h"
#include "gamedata/InventoryBase.h"
#include "gamedata/ItemBase.h"
#include "ui/UIEnums.h"
#include "ui/UIGameView.h"
#include "ui/UIMenu.h"
#include "ui/UISystem.h"

#include <cmath>

namespace
{
constexpr int kLeftButton = 0;
constexpr int kRightButton = 1;
// One past the last inventory group: the server chooses the place of a bought item.
constexpr int kAnyGroup = 37;
// Passed together with kAnyGroup by UseFromClick, which has no target place to name.
constexpr int kAnyIndex = -1;
constexpr int kCovenantCrystalsStat = 10;
constexpr int kMoneyStat = 118;

bool ShiftHeld()
{
    return g_inputSystem &&
           (g_inputSystem->IsKeyPressed(kKeyLeftShift) || g_inputSystem->IsKeyPressed(kKeyRightShift));
}

// A boarding item or one flagged "NoDrop".
bool IsBound(const ItemBase* item)
{
    return item && item->IsUndroppable();
}

// An item that must stay in the carried groups (Main, Equipment, Bag1 to Bag4).
bool MustStay(const ItemBase* item, int destinationGroup)
{
    // Without a local player the answer is the strict one, so no item may leave.
    if (!GetUIGameView().HasLocalPlayer())
        return true;
    // The range test needs the groups from Main to Bag4 to be adjacent in the enumeration.
    return IsBound(item) &&
           !(destinationGroup >= InventoryGroupIndex::Main && destinationGroup <= InventoryGroupIndex::Bag4);
}

std::string OnlyHoldText(int slotType)
{
    return FormatString("$$SlotCanOnlyHold$$ $$%sOnlyHold$$!",
                        EnumToName(slotType, kItemSlotTypeNames).c_str());
}

// The bag group a place of group 0 or 15 opens, whatever its slot type; -1 for other groups.
int OwnBagGroup(int group, int index)
{
    if (group == InventoryGroupIndex::Main)
        return index + 2;
    if (group == InventoryGroupIndex::Loot)
        return index + 16;
    return -1;
}

bool NotIntoOwnBag(const UIItemSlot& a, const UIItemSlot& b)
{
    // False only when b lies in the group that a's place opens. A bag in main place 0 opens group
    // 2, so every place of group 2 is refused as its target.
    const int bag = OwnBagGroup(a.group, a.index);
    return bag < 0 || b.group != bag;
}

// The item mode that takes a left press, in the order they are tested; false when none is on.
bool ItemModeRequest(const UIItemModes& m, UIItemRequest& request)
{
    // If several modes are on, the first in this table wins.
    const std::pair<bool, UIItemRequest> modes[] = {
        {m.repair, UIItemRequest::Repair},
        {m.salvage, UIItemRequest::Salvage},
        {m.craft, UIItemRequest::Craft},
        {m.payCrew, UIItemRequest::PayCrew},
        {m.reducePowerLoad, UIItemRequest::ReducePowerLoad},
        {m.enhance, UIItemRequest::Enhance},
        {m.increaseDurability, UIItemRequest::IncreaseDurability},
        {m.customOrder, UIItemRequest::CustomOrder},
    };
    for (const auto& [on, kind] : modes)
        if (on)
        {
            request = kind;
            return true;
        }
    return false;
}

bool EitherButtonUses()
{
    return g_gameData && g_gameData->EitherButtonToUseItem;
}
} // namespace

int UIItemSlot::BagGroup() const
{
    const int bag = InventoryBase::BagGroupOfHolderSlot(group, index);
    // Translates the inventory table's own marker for no group into the -1 used throughout this
    // class.
    return bag == InventoryBase::kNoGroup ? -1 : bag;
}

bool UIItemSlot::HasItemsInBag() const
{
    if (itemSlotType != ItemSlotType::Bag || !GetUIGameView().HasLocalPlayer())
        return false;
    const int bag = OwnBagGroup(group, index);
    return bag >= 0 && GetUIGameView().CountInventoryItems(bag) > 0;
}

bool UIItemSlot::MayTake() const
{
    const UIGameView& view = GetUIGameView();
    // A bag has to be empty before it can be picked up; this applies to every group.
    if (!view.HasLocalPlayer() || HasItemsInBag())
        return false;
    if (group != InventoryGroupIndex::Loot)
        return true;
    // Loot places are open only when dealing with a vendor, a guard vendor, a stash or the
    // player's own covenant. Others lead to the refusals in LeftPress.
    return view.HasInteractionEntity() && (view.InteractionIsVendor() || view.InteractionIsGuardVendor() ||
                                           view.InteractionIsStash() || view.InteractionIsOwnCovenant());
}

bool UIItemSlot::BagAccepts(const UIItemSlot* carried) const
{
    const UIGameView& view = GetUIGameView();
    if (itemSlotType != ItemSlotType::Bag || !carried || !view.HasLocalPlayer())
        return false;
    const int bag = OwnBagGroup(group, index);
    if (bag < 0)
        return false;
    // A full bag still accepts an item that already lies in it: with 8 of 8 places taken, carrying
    // one from that same bag needs no further place.
    return view.CountInventoryItems(bag) < view.GetInventoryGroupSize(bag) || carried->group == bag;
}

bool UIItemSlot::MayPlace(const ItemBase* item) const
{
    const UIGameView& view = GetUIGameView();
    if (!view.HasLocalPlayer())
        return false;
    // A loot place of an NPC is the NPC's own equipment.
    const bool npcOwned = group == InventoryGroupIndex::Loot && view.InteractionIsNpc();
    EntityBase* owner = npcOwned ? view.GetInteractionEntity() : view.GetPlayerEntity();
    if (npcOwned && !owner)
        return false;
    // No item fits anywhere, so a move onto an empty place is decided by the carried item alone
    // when PutCarriedHere asks in both directions.
    return !item || item->CanBePlacedInSlot(owner, index, itemSlotType, group, view.GetInteractionEntity());
}

void UIItemSlot::OnClicked(int button, bool down, int x, int y)
{
    UISlotBase::OnClicked(button, down, x, y);
    if (!down || !g_uiSystem)
        return;
    // With the either-button setting on, a left press ends here too and does not reach LeftPress,
    // so it neither picks up nor puts down.
    if (button == kRightButton || (button == kLeftButton && EitherButtonUses()))
    {
        UseFromClick();
        return;
    }
    if (button == kLeftButton)
        LeftPress();
}

void UIItemSlot::UseFromClick()
{
    if (vendorSlot)
    {
        BuyItem(this, kAnyGroup, kAnyIndex);
        return;
    }
    if (itemSlotType == ItemSlotType::Bag)
    {
        // A press on a bag place toggles a menu and returns in every case, so the bag itself is
        // not passed to Use.
        if (group == InventoryGroupIndex::Main)
            g_uiSystem->ExecuteCommand(FormatString("pushPopMenu bag%d", index));
        else if (group == InventoryGroupIndex::Loot || group == InventoryGroupIndex::Stash)
            g_uiSystem->ExecuteCommand(FormatString("pushPopMenu stashBag%d", index));
        return;
    }
    Use(false);
}

// The checks run from the most specific to the general: item modes, concealed gambles, splitting,
// then permission. Only after those does heldWidget decide between picking up and putting down.
void UIItemSlot::LeftPress()
{
    UIGameView& view = GetUIGameView();
    ItemBase* item = GetItem();
    // Has a value only after ItemModeRequest returns true; it must not be read otherwise.
    UIItemRequest request;
    if (ItemModeRequest(view.GetItemModes(), request))
    {
        // Paying the crew lasts for one press, even on an empty place. The other modes are not
        // ended here.
        if (request == UIItemRequest::PayCrew)
            view.EndPayCrewMode();
        if (item)
            view.RequestItem(request, item, group, index, false);
        return; // a mode never picks anything up
    }
    if (item && IsGambleView() && vendorSlot && !item->ModifiersAllowed)
        return;
    if (ShiftHeld() && !vendorSlot)
    {
        view.SendRequest(FormatString("splitItem %d %d", group, index));
        return;
    }
    if (!canMove)
        return;
    auto* carried = dynamic_cast<UIItemSlot*>(g_uiSystem->heldWidget);
    // Both must refuse. A bag with contents fails MayTake but can still receive a carried item,
    // which BagAccepts allows as long as there is room.
    if (!MayTake() && !BagAccepts(carried))
    {
        // The first matching reason is shown, so the order matters: someone else's goods, then a
        // full bag while carrying, then a filled bag the player tried to lift.
        if (group == InventoryGroupIndex::Loot && view.HasInteractionEntity() &&
            !view.InteractionIsVendor() && !view.InteractionIsGuardVendor() && !view.InteractionIsStash() &&
            !view.InteractionIsOwnCovenant())
            view.ShowNotice("$$CantTouchOtherCovenantItems$$");
        else if (carried && carried->GetItem())
            view.ShowNotice("$$BagIsFull$$");
        else if (itemSlotType == ItemSlotType::Bag)
            view.ShowNotice("$$CantPickupBagsWithItems$$");
        else
            view.ShowNotice("$$CantTakeThisItem$$");
        return;
    }
    if (carried && !carried->GetItem())
        carried = nullptr; // its item went while it was held
    if (!carried)
    {
        if (onlyDrop || !item)
            return;
        // Picking up only records the widget. Nothing is sent and the item stays in its inventory
        // place until it is put somewhere.
        g_uiSystem->heldWidget = this;
        view.PlayGameSound(UIGameSound::ItemPickup);
        return;
    }
    ItemBase* carriedItem = carried->GetItem();
    PutCarriedHere(*carried);
    // The carry ends whether PutCarriedHere sent a request or only showed a refusal; the player
    // has to pick the item up again for another try.
    g_uiSystem->heldWidget = nullptr;
    view.PlayItemDropSound(carriedItem);
}

void UIItemSlot::PutCarriedHere(UIItemSlot& carried)
{
    UIGameView& view = GetUIGameView();
    // A trade is recognised by exactly one of the two slots being a vendor's. If both or neither
    // are, the rules for ordinary moves below apply.
    if (vendorSlot && !carried.vendorSlot)
    {
        SellItem(&carried, group, index);
        return;
    }
    if (carried.vendorSlot && !vendorSlot)
    {
        BuyItem(&carried, group, index);
        return;
    }
    ItemBase* carriedItem = carried.GetItem();
    ItemBase* item = GetItem();
    // Putting an item on an occupied place swaps the two, so each must be allowed in the other's
    // place.
    if (MayPlace(carriedItem) && carried.MayPlace(item))
    {
        // Checked both ways because of the swap: a bag must not go into its own contents, nor may
        // something from inside it change places with the bag.
        if (!NotIntoOwnBag(carried, *this) || !NotIntoOwnBag(*this, carried))
            view.ShowNotice("$$CantMoveItemHere$$"); // a bag into itself
        else if ((item && MustStay(item, carried.group)) || (carriedItem && MustStay(carriedItem, group)))
            view.ShowNotice("$$ItemMustStayInInventory$$");
        else
            view.SendRequest(
                FormatString("moveItem %d %d %d %d", carried.group, carried.index, group, index));
        return;
    }
    // Reached when a swap is not possible. An item made for sockets may still be put onto another
    // item, and the request is the same as for a move.
    if (item && carriedItem && carriedItem->FitsIntoSocket)
    {
        view.SendRequest(FormatString("moveItem %d %d %d %d", carried.group, carried.index, group, index));
        return;
    }
    // Only selects the explanation; no request follows. The slot type is named first, then missing
    // identification, then an engaged skill, and if none applies nothing is shown.
    if (carriedItem && !carriedItem->FitsSlotType(itemSlotType))
        view.ShowNotice(OnlyHoldText(itemSlotType));
    else if (item && !item->FitsSlotType(carried.itemSlotType))
        view.ShowNotice(OnlyHoldText(carried.itemSlotType));
    else if ((group == InventoryGroupIndex::Equipment && carriedItem && !carriedItem->IsIdentified()) ||
             (carried.group == InventoryGroupIndex::Equipment && item && !item->IsIdentified()))
        view.ShowNotice("$$CantInstallUnidentifiedItem$$");
    else if ((carriedItem && carriedItem->IsSkillEngaged()) || (item && item->IsSkillEngaged()))
        view.ShowNotice("$$CantMoveBoardingItem$$");
}

// The result tells the caller whether to repeat while the button is held, not whether the use
// succeeded. It is therefore true for weapons only.
bool UIItemSlot::Use(bool repeat)
{
    ItemBase* item = GetItem();
    if (!item)
        return false;
    UIGameView& view = GetUIGameView();
    if (item->ItemType == ItemType::Tome)
    {
        // A vendor's tome cannot be read before it is bought.
        if (group == InventoryGroupIndex::Loot && view.HasInteractionEntity() && view.InteractionIsVendor())
            return false;
        if (g_uiSystem)
            g_uiSystem->ShowHistory(item->TextFile, "Story");
        return RepeatsWhileHeld();
    }
    // Throwing and filling only start a mode here; no use request is sent from this press.
    if (item->CanBeThrown)
    {
        view.StartThrowMode(group, index);
        return RepeatsWhileHeld();
    }
    if (item->CanBeFilled)
    {
        view.StartFillMode(group, index);
        return RepeatsWhileHeld();
    }
    // If the item is not ready, no request goes out but the repeat answer below still applies, so
    // a held weapon tries again once its timer has run out.
    if (item->CanBeActivated(view.GetItemTimerRemaining(item)))
    {
        // The drop sound belongs to putting an item on, so it is left out for items used from loot
        // or a container.
        const bool storedElsewhere = group == InventoryGroupIndex::Loot || item->IsInContainerGroup();
        if (!storedElsewhere && !item->IsMagic() && item->EquipsWhenUsed())
            view.PlayItemDropSound(item);
        if (!view.RequestItem(UIItemRequest::Use, item, group, index, repeat))
            return false;
    }
    return RepeatsWhileHeld();
}

void UIItemSlot::OnDropOutside()
{
    ItemBase* item = GetItem();
    if (!item)
        return; // nothing to drop: the hold stays
    // Ended before anything is tried, so the carry is over even if the item turns out to be
    // undroppable. DropOnto, in contrast, keeps it after a failure.
    if (g_uiSystem && g_uiSystem->heldWidget == this)
        g_uiSystem->heldWidget = nullptr;
    // There may be no entity under the mouse; ForceUseOn returns false for null, and the item then
    // goes on to the ordinary drop.
    if (ForceUseOn(GetUIGameView().GetEntityUnderMouse()))
        return;
    if (IsBound(item))
        GetUIGameView().ShowNotice("$$CantDropItem$$");
    else
        DropItem(this);
}

bool UIItemSlot::DropOnto(UIWidget* target)
{
    if (!target || target->entityType != UIEntity::PartyMember)
        return false;
    if (!ForceUseOn(GetUIGameView().GetWidgetEntity(target->entityType, target->entityIndex)))
        return false;
    if (g_uiSystem && g_uiSystem->heldWidget == this)
        g_uiSystem->heldWidget = nullptr;
    return true;
}

// True means that the request was sent, not that the server accepted it. The callers rely on false
// for every unsuitable case, including an empty slot or a missing entity.
bool UIItemSlot::ForceUseOn(EntityBase* entity)
{
    ItemBase* item = GetItem();
    UIGameView& view = GetUIGameView();
    if (!item || !item->CanForceUse || !entity || !view.IsFriendlyToPlayer(entity))
        return false;
    view.SendRequest(FormatString("forceUse %d %d %d", entity->entityId, group, index));
    return true;
}

void UIItemSlot::DropItem(UIItemSlot* slot)
{
    if (slot)
        GetUIGameView().SendRequest(FormatString("dropItem %d %d", slot->group, slot->index));
}

bool UIItemSlot::CanAfford(const UIItemSlot* slot)
{
    const UIGameView& view = GetUIGameView();
    ItemBase* item = slot ? slot->GetItem() : nullptr;
    if (!item || !view.HasLocalPlayer())
        return false;
    double price = 0.0;
    if (slot->IsGambleView())
        price = item->GetGamblePrice();
    else
    {
        const int value = item->GetValue(false);
        const double factor =
            slot->repurchaseSlot && g_gameData ? g_gameData->GetSellPercent(float(value)) : 1.0;
        // Rounded down after the factor is applied: a value of 15 at 0.5 costs 7, so 7 coins are
        // enough.
        price = std::floor(double(value) * factor);
    }
    int amount = 0;
    if (item->BuyWithCrystals)
    {
        // If the covenant's stat cannot be read, the item counts as not affordable.
        if (!view.GetPlayerCovenantStat(kCovenantCrystalsStat, amount))
            return false;
    }
    else
        amount = view.GetStatValue(UIEntity::PlayerClient, 0, StatType::Normal, kMoneyStat);
    return double(amount) >= price;
}

void UIItemSlot::BuyItem(UIItemSlot* slot, int toGroup, int toIndex)
{
    if (!slot || !slot->vendorSlot)
        return;
    UIGameView& view = GetUIGameView();
    ItemBase* item = slot->GetItem();
    // A concealed gamble cannot be bought by any route, since both the right press and a carried
    // item end up here.
    if (item && slot->IsGambleView() && !item->ModifiersAllowed)
        return;
    // The mode changes only the command's name. A right press on place 4 of group 15 sends
    // "buyItem 15 4 37 -1", and the server picks the destination. CanAfford is also false for an
    // empty place, hence the separate item test before the notice.
    if (CanAfford(slot))
        view.SendRequest(
            FormatString(view.GetItemModes().gambling ? "gambleItem %d %d %d %d" : "buyItem %d %d %d %d",
                         slot->group, slot->index, toGroup, toIndex));
    else if (item)
        view.ShowNotice("$$CantAffordItem$$");
}

// Conditions that make a sale meaningless return silently; only the refusals about the item itself
// show a notice.
void UIItemSlot::SellItem(UIItemSlot* slot, int toGroup, int toIndex)
{
    UIGameView& view = GetUIGameView();
    ItemBase* item = slot ? slot->GetItem() : nullptr;
    if (!item)
        return;
    const bool vendor = view.InteractionIsVendor();
    const bool guardVendor = view.InteractionIsGuardVendor();
    if (!view.HasInteractionEntity() || !(vendor || guardVendor))
        return;
    // Any of the vendor's windows takes a sale: the plain trade window, or the stock of a vendor who
    // also gives quests.
    bool shown = false;
    for (const char* name : {"Buy-sell", "VendorMenu", "VendorMenuWithQuests"})
        if (UIMenu* menu = g_uiSystem ? g_uiSystem->FindMenu(name) : nullptr; menu && menu->IsVisible())
            shown = true;
    if (!shown)
        return;
    if (slot->group == InventoryGroupIndex::Loot)
        return; // the vendor's own goods are not sold back
    // Guard items go to guard vendors only and all others to ordinary ones. An entity that is both
    // follows the guard vendor's rule.
    if (IsBound(item))
        view.ShowNotice("$$CantSellItem$$");
    else if (slot->HasItemsInBag())
        view.ShowNotice("$$CantSellBagsWithItems$$");
    else if (item->IsGuardItem() && !guardVendor)
        view.ShowNotice("$$CanOnlySellGuardsToGuardVendor$$");
    else if (!item->IsGuardItem() && guardVendor)
        view.ShowNotice("$$CanOnlySellItemsToVendor$$");
    else
        view.SendRequest(FormatString("sellItem %d %d %d %d", slot->group, slot->index, toGroup, toIndex));
}
