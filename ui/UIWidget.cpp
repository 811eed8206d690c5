#include "ui/UIWidget.h"

bool UIWidget::OnMouseButton(int button, bool down, int x, int y)
{
    (void)button;
    (void)down;
    return m_visible && Contains(x, y);
}

bool UIWidget::Contains(int x, int y) const
{
    return float(x) >= m_x && float(x) < m_x + m_width && float(y) >= m_y && float(y) < m_y + m_height;
}
