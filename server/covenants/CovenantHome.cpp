// The objects of a covenant's home: guards at their posts, relics on the pedestals, the four doors
// and the lifestone; which House slot a purchase goes into and how each object goes again.
#include "server/covenants/Covenant.h"

#include "gamedata/InventoryBase.h"
#include "gamedata/ItemBase.h"
#include "server/Game.h"
#include "server/creatures/Actor.h"
#include "server/game/Entity.h"

#include <array>

namespace
{
constexpr float kGuardDeletionDelay = 5.0f; // time for the guard's fade before it goes

// Local positions in the home cell.
constexpr std::array<std::array<float, 2>, Covenant::kGuardSlots> kGuardPosts{{
    {2250.0f, 4068.0f},
    {2466.0f, 4068.0f},
    {558.0f, 1313.0f},
    {558.0f, 1097.0f},
    {4086.0f, 2131.0f},
    {4086.0f, 1915.0f},
    {2250.0f, 540.0f},
    {2462.0f, 540.0f},
}};
constexpr std::array<std::array<float, 2>, Covenant::kDoorSlots> kDoorPositions{{
    {2374.0f, 3854.0f}, // north
    {758.0f, 1222.0f},  // west
    {3854.0f, 2014.0f}, // east
    {2374.0f, 758.0f},  // south
}};

Entity* EntryAt(const std::vector<SafePointer>& list, int i)
{
    return i >= 0 && i < int(list.size()) ? list[std::size_t(i)].GetAs<Entity>() : nullptr;
}

void ClearEntry(std::vector<SafePointer>& list, int i)
{
    if (i >= 0 && i < int(list.size()))
        list[std::size_t(i)] = SafePointer();
}

void PostRemoval(std::vector<SafePointer>& list, int i)
{
    Entity* e = EntryAt(list, i);
    if (!e)
        return;
    if (g_game)
        g_game->PostDelete(e, 0.0f);
    ClearEntry(list, i);
}
} // namespace

Entity* Covenant::GetGuard(int slot) const
{
    return slot >= 0 && slot < kGuardSlots ? EntryAt(guards, slot) : nullptr;
}

void Covenant::RemoveGuard(int slot)
{
    if (GetGuard(slot))
        PostRemoval(guards, slot);
}

void Covenant::KillGuard(int slot)
{
    Entity* guard = GetGuard(slot);
    if (!guard)
        return;
    guard->health = 0;
    if (Covenant* owner = g_game ? g_game->GetCovenantAt(guard->covenantIndex) : nullptr)
        owner->OnMemberDied(guard, nullptr);
}

void Covenant::ScheduleGuardDeletion(int slot)
{
    Entity* guard = GetGuard(slot);
    if (!guard)
        return;
    guard->ScheduleDelete(kGuardDeletionDelay);
    ClearEntry(guards, slot);
}

void Covenant::RemoveAllGuards()
{
    for (int slot = 0; slot < kGuardSlots; ++slot)
    {
        DeleteSlotItem(kHouseGroup, slot);
        RemoveGuard(slot);
    }
}

void Covenant::DetachGuard(int slot)
{
    auto* guard = dynamic_cast<Actor*>(GetGuard(slot));
    if (!guard)
        return;
    guard->covenantIndex = -1;
    guard->isGuard = false;
    if (ItemBase* item = GetSlotItem(kHouseGroup, slot))
    {
        item->Destroyed = true;
        item->CantBeRepaired = true;
    }
    ClearEntry(guards, slot);
}

WorldPos2 Covenant::GetGuardPost(int slot) const
{
    if (slot < 0 || slot >= kGuardSlots)
        return homePosition;
    return WorldPos2(homePosition.cell, kGuardPosts[std::size_t(slot)][0], kGuardPosts[std::size_t(slot)][1]);
}

void Covenant::RemoveRelic(int slot)
{
    PostRemoval(relics, slot - kGuardSlots);
}

namespace
{
bool NoItem(const ItemBase&)
{
    return false;
}

// The first empty slot of the range (or one whose item `isFree` calls free), else the least
// valuable one (the first on ties).
int ChooseFilledSlot(const Covenant& c, int first, int count, bool (*isFree)(const ItemBase&) = NoItem)
{
    int cheapest = -1;
    int cheapestValue = 0;
    for (int slot = first; slot < first + count; ++slot)
    {
        const ItemBase* item = c.GetSlotItem(Covenant::kHouseGroup, slot);
        if (!item || isFree(*item))
            return slot;
        const int value = item->GetValue(true);
        if (cheapest < 0 || value < cheapestValue)
        {
            cheapest = slot;
            cheapestValue = value;
        }
    }
    return cheapest;
}
} // namespace

int Covenant::ChooseGuardSlot() const
{
    // A broken guard or an item that is no guard leaves its post open.
    return ChooseFilledSlot(*this, 0, kGuardSlots,
                            [](const ItemBase& item) { return !item.IsGuardItem() || item.IsBroken(); });
}

int Covenant::ChooseRelicSlot() const
{
    return ChooseFilledSlot(*this, kGuardSlots, kRelicSlots);
}

void Covenant::RemoveDoor(int slot)
{
    PostRemoval(doors, slot - kDoorSlotFirst);
}

int Covenant::ChooseDoorSlot() const
{
    return ChooseFilledSlot(*this, kDoorSlotFirst, kDoorSlots);
}

WorldPos2 Covenant::GetDoorPosition(int index) const
{
    if (index < 0 || index >= kDoorSlots)
        return homePosition;
    return WorldPos2(homePosition.cell, kDoorPositions[std::size_t(index)][0],
                     kDoorPositions[std::size_t(index)][1]);
}

void Covenant::SetLifestone(Entity* entity)
{
    lifestone = SafePointer();
    lifestone = entity;
    if (entity)
        entity->covenantIndex = index;
}

void Covenant::DeleteSlotItem(int group, int slot)
{
    (void)group;
    (void)slot;
}

void Covenant::ReleaseGuard(int slot)
{
    auto* guard = dynamic_cast<Actor*>(GetGuard(slot));
    if (!guard)
        return;
    DetachGuard(slot);
    guard->guardPosition = WorldPos2(-1, 0.0f, 0.0f);
}
