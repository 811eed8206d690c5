#include "core/LogSystem.h"

#include "ConsoleTestEnvironment.h"

#include <gtest/gtest.h>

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
