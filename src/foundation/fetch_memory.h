#pragma once

#include <cstddef>
#include <cstdint>

// Asks memory for every cache line the bytes touch, without waiting for any: a caller that will
// read an object soon lets the reads overlap instead of waiting for each line in turn. Reads
// nothing and changes nothing; the object need not be aligned to a line.
inline void FetchBytes(const void *first, std::size_t size)
{
    constexpr std::uintptr_t kLine = 64;
    if (size == 0)
        return;
    const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(first) & ~(kLine - 1);
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(first) + size;
    for (std::uintptr_t at = begin; at < end; at += kLine)
        __builtin_prefetch(reinterpret_cast<const void *>(at), 1);
}
