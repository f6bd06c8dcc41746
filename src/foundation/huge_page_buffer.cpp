/*
 * Passes a memory hint to the Linux kernel; on other systems the call does nothing.
 */
#include "foundation/huge_page_buffer.h"

#include <cstdint>

#ifdef __linux__
#include <sys/mman.h>
#endif

void PreferHugePages(void *data, std::size_t size)
{
#ifdef __linux__
    constexpr std::uintptr_t kHugePage = 2 * 1024 * 1024;
    const auto at = reinterpret_cast<std::uintptr_t>(data);
    // Rounded inwards: a 4 MB block starting at 3 MB yields 4 to 6 MB, one page.
    const std::uintptr_t begin = (at + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t end = (at + size) & ~(kHugePage - 1);
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)size;
#endif
}
