#include "ui/UIScrollBar.h"

#include "render/GraphicsSystem.h"

#include <algorithm>

namespace
{
constexpr float kMinThumbLength = 8.0f; // stays grabbable however long the range
constexpr uint32_t kTrackColour = 0xFF303030u;
constexpr uint32_t kThumbColour = 0xFFA0A0A0u;
constexpr float kTrackAlpha = 0.5f;
} // namespace

UIScrollBar::UIScrollBar(Orientation orientation, float x, float y, float width, float height, UIMenu* menu,
                         bool hideWhenAllFits)
    : m_orientation(orientation), m_hideWhenAllFits(hideWhenAllFits)
{
    m_x = x;
    m_y = y;
    m_width = width;
    m_height = height;
    this->menu = menu;
    Refresh();
}

float UIScrollBar::Length() const
{
    return m_orientation == kVertical ? m_height : m_width;
}

float UIScrollBar::Along(int x, int y) const
{
    return m_orientation == kVertical ? float(y) - m_y : float(x) - m_x;
}

void UIScrollBar::Refresh()
{
    float length = Length();
    if (m_total <= 0 || m_visibleCount >= m_total)
    {
        m_thumbOffset = 0.0f;
        m_thumbLength = length;
        return;
    }
    m_thumbLength = std::clamp(length * float(m_visibleCount) / float(m_total),
                               std::min(kMinThumbLength, length), length);
    int range = m_total - m_visibleCount;
    m_thumbOffset = range > 0 ? (length - m_thumbLength) * float(m_firstVisible) / float(range) : 0.0f;
}

void UIScrollBar::SetRange(int total, int visible)
{
    m_total = std::max(total, 0);
    m_visibleCount = std::max(visible, 0);
    ClampPosition();
}

void UIScrollBar::ClampPosition()
{
    int last = std::max(m_total - m_visibleCount, 0);
    m_firstVisible = std::clamp(m_firstVisible, 0, last);
    Refresh();
}

void UIScrollBar::SetFirstVisible(int first)
{
    m_firstVisible = first;
    ClampPosition();
}

bool UIScrollBar::IsShown() const
{
    return m_visible && !(m_hideWhenAllFits && m_visibleCount >= m_total);
}

void UIScrollBar::Update(float dt)
{
    (void)dt;
}

void UIScrollBar::Draw()
{
    if (!IsShown() || !g_graphicsSystem)
        return;
    const ResourceHandle& white = g_graphicsSystem->GetDefaultTextureSlot(kDefaultSlotWhite);
    g_graphicsSystem->DrawTextureRect(white, m_x, m_y, m_x + m_width, m_y + m_height, kTrackAlpha,
                                      kTrackColour);
    if (m_orientation == kVertical)
        g_graphicsSystem->DrawTextureRect(white, m_x, m_y + m_thumbOffset, m_x + m_width,
                                          m_y + m_thumbOffset + m_thumbLength, 1.0f, kThumbColour);
    else
        g_graphicsSystem->DrawTextureRect(white, m_x + m_thumbOffset, m_y,
                                          m_x + m_thumbOffset + m_thumbLength, m_y + m_height, 1.0f,
                                          kThumbColour);
}

bool UIScrollBar::OnMouseButton(int button, bool down, int x, int y)
{
    if (!down)
    {
        bool wasDragging = m_dragging;
        m_dragging = false;
        return wasDragging;
    }
    if (button != 0 || !IsShown() || !Contains(x, y))
        return false;
    float at = Along(x, y);
    if (at < m_thumbOffset)
        SetFirstVisible(m_firstVisible - std::max(m_visibleCount, 1));
    else if (at >= m_thumbOffset + m_thumbLength)
        SetFirstVisible(m_firstVisible + std::max(m_visibleCount, 1));
    else
    {
        m_dragging = true;
        m_dragGrab = at - m_thumbOffset;
    }
    return true;
}

void UIScrollBar::OnMouseMove(int x, int y)
{
    if (!m_dragging)
        return;
    float travel = Length() - m_thumbLength;
    int range = m_total - m_visibleCount;
    if (travel <= 0.0f || range <= 0)
        return;
    float offset = std::clamp(Along(x, y) - m_dragGrab, 0.0f, travel);
    SetFirstVisible(int(offset / travel * float(range) + 0.5f));
}

bool UIScrollBar::Contains(int x, int y) const
{
    return float(x) >= m_x && float(x) < m_x + m_width && float(y) >= m_y && float(y) < m_y + m_height;
}
