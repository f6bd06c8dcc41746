#include "foundation/huge_page_buffer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace
{

constexpr std::uintptr_t kHugePage = 2 * 1024 * 1024;
// Below this a block comes from the heap: a mapping of its own would cost more than it saves.
constexpr std::size_t kMappedMinimum = kHugePage / 2;

#ifdef __linux__
// Blocks given back, kept for the next large blocks: a file read again (every undo reads a whole
// snapshot) then finds its memory in place instead of having the system hand out, clear and
// (in a virtual machine) back fresh pages. A kept block is marked free, so the system takes its
// pages back whenever it needs them; until then reusing them costs nothing.
struct Spare {
    char *data = nullptr;
    std::size_t mapped = 0;
};
std::mutex g_sparesMutex;
std::array<Spare, 3> g_spares;

// The smallest kept block of at least length bytes, taken out of the keeping.
Spare TakeSpare(std::size_t length)
{
    const std::lock_guard lock(g_sparesMutex);
    Spare *best = nullptr;
    for (Spare &spare : g_spares)
        if (spare.data && spare.mapped >= length && (!best || spare.mapped < best->mapped))
            best = &spare;
    return best ? std::exchange(*best, Spare()) : Spare();
}

// Keeps the block in a free place or in place of a smaller one; what is not kept goes back.
void GiveBack(char *data, std::size_t mapped)
{
    Spare dropped{data, mapped};
    {
        const std::lock_guard lock(g_sparesMutex);
        Spare *slot =
            &*std::min_element(g_spares.begin(), g_spares.end(), [](const Spare &a, const Spare &b) {
                return !a.data ? b.data != nullptr : b.data && a.mapped < b.mapped;
            });
        if (!slot->data || slot->mapped < mapped) {
            madvise(data, mapped, MADV_FREE);
            dropped = std::exchange(*slot, Spare{data, mapped});
        }
    }
    if (dropped.data)
        munmap(dropped.data, dropped.mapped);
}

// A new block of length bytes that starts on a huge page; null when the system has none.
char *MapAligned(std::size_t length)
{
    // One huge page more than needed, so that the block can start on a huge page; the unused
    // ends go back at once.
    void *mapped =
        mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    const auto at = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t begin = (at + kHugePage - 1) & ~(kHugePage - 1);
    if (begin > at)
        munmap(mapped, begin - at);
    const std::size_t tail = at + length + kHugePage - (begin + length);
    if (tail > 0)
        munmap(reinterpret_cast<void *>(begin + length), tail);
    madvise(reinterpret_cast<void *>(begin), length, MADV_HUGEPAGE);
    return reinterpret_cast<char *>(begin);
}
#endif

} // namespace

void PreferHugePages(void *data, std::size_t size)
{
#ifdef __linux__
    const auto at = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t begin = (at + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t end = (at + size) & ~(kHugePage - 1);
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)size;
#endif
}

TKX_HugePageBuffer::TKX_HugePageBuffer(std::size_t size) : m_size(size)
{
#ifdef __linux__
    if (size >= kMappedMinimum) {
        const std::size_t length = (size + kHugePage - 1) & ~(kHugePage - 1);
        const Spare spare = TakeSpare(length);
        m_data = spare.data ? spare.data : MapAligned(length);
        if (m_data) {
            m_mapped = spare.data ? spare.mapped : length;
            return;
        }
    }
#endif
    m_data = size > 0 ? static_cast<char *>(::operator new(size)) : nullptr;
}

TKX_HugePageBuffer::~TKX_HugePageBuffer()
{
    Release();
}

TKX_HugePageBuffer::TKX_HugePageBuffer(TKX_HugePageBuffer &&other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)),
      m_mapped(std::exchange(other.m_mapped, 0))
{
}

TKX_HugePageBuffer &TKX_HugePageBuffer::operator=(TKX_HugePageBuffer &&other) noexcept
{
    if (this != &other) {
        Release();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_mapped = std::exchange(other.m_mapped, 0);
    }
    return *this;
}

void TKX_HugePageBuffer::Release() noexcept
{
    if (!m_data)
        return;
#ifdef __linux__
    if (m_mapped > 0)
        GiveBack(m_data, m_mapped);
    else
        ::operator delete(m_data);
#else
    ::operator delete(m_data);
#endif
    m_data = nullptr;
    m_size = 0;
    m_mapped = 0;
}
