#include "core/Memory.h"

#include "core/CommandSystem.h"
#include "core/LogSystem.h"
#include "core/Strings.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace
{
// The record in front of every block. 16 bytes, so blocks keep the 16-byte alignment that
// operator new must give on x86-64; the statistics still count the 8-byte size-and-category part.
struct BlockHeader
{
    int32_t total; // counted size
    int32_t category;
    uint32_t offset; // from the start of the system block to the caller's address
    uint32_t unused; // pads the record to the alignment
};
static_assert(sizeof(BlockHeader) == 16);

constexpr size_t kHeaderBytes = sizeof(BlockHeader);
constexpr size_t kCountedHeaderBytes = 8;
// The counted size must fit the 32-bit signed record; anything larger is refused as out of memory.
constexpr size_t kMaxBlockSize = size_t(INT32_MAX) - 64;

// The counters live in per-thread shards, each on cache lines of its own, and are summed when the
// statistics are read: threads that allocate together never write the same line. A shard's bytes are a
// running change since its last flush into the shared totals; a flush happens when that change passes
// kFlushBytes either way, and records the peak. The peak is exact while one thread allocates and off by
// at most a few kFlushBytes per thread while several do. The Total record keeps only its own high in a
// shard: its bytes and counts are the sums of the other records.
constexpr int64_t kFlushBytes = 64 * 1024;
constexpr int kShardCount = 64; // threads beyond this many share one shard through atomic updates

struct Counters
{
    std::atomic<int64_t> pending;     // bytes allocated minus freed since the last flush
    std::atomic<int64_t> highPending; // the highest pending since the last flush
    std::atomic<int64_t> allocations;
    std::atomic<int64_t> deallocations;
};

struct alignas(64) Shard
{
    Counters counters[kMemCategoryCount]; // of kMemTotal only highPending is used
    std::atomic<bool> owned;
};

// Constant-initialised, so they are valid for allocations made before any dynamic initialiser runs.
constinit Shard g_shards[kShardCount + 1] = {};
// The last shard is shared by the threads that found no shard of their own, and by those whose shard
// went back at their end: updated atomically.
constinit Shard& g_overflowShard = g_shards[kShardCount];
constinit std::atomic<int64_t> g_flushedBytes[kMemCategoryCount] = {}; // of kMemTotal unused: the sum
constinit std::atomic<int32_t> g_peakBytes[kMemCategoryCount] = {};
constinit std::atomic<bool> g_statsEnabled{true};
constexpr const char* kCategoryNames[kMemCategoryCount] = {"Total", "General", "Sound", "Graphics", "Music"};

enum class ShardUse : uint8_t
{
    None,  // no allocation counted yet: the first one claims a shard
    Owned, // a shard of its own
    Shared // the overflow shard: none was free, or the thread's own went back at its end
};

// The calling thread's way into its shard. General blocks, nearly all of them, are counted inline while
// their record's pending bytes stay within the limits; anything that could raise a high or call for a
// flush, every other category, and every thread without an owned shard take the slow path. Only the
// thread itself reads these, so they need no atomics.
struct ThreadCounting
{
    Shard* shard = &g_shards[kShardCount]; // never null, so the inline path can read before it checks
    int64_t upLimit = INT64_MIN;           // an allocation taking General's pending above this goes slow
    int64_t downLimit = INT64_MAX;         // a free taking it below this goes slow
    ShardUse use = ShardUse::None;
    MemoryAllocationWatch watch = nullptr; // while set, every allocation takes the slow path to it
    bool inWatch = false;                  // the watch's own allocations are not reported to it
};
constinit thread_local ThreadCounting t_counting;

int ValidCategory(int category)
{
    return (category > kMemTotal && category < kMemCategoryCount) ? category : kMemGeneral;
}

// A counter of one category; of Total, the sum of the others'.
template <class Counter> int64_t OfCategory(int category, Counter counter)
{
    if (category != kMemTotal)
        return counter(category).load(std::memory_order_relaxed);
    int64_t sum = 0;
    for (int c = kMemTotal + 1; c < kMemCategoryCount; ++c)
        sum += counter(c).load(std::memory_order_relaxed);
    return sum;
}

int64_t ShardPending(const Shard& shard, int category)
{
    return OfCategory(
        category, [&shard](int c) -> auto& { return shard.counters[c].pending; });
}

int64_t FlushedBytes(int category)
{
    return OfCategory(
        category, [](int c) -> auto& { return g_flushedBytes[c]; });
}

template <class T> void RaiseTo(std::atomic<T>& high, T value)
{
    T now = high.load(std::memory_order_relaxed);
    while (value > now && !high.compare_exchange_weak(now, value, std::memory_order_relaxed))
    {
    }
}

// The bytes of a category now, and the highest they can have reached since each shard's flush: the
// others' bytes as they are plus the shard's own highest.
int64_t CurrentBytes(int category, int64_t* highest)
{
    int64_t sum = FlushedBytes(category);
    int64_t rise = 0;
    for (const Shard& shard : g_shards)
    {
        int64_t pending = ShardPending(shard, category);
        int64_t high = shard.counters[category].highPending.load(std::memory_order_relaxed);
        sum += pending;
        if (high - pending > rise)
            rise = high - pending;
    }
    if (highest)
        *highest = sum + rise;
    return sum;
}

bool NeedsFlush(const Shard& shard)
{
    for (int c = kMemTotal; c < kMemCategoryCount; ++c)
    {
        int64_t pending = ShardPending(shard, c);
        if (pending >= kFlushBytes || pending <= -kFlushBytes)
            return true;
    }
    return false;
}

// Records the peaks the shard's highs can have reached and moves its pending bytes into the totals.
[[gnu::noinline, gnu::cold]] void FlushShard(Shard& shard)
{
    for (int c = kMemTotal; c < kMemCategoryCount; ++c)
    {
        int64_t highest = 0;
        CurrentBytes(c, &highest);
        RaiseTo(g_peakBytes[c], int32_t(highest));
    }
    for (int c = kMemTotal; c < kMemCategoryCount; ++c)
    {
        Counters& counters = shard.counters[c];
        if (c != kMemTotal)
        {
            int64_t pending = counters.pending.exchange(0, std::memory_order_relaxed);
            g_flushedBytes[c].fetch_add(pending, std::memory_order_relaxed);
        }
        counters.highPending.store(0, std::memory_order_relaxed);
    }
}

// The limits within which General's inline counting can neither raise a high (its own or Total's) nor
// reach a flush (its own or Total's): the highs stay below kFlushBytes, as a flush resets them.
void SetLimits(ThreadCounting& t)
{
    const Shard& shard = *t.shard;
    int64_t general = ShardPending(shard, kMemGeneral);
    int64_t others = ShardPending(shard, kMemTotal) - general;
    int64_t generalHigh = shard.counters[kMemGeneral].highPending.load(std::memory_order_relaxed);
    int64_t totalHigh = shard.counters[kMemTotal].highPending.load(std::memory_order_relaxed);
    t.upLimit = t.watch ? INT64_MIN : std::min(generalHigh, totalHigh - others);
    t.downLimit = std::max(-kFlushBytes, -kFlushBytes - others) + 1;
}

void ReleaseShard();

// Gives the shard back when its thread ends, its pending bytes moved into the totals.
struct ShardRelease
{
    ~ShardRelease() { ReleaseShard(); }
};

[[gnu::noinline, gnu::cold]] void ClaimShard(ThreadCounting& t)
{
    static thread_local ShardRelease release; // registers the release at thread exit
    (void)release;
    t.use = ShardUse::Shared;
    for (int i = 0; i < kShardCount; ++i)
    {
        bool expected = false;
        if (!g_shards[i].owned.load(std::memory_order_relaxed) &&
            g_shards[i].owned.compare_exchange_strong(expected, true, std::memory_order_acquire))
        {
            t.shard = &g_shards[i];
            t.use = ShardUse::Owned;
            return;
        }
    }
}

void ReleaseShard()
{
    ThreadCounting& t = t_counting;
    Shard* shard = t.shard;
    bool owned = t.use == ShardUse::Owned;
    t.shard = &g_overflowShard;
    t.use = ShardUse::Shared;
    t.upLimit = INT64_MIN;
    t.downLimit = INT64_MAX;
    if (!owned)
        return;
    FlushShard(*shard);
    shard->owned.store(false, std::memory_order_release);
}

// One thread writes an owned shard, so plain loads and stores do.
[[gnu::always_inline]] inline void Bump(std::atomic<int64_t>& counter, int64_t amount)
{
    counter.store(counter.load(std::memory_order_relaxed) + amount, std::memory_order_relaxed);
}

// Everything the inline path leaves: amount is the counted size, negative for a free. The updates are
// atomic, as the overflow shard has many writers; an owned shard pays for that only here.
[[gnu::noinline]] void CountSlow(int category, int64_t amount, bool allocation)
{
    ThreadCounting& t = t_counting;
    if (t.use == ShardUse::None)
        ClaimShard(t);
    category = ValidCategory(category);
    Shard& shard = *t.shard;
    Counters& c = shard.counters[category];
    (allocation ? c.allocations : c.deallocations).fetch_add(1, std::memory_order_relaxed);
    int64_t pending = c.pending.fetch_add(amount, std::memory_order_relaxed) + amount;
    if (allocation)
    {
        RaiseTo(c.highPending, pending);
        RaiseTo(shard.counters[kMemTotal].highPending, ShardPending(shard, kMemTotal));
    }
    if (NeedsFlush(shard))
        FlushShard(shard);
    if (t.use == ShardUse::Owned)
        SetLimits(t);
    if (allocation && t.watch && !t.inWatch)
    {
        t.inWatch = true;
        t.watch(size_t(amount), category);
        t.inWatch = false;
    }
}

[[gnu::always_inline]] inline void CountAllocation(int category, int32_t total)
{
    ThreadCounting& t = t_counting;
    Counters& c = t.shard->counters[kMemGeneral];
    int64_t pending = c.pending.load(std::memory_order_relaxed) + total;
    if (category != kMemGeneral || pending > t.upLimit) [[unlikely]]
    {
        CountSlow(category, total, true);
        return;
    }
    c.pending.store(pending, std::memory_order_relaxed);
    Bump(c.allocations, 1);
}

[[gnu::always_inline]] inline void CountDeallocation(int category, int32_t total)
{
    ThreadCounting& t = t_counting;
    Counters& c = t.shard->counters[kMemGeneral];
    int64_t pending = c.pending.load(std::memory_order_relaxed) - total;
    if (category != kMemGeneral || pending < t.downLimit) [[unlikely]]
    {
        CountSlow(category, -int64_t(total), false);
        return;
    }
    c.pending.store(pending, std::memory_order_relaxed);
    Bump(c.deallocations, 1);
}

[[gnu::always_inline]] inline void* AllocateBlock(size_t size, int category, size_t alignment)
{
    if (size > kMaxBlockSize)
        return nullptr;
    size_t lead = alignment > kHeaderBytes ? alignment : kHeaderBytes;
    size_t bytes = lead + size;
    void* base = nullptr;
    if (alignment > kHeaderBytes)
    {
        bytes = (bytes + alignment - 1) / alignment * alignment; // aligned_alloc wants a multiple
        base = std::aligned_alloc(alignment, bytes);
    }
    else
    {
        base = std::malloc(bytes);
    }
    if (!base)
        return nullptr;

    category = ValidCategory(category);
    int32_t total = int32_t(MemCountedSize(size));
    if (g_statsEnabled.load(std::memory_order_relaxed))
    {
        CountAllocation(category, total);
    }
    char* user = static_cast<char*>(base) + lead;
    BlockHeader* header = reinterpret_cast<BlockHeader*>(user) - 1;
    header->total = total;
    header->category = category;
    header->offset = uint32_t(lead);
    return user;
}

// Ends the counting at process exit, after every other static object that was constructed later.
struct StatsShutdown
{
    ~StatsShutdown() { g_statsEnabled.store(false); }
} g_statsShutdown;
} // namespace

uint32_t MemCountedSize(size_t size)
{
    return uint32_t((size + kCountedHeaderBytes + 3) & ~size_t(3));
}

void* MemAlloc(size_t size, int category)
{
    return AllocateBlock(size, category, 0);
}

namespace
{
[[gnu::always_inline]] inline void FreeBlock(void* pointer)
{
    if (!pointer)
        return;
    BlockHeader* header = static_cast<BlockHeader*>(pointer) - 1;
    if (g_statsEnabled.load(std::memory_order_relaxed))
        CountDeallocation(header->category, header->total);
    void* base = static_cast<char*>(pointer) - header->offset;
    std::free(base);
}
} // namespace

void MemFree(void* pointer)
{
    FreeBlock(pointer);
}

MemoryStats MemoryStats_Get(int category)
{
    MemoryStats out{};
    if (category < 0 || category >= kMemCategoryCount)
        return out;
    int64_t allocations = 0;
    int64_t deallocations = 0;
    for (const Shard& shard : g_shards)
    {
        allocations += OfCategory(
            category, [&shard](int c) -> auto& { return shard.counters[c].allocations; });
        deallocations += OfCategory(
            category, [&shard](int c) -> auto& { return shard.counters[c].deallocations; });
    }
    int64_t highest = 0;
    int64_t bytes = CurrentBytes(category, &highest);
    RaiseTo(g_peakBytes[category], int32_t(highest));
    out.name = kCategoryNames[category];
    out.bytesAllocated = int32_t(bytes);
    out.maxBytesAllocated = g_peakBytes[category].load(std::memory_order_relaxed);
    out.totalAllocations = int32_t(allocations);
    out.totalDeallocations = int32_t(deallocations);
    out.blocks = int32_t(allocations - deallocations);
    return out;
}

void MemoryStats_SetThreadAllocationWatch(MemoryAllocationWatch watch)
{
    ThreadCounting& t = t_counting;
    if (t.use == ShardUse::None)
        ClaimShard(t);
    t.watch = watch;
    if (t.use == ShardUse::Owned)
        SetLimits(t);
}

int64_t MemoryStats_ThreadAllocations()
{
    ThreadCounting& t = t_counting;
    if (t.use == ShardUse::None)
    {
        ClaimShard(t); // so that the first allocation after this is counted in the same shard
        if (t.use == ShardUse::Owned)
            SetLimits(t);
    }
    const Shard& shard = *t.shard;
    return OfCategory(
        kMemTotal, [&shard](int c) -> auto& { return shard.counters[c].allocations; });
}

bool MemoryStats_Enabled()
{
    return g_statsEnabled.load();
}

void MemoryStats_Print()
{
    // One snapshot first: printing allocates, and the records should agree with each other.
    MemoryStats records[kMemCategoryCount];
    for (int i = 0; i < kMemCategoryCount; ++i)
        records[i] = MemoryStats_Get(i);
    LogDeveloper("\nMemory System Stats\n");
    LogDeveloper("-----------------\n");
    for (const MemoryStats& s : records)
    {
        LogDeveloper(FormatString("Type - %s\n", s.name));
        LogDeveloper(FormatString("Bytes allocated : %d\n", s.bytesAllocated));
        LogDeveloper(FormatString("Max bytes allocated : %d\n", s.maxBytesAllocated));
        LogDeveloper(FormatString("Total allocations : %d\n", s.totalAllocations));
        LogDeveloper(FormatString("Total deallocations : %d\n", s.totalDeallocations));
        LogDeveloper(FormatString("# blocks : %d\n\n", s.blocks));
    }
    LogDeveloper("-----------------\n");
    LogDeveloper(FormatString("total memory - %d\n", records[kMemTotal].bytesAllocated));
}

void MemoryStats_RegisterCommands()
{
    if (!g_commandSystem)
        return;
    g_commandSystem->AddCommand([](const CommandArguments&) { MemoryStats_Print(); }, "", "printmem", "",
                                "Prints out all memory stats");
}

// Every dynamic allocation of the program goes through the tagged allocator. The hot forms begin on a
// cache line of their own: left where the linker puts them, an unrelated change elsewhere in this file
// moved the cost of a small new+delete by a tenth.
[[gnu::aligned(64)]] void* operator new(size_t size)
{
    void* p = AllocateBlock(size, kMemGeneral, 0);
    if (!p)
        throw std::bad_alloc();
    return p;
}
void* operator new[](size_t size)
{
    return operator new(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return MemAlloc(size, kMemGeneral);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return MemAlloc(size, kMemGeneral);
}
void* operator new(size_t size, std::align_val_t alignment)
{
    void* p = AllocateBlock(size, kMemGeneral, size_t(alignment));
    if (!p)
        throw std::bad_alloc();
    return p;
}
void* operator new[](size_t size, std::align_val_t alignment)
{
    return operator new(size, alignment);
}
void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return AllocateBlock(size, kMemGeneral, size_t(alignment));
}
void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return AllocateBlock(size, kMemGeneral, size_t(alignment));
}

[[gnu::aligned(64)]] void operator delete(void* p) noexcept
{
    FreeBlock(p);
}
void operator delete[](void* p) noexcept
{
    MemFree(p);
}
[[gnu::aligned(64)]] void operator delete(void* p, size_t) noexcept
{
    FreeBlock(p);
}
void operator delete[](void* p, size_t) noexcept
{
    MemFree(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    MemFree(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    MemFree(p);
}
void operator delete(void* p, std::align_val_t) noexcept
{
    MemFree(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    MemFree(p);
}
void operator delete(void* p, size_t, std::align_val_t) noexcept
{
    MemFree(p);
}
void operator delete[](void* p, size_t, std::align_val_t) noexcept
{
    MemFree(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    MemFree(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    MemFree(p);
}
