/*
 * Drives the profiler with a hand-moved clock and checks its counters and the text it prints to
 * stderr. The fixture installs its own timer and variables through the globals, then plays whole
 * frames by moving the clock between the begin and end calls. Printed frame lines are captured and
 * compared word for word, so a change in spacing, names or section order fails here.
 */
#include "core/Profiler.h"

#include "core/TimerSystem.h"
#include "core/UserVarSystem.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace
{
// Time moves only when a test changes now, so every measured length is exact and no test has to
// sleep.
struct ManualTimer : TimerSystem
{
    uint32_t GetMilliseconds() override { return now; }
    uint32_t now = 1000;
};

class ProfilerTest : public testing::Test
{
protected:
    // The globals are switched before RegisterVars, which takes no arguments and so has to find
    // the variables through them.
    void SetUp() override
    {
        m_savedTimer = g_timerSystem;
        m_savedVars = g_userVarSystem;
        g_timerSystem = &m_timer;
        g_userVarSystem = &m_vars;
        m_vars.SetReady(true);
        m_profiler.RegisterVars();
    }
    // The fixture's members die after this runs, so globals left pointing at them would dangle in
    // the next test.
    void TearDown() override
    {
        g_timerSystem = m_savedTimer;
        g_userVarSystem = m_savedVars;
    }

    // Levels as the tests use them: 0 records nothing, 1 measures silently, 2 prints frame lines
    // without client and server sections, 3 prints those too.
    void SetLevel(int level) { m_vars.SetInt("profile", level); }

    // One frame of the given length with the sections run inside it as (section, milliseconds).
    void Frame(uint32_t milliseconds, const std::vector<std::pair<int, uint32_t>>& sections = {})
    {
        m_profiler.BeginFrame();
        uint32_t used = 0;
        for (const auto& [section, length] : sections)
        {
            m_profiler.Begin(section);
            m_timer.now += length;
            used += length;
            m_profiler.End(section);
        }
        // The rest of the frame passes outside any section: 20 ms with sections of 3 and 4 leaves
        // 13. Sections must not add up to more than the frame, or the unsigned subtraction wraps
        // to a huge step.
        m_timer.now += milliseconds - used;
        m_profiler.EndFrame();
    }

    // The frame lines printed, without the "Profiling Frame Data" headers.
    static std::vector<std::string> FrameLines(const std::string& log)
    {
        std::vector<std::string> lines;
        std::istringstream in(log);
        // Spike lines contain the same text, so they are kept too, in printed order.
        for (std::string line; std::getline(in, line);)
            if (line.find("Total - ") != std::string::npos)
                lines.push_back(line);
        return lines;
    }

    ManualTimer m_timer;
    UserVarSystem m_vars;
    Profiler m_profiler;
    TimerSystem* m_savedTimer = nullptr;
    UserVarSystem* m_savedVars = nullptr;
};
} // namespace

TEST_F(ProfilerTest, OffChangesNothing)
{
    EXPECT_EQ(m_vars.GetString("profile"), "0");
    CaptureStderr();
    Frame(16, {{Profiler::kRender, 5}});
    m_profiler.PrintOverall();
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_EQ(m_profiler.FrameCount(), 0u);
    // -1 marks a section that has not run in a measured frame; frame numbers start at 0.
    EXPECT_EQ(m_profiler.GetSection(Profiler::kRender).lastFrame, -1);
    EXPECT_EQ(m_profiler.GetSection(Profiler::kRender).name, "Rend");
}

TEST_F(ProfilerTest, SectionsAddUpWithinAFrame)
{
    SetLevel(1);
    CaptureStderr();
    Frame(20, {{Profiler::kGame, 3}, {Profiler::kGame, 4}});
    EXPECT_EQ(GetCapturedStderr(), ""); // level 1 measures without frame lines
    // Held by reference, so the checks after the second frame see the updated counters.
    const Profiler::SectionData& game = m_profiler.GetSection(Profiler::kGame);
    EXPECT_EQ(game.thisFrame, 7u);
    EXPECT_EQ(game.total, 7u);
    EXPECT_GE(game.highest, 7u);
    EXPECT_EQ(game.lastFrame, 0);

    Frame(20, {{Profiler::kGame, 2}}); // a new frame starts its own count
    EXPECT_EQ(game.thisFrame, 2u);
    EXPECT_EQ(game.total, 9u);
    EXPECT_EQ(game.highest, 7u);
    EXPECT_EQ(m_profiler.FrameCount(), 2u);
    EXPECT_EQ(m_profiler.TotalFrameTime(), 40u);

    CaptureStderr();
    m_profiler.PrintOverall();
    // Two frames of 20 ms average 20.0; the section's 7 and 2 ms give 9 / 2 = 4.5. Sections that
    // never ran are not listed.
    EXPECT_EQ(GetCapturedStderr(), "Overall Profiling Data\n"
                                   "  Average Frame time - 20.0\n"
                                   "  Gm average - 4.5\n"
                                   "  Gm highest - 7\n");

    // Across a wrap of the millisecond counter a frame stays short.
    m_timer.now = m_timer.m_wrapValue - 2;
    // The frame begins 2 ms before the wrap value and ends 3 ms past it.
    Frame(5);
    EXPECT_LE(m_profiler.LastFrameTime(), 5u);
}

TEST_F(ProfilerTest, SpikeOnlyAboveThreeTimesTheAverage)
{
    // The average includes the frame being judged: 10, 10, 10, 10, 100 sum to 140, and 140 / 5 =
    // 28.
    const struct
    {
        std::vector<uint32_t> frames;
        bool lastIsSpike;
    } cases[] = {
        {{10, 10, 10, 10, 100}, true},                  // average 28, 100 > 84
        {{10, 10, 40}, false},                          // average 20, 40 < 60
        {{10, 10, 10, 10, 60}, false},                  // average 20: exactly three times is no spike
        {{10, 10, 10, 10, 61}, true},  {{0, 0}, false}, // average 0
    };
    for (const auto& c : cases)
    {
        // A new profiler for each case keeps earlier frames out of its average; the clock and
        // variables are shared.
        Profiler profiler;
        profiler.RegisterVars();
        SetLevel(3);
        CaptureStderr();
        for (uint32_t t : c.frames)
        {
            profiler.BeginFrame();
            m_timer.now += t;
            profiler.EndFrame();
        }
        const std::vector<std::string> lines = FrameLines(GetCapturedStderr());
        // ASSERT leaves the test on a mismatch, because lines.back() on an empty vector is
        // undefined.
        ASSERT_EQ(lines.size(), c.frames.size());
        for (size_t i = 0; i + 1 < lines.size(); ++i)
            EXPECT_THAT(lines[i], Not(HasSubstr("SPIKE")));
        if (c.lastIsSpike)
            EXPECT_EQ(lines.back(), "SPIKE  Total - " + std::to_string(c.frames.back()));
        else
            EXPECT_EQ(lines.back(), "  Total - " + std::to_string(c.frames.back()));
    }
}

TEST_F(ProfilerTest, FrameLineListsSectionsEndedThisFrame)
{
    SetLevel(3);
    CaptureStderr();
    Frame(30, {{Profiler::kClientReceive, 2}, {Profiler::kRender, 5}, {Profiler::kUser1, 1}});
    Frame(30, {{Profiler::kRender, 6}}); // the client section ran in the frame before only
    SetLevel(2);
    // The server's 4 ms still count in the 30 ms total, though neither server section is named at
    // level 2.
    Frame(30, {{Profiler::kServerUpdate, 4}, {Profiler::kServerEnd, 0}, {Profiler::kRender, 7}});
    const std::vector<std::string> lines = FrameLines(GetCapturedStderr());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "  Total - 30, ClSt-2, Rend-5, User1-1");
    EXPECT_EQ(lines[1], "  Total - 30, Rend-6");
    EXPECT_EQ(lines[2], "  Total - 30, Rend-7"); // level 2 leaves the client and server host out
}
