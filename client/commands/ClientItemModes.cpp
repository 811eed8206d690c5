// The item-action modes the vendor and crafting menus switch: while one is on, the next click on an
// item slot repairs, salvages, crafts ... that item. Also the screen shake and the won-game text.
#include "client/ClientAccess.h"
#include "client/GameClient.h"
#include "client/ItemClient.h"

#include "client/Client.h"
#include "client/commands/ClientCommandTable.h"
#include "client/player/PlayerClient.h"
#include "core/EnumNames.h"
#include "core/UserVarSystem.h"
#include "gamedata/CovenantBase.h"
#include "gamedata/GameData.h"
#include "gamedata/InventoryBase.h"
#include "gamedata/ItemBase.h"
#include "render/GraphicsSystem.h"
#include "ui/UISystem.h"

#include <algorithm>
#include <cmath>

using namespace client_access;

namespace
{
// Handles command lines that either switch an item-action flag on GameClient or check a price
// locally before a request goes out through g_client. The repair and order handlers first make
// sure there is a local player, then work out a cost from item records or GameData, adjust it for
// the vendor being dealt with and compare it with the player's money; a shortfall ends in a notice
// instead of a request. Salvage and craft mode exclude each other, since turning one on clears the
// other, while the plain modes are independent flags.
constexpr int kNoCraftingType = 9; // CraftingType: none chosen

void DropCarriedSlot()
{
    if (g_uiSystem)
        g_uiSystem->heldWidget = nullptr;
}

void ShowModeText(const std::string& text)
{
    if (g_graphicsSystem)
        g_graphicsSystem->AddTextEventDefault(text);
}

// The entity the player deals with: the player's selection, else the engine client's last one.
EntityClient* InteractionEntity()
{
    if (PlayerClient* player = LocalPlayer(); player && player->GetInteractionEntity())
        return player->GetInteractionEntity();
    if (!g_client || !g_gameClient || g_client->m_interactionEntityIndex < 0)
        return nullptr;
    return g_gameClient->GetEntity(g_client->m_interactionEntityIndex);
}

// Null both when there is no interaction entity and when that entity is no vendor. VendorCost
// takes null to mean no markup, while Order gives up on it.
EntityClient* Vendor()
{
    EntityClient* e = InteractionEntity();
    return e && e->isVendor ? e : nullptr;
}

void Notice(const char* key)
{
    if (g_gameClient)
        g_gameClient->ShowNotice(key, false);
}

int Money(const PlayerClient& player)
{
    return player.GetStat(CharacterStat::Money);
}

// What a vendor charges for a repair of that cost.
int VendorCost(int cost)
{
    const EntityClient* vendor = Vendor();
    // Rounding goes up, so a cost of 5 at a multiplier of 1.5 becomes 7.5 and is charged as 8.
    return vendor ? int(std::ceil(vendor->GetRepairCostMult() * float(cost))) : cost;
}

int MissingHealthValue(const PlayerClient& player)
{
    return g_gameData ? g_gameData->GetPointsValue(float(player.GetMaxHealth()), float(player.GetHealth())) : 0;
}

// The vendor's level for its prices: its covenant's when it belongs to one.
int VendorLevel(const EntityClient& vendor)
{
    const CovenantBase* covenant = g_gameClient ? g_gameClient->GetCovenant(vendor.GetCovenantIndex()) : nullptr;
    return covenant ? covenant->level : vendor.record.level;
}

void RepairAll()
{
    PlayerClient* player = LocalPlayer();
    const InventoryBase* inventory = player ? player->GetInventory() : nullptr;
    // A player without an inventory still goes on: the loop is skipped and only missing health
    // counts toward the cost.
    if (!player)
        return;
    constexpr int kEquipmentGroup = 1, kEquipmentSlots = 22;
    int cost = 0;
    for (int slot = 0; inventory && slot < kEquipmentSlots; ++slot)
        if (const ItemBase* item = inventory->GetItem(kEquipmentGroup, slot))
            cost += item->GetRepairCost();
    // The multiplier is applied once to the whole sum, so rounding happens once. Costs of 3 and 3
    // at 1.5 give 9, where rounding each part would give 10.
    cost = VendorCost(cost + MissingHealthValue(*player));
    if (cost < 1)
        Notice("$$NothingNeedsRepaired$$");
    else if (Money(*player) < cost)
        Notice("$$DontHaveEnoughMoneyToRepairEverything$$");
    else
        g_client->SendCommand("RepairAll");
}

void RepairStructure()
{
    PlayerClient* player = LocalPlayer();
    if (!player)
        return;
    const int missing = MissingHealthValue(*player);
    // Full health ends here silently, unlike RepairAll, which shows a notice when nothing needs
    // repair.
    if (missing == 0)
        return;
    const int cost = VendorCost(missing);
    if (Money(*player) < cost)
        Notice("$$CantAffordRepair$$");
    else
        g_client->SendCommand("RepairStructure");
}

// The price is a pointer to a GameData method taking the vendor's level, so orders that differ
// only in price, request and refusal text share this one path.
void Order(int (GameData::*price)(int) const, const char* request, const char* cantAfford)
{
    PlayerClient* player = LocalPlayer();
    const EntityClient* vendor = Vendor();
    if (!player || !vendor || !g_gameData)
        return;
    const int cost = (g_gameData->*price)(VendorLevel(*vendor));
    // A price of zero ends the order with neither a notice nor a request.
    if (cost == 0)
        return;
    if (Money(*player) < cost)
        Notice(cantAfford);
    else
        g_client->SendCommand(request);
}

void OrderBomb()
{
    PlayerClient* player = LocalPlayer();
    const EntityClient* e = InteractionEntity();
    if (!player || !e || !g_gameClient || !g_gameData)
        return;
    const int own = e->GetCovenantIndex();
    const int count = g_gameClient->GetCovenantCount();
    const CovenantBase* covenant = own >= 0 && own < count ? g_gameClient->GetCovenant(own) : nullptr;
    if (!covenant)
        return;
    // Without the variable system the target becomes -1, which falls into the same notice as an
    // unselected covenant. With 4 covenants, 0 to 3 are accepted.
    const int target = g_userVarSystem ? g_userVarSystem->GetInt("bombCovenant") : -1;
    if (target < 0 || target >= count)
    {
        Notice("$$MustSelectCovenant$$");
        return;
    }
    // Tested only after the target, so an entity that belongs to a covenant but sells nothing can
    // still bring up the selection notice.
    if (!e->isVendor)
        return;
    // The price depends on the vendor's level and on how the vendor's covenant stands toward the
    // target.
    const int cost = g_gameData->GetOrderBombCost(VendorLevel(*e), covenant->GetRelation(target));
    if (cost == 0)
        return;
    if (Money(*player) < cost)
        Notice("$$CantAffordOrderBomb$$");
    else
        g_client->SendCommand(FormatString("OrderBomb %d %d", own, target));
    // Both menus close whether the order was sent or refused for lack of money; the early returns
    // above leave them open.
    RunCommandLine(true, "hideMenu OrderBomb");
    RunCommandLine(true, "hideMenu VendorMenuWithQuests");
}
} // namespace

// Sets the flag as told: a repeated "on" keeps the mode on, where salvage and craft mode would
// toggle off.
void GameClient::SetItemMode(bool GameClient::*mode, bool on)
{
    this->*mode = on;
    if (on)
        DropCarriedSlot();
}

void GameClient::SetSalvageMode(bool on)
{
    // A second "on" while the mode is on counts as "off", so one button can toggle it.
    if (on && m_salvageMode)
        on = false;
    m_salvageMode = on;
    // Turning off must not touch the craft fields, because SetCraftMode calls this with false
    // after setting them.
    if (!on)
        return;
    ShowModeText("$$SalvageMode$$");
    DropCarriedSlot();
    m_craftMode = false;
    m_craftingType = 0;
}

void GameClient::SetCraftMode(bool on, int craftingType)
{
    // Only the same type toggles off. Type 2 followed by type 3 stays on and switches to 3;
    // another 3 then turns the mode off.
    if (on && m_craftMode && m_craftingType == craftingType)
        on = false;
    m_craftMode = on;
    // Stored even when turning off; GetCraftingType hides the leftover value by looking at
    // m_craftMode first.
    m_craftingType = craftingType;
    if (!on)
        return;
    ShowModeText(FormatString("$$CraftingMode%d$$", craftingType));
    DropCarriedSlot();
    SetSalvageMode(false);
}

int GameClient::GetCraftingType() const
{
    return m_craftMode ? m_craftingType : kNoCraftingType;
}

int GameClient::CountCraftSkillsForItem(const ItemBase* item) const
{
    const LocalPlayerAccess* player = m_localPlayer;
    const int index = player ? player->GetOwnCovenantIndex() : -1;
    const CovenantBase* covenant = index >= 0 ? GetCovenant(index) : nullptr;
    // Outside craft mode the count is asked for kNoCraftingType, not for the last type used.
    return covenant ? covenant->CountCraftSkills(item, GetCraftingType()) : 0;
}

void GameClient::Shake(float strength, float seconds)
{
    // Negated tests: a NaN is no shake.
    strength = !(strength > 0.0f) ? 0.0f : std::min(strength, kMaxScreenShake);
    // Any positive duration, however short, is raised to the minimum; only zero, negative or NaN
    // ends up as no shake.
    seconds = !(seconds > 0.0f) ? 0.0f : std::clamp(seconds, kMinScreenShakeSeconds, kMaxScreenShakeSeconds);
    m_screenShake = strength;
    // The decay is what brings the strength to zero in the given time: 6 over 2 seconds gives 3
    // per second. The branch also keeps a zero duration from dividing.
    if (seconds > 0.0f)
        m_screenShakeDecay = strength / seconds;
    else
        m_screenShake = 0.0f;
}

void GameClient::SetWonGameText(const std::string& text)
{
    m_wonGameText = text;
    if (g_client && g_client->m_localPlayer)
        g_client->m_localPlayer->AddLogLine(text);
}

void AddItemModeHandlers(ClientCommandHandlers& handlers)
{
    auto on = [](const CommandArguments& a) { return CommandInt(a, 0) != 0; };
    static const std::pair<const char*, bool GameClient::*> kPlainModes[] = {
        {"RepairItemMode", &GameClient::m_repairItemMode},
        {"PayCrewMode", &GameClient::m_payCrewMode},
        {"GamblingMode", &GameClient::m_gamblingMode},
        {"ReduceItemPowerLoadMode", &GameClient::m_reduceItemPowerLoadMode},
        {"EnhanceItemMode", &GameClient::m_enhanceItemMode},
        {"IncreaseItemDurabilityMode", &GameClient::m_increaseItemDurabilityMode},
        {"CustomOrderMode", &GameClient::m_customOrderMode},
    };
    // The capture "mode = mode" copies the member pointer into the handler, since before C++20 a
    // lambda cannot capture a structured binding by name. g_gameClient is tested when the command
    // runs, not when it is registered.
    for (const auto& [name, mode] : kPlainModes)
        handlers[name] = [on, mode = mode](const CommandArguments& a) {
            if (g_gameClient)
                g_gameClient->SetItemMode(mode, on(a));
        };
    handlers["SalvageItemMode"] = [on](const CommandArguments& a) {
        if (g_gameClient)
            g_gameClient->SetSalvageMode(on(a));
    };
    handlers["CraftItemMode"] = [on](const CommandArguments& a) {
        if (g_gameClient)
            g_gameClient->SetCraftMode(on(a), CommandInt(a, 1));
    };
    handlers["shake"] = [](const CommandArguments& a) {
        if (g_gameClient)
            g_gameClient->Shake(CommandFloat(a, 0), CommandFloat(a, 1));
    };
    // Takes a plain function pointer, so the lambdas passed to it must capture nothing; that is
    // why their prices and texts are written out inside them.
    auto withPlayer = [](void (*act)()) {
        return [act](const CommandArguments&) {
            if (LocalPlayer())
                act();
        };
    };
    handlers["ClientRepairAll"] = withPlayer(RepairAll);
    handlers["ClientRepairStructure"] = withPlayer(RepairStructure);
    handlers["ClientOrderNewItem"] = withPlayer(
        [] { Order(&GameData::GetOrderNewItemCost, "OrderNewItem", "$$CantAffordOrderNewItem$$"); });
    handlers["ClientOrderNewGoodsItem"] = withPlayer(
        [] { Order(&GameData::GetOrderNewGoodsItemCost, "OrderNewGoodsItem", "$$CantAffordOrderNewGoodsItem$$"); });
    handlers["ClientOrderNewCrew"] = withPlayer(
        [] { Order(&GameData::GetOrderNewCrewCost, "OrderNewCrew", "$$CantAffordOrderNewCrew$$"); });
    handlers["ClientOrderBomb"] = withPlayer(OrderBomb);
    // The current power-up is the first of the Main group's power-up slots (the server's shifts
    // rotate the others into it).
    handlers["useCurrentPowerup"] = [](const CommandArguments&) {
        PlayerClient* player = LocalPlayer();
        if (!player || !g_gameData || g_gameData->InventoryNumPowerups <= 0)
            return;
        const int group = InventoryGroupIndex::Main, slot = g_gameData->InventoryPowerupsStart;
        // The cast gives null for an empty slot as well as for an item of another class, so one
        // test below covers both.
        auto* item = dynamic_cast<ItemClient*>(player->GetItem(group, slot));
        if (item && item->IsUseFromInventory())
            item->RequestUse(group, slot, false);
    };
    handlers["wonGameText"] = [](const CommandArguments& a) {
        // Without an argument the stored text becomes empty.
        if (g_gameClient && g_client && g_client->m_localPlayer)
            g_gameClient->SetWonGameText(a.empty() ? std::string() : a[0]);
    };
}
