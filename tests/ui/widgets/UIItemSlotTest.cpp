/*
 * Checks a single item place: how it reads its location from menu text, which tips it gives, how
 * it follows the item lying there, how a carry runs and which storage it shows. The tests put bare
 * item pointers into the game view's mirror under owner, group and index, call the place, and then
 * read its fields, the held widget and the requests and notices the view recorded. The items
 * belong to the test and must stay alive while the mirror names them. Requests are only recorded,
 * so a sent move or drop leaves the mirror as it was until the test changes it.
 */
#include "ui/widgets/UIItemSlot.h"

#include "content/Database.h"
#include "core/EnumNames.h"
#include "support/TestItem.h"
#include "support/TestUIGameView.h"
#include "ui/UITestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using uitest::UIEnvironment;

// Wraps the keys in a menu with one ItemSlot and returns that widget. The result is null if the
// menu did not load, has no widgets or starts with another kind, so callers check it before use.
// The widget belongs to its menu and must not be used after the menu is removed.
UIItemSlot* LoadSlot(UIEnvironment& env, const std::string& keys)
{
    UIMenu* menu = env.Load("slot", "name Slots\nItemSlot\n{\n" + keys + "\n}\n");
    return menu && !menu->widgets.empty() ? dynamic_cast<UIItemSlot*>(menu->widgets.front()) : nullptr;
}

// Two item entries the slots tell apart.
struct ItemEntries
{
    // Makes the local database the global one for as long as this object lives. The entries are
    // pointers into that database, so the object has to outlive each use of them.
    ItemEntries()
    {
        g_database = &database;
        // Two entries without any keys are enough, since the tests only compare their pointers,
        // ids and the pictures set on the items.
        database.LoadText(0, "items.gdb", 0, -1, "Sword\n{\n}\nShield\n{\n}\n");
        sword = database.FindEntry("Sword");
        shield = database.FindEntry("Shield");
    }
    // Sets the global to null and does not restore an earlier value, so two of these objects must
    // not overlap in one test.
    ~ItemEntries() { g_database = nullptr; }
    Database database;
    DatabaseEntry* sword = nullptr;
    DatabaseEntry* shield = nullptr;
};

// The picture is set on the item and not read from the entry. Tests that don't look at the icon
// pass an empty one.
std::unique_ptr<TestItem> MakeItem(DatabaseEntry* entry, const std::string& picture)
{
    auto item = std::make_unique<TestItem>();
    item->SetEntry(entry);
    item->TextureName = picture;
    return item;
}
} // namespace

TEST(UIItemSlotTest, ThePlaceIsAGroupWithANumberOrALocation)
{
    UIEnvironment env;
    struct Case
    {
        const char* value;
        int group;
        int index;
    };
    // The word after the group may be a location's name, as in Ring2, or a plain number, as in 7.
    const Case cases[] = {
        {"Equipment Ring2", InventoryGroupIndex::Equipment, EquipedLocation::Ring2},
        {"Bag1 7", InventoryGroupIndex::Bag1, 7},
        {"Pocket 3", InventoryGroupIndex::Main, 3}, // a group not in the table: the main group
    };
    for (const Case& c : cases)
    {
        // The type Ring is given for each place, even in a bag, which shows that it is read on its
        // own and not derived from the location.
        UIItemSlot* slot = LoadSlot(env, std::string("inventorySlot ") + c.value + "\nitemSlotType Ring\n"
                                                                                   "hideIfEmpty 0\ncanMove 0");
        ASSERT_NE(slot, nullptr) << c.value;
        EXPECT_EQ(slot->group, c.group) << c.value;
        EXPECT_EQ(slot->index, c.index) << c.value;
        EXPECT_EQ(slot->itemSlotType, ItemSlotType::Ring);
        EXPECT_FALSE(slot->hideIfEmpty);
        EXPECT_FALSE(slot->canMove);
        // Neither this key nor the click button stands in the loaded text, so these two checks
        // cover the defaults.
        EXPECT_TRUE(slot->canClick);
        EXPECT_EQ(slot->clickButton, UISlotBase::kNoMouseButton);
        // Each pass loads a menu with the same name, so the old one is removed first. The slot
        // pointer is not used after this.
        env.ui.RemoveMenu(slot->menu);
    }
    // A place that was never given a location: index -1 names no place, and asking for its item
    // must give null instead of failing.
    UIItemSlot fresh;
    EXPECT_EQ(fresh.group, InventoryGroupIndex::Loot);
    EXPECT_EQ(fresh.index, -1);
    EXPECT_EQ(fresh.GetItem(), nullptr);
    EXPECT_EQ(fresh.GetHotKeyLabelLimit(), 2);
}

TEST(UIItemSlotTest, EmptyPlacesExplainWhatGoesThere)
{
    UIEnvironment env;
    TestUIGameView view;
    // The last case needs this: a general place explains itself only while simple tips are on, as
    // the check after the loop shows.
    env.ui.ui_showSimpleTips.SetString("1");
    struct Case
    {
        int group;
        int index;
        int slotType;
        bool answers;
        std::string text;
    };
    // The return value and the text are checked apart. Loot place 17 answers true but adds no
    // text, while place 16 next to it gives a title and a description.
    const Case cases[] = {
        {InventoryGroupIndex::Equipment, EquipedLocation::Head, ItemSlotType::Head, true, "$$HeadItemSlot$$"},
        {InventoryGroupIndex::Loot, 16, ItemSlotType::General, true, "$$TownArmory$$\n\n$$TownArmoryDesc$$"},
        {InventoryGroupIndex::Loot, 17, ItemSlotType::General, true, ""},
        {InventoryGroupIndex::Main, 0, ItemSlotType::General, true, "$$GeneralItemSlot$$"},
    };
    for (const Case& c : cases)
    {
        UIItemSlot slot;
        slot.group = c.group;
        slot.index = c.index;
        slot.itemSlotType = c.slotType;
        std::string text, extra;
        EXPECT_EQ(slot.GetHighlightText(0, 0, text, extra), c.answers) << c.group << " " << c.index;
        EXPECT_EQ(text, c.text) << c.group << " " << c.index;
    }
    // Without simple tips a general place has nothing to say; without a player no slot has.
    env.ui.ui_showSimpleTips.SetString("0");
    UIItemSlot general;
    general.group = InventoryGroupIndex::Main;
    general.index = 0;
    std::string text, extra;
    EXPECT_FALSE(general.GetHighlightText(0, 0, text, extra));
    view.hasPlayer = false;
    // Changed to a head place so that the refusal cannot come from the rule for general places
    // tested just before. What remains is the missing player.
    general.itemSlotType = ItemSlotType::Head;
    EXPECT_FALSE(general.GetHighlightText(0, 0, text, extra));
}

TEST(UIItemSlotTest, AReplacedItemChangesTheIconAndEndsTheCarry)
{
    UIEnvironment env;
    TestUIGameView view;
    ItemEntries entries;
    UIItemSlot slot;
    slot.group = InventoryGroupIndex::Main;
    slot.index = 2;
    auto sword = MakeItem(entries.sword, "Textures/sword.tga");
    auto shield = MakeItem(entries.shield, "Textures/shield.tga");
    auto key = std::make_tuple(int(UIInventoryOwner::Player), int(InventoryGroupIndex::Main), 2);
    view.items[key] = sword.get();
    // Update() is what notices a change in the mirror; the shown entry and the picture are only
    // checked after it has run.
    slot.Update(0.016f);
    EXPECT_EQ(slot.shownEntry, entries.sword);
    EXPECT_EQ(slot.textureName, "Textures/sword.tga");
    // Held by hand instead of by a press. When the shield then replaces the sword in the same
    // place, the carry must end, or the next put-down would move an item the player never picked
    // up.
    env.ui.heldWidget = &slot;
    view.items[key] = shield.get();
    slot.Update(0.016f);
    EXPECT_EQ(slot.textureName, "Textures/shield.tga");
    EXPECT_EQ(env.ui.heldWidget, nullptr);
    // Without an item the next Update() has to clear both the entry and the picture, so nothing of
    // the shield stays visible.
    view.items.erase(key);
    slot.Update(0.016f);
    EXPECT_EQ(slot.shownEntry, nullptr);
    EXPECT_EQ(slot.textureName, ""); // empty and hidden when empty: no picture
}

TEST(UIItemSlotTest, TheContentIsFoundAgainAfterItMoved)
{
    UIEnvironment env;
    TestUIGameView view;
    ItemEntries entries;
    auto sword = MakeItem(entries.sword, "");
    view.items[{int(UIInventoryOwner::Player), int(InventoryGroupIndex::Main), 0}] = sword.get();
    // The sizes of the two groups involved. The sword later lies at index 5, the last of the six
    // places in Bag2, so a search that stopped one short would miss it.
    view.groupSizes[InventoryGroupIndex::Main] = 4;
    view.groupSizes[InventoryGroupIndex::Bag2] = 6;
    UIItemSlot slot;
    slot.SetSlotLocation(InventoryGroupIndex::Main, 0);
    EXPECT_EQ(slot.GetContentEntryId(), entries.sword->Id());
    // The item still lies where the slot points, so this succeeds without any search.
    EXPECT_TRUE(slot.RelocateContent(false));
    // The sword moved to the second bag.
    view.items.clear();
    view.items[{int(UIInventoryOwner::Player), int(InventoryGroupIndex::Bag2), 5}] = sword.get();
    // With false the call only tells whether the content is still in its place; with true it also
    // searches the other groups and moves the slot's location to where it finds it.
    EXPECT_FALSE(slot.RelocateContent(false));
    EXPECT_TRUE(slot.RelocateContent(true));
    // The starting values all differ from the expected ones, so the checks fail if
    // GetSlotLocation() leaves one of them unwritten.
    SlotKind kind = SlotKind::Empty;
    int group = -1, index = -1;
    slot.GetSlotLocation(kind, group, index);
    EXPECT_EQ(kind, SlotKind::Item);
    EXPECT_EQ(group, int(InventoryGroupIndex::Bag2));
    EXPECT_EQ(index, 5);
    slot.ClearSlotLocation();
    EXPECT_EQ(slot.index, -1);
    EXPECT_EQ(slot.GetContentEntryId(), entries.sword->Id()); // the content is kept
    EXPECT_FALSE(slot.IsStackable());
}

TEST(UIItemSlotTest, GambleViewAndRelationsHideDetails)
{
    UIEnvironment env;
    TestUIGameView view;
    UIItemSlot slot;
    slot.group = InventoryGroupIndex::Loot;
    // Places 22 and 23 of the loot group are left out of the gamble view even while a gambler is
    // being dealt with; 3 stands for the ordinary places.
    for (int index : {3, 22, 23})
    {
        slot.index = index;
        view.interacting = true;
        view.gambler = true;
        EXPECT_EQ(slot.IsGambleView(), index != 22 && index != 23) << index;
    }
    // Loot of another covenant shows its details only on treaty terms; a weapon needs the closer ones.
    auto item = std::make_unique<TestItem>();
    view.items[{int(UIInventoryOwner::Player), int(InventoryGroupIndex::Loot), 3}] = item.get();
    slot.index = 3;
    // Turns on the check of the covenant relation that the cases below go through.
    slot.checkRelations = true;
    struct Case
    {
        int relation;
        bool weapon;
        bool visible;
    };
    // At 6 an ordinary item is shown but a weapon is not, at 8 a weapon is shown too, and at 2
    // even an ordinary item is hidden. The values between are not tried, so the exact limits are
    // not fixed here.
    for (const Case& c : {Case{6, false, true}, Case{6, true, false}, Case{8, true, true}, Case{2, false, false}})
    {
        view.relation = c.relation;
        item->Weapon = c.weapon;
        EXPECT_EQ(slot.IsDetailVisible(), c.visible) << c.relation << " " << c.weapon;
    }
    std::string text, extra;
    // The last case left the item an ordinary one, so 2 hides it. The tip still answers true, but
    // with the classified text in place of the item's details.
    view.relation = 2;
    EXPECT_TRUE(slot.GetHighlightText(0, 0, text, extra));
    EXPECT_EQ(text, "^c005$$ComponentStatusClassified$$^c145");
}

// Beside a bag item's tip goes its comparison with the worn item, whose place gives the second
// picture; a worn item compares with nothing.
TEST(UIItemSlotTest, ABagItemComparesWithTheWornOneAndShowsItsPicture)
{
    UIEnvironment env;
    TestUIGameView view;
    ItemEntries entries;
    auto carried = MakeItem(entries.sword, "");
    auto worn = MakeItem(entries.shield, "");
    const int player = int(UIInventoryOwner::Player);
    view.items[{player, int(InventoryGroupIndex::Bag1), 2}] = carried.get();
    view.items[{player, int(InventoryGroupIndex::Equipment), int(EquipedLocation::Ring2)}] = worn.get();
    // The view gives the same comparison text whichever item is asked about. The empty result for
    // the worn item further down therefore shows that the slot itself leaves the comparison out.
    view.comparison = "$$CurrentlyEquipped$$";
    view.comparisonLocation = EquipedLocation::Ring2;
    // Both places are loaded as widgets of a menu, because the second picture is taken from the
    // widget that stands for the worn location.
    UIMenu* menu = env.Load("gear", "name Gear\nItemSlot\n{\ninventorySlot Equipment Ring2\n}\n"
                                    "ItemSlot\n{\ninventorySlot Bag1 2\n}\n");
    ASSERT_TRUE(menu && menu->widgets.size() == 2);
    UIItemSlot* wornSlot = nullptr;
    UIItemSlot* bagSlot = nullptr;
    // The two are told apart by their group, so the test does not depend on the order in which the
    // menu keeps its widgets.
    for (UIWidget* widget : menu->widgets)
        if (auto* slot = dynamic_cast<UIItemSlot*>(widget))
            (slot->group == InventoryGroupIndex::Equipment ? wornSlot : bagSlot) = slot;
    ASSERT_TRUE(wornSlot && bagSlot);
    std::string text, extra;
    EXPECT_TRUE(bagSlot->GetHighlightText(0, 0, text, extra));
    EXPECT_EQ(extra, "$$CurrentlyEquipped$$");
    // Emptied so that the text of the bag item cannot be taken for an answer about the worn one.
    text.clear(), extra.clear();
    EXPECT_TRUE(wornSlot->GetHighlightText(0, 0, text, extra));
    EXPECT_EQ(extra, "");
    void* first = nullptr;
    void* second = nullptr;
    EXPECT_TRUE(bagSlot->GetCompareItems(0, 0, first, second));
    // The results are the addresses of the widgets' own textures, not of the items, so they are
    // valid only while the widgets live.
    EXPECT_EQ(first, &bagSlot->texture);
    EXPECT_EQ(second, &wornSlot->texture);
    // No worn location to compare with. Both pointers are reset first, as the second would
    // otherwise still hold the result of the call before.
    view.comparisonLocation = -1;
    first = second = nullptr;
    bagSlot->GetCompareItems(0, 0, first, second);
    EXPECT_EQ(second, nullptr) << "nothing worn compares";
}

// Carrying: a left press picks the item up, a press on another place sends the move and ends the
// carry, a release over no menu drops it into the world; an empty or drop-only place picks nothing up,
// a bag that still holds items stays, and an item that may not leave the inventory is refused.
TEST(UIItemSlotTest, APressCarriesTheItemAndTheNextPutsItDownOrDropsIt)
{
    UIEnvironment env;
    TestUIGameView view;
    ItemEntries entries;
    auto sword = MakeItem(entries.sword, "");
    auto shield = MakeItem(entries.shield, "");
    auto place = [](int group, int index)
    {
        auto slot = std::make_unique<UIItemSlot>();
        slot->group = group;
        slot->index = index;
        return slot;
    };
    auto weapon = place(InventoryGroupIndex::Equipment, EquipedLocation::HandPrimary);
    auto bag = place(InventoryGroupIndex::Bag1, 0);
    auto empty = place(InventoryGroupIndex::Bag1, 1);
    // Builds the mirror's key with the player as owner, in the order owner, group, index.
    auto key = [](int group, int index) { return std::make_tuple(int(UIInventoryOwner::Player), group, index); };
    view.items[key(InventoryGroupIndex::Equipment, EquipedLocation::HandPrimary)] = sword.get();
    view.items[key(InventoryGroupIndex::Bag1, 0)] = shield.get();

    empty->OnClicked(0, true, 0, 0);
    EXPECT_EQ(env.ui.heldWidget, nullptr);
    weapon->OnClicked(1, true, 0, 0); // the right button takes the use path
    EXPECT_EQ(env.ui.heldWidget, nullptr);
    weapon->OnClicked(0, true, 0, 0);
    EXPECT_EQ(env.ui.heldWidget, weapon.get());
    // The same press that picked up nothing above now puts the sword down, because another place
    // is held.
    empty->OnClicked(0, true, 0, 0);
    EXPECT_EQ(env.ui.heldWidget, nullptr);
    // The recorded move did not change the mirror, so the weapon place still has its sword and can
    // start a second carry.
    weapon->OnClicked(0, true, 0, 0);
    empty->OnDropOutside(); // only the carried place drops
    weapon->OnDropOutside();
    EXPECT_EQ(env.ui.heldWidget, nullptr);
    // Equipment is group 1 with the primary hand at 14, and Bag1 is group 2. The move therefore
    // reads from 1 14 to 2 1, and the drop names only its source.
    EXPECT_EQ(view.requests, (std::vector<std::string>{"moveItem 1 14 2 1", "dropItem 1 14"}));
    view.requests.clear();

    bag->onlyDrop = true;
    bag->OnClicked(0, true, 0, 0);
    EXPECT_EQ(env.ui.heldWidget, nullptr);
    // The item can still be picked up; the refusal comes at the release. It ends the carry, unlike
    // a refused put-down onto another place.
    shield->NoDrop = true;
    bag->onlyDrop = false;
    bag->OnClicked(0, true, 0, 0);
    bag->OnDropOutside();
    EXPECT_EQ(env.ui.heldWidget, nullptr);
    EXPECT_TRUE(view.requests.empty());
    EXPECT_EQ(view.notices, std::vector<std::string>{"$$CantDropItem$$"});

    auto pouch = place(InventoryGroupIndex::Main, 0);
    pouch->itemSlotType = ItemSlotType::Bag;
    view.items[key(InventoryGroupIndex::Main, 0)] = sword.get();
    // Place 0 of the main group is the bag whose content lies in Bag1. The count there keeps the
    // bag from being picked up, whatever item the mirror shows in the place itself.
    view.counts[InventoryGroupIndex::Bag1] = 1;
    pouch->OnClicked(0, true, 0, 0);
    EXPECT_EQ(env.ui.heldWidget, nullptr);
    EXPECT_EQ(view.notices.back(), "$$CantPickupBagsWithItems$$");
}

TEST(UIItemSlotTest, AnOpenStashShowsItsOwnStorageInTheLootPlaces)
{
    UIEnvironment env;
    TestUIGameView view;
    ItemEntries entries;
    constexpr int kShared = 28; // the shared stash's places; its bags follow
    const int player = int(UIInventoryOwner::Player), covenant = int(UIInventoryOwner::PlayerCovenant);
    // Several items share an entry, so the cases compare pointers: only the very item from the
    // right storage passes, not one of the same kind.
    auto own = MakeItem(entries.sword, ""), ownBag = MakeItem(entries.sword, "");
    auto shared = MakeItem(entries.shield, ""), sharedBag = MakeItem(entries.shield, "");
    auto stored = MakeItem(entries.sword, ""), loot = MakeItem(entries.shield, "");
    auto storedBag = MakeItem(entries.shield, "");
    view.items[{player, int(InventoryGroupIndex::Stash), 2}] = own.get();
    view.items[{player, int(InventoryGroupIndex::StashBag3), 1}] = ownBag.get();
    view.items[{player, kShared, 2}] = shared.get();
    // The shared bags are numbered after the shared places, so the third bag is group 31. It is
    // shown where the loot groups have LootBag3.
    view.items[{player, kShared + 3, 1}] = sharedBag.get();
    // The client holds no copy of the covenant's inventory: what the covenant view would give is
    // never shown; the server fills the player's own loot groups with the covenant's storage.
    view.items[{covenant, int(InventoryGroupIndex::Stash), 2}] = stored.get();
    view.items[{player, int(InventoryGroupIndex::Loot), 2}] = loot.get();
    view.items[{player, int(InventoryGroupIndex::LootBag3), 1}] = storedBag.get();
    struct Case
    {
        UIStashKind stash;
        int group;
        int index;
        const ItemBase* expected;
    };
    // With the player's stash open, Loot stands for Stash and LootBag3 for StashBag3. With the
    // shared one they stand for groups 28 and 31, and with the covenant's they stay as they are.
    // Without a stash Loot stays too, but a loot bag place gives null although the mirror has an
    // item there.
    const Case cases[] = {
        {UIStashKind::Player, InventoryGroupIndex::Loot, 2, own.get()},
        {UIStashKind::Player, InventoryGroupIndex::LootBag3, 1, ownBag.get()},
        {UIStashKind::Shared, InventoryGroupIndex::Loot, 2, shared.get()},
        {UIStashKind::Shared, InventoryGroupIndex::LootBag3, 1, sharedBag.get()},
        {UIStashKind::Covenant, InventoryGroupIndex::Loot, 2, loot.get()},
        {UIStashKind::Covenant, InventoryGroupIndex::LootBag3, 1, storedBag.get()},
        {UIStashKind::None, InventoryGroupIndex::Loot, 2, loot.get()}, // a vendor's or a corpse's loot
        {UIStashKind::None, InventoryGroupIndex::LootBag3, 1, nullptr},
        {UIStashKind::Shared, InventoryGroupIndex::Stash, 2, own.get()}, // the player's own groups stay
    };
    for (const Case& c : cases)
    {
        // Set before the slot gets its location, so the open stash is already known whenever the
        // slot looks up its item.
        view.stash = c.stash;
        UIItemSlot slot;
        slot.SetSlotLocation(c.group, c.index);
        EXPECT_EQ(slot.GetItem(), c.expected) << "stash " << int(c.stash) << " group " << c.group;
    }
}
