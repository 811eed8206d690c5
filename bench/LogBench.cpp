// A log line through the debug system (console list and log file, after start-up) against an fwrite of
// the same bytes to a file, in the same run; and four threads logging together against one.
#include "../tests/support/StartedConsoleView.h"
#include "BenchGlobals.h"
#include "BenchRatio.h"

#include "content/DefaultContentServices.h"
#include "core/CommandSystem.h"
#include "core/DebugSystem.h"
#include "core/LogSystem.h"
#include "core/UserVarSystem.h"
#include "platform/SdlFileSystem.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
class LogSetup : BenchGlobals
{
public:
    LogSetup()
        : m_root((std::filesystem::temp_directory_path() / "lifestone-bench-log").string()),
          m_files(m_root, m_root)
    {
        std::filesystem::create_directories(m_root + "/user");
        m_files.SetDirectory(kWritableUserDir, m_root + "/user");
        m_files.SetDirectory(kReadonlyUserDir, m_root + "/user");
        g_fileSystem = &m_files;
        InstallContentServices();
        g_userVarSystem = &m_vars;
        g_commandSystem = &m_commands;
        m_vars.SetReady(true);
        m_debug.Init();
        g_debugSystem = &m_debug;
        m_reference = std::fopen((m_root + "/reference.txt").c_str(), "w");
    }
    ~LogSetup()
    {
        std::fclose(m_reference);
        g_debugSystem = nullptr;
        g_commandSystem = nullptr;
        g_userVarSystem = nullptr;
    }
    FILE* Reference() const { return m_reference; }

private:
    std::string m_root;
    SdlFileSystem m_files;
    UserVarSystem m_vars;
    CommandSystem m_commands;
    StartedConsoleView m_view; // start-up is over, so lines are not flushed one by one
    DebugSystem m_debug;
    FILE* m_reference = nullptr;
};

const std::string kLine = "Loaded level 3 of the world in 41 ms (1200 cells, 88 creatures)\n";

void BM_LogLine(benchmark::State& state)
{
    static LogSetup* setup = nullptr;
    if (state.thread_index() == 0)
        setup = new LogSetup;
    bench::RatioLoop(
        state, 64, [] { LogPrint(kLine); },
        [] { std::fwrite(kLine.data(), 1, kLine.size(), setup->Reference()); });
    if (state.thread_index() == 0)
    {
        delete setup;
        setup = nullptr;
    }
}
BENCHMARK(BM_LogLine);

// "speed_vs_one": the lines per second of four threads logging together over that of one thread.
// Lines wait in their threads' queues: each thread's work ends when what it logged is in the file.
void BM_LogFourThreads(benchmark::State& state)
{
    LogSetup setup;
    constexpr int kLines = 20000;
    auto work = []
    {
        for (int i = 0; i < kLines; ++i)
            LogPrint(kLine);
        FlushLog();
    };
    double oneNs = 0.0;
    double fourNs = 0.0;
    // A thread's queue is made with its first line: before the clock, as the other threads' are.
    auto warmUp = []
    {
        LogPrint(kLine);
        FlushLog();
    };
    for (auto _ : state)
        bench::TimeOneAndFour(work, warmUp, oneNs, fourNs);
    state.counters["speed_vs_one"] = fourNs > 0.0 ? 4.0 * oneNs / fourNs : 0.0;
}
BENCHMARK(BM_LogFourThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
