#include "ui/UISystem.h"

#include "core/TimerSystem.h"
#include "core/UserVarSystem.h"
#include "ui/UIMenu.h"
#include "ui/UIWidget.h"

#include <cmath>

UISystem* g_uiSystem = nullptr;

UISystem::UISystem() = default;
UISystem::~UISystem() = default;

void UISystem::Init()
{
    if (g_userVarSystem)
    {
        g_userVarSystem->FindOrCreate("ui_enableConsole", "0");
        g_userVarSystem->FindOrCreate("ui_canBlink", "1");
    }
    SetupStartMenus();
}

void UISystem::SetupStartMenus()
{
    ShowStartMenus();
}

void UISystem::CloseAllMenus()
{
    for (auto& menu : m_menus)
    {
        if (menu->m_visible && !menu->m_isSubMenu)
        {
            menu->OnHide();
            menu->m_visible = false;
        }
    }
}

void UISystem::ShowStartMenus()
{
    for (const std::string& name : m_startMenuNames)
    {
        UIMenu* menu = FindMenu(name);
        if (menu && !menu->m_visible)
        {
            menu->OnShow();
            menu->m_visible = true;
        }
    }
}

UIMenu* UISystem::FindMenu(const std::string& name) const
{
    for (const auto& menu : m_menus)
    {
        if (menu->m_name == name)
            return menu.get();
    }
    return nullptr;
}

UIMenu* UISystem::AddMenu(const std::string& name)
{
    m_menus.push_back(std::make_unique<UIMenu>(name));
    return m_menus.back().get();
}

void UISystem::GetWidgetUnderMouse()
{
    m_widgetUnderMouse = nullptr;
    for (auto it = m_menus.rbegin(); it != m_menus.rend(); ++it)
    {
        if (!(*it)->m_visible)
            continue;
        if (UIWidget* widget = (*it)->WidgetAt(m_mouseX, m_mouseY))
        {
            m_widgetUnderMouse = widget;
            return;
        }
    }
}

bool BlinkPhaseAt(bool canBlink, float periodSeconds, double uptimeSeconds)
{
    if (!canBlink)
        return true;
    if (periodSeconds <= 0.0f)
        return false;
    long long periods = (long long)std::floor(uptimeSeconds / double(periodSeconds));
    return periods % 2 == 0;
}

bool UISystem::BlinkPhase(float periodSeconds) const
{
    UserVar* canBlink = g_userVarSystem ? g_userVarSystem->Find("ui_canBlink") : nullptr;
    double uptime = g_timerSystem ? double(g_timerSystem->Uptime().ToSeconds()) : 0.0;
    return BlinkPhaseAt(canBlink != nullptr && canBlink->GetInt() != 0, periodSeconds, uptime);
}
