/*
 * Keeps items in numbered groups of slots, where the item in a holder slot sets the size of a
 * matching bag group. A placement runs from AddToGroup through PlaceInFreeSlot and CanPlaceItem to
 * SetItem, which tells the owner, resizes bag groups and moves away what the other hand can no
 * longer hold. Items cut off by a shrinking group wait in m_overflow until the outermost operation
 * ends, and PlaceOverflow then finds them a place. Write and Read stream the groups in number
 * order, either whole for a save or with a fixed number of slots for a network mirror. The
 * inventory owns the items in its slots, except those of borrowed groups.
 */
#include "gamedata/InventoryBase.h"

#include "content/DatabaseEntry.h"
#include "core/DeltaRecord.h"
#include "core/EnumNames.h"
#include "core/LogSystem.h"
#include "core/MessageBuffer.h"
#include "core/Strings.h"
#include "gamedata/EntityBase.h"
#include "gamedata/GameBase.h"
#include "gamedata/ItemBase.h"
#include "gamedata/ItemDefinitionRules.h"

#include <algorithm>
#include <atomic>

namespace
{
namespace G = InventoryGroupIndex;

// The bag table: holder group, its holder slots and the first bag group they size.
struct BagRow
{
    int holder;
    int slots;
    // The bag groups of one holder are numbered in a row: holder slot n sizes group firstBag + n.
    int firstBag;
};
// The lookups take the first row that matches, so the group ranges must not overlap. IsHolderGroup
// and UpdateBagSizes name the same holders on their own and must change together with this table.
constexpr BagRow kBagRows[] = {
    {G::Main, 4, G::Bag1},
    {G::Stash, 8, G::StashBag1},
    {G::Loot, 8, G::LootBag1},
    {G::Unnamed28, 8, G::Unnamed29},
};

// Writer and reader must get the same answer for a stream, since it decides between delta records
// and plain presence flags. A true result also means that buffer.delta may be dereferenced.
bool InDeltaMode(const MessageBuffer& buffer)
{
    return buffer.deltaMode && !buffer.deltaSuppressed && buffer.delta;
}

// Bag4 is left out on purpose: the steps from one bag to the next go from Bag1 up to Bag4 and end
// there.
bool IsFirstBags(int group)
{
    return group >= G::Bag1 && group <= G::Bag3;
}

// The fewest bits one slot entry can take: its presence flag.
int MinEntryBits(const MessageBuffer& buffer)
{
    return buffer.bitPacked ? 1 : 32;
}

// The stack arithmetic shared by the merges: the target takes what fits up to maxStack.
void MergeCounts(ItemBase* target, ItemBase* source, int maxStack)
{
    // The sum is taken in 64 bits so that two large counts cannot overflow. With maxStack 20, 15
    // and 10 become 20 and 5, while 5 and 10 become 15 and 0. An emptied source is not deleted
    // here; that is left to the caller.
    const int64_t total = int64_t(target->StackCount) + source->StackCount;
    if (total > maxStack)
    {
        target->SetStackCount(maxStack);
        source->SetStackCount(int(total - maxStack));
    }
    else
    {
        target->SetStackCount(int(total));
        source->SetStackCount(0);
    }
}
} // namespace

// ---- InventoryGroup ----

unsigned long long InventoryGroup::NextVersion()
{
    // Shared by the server's and the client's inventories, which may live on different threads.
    static std::atomic<unsigned long long> counter{0};
    // Relaxed order is enough, because the number only has to be unique and orders no other
    // memory. Numbers start at 1, so 0 can stand for a version not seen yet.
    return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

void InventoryGroup::Changed() { m_version = NextVersion(); }

ItemBase* InventoryGroup::GetItem(int slot) const
{
    return slot >= 0 && slot < GetSlotCount() ? m_slots[std::size_t(slot)] : nullptr;
}

int InventoryGroup::FindItem(const ItemBase* item) const
{
    // A null item is never found, although empty slots hold null as well.
    for (int slot = 0; slot < GetSlotCount(); ++slot)
        if (item && m_slots[std::size_t(slot)] == item)
            return slot;
    return -1;
}

int InventoryGroup::FindItemOfEntry(const DatabaseEntry* entry) const
{
    for (int slot = 0; slot < GetSlotCount(); ++slot)
    {
        const ItemBase* item = m_slots[std::size_t(slot)];
        // An entry derived from the wanted one counts as a match, so a search for a base entry
        // finds its variants. The lowest slot wins.
        if (item && entry && (item->GetEntry() == entry || DatabaseEntry::DerivesFrom(item->GetEntry(), entry)))
            return slot;
    }
    return -1;
}

void InventoryGroup::DeleteItem(int slot)
{
    if (slot < 0 || slot >= GetSlotCount())
        return;
    // The owner gets no OnItemRemoved call here, unlike with SetSlot. Pointers to the item kept
    // elsewhere dangle afterwards.
    delete m_slots[std::size_t(slot)];
    m_slots[std::size_t(slot)] = nullptr;
    Changed();
}

void InventoryGroup::SetSlot(int slot, ItemBase* item, bool startInstall, bool quiet)
{
    // Setting the item that already lies there does nothing: no new version and no calls to the
    // owner.
    if (slot < 0 || slot >= GetSlotCount() || m_slots[std::size_t(slot)] == item)
        return;
    EntityBase* owner = m_inventory ? m_inventory->GetOwner() : nullptr;
    ItemBase* old = m_slots[std::size_t(slot)];
    // The removal is reported while the old item is still in its slot, the addition once the new
    // one is in. Either item may be null, for an empty slot or a clearing, so the callbacks must
    // cope with null.
    if (!quiet && owner)
        owner->OnItemRemoved(m_number, slot, old);
    // The old item is only unlinked, not deleted. Whoever replaces it must place it elsewhere or
    // free it.
    m_slots[std::size_t(slot)] = item;
    Changed();
    if (!quiet && owner)
        owner->OnItemAdded(m_number, slot, item, startInstall);
    if (!quiet && item)
    {
        // A quiet change leaves these fields alone, so a trial placement does not disturb where
        // the item believes it lies. Clearing a slot does not reset them on the removed item
        // either.
        item->Group = m_number;
        item->Slot = slot;
        item->SetOwnerEntity(owner);
    }
}

int InventoryGroup::PlaceInFreeSlot(int count, int first, ItemBase* item, bool startInstall)
{
    // A count of 0 or less means up to the end of the group. With first 2 and count 3, slots 2 to
    // 4 are tried, and the loop also stops at the group's real end.
    const int last = count > 0 ? first + count - 1 : GetSlotCount() - 1;
    for (int slot = std::max(first, 0); slot <= last && slot < GetSlotCount(); ++slot)
    {
        if (m_slots[std::size_t(slot)] || !m_inventory->CanPlaceItem(item, m_number, slot))
            continue;
        // This goes through the inventory rather than SetSlot, so that a bag put in a holder slot
        // sizes its group and a conflicting hand is cleared. Groups may be resized by it, so the
        // loop must not go on afterwards.
        m_inventory->SetItem(m_number, slot, item, startInstall, false);
        return 0;
    }
    // 0 means placed and 1 means no room, here and in AddToGroup; read as a bool the result would
    // be the wrong way round.
    return 1;
}

bool InventoryGroup::MergeIntoStacks(ItemBase* item)
{
    if (!item)
        return false;
    // One item may be spread over several stacks. With MaxStack 20, an item of 10 meeting stacks
    // of 18 and 15 gives 2 and 5 away and keeps 3. The result is then false, although the item's
    // count has changed.
    for (ItemBase* stack : m_slots)
    {
        if (!stack || stack == item || stack->GetEntry() != item->GetEntry() || stack->MaxStack <= 1 ||
            stack->StackCount >= stack->MaxStack)
            continue;
        MergeCounts(stack, item, stack->MaxStack);
        // The emptied item still exists, and the caller has to dispose of it.
        if (item->StackCount == 0)
            return true;
    }
    return false;
}

bool InventoryGroup::HasFreeSlot() const
{
    return std::find(m_slots.begin(), m_slots.end(), nullptr) != m_slots.end();
}

// ---- InventoryBase ----

InventoryBase::InventoryBase()
{
    for (int i = 0; i < kGroupCount; ++i)
    {
        // SetSlot reports changes under this number and reaches the owner through this pointer, so
        // both must be set before any slot is used.
        m_groups[i].m_number = i;
        m_groups[i].m_inventory = this;
    }
}

InventoryBase::~InventoryBase()
{
    // Items of a borrowed group belong to another holder, which would delete them a second time.
    for (int i = kGroupCount - 1; i >= 0; --i)
        if (!m_groups[i].borrowed)
            DeleteItemsOf(m_groups[i]);
    // Items waiting for a place lie in no slot, so the loop over the groups has not reached them.
    for (ItemBase* item : m_overflow)
        delete item;
    for (ItemBase* item : m_unplaced)
        delete item;
}

void InventoryBase::DeleteItemsOf(InventoryGroup& group)
{
    for (ItemBase*& item : group.m_slots)
    {
        delete item;
        item = nullptr;
    }
    group.Changed();
}

InventoryGroup* InventoryBase::GetGroup(int group)
{
    return group >= 0 && group < kGroupCount ? &m_groups[group] : nullptr;
}

std::pair<int, int> InventoryBase::HolderSlotOfBagGroup(int group)
{
    // Group StashBag1 + 3 gives holder Stash and slot 3. A group that is no bag group gives
    // kNoGroup and -1.
    for (const BagRow& row : kBagRows)
        if (group >= row.firstBag && group < row.firstBag + row.slots)
            return {row.holder, group - row.firstBag};
    return {kNoGroup, -1};
}

int InventoryBase::BagGroupOfHolderSlot(int holder, int slot)
{
    for (const BagRow& row : kBagRows)
        if (holder == row.holder && slot >= 0 && slot < row.slots)
            return row.firstBag + slot;
    return kNoGroup;
}

bool InventoryBase::IsHolderGroup(int group)
{
    return group == G::Main || group == G::Stash || group == G::Loot || group == G::Unnamed28;
}

int InventoryBase::GetGroupSize(int group) const
{
    const InventoryGroup* g = GetGroup(group);
    return g ? g->GetSlotCount() : 0;
}

void InventoryBase::ResizeGroup(InventoryGroup& group, int count)
{
    count = std::clamp(count, 0, kMaxGroupSlots);
    // An unchanged size returns before Changed, so the version does not move for nothing.
    if (count == group.GetSlotCount())
        return;
    // A mirror's dropped items are stale copies: the writer keeps them where its own update says.
    if (!group.borrowed)
        for (std::size_t slot = std::size_t(count); slot < group.m_slots.size(); ++slot)
        {
            // Shrinking from 8 slots to 5 queues the items of slots 5, 6 and 7 in that order. They
            // are only queued here: the caller must run PlaceOverflow once its resizing is done.
            ItemBase* item = group.m_slots[slot];
            if (item && m_mirrorDepth > 0)
                delete item;
            else if (item)
                m_overflow.push_back(item);
        }
    group.m_slots.resize(std::size_t(count), nullptr);
    group.Changed();
}

void InventoryBase::SetGroupSize(int group, int count)
{
    InventoryGroup* g = GetGroup(group);
    if (!g)
        return;
    // A bag in the holder slot overrules the caller: with a bag of size 6 there, asking for 10
    // slots gives 6.
    if (const ItemBase* bag = GetBagItemForGroup(group); bag && bag->ItemType == ItemType::Bag)
        count = bag->Size;
    ++m_overflowDepth;
    ResizeGroup(*g, count);
    --m_overflowDepth;
    PlaceOverflow();
}

void InventoryBase::PlaceOverflow()
{
    // Placing an overflowing bag resizes groups again; the outermost call places everything.
    if (m_overflowDepth > 0 || m_overflow.empty())
        return;
    // Nested calls now return at once. What their resizes push out lands at the end of m_overflow,
    // where this loop still picks it up.
    ++m_overflowDepth;
    bool holderFilled = false;
    while (!m_overflow.empty())
    {
        ItemBase* item = m_overflow.front();
        // The item leaves the list before it is placed, because a placement may append to the same
        // vector.
        m_overflow.erase(m_overflow.begin());
        item->Group = ItemBase::kNoGroup;
        item->Slot = -1;
        // The name is copied now because the item is no longer ours to touch once the owner has
        // taken it.
        const std::string name = item->GetEntry() ? item->GetEntry()->Name() : std::string("(no entry)");
        // Main is tried first, then Bag1 to Bag4 in turn, then the owner, and last the item is
        // kept aside.
        if (item->GetEntry() &&
            (AddToGroup(item, G::Main, 0, 0, false) == 0 || AddToGroup(item, G::Bag1, 0, 0, false) == 0))
        {
            // The placement has just written the new group into the item, which tells whether it
            // went into a holder.
            holderFilled = holderFilled || IsHolderGroup(item->Group);
            PrintWarning(FormatString("Item %s had no room left in its bag; moved to group %d slot %d\n", name.c_str(),
                                      item->Group, item->Slot));
            continue;
        }
        if (EntityBase* owner = GetOwner(); owner && owner->TakeItemWithoutRoom(item))
        {
            PrintWarning(FormatString("Item %s had no room left in its bag or the bags; handed to its owner\n",
                                      name.c_str()));
            continue;
        }
        PrintWarning(FormatString("Item %s had no room left and no owner to take it; it is kept aside\n", name.c_str()));
        m_unplaced.push_back(item);
    }
    --m_overflowDepth;
    // An item placed in a holder slot sizes that slot's bag group, as any placement there does. The
    // groups only grow then (the slot was empty), so nothing overflows again.
    if (holderFilled)
        UpdateBagSizes();
}

void InventoryBase::PlaceUnplacedForSave()
{
    // The saved form holds the groups' slots only: an item kept aside goes into a slot that has come
    // free since, or it is named, so that its loss at the save is never silent.
    for (size_t i = 0; i < m_unplaced.size();)
    {
        ItemBase* item = m_unplaced[i];
        if (item->GetEntry() && (AddToGroup(item, G::Main, 0, 0, false) == 0 || AddToGroup(item, G::Bag1, 0, 0, false) == 0))
        {
            // The index still fits after the placement, since anything added to m_unplaced
            // meanwhile goes to the back. The next item moves up to i, so i does not advance.
            m_unplaced.erase(m_unplaced.begin() + std::ptrdiff_t(i));
            continue;
        }
        PrintWarning(FormatString("Item %s kept aside by an inventory without owner has no slot to be saved in; "
                                  "it is not saved\n",
                                  item->GetEntry() ? item->GetEntry()->Name().c_str() : "(no entry)"));
        ++i;
    }
}

ItemBase* InventoryBase::GetItem(int group, int slot) const
{
    const InventoryGroup* g = GetGroup(group);
    return g ? g->GetItem(slot) : nullptr;
}

int InventoryBase::CountItems(int group) const
{
    const InventoryGroup* g = GetGroup(group);
    if (!g)
        return 0;
    // Occupied slots are counted, not pieces: a stack of 20 counts as one.
    return int(std::count_if(g->m_slots.begin(), g->m_slots.end(), [](const ItemBase* i) { return i != nullptr; }));
}

std::pair<int, int> InventoryBase::FindItem(const ItemBase* item)
{
    for (int group = 0; group < kGroupCount; ++group)
        if (const InventoryGroup* g = GetGroup(group))
            if (int slot = g->FindItem(item); slot >= 0)
                return {group, slot};
    // Callers must test the slot, since group 0 is also a valid group number.
    return {0, -1};
}

std::pair<int, int> InventoryBase::FindItemOfEntry(const DatabaseEntry* entry)
{
    for (int group = 0; group < kGroupCount; ++group)
        if (const InventoryGroup* g = GetGroup(group))
            if (int slot = g->FindItemOfEntry(entry); slot >= 0)
                return {group, slot};
    return {0, -1};
}

void InventoryBase::SetItem(int group, int slot, ItemBase* item, bool startInstall, bool quiet)
{
    InventoryGroup* g = GetGroup(group);
    if (!g)
        return;
    // An item that was in the slot is unlinked without being freed, so callers empty the slot
    // first or keep hold of the item.
    g->SetSlot(slot, item, startInstall, quiet);
    // Any change in a holder counts, a clearing too: an emptied slot can take its bag group down
    // to 0 and send the contents through PlaceOverflow.
    if (IsHolderGroup(group))
        UpdateBagSizes();

    ItemBase* displaced = GetDisplacedItem(item, group, slot);
    if (!displaced)
        return;
    // The old place is looked up before the move. Afterwards the item lies in two slots for a
    // moment, and the search might return the new one.
    const auto [oldGroup, oldSlot] = FindItem(displaced);
    bool moved = false;
    if (displaced->GetEntry())
    {
        InventoryGroup* bag1 = GetGroup(G::Bag1);
        // Bag1 is tried directly, and AddToGroup then walks on from Bag2 to Bag4.
        moved = (bag1 && bag1->PlaceInFreeSlot(0, 0, displaced, true) == 0) ||
                AddToGroup(displaced, G::Bag2, 0, 0, false) == 0;
        // Emptying the old slot does not touch the item's own Group and Slot, so the place just
        // recorded stays. The slot is checked again because the placement may have changed it.
        if (moved && oldSlot >= 0)
            if (InventoryGroup* old = GetGroup(oldGroup); old && old->GetItem(oldSlot) == displaced)
                old->SetSlot(oldSlot, nullptr, false, false);
    }
    // The owner is told in both cases; with moved false, the displaced item is still in its hand
    // slot.
    if (EntityBase* owner = GetOwner())
        owner->OnCantEquipTwoHandedAndShield(item, displaced, moved);
}

void InventoryBase::ClearSlot(int slot, int group)
{
    // The item is unlinked and not deleted. Note that the slot comes before the group here, the
    // reverse of SetItem.
    if (InventoryGroup* g = GetGroup(group))
        g->SetSlot(slot, nullptr, false, false);
    if (IsHolderGroup(group))
        UpdateBagSizes();
}

int InventoryBase::AddToGroup(ItemBase* item, int group, int first, int count, bool startInstall)
{
    if (!item || !item->GetEntry())
        return 1;
    InventoryGroup* g = GetGroup(group);
    if (!g)
        return 1;
    if (g->PlaceInFreeSlot(count, first, item, startInstall) == 0)
        return 0;
    // first and count hold for the requested group alone; the following bags are searched from end
    // to end.
    if (IsFirstBags(group))
        return AddToGroup(item, group + 1, 0, 0, false);
    return 1;
}

bool InventoryBase::MergeIntoGroupStacks(ItemBase* item, int group)
{
    InventoryGroup* g = GetGroup(group);
    if (!g)
        return false;
    // True means that the item was absorbed completely; a remainder is carried on to the next bag.
    return g->MergeIntoStacks(item) || MergeIntoFollowingGroups(item, group);
}

bool InventoryBase::MergeIntoFollowingGroups(ItemBase* item, int group)
{
    return IsFirstBags(group) && MergeIntoGroupStacks(item, group + 1);
}

bool InventoryBase::CanPlaceItem(ItemBase* item, int group, int slot)
{
    // Nothing fits anywhere, which lets SwapItems move an item into an empty slot with the same
    // test for both sides.
    if (!item)
        return true;
    const int slotType = group >= G::Main && group <= G::Bag4 ? ItemBase::SlotTypeOfGroupSlot(slot, group)
                                                              : int(ItemSlotType::General);
    if (!item->CanBePlacedInSlot(GetOwner(), slot, slotType, group, nullptr))
        return false;
    // An item with either flag may lie only in Main, Equipment, the four bags or House, so stash
    // and loot groups refuse it.
    if ((item->NoDrop || item->NoStash) && !(group == G::Main || group == G::Equipment ||
                                             (group >= G::Bag1 && group <= G::Bag4) || group == G::House))
        return false;
    // The item in the other hand will have to go into a bag, so a placement is refused when no bag
    // has a free slot.
    if (GetDisplacedItem(item, group, slot))
    {
        bool room = false;
        for (int bag = G::Bag1; bag <= G::Bag4 && !room; ++bag)
            room = GetGroup(bag) && GetGroup(bag)->HasFreeSlot();
        if (!room)
            return false;
    }
    return !item->ConflictsWithEquippedGroup(group, this);
}

ItemBase* InventoryBase::GetDisplacedItem(const ItemBase* item, int group, int slot)
{
    if (!item)
        return nullptr;
    EntityBase* owner = GetOwner();
    // Hands conflict only where equipment is worn, or in the Loot group while the owner edits
    // equipment there.
    if (group != G::Equipment && !(group == G::Loot && owner && owner->EditsLootEquipment()))
        return nullptr;
    const InventoryGroup* g = GetGroup(group);
    if (!g)
        return nullptr;
    // The rule works both ways: a HandBoth item put in HandPrimary displaces what HandSecondary
    // holds, and anything put in HandSecondary displaces a HandBoth item in HandPrimary. Only the
    // other hand is read, never the slot being filled, so CanPlaceItem before a placement and
    // SetItem after it get the same answer.
    if (item->ItemType == ItemType::HandBoth && slot == EquipedLocation::HandPrimary &&
        g->GetSlotCount() > EquipedLocation::HandSecondary)
        return g->GetItem(EquipedLocation::HandSecondary);
    if (slot == EquipedLocation::HandSecondary && g->GetSlotCount() > EquipedLocation::HandPrimary)
        if (ItemBase* primary = g->GetItem(EquipedLocation::HandPrimary); primary && primary->ItemType == ItemType::HandBoth)
            return primary;
    return nullptr;
}

bool InventoryBase::SwapItems(int targetGroup, int targetSlot, int sourceGroup, int sourceSlot)
{
    if (targetGroup == sourceGroup && targetSlot == sourceSlot)
        return true;
    InventoryGroup* ga = GetGroup(targetGroup);
    InventoryGroup* gb = GetGroup(sourceGroup);
    ItemBase* a = GetItem(targetGroup, targetSlot);
    ItemBase* b = GetItem(sourceGroup, sourceSlot);
    // Equal stackable items are merged instead of exchanged while the target has room. What does
    // not fit stays in the source slot, and the call still succeeds.
    if (a && b && a != b && a->GetEntry() == b->GetEntry() && a->MaxStack > 1 && a->StackCount < a->MaxStack)
    {
        MergeStack(a, b, sourceGroup, sourceSlot);
        return true;
    }
    if (a && a->ItemType == ItemType::Bag)
        if (const int bagGroup = BagGroupOfHolderSlot(targetGroup, targetSlot); bagGroup != kNoGroup)
        {
            // Dropping an item on a bag in its holder slot puts it into that bag instead of
            // trading places. True then means that the drop was dealt with, even if nothing moved.
            if (InventoryGroup* bag = GetGroup(bagGroup); bag && bag->HasFreeSlot() && b)
                MoveItemToGroup(b, bagGroup, true);
            return true;
        }
    // GetItem gives null for a bad slot just as for an empty one, so the bounds need their own
    // test before slots are written.
    if (!ga || !gb || targetSlot < 0 || targetSlot >= ga->GetSlotCount() || sourceSlot < 0 ||
        sourceSlot >= gb->GetSlotCount())
        return false;
    // Both slots are emptied for the trial, so that neither item is judged against the other one
    // in its old place. The trial is quiet, so the owner hears nothing of it.
    ga->SetSlot(targetSlot, nullptr, false, true);
    gb->SetSlot(sourceSlot, nullptr, false, true);
    const bool bFits = CanPlaceItem(b, targetGroup, targetSlot);
    const bool aFits = CanPlaceItem(a, sourceGroup, sourceSlot);
    // Both items go back before the verdict is used, so a refused swap leaves the slots as they
    // were.
    ga->SetSlot(targetSlot, a, false, true);
    gb->SetSlot(sourceSlot, b, false, true);
    if (!bFits || !aFits)
        return false;
    // Unlink first, so that neither placement sees the other item still in its slot.
    ga->SetSlot(targetSlot, nullptr, false, true);
    gb->SetSlot(sourceSlot, nullptr, false, true);
    SetItem(targetGroup, targetSlot, b, true, false);
    SetItem(sourceGroup, sourceSlot, a, true, false);
    return true;
}

bool InventoryBase::MoveItemToGroup(ItemBase* item, int group, bool startInstall)
{
    if (!item)
        return false;
    // The search must come before the placement, while the item still lies in one slot only.
    const auto [oldGroup, oldSlot] = FindItem(item);
    if (AddToGroup(item, group, 0, 0, startInstall) == 0)
    {
        // The item now lies in its new slot as well; only the old one is emptied.
        if (oldSlot >= 0)
            if (InventoryGroup* old = GetGroup(oldGroup); old && old->GetItem(oldSlot) == item)
                old->SetSlot(oldSlot, nullptr, false, false);
        return true;
    }
    // Only equipment falls back to an exchange: with no free fitting slot, the item trades places
    // with the one worn where it belongs.
    if (group != G::Equipment)
        return false;
    int slot = EquipedLocation::None;
    // Types up to Ranged map to a fixed location; for the others, or when that mapping gives None,
    // the owner chooses.
    if (item->ItemType <= ItemType::Ranged)
        slot = ItemTypeToEquipLocation(item->ItemType);
    if (slot == EquipedLocation::None)
        if (EntityBase* owner = GetOwner())
            slot = owner->GetEquipLocationFor(item);
    // An item that lies in no slot has nothing to give in exchange.
    if (slot == EquipedLocation::None || oldSlot < 0)
        return false;
    return SwapItems(G::Equipment, slot, oldGroup, oldSlot);
}

void InventoryBase::MergeStack(ItemBase* target, ItemBase* source, int sourceGroup, int sourceSlot)
{
    if (!target || !source)
        return;
    // The entries are not compared here, so the caller must have made sure that both stacks hold
    // the same thing.
    MergeCounts(target, source, target->MaxStack);
    // An emptied source is deleted only if it really lies at the given place, and the caller must
    // not use it afterwards. With -1 for group or slot it stays alive and remains the caller's.
    if (source->StackCount == 0 && sourceGroup != -1 && sourceSlot != -1)
        if (InventoryGroup* g = GetGroup(sourceGroup); g && g->GetItem(sourceSlot) == source)
            g->DeleteItem(sourceSlot);
}

ItemBase* InventoryBase::GetBagItemForGroup(int group) const
{
    const auto [holder, slot] = HolderSlotOfBagGroup(group);
    return holder == kNoGroup ? nullptr : GetItem(holder, slot);
}

bool InventoryBase::BagSizeFromHolder(int group, int& size) const
{
    const auto [holder, slot] = HolderSlotOfBagGroup(group);
    const InventoryGroup* h = holder == kNoGroup ? nullptr : GetGroup(holder);
    // False leaves size untouched, so a caller can preset its own value. Bags of a Loot group that
    // is not borrowed keep the size they were given.
    if (!h || (holder == G::Loot && !h->borrowed) || slot >= h->GetSlotCount())
        return false;
    const ItemBase* item = h->GetItem(slot);
    size = item ? item->Size : 0;
    return true;
}

void InventoryBase::UpdateBagSizes()
{
    // All bag groups get their new sizes before anything is placed, so that no item lands in a bag
    // which is about to shrink.
    ++m_overflowDepth;
    for (const int holder : {G::Main, G::Loot, G::Stash, G::Unnamed28})
    {
        const InventoryGroup* h = GetGroup(holder);
        for (int slot = 0; h && slot < h->GetSlotCount(); ++slot)
        {
            // Holder slots beyond the table's row size no bag: slot 4 of Main gives kNoGroup.
            const int bagGroup = BagGroupOfHolderSlot(holder, slot);
            InventoryGroup* bag = bagGroup == kNoGroup ? nullptr : GetGroup(bagGroup);
            if (int size = 0; bag && BagSizeFromHolder(bagGroup, size))
                ResizeGroup(*bag, size);
        }
    }
    --m_overflowDepth;
    PlaceOverflow();
}

// ---- stream ----

void InventoryBase::Write(MessageBuffer& buffer, bool full)
{
    // This must precede the first group, as it may still put items into slots about to be written.
    if (full)
        PlaceUnplacedForSave();
    buffer.WriteInt(kGroupCount, 32, true);
    for (int group = 0; group < kGroupCount; ++group)
        WriteGroup(buffer, group, full);
}

void InventoryBase::WriteGroup(MessageBuffer& buffer, int group, bool full)
{
    const InventoryGroup* g = GetGroup(group);
    const int count = g ? g->GetSlotCount() : 0;
    buffer.WriteInt(count, 32, true);
    // The network form has the same number of entries whatever the group's size, and ReadGroup
    // counts the same way. If kNetworkSlots were 10, a group of 3 slots would be followed by 7
    // absent entries; slots past the limit are not sent.
    const int entries = full ? count : kNetworkSlots;
    const bool delta = InDeltaMode(buffer);
    const DeltaRecord* baseline = nullptr;
    if (delta)
        if (GameBase* game = GetGame())
            baseline = game->GetBaselineRecord(ItemBase::kItemReplicatedKind);
    for (int slot = 0; slot < entries; ++slot)
    {
        const ItemBase* item = g ? g->GetItem(slot) : nullptr;
        if (delta)
            buffer.delta->BeginObjectWrite(item != nullptr, baseline);
        else
            buffer.WriteBool(item != nullptr, true);
        if (item)
            item->Write(buffer, full);
        // This closes the record of an absent item too, since one was begun for each entry.
        if (delta)
            buffer.delta->EndNested();
    }
}

bool InventoryBase::Read(MessageBuffer& buffer, bool applyBorrowed, bool full, int context)
{
    const int count = buffer.ReadInt(32);
    // A stream with fewer groups is accepted, and the groups it does not mention stay as they are.
    if (count < 0 || count > kGroupCount)
    {
        PrintError(FormatString("Damaged inventory stream: %d groups (at most %d)\n", count, kGroupCount));
        return false;
    }
    bool ok = true;
    // Overflow waits until the last group is read. An item placed earlier could land in a group
    // still to come, whose entries would then overwrite or delete it.
    ++m_overflowDepth;
    for (int group = 0; group < count && ok; ++group)
        ok = ReadGroup(buffer, applyBorrowed, full, context, group);
    --m_overflowDepth;
    // This runs after a failed read as well, so that queued items still find a place.
    PlaceOverflow();
    return ok;
}

bool InventoryBase::ReadGroup(MessageBuffer& buffer, bool applyBorrowed, bool full, int context, int group)
{
    const int count = buffer.ReadInt(32);
    const int entries = full ? count : kNetworkSlots;
    const bool delta = InDeltaMode(buffer);
    // The claimed slots are checked against the remaining bits before anything is allocated: 100
    // unpacked entries need at least 3200 bits. Delta streams skip this test. Returning here
    // leaves both depth counters untouched.
    if (count < 0 || count > kMaxGroupSlots ||
        (!delta && int64_t(entries) * MinEntryBits(buffer) > buffer.RemainingBits()))
    {
        PrintError(FormatString("Damaged inventory stream: group %d has %d slots\n", group, count));
        return false;
    }
    // A bag group is as large as its holder slot makes it, as UpdateBagSizes has it: a stored count
    // beside an empty holder slot would only last until the next change of a holder, which then moves
    // the group's items away, so that the same stream read in another order gave another inventory.
    int size = count;
    BagSizeFromHolder(group, size);
    // The network form mirrors the writer's inventory: nothing the read drops is placed elsewhere.
    const int mirror = full ? 0 : 1;
    // Raised before the resize, so that ResizeGroup deletes what a mirror's smaller group drops
    // instead of queueing it.
    m_mirrorDepth += mirror;
    ++m_overflowDepth;
    SetGroupSize(group, size);
    --m_overflowDepth;
    InventoryGroup* g = GetGroup(group);
    const DeltaRecord* baseline = nullptr;
    if (delta)
        if (GameBase* game = GetGame())
            baseline = game->GetBaselineRecord(ItemBase::kItemReplicatedKind);
    for (int slot = 0; slot < entries; ++slot)
    {
        const bool present = delta ? buffer.delta->BeginObjectRead(baseline) : buffer.ReadBool();
        ItemBase* item = g ? g->GetItem(slot) : nullptr;
        if (g && g->borrowed && !applyBorrowed)
        {
            // The entry belongs to the holder it borrows from; its record is read and dropped so
            // that the rest of the stream stays in step.
            if (present)
            {
                ItemBase* scratch = NewItem();
                scratch->Read(buffer, full, context, false);
                delete scratch;
            }
        }
        else if (present && item && !full)
            item->Read(buffer, false, context, false);
        else if (present)
        {
            // A full read replaces the item, while a network read updates it in place and so keeps
            // pointers to it valid.
            if (item)
                g->DeleteItem(slot);
            ReadNewItem(buffer, group, slot, full, context);
        }
        else if (item)
            g->DeleteItem(slot);
        if (delta)
            buffer.delta->EndNested();
    }
    // Entries that emptied or changed a holder slot in place size its bag group too.
    if (IsHolderGroup(group))
        UpdateBagSizes();
    // The counter is lowered only after UpdateBagSizes, whose resizes must still count as those of
    // a mirror.
    m_mirrorDepth -= mirror;
    PlaceOverflow();
    return true;
}

void InventoryBase::ReadNewItem(MessageBuffer& buffer, int group, int slot, bool full, int context)
{
    ItemBase* item = NewItem();
    // The record is read to its end even if the item is then dropped, or the next entry would
    // start at the wrong bit.
    item->Read(buffer, full, context, false);
    if (!item->GetEntry())
    {
        delete item;
        return;
    }
    InventoryGroup* g = GetGroup(group);
    if (!g || slot >= g->GetSlotCount())
    {
        // A network update: the writer keeps it in its own slot, which this mirror's group does not
        // reach; a copy placed elsewhere would be a piece the writer does not have.
        if (!full)
        {
            delete item;
            return;
        }
        // A saved group larger than its bag: the item finds a place elsewhere.
        m_overflow.push_back(item);
        PlaceOverflow();
        return;
    }
    // The owner is told of the item, and one in a holder slot sizes its bag group at once.
    SetItem(group, slot, item, false, false);
}

void InventoryBase::CopyFrom(InventoryBase& other)
{
    for (int group = 0; group < kGroupCount; ++group)
        CopyGroupFrom(other, group);
}

void InventoryBase::CopyGroupFrom(InventoryBase& other, int group)
{
    InventoryGroup* g = GetGroup(group);
    if (!g)
        return;
    // Shrinking may push out own items, which are placed elsewhere before the copying starts. A
    // bag in this inventory's holder slot still overrules the other's size.
    SetGroupSize(group, other.GetGroupSize(group));
    for (int slot = 0; slot < g->GetSlotCount(); ++slot)
    {
        // other must be a different inventory: the slot is emptied before its source is looked up.
        // Borrowed slots are passed over, as their items belong to the lender.
        if (!g->borrowed)
            g->DeleteItem(slot);
        else
            continue;
        if (const ItemBase* source = other.GetItem(group, slot))
        {
            // A new item is made so that each inventory owns and deletes its own.
            ItemBase* copy = NewItem();
            ItemBase::CopyItemState(source, copy);
            SetItem(group, slot, copy, false, false);
        }
    }
}
