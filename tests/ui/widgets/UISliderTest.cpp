/*
 * Moves a slider by mouse presses and drags and checks the user var it writes and where its notch
 * is drawn. A press beside the notch sets the value at once, while a press on it captures the
 * mouse, and later Update calls then follow the pointer until the release.
 */
#include "ui/widgets/UISlider.h"

#include "ui/UITestSupport.h"
#include "ui/WidgetInputSupport.h"

#include <gtest/gtest.h>

namespace
{
using uitest::PointerScope;
using uitest::UIEnvironment;

struct SliderMenu
{
    // The range keys go inside the Slider block, so each must end with a newline.
    explicit SliderMenu(const std::string& range = "")
    {
        UIMenu* menu = env.Load("Sliders", "name Sliders\nSlider\n{\n internalName S\n position 100 50\n"
                                           " size 200 20\n userVar test_volume 0.5\n" +
                                               range + "}\n");
        menu->SetVisible(true, true);
        slider = dynamic_cast<UISlider*>(menu->FindWidget("S"));
    }
    std::string Value() const { return env.console.vars.GetString("test_volume"); }
    UIEnvironment env;
    PointerScope pointer;
    UISlider* slider = nullptr;
};

TEST(UISliderTest, AClickOffTheNotchJumpsTheValueThere)
{
    SliderMenu m;
    ASSERT_NE(m.slider, nullptr);
    m.env.console.vars.FindOrCreate("test_volume", "")->SetString("0.5");
    EXPECT_EQ(m.slider->NotchPosition(), Vec2(196, 50));   // the middle, half the notch to the left
    EXPECT_TRUE(m.env.ui.OnMouseButton(0, true, 150, 60)); // a quarter of the width
    // (150 - 100) / 200 = 0.25, written with six decimals.
    EXPECT_EQ(m.Value(), "0.250000");
    EXPECT_FALSE(m.slider->mouseCaptured);
    struct Case
    {
        float x;
        const char* value;
    };
    // Positions past either end, such as 20 and 900, are held at the minimum and maximum.
    for (const Case& c :
         {Case{100, "0.000000"}, Case{300, "1.000000"}, Case{20, "0.000000"}, Case{900, "1.000000"}})
    {
        m.slider->SetFromMouseX(c.x);
        EXPECT_EQ(m.Value(), c.value) << c.x;
    }
    // A bar of no width keeps its value.
    m.slider->size.x = 0;
    // A width of 0 leaves no fraction to compute, so the last value stays.
    m.slider->SetFromMouseX(150);
    EXPECT_EQ(m.Value(), "1.000000");
}

TEST(UISliderTest, TheNotchIsDraggedUnderCaptureToTheEnds)
{
    SliderMenu m("minValue 2\nmaxValue 4\n");
    m.env.console.vars.FindOrCreate("test_volume", "")->SetString("3");
    // The notch is 8 wide round the middle, x 196 ... 204.
    EXPECT_TRUE(m.env.ui.OnMouseButton(0, true, 198, 60));
    EXPECT_TRUE(m.slider->mouseCaptured);
    EXPECT_EQ(m.Value(), "3"); // a press on the notch starts a drag and sets nothing
    // The pointer is beyond the bar's right end and also above it, yet the captured drag goes on
    // and stops at the maximum.
    m.pointer.input.MoveMouse(1000, 0);
    m.slider->Update(0.01f);
    EXPECT_EQ(m.Value(), "4.000000");
    m.pointer.input.MoveMouse(-50, 0);
    m.slider->Update(0.01f);
    EXPECT_EQ(m.Value(), "2.000000");
    EXPECT_TRUE(m.env.ui.OnMouseButton(0, false, 600, 400)); // released far away, still the slider's
    EXPECT_FALSE(m.slider->mouseCaptured);
    EXPECT_EQ(m.env.ui.captureWidget, nullptr);
    // After the release, Update no longer follows the pointer.
    m.pointer.input.MoveMouse(300, 0);
    m.slider->Update(0.01f);
    EXPECT_EQ(m.Value(), "2.000000");
}

TEST(UISliderTest, TheNotchFollowsTheValueOutsideTheRangeOrSitsInTheMiddle)
{
    SliderMenu m;
    m.env.console.vars.FindOrCreate("test_volume", "")->SetString("2");
    // Only the drawing is unlimited here: a value of 2 in a range of 0 to 1 gives 100 + 2 x 200 -
    // 4 = 496.
    EXPECT_EQ(m.slider->NotchPosition().x, 100 + 400 - 4); // outside the bar
    // An empty range has no fraction either, so the notch takes the middle.
    m.slider->minValue = m.slider->maxValue = 5;
    EXPECT_EQ(m.slider->NotchPosition().x, 196);
    UISlider loose; // no user var
    loose.size = Vec2(100, 20);
    EXPECT_EQ(loose.NotchPosition(), Vec2(46, 0));
}
} // namespace
