// The item-action modes the vendor and crafting menus switch: while one is on, the next click on an
// item slot repairs, salvages, crafts ... that item. Also the screen shake and the won-game text.
#include "client/GameClient.h"

#include "client/Client.h"
#include "client/commands/ClientCommandTable.h"
#include "client/player/PlayerClient.h"
#include "gamedata/CovenantBase.h"
#include "render/GraphicsSystem.h"
#include "ui/UISystem.h"

namespace
{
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
} // namespace

void GameClient::SetItemMode(bool GameClient::*mode, bool on)
{
    this->*mode = on;
    if (on)
        DropCarriedSlot();
}

void GameClient::SetSalvageMode(bool on)
{
    if (on && m_salvageMode)
        on = false;
    m_salvageMode = on;
    if (!on)
        return;
    ShowModeText("$$SalvageMode$$");
    DropCarriedSlot();
    m_craftMode = false;
    m_craftingType = 0;
}

void GameClient::SetCraftMode(bool on, int craftingType)
{
    if (on && m_craftMode && m_craftingType == craftingType)
        on = false;
    m_craftMode = on;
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
    return covenant ? covenant->CountCraftSkills(item, GetCraftingType()) : 0;
}

void GameClient::Shake(float strength, float seconds)
{
    m_screenShake = strength;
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
    handlers["wonGameText"] = [](const CommandArguments& a) {
        if (g_gameClient && g_client && g_client->m_localPlayer)
            g_gameClient->SetWonGameText(a.empty() ? std::string() : a[0]);
    };
}
