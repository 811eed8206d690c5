#include "core/Memory.h"

#include "core/CommandSystem.h"
#include "core/LogSystem.h"
#include "core/Strings.h"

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
// at most a few kFlushBytes per thread while several do.
constexpr int64_t kFlushBytes = 64 * 1024;
constexpr int kShardCount = 64; // threads beyond this many share one shard through atomic updates

struct Counters
{
    std::atomic<int64_t> pending;     // bytes allocated minus freed since the last flush
    std::atomic<int64_t> highPending; // the highest pending since the last flush
    std::atomic<int64_t> allocations; // the Total record sums these of the categories
    std::atomic<int64_t> deallocations;
};

struct alignas(64) Shard
{
    Counters counters[kMemCategoryCount];
    std::atomic<bool> owned;
};

// Constant-initialised, so they are valid for allocations made before any dynamic initialiser runs.
constinit Shard g_shards[kShardCount + 1] = {};
// The last shard is shared by the threads that found no shard of their own: updated atomically.
constinit Shard& g_overflowShard = g_shards[kShardCount];
constinit std::atomic<int64_t> g_flushedBytes[kMemCategoryCount] = {};
constinit std::atomic<int32_t> g_peakBytes[kMemCategoryCount] = {};
constinit std::atomic<bool> g_statsEnabled{true};
constexpr const char* kCategoryNames[kMemCategoryCount] = {"Total", "General", "Sound", "Graphics", "Music"};

bool IsOverflow(const Shard& shard)
{
    return &shard == &g_overflowShard;
}

constinit thread_local Shard* t_shard = nullptr;
constinit thread_local bool t_shardReleased = false;

void RaisePeak(int category, int64_t bytes)
{
    int32_t value = int32_t(bytes);
    int32_t peak = g_peakBytes[category].load(std::memory_order_relaxed);
    while (value > peak &&
           !g_peakBytes[category].compare_exchange_weak(peak, value, std::memory_order_relaxed))
    {
    }
}

// The bytes of a category now, and the highest they can have reached since each shard's flush: the
// others' bytes as they are plus the shard's own highest.
int64_t CurrentBytes(int category, int64_t* highest)
{
    int64_t sum = g_flushedBytes[category].load(std::memory_order_relaxed);
    int64_t rise = 0;
    for (const Shard& shard : g_shards)
    {
        int64_t pending = shard.counters[category].pending.load(std::memory_order_relaxed);
        int64_t high = shard.counters[category].highPending.load(std::memory_order_relaxed);
        sum += pending;
        if (high - pending > rise)
            rise = high - pending;
    }
    if (highest)
        *highest = sum + rise;
    return sum;
}

[[gnu::noinline, gnu::cold]] void FlushShard(Shard& shard, int category)
{
    int64_t highest = 0;
    CurrentBytes(category, &highest);
    RaisePeak(category, highest);
    Counters& c = shard.counters[category];
    int64_t pending = c.pending.exchange(0, std::memory_order_relaxed);
    g_flushedBytes[category].fetch_add(pending, std::memory_order_relaxed);
    c.highPending.store(0, std::memory_order_relaxed);
}

// Gives the shard back when its thread ends, its pending bytes moved into the totals.
struct ShardRelease
{
    ~ShardRelease()
    {
        Shard* shard = t_shard;
        t_shard = &g_overflowShard;
        t_shardReleased = true;
        if (!shard || IsOverflow(*shard))
            return;
        for (int category = 0; category < kMemCategoryCount; ++category)
            FlushShard(*shard, category);
        shard->owned.store(false, std::memory_order_release);
    }
};

[[gnu::noinline, gnu::cold]] Shard& ClaimShard()
{
    if (t_shardReleased)
        return g_overflowShard;
    static thread_local ShardRelease release; // registers the release at thread exit
    (void)release;
    for (int i = 0; i < kShardCount; ++i)
    {
        bool expected = false;
        if (!g_shards[i].owned.load(std::memory_order_relaxed) &&
            g_shards[i].owned.compare_exchange_strong(expected, true, std::memory_order_acquire))
        {
            t_shard = &g_shards[i];
            return g_shards[i];
        }
    }
    t_shard = &g_overflowShard;
    return g_overflowShard;
}

[[gnu::always_inline]] inline Shard& ThisThreadShard()
{
    Shard* shard = t_shard;
    return shard ? *shard : ClaimShard();
}

int ValidCategory(int category)
{
    return (category > kMemTotal && category < kMemCategoryCount) ? category : kMemGeneral;
}

// One thread writes an owned shard, so plain loads and stores do.
[[gnu::always_inline]] inline void Bump(std::atomic<int64_t>& counter, int64_t amount)
{
    counter.store(counter.load(std::memory_order_relaxed) + amount, std::memory_order_relaxed);
}

// Rising: an allocation (only then can the pending bytes reach a new high).
template <bool kRising>
[[gnu::always_inline]] inline void CountBytes(Shard& shard, int category, int64_t amount)
{
    Counters& c = shard.counters[category];
    int64_t pending = c.pending.load(std::memory_order_relaxed) + amount;
    c.pending.store(pending, std::memory_order_relaxed);
    if (kRising && pending > c.highPending.load(std::memory_order_relaxed))
        c.highPending.store(pending, std::memory_order_relaxed);
    if (pending >= kFlushBytes || pending <= -kFlushBytes)
        FlushShard(shard, category);
}

// The overflow shard's counting: atomic updates.
[[gnu::noinline, gnu::cold]] void CountShared(Shard& shard, int category, int64_t amount)
{
    for (int index : {int(kMemTotal), category})
    {
        Counters& c = shard.counters[index];
        if (index != kMemTotal)
            (amount > 0 ? c.allocations : c.deallocations).fetch_add(1, std::memory_order_relaxed);
        int64_t pending = c.pending.fetch_add(amount, std::memory_order_relaxed) + amount;
        int64_t high = c.highPending.load(std::memory_order_relaxed);
        while (pending > high &&
               !c.highPending.compare_exchange_weak(high, pending, std::memory_order_relaxed))
        {
        }
        if (pending >= kFlushBytes || pending <= -kFlushBytes)
            FlushShard(shard, index);
    }
}

[[gnu::always_inline]] inline void CountAllocation(int category, int32_t total)
{
    Shard& shard = ThisThreadShard();
    if (IsOverflow(shard))
    {
        CountShared(shard, category, total);
        return;
    }
    Bump(shard.counters[category].allocations, 1);
    CountBytes<true>(shard, category, total);
    CountBytes<true>(shard, kMemTotal, total);
}

[[gnu::always_inline]] inline void CountDeallocation(int category, int32_t total)
{
    Shard& shard = ThisThreadShard();
    if (IsOverflow(shard))
    {
        CountShared(shard, category, -int64_t(total));
        return;
    }
    Bump(shard.counters[category].deallocations, 1);
    CountBytes<false>(shard, category, -int64_t(total));
    CountBytes<false>(shard, kMemTotal, -int64_t(total));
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
        CountDeallocation(ValidCategory(header->category), header->total);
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
        for (int c = category == kMemTotal ? kMemTotal + 1 : category;
             c <= (category == kMemTotal ? kMemCategoryCount - 1 : category); ++c)
        {
            allocations += shard.counters[c].allocations.load(std::memory_order_relaxed);
            deallocations += shard.counters[c].deallocations.load(std::memory_order_relaxed);
        }
    int64_t highest = 0;
    int64_t bytes = CurrentBytes(category, &highest);
    RaisePeak(category, highest);
    out.name = kCategoryNames[category];
    out.bytesAllocated = int32_t(bytes);
    out.maxBytesAllocated = g_peakBytes[category].load(std::memory_order_relaxed);
    out.totalAllocations = int32_t(allocations);
    out.totalDeallocations = int32_t(deallocations);
    out.blocks = int32_t(allocations - deallocations);
    return out;
}

int64_t MemoryStats_ThreadAllocations()
{
    const Shard& shard = ThisThreadShard();
    int64_t allocations = 0;
    for (int c = kMemTotal + 1; c < kMemCategoryCount; ++c)
        allocations += shard.counters[c].allocations.load(std::memory_order_relaxed);
    return allocations;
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

// Every dynamic allocation of the program goes through the tagged allocator.
void* operator new(size_t size)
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

void operator delete(void* p) noexcept
{
    FreeBlock(p);
}
void operator delete[](void* p) noexcept
{
    MemFree(p);
}
void operator delete(void* p, size_t) noexcept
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
