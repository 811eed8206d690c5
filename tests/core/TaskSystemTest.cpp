/*
 * Runs the worker pool on real threads and checks how many start, which tasks run, who frees the
 * arguments, and that stopping ends every worker. The fixture's platform sets the processor count
 * and can refuse thread starts. Tasks report through one shared counter, which each test that
 * queues tasks resets first.
 */
#include "core/TaskSystem.h"

#include "core/Memory.h"
#include "support/StubPlatform.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <stdexcept>
#include <thread>

namespace
{
// A platform that reports a chosen processor count and refuses chosen thread starts.
class PoolPlatform : public StubPlatform
{
public:
    bool CreateThread(ThreadFunction function, int, void* argument) override
    {
        // Refused attempts are numbered too, so {1, 3} out of four attempts refuses the second and
        // the fourth.
        if (refusedStarts.count(startAttempts++))
            return false;
        // The thread is detached and cannot be joined, so the tests rely on Stop and RunningCount
        // to know that workers have ended.
        std::thread(function, argument).detach();
        return true;
    }
    // Thrown on a worker thread this would end the whole test program, so a worker has to finish
    // by returning.
    [[noreturn]] void ExitThread() override { throw std::logic_error("workers return from their function"); }
    int LogicalProcessorCount(bool) override { return processors; }

    int processors = 2;
    int startAttempts = 0;
    std::set<int> refusedStarts;
};

class TaskSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        saved = g_platformSystem;
        g_platformSystem = &platform;
    }
    void TearDown() override { g_platformSystem = saved; }

    PoolPlatform platform;
    PlatformSystem* saved = nullptr;
};

std::atomic<int> g_runs{0};
// The result tells the pool what to do with the argument: false leaves it to the caller, true has
// it freed.
bool CountAndKeep(void*)
{
    ++g_runs;
    return false;
}
bool CountAndFree(void*)
{
    ++g_runs;
    return true;
}

TEST_F(TaskSystemTest, StartsOneWorkerPerReportedProcessorAndAtLeastOne)
{
    for (int reported : {3, 1, 0})
    {
        platform.processors = reported;
        TaskSystem pool;
        pool.Start();
        EXPECT_EQ(pool.WorkerCount(), std::max(reported, 1));
        pool.Stop(); // a pool that never had a task stops at once
        EXPECT_EQ(pool.RunningCount(), 0);
    }
}

TEST_F(TaskSystemTest, CountsOnlyTheWorkersThatStartedSoStopReturns)
{
    platform.processors = 4;
    platform.refusedStarts = {1, 3};
    TaskSystem pool;
    pool.Start();
    EXPECT_EQ(pool.WorkerCount(), 2);
    pool.Stop();
    EXPECT_EQ(pool.RunningCount(), 0);
}

TEST_F(TaskSystemTest, RunsEveryTaskAndFreesOnlyTheArgumentsItIsAskedTo)
{
    g_runs = 0;
    int32_t soundBlocks = MemoryStats_Get(kMemSound).blocks;
    TaskSystem pool;
    pool.Start();
    void* kept = MemAlloc(32, kMemSound);
    for (int i = 0; i < 20; ++i)
        pool.QueueTask(CountAndFree, MemAlloc(16, kMemSound));
    pool.QueueTask(CountAndFree, nullptr); // nothing to free
    pool.QueueTask(CountAndKeep, kept);
    // The counter and the block count are settled only after this wait. The 22 runs are 20
    // allocated arguments, one null and one kept.
    pool.WaitForTasks();
    EXPECT_EQ(g_runs.load(), 22);
    EXPECT_EQ(pool.PendingCount(), 0);
    EXPECT_EQ(MemoryStats_Get(kMemSound).blocks, soundBlocks + 1); // only the kept argument is live
    MemFree(kept);
    pool.Stop();
}

TEST_F(TaskSystemTest, TasksStillQueuedAtDestructionAreDroppedUnrun)
{
    g_runs = 0;
    // The platform reports two processors, so this refuses both starts.
    platform.refusedStarts = {0, 1}; // no worker: the queue is never served
    int32_t soundBlocks = MemoryStats_Get(kMemSound).blocks;
    void* argument = MemAlloc(8, kMemSound);
    {
        TaskSystem pool;
        pool.Start();
        EXPECT_EQ(pool.WorkerCount(), 0);
        pool.QueueTask(CountAndFree, argument);
        Task taken;
        pool.Destroy();
        EXPECT_FALSE(pool.PopTask(taken));
    }
    EXPECT_EQ(g_runs.load(), 0);
    // Dropping a task does not free its argument, so the block is still live and is freed here.
    EXPECT_EQ(MemoryStats_Get(kMemSound).blocks, soundBlocks + 1);
    MemFree(argument);
}

TEST_F(TaskSystemTest, StopWhileTasksAreQueuedEndsEveryWorker)
{
    g_runs = 0;
    platform.processors = 3;
    TaskSystem pool;
    pool.Start();
    for (int i = 0; i < 200; ++i)
        pool.QueueTask(CountAndKeep, nullptr);
    pool.Stop();
    EXPECT_EQ(pool.RunningCount(), 0);
    pool.Stop(); // a second stop returns too
    // Stop may leave queued tasks unrun, so the run count has just an upper bound.
    EXPECT_LE(g_runs.load(), 200);
}
} // namespace
