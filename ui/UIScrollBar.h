// A scroll bar: a track with a thumb over a range of lines, of which a window of visible lines shows
// from the first visible line on.
#pragma once

#include "ui/UIWidget.h"

class UIScrollBar : public UIWidget
{
public:
    enum Orientation
    {
        kVertical,
        kHorizontal,
    };

    UIScrollBar(Orientation orientation, float x, float y, float width, float height, UIMenu* menu,
                bool hideWhenAllFits);

    // Recomputes the thumb from the position and size.
    void Refresh() override;
    // Stores both counts, recomputes the thumb and clamps the first visible line.
    void SetRange(int total, int visible);
    // Keeps the first visible line within 0 to total - visible.
    void ClampPosition();
    void SetFirstVisible(int first);

    void Update(float dt) override;
    void Draw() override;
    // Dragging the thumb, or paging with a click on the track. True when the click was on the bar.
    bool OnMouseButton(int button, bool down, int x, int y) override;
    // Follows a drag while the button is held.
    void OnMouseMove(int x, int y);

    bool IsShown() const;
    UIWidget* Clone() const override { return new UIScrollBar(*this); }

    // The bar's own rectangle (screen units) and flag; its drag treats the far edges as outside.
    float m_x = 0.0f;
    float m_y = 0.0f;
    float m_width = 0.0f;
    float m_height = 0.0f;
    bool m_visible = true;
    bool Contains(int x, int y) const;

    Orientation m_orientation;
    bool m_hideWhenAllFits;
    int m_total = 0;
    int m_visibleCount = 0;
    int m_firstVisible = 0;

    // The thumb, along the bar: offset from the bar's start and length, in pixels.
    float m_thumbOffset = 0.0f;
    float m_thumbLength = 0.0f;

private:
    float Length() const;
    float Along(int x, int y) const;
    bool m_dragging = false;
    float m_dragGrab = 0.0f;
};
