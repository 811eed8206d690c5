// The tagged allocator behind global new and delete. Every block carries a header with its size and
// category; running statistics per category and in total are printed by "printmem" and at shutdown.
#pragma once

#include <cstddef>
#include <cstdint>

enum MemoryCategory
{
    kMemTotal = 0, // the running total of all the others; never passed by a caller
    kMemGeneral = 1,
    kMemSound = 2,
    kMemGraphics = 3,
    kMemMusic = 4,
    kMemCategoryCount = 5,
};

struct MemoryStats
{
    const char* name;
    int32_t bytesAllocated; // sum of the counted sizes of the live blocks
    int32_t maxBytesAllocated;
    int32_t totalAllocations;
    int32_t totalDeallocations;
    int32_t blocks;
};

// Returns size usable bytes, 16-byte aligned. A size that cannot be had gives null.
void* MemAlloc(size_t size, int category);
// Nothing for null.
void MemFree(void* pointer);

// The size a block of size usable bytes counts as: size plus the 8-byte record, rounded up to 4.
uint32_t MemCountedSize(size_t size);

// A consistent copy of one category's record.
MemoryStats MemoryStats_Get(int category);
bool MemoryStats_Enabled();
// The allocations the calling thread has made so far, in every category: what a loop that must not
// allocate (a steady frame) compares before and after. Threads beyond the allocator's per-thread
// records share one, so for them it counts the others' too.
int64_t MemoryStats_ThreadAllocations();
// Calls watch on each of the calling thread's counted allocations (its counted size and category)
// until it is set to null: a test that finds a steady loop allocating asks where. Allocations made
// inside the watch are counted but not reported to it.
using MemoryAllocationWatch = void (*)(size_t countedSize, int category);
void MemoryStats_SetThreadAllocationWatch(MemoryAllocationWatch watch);
void MemoryStats_Print();
// Registers "printmem" with the command system.
void MemoryStats_RegisterCommands();
