// What the player does with an item place by mouse: picking the item up, carrying it, putting it on
// another place and dropping it into the world. The slot checks what it can and shows a refusal;
// otherwise it asks the server, and the inventory changes when the server's next record arrives.
#include "ui/widgets/UIItemSlot.h"

#include "core/EnumNames.h"
#include "core/InputSystem.h"
#include "core/Strings.h"
#include "gamedata/InventoryBase.h"
#include "gamedata/ItemBase.h"
#include "ui/UIGameView.h"
#include "ui/UISystem.h"

namespace
{
constexpr int kLeftButton = 0;

bool AnyItemMode(const UIItemModes& m)
{
    return m.repair || m.salvage || m.craft || m.payCrew || m.otherService;
}

bool ShiftHeld()
{
    return g_inputSystem &&
           (g_inputSystem->IsKeyPressed(kKeyLeftShift) || g_inputSystem->IsKeyPressed(kKeyRightShift));
}

// An item that must stay in the carried groups (Main, Equipment, Bag1 to Bag4).
bool MustStay(const ItemBase* item, int destinationGroup)
{
    if (!GetUIGameView().HasLocalPlayer())
        return true;
    return item && item->NoDrop && !(destinationGroup >= InventoryGroupIndex::Main &&
                                     destinationGroup <= InventoryGroupIndex::Bag4);
}

std::string OnlyHoldText(int slotType)
{
    return FormatString("$$SlotCanOnlyHold$$ $$%sOnlyHold$$!", EnumToName(slotType, kItemSlotTypeNames).c_str());
}
} // namespace

int UIItemSlot::BagGroup() const
{
    const int bag = InventoryBase::BagGroupOfHolderSlot(group, index);
    return bag == InventoryBase::kNoGroup ? -1 : bag;
}

bool UIItemSlot::MayTake() const
{
    const UIGameView& view = GetUIGameView();
    if (!view.HasLocalPlayer())
        return false;
    if (itemSlotType == ItemSlotType::Bag && BagGroup() >= 0 && view.CountInventoryItems(BagGroup()) > 0)
        return false;
    // The loot window's goods: a vendor's; a stash's or the own covenant's need views not built yet.
    return group != InventoryGroupIndex::Loot || (view.HasInteractionEntity() && view.InteractionIsVendor());
}

bool UIItemSlot::MayPlace(const ItemBase* item) const
{
    // The owner is the local player: the loot window's NPC owners come with the NPC equipment window.
    const UIGameView& view = GetUIGameView();
    if (!view.HasLocalPlayer())
        return false;
    return !item || item->CanBePlacedInSlot(view.GetPlayerEntity(), index, itemSlotType, group, nullptr);
}

void UIItemSlot::OnClicked(int button, bool down, int x, int y)
{
    UISlotBase::OnClicked(button, down, x, y);
    if (button != kLeftButton || !down || !g_uiSystem)
        return;
    UIGameView& view = GetUIGameView();
    if (AnyItemMode(view.GetItemModes()))
        return; // the item modes take the click
    ItemBase* item = GetItem();
    if (item && IsVendorLoot() && IsGambleView() && !item->ModifiersAllowed)
        return;
    if (ShiftHeld() && !vendorSlot)
    {
        view.SendRequest(FormatString("splitItem %d %d", group, index));
        return;
    }
    if (!canMove)
        return;
    auto* carried = dynamic_cast<UIItemSlot*>(g_uiSystem->heldWidget);
    if (carried && !carried->GetItem())
        carried = nullptr;
    if (!carried)
    {
        if (onlyDrop || !item)
            return;
        if (!MayTake())
        {
            view.ShowNotice(itemSlotType == ItemSlotType::Bag ? "$$CantPickupBagsWithItems$$" : "$$CantTakeThisItem$$");
            return;
        }
        g_uiSystem->heldWidget = this;
        return;
    }
    if (item && !MayTake())
    {
        view.ShowNotice("$$CantTakeThisItem$$");
        return;
    }
    PutCarriedHere(*carried);
    g_uiSystem->heldWidget = nullptr;
}

void UIItemSlot::PutCarriedHere(UIItemSlot& carried)
{
    UIGameView& view = GetUIGameView();
    // Buying and selling put a vendor's goods down: they come with the vendor's window.
    if (vendorSlot || carried.vendorSlot)
        return;
    ItemBase* carriedItem = carried.GetItem();
    ItemBase* item = GetItem();
    if (MayPlace(carriedItem) && carried.MayPlace(item))
    {
        if ((carried.BagGroup() >= 0 && carried.BagGroup() == group) || (BagGroup() >= 0 && BagGroup() == carried.group))
            view.ShowNotice("$$CantMoveItemHere$$"); // a bag into itself
        else if (MustStay(item, carried.group) || MustStay(carriedItem, group))
            view.ShowNotice("$$ItemMustStayInInventory$$");
        else
            view.SendRequest(FormatString("moveItem %d %d %d %d", carried.group, carried.index, group, index));
        return;
    }
    if (item && carriedItem->FitsIntoSocket)
    {
        view.SendRequest(FormatString("moveItem %d %d %d %d", carried.group, carried.index, group, index));
        return;
    }
    if (!carriedItem->FitsSlotType(itemSlotType))
        view.ShowNotice(OnlyHoldText(itemSlotType));
    else if (item && !item->FitsSlotType(carried.itemSlotType))
        view.ShowNotice(OnlyHoldText(carried.itemSlotType));
    else if ((group == InventoryGroupIndex::Equipment && !carriedItem->IsIdentified()) ||
             (carried.group == InventoryGroupIndex::Equipment && item && !item->IsIdentified()))
        view.ShowNotice("$$CantInstallUnidentifiedItem$$");
}

void UIItemSlot::DropHeld()
{
    ItemBase* item = GetItem();
    if (!item)
        return; // nothing to drop: the hold stays
    if (g_uiSystem && g_uiSystem->heldWidget == this)
        g_uiSystem->heldWidget = nullptr;
    if (ForceUseOn(nullptr))
        return;
    if (item->NoDrop)
        GetUIGameView().ShowNotice("$$CantDropItem$$");
    else
        DropItem();
}

void UIItemSlot::DropItem()
{
    GetUIGameView().SendRequest(FormatString("dropItem %d %d", group, index));
}
