#include "ui/UIGameView.h"

#include "core/EnumNames.h"

namespace
{
UIGameView g_defaultView;
UIGameView* g_installedView = nullptr;
} // namespace

UIGameView& GetUIGameView()
{
    return g_installedView ? *g_installedView : g_defaultView;
}

void SetUIGameView(UIGameView* view)
{
    g_installedView = view;
}

bool UIGameView::MapOpenStashGroup(UIInventoryOwner& owner, int& group) const
{
    const bool loot = group == InventoryGroupIndex::Loot;
    if (!loot && (group < InventoryGroupIndex::LootBag1 || group > InventoryGroupIndex::LootBag8))
        return false;
    constexpr int kSharedStashGroup = 28; // the shared stash's places; its bags follow in 29-36
    switch (GetOpenStash())
    {
    case UIStashKind::Player:
        owner = UIInventoryOwner::Player;
        group = loot ? int(InventoryGroupIndex::Stash) : group - 9;
        return true;
    case UIStashKind::Shared:
        owner = UIInventoryOwner::Player;
        group = loot ? kSharedStashGroup : group + 13;
        return true;
    case UIStashKind::Covenant:
        // The client holds no copy of the covenant's inventory: while its stash is open the server
        // fills the player's own loot groups with the covenant's storage.
        owner = UIInventoryOwner::Player;
        return true;
    case UIStashKind::None:
        break;
    }
    return false;
}
