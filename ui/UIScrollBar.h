// A scroll bar ("ScrollBar"): two arrow buttons, a track and a thumb over a range of lines of which a
// number are visible. It keeps the first visible line, changed by the buttons (repeating while held),
// page clicks on the track, thumb drags and the wheel. Widgets that scroll (lists, drop-downs, the
// console) own one, place it along their edge and read scrollPosition.
#pragma once

#include "ui/UIWidget.h"

class UIScrollBar : public UIWidget
{
public:
    // The parts a point can be on, as HitTest answers.
    enum Part
    {
        kNone = 0,
        kFirstButton = 1,  // up or left
        kSecondButton = 2, // down or right
        kTrackBefore = 3,
        kTrackAfter = 4,
        kThumb = 5,
    };
    // The bar's thickness when placed along an edge, in interface units.
    static constexpr float kThickness = 16.0f;
    // A held button or track press repeats first after this, then every kRepeatSeconds.
    static constexpr float kFirstRepeatSeconds = 0.25f;
    static constexpr float kRepeatSeconds = 0.05f;

    UIScrollBar();
    UIScrollBar(const UIScrollBar& other) = default; // the image handles take references of their own
    UIScrollBar& operator=(const UIScrollBar&) = delete;
    ~UIScrollBar() override;
    UIWidget* Clone() const override { return new UIScrollBar(*this); }

    void Draw() override;
    void Update(float dt) override;
    bool OnMouseButton(int button, bool down, int x, int y) override;
    bool OnMouseWheel(bool up) override;
    bool ClickAtCentre(int button, bool down) override;
    void OnClicked(int button, bool down, int x, int y) override;
    void OnMenuShown(bool firstTime) override;
    bool IsVisible(bool checkMenu) const override;
    // The geometry, once the bar has its position and size.
    void Setup() override;
    bool ReadParameter(const std::string& key, Tokenizer& tokenizer) override;

    // Does nothing when both equal the current values.
    void SetRange(int count, int visible);
    // Keeps scrollPosition at most lineCount - visibleLines (0 when that is negative); returns that limit.
    int ClampPosition();
    // Moves by whole lines for a movement of delta screen units; keepRemainder carries the fraction
    // of a line to the next call.
    void ScrollByPixels(float delta, bool keepRemainder);
    void ApplyPart(int part);
    int HitTest(int x, int y) const;
    // Along the right (vertical) or bottom edge of a rectangle, 16 units thick; a vertical bar without
    // the inset lies just outside the right edge.
    void PlaceAlongEdge(const Vec2& rectPosition, const Vec2& rectSize, bool inset);
    // The bar of the menu that scrolls the owner, or null: a menu copied from another holds the copy
    // of its owners' bars already.
    static UIScrollBar* FindOwnedBy(const UIMenu* menu, const UIWidget* owner);

    // The arrow, track and thumb images of the UI system's "Scrollbar..." settings.
    ResourceHandle upImage;
    ResourceHandle downImage;
    ResourceHandle leftImage;
    ResourceHandle rightImage;
    ResourceHandle backgroundImage;
    ResourceHandle barImage;
    ResourceHandle backgroundHorizImage;
    ResourceHandle barHorizImage;
    float trackStart = 0.0f;
    float thumbTravelEnd = 0.0f;
    float thumbStart = 0.0f;
    int scrollPosition = 0;
    float thumbLength = 0.0f;
    float buttonWidth = 0.0f;
    float buttonHeight = 0.0f;
    float dragAnchorX = -1.0f;
    float dragAnchorY = -1.0f;
    float dragRemainderX = 0.0f;
    float dragRemainderY = 0.0f;
    int lineCount = 0;
    int visibleLines = 0;
    float pixelsPerLine = 1.0f;
    bool hideIfNotNeeded = false;
    bool allVisible = true;
    bool vertical = true;
    int pressedPart = kNone;
    struct RepeatTimer
    {
        bool armed = false;
        float start = 0.0f;
        float remaining = 0.0f;
        void Arm(float seconds) { armed = true, start = remaining = seconds; }
    } repeatTimer;
    bool resetOnShow = false;
    bool resetOnRangeChange = true;

private:
    void RequestImages();
    // scrollPosition limited to 0 ... lineCount - visibleLines.
    void LimitPosition();
    bool HiddenAsNotNeeded() const { return hideIfNotNeeded && allVisible && scrollPosition < 1; }
};
