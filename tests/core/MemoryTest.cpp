#include "core/Memory.h"

#include "ConsoleTestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <latch>
#include <new>
#include <thread>
#include <vector>

namespace
{
// The Sound, Graphics and Music records are used by nothing else in this program, so their
// counters change only by what a test does.
struct Counters
{
    int32_t bytes, peak, allocations, deallocations, blocks;
};
Counters Read(int category)
{
    MemoryStats s = MemoryStats_Get(category);
    return {s.bytesAllocated, s.maxBytesAllocated, s.totalAllocations, s.totalDeallocations, s.blocks};
}

TEST(MemoryTest, BlocksCountTheirSizePlusTheHeaderRoundedUpToFour)
{
    struct Case
    {
        size_t size;
        int32_t counted;
    };
    for (Case c : {Case{0, 8}, Case{1, 12}, Case{4, 12}, Case{5, 16}, Case{100, 108}})
    {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(MemCountedSize(c.size), uint32_t(c.counted));
        Counters before = Read(kMemSound);
        Counters totalBefore = Read(kMemTotal);
        void* p = MemAlloc(c.size, kMemSound);
        ASSERT_NE(p, nullptr);
        Counters after = Read(kMemSound);
        EXPECT_EQ(after.bytes - before.bytes, c.counted);
        EXPECT_EQ(after.blocks - before.blocks, 1);
        EXPECT_EQ(after.allocations - before.allocations, 1);
        EXPECT_GE(Read(kMemTotal).bytes - totalBefore.bytes, c.counted);
        MemFree(p);
        EXPECT_EQ(Read(kMemSound).bytes, before.bytes);
        EXPECT_EQ(Read(kMemSound).deallocations - before.deallocations, 1);
    }
}

TEST(MemoryTest, FreeingNullChangesNoCounter)
{
    Counters total = Read(kMemTotal);
    Counters general = Read(kMemGeneral);
    MemFree(nullptr);
    Counters totalAfter = Read(kMemTotal);
    Counters generalAfter = Read(kMemGeneral);
    EXPECT_EQ(totalAfter.deallocations, total.deallocations);
    EXPECT_EQ(totalAfter.blocks, total.blocks);
    EXPECT_EQ(generalAfter.deallocations, general.deallocations);
    EXPECT_EQ(generalAfter.bytes, general.bytes);
}

TEST(MemoryTest, AllocationsAndFreesReturnToTheStartWhileThePeakStays)
{
    Counters before = Read(kMemMusic);
    std::vector<void*> blocks;
    int32_t expectedPeak = before.bytes;
    for (size_t size : {3u, 17u, 256u, 1000u, 0u})
    {
        blocks.push_back(MemAlloc(size, kMemMusic));
        expectedPeak += int32_t(MemCountedSize(size));
    }
    for (void* p : blocks)
        MemFree(p);
    Counters after = Read(kMemMusic);
    EXPECT_EQ(after.bytes, before.bytes);
    EXPECT_EQ(after.blocks, before.blocks);
    EXPECT_EQ(after.allocations - before.allocations, 5);
    EXPECT_EQ(after.deallocations - before.deallocations, 5);
    EXPECT_EQ(after.peak, std::max(before.peak, expectedPeak));
}

TEST(MemoryTest, BlocksAreAlignedForAnyObject)
{
    for (size_t size : {1u, 8u, 24u, 100u, 4096u})
    {
        void* p = MemAlloc(size, kMemGeneral);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u) << size;
        MemFree(p);
        char* q = new char[size];
        EXPECT_EQ(reinterpret_cast<uintptr_t>(q) % 16, 0u) << size;
        delete[] q;
    }
    struct alignas(64) Wide
    {
        char bytes[64];
    };
    Wide* w = new Wide;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(w) % 64, 0u);
    delete w;
}

TEST(MemoryTest, ASizeThatCannotBeCountedIsRefusedAsOutOfMemory)
{
    Counters before = Read(kMemGraphics);
    EXPECT_EQ(MemAlloc(size_t(1) << 40, kMemGraphics), nullptr);
    EXPECT_EQ(MemAlloc(size_t(INT32_MAX), kMemGraphics), nullptr);
    Counters after = Read(kMemGraphics);
    EXPECT_EQ(after.allocations, before.allocations);
    EXPECT_EQ(after.bytes, before.bytes);

    // Called as functions: an optimiser may drop a new-expression whose block is deleted unused.
    volatile size_t huge = size_t(1) << 40;
    EXPECT_THROW(::operator delete[](::operator new[](huge)), std::bad_alloc);
    EXPECT_EQ(operator new(huge, std::nothrow), nullptr);
}

TEST(MemoryTest, CountersStayExactWhenThreadsAllocateTogether)
{
    constexpr int kThreads = 4;
    constexpr int kRounds = 5000;
    Counters before = Read(kMemGraphics);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            []
            {
                for (int i = 0; i < kRounds; ++i)
                    MemFree(MemAlloc(size_t(i % 64), kMemGraphics));
            });
    }
    for (auto& t : threads)
        t.join();
    Counters after = Read(kMemGraphics);
    EXPECT_EQ(after.bytes, before.bytes);
    EXPECT_EQ(after.blocks, before.blocks);
    EXPECT_EQ(after.allocations - before.allocations, kThreads * kRounds);
    EXPECT_EQ(after.deallocations - before.deallocations, kThreads * kRounds);
}

// Each thread counts on its own; what a thread that has ended allocated stays counted, wherever it is
// freed, and the peak reaches at least what was live at once.
TEST(MemoryTest, CountsSurviveTheThreadThatMadeThem)
{
    Counters before = Read(kMemGraphics);
    std::vector<void*> blocks;
    std::thread maker(
        [&blocks]
        {
            for (size_t size : {10u, 200000u, 3000u}) // the large one passes the flush threshold
                blocks.push_back(MemAlloc(size, kMemGraphics));
        });
    maker.join();
    int32_t live = int32_t(MemCountedSize(10) + MemCountedSize(200000) + MemCountedSize(3000));
    Counters during = Read(kMemGraphics);
    EXPECT_EQ(during.bytes - before.bytes, live);
    EXPECT_EQ(during.blocks - before.blocks, 3);
    EXPECT_GE(during.peak, before.bytes + live);
    for (void* p : blocks)
        MemFree(p);
    Counters after = Read(kMemGraphics);
    EXPECT_EQ(after.bytes, before.bytes);
    EXPECT_EQ(after.blocks, before.blocks);
    EXPECT_EQ(after.deallocations - before.deallocations, 3);
    EXPECT_GE(after.peak, during.peak);
}

// General blocks, those of operator new, are counted inline as long as they can raise no high; a
// block of another category in between moves the limits without losing a count. Nothing else of this
// program allocates while a test runs, so General and Total are exact here too.
TEST(MemoryTest, GeneralBlocksAreCountedExactlyBesideOtherCategories)
{
    std::vector<void*> blocks;
    std::vector<void*> music;
    blocks.reserve(8);
    music.reserve(8);
    Counters general = Read(kMemGeneral);
    Counters total = Read(kMemTotal);
    int32_t generalBytes = 0;
    int32_t musicBytes = 0;
    for (size_t size : {1u, 24u, 100u, 7u, 64u, 24u, 3000u, 0u})
    {
        blocks.push_back(::operator new(size));
        generalBytes += int32_t(MemCountedSize(size));
        music.push_back(MemAlloc(size, kMemMusic));
        musicBytes += int32_t(MemCountedSize(size));
        ::operator delete(::operator new(size)); // a pair within the highs reached so far
    }
    Counters generalDuring = Read(kMemGeneral);
    EXPECT_EQ(generalDuring.bytes - general.bytes, generalBytes);
    EXPECT_EQ(generalDuring.blocks - general.blocks, 8);
    EXPECT_EQ(generalDuring.allocations - general.allocations, 16);
    EXPECT_EQ(generalDuring.deallocations - general.deallocations, 8);
    EXPECT_EQ(Read(kMemTotal).bytes - total.bytes, generalBytes + musicBytes);
    for (void* p : music)
        MemFree(p);
    for (void* p : blocks)
        ::operator delete(p);
    Counters generalAfter = Read(kMemGeneral);
    Counters totalAfter = Read(kMemTotal);
    EXPECT_EQ(generalAfter.bytes, general.bytes);
    EXPECT_EQ(generalAfter.blocks, general.blocks);
    EXPECT_EQ(generalAfter.deallocations - general.deallocations, 16);
    EXPECT_EQ(totalAfter.bytes, total.bytes);
    EXPECT_EQ(totalAfter.blocks, total.blocks);
    EXPECT_EQ(totalAfter.allocations - total.allocations, 24);
}

// Total's peak is reached by a General block that stays below General's own high, because a block of
// another category is live beside it. The large block lifts the bytes to a new peak first, so what
// follows decides the peak alone.
TEST(MemoryTest, TotalPeakCountsGeneralBlocksBelowTheirOwnHighBesideOthers)
{
    Counters total = Read(kMemTotal);
    size_t lift = size_t(total.peak - total.bytes) + (1u << 20);
    void* high = MemAlloc(lift, kMemGraphics);
    ASSERT_NE(high, nullptr);
    int32_t base = Read(kMemTotal).bytes;
    ASSERT_EQ(Read(kMemTotal).peak, base);

    ::operator delete(::operator new(1000)); // General's high: 1008
    void* sound = MemAlloc(900, kMemSound);  // 908 beside
    ::operator delete(::operator new(500));  // 508, below General's high, 1416 in total
    MemFree(sound);
    // Read after the frees, so that the peak is not simply the bytes of the moment.
    EXPECT_EQ(Read(kMemTotal).peak, base + int32_t(MemCountedSize(900) + MemCountedSize(500)));
    MemFree(high);
    EXPECT_EQ(Read(kMemTotal).bytes, total.bytes);
}

// More threads than there are shards of their own: the rest share one, and every count arrives.
TEST(MemoryTest, CountsStayExactForThreadsBeyondTheOwnShards)
{
    constexpr int kThreads = 80;
    Counters before = Read(kMemGraphics);
    std::latch allStarted(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [&allStarted, t]
            {
                void* kept = MemAlloc(size_t(t), kMemGraphics);
                allStarted.arrive_and_wait(); // every thread is counting at once
                for (int i = 0; i < 200; ++i)
                    MemFree(MemAlloc(size_t(i % 48), kMemGraphics));
                MemFree(kept);
            });
    }
    for (auto& t : threads)
        t.join();
    Counters after = Read(kMemGraphics);
    EXPECT_EQ(after.bytes, before.bytes);
    EXPECT_EQ(after.blocks, before.blocks);
    EXPECT_EQ(after.allocations - before.allocations, kThreads * 201);
    EXPECT_EQ(after.deallocations - before.deallocations, kThreads * 201);
    EXPECT_GE(after.peak, before.bytes);
}

TEST(MemoryTest, PrintmemListsTheFiveRecordsTotalFirst)
{
    ConsoleEnvironment env;
    env.vars.SetString("developer", "1");
    MemoryStats_RegisterCommands();
    const ConsoleCommand* command = env.commands.Find("printmem");
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->help, "Prints out all memory stats");
    EXPECT_EQ(command->argumentTypes, "");
    EXPECT_FALSE(command->trustedOnly);

    size_t linesBefore = env.debug.Lines().size();
    ASSERT_TRUE(env.commands.Execute("printmem", CommandSource::Console));
    std::string log;
    for (const std::string& line : env.LinesSince(linesBefore))
        log += line + "\n";
    size_t at = log.find("Memory System Stats");
    ASSERT_NE(at, std::string::npos) << log;
    std::vector<size_t> positions;
    for (const char* name :
         {"Type - Total", "Type - General", "Type - Sound", "Type - Graphics", "Type - Music"})
    {
        positions.push_back(log.find(name, at));
        ASSERT_NE(positions.back(), std::string::npos) << name;
    }
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    EXPECT_NE(log.find("total memory - ", positions.back()), std::string::npos);
}
} // namespace

namespace
{
struct Watched
{
    size_t size;
    int category;
};
std::vector<Watched>* g_watched = nullptr;
void Watch(size_t countedSize, int category)
{
    g_watched->push_back({countedSize, category});
    MemFree(MemAlloc(3, kMemMusic)); // the watch's own block is not reported to it
}
} // namespace

TEST(MemoryTest, AThreadsAllocationWatchSeesEachCountedBlockUntilCleared)
{
    std::vector<Watched> seen;
    seen.reserve(16);
    g_watched = &seen;
    MemoryStats_SetThreadAllocationWatch(Watch);
    void* general = MemAlloc(100, kMemGeneral); // a General block, which is otherwise counted inline
    void* sound = MemAlloc(5, kMemSound);
    MemoryStats_SetThreadAllocationWatch(nullptr);
    void* unseen = MemAlloc(1, kMemGeneral);
    g_watched = nullptr;
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].size, MemCountedSize(100));
    EXPECT_EQ(seen[0].category, kMemGeneral);
    EXPECT_EQ(seen[1].size, MemCountedSize(5));
    EXPECT_EQ(seen[1].category, kMemSound);
    for (void* p : {general, sound, unseen})
        MemFree(p);
}
