// Hints that bring memory into the cache ahead of its use. A tick walks thousands of objects on the
// heap, each behind a pointer: asking for all of an object's lines (or all the objects of a list) at
// once lets their misses overlap, where the code alone would wait for them one after another.
// Hints only: nothing read or computed depends on them.
#pragma once

#include <cstddef>

namespace prefetch
{
constexpr std::size_t kLineBytes = 64; // the cache line of the x86-64 and ARM64 machines we run on

inline void Line(const void* p)
{
    __builtin_prefetch(p);
}

// Every line of the bytes [p, p + bytes).
inline void Bytes(const void* p, std::size_t bytes)
{
    const char* at = static_cast<const char*>(p);
    for (std::size_t off = 0; off < bytes; off += kLineBytes)
        __builtin_prefetch(at + off);
}

// The object of each pointer in a list (a null one is left alone): its first line.
template <class List> void Each(const List& list)
{
    for (const auto& p : list)
        if (p)
            __builtin_prefetch(&*p);
}

// The line of the address part(object) gives for each pointer in a list (a null one is left alone).
template <class List, class Part> void EachPart(const List& list, Part part)
{
    for (const auto& p : list)
        if (p)
            __builtin_prefetch(part(*p));
}
} // namespace prefetch
