// The item place's requests: buying, gambling and selling with their money checks, the use path, the
// item modes, giving an item to a companion, and every refusal shown instead of a request.
#include "ui/widgets/UIItemSlot.h"

#include "core/EnumNames.h"
#include "support/TestItem.h"
#include "support/TestUIGameView.h"
#include "support/TestViewer.h"
#include "ui/UIEnums.h"
#include "ui/UITestSupport.h"
#include "ui/WidgetInputSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
using uitest::UIEnvironment;

// The stat that Money() fills. The cases set it against the value of 100 that Put() gives an item,
// so 100 buys it and 99 does not.
constexpr int kMoneyStat = 118;

// Differs from a plain TestItem only in reporting an engaged skill, which is what makes carrying
// it end in $$CantMoveBoardingItem$$.
class BoardingItem : public TestItem
{
public:
    bool IsSkillEngaged() const override { return true; }
};

// A small inventory: places made on demand, items put into the view's mirror.
struct Inventory
{
    // The vector holds pointers, so growing it moves the pointers and not the places. References
    // from earlier calls and env.ui.heldWidget therefore stay valid, which Carry() needs when it
    // is given two fresh places at once.
    UIItemSlot& Place(int group, int index, int slotType = ItemSlotType::General, bool vendor = false)
    {
        auto slot = std::make_unique<UIItemSlot>();
        slot->group = group;
        slot->index = index;
        slot->itemSlotType = slotType;
        slot->vendorSlot = vendor;
        slots.push_back(std::move(slot));
        return *slots.back();
    }
    // The inventory owns the item while the view's mirror keeps a bare pointer to it. The returned
    // reference lets a case change the item after it has been put in place.
    TestItem& Put(int group, int index, std::unique_ptr<TestItem> item = nullptr)
    {
        if (!item)
            item = std::make_unique<TestItem>();
        // Set on an item passed in as well, so a case that needs another price must change it
        // after Put().
        item->CachedValue = 100;
        view.items[{int(UIInventoryOwner::Player), group, index}] = item.get();
        items.push_back(std::move(item));
        return *items.back();
    }
    void Money(int amount) { view.Set(UIEntity::PlayerClient, StatType::Normal, kMoneyStat, amount); }

    TestUIGameView view;
    std::vector<std::unique_ptr<UIItemSlot>> slots;
    std::vector<std::unique_ptr<TestItem>> items;
};

// Two left presses: the first makes `from` the held widget, the second is then read by `to` as
// putting down. The second press only has that meaning if the first one really left something
// held.
void Carry(UIItemSlot& from, UIItemSlot& to)
{
    from.OnClicked(0, true, 0, 0);
    to.OnClicked(0, true, 0, 0);
}

// Selling needs this menu to be visible. The menu's name is the only thing that varies, as
// "Buy-sell" or "VendorMenu". Most callers drop the result, so a failed load shows up as a missing
// sellItem line or a missing notice.
UIMenu* ShowBuySell(UIEnvironment& env, const char* name = "Buy-sell")
{
    UIMenu* menu = env.Load("buysell", std::string("name ") + name + "\n");
    if (menu)
        menu->SetVisible(true, true);
    return menu;
}
} // namespace

// What the vendor's window sends: the server reads these lines word for word.
TEST(UIItemSlotRequestsTest, BuyingGamblingAndSellingSendTheirLines)
{
    // Both lists are compared whole and in order. A case with two empty lists states that the
    // action is dropped silently, without even a notice.
    struct Case
    {
        const char* name;
        std::function<void(Inventory&, UIEnvironment&)> act;
        std::vector<std::string> requests;
        std::vector<std::string> notices;
    };
    const Case cases[] = {
        {"right click buys to any place",
         [](Inventory& inv, UIEnvironment&)
         {
             // Exactly the item's value of 100, so this also fixes the boundary: money equal to
             // the price is enough.
             inv.Money(100);
             inv.Put(15, 2);
             // Button 1 is the right one. The last two numbers of the request are the destination.
             // A right click names no place, so 37 -1 is sent where a carried purchase sends its
             // target, such as 0 4.
             inv.Place(15, 2, ItemSlotType::General, true).OnClicked(1, true, 0, 0);
         },
         {"buyItem 15 2 37 -1"},
         {}},
        {"gambling mode gambles",
         [](Inventory& inv, UIEnvironment&)
         {
             // No money is set here, the same state in which a plain purchase of a 100 item is
             // refused with $$CantAffordItem$$ in the next test. The gamble is still sent.
             inv.view.modes.gambling = true;
             inv.Put(15, 2);
             inv.Place(15, 2, ItemSlotType::General, true).OnClicked(1, true, 0, 0);
         },
         {"gambleItem 15 2 37 -1"},
         {}},
        {"a gamble item without modifiers is ignored",
         [](Inventory& inv, UIEnvironment&)
         {
             inv.view.modes.gambling = true;
             inv.Put(15, 2).ModifiersAllowed = false;
             inv.Place(15, 2, ItemSlotType::General, true).OnClicked(1, true, 0, 0);
         },
         {},
         {}},
        {"too little money",
         [](Inventory& inv, UIEnvironment&)
         {
             // One below the value of 100, the other side of the boundary in the first case.
             inv.Money(99);
             inv.Put(15, 2);
             inv.Place(15, 2, ItemSlotType::General, true).OnClicked(1, true, 0, 0);
         },
         {},
         {"$$CantAffordItem$$"}},
        {"crystals are the covenant's, not the money",
         [](Inventory& inv, UIEnvironment&)
         {
             // Enough money for both items, so a check against money instead of crystals would let
             // both through and fail the case.
             inv.Money(1000);
             inv.view.hasCovenant = true;
             // The covenant's crystals are read from its stat 10. With 100 of them the first item,
             // worth 100, is bought.
             inv.view.covenantStats[10] = 100;
             inv.Put(15, 2).BuyWithCrystals = true;
             inv.Put(15, 3).BuyWithCrystals = true;
             // The last item put is the one at 15 3. At 101 it costs one crystal more than the
             // covenant has, so only this one is refused.
             inv.items.back()->CachedValue = 101;
             inv.Place(15, 2, ItemSlotType::General, true).OnClicked(1, true, 0, 0);
             inv.Place(15, 3, ItemSlotType::General, true).OnClicked(1, true, 0, 0);
         },
         {"buyItem 15 2 37 -1"},
         {"$$CantAffordItem$$"}},
        {"a vendor item carried to an own place",
         [](Inventory& inv, UIEnvironment&)
         {
             inv.Money(100);
             inv.Put(15, 2);
             // The press on the own place completes the purchase, and its group and index 0 4 take
             // the place of 37 -1 in the request.
             Carry(inv.Place(15, 2, ItemSlotType::General, true), inv.Place(0, 4));
         },
         {"buyItem 15 2 0 4"},
         {}},
        {"a vendor item carried to another vendor place moves",
         [](Inventory& inv, UIEnvironment&)
         {
             // No money is set and none is needed: both places belong to the vendor, so the carry
             // is a plain move and not a purchase.
             inv.Put(15, 2);
             Carry(inv.Place(15, 2, ItemSlotType::General, true),
                   inv.Place(15, 5, ItemSlotType::General, true));
         },
         {"moveItem 15 2 15 5"},
         {}},
        {"an own item carried to a vendor place",
         [](Inventory& inv, UIEnvironment& env)
         {
             // The window has to be visible before the put-down. The case without it further below
             // makes the same carry and sends nothing.
             ShowBuySell(env);
             inv.Put(0, 3);
             Carry(inv.Place(0, 3), inv.Place(15, 2, ItemSlotType::General, true));
         },
         {"sellItem 0 3 15 2"},
         {}},
        {"an own item carried to the stock of a vendor who gives quests",
         [](Inventory& inv, UIEnvironment& env)
         {
             // The same sale under the other menu name. Both names must count as the vendor's
             // window, so the expected request is the same.
             ShowBuySell(env, "VendorMenu");
             inv.Put(0, 3);
             Carry(inv.Place(0, 3), inv.Place(15, 2, ItemSlotType::General, true));
         },
         {"sellItem 0 3 15 2"},
         {}},
        {"no selling without the vendor's window",
         [](Inventory& inv, UIEnvironment&)
         {
             // Nothing is sent and no notice is shown. The check after each case also requires
             // that the carry has ended.
             inv.Put(0, 3);
             Carry(inv.Place(0, 3), inv.Place(15, 2, ItemSlotType::General, true));
         },
         {},
         {}},
        {"the vendor's own goods are not sold back",
         [](Inventory& inv, UIEnvironment& env)
         {
             ShowBuySell(env);
             inv.Put(15, 3);
             // SellItem is called directly, with the window open, on a place in the vendor's own
             // group 15. The place is not marked as a vendor slot, so the refusal cannot rest on
             // that flag.
             UIItemSlot::SellItem(&inv.Place(15, 3), 15, -1);
         },
         {},
         {}},
    };
    for (const Case& c : cases)
    {
        // A new environment and inventory for each case, so menus, modes, notices and a held
        // widget cannot leak into the next one.
        UIEnvironment env;
        Inventory inv;
        // Set before the action runs, because every case here plays at an open vendor. A case adds
        // only what differs, such as money or the gambling mode.
        inv.view.interacting = true;
        inv.view.vendor = true;
        c.act(inv, env);
        EXPECT_EQ(inv.view.requests, c.requests) << c.name;
        EXPECT_EQ(inv.view.notices, c.notices) << c.name;
        EXPECT_EQ(env.ui.heldWidget, nullptr) << c.name;
    }
}

// Each refusal the slot shows itself, and that nothing goes to the server with it.
TEST(UIItemSlotRequestsTest, EveryLocalRefusalIsShownAndNothingSent)
{
    // The notice is both the expected text and the label printed when the case fails.
    struct Case
    {
        const char* notice;
        std::function<void(Inventory&, UIEnvironment&)> act;
    };
    const Case cases[] = {
        {"$$CantTouchOtherCovenantItems$$",
         [](Inventory& inv, UIEnvironment&)
         {
             // Interacting alone, without the vendor flag: a left press on an item in group 15 is
             // then refused at the pick-up.
             inv.view.interacting = true;
             inv.Put(15, 1);
             inv.Place(15, 1).OnClicked(0, true, 0, 0);
         }},
        {"$$BagIsFull$$",
         [](Inventory& inv, UIEnvironment&)
         {
             inv.Put(0, 5);
             inv.Put(0, 0).ItemType = ItemType::Bag;
             // Group 2 holds the content of the bag lying in place 0 of group 0. One item in a
             // group of size one leaves no room, so putting another item onto the bag is refused.
             inv.view.counts[2] = 1;
             inv.view.groupSizes[2] = 1;
             Carry(inv.Place(0, 5), inv.Place(0, 0, ItemSlotType::Bag));
         }},
        {"$$CantPickupBagsWithItems$$",
         [](Inventory& inv, UIEnvironment&)
         {
             inv.Put(0, 0).ItemType = ItemType::Bag;
             // One item inside is enough to keep the bag from being picked up, so a single press
             // shows the notice and no second place is needed.
             inv.view.counts[2] = 1;
             inv.Place(0, 0, ItemSlotType::Bag).OnClicked(0, true, 0, 0);
         }},
        {"$$CantTakeThisItem$$",
         [](Inventory& inv, UIEnvironment&)
         {
             // The item is there and would otherwise be picked up; only the missing player causes
             // the refusal.
             inv.view.hasPlayer = false;
             inv.Put(0, 1);
             inv.Place(0, 1).OnClicked(0, true, 0, 0);
         }},
        {"$$ItemMustStayInInventory$$",
         [](Inventory& inv, UIEnvironment&)
         {
             // NoDrop does not stop the pick-up. It is the put-down into the stash, outside the
             // player's inventory, that is refused.
             inv.Put(0, 1).NoDrop = true;
             Carry(inv.Place(0, 1), inv.Place(InventoryGroupIndex::Stash, 0));
         }},
        {"$$CantMoveItemHere$$",
         [](Inventory& inv, UIEnvironment&)
         {
             inv.Put(0, 0).ItemType = ItemType::Bag;
             // Bag1 is the group that holds this very bag's content, so the move would put the bag
             // inside itself. The bag is left empty, since a filled one would already be refused
             // at the pick-up.
             Carry(inv.Place(0, 0, ItemSlotType::Bag), inv.Place(InventoryGroupIndex::Bag1, 3));
         }},
        {"$$SlotCanOnlyHold$$ $$RingOnlyHold$$!",
         [](Inventory& inv, UIEnvironment&)
         {
             // A hand item on a ring place. The notice is built from a general text and the text
             // for the place's type, so both parts must be right.
             inv.Put(0, 1).ItemType = ItemType::HandPrimary;
             Carry(inv.Place(0, 1), inv.Place(InventoryGroupIndex::Equipment, 0, ItemSlotType::Ring));
         }},
        {"$$CantInstallUnidentifiedItem$$",
         [](Inventory& inv, UIEnvironment&)
         {
             // The item's type fits the ring place, which leaves the missing identification as the
             // only reason to refuse.
             TestItem& ring = inv.Put(0, 1);
             ring.ItemType = ItemType::Ring;
             ring.NeedToIdentify = true;
             Carry(inv.Place(0, 1), inv.Place(InventoryGroupIndex::Equipment, 0, ItemSlotType::Ring));
         }},
        {"$$CantMoveBoardingItem$$",
         [](Inventory& inv, UIEnvironment&)
         {
             inv.Put(0, 1, std::make_unique<BoardingItem>());
             Carry(inv.Place(0, 1), inv.Place(0, 2));
         }},
        {"$$CantSellItem$$",
         [](Inventory& inv, UIEnvironment& env)
         {
             ShowBuySell(env);
             inv.view.interacting = inv.view.vendor = true;
             // Window, interaction and vendor are set as for a sale that succeeds, so the refusal
             // comes from NoDrop alone.
             inv.Put(0, 1).NoDrop = true;
             Carry(inv.Place(0, 1), inv.Place(15, 0, ItemSlotType::General, true));
         }},
        {"$$CantSellBagsWithItems$$",
         [](Inventory& inv, UIEnvironment& env)
         {
             ShowBuySell(env);
             inv.view.interacting = inv.view.vendor = true;
             inv.Put(0, 0).ItemType = ItemType::Bag;
             inv.view.counts[2] = 4;
             // Called directly because a carry could not get this far: picking up a filled bag is
             // already refused with $$CantPickupBagsWithItems$$.
             UIItemSlot::SellItem(&inv.Place(0, 0, ItemSlotType::Bag), 15, -1);
         }},
        {"$$CanOnlySellGuardsToGuardVendor$$",
         [](Inventory& inv, UIEnvironment& env)
         {
             ShowBuySell(env);
             inv.view.interacting = inv.view.vendor = true;
             // An item with both a bound entry and a bound archetype counts as a guard, and an
             // ordinary vendor does not take it. The two pointers must never be read through, as
             // they point at the item itself.
             TestItem& guard = inv.Put(0, 1);
             guard.BoundEntry = reinterpret_cast<DatabaseEntry*>(&guard); // only tested for being set
             guard.BoundArchetype = reinterpret_cast<MonsterArchetype*>(&guard);
             Carry(inv.Place(0, 1), inv.Place(15, 0, ItemSlotType::General, true));
         }},
        {"$$CanOnlySellItemsToVendor$$",
         [](Inventory& inv, UIEnvironment& env)
         {
             ShowBuySell(env);
             // The reverse of the case above: the vendor takes guards, and the item has neither
             // pointer set.
             inv.view.interacting = inv.view.guardVendor = true;
             inv.Put(0, 1);
             Carry(inv.Place(0, 1), inv.Place(15, 0, ItemSlotType::General, true));
         }},
        {"$$CantAffordItem$$",
         [](Inventory& inv, UIEnvironment&)
         {
             // Money() is not called, and the view's starting amount does not cover the item's
             // 100.
             inv.view.interacting = inv.view.vendor = true;
             inv.Put(15, 0);
             inv.Place(15, 0, ItemSlotType::General, true).OnClicked(1, true, 0, 0);
         }},
        {"$$CantDropItem$$",
         [](Inventory& inv, UIEnvironment&)
         {
             inv.Put(0, 1).NoDrop = true;
             UIItemSlot& slot = inv.Place(0, 1);
             slot.OnClicked(0, true, 0, 0);
             // Picking up a NoDrop item works; the refusal comes only when it is released outside.
             // The same place must get both calls, because only the carried place drops.
             slot.OnDropOutside();
         }},
    };
    for (const Case& c : cases)
    {
        UIEnvironment env;
        Inventory inv;
        c.act(inv, env);
        EXPECT_EQ(inv.view.notices, std::vector<std::string>{c.notice});
        // The streamed text is evaluated only when the check fails, so front() is never called on
        // an empty list.
        EXPECT_TRUE(inv.view.requests.empty()) << c.notice << ": " << inv.view.requests.front();
        // The places die with `inv`, before `env`, so the pointer is cleared while the place it
        // names still exists.
        env.ui.heldWidget = nullptr; // a refused put-down keeps the carry
    }
}

// The use path: bags open their menus, tomes their story, throwables the throw mode, and usable items
// go to the item's mirror; the item modes take a left press and never pick anything up.
TEST(UIItemSlotRequestsTest, TheUsePathAndTheItemModes)
{
    // The steps share one environment and one inventory, so the order counts: the later checks
    // compare whole request lists, and potionSlot is used again for the crew mode.
    UIEnvironment env;
    Inventory inv;
    // The menu's name follows the index of the bag's place: place 2 of group 0 opens bag2, and
    // place 1 of group 15 opens stashBag1.
    UIMenu* bag = env.Load("bag2", "name bag2\n");
    UIMenu* stashBag = env.Load("stashbag1", "name stashBag1\n");
    UIMenu* story = env.Load("story", "name Story\n");
    ASSERT_TRUE(bag && stashBag && story);
    inv.Put(0, 2).ItemType = ItemType::Bag;
    inv.Place(0, 2, ItemSlotType::Bag).OnClicked(1, true, 0, 0);
    inv.Put(15, 1).ItemType = ItemType::Bag;
    inv.Place(15, 1, ItemSlotType::Bag).OnClicked(1, true, 0, 0);
    inv.Put(1, 3).ItemType = ItemType::Bag;
    inv.Place(1, 3, ItemSlotType::Bag).OnClicked(1, true, 0, 0); // no bag menu outside groups 0 and 15
    EXPECT_TRUE(bag->IsVisible());
    EXPECT_TRUE(stashBag->IsVisible());

    TestItem& tome = inv.Put(0, 4);
    tome.ItemType = ItemType::Tome;
    tome.TextFile = "Texts/Founding.txt";
    // Use() returns false although it set the history name and opened the story, so its result
    // does not tell whether anything happened.
    EXPECT_FALSE(inv.Place(0, 4).Use(false));
    EXPECT_EQ(env.ui.historyName, "Texts/Founding.txt");
    EXPECT_TRUE(story->IsVisible());

    inv.Put(0, 5).CanBeThrown = true;
    inv.Place(0, 5).OnClicked(1, true, 0, 0);
    EXPECT_EQ(inv.view.thrown, std::make_pair(0, 5));

    TestItem& potion = inv.Put(0, 6);
    potion.CanBeUsed = true;
    UIItemSlot& potionSlot = inv.Place(0, 6);
    potionSlot.OnClicked(1, true, 0, 0);
    // From here the view reports the request as not handled. Use() then returns false, but the
    // request has still reached the mirror and no line to the server replaces it.
    inv.view.itemRequestsHandled = false;
    EXPECT_FALSE(potionSlot.Use(true));
    // The numbers are the kind of request, the group, the index and the flag given to Use(). The
    // right click sends 0 as the flag and Use(true) sends 1.
    EXPECT_EQ(inv.view.mirrorRequests, (std::vector<std::string>{"0 0 6 0", "0 0 6 1"}));
    EXPECT_TRUE(inv.view.requests.empty());

    // Repair mode: the item goes to the repair request, even a vendor's, and nothing is carried.
    inv.view.mirrorRequests.clear();
    inv.view.modes.repair = true;
    inv.Put(15, 7);
    inv.Place(15, 7, ItemSlotType::General, true).OnClicked(0, true, 0, 0);
    // Clears the repair mode before the next one is set, so that each press is made with a single
    // mode on.
    inv.view.modes = UIItemModes();
    inv.view.modes.payCrew = true;
    potionSlot.OnClicked(0, true, 0, 0);
    EXPECT_FALSE(inv.view.modes.payCrew); // paying crew ends the mode
    // The first number tells the modes apart: 1 for repair and 4 for paying the crew, where plain
    // use sent 0 above.
    EXPECT_EQ(inv.view.mirrorRequests, (std::vector<std::string>{"1 15 7 0", "4 0 6 0"}));
    EXPECT_EQ(env.ui.heldWidget, nullptr);
}

// Splitting, the pick-up sound, and giving an item to a friendly entity or a party member.
TEST(UIItemSlotRequestsTest, SplittingPickingUpAndForceUse)
{
    UIEnvironment env;
    Inventory inv;
    TestItem& food = inv.Put(0, 1);
    food.CanForceUse = true;
    UIItemSlot& slot = inv.Place(0, 1);
    slot.OnClicked(0, true, 0, 0);
    EXPECT_EQ(env.ui.heldWidget, &slot);
    // The whole list is compared, so one pick-up must play exactly one sound.
    EXPECT_EQ(inv.view.sounds, std::vector<int>{int(UIGameSound::ItemPickup)});

    // Released over a stranger it drops; over a friendly entity that entity is made to use it.
    TestViewer stranger, companion;
    // A recognisable id, which has to come back as the first number of the forceUse line.
    companion.entityId = 42;
    inv.view.friendly = &companion;
    inv.view.entityUnderMouse = &stranger;
    slot.OnDropOutside();
    // The view only records requests and leaves its mirror alone, so the dropped item is still in
    // its place and can be picked up again.
    slot.OnClicked(0, true, 0, 0);
    inv.view.entityUnderMouse = &companion;
    slot.OnDropOutside();
    EXPECT_EQ(inv.view.requests, (std::vector<std::string>{"dropItem 0 1", "forceUse 42 0 1"}));
    EXPECT_EQ(env.ui.heldWidget, nullptr);

    // Onto a party member's widget: given to that member; any other widget takes nothing.
    inv.view.requests.clear();
    inv.view.partyMember = &companion;
    UIWidget plain, member;
    member.entityType = UIEntity::PartyMember;
    slot.OnClicked(0, true, 0, 0);
    // A refused DropOnto() keeps the carry. The next call, onto the member, relies on that and
    // makes no new pick-up.
    EXPECT_FALSE(slot.DropOnto(&plain));
    EXPECT_EQ(env.ui.heldWidget, &slot);
    EXPECT_TRUE(slot.DropOnto(&member));
    EXPECT_EQ(env.ui.heldWidget, nullptr);
    food.CanForceUse = false;
    slot.OnClicked(0, true, 0, 0);
    EXPECT_FALSE(slot.DropOnto(&member)); // only "CanForceUse" items are given
    // The refusal left the place held, so the carry is ended by hand before the Shift presses.
    // Otherwise the next press would count as putting down.
    env.ui.heldWidget = nullptr;
    EXPECT_EQ(inv.view.requests, std::vector<std::string>{"forceUse 42 0 1"});

    // Shift splits an own stack; a vendor place takes the normal path and is picked up.
    inv.view.requests.clear();
    uitest::PointerScope pointer;
    // Shift stays held for both presses below, so their different results come from the places and
    // not from the key.
    pointer.input.Hold(kKeyLeftShift, true);
    slot.OnClicked(0, true, 0, 0);
    inv.view.interacting = inv.view.vendor = true;
    inv.Put(15, 2);
    UIItemSlot& goods = inv.Place(15, 2, ItemSlotType::General, true);
    goods.OnClicked(0, true, 0, 0);
    // Only the own stack sends a request. The vendor's item is picked up, and a pick-up sends
    // nothing.
    EXPECT_EQ(inv.view.requests, std::vector<std::string>{"splitItem 0 1"});
    EXPECT_EQ(env.ui.heldWidget, &goods);
    env.ui.heldWidget = nullptr;
}
