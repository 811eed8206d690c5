#include "ui/UIMenu.h"

#include "ui/UIWidget.h"

UIMenu::UIMenu(const std::string& name) : m_name(name) {}

UIMenu::~UIMenu() = default;

void UIMenu::OnShow()
{
    for (auto& widget : m_widgets)
        widget->OnMenuShown();
}

void UIMenu::OnHide() {}

UIWidget* UIMenu::WidgetAt(int x, int y) const
{
    for (auto it = m_widgets.rbegin(); it != m_widgets.rend(); ++it)
    {
        if ((*it)->m_visible && (*it)->Contains(x, y))
            return it->get();
    }
    return nullptr;
}
