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
    uint32_t magic;
};
static_assert(sizeof(BlockHeader) == 16);

constexpr uint32_t kBlockMagic = 0x4D454D42u;
constexpr size_t kHeaderBytes = sizeof(BlockHeader);
constexpr size_t kCountedHeaderBytes = 8;
// The counted size must fit the 32-bit signed record; anything larger is refused as out of memory.
constexpr size_t kMaxBlockSize = size_t(INT32_MAX) - 64;

struct AtomicStats
{
    std::atomic<int32_t> bytesAllocated{0};
    std::atomic<int32_t> maxBytesAllocated{0};
    std::atomic<int32_t> totalAllocations{0};
    std::atomic<int32_t> totalDeallocations{0};
    std::atomic<int32_t> blocks{0};
};

// Constant-initialised, so they are valid for allocations made before any dynamic initialiser runs.
constinit AtomicStats g_stats[kMemCategoryCount];
constinit std::atomic<bool> g_statsEnabled{true};
constexpr const char* kCategoryNames[kMemCategoryCount] = {"Total", "General", "Sound", "Graphics", "Music"};

int ValidCategory(int category)
{
    return (category > kMemTotal && category < kMemCategoryCount) ? category : kMemGeneral;
}

void CountAllocation(AtomicStats& s, int32_t total)
{
    s.blocks.fetch_add(1, std::memory_order_relaxed);
    s.totalAllocations.fetch_add(1, std::memory_order_relaxed);
    int32_t now = s.bytesAllocated.fetch_add(total, std::memory_order_relaxed) + total;
    int32_t peak = s.maxBytesAllocated.load(std::memory_order_relaxed);
    while (now > peak && !s.maxBytesAllocated.compare_exchange_weak(peak, now, std::memory_order_relaxed))
    {
    }
}

void CountDeallocation(AtomicStats& s, int32_t total)
{
    s.blocks.fetch_sub(1, std::memory_order_relaxed);
    s.bytesAllocated.fetch_sub(total, std::memory_order_relaxed);
    s.totalDeallocations.fetch_add(1, std::memory_order_relaxed);
}

void* AllocateBlock(size_t size, int category, size_t alignment)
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
        CountAllocation(g_stats[kMemTotal], total);
        CountAllocation(g_stats[category], total);
    }
    char* user = static_cast<char*>(base) + lead;
    BlockHeader* header = reinterpret_cast<BlockHeader*>(user) - 1;
    header->total = total;
    header->category = category;
    header->offset = uint32_t(lead);
    header->magic = kBlockMagic;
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

void MemFree(void* pointer)
{
    if (!pointer)
        return;
    BlockHeader* header = static_cast<BlockHeader*>(pointer) - 1;
    if (g_statsEnabled.load(std::memory_order_relaxed))
    {
        CountDeallocation(g_stats[kMemTotal], header->total);
        CountDeallocation(g_stats[ValidCategory(header->category)], header->total);
    }
    void* base = static_cast<char*>(pointer) - header->offset;
    header->magic = 0;
    std::free(base);
}

MemoryStats MemoryStats_Get(int category)
{
    MemoryStats out{};
    if (category < 0 || category >= kMemCategoryCount)
        return out;
    const AtomicStats& s = g_stats[category];
    out.name = kCategoryNames[category];
    out.bytesAllocated = s.bytesAllocated.load();
    out.maxBytesAllocated = s.maxBytesAllocated.load();
    out.totalAllocations = s.totalAllocations.load();
    out.totalDeallocations = s.totalDeallocations.load();
    out.blocks = s.blocks.load();
    return out;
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
    void* p = MemAlloc(size, kMemGeneral);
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
    MemFree(p);
}
void operator delete[](void* p) noexcept
{
    MemFree(p);
}
void operator delete(void* p, size_t) noexcept
{
    MemFree(p);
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
