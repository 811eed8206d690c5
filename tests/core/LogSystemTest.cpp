#include "core/LogSystem.h"

#include "ConsoleTestEnvironment.h"
#include "core/Strings.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

TEST(LogSystemTest, DeferredLinesWaitForTheOutermostScopeInOrder)
{
    ConsoleEnvironment console;
    const size_t before = console.debug.Lines().size();
    {
        DeferredLogScope outer;
        LogPrint("first\n");
        {
            DeferredLogScope inner;
            PrintError("second\n");
        }
        EXPECT_EQ(before, console.debug.Lines().size()) << "an inner scope keeps the lines";
    }
    ASSERT_EQ(before + 2, console.debug.Lines().size());
    EXPECT_EQ("first", console.debug.Lines()[1].substr(0, 5));
    EXPECT_NE(std::string::npos, console.debug.Lines()[0].find("second"));

    // Another thread's lines are its own: they print at once.
    DeferredLogScope held;
    std::thread other([] { LogPrint("other\n"); });
    other.join();
    EXPECT_NE(std::string::npos, console.debug.Lines()[0].find("other"));
}

// A fatal error ends the process without a shutdown: FlushLog first writes every line still waiting,
// in the queues of threads (ended ones too) and in this thread's deferring scope, and flushes the file.
TEST(LogSystemTest, FlushLogWritesEveryWaitingLineAtOnce)
{
    ConsoleEnvironment console;
    StartedConsoleView started;
    LogPrint("first\n");
    std::thread worker(
        []
        {
            for (int i = 0; i < 200; ++i)
                LogPrint(FormatString("worker %d\n", i));
        });
    worker.join();
    DeferredLogScope scope;
    PrintError("broken\n");
    FlushLog();

    std::string file = console.ReadFile(console.userDir + "/log.txt");
    size_t first = file.find("first\n");
    size_t broken = file.find("broken\n");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(broken, std::string::npos);
    EXPECT_LT(first, broken);
    size_t at = 0;
    for (int i = 0; i < 200; ++i)
    {
        at = file.find(FormatString("worker %d\n", i), at);
        ASSERT_NE(at, std::string::npos) << i;
    }
}
