/*
 * Drives on-screen text through a clock that the tests set by hand. Fading, removal and the log's
 * cap take effect when the update runs, so a helper moves the clock and updates in one step. Log
 * lines share the event list with ordinary notices but stay after their fade, which is why lines
 * held and lines visible are counted apart. Later tests cover scrolling, saving and loading the
 * log, and placing text.
 */
#include "render/GraphicsSystem.h"

#include "core/MessageBuffer.h"
#include "core/TimerSystem.h"
#include "support/RenderTestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
// Uptime moves only through SetSeconds; the constant milliseconds keep the real clock out.
class ManualTimer : public TimerSystem
{
public:
    uint32_t GetMilliseconds() override { return 0; }
    void SetSeconds(float seconds)
    {
        // Starting from an empty GameTime makes seconds absolute, not added to the last call's
        // value.
        m_uptime = GameTime();
        m_uptime.seconds = seconds;
        m_uptime.Normalize();
    }
};

class TextEventTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_timerSystem = &timer;
        graphics.Init();
    }
    void TearDown() override { g_timerSystem = nullptr; }
    void At(float seconds)
    {
        timer.SetSeconds(seconds);
        graphics.UpdateTextEvents();
    }
    // The last argument stacks the line; with 0 a new line would replace the one before, since
    // they share a kind.
    void Log(const std::string& text, float seconds = 5.0f)
    {
        graphics.AddTextEvent(text, 10.0f, 400.0f, seconds, TextEvent::kLogKind, 0, 1);
    }

    RenderTestEnvironment environment;
    ManualTimer timer;
    GraphicsSystem graphics;
};

TEST_F(TextEventTest, AKindIsReplacedUnlessStackedOrZero)
{
    graphics.AddTextEvent("first", 100, 100, 5.0f, 2, 0, 0);
    graphics.AddTextEvent("second", 120, 110, 8.0f, 2, 0, 0);
    ASSERT_EQ(graphics.TextEvents().size(), 1u);
    EXPECT_EQ(graphics.TextEvents()[0]->text, "second");
    EXPECT_EQ(graphics.TextEvents()[0]->x, 120.0f);
    graphics.AddTextEvent("a", 0, 0, 5.0f, 0, 0, 0);
    graphics.AddTextEvent("b", 0, 0, 5.0f, 0, 0, 0);
    graphics.AddTextEvent("c", 0, 0, 5.0f, 2, 0, 1);
    // These are second, a, b and the stacked c: kind 0 marks no slot, so it neither replaces an
    // event nor can be found.
    EXPECT_EQ(graphics.TextEvents().size(), 4u);
    EXPECT_EQ(graphics.FindTextEvent(0), nullptr);
    EXPECT_EQ(graphics.AddTextEvent("d", 0, 0, 1.0f, 3, TextOrientation::CenterLeft, 0), 2);
    EXPECT_EQ(graphics.AddTextEvent("e", 0, 0, 1.0f, 4, TextOrientation::CenterLeft, 0), 1);
}

TEST_F(TextEventTest, AnEventFadesForASecondAfterItsDurationAndGoes)
{
    At(0.0f);
    graphics.AddTextEvent("notice", 50, 50, 5.0f, 2, 0, 0);
    // Five seconds shown and one of fading end at 6.0.
    At(5.9f);
    EXPECT_EQ(graphics.TextEvents().size(), 1u);
    At(6.1f);
    EXPECT_TRUE(graphics.TextEvents().empty());
}

TEST_F(TextEventTest, TheLogKeepsItsCapAndItsCountersAgree)
{
    At(0.0f);
    for (int i = 0; i < 101; ++i)
        Log("line " + std::to_string(i));
    EXPECT_EQ(graphics.LogCount(), 101);
    At(1.0f); // the oldest line goes at the next update
    EXPECT_EQ(graphics.LogCount(), 100);
    EXPECT_EQ(graphics.LogVisible(), 100);
    EXPECT_EQ(graphics.TextEvents().front()->text, "line 1");

    At(10.0f); // every line has faded but stays for scrolling back
    EXPECT_EQ(graphics.LogCount(), 100);
    EXPECT_EQ(graphics.LogVisible(), 0);
    // The added line makes 101 again and the next update drops the oldest; at 10.5 this line alone
    // has not faded.
    Log("new");
    At(10.5f);
    EXPECT_EQ(graphics.LogCount(), 100);
    EXPECT_EQ(graphics.LogVisible(), 1);
    EXPECT_EQ(graphics.TextEvents().back()->text, "new");
}

TEST_F(TextEventTest, ScrollingBackAndHidingTheLog)
{
    environment.Set("ui_maxTextEventsShown", "2");
    At(0.0f);
    for (int i = 0; i < 5; ++i)
        Log("line");
    // Ten steps back stop at 5 lines - 2 shown = 3.
    for (int i = 0; i < 10; ++i)
        graphics.PrevTextEvent();
    EXPECT_EQ(graphics.LogScroll(), 3); // scroll + shown stays within the log
    graphics.NextTextEvent();
    EXPECT_EQ(graphics.LogScroll(), 2);
    graphics.ResetTextEvent();
    graphics.NextTextEvent(); // at the newest: hides old lines until one fewer than shown remain
    EXPECT_EQ(graphics.LogVisible(), 1);
    graphics.HideTextEvents();
    EXPECT_EQ(graphics.LogVisible(), 0);
    EXPECT_EQ(graphics.LogScroll(), 0);
}

TEST_F(TextEventTest, TheSavedLogLoadsBackWithinItsBufferAndCap)
{
    At(0.0f);
    Log("one");
    graphics.AddTextEvent("not a log line", 0, 0, 5.0f, 2, 0, 0);
    Log("two");
    MessageBuffer saved;
    graphics.SaveTextLog(saved);
    graphics.LoadTextLog(saved);
    // The notice is not saved, and loading replaces what was listed, so just the two log lines
    // remain.
    ASSERT_EQ(graphics.TextEvents().size(), 2u);
    EXPECT_EQ(graphics.TextEvents()[1]->text, "two");
    EXPECT_EQ(graphics.LogCount(), 2);

    MessageBuffer lying; // claims a million lines and holds two
    // The format is a line count followed by the strings. Reading stops where the buffer ends,
    // whatever the count says.
    lying.WriteInt(1000000);
    lying.WriteString("a");
    lying.WriteString("b");
    graphics.LoadTextLog(lying);
    EXPECT_EQ(graphics.LogCount(), 2);

    environment.Set("ui_maxTextEventsSaved", "3");
    MessageBuffer many;
    many.WriteInt(5);
    for (const char* line : {"1", "2", "3", "4", "5"})
        many.WriteString(line);
    graphics.LoadTextLog(many);
    ASSERT_EQ(graphics.LogCount(), 3); // the newest three
    EXPECT_EQ(graphics.TextEvents().front()->text, "3");
}

TEST_F(TextEventTest, ExtraLinesAndCentring)
{
    // A newline counts when something other than blanks follows it, so a trailing one adds no
    // line.
    EXPECT_EQ(CountExtraLines(u"a\\nb"), 0); // escapes are turned into newlines when added, not here
    EXPECT_EQ(CountExtraLines(u"a\nb"), 1);
    EXPECT_EQ(CountExtraLines(u"a\nb\n"), 1);
    EXPECT_EQ(CountExtraLines(u"a\n \t"), 0);
    graphics.AddTextEvent("x\\ny", 0, 0, 1.0f, 5, 0, 0);
    EXPECT_EQ(graphics.TextEvents().back()->displayText, u"x\ny");

    graphics.AddTextEvent("centred", 320.0f, 240.0f, 1.0f, 7, TextOrientation::Center, 0);
    // The point given is the text's middle; what is stored is its corner, half the measured size
    // back on both axes.
    const TextEvent& centred = *graphics.TextEvents().back();
    const TextSize size = graphics.MeasureText("centred", graphics.GetFontSlot(1));
    EXPECT_FLOAT_EQ(centred.x, 320.0f - size.width / 2.0f);
    EXPECT_FLOAT_EQ(centred.y, 240.0f - size.height / 2.0f);
    EXPECT_EQ(TextOrientationByName("center"), 1);
    EXPECT_EQ(TextOrientationByName("sideways"), 0);
}
} // namespace
