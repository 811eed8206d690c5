// A slider ("Slider"): a notch dragged along a horizontal bar sets the bound user var to a value
// between minValue and maxValue, written with "%f". A press on the notch drags it (the mouse is
// captured until the release); a press elsewhere on the bar puts the value there at once.
#pragma once

#include "ui/UIWidget.h"

class UISlider : public UIWidget
{
public:
    UISlider();
    UISlider(const UISlider&) = default;
    UISlider& operator=(const UISlider&) = delete;
    ~UISlider() override;
    UIWidget* Clone() const override { return new UISlider(*this); }

    void Draw() override;
    void Update(float dt) override;
    bool OnMouseButton(int button, bool down, int x, int y) override;
    void OnClicked(int button, bool down, int x, int y) override;
    bool ReadParameter(const std::string& key, Tokenizer& tokenizer) override;

    // The notch's top-left corner for the user var's value (the middle without a value or a range).
    Vec2 NotchPosition() const;
    // The value at the screen x, limited to the bar's ends, into the user var.
    void SetFromMouseX(float x);

    ResourceHandle barImage;
    ResourceHandle notchImage;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    float notchWidth = 8.0f;
    float notchHeight = 20.0f;
};
