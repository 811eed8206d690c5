#include "client/ClientUIGameView.h"

#include "client/Client.h"
#include "client/EntityClient.h"
#include "client/GameClient.h"
#include "client/LocalPlayerAccess.h"
#include "client/player/ItemComparison.h"
#include "client/player/PlayerClient.h"
#include "core/UserVarSystem.h"
#include "core/EnumNames.h"
#include "gamedata/InventoryBase.h"
#include "gamedata/ItemBase.h"
#include "ui/UIEnums.h"

namespace
{
LocalPlayerAccess* Player()
{
    return g_gameClient ? g_gameClient->GetLocalPlayer() : nullptr;
}

InventoryBase* OwnInventory()
{
    LocalPlayerAccess* player = Player();
    return player ? player->GetOwnInventory() : nullptr;
}
} // namespace

bool ClientUIGameView::HasLocalPlayer() const
{
    return Player() != nullptr;
}

EntityBase* ClientUIGameView::GetPlayerEntity() const
{
    LocalPlayerAccess* player = Player();
    return player ? player->GetPlayerEntity() : nullptr;
}

int ClientUIGameView::GetInteractionKindUnderMouse() const
{
    // The client picks the entity under the mouse each update; the cursor shows what a click on it
    // would start (the attack cursor over an enemy).
    const EntityClient* entity = g_client ? g_client->GetHoverEntity() : nullptr;
    return entity ? entity->GetInteractionCursor(true, false) : 0;
}

int ClientUIGameView::GetStatValue(int entityType, int entityIndex, int statType, int index) const
{
    (void)entityIndex;
    LocalPlayerAccess* player = Player();
    if (!player || entityType != UIEntity::PlayerClient)
        return 0;
    if (statType == StatType::Normal)
        return player->GetStat(index);
    if (statType != StatType::Other)
        return 0;
    EntityBase* entity = player->GetPlayerEntity();
    switch (index)
    {
    case StatOtherIndex::Health:
        return entity ? entity->GetHealth() : 0;
    case StatOtherIndex::MaxHealth:
        return entity ? entity->GetMaxHealth() : 0;
    default:
        return 0;
    }
}

float ClientUIGameView::GetItemTimerRemaining(const ItemBase* item) const
{
    LocalPlayerAccess* player = Player();
    return player && item ? player->GetItemTimer(item->ItemTimer) : 0.0f;
}

ItemBase* ClientUIGameView::GetInventoryItem(UIInventoryOwner owner, int group, int index) const
{
    InventoryBase* inventory = owner == UIInventoryOwner::Player ? OwnInventory() : nullptr;
    return inventory ? inventory->GetItem(group, index) : nullptr;
}

int ClientUIGameView::CountInventoryItems(int group) const
{
    InventoryBase* inventory = OwnInventory();
    return inventory ? inventory->CountItems(group) : 0;
}

int ClientUIGameView::GetInventoryGroupSize(int group) const
{
    InventoryBase* inventory = OwnInventory();
    return inventory ? inventory->GetGroupSize(group) : 0;
}

void ClientUIGameView::SendRequest(const std::string& line)
{
    if (g_client)
        g_client->SendCommand(line);
}

void ClientUIGameView::ShowNotice(const std::string& text)
{
    if (g_gameClient)
        g_gameClient->ShowNotice(text, false);
}

bool ClientUIGameView::IsBagOpen(int group, int index) const
{
    return IsBagMenuOpen(group, index);
}

bool ClientUIGameView::IsBetterThanEquipped(const ItemBase* item) const
{
    const bool comparePrice = g_userVarSystem && g_userVarSystem->GetInt("ui_compareItemPriceForBetterThan") != 0;
    return g_client && g_client->m_localPlayer && ItemIsUpgrade(item, g_client->m_localPlayer, comparePrice);
}

void ClientUIGameView::AddUseHint(UIWidget* slot)
{
    if (g_client && g_client->m_localPlayer)
        g_client->m_localPlayer->AddUseHint(slot);
}

void ClientUIGameView::ForgetUseHint(const UIWidget* slot)
{
    if (g_client && g_client->m_localPlayer)
        g_client->m_localPlayer->ForgetUseHintWidget(slot);
}

void ClientUIGameView::ClearUseHints()
{
    if (g_client && g_client->m_localPlayer)
        g_client->m_localPlayer->ClearUseHints();
}

void InstallClientUIGameView()
{
    static ClientUIGameView view;
    SetUIGameView(&view);
}
