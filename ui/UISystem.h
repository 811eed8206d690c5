// The menu system: loads menus, stacks them and dispatches input to them.
#pragma once

#include <memory>
#include <string>
#include <vector>

class UIMenu;
class UIWidget;

class UISystem
{
public:
    UISystem();
    virtual ~UISystem();

    // Registers the UI user vars ("ui_enableConsole", "ui_canBlink") and commands, reads the UI
    // settings and menus, and shows the start menus.
    virtual void Init();
    void SetupStartMenus();
    void CloseAllMenus();
    void ShowStartMenus();
    // The menu of that name (case-sensitive), or null.
    UIMenu* FindMenu(const std::string& name) const;
    // Adds a menu the system owns; returns it.
    UIMenu* AddMenu(const std::string& name);
    // Makes the widget under the mouse the current one.
    void GetWidgetUnderMouse();

    // True when blinking is off ("ui_canBlink" not set up, or 0); false for a period of 0 or below;
    // otherwise true while the whole number of periods in the uptime is even.
    bool BlinkPhase(float periodSeconds) const;

    UIWidget* m_focusWidget = nullptr;
    UIWidget* m_widgetUnderMouse = nullptr;
    bool m_tracksMouse = false;
    int m_mouseX = 0;
    int m_mouseY = 0;
    std::vector<std::string> m_startMenuNames;

private:
    std::vector<std::unique_ptr<UIMenu>> m_menus;
};

extern UISystem* g_uiSystem;

// The blink rule on an uptime in seconds (canBlink false means blinking is off: always shown).
bool BlinkPhaseAt(bool canBlink, float periodSeconds, double uptimeSeconds);
