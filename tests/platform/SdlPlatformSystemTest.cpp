#include "platform/SdlPlatformSystem.h"
#include "core/ConsoleTestEnvironment.h"
#include "core/LogSystem.h"
#include "core/Strings.h"
#include "support/ScopedDataHome.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace
{
std::string CpuInfo(int packages, int coresPerPackage, int threadsPerCore)
{
    std::string text;
    int processor = 0;
    for (int p = 0; p < packages; ++p)
        for (int c = 0; c < coresPerPackage; ++c)
            for (int t = 0; t < threadsPerCore; ++t)
                text += "processor\t: " + std::to_string(processor++) +
                        "\nphysical id\t: " + std::to_string(p) + "\ncore id\t\t: " + std::to_string(c) +
                        "\n\n";
    return text;
}

TEST(SdlPlatformSystemTest, CountsCoresOrLogicalProcessors)
{
    struct Case
    {
        std::string info;
        int cores;
        int withLogical;
    };
    const Case cases[] = {
        {CpuInfo(1, 4, 2), 4, 8},
        {CpuInfo(2, 2, 1), 4, 4}, // the same core id in two packages is two cores
        {"processor : 0\nmodel name : x\n\nprocessor : 1\n", 2, 2}, // no core records: each is its own core
        {"", 1, 1},
        {"garbage without any processor\n", 1, 1},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(CountProcessorsFromCpuInfo(c.info, false), c.cores) << c.info;
        EXPECT_EQ(CountProcessorsFromCpuInfo(c.info, true), c.withLogical) << c.info;
    }
    SdlPlatformSystem platform;
    EXPECT_GE(platform.LogicalProcessorCount(false), 1);
    EXPECT_GE(platform.LogicalProcessorCount(true), platform.LogicalProcessorCount(false));
}

TEST(SdlPlatformSystemTest, PumpMessagesReportsAQuitAndHandlesWhatFollows)
{
    SdlPlatformSystem platform;
    EXPECT_TRUE(platform.PumpMessages()); // nothing waiting: no wait, true
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    SDL_Event user{};
    user.type = SDL_USEREVENT;
    SDL_PushEvent(&user);
    EXPECT_FALSE(platform.PumpMessages());
    SDL_Event left;
    EXPECT_EQ(SDL_PeepEvents(&left, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT), 0); // all handled
    EXPECT_TRUE(platform.PumpMessages());
}

TEST(SdlPlatformSystemTest, ThreadsRunAndKnowTheirIds)
{
    SdlPlatformSystem platform;
    struct Shared
    {
        SdlPlatformSystem* platform;
        std::atomic<uint64_t> id{0};
    } shared{&platform};
    ASSERT_TRUE(platform.CreateThread(
        [](void* p)
        {
            auto* s = static_cast<Shared*>(p);
            s->platform->m_loaderThreadId = s->platform->CurrentThreadId();
            s->id = s->platform->CurrentThreadId();
            s->platform->ExitThread();
        },
        0, &shared));
    for (int i = 0; i < 500 && shared.id == 0; ++i)
        platform.Sleep(2);
    ASSERT_NE(shared.id.load(), 0u);
    EXPECT_NE(shared.id.load(), platform.CurrentThreadId());
    PlatformSystem* saved = g_platformSystem;
    g_platformSystem = &platform;
    EXPECT_FALSE(IsLoaderThread()); // the main thread is not the one that stored its id
    g_platformSystem = saved;
}

TEST(SdlPlatformSystemTest, EventsWakeWaitersByTheirResetKind)
{
    SdlPlatformSystem platform;
    for (bool manual : {true, false})
    {
        SCOPED_TRACE(manual);
        auto event = platform.CreateEvent(manual, false, "Test");
        std::atomic<int> woken{0};
        std::thread waiter(
            [&]
            {
                platform.WaitEvent(event);
                ++woken;
            });
        platform.Sleep(10);
        EXPECT_EQ(woken.load(), 0);
        platform.SetEvent(event);
        waiter.join();
        EXPECT_EQ(woken.load(), 1);
        // A manual-reset event stays signalled; an automatic one was used up by the waiter.
        if (manual)
        {
            platform.WaitEvent(event);
            platform.ResetEvent(event);
        }
        std::thread second(
            [&]
            {
                platform.WaitEvent(event);
                ++woken;
            });
        platform.Sleep(10);
        EXPECT_EQ(woken.load(), 1);
        platform.SetEvent(event);
        second.join();
        platform.CloseEvent(event);
    }
}

bool LockIsFree(const std::string& path)
{
    int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
    close(fd);
    return free;
}

// The lock lives in the user folder; CTest runs tests side by side, so each lock test takes a folder
// of its own, or one test's held lock would put the other in front of a question nobody answers.
class SdlPlatformLockTest : public ::testing::Test
{
protected:
    ScopedDataHome home;
};

TEST_F(SdlPlatformLockTest, TheSingleInstanceLockLivesWithItsHolder)
{
    setenv("LIFESTONE_NO_DIALOGS", "1", 1);
    std::string path = SdlPlatformSystem::LockFilePath();
    ASSERT_FALSE(path.empty());
    {
        SdlPlatformSystem first;
        first.CheckSingleInstance();
        ASSERT_TRUE(std::filesystem::exists(path));
        EXPECT_FALSE(LockIsFree(path));
        // Held by the first, with no dialog to ask: the second copy refuses to start.
        GTEST_FLAG_SET(death_test_style, "fast");
        EXPECT_EXIT(
            {
                SdlPlatformSystem second;
                second.CheckSingleInstance();
            },
            ::testing::ExitedWithCode(1), "already running with the user folder");
        EXPECT_FALSE(LockIsFree(path));
    }
    EXPECT_TRUE(LockIsFree(path)); // no stale lock once the holder is gone
}

// The question's answer, given by the test.
class AnsweringPlatform : public SdlPlatformSystem
{
public:
    explicit AnsweringPlatform(bool ok) : m_ok(ok) {}
    std::string asked;

protected:
    bool AskToContinue(const std::string& question) override
    {
        asked = question;
        return m_ok;
    }

private:
    bool m_ok;
};

TEST_F(SdlPlatformLockTest, ASecondCopyAsksAndCancelEndsIt)
{
    if (!getenv("DISPLAY"))
        GTEST_SKIP() << "the question needs a display";
    std::string path = SdlPlatformSystem::LockFilePath();
    ASSERT_FALSE(path.empty());
    unsetenv("LIFESTONE_NO_DIALOGS");
    {
        SdlPlatformSystem first;
        first.CheckSingleInstance();
        AnsweringPlatform ok(true);
        ok.CheckSingleInstance(); // OK: both run
        EXPECT_EQ(ok.asked, "Lifestone might already have a copy running, continue?");
    }
    // The lock is free again here, so the death test's own process takes it first.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            SdlPlatformSystem first;
            first.CheckSingleInstance();
            AnsweringPlatform cancel(false);
            cancel.CheckSingleInstance();
        },
        ::testing::ExitedWithCode(1), "");
    setenv("LIFESTONE_NO_DIALOGS", "1", 1);
}

TEST(SdlPlatformSystemTest, FatalErrorEndsTheProcessWithCodeOne)
{
    setenv("LIFESTONE_NO_DIALOGS", "1", 1);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            SdlPlatformSystem platform;
            platform.FatalError("Sound system failed to initialize!  See User/log.txt for more info.");
        },
        ::testing::ExitedWithCode(1), "Sound system failed to initialize!");
}

// The exit skips the shutdown: the lines still waiting in the log's queues (past start-up they wait
// up to the flush interval) reach the file first, the error's own line last.
TEST(SdlPlatformSystemTest, FatalErrorWritesEveryWaitingLogLine)
{
    setenv("LIFESTONE_NO_DIALOGS", "1", 1);
    ConsoleEnvironment env(false);
    // Forked where it stands, so the test reads the file the child's log wrote.
    std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            StartedConsoleView started;
            env.Ready();
            std::thread worker(
                []
                {
                    for (int i = 0; i < 300; ++i)
                        LogPrint(FormatString("worker %d\n", i));
                });
            worker.join();
            LogPrint("main\n");
            SdlPlatformSystem platform;
            platform.FatalError("Failed Display Setup!");
        },
        ::testing::ExitedWithCode(1), "");
    GTEST_FLAG_SET(death_test_style, style);
    std::string file = env.ReadFile(env.userDir + "/log.txt");
    size_t at = 0;
    for (int i = 0; i < 300; ++i)
    {
        at = file.find(FormatString("worker %d\n", i), at);
        ASSERT_NE(at, std::string::npos) << i;
    }
    size_t main = file.find("main\n");
    size_t fatal = file.find("Failed Display Setup!\n");
    ASSERT_NE(main, std::string::npos);
    ASSERT_NE(fatal, std::string::npos);
    EXPECT_LT(main, fatal);
}

TEST(SdlPlatformSystemTest, SignalsEndTheProcessWhileADialogWaits)
{
    // SDL queues SIGTERM as a quit message; before a dialog the default comes back, so the signal
    // ends the process instead of leaving it waiting for a click.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int signalNumber : {SIGTERM, SIGINT})
    {
        EXPECT_EXIT(
            {
                SdlPlatformSystem platform;
                SdlPlatformSystem::RestoreDefaultQuitSignals();
                raise(signalNumber);
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
                std::exit(0);
            },
            ::testing::KilledBySignal(signalNumber), "");
    }
}

TEST(SdlPlatformSystemTest, SleepWaitsAboutAsLongAsAsked)
{
    SdlPlatformSystem platform;
    auto start = std::chrono::steady_clock::now();
    platform.Sleep(20);
    platform.Sleep(0);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
}
} // namespace

namespace
{
// A platform whose clock the test sets.
class ClockPlatform : public SdlPlatformSystem
{
public:
    void GetLocalTime(int* hour, int* minute, int* second) override
    {
        if (hour)
            *hour = TwelveHour(h);
        if (minute)
            *minute = m;
        if (second)
            *second = 0;
    }
    int h = 0;
    int m = 0;
};

TEST(SdlPlatformSystemTest, TimeOfDayOnATwelveHourClock)
{
    struct Case
    {
        int hour, minute;
        const char* text;
    };
    const Case cases[] = {{0, 5, "12:05"}, {12, 30, "12:30"}, {13, 0, " 1:00"}, {9, 7, " 9:07"}, {23, 59, "11:59"}};
    ClockPlatform platform;
    PlatformSystem* saved = g_platformSystem;
    g_platformSystem = &platform;
    for (const Case& c : cases)
    {
        platform.h = c.hour;
        platform.m = c.minute;
        EXPECT_EQ(TimeOfDayText(), c.text) << c.hour;
    }
    g_platformSystem = saved;
    int hour = -1;
    SdlPlatformSystem real;
    real.GetLocalTime(&hour, nullptr, nullptr); // a null pointer is skipped
    EXPECT_GE(hour, 1);
    EXPECT_LE(hour, 12);
}

TEST(SdlPlatformSystemTest, IdentityRegistryAndClipboard)
{
    SdlPlatformSystem platform;
    EXPECT_TRUE(platform.IsLinux());
    EXPECT_FALSE(platform.IsWindows());
    EXPECT_FALSE(platform.IsMac());
    std::string text = "old";
    int number = 7;
    EXPECT_EQ(platform.GetRegistryString(0, "Software", "Value", text), PlatformSystem::kRegistryNotFound);
    EXPECT_EQ(platform.GetRegistryDword(0, "Software", "Value", number), PlatformSystem::kRegistryNotFound);
    EXPECT_EQ(text, "");
    EXPECT_EQ(number, 0);
    std::string answer = "x";
    EXPECT_FALSE(platform.InputBox("Name?", "Title", answer, 0, 0));
    EXPECT_EQ(answer, "");
    EXPECT_EQ(platform.GetPriorityClass(), PlatformSystem::kPriorityNormal);

    if (!getenv("DISPLAY") || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        GTEST_SKIP() << "no display for the clipboard";
    const std::string html = "<b>Sheet</b> & more";
    EXPECT_TRUE(platform.SetClipboardText(nullptr, html, true));
    std::string back = ">";
    EXPECT_TRUE(platform.GetClipboardText(nullptr, back));
    EXPECT_EQ(back, ">" + html); // stored byte for byte, appended to
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
} // namespace
