// A menu: a named group of widgets shown and hidden together.
#pragma once

#include <memory>
#include <string>
#include <vector>

class UIWidget;

class UIMenu
{
public:
    explicit UIMenu(const std::string& name);
    ~UIMenu();

    // The menu becomes visible: tells every widget (show commands, music and pause come later).
    void OnShow();
    void OnHide();

    // The topmost widget under the point, or null.
    UIWidget* WidgetAt(int x, int y) const;

    std::string m_name;
    bool m_visible = false;
    bool m_isSubMenu = false;
    std::vector<std::unique_ptr<UIWidget>> m_widgets;
};
