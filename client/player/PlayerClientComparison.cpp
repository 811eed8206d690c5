// Item comparison: the tooltip part that shows what an item would replace (the player's equipment, a
// recruit's, or a house slot for guards, relics and doors), the keys that step through those, the
// weapon-set switch and the equipment slots the player may use.
#include "client/player/ItemComparison.h"
#include "client/player/PlayerClient.h"
#include "client/player/PlayerCovenantClient.h"
#include "client/player/RecruitClient.h"

#include "client/ClientAccess.h"
#include "client/EntityClient.h"
#include "client/GameClient.h"
#include "client/ItemClient.h"
#include "content/DatabaseEntry.h"
#include "core/EnumNames.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "core/UserVarSystem.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/GameData.h"
#include "gamedata/Hull.h"
#include "gamedata/InventoryBase.h"
#include "gamedata/ItemBase.h"
#include "gamedata/ItemDefinitionRules.h"
#include "ui/UIMenu.h"
#include "ui/UISystem.h"

#include <algorithm>
#include <string>
#include <utility>

namespace
{
constexpr int kNoLocation = EquipedLocation::None;
constexpr int kEquipmentSlots = 22;
// The house group is laid out as guards in slots 0 to 7, relics in 8 to 11 and doors in 12 to 15.
// The first-slot constants follow from the counts, so a changed count means moving the ranges
// after it.
constexpr int kGuardSlots = 8, kRelicSlots = 4, kDoorSlots = 4;
constexpr int kFirstRelicSlot = 8, kFirstDoorSlot = 12;
constexpr int kBagSlots = 4;
constexpr int kInstructionsColour = 8, kPopColour = 145;

// Pads the index to three digits: 8 gives "^c008" and 145 gives "^c145".
std::string ColourCode(int index)
{
    return FormatString("^c%03d", index);
}

// Without a variable system the answer is false, so prices stay out of the comparison.
bool ComparePriceSetting()
{
    return g_userVarSystem && g_userVarSystem->GetInt("ui_compareItemPriceForBetterThan") != 0;
}

// Items for which BuildItemComparison looks at a house slot instead of worn equipment.
bool IsHouseItem(const ItemBase* item)
{
    return item->IsGuardItem() || item->ItemType == ItemType::Relic || item->ItemType == ItemType::Door;
}

// Whether two items lie in related sub-databases (one derives from the other).
bool Related(const ItemBase* a, const ItemBase* b)
{
    // Two items of the same entry count as related; an item without an entry is related to
    // nothing.
    const DatabaseEntry* x = a->GetEntry();
    const DatabaseEntry* y = b->GetEntry();
    return x && y && (x == y || DatabaseEntry::DerivesFrom(x, y) || DatabaseEntry::DerivesFrom(y, x));
}

// Brings any value into 0 to count - 1. The remainder of a negative number is negative in C++,
// hence the added count: Wrap(-1, 8) is (-1 + 8) % 8 = 7. The count must be above zero.
int Wrap(int value, int count)
{
    return ((value % count) + count) % count;
}

// The full tooltip of a compared item as the viewer sees it, with the client's item-action modes, the
// crafting type and the crafting skills that apply to it.
void AppendComparedTooltip(ItemBase* shown, const EntityBase* viewer, bool forSale, bool gamble,
                           bool repurchase, std::string& text)
{
    // Tooltips can be built without a client: the mode flags are then false, the crafting type is
    // 9 and the skill count is 0.
    const GameClient* game = g_gameClient;
    ItemBase::GetTooltip(shown, viewer, nullptr, forSale, gamble, repurchase, false, false, false, false,
                         false, true, false, false, game && game->m_reduceItemPowerLoadMode,
                         game && game->m_increaseItemDurabilityMode, game && game->m_customOrderMode,
                         game && game->m_enhanceItemMode, game ? game->GetCraftingType() : 9,
                         game ? game->CountCraftSkillsForItem(shown) : 0, text);
}

// An item better than the one in each house slot of the range, or an empty one, is an upgrade.
bool HouseUpgrade(const ItemBase* item, const EntityBase* sentient, int first, int count, bool comparePrice)
{
    // Slots first to first + count - 1 are looked at, so doors (12, 4) cover 12 to 15. The first
    // empty or weaker slot settles it.
    for (int slot = first; slot < first + count; ++slot)
    {
        const ItemBase* there = sentient->GetItem(InventoryGroupIndex::House, slot);
        if (!there || item->IsBetterThan(sentient, there, comparePrice))
            return true;
    }
    return false;
}
} // namespace

// Takes an equipment place, not an item type, and gives the slot type that FitsSlotType tests
// against. A category other than 1 gives None. The four bag places are answered here instead of
// being looked up.
int ItemTypeToSlotType(int equipSlot, int category)
{
    if (category != 1)
        return ItemSlotType::None;
    switch (equipSlot)
    {
    case EquipedLocation::Bag1:
    case EquipedLocation::Bag2:
    case EquipedLocation::Bag3:
    case EquipedLocation::Bag4:
        return ItemSlotType::Bag;
    default:
        // Every other equipment place has the slot type the item record gives it.
        return ItemBase::SlotTypeOfGroupSlot(equipSlot, InventoryGroupIndex::Equipment);
    }
}

// True as soon as one place the item could go to is empty or holds something weaker. Bags, guards,
// doors and relics have their own places and return before the equipment loop. An item whose value
// is below 1 is no upgrade, even for an empty slot.
bool ItemIsUpgrade(const ItemBase* item, const EntityBase* sentient, bool comparePrice)
{
    if (!item || !sentient || item->GetValue(true) < 1)
        return false;
    if (item->ItemType == ItemType::Bag)
    {
        // The first four slots of the main group hold the bags. A filled one counts only if its
        // bag is related to the new one and smaller: size 8 beats a related size 6, but not
        // another size 8.
        for (int slot = 0; slot < kBagSlots; ++slot)
        {
            const ItemBase* bag = sentient->GetItem(InventoryGroupIndex::Main, slot);
            if (!bag || (Related(bag, item) && bag->Size < item->Size))
                return true;
        }
        return false;
    }
    // Guards are compared with price whatever the caller passed in; the other kinds follow
    // comparePrice.
    if (item->IsGuardItem())
        return HouseUpgrade(item, sentient, 0, kGuardSlots, true);
    if (item->ItemType == ItemType::Door)
        return HouseUpgrade(item, sentient, kFirstDoorSlot, kDoorSlots, comparePrice);
    if (item->ItemType == ItemType::Relic)
        return HouseUpgrade(item, sentient, kFirstRelicSlot, kRelicSlots, comparePrice);
    for (int slot = 0; slot < kEquipmentSlots; ++slot)
    {
        const ItemBase* worn = sentient->GetItem(InventoryGroupIndex::Equipment, slot);
        if (worn)
        {
            // A worn item has to be comparable before strength matters, so a better item of
            // another kind does not make an upgrade. For an empty slot the wearer must be able to
            // use the item and the slot type must fit.
            if (item->IsComparableTo(worn) && item->IsBetterThan(sentient, worn, comparePrice))
                return true;
        }
        else if (item->CanBeUsedBy(sentient, false, false) && item->FitsSlotType(ItemTypeToSlotType(slot, 1)))
            return true;
    }
    return false;
}

// Turns a container slot into a bag group number, and that number into the name of the menu that
// shows the bag. Slot 3 of Main becomes group 5 and menu "bag3"; slot 2 of Stash becomes group 9
// and menu "stashBag2". Groups without bags give false.
bool IsBagMenuOpen(int containerGroup, int slot)
{
    int bagGroup = -1;
    switch (containerGroup)
    {
    case InventoryGroupIndex::Main:
        bagGroup = 2 + slot;
        break;
    case InventoryGroupIndex::Loot:
        // Loot bags take groups 16 to 23, so slots above 7 have no menu.
        bagGroup = 16 + slot;
        if (bagGroup > 23)
            return false;
        break;
    case InventoryGroupIndex::Stash:
        bagGroup = 7 + slot;
        break;
    case 28:
        bagGroup = 29 + slot;
        break;
    default:
        return false;
    }
    std::string menu;
    // The offset taken off here is the one added above, which brings back the slot number. Stash,
    // loot and group 28 bags share the "stashBag" menu names, so an open menu does not tell which
    // of the three it belongs to.
    if (bagGroup >= 2 && bagGroup <= 5)
        menu = FormatString("bag%d", bagGroup - 2);
    else if (bagGroup >= 7 && bagGroup <= 14)
        menu = FormatString("stashBag%d", bagGroup - 7);
    else if (bagGroup >= 29 && bagGroup <= 36)
        menu = FormatString("stashBag%d", bagGroup - 29);
    else if (bagGroup >= 16 && bagGroup <= 23)
        menu = FormatString("stashBag%d", bagGroup - 16);
    else
        return false; // bag group 37 and anything past the tables
    // A menu that was not found, or a game without a UI system, counts as closed.
    const UIMenu* found = g_uiSystem ? g_uiSystem->FindMenu(menu) : nullptr;
    return found && found->IsVisible();
}

// Finds the equipment slot whose item the tooltip sets against the new one. Types up to Ranged map
// straight to a place, even an empty one; the rest, and types without a fixed place, go through a
// search of what is worn. kNoLocation means there is nothing to compare with.
int PlayerClient::FindComparisonSlot(const EntityBase* sentient, const ItemBase* item) const
{
    if (!item || !sentient)
        return kNoLocation;
    // Relies on the item types with a fixed place being numbered from 0 up to Ranged.
    if (item->ItemType >= 0 && item->ItemType <= ItemType::Ranged)
    {
        const int slot = ItemTypeToEquipLocation(item->ItemType);
        if (slot != kNoLocation)
            return slot;
    }
    const bool comparePrice = ComparePriceSetting();
    int pick = kNoLocation;
    const ItemBase* pickItem = nullptr;
    for (int slot = 0; slot < kEquipmentSlots; ++slot)
    {
        const ItemBase* worn = sentient->GetItem(InventoryGroupIndex::Equipment, slot);
        // Empty slots are passed over here, since the search needs an item to measure against. The
        // sentient must also be allowed to put the new item into that slot.
        if (!worn || !worn->IsComparableTo(item) ||
            !sentient->CanUseEquipSlot(InventoryGroupIndex::Equipment, slot, item))
            continue;
        // The weakest of the qualifying items is the one the new item would replace.
        if (!pickItem || pickItem->IsBetterThan(sentient, worn, comparePrice))
            pick = slot, pickItem = worn;
    }
    return pick;
}

// Writes the comparison part of a tooltip. The slot is worked out from the player's own equipment
// and then read from the recruit's inventory if one is chosen, so both are shown for the same
// place.
void PlayerClient::BuildItemComparison(const ItemBase* item, bool forSale, bool gamble, bool repurchase,
                                       std::string& text)
{
    if (!item)
        return;
    // StepComparisonTarget reads this to know which counter the keys move, so it is set before any
    // early return for a real item.
    lastComparedItemType = item->ItemType;
    if (IsHouseItem(item))
    {
        BuildHouseSlotComparison(item, forSale, gamble, repurchase, text);
        return;
    }
    const int slot = FindComparisonSlot(this, item);
    if (slot == kNoLocation)
        return;
    // A chosen recruit who is gone (or no covenant) falls back to the player's own equipment.
    const RecruitClient* recruit = nullptr;
    // -1 stands for the player, 0 and up for a recruit slot. Resetting it here also makes the next
    // key step start from the player.
    if (comparisonRecruit >= 0)
    {
        const PlayerCovenantClient* covenant = client_access::PlayerCovenant();
        recruit = covenant ? covenant->GetRecruitSlot(comparisonRecruit) : nullptr;
        if (!recruit || !recruit->inventory)
            recruit = nullptr, comparisonRecruit = -1;
    }
    // From here on the code does not care whose equipment it is; the pointer may be null and is
    // tested before use.
    const InventoryBase* worn = recruit ? recruit->inventory.get() : inventory.get();
    auto appendTooltip = [&](ItemBase* shown)
    { AppendComparedTooltip(shown, this, forSale, gamble, repurchase, text); };
    if (recruit)
    {
        // The name comes from the server: escaped, so it cannot end the key or open one of its own.
        MakeTextKey(text, "EquippedBy", "%s", EntityClient::EscapeServerText(recruit->GetName()).c_str());
        text += "\n";
    }
    else
        text = "$$CurrentlyEquipped$$\n\n";
    text += ColourCode(kInstructionsColour) + "$$EquippedComparisonInstructions$$" + ColourCode(kPopColour);
    ItemBase* equipped = worn ? worn->GetItem(InventoryGroupIndex::Equipment, slot) : nullptr;
    bool shown = false;
    if (equipped)
        appendTooltip(equipped), shown = true;
    // Rings and jewelry have two places. FindComparisonSlot names one, so the second is added when
    // the first of the pair was picked; if it picked the second, that one is shown alone.
    const int second = slot == EquipedLocation::Ring1      ? EquipedLocation::Ring2
                       : slot == EquipedLocation::Jewelry1 ? EquipedLocation::Jewelry2
                                                           : kNoLocation;
    if (second != kNoLocation)
    {
        // The blank line parts two tooltips, so it is left out when the first place was empty.
        if (shown)
            text += "\n\n";
        if (ItemBase* other = worn ? worn->GetItem(InventoryGroupIndex::Equipment, second) : nullptr)
        {
            appendTooltip(other);
            return;
        }
    }
    // Reached with nothing shown only if the slot, and its partner where there is one, is empty.
    if (!shown)
        text += "  $$NoComparisonItem$$";
}

// The counters run from 0 within their own kind, while the house group holds all kinds in one row
// and the heading counts from 1. With relicComparisonSlot at 2 the item is read from house slot 2
// + 8 = 10 and the heading says 3. Nothing is added without a covenant.
void PlayerClient::BuildHouseSlotComparison(const ItemBase* item, bool forSale, bool gamble, bool repurchase,
                                            std::string& text)
{
    if (GetCovenantIndex() < 0)
        return;
    // Guards start at house slot 0, so their counter is used as it is; doors and relics replace
    // all four values below.
    int houseSlot = guardComparisonSlot, shownNumber = guardComparisonSlot + 1;
    const char* key = "InGuardSlotX";
    const char* scroll = "$$GuardSlotCompareScroll$$";
    if (item->ItemType == ItemType::Door)
        houseSlot = doorComparisonSlot + kFirstDoorSlot, shownNumber = doorComparisonSlot + 1,
        key = "InDoorSlotX", scroll = "$$DoorSlotCompareScroll$$";
    else if (item->ItemType == ItemType::Relic)
        houseSlot = relicComparisonSlot + kFirstRelicSlot, shownNumber = relicComparisonSlot + 1,
        key = "InRelicSlotX", scroll = "$$RelicSlotCompareScroll$$";
    std::string heading;
    MakeTextKey(heading, key, "%d", shownNumber);
    text += heading + ColourCode(kInstructionsColour) + scroll + ColourCode(kPopColour);
    // House slots are read from the player's own inventory, even while a recruit is chosen for
    // worn equipment.
    ItemBase* there = inventory ? inventory->GetItem(InventoryGroupIndex::House, houseSlot) : nullptr;
    if (!there)
    {
        text += "  $$GuardRelicCompareNone$$";
        return;
    }
    AppendComparedTooltip(there, this, forSale, gamble, repurchase, text);
}

// Moves the target of the item type shown last: guard, door and relic slots wrap within their own
// count, and other types step through the player and the recruits. The text is not rebuilt here;
// the next comparison picks up the new value.
void PlayerClient::StepComparisonTarget(int step)
{
    if (GetCovenantIndex() < 0 || step == 0)
        return;
    switch (lastComparedItemType)
    {
    case ItemType::Guard:
        guardComparisonSlot = Wrap(guardComparisonSlot + step, kGuardSlots);
        return;
    case ItemType::Door:
        doorComparisonSlot = Wrap(doorComparisonSlot + step, kDoorSlots);
        return;
    case ItemType::Relic:
        relicComparisonSlot = Wrap(relicComparisonSlot + step, kRelicSlots);
        return;
    default:
        break;
    }
    // -1 (the player) and the recruit slots in a ring; empty recruit slots are stepped over.
    const int recruits = g_gameData ? std::max(g_gameData->MaxRecruits, 0) : 0;
    // One more than the recruits, for the player. The + 1 and - 1 around Wrap shift -1 to 0 and
    // back: with 3 recruits the ring is 4, a step of 1 from recruit 2 gives Wrap(4, 4) - 1 = -1,
    // and a step of -1 from the player gives Wrap(-1, 4) - 1 = 2.
    const int ring = recruits + 1;
    const PlayerCovenantClient* covenant = client_access::PlayerCovenant();
    // The player at -1 is not empty. Without a covenant all recruit slots are, so single steps end
    // at the player.
    auto empty = [&](int index) { return index >= 0 && (!covenant || !covenant->GetRecruitSlot(index)); };
    comparisonRecruit = Wrap(comparisonRecruit + 1 + step, ring) - 1;
    // At most ring further steps, so the loop ends even if a larger step keeps landing on empty
    // slots.
    for (int guard = 0; guard < ring && empty(comparisonRecruit); ++guard)
        comparisonRecruit = Wrap(comparisonRecruit + 1 + step, ring) - 1;
}

// Flips the set flag and plays one sound, that of the first item found in the order listed. No
// item is moved here.
void PlayerClient::SwitchItemSet()
{
    itemSet = !itemSet;
    const std::pair<int, int> places[] = {{InventoryGroupIndex::Backup, 0},
                                          {InventoryGroupIndex::Equipment, EquipedLocation::HandPrimary},
                                          {InventoryGroupIndex::Backup, 1},
                                          {InventoryGroupIndex::Equipment, EquipedLocation::HandSecondary}};
    for (const auto& [group, slot] : places)
        if (const auto* item = dynamic_cast<const ItemClient*>(GetItem(group, slot)))
        {
            item->PlaySound();
            return;
        }
}

// Hull and class can each forbid an equipment slot; a player without one of them is not limited by
// it. The hull is asked about the slot alone, the class about slot and item. Slots of other groups
// are allowed.
bool PlayerClient::CanUseEquipSlot(int group, int slot, const ItemBase* item) const
{
    if (group != InventoryGroupIndex::Equipment)
        return true;
    if (hull && !hull->HasEquipSlot(slot))
        return false;
    const CharacterClass* characterClass = GetCharacterClass();
    return !characterClass || characterClass->CanUseEquipSlot(slot, item);
}
