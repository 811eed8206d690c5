// The base of every widget of the menus.
#pragma once

#include <string>

class UIMenu;

class UIWidget
{
public:
    virtual ~UIWidget() = default;

    virtual void Update(float dt) { (void)dt; }
    virtual void Draw() {}
    // True when the widget took the click.
    virtual bool OnMouseButton(int button, bool down, int x, int y);
    // Called when the menu it belongs to is shown.
    virtual void OnMenuShown() {}

    bool Contains(int x, int y) const;

    std::string m_name;
    UIMenu* m_menu = nullptr;
    float m_x = 0.0f;
    float m_y = 0.0f;
    float m_width = 0.0f;
    float m_height = 0.0f;
    bool m_visible = true;
};
